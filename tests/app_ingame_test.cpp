// The in-game scene: the season music, which mode takes the input, the town view's steps with
// the notice timing, and the HUD.
#include "app_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The scene is set by hand, so no scene change or fade runs before the first update.
std::unique_ptr<Game> inGame() {
    auto game = apptest::sceneGame();
    game->scene = app::InGame;
    return game;
}

// One frame of the scene's logic alone, without the drawing of app::runFrame. With the default
// empty list a key held in the update before counts as released.
void update(Game& game, std::initializer_list<int> keys = {}) {
    test::snapshot(game, keys);
    app::updateInGame(game);
}

// The effects played since `from`, as effect ids (music is left out).
std::vector<int> effectsSince(const Game& game, std::size_t from) {
    // An effect's id is its index in soundHandles, and a handle not found there, such as a music
    // track, is skipped. The caller notes the length of soundsPlayed beforehand and passes it as
    // the start.
    std::vector<int> out;
    for (int h : apptest::soundsSince(from)) {
        const auto it = std::find(game.soundHandles.begin(), game.soundHandles.end(), h);
        if (it != game.soundHandles.end()) out.push_back(static_cast<int>(it - game.soundHandles.begin()));
    }
    return out;
}

// Months count from 0, so winter is 11, 0 and 1 (December to February) and each following season
// takes the next three.
TEST(InGameScene, PlaysTheSeasonTrackOfEveryMonth) {
    const int expected[12] = {core::WinterMusic, core::WinterMusic, core::SpringMusic, core::SpringMusic, core::SpringMusic, core::SummerMusic,
                              core::SummerMusic, core::SummerMusic, core::AutumnMusic, core::AutumnMusic, core::AutumnMusic, core::WinterMusic};
    for (int month = 0; month < 12; ++month) {
        EXPECT_EQ(core::seasonTrack(month), expected[month]) << month;
        auto game = inGame();
        game->date.month = month;
        game->menuOpen = true;  // the music is kept going in every mode
        update(*game);
        for (int track = 0; track < 6; ++track)
            EXPECT_EQ(apptest::isPlaying(game->musicHandles[static_cast<std::size_t>(track)]), track == expected[month])
                << "month " << month << " track " << track;
    }
    auto game = inGame();
    update(*game);
    const int winter = game->musicHandles[core::WinterMusic];
    // The first update after the track has ended starts it again, and the second must find it
    // playing and leave it alone, so the play count rises by one and not by two.
    platform::fake::finishSound(winter);
    const int plays = platform::fake::state().sounds[static_cast<std::size_t>(winter)].plays;
    update(*game);
    update(*game);
    EXPECT_EQ(platform::fake::state().sounds[static_cast<std::size_t>(winter)].plays, plays + 1)
        << "an ended track starts again at once, and only once";
}

// Closing a notice starts a pause of 120 frames. After 119 updates it stands at 1, so the next
// frame both lets the waiting notice open and carries the cancel press. That single frame has to
// open the menu first and the notice second.
TEST(InGameScene, CancelInTheFrameANoticeFallsDueOpensBothAndTheMenuComesFirst) {
    auto game = inGame();
    ASSERT_FALSE(game->events.empty());
    game->eventQueue = {notice::NewGame};
    update(*game);  // opens notice 63 at once: the pause is 0
    ASSERT_TRUE(game->eventWindowOpen);
    test::press(*game, {platform::KeyZ});
    app::updateInGame(*game);  // closed by Confirm; the pause starts
    ASSERT_FALSE(game->eventWindowOpen);
    ASSERT_EQ(game->eventWindow.pause, 120);

    game->eventQueue = {notice::firstMonthHint(1)};
    for (int i = 0; i < 119; ++i) update(*game);
    ASSERT_FALSE(game->eventWindowOpen) << "119 frames of the pause have passed";
    ASSERT_EQ(game->eventWindow.pause, 1);

    const std::size_t from = platform::fake::state().soundsPlayed.size();
    test::press(*game, {platform::KeyX});
    app::updateInGame(*game);
    EXPECT_TRUE(game->menuOpen);
    EXPECT_EQ(game->menu.screen, menus::MainMenu);
    EXPECT_TRUE(game->eventWindowOpen);
    EXPECT_EQ(game->eventWindow.currentId, 64);
    // The order of the two effects shows the order of the steps: the menu's Confirm sounds before
    // the notice's own effect.
    EXPECT_EQ(effectsSince(*game, from), (std::vector<int>{core::Confirm, core::EventNotice}));

    // The menu has the input: the notice window does not count down, time stands still.
    const auto date = game->date.frameInWeek;
    const auto countdown = game->eventWindow.countdown;
    for (int i = 0; i < 3; ++i) update(*game);
    EXPECT_EQ(game->eventWindow.countdown, countdown);
    EXPECT_EQ(game->date.frameInWeek, date);

    // Once the menu is closed the notice window takes the input; time still stands still.
    game->menuOpen = false;
    update(*game);
    EXPECT_EQ(game->eventWindow.countdown, countdown - 1);
    EXPECT_EQ(game->date.frameInWeek, date);
}

TEST(InGameScene, TheTownViewRunsTheWorld) {
    auto game = inGame();
    // A waiting notice would open its window and stop the calendar, so the queue is emptied first.
    game->eventQueue.clear();
    const auto frame = game->date.frameInWeek;
    const auto cameraY = game->cameraY;
    update(*game, {platform::KeyUp});
    EXPECT_EQ(game->date.frameInWeek, frame + 1);
    EXPECT_LT(game->cameraY, cameraY) << "the camera scrolls";
    EXPECT_FALSE(game->menuOpen);

    // No menu without a notice table.
    game->events.clear();
    test::press(*game, {platform::KeyX});
    app::updateInGame(*game);
    EXPECT_FALSE(game->menuOpen);

    // A notice waits out the pause, counted in frames of the running world.
    game->eventQueue = {notice::NewGame};
    // The first update takes the pause from 2 to 1 with the window still shut; the second reaches
    // 0 and opens the window in the same frame.
    game->eventWindow.pause = 2;
    update(*game);
    EXPECT_FALSE(game->eventWindowOpen);
    EXPECT_EQ(game->eventWindow.pause, 1);
    update(*game);
    EXPECT_TRUE(game->eventWindowOpen);
}

// Clearing the screen first empties the draw list, so the result holds just the texts of this one
// drawing.
std::vector<platform::fake::Draw> drawHud(Game& game) {
    platform::clearScreen();
    app::drawInGame(game);
    return platform::fake::textDraws();
}

// The result points into draws, so the caller must keep that vector alive while using it; a
// drawHud call passed in directly would leave the pointer dangling.
const platform::fake::Draw* textAt(const std::vector<platform::fake::Draw>& draws, int x, int y) {
    for (const auto& d : draws)
        if (d.x == x && d.y == y) return &d;
    return nullptr;
}

TEST(InGameScene, HudShowsTheDateAndTheMoney) {
    auto game = inGame();
    struct DateCase {
        core::GameDate date;
        std::string text;
    };
    // Year, month and week are stored from 0 and shown from 1, each padded to four columns: {41,
    // 8, 2, 17} reads as year 42, month 9, week 3. The frame within the week does not appear.
    const std::vector<DateCase> dates = {
        {{0, 0, 0, 0}, "   1年目   1月   1週"},
        {{9998, 11, 3, 3599}, "9999年目  12月   4週"},
        {{41, 8, 2, 17}, "  42年目   9月   3週"},
    };
    for (const DateCase& c : dates) {
        game->date = c.date;
        const auto draws = drawHud(*game);
        const auto* d = textAt(draws, 410, 20);
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_EQ(d->text, c.text);
        EXPECT_EQ(d->colour, core::Black);
        EXPECT_EQ(d->handle, game->fonts[core::Font16]);
    }

    struct MoneyCase {
        std::int64_t money;
        std::string text;
        platform::Colour colour;
    };
    // The amount right-aligned in twelve characters after "資金 ".
    auto funds = [](int spaces, const char* digits) { return "資金 " + std::string(static_cast<std::size_t>(spaces), ' ') + digits; };
    // Red starts at -1, while 0 is still black. Twelve columns are a minimum: the largest debt
    // takes thirteen characters with its sign and is drawn in full.
    const std::vector<MoneyCase> moneys = {
        {5000, funds(8, "5000"), core::Black},
        {0, funds(11, "0"), core::Black},
        {-1234, funds(7, "-1234"), core::Red},
        {-1, funds(10, "-1"), core::Red},
        {-999'999'999'999LL, funds(0, "-999999999999"), core::Red},
        {999'999'999'999LL, funds(0, "999999999999"), core::Black},
    };
    for (const MoneyCase& c : moneys) {
        game->shop.money = c.money;
        const auto draws = drawHud(*game);
        const auto* d = textAt(draws, 410, 40);
        ASSERT_NE(d, nullptr) << c.money;
        EXPECT_EQ(d->text, c.text);
        EXPECT_EQ(d->colour, c.colour) << c.money;
    }
}

TEST(InGameScene, EffectWindowShowsWhileAnEffectRunsWithItsName) {
    auto game = inGame();
    struct Case {
        std::int32_t id, weeksLeft;
        bool window;
        std::string name;
    };
    const std::vector<Case> cases = {
        {38, 4, true, "好景気"},   {41, 1, true, "謎の行商人"}, {42, 2, true, "大特価"},
        {46, 3, true, "疫病"},     {49, 4, true, "ピエロデー"}, {40, 2, true, ""},
        {38, 0, false, ""},
    };
    for (const Case& c : cases) {
        // The weeks left decide whether the window shows, not the id: effect 38 with 0 weeks draws
        // nothing, and effect 40 gets a window without a name.
        game->activeEffect = {c.id, 0, c.weeksLeft};
        platform::clearScreen();
        app::drawInGame(*game);
        const auto& draws = platform::fake::state().draws;
        // Text draws keep their font in the same handle field, so the kind is checked as well;
        // otherwise a font with an equal number could be taken for the window.
        const auto window = std::find_if(draws.begin(), draws.end(),
                                         [&](const auto& d) { return d.handle == game->effectWindowImage && d.kind == platform::fake::Draw::Kind::Image; });
        ASSERT_EQ(window != draws.end(), c.window) << c.id;
        if (!c.window) continue;
        EXPECT_EQ(std::make_pair(window->x, window->y), std::make_pair(10, 10));
        EXPECT_EQ(window->options.alpha, 224);
        EXPECT_TRUE(window->options.transparent);
        const auto texts = platform::fake::textDraws();
        // size() counts bytes, and each byte of double-byte text is 8 px wide: 好景気 has 6 bytes and
        // 48 px, so it starts at 60 - 24 = 36.
        const auto* name = textAt(texts, 60 - 8 * static_cast<int>(c.name.size()) / 2, 20);
        if (c.name.empty()) {
            EXPECT_EQ(name, nullptr) << c.id;
        } else {
            ASSERT_NE(name, nullptr) << c.name;
            EXPECT_EQ(name->text, c.name);  // 16 px per double-byte character, centred on x = 60
        }
    }
}

TEST(InGameScene, DrawsTheWindowsBetweenTheMessageLinesAndTheHud) {
    auto game = inGame();
    core::addMessage(*game, "メッセージ");
    game->eventWindowOpen = true;
    game->eventWindow.currentId = 63;
    platform::clearScreen();
    app::drawInGame(*game);
    const auto& draws = platform::fake::state().draws;
    // When nothing matches, the index equals draws.size(). The three ASSERT_LT lines below catch
    // that before the positions are compared, where a missing draw could pass for a late one.
    auto indexOf = [&](auto pred) { return std::find_if(draws.begin(), draws.end(), pred) - draws.begin(); };
    const auto message = indexOf([](const auto& d) { return d.text == "メッセージ"; });
    const auto notice = indexOf([&](const auto& d) { return d.handle == game->eventWindow.windowImage && d.kind == platform::fake::Draw::Kind::Image; });
    const auto date = indexOf([&](const auto& d) { return d.handle == game->dateWindowImage && d.kind == platform::fake::Draw::Kind::Image; });
    const auto size = static_cast<std::ptrdiff_t>(draws.size());
    ASSERT_LT(message, size);
    ASSERT_LT(notice, size);
    ASSERT_LT(date, size);
    EXPECT_LT(message, notice);
    EXPECT_LT(notice, date);
    EXPECT_EQ(draws[static_cast<std::size_t>(date)].options.alpha, 224);
}

}  // namespace
