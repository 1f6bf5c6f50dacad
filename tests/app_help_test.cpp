// The help overlay on F1 and screenshots on F12, through whole frames of the loop.
#include "app_support.h"

#include <gtest/gtest.h>

namespace {

// One frame of the loop with exactly these keys (and pad bits) held.
void frame(Game& game, std::set<int> keys = {}, std::uint32_t pad = 0) {
    platform::fake::state().inputScript.push_back({std::move(keys), pad});
    ASSERT_TRUE(app::runFrame(game));
}

std::unique_ptr<Game> townGame() {
    auto game = apptest::sceneGame();
    game->scene = app::InGame;
    return game;
}

std::string lastMessage(const Game& game) {
    for (auto line = game.textLines.rbegin(); line != game.textLines.rend(); ++line)
        if (!line->empty()) return *line;
    return {};
}

bool drewImage(int handle) {
    for (const auto& d : platform::fake::state().draws)
        if (d.kind == platform::fake::Draw::Kind::Image && d.handle == handle) return true;
    return false;
}

TEST(HelpOverlay, F1OpensItOverTheFrameAndTheTownStandsStill) {
    auto game = townGame();
    frame(*game);
    const auto running = game->date.frameInWeek;
    frame(*game);
    ASSERT_NE(game->date.frameInWeek, running) << "time runs in the town";
    const auto date = game->date.frameInWeek;
    frame(*game, {platform::KeyF1});
    ASSERT_TRUE(game->helpOpen);
    for (int i = 0; i < 5; ++i) frame(*game, {platform::KeyF1});  // held: stays open
    frame(*game);
    EXPECT_TRUE(game->helpOpen);
    EXPECT_EQ(game->date.frameInWeek, date) << "no time passes while the help is shown";

    const auto& draws = platform::fake::state().draws;
    ASSERT_GE(draws.size(), 2u);
    EXPECT_TRUE(platform::fake::drewText("操作説明"));
    EXPECT_TRUE(platform::fake::drewText("何かキーを押すと閉じます"));
    EXPECT_TRUE(drewImage(game->eventWindow.windowImage));
    // The overlay is the last thing drawn: the dimmed black picture, then the window and its text.
    const auto overlay = std::find_if(draws.begin(), draws.end(), [&](const auto& d) {
        return d.kind == platform::fake::Draw::Kind::Image && d.handle == game->blackImage && d.options.alpha == 128;
    });
    ASSERT_NE(overlay, draws.end());
    EXPECT_EQ(std::next(overlay)->handle, game->eventWindow.windowImage);
}

TEST(HelpOverlay, AnyNewlyPressedKeyOrButtonClosesItAndDoesNothingElse) {
    struct Case {
        const char* name;
        std::set<int> keys;
        std::uint32_t pad;
    };
    const Case cases[] = {
        {"X would open the menu", {platform::KeyX}, 0},
        {"cancel button", {}, platform::PadButton2},
        {"cursor key would scroll", {platform::KeyLeft}, 0},
        {"F1 again", {platform::KeyF1}, 0},
        {"a key the game has no use for", {30}, 0},
    };
    for (const Case& c : cases) {
        auto game = townGame();
        frame(*game, {platform::KeyF1});
        frame(*game);
        ASSERT_TRUE(game->helpOpen) << c.name;
        const auto camera = std::pair(game->cameraX, game->cameraY);
        frame(*game, c.keys, c.pad);
        EXPECT_FALSE(game->helpOpen) << c.name;
        EXPECT_FALSE(game->menuOpen) << c.name;
        EXPECT_EQ(std::pair(game->cameraX, game->cameraY), camera) << c.name;
        EXPECT_FALSE(platform::fake::drewText("操作説明")) << c.name << ": closed in the same frame";
        frame(*game, c.keys, c.pad);  // still held: an ordinary held key now, not a new press
        EXPECT_FALSE(game->helpOpen) << c.name;
        EXPECT_FALSE(game->menuOpen) << c.name;
    }
}

TEST(HelpOverlay, AKeyHeldWhenItOpensDoesNotCloseItButANewOneDoes) {
    auto game = townGame();
    frame(*game, {platform::KeyDown});
    frame(*game, {platform::KeyDown, platform::KeyF1});
    frame(*game, {platform::KeyDown});
    EXPECT_TRUE(game->helpOpen) << "letting go of F1 is no press";
    frame(*game, {platform::KeyDown, platform::KeyZ});
    EXPECT_FALSE(game->helpOpen);
}

TEST(Screenshot, F12WritesTheFinishedFrameIntoTheSaveFolderAndLogsIt) {
    auto game = townGame();
    auto& fake = platform::fake::state();
    frame(*game, {platform::KeyF12});
    ASSERT_EQ(fake.screenshots.size(), 1u);
    EXPECT_EQ(fake.screenshots[0].folder, "Save");
    EXPECT_EQ(fake.screenshots[0].drawsSoFar, fake.draws.size()) << "taken after everything was drawn";
    EXPECT_EQ(lastMessage(*game), "スクリーンショットを保存しました");
    frame(*game, {platform::KeyF12});
    EXPECT_EQ(fake.screenshots.size(), 1u) << "one per press";

    // With the help open the shot shows it, and F12 does not close it.
    frame(*game, {platform::KeyF1});
    frame(*game);
    frame(*game, {platform::KeyF12});
    ASSERT_EQ(fake.screenshots.size(), 2u);
    EXPECT_TRUE(platform::fake::drewText("操作説明"));

    fake.screenshotsFail = true;
    frame(*game);
    frame(*game, {platform::KeyF12});
    EXPECT_EQ(lastMessage(*game), "スクリーンショットを保存できませんでした");
}

}  // namespace
