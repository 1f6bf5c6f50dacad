// The table reading convention, constants and points, the input counters, Shift-JIS string
// literals and the frame loop's order.
#include "test_support.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

TEST(TableReading, SplitsLinesOnCrLfOnly) {
    // 1030 bytes is seven more than a single line may hold, so this text must come back as two
    // lines of 1023 and 7 bytes.
    const std::string longLine(1030, 'a');
    const std::vector<LineCase> cases = {
        {"crlf", "a,1\r\nb,2\r\n", {"a,1", "b,2"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"lone lf does not end a line", "a\nb\r\n", {"a\nb"}},
        {"lone cr does not end a line", "a\rb\r\n", {"a\rb"}},
        {"empty line kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        // A lead byte takes the CR as its trail byte, so that CR LF does not end the line.
        {"lead byte swallows cr", std::string("\x82\r\nx\r\n"), {std::string("\x82\r\nx")}},
        {"double-byte text kept whole", std::string("\x8E\x91\x8B\xE0,5\r\n"), {std::string("\x8E\x91\x8B\xE0,5")}},
        {"line longer than 1023 bytes goes on", longLine + "\r\n",
         {std::string(1023, 'a'), std::string(7, 'a')}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::splitLines(c.bytes), c.expected) << c.name;
}

// A run of separators counts as one, and those at either end give no field: ",\tA\t,\t7," leaves
// just A and 7. An empty column therefore cannot be expressed, as "A,,12" has two fields and not
// three, and an empty line has none.
TEST(TableReading, SplitsFieldsAtRunsOfTabsAndCommas) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"A,5", {"A", "5"}},
        {"A,,12", {"A", "12"}},
        {",\tA\t,\t7,", {"A", "7"}},
        {"", {}},
        {"text with spaces,1", {"text with spaces", "1"}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(core::splitFields(line), expected) << line;
}

// Leading blanks, one sign and digits are taken and the first other byte ends the number, so
// "12abc" is 12 and text without digits is 0. A value out of range stops at the nearest int32_t
// limit instead of wrapping, and leading zeros do not mean octal.
TEST(TableReading, ParsesIntegersLikeTheConvention) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"12", 12},     {"12abc", 12},         {"abc", 0},          {"  -5", -5},
        {"+7", 7},      {"-", 0},              {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},           {"0012", 12},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(core::parseInt(field), expected) << field;
}

TEST(TableReading, MissingFileShowsBothMessagesAndYieldsNoRows) {
    test::resetMachine();
    auto& fake = platform::fake::state();
    fake.missingDataFiles.insert("Data/Info/nothing.csv");
    core::Services services;
    const core::TableText table = core::readTable(services, "Data/Info/nothing.csv", true, "open failed", "close failed");
    EXPECT_FALSE(table.opened);
    EXPECT_TRUE(table.rows.empty());
    // The close message follows the failed open as well, so a file that never opened still gives
    // two boxes, in this order.
    ASSERT_EQ(fake.messageBoxes.size(), 2u);
    EXPECT_EQ(fake.messageBoxes[0].text, "open failed");
    EXPECT_EQ(fake.messageBoxes[1].text, "close failed");
    EXPECT_EQ(fake.messageBoxes[0].caption, "errer");
    // The file is named as a data error of the whole file, beside the two boxes.
    ASSERT_EQ(services.dataErrors.size(), 1u);
    EXPECT_EQ(services.dataErrors[0].file, "Data/Info/nothing.csv");
    EXPECT_EQ(services.dataErrors[0].line, 0);
}

TEST(TableReading, HeaderFormDropsTheFirstLine) {
    test::resetMachine();
    platform::fake::state().dataFiles["Data/t.csv"] = "id,name\r\n1,x\r\n";
    core::Services services;
    // The true asks for the header form: "id,name" is dropped, and the two lines of the file leave
    // one row.
    const core::TableText table = core::readTable(services, "Data/t.csv", true, "o", "c");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], (Lines{"1", "x"}));
}

// Of two lines with one name the first counts, so A stays 5 and P stays (10, 20). Values are read
// as leniently as other fields: "B,,12" splits into two fields and gives 12, "12xy" gives 12 and
// "zz" gives 0.
TEST(Constants, FirstLineWinsAndLookupsChangeNothing) {
    test::resetMachine();
    auto& fake = platform::fake::state();
    fake.dataFiles["Data/Info/const.csv"] = "A,5\r\nA,7\r\nB,,12\r\nC,12xy\r\nD,zz\r\n";
    fake.dataFiles["Data/Info/point.csv"] = "P,10,20\r\nP,30,40\r\n";
    Game game;
    core::loadCommonData(game);
    EXPECT_EQ(core::constant(game, "A"), 5);
    EXPECT_EQ(core::constant(game, "B"), 12);
    EXPECT_EQ(core::constant(game, "C"), 12);
    EXPECT_EQ(core::constant(game, "D"), 0);
    EXPECT_EQ(core::point(game, "P"), (core::Point{10, 20}));

    // Names the tables lack, listed or not, read as 0 and are not added.
    const core::ConstantTable constants = game.constants;
    // Both tables are copied before the lookups, so a lookup that inserted the name it failed to
    // find, as operator[] of a std::map does, would show as a difference below.
    const core::LayoutPoints points = game.layoutPoints;
    EXPECT_EQ(core::point(game, "NOWHERE"), (core::Point{0, 0}));
    EXPECT_EQ(core::point(game, "MESSAGE_START"), (core::Point{0, 0}));
    EXPECT_EQ(core::constant(game, "NOTHING"), 0);
    EXPECT_EQ(core::constant(game, "EVENT_TEXT_HEIGHT"), 0);
    EXPECT_EQ(game.constants, constants);
    EXPECT_EQ(game.layoutPoints, points);
}

// Tables holding every listed name but one: the one is a data error of its file at load, named.
TEST(Constants, AListedNameTheTableLacksIsReportedAtLoad) {
    struct Case {
        const char* file;
        std::string_view missing;
        const char* text;
    };
    const Case cases[] = {
        {"Data/Info/const.csv", "EVENT_TEXT_HEIGHT", "定数 EVENT_TEXT_HEIGHT がありません (0 として読みます)"},
        {"Data/Info/point.csv", "MESSAGE_START", "位置 MESSAGE_START がありません ((0, 0) として読みます)"},
        {"Data/Info/point.csv", "INVESTMENT_GAGE_100%", "位置 INVESTMENT_GAGE_100% がありません ((0, 0) として読みます)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing));
        test::resetMachine();
        auto& fake = platform::fake::state();
        // The tables are built from the program's own name lists, so a name added to a list is
        // covered here without a change. The values 7 and 8 are not zero, so a 0 read back can
        // only be the fallback.
        std::string consts, points;
        for (const std::string_view name : core::constantNames())
            if (name != c.missing) consts += std::string(name) + ",7\r\n";
        for (const std::string_view name : core::layoutPointNames())
            if (name != c.missing) points += std::string(name) + ",7,8\r\n";
        fake.dataFiles["Data/Info/const.csv"] = consts;
        fake.dataFiles["Data/Info/point.csv"] = points;
        Game game;
        core::loadCommonData(game);
        std::vector<core::DataError> layoutErrors;
        for (const core::DataError& e : game.dataErrors)
            if (e.file.starts_with("Data/Info/")) layoutErrors.push_back(e);
        ASSERT_EQ(layoutErrors.size(), 1u);
        EXPECT_EQ(layoutErrors[0].file, c.file);
        EXPECT_EQ(layoutErrors[0].text, c.text);
        // Both lookups run for every case: the name is absent from the table of the other kind too
        // and must read as zero there as well.
        EXPECT_EQ(core::point(game, c.missing), (core::Point{0, 0}));
        EXPECT_EQ(core::constant(game, c.missing), 0);
    }
}

// The constants are read before the points, and each failure gives its open message and then its
// close message. The listed names left without a value add no boxes of their own, hence exactly
// four.
TEST(Constants, MissingLayoutFilesShowTheirTwoMessagesEach) {
    test::resetMachine();
    auto& fake = platform::fake::state();
    fake.missingDataFiles = {"Data/Info/const.csv", "Data/Info/point.csv"};
    Game game;
    core::loadCommonData(game);
    ASSERT_EQ(fake.messageBoxes.size(), 4u);
    EXPECT_EQ(fake.messageBoxes[0].text, "定数情報ファイル読込に失敗しました");
    EXPECT_EQ(fake.messageBoxes[1].text, "定数情報ファイル終了エラー");
    EXPECT_EQ(fake.messageBoxes[2].text, "位置情報ファイル読込に失敗しました");
    EXPECT_EQ(fake.messageBoxes[3].text, "位置情報ファイル読込終了エラー");
    EXPECT_EQ(core::point(game, "MESSAGE_START"), (core::Point{0, 0}));
}

// String literals must be compiled to Shift-JIS. A build that encodes them as UTF-8 fails here,
// since 資金 would then take six bytes instead of the four 8E 91 8B E0.
TEST(Text, GameStringsAreShiftJisBytes) {
    EXPECT_EQ(std::string("資金"), std::string("\x8E\x91\x8B\xE0"));
    EXPECT_EQ(std::string("メイリオ"), std::string("\x83\x81\x83\x43\x83\x8A\x83\x49"));
    EXPECT_EQ(std::string("ロードが完了しました"),
              std::string("\x83\x8D\x81\x5B\x83\x68\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD"));
    EXPECT_EQ(core::format("%4d年目", 1), std::string("   1\x94\x4E\x96\xDA"));
}

// A counter holds the number of snapshots in a row that found the key down: 1 marks the frame of
// the press, and a single snapshot with the key up takes it back to 0.
TEST(Input, CountersRiseWhileHeldAndRestartAfterRelease) {
    test::resetMachine();
    core::InputState in;
    std::vector<int> seen;
    for (bool down : {true, true, true, false, true}) {
        test::holdKeys(down ? std::initializer_list<int>{platform::KeyZ} : std::initializer_list<int>{});
        core::takeInputSnapshot(in);
        seen.push_back(in.z);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST(Input, KeyboardAndJoypadCountSeparately) {
    test::resetMachine();
    core::InputState in;
    test::holdKeys({platform::KeyZ});
    core::takeInputSnapshot(in);
    EXPECT_TRUE(core::confirmPressed(in));
    // holdKeys replaces what was held before, so KeyZ is named again to keep its counter rising
    // while the pad button starts at 1.
    test::holdKeys({platform::KeyZ}, platform::PadButton1);
    core::takeInputSnapshot(in);
    EXPECT_EQ(in.z, 2);
    EXPECT_EQ(in.padButton1, 1);
    EXPECT_TRUE(core::confirmPressed(in)) << "a second button pressed while the first is held confirms again";

    test::holdKeys({}, platform::PadUp | platform::PadButton2);
    core::takeInputSnapshot(in);
    EXPECT_TRUE(core::upPressed(in));
    EXPECT_TRUE(core::upHeld(in));
    EXPECT_TRUE(core::cancelPressed(in));
    EXPECT_FALSE(core::confirmPressed(in));
    EXPECT_EQ(in.padDown + in.padLeft + in.padRight, 0);
}

TEST(FrameLoop, EscapeEndsTheLoopBeforeAnythingIsDrawn) {
    auto game = test::startedGame();
    auto& fake = platform::fake::state();
    fake.inputScript.push_back({{platform::KeyEscape}});
    // Making the game may already have cleared the screen, so the count is compared with its value
    // before the frame, not with 0.
    const int clears = fake.clears;
    EXPECT_FALSE(app::runFrame(*game));
    EXPECT_EQ(fake.clears, clears);
    EXPECT_EQ(fake.presents, 0);
}

TEST(FrameLoop, ClosingTheWindowEndsTheLoop) {
    auto game = test::startedGame();
    platform::fake::state().inputScript.push_back({{}, 0, true});
    EXPECT_FALSE(app::runFrame(*game));
    EXPECT_EQ(platform::fake::state().presents, 0);
}

// The quit request is honoured after drawing and before presenting, so the frame fills the draw
// list while the count of presents stays at 1.
TEST(FrameLoop, QuitFrameIsDrawnButNotPresented) {
    auto game = test::startedGame();
    auto& fake = platform::fake::state();
    EXPECT_TRUE(app::runFrame(*game));
    EXPECT_EQ(fake.presents, 1);
    game->quitRequested = true;
    core::showCaution(*game, "x");
    EXPECT_FALSE(app::runFrame(*game));
    EXPECT_EQ(fake.presents, 1);
    EXPECT_FALSE(fake.draws.empty()) << "the quit frame is still drawn";
}

// The draw list keeps the painting order, so the overlay comes last and covers the caution too.
TEST(FrameLoop, SceneOneShowsOnlyTheCautionAndTheFade) {
    auto game = test::startedGame();
    game->scene = 1;
    game->fadeMode = app::FullBlack;
    core::showCaution(*game, "注意");
    ASSERT_TRUE(app::runFrame(*game));
    const auto& draws = platform::fake::state().draws;
    ASSERT_EQ(draws.size(), 3u);  // caution window, caution text, black overlay
    EXPECT_EQ(draws[0].handle, game->cautionWindowImage);
    EXPECT_EQ(draws[1].text, "注意");
    EXPECT_EQ(draws[2].handle, game->blackImage);
    EXPECT_EQ(draws[2].options.alpha, 255);
}

// Fading out uses fadeAlpha as it is. Fading in uses 256 less fadeAlpha, so 40 gives 216 and not
// 215. FullBlack ignores the value and paints at 255, and FadeNone paints no overlay at all.
TEST(FrameLoop, FadeOverlayAlphaFollowsTheMode) {
    auto game = test::startedGame();
    game->scene = 1;
    const std::vector<std::tuple<int, int, int>> cases = {
        {app::FadingOut, 40, 40}, {app::FadingIn, 40, 216}, {app::FullBlack, 0, 255}};
    for (const auto& [mode, alpha, expected] : cases) {
        game->fadeMode = mode;
        game->fadeAlpha = alpha;
        ASSERT_TRUE(app::runFrame(*game));
        const auto& draws = platform::fake::state().draws;
        ASSERT_EQ(draws.size(), 1u) << mode;
        EXPECT_EQ(draws[0].options.alpha, expected) << mode;
    }
    game->fadeMode = app::FadeNone;
    ASSERT_TRUE(app::runFrame(*game));
    EXPECT_TRUE(platform::fake::state().draws.empty());
}

// The loop runs nine frames longer than the caution lasts, so one that stayed or came back would
// raise the count above 61.
TEST(FrameLoop, CautionIsDrawnInSixtyOneFrames) {
    auto game = test::startedGame();
    game->scene = 1;
    core::showCaution(*game, "a");
    int framesWithCaution = 0;
    for (int i = 0; i < 70; ++i) {
        ASSERT_TRUE(app::runFrame(*game));
        if (platform::fake::drewText("a")) ++framesWithCaution;
    }
    EXPECT_EQ(framesWithCaution, 61);
    EXPECT_FALSE(game->cautionVisible);
    EXPECT_TRUE(game->cautionText.empty());
}

}  // namespace
