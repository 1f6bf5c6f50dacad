// The help overlay on F1 and screenshots on F12, through whole frames of the loop.
#include "app_support.h"

#include <gtest/gtest.h>

namespace {

// One frame of the loop with exactly these keys (and pad bits) held.
void frame(Game& game, std::set<int> keys = {}, std::uint32_t pad = 0) {
    // Adds one entry to the script and runs the one frame that uses it. Calling it without keys
    // lets go of everything, which the tests need before a key can count as newly pressed again. A
    // failed ASSERT here leaves this helper, not the test that called it.
    platform::fake::state().inputScript.push_back({std::move(keys), pad});
    ASSERT_TRUE(app::runFrame(game));
}

std::unique_ptr<Game> townGame() {
    auto game = apptest::sceneGame();
    game->scene = app::InGame;
    return game;
}

std::string lastMessage(const Game& game) {
    // Searches from the newest line backwards and passes over blank ones, so the text found is the
    // last real message. A log with no text gives an empty string.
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
    // Two frames in the town must differ in time first. Without that, a clock that never ran would
    // also pass the check that the help stops it.
    const auto running = game->date.frameInWeek;
    frame(*game);
    ASSERT_NE(game->date.frameInWeek, running) << "time runs in the town";
    const auto date = game->date.frameInWeek;
    frame(*game, {platform::KeyF1});
    ASSERT_TRUE(game->helpOpen);
    // Holding F1 must not count as a second press, and the empty frame after the loop shows that
    // letting go does not close the help either.
    for (int i = 0; i < 5; ++i) frame(*game, {platform::KeyF1});  // held: stays open
    frame(*game);
    EXPECT_TRUE(game->helpOpen);
    EXPECT_EQ(game->date.frameInWeek, date) << "no time passes while the help is shown";

    const auto& draws = platform::fake::state().draws;
    ASSERT_GE(draws.size(), 2u);
    EXPECT_TRUE(platform::fake::drewText("操作説明"));
    EXPECT_TRUE(platform::fake::drewText("何かキーを押すと閉じます"));
    EXPECT_TRUE(drewImage(game->menu.windowImages[5]));
    // The overlay is the last thing drawn: the dimmed black picture, then the window and its text.
    const auto overlay = std::find_if(draws.begin(), draws.end(), [&](const auto& d) {
        return d.kind == platform::fake::Draw::Kind::Image && d.handle == game->blackImage && d.options.alpha == 128;
    });
    // An ASSERT, because the next line steps on from this position and reads the draw after it.
    ASSERT_NE(overlay, draws.end());
    EXPECT_EQ(std::next(overlay)->handle, game->menu.windowImages[5]);
}

// A text's box on the screen: its width as measured, its height the font's size in pixels.
struct Box {
    int left, top, right, bottom;
};
Box textBox(const Game& game, const app::HelpText& t) {
    // Indexed by the text's font number, which has to be 0, 1 or 2.
    static constexpr int FontPixels[3] = {16, 20, 24};
    const int w = core::textWidth(game, t.text, t.font);
    // For a centred text x is the middle: a width of 100 at x 320 starts at 270. Otherwise x is
    // the left edge itself.
    const int left = t.centred ? t.x - w / 2 : t.x;
    return {left, t.y, left + w, t.y + FontPixels[t.font]};
}

// The picture is always 640 x 480 and every window size (windowed, resized, full screen)
// shows it scaled whole, so a layout inside its window here is inside it at every size.
TEST(HelpOverlay, EveryLineLiesInsideItsWindowAndNoTwoLinesOverlap) {
    auto game = townGame();
    const app::HelpLayout layout = app::helpLayout(*game);
    const auto& w = layout.window;
    ASSERT_GT(w.width, 0);
    constexpr int Border = 4;  // the frame drawn around the window image
    EXPECT_GE(w.x, 0);
    EXPECT_GE(w.y, 0);
    EXPECT_LE(w.x + w.width, 640);
    EXPECT_LE(w.y + w.height, 480);
    std::vector<Box> boxes;
    for (const app::HelpText& t : layout.texts) {
        const Box b = textBox(*game, t);
        EXPECT_GE(b.left, w.x + Border) << t.text;
        EXPECT_GE(b.top, w.y + Border) << t.text;
        EXPECT_LE(b.right, w.x + w.width - Border) << t.text;
        EXPECT_LE(b.bottom, w.y + w.height - Border) << t.text;
        // Each box is compared with those before it, so each pair is looked at once. Two boxes
        // overlap when they share ground both across and down. Edges that merely touch are
        // allowed, so lines may follow each other without a gap.
        for (const Box& o : boxes)
            EXPECT_FALSE(b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom)
                << t.text << " overlaps another line";
        boxes.push_back(b);
    }
}

TEST(HelpOverlay, ListsEveryKeyTheGameReadsAndTheAutosave) {
    auto game = townGame();
    // A set of whole texts, so a key has to stand as a text of its own: "F11, Alt+Enter" is one
    // entry, and an F1 inside it would not count as F1.
    std::set<std::string> texts;
    for (const app::HelpText& t : app::helpLayout(*game).texts) texts.insert(t.text);
    for (const char* key : {"Z", "X", "Esc", "Tab", "Home", "F1", "F2", "F9", "F12", "F11, Alt+Enter"})
        EXPECT_TRUE(texts.count(key)) << key;
    EXPECT_TRUE(texts.count("速さ ×1/×2/×4/×8"));
    EXPECT_TRUE(texts.count("台帳（履歴とグラフ）"));
    EXPECT_TRUE(texts.count("カメラを店に戻す"));
    EXPECT_TRUE(texts.count("週の終わりごとに autosave.sav へ自動でセーブします"));
    // What the overlay lists is what it draws.
    frame(*game, {platform::KeyF1});
    // Ties the two halves together. The layout is what the tests measure, and this shows that the
    // drawing uses the same texts.
    for (const std::string& text : texts) EXPECT_TRUE(platform::fake::drewText(text)) << text;
}

TEST(HelpOverlay, AnyNewlyPressedKeyOrButtonClosesItAndDoesNothingElse) {
    struct Case {
        const char* name;
        std::set<int> keys;
        std::uint32_t pad;
    };
    // Most of these inputs have a meaning in the town or in the help itself, so any effect beyond
    // closing would show in the menu, the camera or the help flag.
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
        // Lets go of F1. Without this frame the "F1 again" case would be a key still held and not
        // a new press.
        frame(*game);
        ASSERT_TRUE(game->helpOpen) << c.name;
        // Taken just before the closing press, so a cursor key that also scrolled in that frame
        // would be noticed.
        const auto camera = std::pair(game->cameraX, game->cameraY);
        frame(*game, c.keys, c.pad);
        EXPECT_FALSE(game->helpOpen) << c.name;
        EXPECT_FALSE(game->menuOpen) << c.name;
        EXPECT_EQ(std::pair(game->cameraX, game->cameraY), camera) << c.name;
        EXPECT_FALSE(platform::fake::drewText("操作説明")) << c.name << ": closed in the same frame";
        // The camera is not compared after this frame, since a held cursor key may scroll the town
        // once the help is gone. The menu must stay shut, because X is no longer a new press.
        frame(*game, c.keys, c.pad);  // still held: an ordinary held key now, not a new press
        EXPECT_FALSE(game->helpOpen) << c.name;
        EXPECT_FALSE(game->menuOpen) << c.name;
    }
}

TEST(HelpOverlay, AKeyHeldWhenItOpensDoesNotCloseItButANewOneDoes) {
    auto game = townGame();
    // Down is already held before F1 arrives and stays held to the end. Closing therefore has to
    // depend on a key going down, not on whether any key is down.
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
    // The picture was taken when the draw list was already complete, so nothing of the frame is
    // missing from it.
    EXPECT_EQ(fake.screenshots[0].drawsSoFar, fake.draws.size()) << "taken after everything was drawn";
    EXPECT_EQ(lastMessage(*game), "スクリーンショットを保存しました: ~/veltrask/Save/veltrask-1.png")
        << "the line names the folder the picture went to";
    frame(*game, {platform::KeyF12});
    EXPECT_EQ(fake.screenshots.size(), 1u) << "one per press";

    // With the help open the shot shows it, and F12 does not close it.
    frame(*game, {platform::KeyF1});
    // F12 was let go in the frame that opened the help, so its next press is new. It is the
    // exception to the rule that any new press closes the help.
    frame(*game);
    frame(*game, {platform::KeyF12});
    ASSERT_EQ(fake.screenshots.size(), 2u);
    EXPECT_TRUE(platform::fake::drewText("操作説明"));

    fake.screenshotsFail = true;
    // Lets go of F12, since a key still held would ask for no further shot and the failure would
    // not be reached.
    frame(*game);
    frame(*game, {platform::KeyF12});
    EXPECT_EQ(lastMessage(*game), "スクリーンショットを保存できませんでした");
}

TEST(LogLineWithPath, CutsThePathAtItsFrontToFitTheLogAndNeverSplitsACharacter) {
    auto game = townGame();
    const std::string text = "スクリーンショットを保存しました: ";
    // The log starts at MESSAGE_START and keeps the same margin on the right, so the room is the
    // screen width less that x twice.
    const int room = 640 - 2 * core::point(*game, "MESSAGE_START").x;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"short: whole", "~/veltrask/Save/veltrask-0001.png"},
        {"long ASCII", "/media/a-very-long-mount-point-name/with/many/folders/inside/it/Save/veltrask-0001.png"},
        {"long with Japanese folders", "~/ドキュメント/ゲーム/とても長いフォルダの名前/もう一つの長いフォルダ/Save/veltrask-0001.png"},
    };
    for (const Case& c : cases) {
        const std::string line = app::logLineWithPath(*game, text, c.path);
        EXPECT_LE(core::textWidth(*game, line, core::Font16), room) << c.name;
        EXPECT_TRUE(line.starts_with(text)) << c.name;
        EXPECT_TRUE(line.ends_with("Save/veltrask-0001.png")) << c.name;
        // A path that fits must come through whole and without the ellipsis. The checks on the cut
        // do not apply to it.
        if (core::textWidth(*game, text + c.path, core::Font16) <= room) {
            EXPECT_EQ(line, text + c.path) << c.name;
            continue;
        }
        const std::string rest = line.substr(text.size());
        ASSERT_TRUE(rest.starts_with("…")) << c.name;
        // What follows the ellipsis must be the untouched end of the path, so that the file name
        // and the nearest folders survive.
        EXPECT_TRUE(c.path.ends_with(rest.substr(std::string("…").size()))) << c.name;
        // Not one character more could have been kept.
        const std::size_t kept = rest.size() - std::string("…").size();
        // The byte at which the kept part begins. The walk goes forward from the start of the
        // path, because a Shift-JIS trail byte can look like a lead byte or a plain letter when
        // met from behind.
        std::size_t from = c.path.size() - kept;
        std::size_t before = 0;
        for (std::size_t at = 0; at < from;) {
            // Ends as the start of the last character that was cut. With two-byte characters and a
            // cut at byte 4, at goes 0, 2, 4 and before stays at 2.
            before = at;
            at += platform::isShiftJisLeadByte(static_cast<unsigned char>(c.path[at])) ? 2 : 1;
        }
        // Putting that one character back must make the line too wide, which shows that no more
        // was cut than needed.
        EXPECT_GT(core::textWidth(*game, text + "…" + c.path.substr(before), core::Font16), room) << c.name;
        for (std::size_t at = 0; at < c.path.size();) {  // the cut falls on a character's start
            if (at == from) break;
            at += platform::isShiftJisLeadByte(static_cast<unsigned char>(c.path[at])) ? 2 : 1;
            // A cut inside a two-byte character would be stepped over: at would go from one byte
            // before it to one byte after it and fail here.
            EXPECT_LE(at, from) << c.name;
        }
    }
}

}  // namespace
