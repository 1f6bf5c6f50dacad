// The script player: loading the script table, text one character per frame, the wrap and the
// scroll, the tags with their timing, and scripts that run off their end.
#include "app_support.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
// The notice expected in the first message line when a script stops without reaching [end]. The
// run-off tests compare it exactly and expect the other four lines to be empty.
const std::string CutShort = "スクリプトが途中で終了しました";

// A game running one script (id 0) made of these lines.
std::unique_ptr<Game> gameWithScript(const Lines& scriptLines) {
    // The table is replaced before the script starts, because startScript looks the id up in it.
    // With a single entry, id 0 and index 0 coincide; tests that must tell the two apart build
    // their own table.
    auto game = apptest::sceneGame();
    game->scripts = {app::Script{0, scriptLines}};
    app::startScript(*game, 0);
    return game;
}

// One frame of the script player with these keys held.
void step(Game& game, std::initializer_list<int> keys = {}) {
    // Input is sampled before the script steps, so a key counts as a fresh press when the previous
    // snapshot did not hold it. Tests that need a release between two presses call snapshot on its
    // own, which passes no script frame.
    test::snapshot(game, keys);
    app::stepScript(game);
}

// No keys are held in these frames, so a script that reaches [l] stays there however large n is.
// That lets tests pass more frames than the text needs.
void steps(Game& game, int n) {
    for (int i = 0; i < n; ++i) step(game);
}

TEST(ScriptLoading, StopsAtTheFirstFailureWithItsMessages) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path, content ("" = missing)
        bool loaded;
        std::vector<std::int32_t> ids;
        Lines boxes;
    };
    // Ids are expected in the order of the list file, not sorted: the first case lists 3 before 0
    // and expects {3, 0}. In the last case id 1 stays loaded although the call returns false, so a
    // failure does not empty the table.
    const std::vector<Case> cases = {
        {"all present", {{"Data/List/script_list.csv", "3,Data/Script/a.txt\r\n0,Data/Script/b.txt\r\n"},
                         {"Data/Script/a.txt", "[window_on]\r\n\r\nあ[end]\r\n"},
                         {"Data/Script/b.txt", "[end]\r\n"}},
         true, {3, 0}, {}},
        {"list missing", {{"Data/List/script_list.csv", ""}}, false, {}, {"スクリプトリストファイル読み込みに失敗しました", "スクリプトデータファイル終了エラー"}},
        {"second script missing: the first is kept, the third never read",
         {{"Data/List/script_list.csv", "1,Data/Script/a.txt\r\n2,Data/Script/none.txt\r\n3,Data/Script/b.txt\r\n"},
          {"Data/Script/a.txt", "x[end]\r\n"},
          {"Data/Script/none.txt", ""},
          {"Data/Script/b.txt", "y[end]\r\n"}},
         false, {1}, {"スクリプトデータファイル読込に失敗しました", "Data/Script/none.txt", "スクリプトデータファイル終了エラー"}},
    };
    for (const Case& c : cases) {
        // Clears the files and message boxes of the previous case; otherwise its boxes would be
        // counted again here and its files could still be found.
        test::resetMachine();
        auto& fake = platform::fake::state();
        for (const auto& [path, content] : c.files) {
            if (content.empty()) fake.missingDataFiles.insert(path);
            else fake.dataFiles[path] = content;
        }
        Game game;
        EXPECT_EQ(app::loadScripts(game), c.loaded) << c.name;
        std::vector<std::int32_t> ids;
        for (const auto& s : game.scripts) ids.push_back(s.id);
        EXPECT_EQ(ids, c.ids) << c.name;
        Lines boxes;
        for (const auto& box : fake.messageBoxes) {
            boxes.push_back(box.text);
            // The caption is compared letter for letter, so this spelling has to match the one the
            // loader passes.
            EXPECT_EQ(box.caption, "errer") << c.name;
        }
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
    // Every line of a script is kept, the first and the empty ones included.
    test::resetMachine();
    // Both files use CR LF line ends, and the expected lines hold neither byte. The blank second
    // line must come back as an empty string, which keeps line numbers equal to those in the file.
    platform::fake::state().dataFiles["Data/List/script_list.csv"] = "0,Data/Script/a.txt\r\n";
    platform::fake::state().dataFiles["Data/Script/a.txt"] = "[window_on]\r\n\r\nあ[end]\r\n";
    Game game;
    ASSERT_TRUE(app::loadScripts(game));
    EXPECT_EQ(game.scripts[0].lines, (Lines{"[window_on]", "", "あ[end]"}));
}

TEST(ScriptPlayer, WritesOneCharacterPerFrameAndBreaksLinesAtR) {
    auto game = gameWithScript({"こんにちは[r]さようなら", "[end]"});
    // Frames 1 to 5 write one character each, frame 6 is spent on [r] and changes no text, and
    // frame 7 writes the first character of the second line.
    const std::vector<Lines> expected = {
        {"こ", "", "", "", ""},         {"こん", "", "", "", ""},       {"こんに", "", "", "", ""},
        {"こんにち", "", "", "", ""},   {"こんにちは", "", "", "", ""}, {"こんにちは", "", "", "", ""},
        {"こんにちは", "さ", "", "", ""},
    };
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        step(*game);
        EXPECT_EQ(apptest::lines(*game), expected[frame]) << "frame " << frame + 1;
    }
    // Four more frames complete the second line, 11 in all. Frame 12 already runs [end], so moving
    // to the next script line costs no frame of its own.
    steps(*game, 4);
    EXPECT_EQ(game->textLines[1], "さようなら");
    EXPECT_TRUE(game->script.scriptActive);
    step(*game);  // [end]
    EXPECT_FALSE(game->script.scriptActive);
    // Ending a script also empties all five text lines. Tests that check text after a script has
    // run its course therefore stop it at [l] instead.
    EXPECT_EQ(apptest::lines(*game), Lines(5, ""));
}

TEST(ScriptPlayer, WrapsAfterThirtyEightBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::string firstLine, secondLine;
    };
    std::string kanji20;
    for (int i = 0; i < 20; ++i) kanji20 += "あ";
    // A line is left once it holds more than 38 bytes, so the character that crosses the limit
    // still belongs to it. Single bytes reach 39; with double-byte characters 19 make 38 bytes and
    // stay, and the twentieth makes 40. At exactly 38 no wrap happens, so the [r] there gives one
    // break and not two.
    const std::vector<Case> cases = {
        {"forty letters: the fortieth starts the next line", std::string(40, 'a'), std::string(39, 'a'), "a"},
        {"twenty double-byte characters fill forty bytes", kanji20, kanji20, ""},
        {"thirty-eight letters stay on one line", std::string(38, 'a') + "[r]b", std::string(38, 'a'), "b"},
    };
    for (const Case& c : cases) {
        auto game = gameWithScript({c.text, "[l]"});
        // Each case needs 40 frames for its text and breaks; the rest are spent waiting at [l],
        // which keeps the lines readable.
        steps(*game, 45);
        EXPECT_EQ(game->textLines[0], c.firstLine) << c.name;
        EXPECT_EQ(game->textLines[1], c.secondLine) << c.name;
    }
}

TEST(ScriptPlayer, SixthLineScrollsTheTopLineOut) {
    auto game = gameWithScript({"1[r]2[r]3[r]4[r]5[r]", "6[l]"});
    steps(*game, 10);  // five characters and five breaks
    EXPECT_EQ(apptest::lines(*game), (Lines{"2", "3", "4", "5", ""}));
    // After a scroll the writing position stays on the last of the five lines, index 4, so the
    // next character goes into the line just emptied.
    EXPECT_EQ(game->script.textLine, 4);
    step(*game);
    EXPECT_EQ(apptest::lines(*game), (Lines{"2", "3", "4", "5", "6"}));
}

// A page turns on a fresh press of Cancel or Confirm, from the keyboard or the joypad.
TEST(ScriptPlayer, WaitReleasesOnAFreshCancelOrConfirmPress) {
    struct Case {
        const char* name;
        int key;  // -1: none
        std::uint32_t pad;
    };
    const Case cases[] = {
        {"X", platform::KeyX, 0},
        {"Z", platform::KeyZ, 0},
        {"joypad button 2", -1, platform::PadButton2},
        {"joypad button 1", -1, platform::PadButton1},
    };
    for (const Case& c : cases) {
        auto game = gameWithScript({"[l]A", "[l]", "[end]"});
        // Takes the snapshot without stepping the script, so a key can already be down before the
        // player first sees the wait. The pad state goes in with either branch, as a joypad case
        // has no key to pass.
        auto press = [&] {
            if (c.key >= 0) test::snapshot(*game, {c.key}, c.pad);
            else test::snapshot(*game, {}, c.pad);
        };
        auto hold = [&] {
            press();
            app::stepScript(*game);
        };
        press();  // held already before the wait
        for (int i = 0; i < 5; ++i) hold();
        // This snapshot also lets go of the key under test, as does the next one. Without that the
        // later hold would not count as a fresh press.
        step(*game, {platform::KeyLeft});  // another key does not release it
        step(*game);
        EXPECT_EQ(game->script.scriptPos, 0) << c.name;
        EXPECT_EQ(game->textLines[0], "") << c.name;

        hold();  // a fresh press
        // Position 3 is just past the three bytes of "[l]". The releasing frame moves on but
        // writes nothing; "A" follows one frame later.
        EXPECT_EQ(game->script.scriptPos, 3) << c.name;
        hold();  // held: the character after the tag is written anyway
        EXPECT_EQ(game->textLines[0], "A") << c.name;
        // The key has been down since the first wait was released, so it must not release the
        // second one too. A single long press turns one page.
        for (int i = 0; i < 3; ++i) hold();
        EXPECT_TRUE(app::scriptWaitsForCancel(*game)) << c.name << ": held, the next wait stays";
    }
}

// Cancel while text types writes the rest of the page in the same frame and stops at the next
// stop tag; a wait reached that way asks for a fresh press.
TEST(ScriptPlayer, CancelWhileTypingFinishesThePage) {
    struct Case {
        const char* name;
        Lines script;
        Lines shown;       // right after the press
        Lines afterStop;   // one frame after the stop tag ran
    };
    // The finishing frame stops in front of the stop tag and does not run it. For [p] the page is
    // therefore still full in shown and empty one frame later, while for [l] both states are the
    // same.
    const std::vector<Case> cases = {
        {"up to a wait, across lines, breaks and comments",
         {"あいう[r]え@hidden", "\tお[l]か", "[end]"},
         {"あいう", "えお", "", "", ""},
         {"あいう", "えお", "", "", ""}},
        {"up to a page tag", {"ab[r]cd[p]ef[l]"}, {"ab", "cd", "", "", ""}, {"", "", "", "", ""}},
        {"wraps as typing would", {std::string(45, 'a') + "[l]"}, {std::string(39, 'a'), std::string(6, 'a'), "", "", ""},
         {std::string(39, 'a'), std::string(6, 'a'), "", "", ""}},
    };
    for (const Case& c : cases) {
        auto game = gameWithScript(c.script);
        // One character is typed first, so the press arrives in the middle of text and not on the
        // first frame.
        step(*game);
        test::snapshot(*game, {});
        step(*game, {platform::KeyX});
        EXPECT_EQ(apptest::lines(*game), c.shown) << c.name;
        EXPECT_TRUE(game->script.scriptActive) << c.name;
        step(*game, {platform::KeyX});  // still held: a wait is not released
        EXPECT_EQ(apptest::lines(*game), c.afterStop) << c.name;
    }
    // The held press did not release the wait; a fresh one does.
    auto game = gameWithScript({"ab[l]c", "[end]"});
    step(*game);
    test::snapshot(*game, {});
    step(*game, {platform::KeyX});
    EXPECT_TRUE(app::scriptWaitsForCancel(*game));
    for (int i = 0; i < 3; ++i) step(*game, {platform::KeyX});
    EXPECT_TRUE(app::scriptWaitsForCancel(*game));
    test::snapshot(*game, {});
    step(*game, {platform::KeyX});
    EXPECT_FALSE(app::scriptWaitsForCancel(*game));
    // Passing a wait neither clears the text nor starts a new line, so "c" is added to the "ab"
    // already there.
    step(*game);
    EXPECT_EQ(game->textLines[0], "abc");

    // A press during a fade leaves the fade its frames.
    game = gameWithScript({"[feed_out]", "A[l]"});
    // The first frame brings the fade to 10 and the frame with the press to 20. The press adds no
    // extra steps.
    step(*game);
    test::snapshot(*game, {});
    step(*game, {platform::KeyX});
    EXPECT_EQ(game->fadeAlpha, 20);
}

// While the script waits for Cancel a mark blinks right after the last text: 20 frames shown,
// 12 hidden; never while text types.
TEST(ScriptPlayer, APageMarkBlinksAfterTheTextWhileTheScriptWaits) {
    auto game = gameWithScript({"ab[r]cd[l]", "[end]"});
    game->textColour = 1;
    const std::string mark = "▼";
    // Earlier draws are dropped first, so a mark from a previous frame cannot be mistaken for a
    // current one. The result is empty when this frame draws no mark.
    auto markDraw = [&]() -> std::optional<platform::fake::Draw> {
        platform::fake::state().draws.clear();
        app::drawMessageLines(*game);
        for (const auto& d : platform::fake::textDraws())
            if (d.text == mark) return d;
        return std::nullopt;
    };
    // These frames write "a", "b", the break and "c". The fifth frame writes "d" and leaves the
    // script at [l], so the mark is expected from that frame on.
    for (int i = 0; i < 4; ++i) {
        step(*game);
        EXPECT_FALSE(markDraw()) << "typing, frame " << i;
    }
    std::vector<bool> shown;  // from the frame that reaches the wait
    for (int i = 0; i < 64; ++i) {
        step(*game);
        shown.push_back(markDraw().has_value());
    }
    // 64 frames cover two full periods of 32. Frames 0 to 19 show the mark, 20 to 31 hide it, and
    // frame 32 shows it again.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], i % 32 < 20) << i;
    while (!markDraw()) step(*game);
    // Draws a second time without a step between, which works because the blink advances with the
    // script's frames and not with drawing.
    const auto d = *markDraw();
    const core::Point start = core::point(*game, "MESSAGE_START");
    EXPECT_EQ(d.y, start.y + 20) << "on the line of the last text";
    EXPECT_EQ(d.x, start.x + 16 + 4) << "after \"cd\" (16 px in the fake)";
    EXPECT_EQ(d.colour, core::White);
    EXPECT_TRUE(d.outline.has_value());
    test::snapshot(*game, {});
    step(*game, {platform::KeyX});
    EXPECT_FALSE(markDraw()) << "gone once the wait is released";
}

TEST(ScriptPlayer, FadesTakeTwentySixFramesAndSwitchTheSceneWhileBlack) {
    auto game = gameWithScript({"[feed_out]", "[change_game_scene],2", "[feed_in]", "[end]"});
    // The alpha grows by 10 a frame, from 10 on the first to 250 on the twenty-fifth. The
    // twenty-sixth frame ends the fade and moves to the next script line.
    for (int frame = 1; frame <= 25; ++frame) {
        step(*game);
        ASSERT_EQ(game->fadeMode, app::FadingOut) << frame;
        ASSERT_EQ(game->fadeAlpha, 10 * frame) << frame;
    }
    step(*game);
    EXPECT_EQ(game->fadeMode, app::FullBlack);
    // The alpha is back at 0 although the screen is black, so code that needs to know about the
    // black screen has to look at fadeMode.
    EXPECT_EQ(game->fadeAlpha, 0);
    EXPECT_EQ(game->script.scriptLine, 1);
    EXPECT_EQ(game->scene, app::Title);

    step(*game);
    EXPECT_EQ(game->scene, app::InGame);
    EXPECT_EQ(game->fadeMode, app::FullBlack) << "the scene switches while the screen is black";

    for (int frame = 1; frame <= 25; ++frame) {
        step(*game);
        ASSERT_EQ(game->fadeMode, app::FadingIn) << frame;
    }
    step(*game);
    EXPECT_EQ(game->fadeMode, app::FadeNone);
    step(*game);
    EXPECT_FALSE(game->script.scriptActive);
}

TEST(ScriptPlayer, SkipsCommentsTabsAndWindowTags) {
    struct Case {
        const char* name;
        Lines script;
        int frames;
        std::string shown;
    };
    // In the last case the second byte, 0x40, has the same value as "@". The player has to take
    // both bytes as one character before it looks for a comment, or the text would be cut there.
    const std::vector<Case> cases = {
        {"text after an at sign is not shown", {"AB@CD", "E[l]"}, 10, "ABE"},
        {"an at sign first makes the line a comment", {"@hidden", "F[l]"}, 10, "F"},
        {"tabs are skipped", {"A\tB[l]"}, 10, "AB"},
        {"window tags skip the rest of their line", {"[window_on]XYZ", "[window_off]Q", "G[l]"}, 10, "G"},
        {"an at sign as a trail byte stays part of its character", {"\x83\x40[l]"}, 10, "\x83\x40"},
    };
    for (const Case& c : cases) {
        auto game = gameWithScript(c.script);
        steps(*game, c.frames);
        EXPECT_EQ(game->textLines[0], c.shown) << c.name;
        EXPECT_TRUE(game->script.scriptActive) << c.name;
    }
    // The comment line and the tab each take a frame of their own.
    auto game = gameWithScript({"@c", "A\tB[l]"});
    // Frame 1 passes the comment line, frame 2 writes "A" and frame 3 passes the tab, so "B" is
    // not there yet.
    steps(*game, 3);
    EXPECT_EQ(game->textLines[0], "A");
}

TEST(ScriptPlayer, PageTagClearsTheTextAndWritesFromTheTop) {
    auto game = gameWithScript({"A[r]B[p]C[l]"});
    steps(*game, 3);
    EXPECT_EQ(apptest::lines(*game), (Lines{"A", "B", "", "", ""}));
    // The page tag takes one frame and waits for no key. A script that wants the page read first
    // has to put [l] before it.
    step(*game);
    EXPECT_EQ(apptest::lines(*game), Lines(5, ""));
    EXPECT_EQ(game->script.textLine, 0);
    step(*game);
    EXPECT_EQ(game->textLines[0], "C");
}

TEST(ScriptPlayer, ChangeScriptToAnUnknownIdRunsTheFirstScript) {
    auto game = apptest::sceneGame();
    // No id here equals its index, so a mix-up of the two shows. Id 0 sits at index 1, and the
    // unknown id 42 leads to index 0, which holds id 3.
    game->scripts = {app::Script{3, {"X[l]"}}, app::Script{0, {"[change_script],42"}}, app::Script{7, {"Y[l]"}}};
    app::startScript(*game, 0);
    EXPECT_EQ(game->script.scriptIndex, 1);
    step(*game);
    EXPECT_EQ(game->script.scriptIndex, 0);
    step(*game);
    EXPECT_EQ(game->textLines[0], "X");

    // A tab separates the tag from its number here, where the first script used a comma; both are
    // accepted.
    game->scripts[1].lines = {"[change_script]\t7"};
    app::startScript(*game, 0);
    // One frame switches to the script with id 7 and the next writes its "Y".
    steps(*game, 2);
    EXPECT_EQ(game->script.scriptIndex, 2);
    EXPECT_EQ(game->textLines[0], "XY") << "starting a script keeps the text line";
}

TEST(ScriptPlayer, ScriptsThatRunOffTheirEndStopSafelyAndSaySoOnce) {
    struct Case {
        const char* name;
        std::vector<app::Script> scripts;
    };
    const std::vector<Case> cases = {
        {"no end tag", {app::Script{0, {"AB"}}}},
        {"empty lines after the last text", {app::Script{0, {"A", "", ""}}}},
        {"a lone lead byte ends the line", {app::Script{0, {"A\x82"}}}},
        {"a script without lines", {app::Script{0, {}}}},
        {"no scripts at all", {}},
        {"a fade left unfinished at the end", {app::Script{0, {"[feed_out]"}}}},
    };
    for (const Case& c : cases) {
        auto game = apptest::sceneGame();
        game->scripts = c.scripts;
        app::startScript(*game, 0);
        // 40 frames outlast even the unfinished fade, which needs 26, and leave spare frames in
        // which a repeated notice would show up in the other lines.
        steps(*game, 40);
        EXPECT_FALSE(game->script.scriptActive) << c.name;
        // The notice replaces what was written before, such as the "AB" of the first case, instead
        // of following it.
        EXPECT_EQ(apptest::lines(*game), (Lines{CutShort, "", "", "", ""})) << c.name;
        EXPECT_EQ(game->fadeMode, app::FadeNone) << c.name;
        EXPECT_TRUE(platform::fake::state().messageBoxes.empty()) << c.name;
    }
}

TEST(ScriptPlayer, LongRunsOfEmptyLinesWarnAfter256AndGoOn) {
    Lines script(300, "");
    script.push_back("A[l]");
    auto game = gameWithScript(script);
    // Empty lines do not cost a frame each: all 300 are passed and "A" is written within three
    // frames. The 44 left after the warning are too few for a second one.
    steps(*game, 3);
    const auto& boxes = platform::fake::state().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "スクリプトが正常に終了できませんでした");
    EXPECT_EQ(game->textLines[0], "A");
    EXPECT_TRUE(game->script.scriptActive);
}

TEST(ScriptPlayer, RunsInPlaceOfTheSceneUpdateWhileTheSceneIsStillDrawn) {
    auto game = gameWithScript({"A[l]", "[end]"});
    game->scene = app::InGame;
    const auto frame = game->date.frameInWeek;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app::runFrame(*game));
    EXPECT_EQ(game->date.frameInWeek, frame) << "no time passes while a script runs";
    EXPECT_TRUE(platform::fake::drewText("A")) << "the script's text is drawn in the message lines";
    // Queues X for the next runFrame. The earlier frames ran without it, so it counts as a fresh
    // press.
    platform::fake::state().inputScript.push_back({{platform::KeyX}});
    ASSERT_TRUE(app::runFrame(*game));  // releases the wait and moves to "[end]"
    ASSERT_TRUE(app::runFrame(*game));  // [end]
    EXPECT_FALSE(game->script.scriptActive);
    // The frame that ran [end] still belonged to the script, so this is the first one to move the
    // time, and the count is up by exactly one.
    ASSERT_TRUE(app::runFrame(*game));
    EXPECT_EQ(game->date.frameInWeek, frame + 1) << "the scene update runs again";
}

}  // namespace
