// The title screen: its music, the cursor, the two choices and the picture.
#include "app/save.h"
#include "app_support.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Feeds one frame of keys and then runs the title, in that order, so updateTitle sees the keys of
// this frame and not those of the frame before.
void update(Game& game, std::initializer_list<int> keys) {
    test::snapshot(game, keys);
    app::updateTitle(game);
}

// Differs from update in using test::press, which makes the keys count as freshly pressed. The
// title reacts to a fresh press and not to a held key.
void press(Game& game, std::initializer_list<int> keys) {
    test::press(game, keys);
    app::updateTitle(game);
}

// How often this effect has been played since `from`.
int played(const Game& game, int effect, std::size_t from) {
    int n = 0;
    // The comparison adds 1 for a matching handle and 0 otherwise, so other sounds in the same
    // stretch of the record, such as the title music, do not disturb the count.
    for (int h : apptest::soundsSince(from)) n += h == game.soundHandles[static_cast<std::size_t>(effect)];
    return n;
}

TEST(TitleScreen, PlaysItsMusicAndMovesTheCursor) {
    auto game = apptest::sceneGame();
    const int music = game->musicHandles[core::TitleMusic];
    update(*game, {});
    EXPECT_TRUE(apptest::isPlaying(music));
    // Ends the track by hand, so the next update has to notice the silence and start it again.
    platform::fake::finishSound(music);
    update(*game, {});
    EXPECT_TRUE(apptest::isPlaying(music)) << "started again when it has ended";

    struct Step {
        const char* name;
        std::vector<int> keys;
        bool pressed;  // a fresh press (else held from the frame before)
        bool choice;
        int cursorSounds;
    };
    // The steps share one game and build on each other: the choice runs true, true, false, true,
    // false. Adding or moving a step changes the expected values of those after it.
    const std::vector<Step> steps = {
        {"up", {platform::KeyUp}, true, true, 1},
        {"up held", {platform::KeyUp}, false, true, 0},
        {"up again", {platform::KeyUp}, true, false, 1},
        {"down", {platform::KeyDown}, true, true, 1},
        {"up and down together invert once", {platform::KeyUp, platform::KeyDown}, true, false, 1},
    };
    // Sets the key states from a runtime vector, which the initializer_list helpers above cannot
    // take, and records one input frame without running the title.
    auto hold = [&](const std::vector<int>& keys) {
        auto& fake = platform::fake::state();
        fake.keys.fill(false);
        for (int k : keys) fake.keys[static_cast<std::size_t>(k)] = true;
        core::takeInputSnapshot(game->input);
    };
    for (const Step& s : steps) {
        const std::size_t from = platform::fake::state().soundsPlayed.size();
        // An empty frame releases the keys first, so the next one counts as a new press. Without
        // it, "up again" would be a continued hold and leave the choice alone.
        if (s.pressed) hold({});
        hold(s.keys);
        app::updateTitle(*game);
        EXPECT_EQ(game->titleChoice, s.choice) << s.name;
        EXPECT_EQ(played(*game, core::Cursor, from), s.cursorSounds) << s.name;
    }
}

TEST(TitleScreen, NewGameStartsTheOpeningScriptOnce) {
    auto game = apptest::sceneGame();
    ASSERT_FALSE(game->scripts.empty());
    // Starts the music before the press; otherwise the check below that it is silent would hold
    // even if New Game never stopped it.
    update(*game, {});
    const std::size_t from = platform::fake::state().soundsPlayed.size();
    press(*game, {platform::KeyZ});
    EXPECT_FALSE(apptest::isPlaying(game->musicHandles[core::TitleMusic]));
    EXPECT_TRUE(game->script.scriptActive);
    EXPECT_EQ(game->scripts[static_cast<std::size_t>(game->script.scriptIndex)].id, 0);
    EXPECT_EQ(game->eventQueue, (std::deque<std::int32_t>{notice::NewGame}));
    EXPECT_EQ(played(*game, core::Confirm, from), 1);
    EXPECT_EQ(game->scene, app::Title) << "the script switches the scene, not the title";

    // Holding Confirm: the script runs in place of the title, which does not start a second game.
    for (int i = 0; i < 5; ++i) {
        // Queues one frame of input with Confirm down for runFrame. Going through the whole frame,
        // and not updateTitle alone, tests that a running script keeps the title from acting.
        platform::fake::state().inputScript.push_back({{platform::KeyZ}});
        ASSERT_TRUE(app::runFrame(*game));
    }
    EXPECT_EQ(game->eventQueue.size(), 1u);
    EXPECT_EQ(played(*game, core::Confirm, from), 1);
}

TEST(TitleScreen, ContinueWithACancelledDialogKeepsTheTitle) {
    auto game = apptest::sceneGame();
    game->titleChoice = true;
    update(*game, {});
    const std::size_t from = platform::fake::state().soundsPlayed.size();
    // No dialog answer has been queued, which stands for the player cancelling. The confirm sound
    // is still expected, since it belongs to the key press and not to a successful load.
    press(*game, {platform::KeyZ});
    EXPECT_EQ(platform::fake::state().dialogsShown.size(), 1u);
    EXPECT_EQ(game->scene, app::Title);
    EXPECT_TRUE(apptest::isPlaying(game->musicHandles[core::TitleMusic]));
    EXPECT_EQ(played(*game, core::Confirm, from), 1);
    EXPECT_FALSE(game->script.scriptActive);
}

TEST(TitleScreen, ContinueLoadsAGameIntoTheTown) {
    const fs::path folder = fs::temp_directory_path() / "veltrask-app-title";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        bool valid;
    };
    for (const Case& c : {Case{"a save file", true}, Case{"a damaged file", false}}) {
        auto game = apptest::sceneGame();
        game->shop.money = 777;
        std::string bytes = app::serializeSave(*game);
        // One missing byte at the end is enough to make the file damaged, and the load must then
        // be refused as a whole.
        if (!c.valid) bytes.pop_back();
        const fs::path path = folder / "title.sav";
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the title opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        // Money now differs from the saved 777, so 777 afterwards can have come from the file
        // alone, and 1 shows that a refused load left the game as it was.
        game->shop.money = 1;

        game->titleChoice = true;
        update(*game, {});
        const std::size_t from = platform::fake::state().soundsPlayed.size();
        platform::fake::state().dialogAnswers.push_back(path.string());
        press(*game, {platform::KeyZ});
        EXPECT_EQ(game->scene, c.valid ? app::InGame : app::Title) << c.name;
        EXPECT_EQ(game->shop.money, c.valid ? 777 : 1) << c.name;
        EXPECT_EQ(apptest::isPlaying(game->musicHandles[core::TitleMusic]), !c.valid) << c.name;
        EXPECT_EQ(played(*game, core::Confirm, from), 1) << c.name;
    }
}

TEST(TitleScreen, DrawsThePictureTheWindowTheCursorAndBothChoices) {
    auto game = apptest::sceneGame();
    for (bool choice : {false, true}) {
        game->titleChoice = choice;
        platform::clearScreen();
        app::drawTitle(*game);
        const auto& draws = platform::fake::state().draws;
        // Stops the test on a wrong count, because the indexed checks below would otherwise read
        // past the end of the record.
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_EQ(draws[0].handle, game->titleImage);
        EXPECT_EQ(std::make_pair(draws[0].x, draws[0].y), std::make_pair(0, 0));
        EXPECT_EQ(draws[1].handle, game->titleWindowImage);
        EXPECT_EQ(std::make_pair(draws[1].x, draws[1].y), std::make_pair(100, 200));
        EXPECT_FALSE(draws[1].options.transparent);
        EXPECT_EQ(draws[1].options.alpha, 255);
        EXPECT_EQ(draws[2].handle, game->titleCursorImage);
        // The second choice lies one TITLE_CURSOR_HEIGHT lower: 210 + 40 = 250.
        EXPECT_EQ(std::make_pair(draws[2].x, draws[2].y), std::make_pair(110, choice ? 250 : 210));
        EXPECT_TRUE(draws[2].options.transparent);
        EXPECT_EQ(draws[2].options.alpha, 168);
        EXPECT_EQ(draws[3].text, "最初からはじめる");
        EXPECT_EQ(std::make_pair(draws[3].x, draws[3].y), std::make_pair(130, 212));
        EXPECT_EQ(draws[4].text, "続きからはじめる");
        EXPECT_EQ(std::make_pair(draws[4].x, draws[4].y), std::make_pair(130, 252));
        for (int i : {3, 4}) {
            EXPECT_EQ(draws[static_cast<std::size_t>(i)].handle, game->fonts[core::Font20]);
            EXPECT_EQ(draws[static_cast<std::size_t>(i)].colour, core::Black);
        }
    }
}

}  // namespace
