// Damaged data: values outside what the rules can use, fields and rows too few or too many,
// images, sounds and scripts that cannot be used. Each is reported by file (and line) and the
// game goes on with a safe value or a visible stand-in.
#include "app_support.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

bool reported(const Game& game, const std::string& file, int line) {
    for (const auto& e : game.dataErrors)
        if (e.file == file && e.line == line) return true;
    return false;
}

// The warning boxes shown since the machine was reset whose text names the file.
int boxesNaming(const std::string& file) {
    int n = 0;
    for (const auto& box : platform::fake::state().messageBoxes)
        if (box.text.find(file) != std::string::npos) ++n;
    return n;
}

TEST(DataRanges, ValuesOutsideTheRangeReadAsItsNearestEndAndAreReported) {
    struct Case {
        const char* field;
        std::int32_t expected;
        bool error;
    };
    const Case cases[] = {
        {"5", 5, false},           {"-10", -10, false},        {"10", 10, false},
        {"11", 10, true},          {"-11", -10, true},         {"2147483648", 10, true},
        {"-2147483649", -10, true}, {"0", 0, false},
        // not written as a number: reported, read as the leading digits (0 without any)
        {"abc", 0, true}, {"7x", 7, true}, {"+7", 7, true}, {" 7", 7, true}, {"7 ", 7, true}, {"0x7", 0, true},
        {"７", 0, true}, {"7.0", 7, true}, {"7e0", 7, true}, {"-0", 0, true}, {"-", 0, true},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        Game game;
        platform::fake::state().dataFiles["Data/t.csv"] = std::string("head\r\nname,") + c.field + "\r\n";
        const core::TableText table = core::readTable(game, "Data/t.csv", true, "o", "c");
        EXPECT_EQ(core::intField(game, table, 0, 1, {-10, 10}), c.expected) << c.field;
        EXPECT_EQ(reported(game, "Data/t.csv", 2), c.error) << c.field;
    }
}

// A file's text form: a byte-order mark, text saved as UTF-8, bytes that are no Shift-JIS
// character and control bytes are reported by file and line, in tables, lists and scripts alike;
// the mark is not read as part of the first field.
TEST(DataFiles, TextNotInShiftJisOrWithControlBytesIsReportedByLine) {
    const struct {
        const char* what;
        std::string bytes;
        int line;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" "1,2\r\n3,4\r\n", 1},
        {"UTF-8 text", "1,2\r\n3,\xE3\x81\x82\xE3\x81\x84\r\n", 2},
        {"NUL", std::string("1,2\r\n3,a\x00" "b\r\n", 12), 2},
        {"bell", "1,2\r\n\x07\r\n", 2},
        {"lone line feed", "1,2\n3,4\r\n", 1},
        {"lone lead byte", "1,2\r\n3,\x81\r\n", 2},
        {"byte outside Shift-JIS", "1,2\r\n3,4\xFD\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::resetMachine();
        Game game;
        platform::fake::state().dataFiles["Data/t.csv"] = c.bytes;
        const core::TableText table = core::readTable(game, "Data/t.csv", false, "o", "c");
        EXPECT_TRUE(reported(game, "Data/t.csv", c.line));
        EXPECT_EQ(game.dataErrors.size(), 1u);
        EXPECT_EQ(core::intField(game, table, 0, 0, {0, 9}), 1);
    }
    // Shift-JIS text with half-width katakana and a trail byte equal to a backslash is clean.
    test::resetMachine();
    Game game;
    platform::fake::state().dataFiles["Data/t.csv"] = "ｱｲｳ,表示,\x83\x5C\r\n";
    core::readTable(game, "Data/t.csv", false, "o", "c");
    EXPECT_TRUE(game.dataErrors.empty());

    // The script list and a script are read by the same rules.
    test::resetMachine();
    auto& fake = platform::fake::state();
    fake.dataFiles["Data/List/script_list.csv"] = "\xEF\xBB\xBF" "0,Data/Script/opening.txt\r\n";
    fake.dataFiles["Data/Script/opening.txt"] = "\xEF\xBB\xBF[change_game_scene],+2\r\n[end]\r\n";
    auto started = std::make_unique<Game>();
    app::startupInit(*started);
    EXPECT_TRUE(reported(*started, "Data/List/script_list.csv", 1));
    EXPECT_TRUE(reported(*started, "Data/Script/opening.txt", 1));
    ASSERT_FALSE(started->scripts.empty());
    EXPECT_EQ(started->scripts[0].id, 0);
    EXPECT_EQ(started->scripts[0].lines[0], "[change_game_scene],+2");
}

TEST(DataRanges, MissingFieldsExtraFieldsAndExtraRowsAreReportedByLine) {
    test::resetMachine();
    Game game;
    platform::fake::state().dataFiles["Data/t.csv"] = "1,2\r\n3\r\n4,5,6\r\n7,8\r\n";
    const core::TableText table = core::readTable(game, "Data/t.csv", false, "o", "c");
    EXPECT_EQ(core::intField(game, table, 1, 1, {2, 9}), 2);  // missing: the end nearest 0
    EXPECT_TRUE(reported(game, "Data/t.csv", 2));
    core::checkShape(game, table, 2, 3);
    EXPECT_TRUE(reported(game, "Data/t.csv", 3));  // a column too many
    EXPECT_TRUE(reported(game, "Data/t.csv", 4));  // the fourth row of a three-row table
    EXPECT_FALSE(reported(game, "Data/t.csv", 1));
    EXPECT_EQ(boxesNaming("Data/t.csv"), 1);  // the player sees the file once
}

// Layout values at the integer limits once overflowed in drawing; they are now pulled in at
// load and every screen draws.
TEST(DataRanges, ExtremeLayoutValuesAreClampedAtLoadAndScreensStillDraw) {
    test::resetMachine();
    apptest::installMedia();
    auto& fake = platform::fake::state();
    fake.dataFiles["Data/Info/point.csv"] =
        "MESSAGE_START,2147483647,2147483647\r\nCAUTION_TEXT,-2147483648,-2147483649\r\nCAUTION_WINDOW,99999999999,0\r\n"
        "GOODS_NAME_CURSOR,2147483647,2147483647\r\nEVENT_TITLE_START,-2147483648,2147483647\r\n";
    fake.dataFiles["Data/Info/const.csv"] = "EVENT_TEXT_HEIGHT,-2147483649\r\nTITLE_CURSOR_HEIGHT,2147483647\r\n";
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    EXPECT_EQ(core::point(*game, "MESSAGE_START"), (core::Point{2048, 2048}));
    EXPECT_EQ(core::point(*game, "CAUTION_TEXT"), (core::Point{-2048, -2048}));
    EXPECT_EQ(core::constant(*game, "EVENT_TEXT_HEIGHT"), -4096);
    EXPECT_TRUE(reported(*game, "Data/Info/point.csv", 1));
    EXPECT_TRUE(reported(*game, "Data/Info/const.csv", 2));
    EXPECT_EQ(boxesNaming("Data/Info/point.csv"), 1);
    game->textLines[0] = "x";
    app::drawMessageLines(*game);
    core::showCaution(*game, "x");
    core::drawCaution(*game);
    game->scene = app::InGame;
    game->eventWindowOpen = true;
    app::drawInGame(*game);
    game->menuOpen = true;
    for (int screen = 0; screen <= menus::ConfigMenu; ++screen) {
        game->menu.screen = screen;
        menus::drawMenu(*game);
    }
}

TEST(DataRanges, TablesReportOutOfRangeNumbersAndRowsTooMany) {
    struct Case {
        const char* file;
        std::string bytes;
        int line;
    };
    const std::string goodsRow = "0,パン,0,38,42,50,6,6,8,2,2,2,60,78,102,2,2,2\r\n";
    std::string goodsTable = "header\r\n";
    for (int i = 0; i < economy::GoodsCount + 20; ++i) goodsTable += goodsRow;
    const Case cases[] = {
        // a delivery time at 2^31
        {"Data/Goods/goods_info.csv", "header\r\n0,パン,0,38,42,50,6,6,8,2,2,2,60,78,102,2147483648,2,2\r\n", 2},
        // twenty rows too many
        {"Data/Goods/goods_info.csv", goodsTable, 2 + economy::GoodsCount},
        // a column too many
        {"Data/Goods/goods_info.csv", "header\r\n" + goodsRow.substr(0, goodsRow.size() - 2) + ",9\r\n", 2},
        // an investment cost at 2^31
        {"Data/Investment/goods_investment.csv", "header\r\n0,0,0,a,b\r\n1,2147483648,500,a,b\r\n", 3},
        // a notice shown for 2^31 frames
        {"Data/Event/event_info.csv", "header\r\n0,0,2147483648,t,a,b,c,d,e,f\r\n", 2},
        // a patch off the map
        {"Data/Decoration/Road/road.csv", "layer,x,y,tile\r\n1,100,-1,840\r\n", 2},
        // a walker point off the map
        {"Data/Npc/spawn.csv", "30,0,1\r\n-1,2147483647,9\r\n", 2},
        // an ending line in a font that does not exist
        {"Data/Ending/ending_info.csv", "number,frame,font,text\r\n0,60,7,x\r\n", 2},
        // an ending entry whose number an earlier one took, and an ending without entries
        {"Data/Ending/ending_info.csv", "number,frame,font,text\r\n0,60,1,x\r\n0,90,1,y\r\n", 3},
        {"Data/Ending/ending_info.csv", "", 0},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        platform::fake::state().dataFiles[c.file] = c.bytes;
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        EXPECT_TRUE(reported(*game, c.file, c.line)) << c.file << " line " << c.line;
        EXPECT_EQ(boxesNaming(c.file), 1) << c.file;
    }
}

// Town files the game once took in silence: correction maps that lost or gained lines, or went
// missing; a clerk table without rows; comment lines that are no text, too few or too many.
TEST(DataFiles, TownFilesLostOrDamagedAreNamedByFileAndLine) {
    struct Case {
        const char* name;
        const char* file;
        std::optional<std::string> bytes;  // nothing: the file is missing
        int line;
    };
    auto lines = [](int n, const std::string& line) {
        std::string text;
        for (int i = 0; i < n; ++i) text += line + "\r\n";
        return text;
    };
    const char* floor = "Data/Decoration/Floor/floor00_s0.csv";
    const char* object = "Data/Object/obj00_s0.csv";
    const char* comments = "Data/Comment/comment_info.csv";
    const Case cases[] = {
        {"patch file missing", floor, std::nullopt, 0},
        {"patch file empty", floor, "", 0},
        {"patch lines lost", floor, "layer,x,y,tile,patches=3\r\n1,36,43,5\r\n", 1},
        {"patch lines gained", floor, "layer,x,y,tile,patches=1\r\n" + lines(301, "1,36,43,5"), 1},
        {"object patch lines gained", object, "layer,x,y,tile,walk,patches=1\r\n" + lines(2, "5,37,58,578,1"), 1},
        {"road missing", "Data/Decoration/Road/road.csv", std::nullopt, 0},
        {"style row without its stage-2 file", "Data/Decoration/Wall/wall_info.csv",
         "id,name,peerage,s0,s1\r\n0,w,0,Data/Decoration/Wall/wall00_s0.csv,Data/Decoration/Wall/wall00_s1.csv\r\n", 2},
        {"object table missing", "Data/Object/object_info.csv", std::nullopt, 0},
        {"clerk table missing", "Data/Decoration/Clerk/clerk_info.csv", std::nullopt, 0},
        {"clerk table empty", "Data/Decoration/Clerk/clerk_info.csv", "", 0},
        {"comment of control bytes", comments, "\x01\x02\r\n" + lines(529, "c"), 1},
        {"comment of a broken character", comments, lines(9, "c") + "a\x81\x0a\r\n" + lines(520, "c"), 10},
        {"comments too few", comments, lines(3, "c"), 4},
        {"comments too many", comments, lines(830, "c"), 531},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        auto& fake = platform::fake::state();
        if (c.bytes) fake.dataFiles[c.file] = *c.bytes;
        else fake.missingDataFiles.insert(c.file);
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        EXPECT_TRUE(reported(*game, c.file, c.line)) << c.name;
        EXPECT_EQ(boxesNaming(c.file), 1) << c.name;
    }
    // A comment that is no text stays in its place, empty; the rest are kept.
    test::resetMachine();
    platform::fake::state().dataFiles[comments] = "\x01\x02\r\n" + lines(529, "c");
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    ASSERT_EQ(game->comments.size(), 530u);
    EXPECT_EQ(game->comments[0].text, "");
    EXPECT_EQ(game->comments[1].text, "c");
}

// A table file that cannot be opened shows its own two boxes; the file is named as a data error
// of the whole file beside them (the console shows it, the data checker lists it).
TEST(DataFiles, AMissingTableIsNamedBesideItsOwnTwoBoxes) {
    struct Case {
        const char* file;
        const char* openText;
        const char* closeText;
    };
    const Case cases[] = {
        {"Data/Info/point.csv", "位置情報ファイル読込に失敗しました", "位置情報ファイル読込終了エラー"},
        {"Data/Goods/goods_info.csv", "商品データ読込に失敗しました", "商品データ読込終了エラー"},
        {"Data/Npc/spawn.csv", "スポーン地点読込に失敗しました", "スポーン地点読込終了エラー"},
        {"Data/Map/map_info.csv", "基礎マップ情報ファイル読込に失敗しました", "基礎マップ情報ファイル読込終了エラー"},
        {"Data/List/script_list.csv", "スクリプトリストファイル読み込みに失敗しました", "スクリプトデータファイル終了エラー"},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        platform::fake::state().missingDataFiles.insert(c.file);
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        core::loadCommonData(*game);
        EXPECT_TRUE(reported(*game, c.file, 0)) << c.file;
        // Only a table the rules then address is named in a box, once (a data error of its own).
        EXPECT_LE(boxesNaming(c.file), 1) << c.file;
        std::vector<std::string> texts;
        for (const auto& box : platform::fake::state().messageBoxes) texts.push_back(box.text);
        const auto open = std::find(texts.begin(), texts.end(), c.openText);
        ASSERT_NE(open, texts.end()) << c.file;
        if (c.closeText) {
            EXPECT_TRUE(open + 1 != texts.end() && open[1] == c.closeText) << c.file;
        }
    }
}

// An economy table whose file does not open is named in one box at start-up, after its own two;
// the queries and the drawing then look its rows up in silence, and nothing names it again.
TEST(DataFiles, AnEconomyTableLeftEmptyIsNamedOnceAtStartUp) {
    for (const char* file : {"Data/Investment/industry_investment.csv", "Data/Peerage/peerage_info.csv",
                             "Data/Publicity/publicity_info.csv", "Data/Extention/shop_extention_info.csv",
                             "Data/Extention/warehouse_extention_info.csv", "Data/Event/event_info.csv"}) {
        test::resetMachine();
        platform::fake::state().missingDataFiles.insert(file);
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        EXPECT_EQ(boxesNaming(file), 1) << file;
        const Game& shown = *game;
        economy::currentTitle(shown);
        economy::warehouseCapacity(shown);
        for (int track = 0; track < 3; ++track) economy::investmentRoom(shown, track);
        for (int row = 0; row < 6; ++row) economy::campaignRefusal(shown, row);
        economy::shopExtensionRefusal(shown);
        economy::warehouseExtensionRefusal(shown);
        game->eventWindow.currentId = 3;
        economy::drawEventWindow(shown);
        EXPECT_EQ(boxesNaming(file), 1) << file;
    }
}

TEST(DataRanges, ReportedValuesAreTheSafeOnes) {
    test::resetMachine();
    auto& fake = platform::fake::state();
    fake.dataFiles["Data/Event/event_info.csv"] = "header\r\n0,0,2147483648,t\r\n1,0,-5,t\r\n";
    fake.dataFiles["Data/Decoration/Road/road.csv"] = "layer,x,y,tile\r\n0,100,-1,840\r\n";
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    ASSERT_GE(game->events.size(), 2u);
    EXPECT_EQ(game->events[0].displayFrames, 36000);
    EXPECT_EQ(game->events[1].displayFrames, 1);
    ASSERT_EQ(game->roadPatches.size(), 1u);
    const town::MapPatch& p = game->roadPatches[0];
    EXPECT_EQ(p.layer, 1);  // the road never writes the walk layer
    EXPECT_EQ(p.x, town::MapSize - 1);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.tile, town::TileCount - 1);
}

TEST(DataFiles, ScriptsThatNeverFinishAreReportedByFileAndLine) {
    struct Case {
        std::string script;
        int line;
    };
    const Case cases[] = {
        {"", 0},
        {"text[l]\r\nmore text\r\n", 2},
        {"[change_game_scene],9\r\n[end]\r\n", 1},
        // what the player never reaches: a value too many, text after a tag that ends its line,
        // lines after the end
        {"[change_game_scene],2,7\r\n[end]\r\n", 1},
        {"text[l]\r\n[feed_out],7\r\n[end]\r\n", 2},
        {"text[l]\r\n[end]\r\n\r\n@note\r\n[end]\r\n[end]\r\n", 5},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        platform::fake::state().dataFiles["Data/Script/opening.txt"] = c.script;
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        EXPECT_TRUE(reported(*game, "Data/Script/opening.txt", c.line)) << c.script;
    }
    test::resetMachine();
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    EXPECT_FALSE(reported(*game, "Data/Script/opening.txt", 0));
    EXPECT_TRUE(game->dataErrors.empty());  // the committed data are clean
}

TEST(DataFiles, ImagesThatDoNotLoadOrFitBecomeVisibleStandIns) {
    test::resetMachine();
    apptest::installMedia();
    auto& fake = platform::fake::state();
    fake.dataFiles["Data/Img/title.png"] = "not an image";
    fake.dataFiles["Data/Img/npc.png"] = apptest::fakePng(240, 100);  // cut short: rows of figures missing
    fake.missingDataFiles.insert("Data/Sound/003.wav");
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    EXPECT_TRUE(reported(*game, "Data/Img/title.png", 0));
    EXPECT_TRUE(reported(*game, "Data/Img/npc.png", 0));
    EXPECT_TRUE(reported(*game, "Data/Sound/003.wav", 0));
    int w = 0, h = 0;
    ASSERT_TRUE(platform::imageSize(game->titleImage, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    for (const int cell : game->crowd.npcCells) EXPECT_GE(cell, 0);  // every figure cell draws
    EXPECT_LT(game->soundHandles[3], 0);                               // silence
}

}  // namespace
