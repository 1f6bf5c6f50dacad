// The town map: loading with its failure messages, the season repaint, the rebuild order of the
// working map, the layer view test, the drawing order with the edge bars, and the camera.
#include "town_support.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using platform::fake::Draw;

// The tests run the town functions against a fake platform and judge them by what it recorded
// (message boxes, images, draws) or by the fields left in Game. Inputs come from fake data files
// or held keys, or are written straight into Game. The fake state is shared by the whole program,
// so a test resets the machine or clears the draws before the step it measures. Cells lie in one
// flat list, layer by layer and row by row, so at(2, 10, 10) is 2 * LayerCells + 1010; layer 0
// holds the walk values and layer 1 the ground.
int at(int layer, int x, int y) { return layer * town::LayerCells + y * 100 + x; }

TEST(TownMapLoading, CutsTheTwoSheetsAndReadsTheLevelMaps) {
    test::resetMachine();
    auto cells = test::openTownCells();
    // Copied before the extra line is added, so the level maps can be compared with exactly the
    // seven layers that should survive loading.
    const auto sevenLayers = cells;
    cells.resize(cells.size() + 100, 7);  // an eighth layer's first line: reported and left out
    test::installTownData(cells);
    Game game;
    town::loadTownMap(game);
    const auto& fake = platform::fake::state();
    ASSERT_EQ(game.townMap.tileImages.size(), 840u);
    struct Case {
        int tile, sheet, x, y;
    };
    // Each sheet gives 420 tiles in 14 columns and 30 rows of 46 x 24 pixels. Tile 13 ends the
    // first row at x = 13 * 46 = 598, tile 14 starts the next at y = 24, and tile 419 = 29 * 14 +
    // 13 lies at (598, 29 * 24 = 696). Tile 420 starts again at the origin of the second sheet.
    for (const Case c : {Case{0, 0, 0, 0}, Case{13, 0, 598, 0}, Case{14, 0, 0, 24}, Case{419, 0, 598, 696},
                         Case{420, 1, 0, 0}, Case{839, 1, 598, 696}}) {
        // The map stores image handles, and a handle indexes the fake's image list, which
        // remembers the sheet and rectangle each image was cut from.
        const auto& image = fake.images.at(static_cast<std::size_t>(game.townMap.tileImages[static_cast<std::size_t>(c.tile)]));
        EXPECT_EQ(image.parent, game.townMap.chipSheets[static_cast<std::size_t>(c.sheet)]) << c.tile;
        EXPECT_EQ(image.x, c.x) << c.tile;
        EXPECT_EQ(image.y, c.y) << c.tile;
        EXPECT_EQ(image.width, 46);
        EXPECT_EQ(image.height, 24);
    }
    for (const auto& level : game.townMap.levelMaps) EXPECT_EQ(level, sevenLayers);
    // The surplus eighth layer must be reported, not dropped silently; without this check the loop
    // below would pass on an empty list.
    ASSERT_FALSE(fake.messageBoxes.empty());
    for (const auto& box : fake.messageBoxes) EXPECT_NE(box.text.find("Data/Map/"), std::string::npos) << box.text;
}

// Every town file that cannot be read shows its own two texts, and loading goes on.
TEST(TownMapLoading, EachUnreadableFileShowsItsOwnTexts) {
    struct Case {
        std::string file, open, close;
    };
    const std::vector<Case> cases = {
        {"Data/Map/map_info.csv", "基礎マップ情報ファイル読込に失敗しました", "基礎マップ情報ファイル読込終了エラー"},
        {"Data/Map/m3.csv", "基礎マップファイル読込に失敗しました", "基礎マップファイル読込終了エラー"},
        {"Data/Map/season_tiles.csv", "季節タイル表ファイル読込に失敗しました", "季節タイル表ファイル読込終了エラー"},
        {"Data/Object/object_info.csv", "オブジェクト情報ファイル読込に失敗しました", "オブジェクト情報ファイル読込終了エラー"},
        {"Data/Object/o4_0.csv", "段階0修正マップファイル読込に失敗しました", "段階0修正マップファイル読込終了エラー"},
        {"Data/Object/o4_1.csv", "段階1修正マップファイル読込に失敗しました", "段階1修正マップファイル読込終了エラー"},
        {"Data/Object/o4_2.csv", "段階2修正マップファイル読込に失敗しました", "段階2修正マップファイル読込終了エラー"},
        {"Data/Decoration/Floor/floor_info.csv", "フロア情報ファイル読込に失敗しました", "フロア情報読込終了エラー"},
        {"Data/Decoration/Floor/f1_0.csv", "段階0の修正マップファイル読込に失敗しました", "段階0修正マップファイル読込終了エラー"},
        {"Data/Decoration/Wall/wall_info.csv", "壁情報ファイル読込に失敗しました", "壁情報読込終了エラー"},
        {"Data/Decoration/Wall/w2_2.csv", "段階2の修正マップファイル読込に失敗しました", "段階2修正マップファイル読込終了エラー"},
        {"Data/Decoration/Clerk/clerk_info.csv", "店員情報ファイル読込に失敗しました", "店員情報読込終了エラー"},
        {"Data/Decoration/Road/road.csv", "道路情報ファイル読込に失敗しました", "道路情報ファイル読込終了エラー"},
        {"Data/Npc/spawn.csv", "スポーン地点読込に失敗しました", "スポーン地点読込終了エラー"},
        {"Data/Npc/entrance.csv", "エントランス地点読込に失敗しました", "エントランス地点読込終了エラー"},
        {"Data/List/check_list.csv", "チェック地点リスト読込に失敗しました", "チェック地点リスト読込終了エラー"},
        {"Data/List/c5.csv", "チェックリスト読込に失敗しました", "チェック地点読込終了エラー"},
        {"Data/Npc/register.csv", "レジ地点読込に失敗しました", "レジ地点読込終了エラー"},
        {"Data/Npc/clerk.csv", "店員地点読込に失敗しました", "店員地点読込終了エラー"},
        {"Data/Comment/comment_info.csv", "コメントデータ読込に失敗しました", "コメントデータ読込終了エラー"},
    };
    // The machine is reset for every file, so the boxes counted belong to this one failure. All
    // five loaders run each time, because the missing file may belong to any of them and the later
    // ones must still do their work.
    for (const auto& c : cases) {
        test::resetMachine();
        test::installTownData(std::vector<std::int32_t>(100, 0));  // one line a map: no rebuild here
        auto& fake = platform::fake::state();
        fake.missingDataFiles.insert(c.file);
        Game game;
        town::loadTownMap(game);
        town::loadComments(game);
        town::loadTownObjects(game);
        town::loadDecorations(game);
        town::loadCustomerData(game);
        // The one-line maps are data errors of their own; the failed file shows its two texts.
        std::vector<platform::fake::MessageBox> boxes;
        // Data errors share a fixed opening text, which is what separates them from the two texts
        // of a failed read.
        for (const auto& box : fake.messageBoxes)
            if (!box.text.starts_with("データエラー")) boxes.push_back(box);
        // Fatal on purpose: the lines below index both boxes. The order counts too, first the text
        // for the failed opening, then the one for the end of reading.
        ASSERT_EQ(boxes.size(), 2u) << c.file;
        EXPECT_EQ(boxes[0].text, c.open) << c.file;
        EXPECT_EQ(boxes[1].text, c.close) << c.file;
        EXPECT_EQ(boxes[0].caption, "errer");
        // Loading went on: the tables after the failed file are there.
        EXPECT_EQ(game.crowd.clerkPoints.size(), c.file == "Data/Npc/clerk.csv" ? 0u : 10u) << c.file;
        EXPECT_EQ(game.roadPatches.size(), 0u);
    }
}

// A point table shorter than the goods levels (or the spawn lanes) it is addressed by is told
// once, as it is loaded; drawing the clerk at a level past its rows then tells nothing more.
TEST(TownMapLoading, AShortPointTableIsToldOnceAtLoadAndNotAgainWhenDrawn) {
    // One point file at a time is cut down to two rows, while the others keep their installed
    // contents.
    for (const char* file : {"Data/Npc/spawn.csv", "Data/Npc/entrance.csv", "Data/Npc/register.csv", "Data/Npc/clerk.csv"}) {
        SCOPED_TRACE(file);
        test::resetMachine();
        test::installTownData(std::vector<std::int32_t>(100, 0));
        auto& fake = platform::fake::state();
        fake.dataFiles[file] = "20,30,1\r\n21,30,1\r\n";
        Game game;
        town::loadCustomerData(game);
        // Counts afresh on every call through a reference to the fake's list, so the second call
        // also sees boxes added by drawing.
        const auto boxesNaming = [&] {
            return std::count_if(fake.messageBoxes.begin(), fake.messageBoxes.end(),
                                 [&](const platform::fake::MessageBox& box) { return box.text.find(file) != std::string::npos; });
        };
        EXPECT_EQ(boxesNaming(), 1);
        // Two rows answer only for indices 0 and 1, so level 9 points well past the end of a
        // shortened clerk table.
        game.shop.goodsLevel = 9;
        town::drawClerk(game);
        EXPECT_EQ(boxesNaming(), 1);
    }
}

// A missing file and an empty one must end in the same single data error. The missing file also
// shows its two read texts, as the table of unreadable files expects, so the count takes only
// boxes that have the data error opening and the path.
TEST(TownMapLoading, ACommentFileWithoutLinesIsOneDataErrorNamingIt) {
    const std::string path = "Data/Comment/comment_info.csv";
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        test::resetMachine();
        auto& fake = platform::fake::state();
        if (missing) fake.missingDataFiles.insert(path);
        else fake.dataFiles[path] = "";
        Game game;
        town::loadComments(game);
        const auto named = std::count_if(fake.messageBoxes.begin(), fake.messageBoxes.end(), [&](const auto& box) {
            return box.text.starts_with("データエラー") && box.text.find(path) != std::string::npos;
        });
        EXPECT_EQ(named, 1);
        // The loop below would prove nothing on an empty list, so the error must also have been
        // kept in the game, not just shown.
        ASSERT_FALSE(game.dataErrors.empty());
        for (const auto& e : game.dataErrors) EXPECT_EQ(e.file, path);
    }
}

TEST(TownMapLoading, CorrectionFilesAndTablesKeepTheirColumns) {
    test::resetMachine();
    test::installTownData();
    // Changed after the standard data is installed, so that these texts replace the installed
    // ones; the loaders run only afterwards.
    auto& files = platform::fake::state().dataFiles;
    // The two numbers in the name pick the object and the stage: o2_1.csv is expected in
    // townObjects[2].patches[1]. The header line gives no patch, so two data lines make two
    // patches.
    files["Data/Object/o2_1.csv"] = "layer,x,y,tile,walk\r\n4,10,11,77,1\r\n0,12,13,0,0\r\n";
    // Style files have no walk column; a patch read from one is expected with walk value 0.
    files["Data/Decoration/Floor/f1_2.csv"] = "layer,x,y,tile\r\n2,3,4,55\r\n";
    files["Data/Decoration/Road/road.csv"] = "layer,x,y,tile\r\n1,30,66,9\r\n1,31,66,9\r\n";
    files["Data/Decoration/Clerk/clerk_info.csv"] = "id,name,peerage,spare\r\n3,名前,4,8\r\n";
    Game game;
    town::loadTownObjects(game);
    town::loadDecorations(game);
    ASSERT_EQ(game.townObjects.size(), 11u);
    EXPECT_EQ(game.townObjects[2].name, "obj2");
    EXPECT_EQ(game.townObjects[2].unitsSoldRequired, 300);
    // Fatal, as the next line copies the first patch out of the list.
    ASSERT_EQ(game.townObjects[2].patches[1].size(), 2u);
    const town::MapPatch p = game.townObjects[2].patches[1][0];
    EXPECT_EQ(std::tie(p.layer, p.x, p.y, p.tile, p.walkValue), std::make_tuple(4, 10, 11, 77, 1));
    EXPECT_TRUE(game.townObjects[2].patches[0].empty());  // a file holding only its header line
    ASSERT_EQ(game.floorStyles.size(), 3u);
    ASSERT_EQ(game.floorStyles[1].patches[2].size(), 1u);
    EXPECT_EQ(game.floorStyles[1].patches[2][0].tile, 55);
    EXPECT_EQ(game.floorStyles[1].patches[2][0].walkValue, 0);
    EXPECT_EQ(game.roadPatches.size(), 2u);
    ASSERT_EQ(game.clerkFigures.size(), 1u);
    EXPECT_EQ(game.clerkFigures[0].id, 3);
    EXPECT_EQ(game.clerkFigures[0].name, "名前");
    EXPECT_EQ(game.clerkFigures[0].requiredPeerage, 4);
    EXPECT_EQ(game.clerkFigures[0].spare, 8);
}

// A row of the season table names its tiles; a row that repeats another row's tile, or holds
// no tile id, is reported with its line and does not take part.
TEST(TownMapLoading, SeasonTableRowsEachOwnTheirTiles) {
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::array<std::int32_t, 4>> forms;
        int errorLine;  // 0: none
    };
    const std::string header = "spring,summer,autumn,winter\r\n";
    const std::vector<Case> cases = {
        {"two rows", header + "10,11,12,13\r\n20,20,20,21\r\n", {{10, 11, 12, 13}, {20, 20, 20, 21}}, 0},
        {"a tile of an earlier row", header + "10,11,12,13\r\n20,21,22,11\r\n30,31,32,33\r\n",
         {{10, 11, 12, 13}, {30, 31, 32, 33}}, 3},
        {"no tile id", header + "10,11,12,840\r\n", {{10, 11, 12, 839}}, 2},
        {"no rows", header, {}, 2},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        test::installTownData(std::vector<std::int32_t>(100, 0));
        platform::fake::state().dataFiles["Data/Map/season_tiles.csv"] = c.table;
        Game game;
        town::loadTownMap(game);
        EXPECT_EQ(game.townMap.seasonForms, c.forms) << c.name;
        // seasonRowOf is the way back from a tile to its row and must agree with the rows that
        // were kept, numbered after any row was dropped.
        for (std::size_t row = 0; row < c.forms.size(); ++row) {
            for (const std::int32_t tile : c.forms[row]) {
                EXPECT_EQ(game.townMap.seasonRowOf[static_cast<std::size_t>(tile)], static_cast<std::int32_t>(row)) << c.name;
            }
        }
        const auto error = std::find_if(game.dataErrors.begin(), game.dataErrors.end(),
                                        [](const core::DataError& e) { return e.file == "Data/Map/season_tiles.csv"; });
        // With no error found the line reads as 0, which matches the cases that expect none.
        EXPECT_EQ(error == game.dataErrors.end() ? 0 : error->line, c.errorLine) << c.name;
    }
}

// Months count from 0, so 5 is June and 11 December. The ground codes 1 to 4 stand for spring,
// summer, autumn and winter.
struct SeasonCase {
    const char* name;
    int month;
    std::vector<std::pair<int, int>> groundBefore;  // (index in the ground layer, value); marker is index 0
    std::vector<std::pair<int, int>> groundAfter;
};

// The marker, the first ground cell, says which season is painted now. If it differs from the
// season of the month, every ground cell equal to the marker takes the new code. With marker 1 in
// month 5, cells holding 1 become 2, while 7 and even 3, itself a season code, stay. With marker 2
// in month 6 nothing is done, so a cell still holding 1 keeps it.
TEST(TownSeason, ValuesFollowTheMarker) {
    const std::vector<SeasonCase> cases = {
        {"spring to summer", 5, {{0, 1}, {1, 1}, {500, 1}, {9999, 1}}, {{0, 2}, {1, 2}, {500, 2}, {9999, 2}}},
        {"other tiles stay", 5, {{0, 1}, {1, 7}, {2, 3}}, {{0, 2}, {1, 7}, {2, 3}}},
        {"already painted", 6, {{0, 2}, {1, 1}}, {{0, 2}, {1, 1}}},
        {"winter months", 0, {{0, 3}, {1, 3}}, {{0, 4}, {1, 4}}},
        {"december is winter", 11, {{0, 3}}, {{0, 4}}},
        {"march is spring", 2, {{0, 4}, {3, 4}}, {{0, 1}, {3, 1}}},
        {"september is autumn", 8, {{0, 2}, {3, 2}}, {{0, 3}, {3, 3}}},
    };
    for (const auto& c : cases) {
        Game game;
        game.townMap.cells = test::openTownCells(0, 1);
        // The ground is layer 1, so its cells start at LayerCells.
        for (auto [i, v] : c.groundBefore) game.townMap.cells[static_cast<std::size_t>(town::LayerCells + i)] = v;
        game.date.month = c.month;
        town::applySeason(game);
        for (auto [i, v] : c.groundAfter) EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(town::LayerCells + i)], v) << c.name;
        // Only the ground layer is repainted.
        EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(at(2, 0, 0))], 1) << c.name;
    }
}

// Repainting goes by value alone and keeps no record of where a value came from. Cell (5, 5)
// starts as 2 among cells of 1; summer turns the others into 2 as well, and from then on autumn
// cannot tell them apart and turns all of them into 3.
TEST(TownSeason, GroupsMergedOnceChangeTogether) {
    Game game;
    game.townMap.cells = test::openTownCells(1);
    game.townMap.cells[static_cast<std::size_t>(at(1, 5, 5))] = 2;
    game.date.month = 5;
    town::applySeason(game);
    EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(at(1, 5, 5))], 2);
    EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(at(1, 6, 5))], 2);
    game.date.month = 8;
    town::applySeason(game);
    EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(at(1, 5, 5))], 3);
    EXPECT_EQ(game.townMap.cells[static_cast<std::size_t>(at(1, 6, 5))], 3);
}

// Every change of the working map moves its generation on (composed views of the town are
// drawn anew then); a season repaint that changes nothing leaves it.
TEST(TownMapGeneration, MovesOnWithEveryChangeOfTheCells) {
    test::resetMachine();
    Game game;
    game.townMap.cells = test::openTownCells(0, 1);
    game.date.month = 5;
    // Compares for inequality only: whoever keeps a composed view needs to know that the number
    // moved, not by how much.
    const auto changes = [&](const std::function<void()>& step) {
        const std::uint64_t before = game.townMap.generation;
        step();
        return game.townMap.generation != before;
    };
    EXPECT_TRUE(changes([&] { town::applySeason(game); }));
    // The marker already shows summer after the first call, so this second one in the same month
    // must leave the generation alone.
    EXPECT_FALSE(changes([&] { town::applySeason(game); }));
    EXPECT_TRUE(changes([&] { town::applyPatches(game, {{2, 10, 10, 7, 0}}, false); }));
    EXPECT_TRUE(changes([&] { town::rebuildTownMap(game); }));
}

// Rebuild steps: level map, season, floor, wall, objects, road; later ones overwrite earlier ones.
class TownRebuild : public ::testing::Test {
protected:
    // Every source writes its own hundred, so a cell's final value names the step that wrote it
    // last: 100 level map, 200 floor, 300 wall, 400 and 500 objects, 600 road. The last digit is
    // the goods level for the map and the stage for the styles. Cell (2, 10, 10) is claimed by
    // every step, and its neighbours by fewer.
    void SetUp() override {
        test::resetMachine();
        for (int level = 0; level < town::LevelCount; ++level) {
            game.townMap.levelMaps[static_cast<std::size_t>(level)] = test::openTownCells(1, 100 + level);
        }
        town::DecorationStyle floor, wall;
        for (int stage = 0; stage < 3; ++stage) {
            floor.patches[static_cast<std::size_t>(stage)] = {{2, 10, 10, 200 + stage, 1}, {2, 11, 10, 200 + stage, 1}};
            wall.patches[static_cast<std::size_t>(stage)] = {{2, 10, 10, 300 + stage, 1}, {2, 12, 10, 300 + stage, 1}};
        }
        // Floor style 0 is left empty and style 1 chosen below, so a rebuild that ignored the
        // chosen style would show no 200s.
        game.floorStyles = {town::DecorationStyle{}, floor};
        game.wallStyles = {wall};
        game.townObjects.resize(11);
        // The third patch writes a ground tile with spring's code and a walk value of 5, which
        // lets the tests check the order against the season and the walk layer.
        game.townObjects[3].patches[0] = {{2, 10, 10, 400, 0}, {2, 13, 10, 400, 1}, {1, 20, 20, 1, 5}};
        game.townObjects[5].patches[0] = {{2, 13, 10, 500, 0}};  // later objects win
        game.roadPatches = {{2, 10, 10, 600, 1}};
        game.shop.floorStyle = 1;
        game.shop.wallStyle = 0;
    }
    // Reads the working map, which these tests fill by a rebuild; before the first one there is
    // nothing for it to index.
    int cell(int layer, int x, int y) const { return game.townMap.cells[static_cast<std::size_t>(at(layer, x, y))]; }
    Game game;
};

TEST_F(TownRebuild, LaterStepsOverwriteEarlierOnes) {
    game.shop.milestoneObjectPlaced[3] = true;
    game.shop.milestoneObjectPlaced[5] = true;
    game.date.month = 5;  // summer: ground 1 becomes 2 before the patches
    struct Case {
        int publicLevel, expected1010;
    };
    // Cell (2, 10, 10) goes 100, 200, 300, 400, and only public level 7 adds the road's 600. At
    // level 6 the road stays out and object 3 has the last word.
    for (const Case c : {Case{6, 400}, Case{7, 600}}) {
        game.shop.publicLevel = c.publicLevel;
        town::rebuildTownMap(game);
        EXPECT_EQ(cell(2, 10, 10), c.expected1010) << c.publicLevel;
        EXPECT_EQ(cell(2, 11, 10), 200);  // floor only
        EXPECT_EQ(cell(2, 12, 10), 300);  // wall over base
        EXPECT_EQ(cell(2, 13, 10), 500);  // object 5 after object 3
        // Styles and the road write no walk values; objects do, in order.
        EXPECT_EQ(cell(0, 11, 10), 0);
        // The floor, wall and road patches here carry walk value 1 and object 3 carries 0, so a 1
        // would mean that a style or the road had written to the walk layer.
        EXPECT_EQ(cell(0, 10, 10), 0);
        // Object 3 blocks this cell and object 5 opens it again, so the later object decides the
        // walk value as well as the tile.
        EXPECT_EQ(cell(0, 13, 10), 0);
        EXPECT_EQ(cell(0, 20, 20), 5);
        // The season was painted before the object's ground patch, which keeps the old code.
        EXPECT_EQ(cell(1, 20, 20), 1);
        // The cell beside the object's patch shows that the season really was painted in this
        // rebuild.
        EXPECT_EQ(cell(1, 21, 20), 2);
        EXPECT_EQ(cell(3, 50, 50), 100);  // base map of goods level 0
    }
}

// The two numbers act separately: goods level 4 takes the base map with 104, and stage 1 takes the
// styles' second lists, giving 201.
TEST_F(TownRebuild, GoodsLevelChoosesTheMapAndStageTheLists) {
    game.shop.goodsLevel = 4;
    game.shop.shopStage = 1;
    town::rebuildTownMap(game);
    EXPECT_EQ(cell(3, 50, 50), 104);
    EXPECT_EQ(cell(2, 11, 10), 201);
    // An object whose stage-1 list is empty changes nothing at stage 1.
    game.shop.milestoneObjectPlaced[3] = true;
    town::rebuildTownMap(game);
    // Object 3 has patches for stage 0 only, so the wall's 301 stays on top although the object is
    // placed.
    EXPECT_EQ(cell(2, 10, 10), 301);
    EXPECT_EQ(cell(0, 20, 20), 0);
}

TEST_F(TownRebuild, ObjectWalkValuesOpenAndBlockCells) {
    // Blocked in the level map, so that the object's walk value 0 has something to open. The
    // patches name layer 2 for their tile, but the walk value goes to layer 0 at the same x and y.
    game.townMap.levelMaps[0][static_cast<std::size_t>(at(0, 30, 30))] = 1;
    game.townObjects[0].patches[0] = {{2, 30, 30, 9, 0}, {2, 31, 30, 9, 1}};
    game.shop.milestoneObjectPlaced[0] = true;
    town::rebuildTownMap(game);
    EXPECT_TRUE(town::isWalkable(game, 30, 30));
    EXPECT_FALSE(town::isWalkable(game, 31, 30));
    // Positions off the map count as blocked, both below 0 and at 100, one past the last column or
    // row.
    EXPECT_FALSE(town::isWalkable(game, -1, 30));
    EXPECT_FALSE(town::isWalkable(game, 30, 100));
}

TEST_F(TownRebuild, DataErrorsAreReportedOnceAndLeaveSafeDefaults) {
    // A patch off the map, a style row that does not exist, a goods level without a map.
    game.roadPatches = {{2, 100, 0, 5, 0}, {7, 0, 0, 5, 0}, {-1, 0, 0, 5, 0}, {2, 1, 1, 601, 0}};
    // The road must take part in the rebuild, or its bad patches would never be looked at.
    game.shop.publicLevel = 9;
    game.shop.wallStyle = 4;
    game.townMap.levelMaps[2].resize(6 * town::LayerCells);  // six layers only
    game.shop.goodsLevel = 2;
    town::rebuildTownMap(game);
    // Repeated to show that an error already told is not told again.
    town::rebuildTownMap(game);
    const auto& boxes = platform::fake::state().messageBoxes;
    EXPECT_EQ(boxes.size(), 3u);  // each kind of error once: patch, wall row, short map
    // The good patch comes last in the list, so the three bad ones before it must be skipped one
    // by one without ending the step. Together they make a single box.
    EXPECT_EQ(cell(2, 1, 1), 601);
    // The working map keeps its full seven layers even when the level map brings six, so code
    // indexing the top layer stays within the list.
    ASSERT_EQ(game.townMap.cells.size(), static_cast<std::size_t>(7 * town::LayerCells));
    // The missing layer draws nothing and reports nothing more.
    platform::fake::state().draws.clear();
    town::drawMapLayer(game, 6);
    EXPECT_TRUE(platform::fake::state().draws.empty());
    EXPECT_EQ(boxes.size(), 3u);

    // A map with no walk layer at all is blocked everywhere.
    game.townMap.levelMaps[2].clear();
    town::rebuildTownMap(game);
    EXPECT_FALSE(town::isWalkable(game, 50, 50));
}

// Draws of one layer: which cells were drawn, by their screen position.
std::vector<Draw> imageDraws() {
    // Bars and texts are recorded in the same list and are left out here.
    std::vector<Draw> out;
    for (const auto& d : platform::fake::state().draws) {
        if (d.kind == Draw::Kind::Image) out.push_back(d);
    }
    return out;
}

// Within one layer a screen position belongs to a single cell, because x + y fixes the column and
// y - x the row on screen. The answer holds only if the draws were cleared and one layer drawn
// since.
bool drewAt(int x, int y) {
    const auto draws = imageDraws();
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) { return d.x == x && d.y == y; });
}

// Both limits are inclusive: a tile is drawn from -46 to 640 across and from -24 to 480 down.
// Camera x 846 puts the tile at 800 - 846 = -46, which is drawn, and 847 puts it at -47, which is
// not; camera y 948 gives 480 and 947 gives 481. Each case keeps the other direction well inside
// the view, so only one limit is tested at a time.
TEST(TownLayerDrawing, ViewTestKeepsTilesUpTo46PixelsLeftAnd24Above) {
    auto game = test::townGame();
    // Cell (10, 10) has its tile at town pixel (800, 1428).
    struct Case {
        const char* name;
        int cameraX, cameraY;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"46 left", 846, 1300, true},   {"47 left", 847, 1300, false}, {"right edge", 160, 1300, true},
        {"1 past right", 159, 1300, false}, {"24 above", 600, 1452, true}, {"25 above", 600, 1453, false},
        {"bottom edge", 600, 948, true}, {"1 below", 600, 947, false},
    };
    for (const auto& c : cases) {
        game->cameraX = c.cameraX;
        game->cameraY = c.cameraY;
        platform::fake::state().draws.clear();
        town::drawMapLayer(*game, 2);
        EXPECT_EQ(drewAt(800 - c.cameraX, 1428 - c.cameraY), c.drawn) << c.name;
    }
}

TEST(TownLayerDrawing, RowsTopToBottomColumnsRightToLeftWithTheCellsTile) {
    auto game = test::townGame();
    // One cell gets a tile of its own, so the check at the end can tell that the image comes from
    // the cell and not just from the layer.
    game->townMap.cells[static_cast<std::size_t>(at(3, 50, 40))] = 419;
    game->cameraX = 2120;
    game->cameraY = 1250;
    platform::fake::state().draws.clear();
    town::drawMapLayer(*game, 3);
    const auto draws = imageDraws();
    ASSERT_FALSE(draws.empty());
    // Recover (x, y) from the screen position and check the visiting order.
    std::vector<std::pair<int, int>> visited;
    for (const auto& d : draws) {
        // Undoes the projection: screen x grows by 24 for each step of x + y, and screen y by 12
        // for each step of y - x. Half the sum of the two gives y, and half their difference gives
        // x.
        const int sum = (d.x + game->cameraX - 320) / 24, diff = (d.y + game->cameraY - 1428) / 12;
        visited.push_back({(sum + diff) / 2, (sum - diff) / 2});  // (y, x)
        EXPECT_TRUE(d.options.transparent);
    }
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const auto [yPrev, xPrev] = std::pair{visited[i - 1].first, visited[i - 1].second};
        const auto [y, x] = std::pair{visited[i].first, visited[i].second};
        // Tiles overlap on screen, so the visiting order decides which one covers the other.
        EXPECT_TRUE(y > yPrev || (y == yPrev && x < xPrev)) << i;
    }
    // Cell (50, 40) lands at 320 + 24 * 90 - 2120 = 360 and 1428 - 120 - 1250 = 58, inside the
    // view.
    const int px = 320 + 24 * 90 - 2120, py = 1428 + 12 * (40 - 50) - 1250;
    auto it = std::find_if(draws.begin(), draws.end(), [&](const Draw& d) { return d.x == px && d.y == py; });
    ASSERT_NE(it, draws.end());
    EXPECT_EQ(test::tileIdOfImage(*game, it->handle), 419);
}

TEST(TownDrawing, OrderIsBarsLowLayersClerkCustomersHighLayersBalloons) {
    auto game = test::townGame();
    // Each layer is filled with one tile, 11 for layer 1 up to 16 for layer 6, so the tile id of a
    // drawn image names its layer.
    for (int layer = 1; layer <= 6; ++layer) {
        std::fill(game->townMap.cells.begin() + layer * town::LayerCells,
                  game->townMap.cells.begin() + (layer + 1) * town::LayerCells, 10 + layer);
    }
    game->cameraX = 0;  // the left bar
    game->cameraY = 1250;
    town::Customer c;
    c.kind = 4;
    // At this camera cell (5, 5) lies at 320 + 240 = 560 across and 1428 - 1250 = 178 down, so the
    // customer is in view.
    c.cellX = 5;
    c.cellY = 5;
    c.facing = town::DownLeft;
    c.commentTimer = 3;
    c.commentIndex = 7;
    game->crowd.customers = {c};
    auto& fake = platform::fake::state();
    fake.draws.clear();
    town::drawTown(*game);
    const int clerkImage = game->crowd.npcCells[2];
    const int customerImage = game->crowd.npcCells[4 * 12];
    std::vector<std::string> phases;
    for (const auto& d : fake.draws) {
        std::string phase;
        if (d.kind == Draw::Kind::Box) phase = "bar";
        else if (d.kind == Draw::Kind::Text) phase = "text";
        else if (d.handle == clerkImage) phase = "clerk";
        else if (d.handle == customerImage) phase = "customer";
        else if (d.handle == game->balloonImage) phase = "balloon";
        else phase = "layer" + std::to_string(test::tileIdOfImage(*game, d.handle) - 10);
        // Runs of the same phase shrink to one entry. A phase that came back later would be listed
        // twice and fail the comparison, so this also proves that the phases do not mix.
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"bar", "layer1", "layer2", "layer3", "clerk", "customer", "layer4",
                                                 "layer5", "layer6", "balloon", "text"}));
    EXPECT_EQ(fake.draws[0].colour, core::Red);
    EXPECT_TRUE(fake.draws[0].filled);
}

// A bar shows once the camera is at 0, or from 2399 down and 4799 across, one short of the ends
// 2400 and 4800; at 2398 and 4798 there is none. The order of the list counts as well: top or
// bottom comes before left or right.
TEST(TownDrawing, RedBarsMarkTheEdgesOfTheTown) {
    using Box = std::tuple<int, int, int, int>;
    const Box top{0, 0, 640, 5}, bottom{0, 475, 640, 480}, left{0, 0, 5, 480}, right{635, 0, 640, 480};
    struct Case {
        int cameraX, cameraY;
        std::vector<Box> bars;
    };
    const std::vector<Case> cases = {
        {2120, 1250, {}},          {2120, 0, {top}},         {2120, 2399, {bottom}}, {2120, 2398, {}},
        {0, 1250, {left}},         {4799, 1250, {right}},    {4798, 1250, {}},       {0, 0, {top, left}},
        {4800, 2400, {bottom, right}},
    };
    Game game;
    for (const auto& c : cases) {
        game.cameraX = c.cameraX;
        game.cameraY = c.cameraY;
        platform::fake::state().draws.clear();
        town::drawTown(game);
        std::vector<Box> bars;
        for (const auto& d : platform::fake::state().draws) {
            if (d.kind == Draw::Kind::Box) bars.emplace_back(d.x, d.y, d.x2, d.y2);
        }
        EXPECT_EQ(bars, c.bars) << c.cameraX << "," << c.cameraY;
    }
}

// The camera moves 10 pixels a frame and is held to the range, so 125 frames up cover exactly
// 1250, and 2390 plus three steps ends at 2400 instead of 2420. Of two opposite keys, up and left
// win, even when the winner can move no further. The two axes are independent, which gives the
// diagonal.
TEST(TownCamera, ScrollsByHeldKeysWithinTheTown) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::uint32_t pad;
        int frames, startX, startY, endX, endY;
    };
    using platform::KeyDown, platform::KeyLeft, platform::KeyRight, platform::KeyUp;
    const std::vector<Case> cases = {
        {"up 125 frames reaches the top", {KeyUp}, 0, 125, 2120, 1250, 2120, 0},
        {"up longer stays at the top", {KeyUp}, 0, 200, 2120, 1250, 2120, 0},
        {"up wins over down", {KeyUp, KeyDown}, 0, 3, 2120, 1250, 2120, 1220},
        {"left wins over right", {KeyLeft, KeyRight}, 0, 3, 2120, 1250, 2090, 1250},
        {"diagonal", {KeyRight, KeyDown}, 0, 4, 2120, 1250, 2160, 1290},
        {"down stops at 2400", {KeyDown}, 0, 3, 2120, 2390, 2120, 2400},
        {"right stops at 4800", {KeyRight}, 0, 3, 4790, 1250, 4800, 1250},
        {"left stops at 0", {KeyLeft}, 0, 5, 20, 1250, 0, 1250},
        {"joypad directions", {}, platform::PadUp | platform::PadLeft, 2, 2120, 1250, 2100, 1230},
        {"up held on the top does not fall to down", {KeyUp, KeyDown}, 0, 2, 2120, 0, 2120, 0},
    };
    for (const auto& c : cases) {
        test::resetMachine();
        Game game;
        game.cameraX = c.startX;
        game.cameraY = c.startY;
        for (int f = 0; f < c.frames; ++f) {
            // The order within a frame matters: keys are set first, then the snapshot copies them
            // into the game's input, and only then does the camera scroll by it.
            auto& keys = platform::fake::state().keys;
            keys.fill(false);
            for (int k : c.keys) keys[static_cast<std::size_t>(k)] = true;
            platform::fake::state().joypad = c.pad;
            core::takeInputSnapshot(game.input);
            town::scrollCamera(game);
        }
        EXPECT_EQ(game.cameraX, c.endX) << c.name;
        EXPECT_EQ(game.cameraY, c.endY) << c.name;
    }
}

// Held towards any corner of the camera range, the view stops while part of the town is still in
// it; a camera left outside that range (an old save) moves back in but not further out.
TEST(TownCamera, NoViewIsAllBlack) {
    using platform::KeyDown, platform::KeyLeft, platform::KeyRight, platform::KeyUp;
    // Whether some tile of the 100 x 100 cells reaches into the 640 x 480 view.
    const auto showsTown = [](const Game& game) {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const std::int64_t px = 320 + 24 * (x + y) - game.cameraX, py = 1428 + 12 * (y - x) - game.cameraY;
                // Stricter than the drawing test, which also accepts a tile at exactly -46 or 640:
                // such a tile has no pixel in the view, and here at least one must show.
                if (px > -46 && px < 640 && py > -24 && py < 480) return true;
            }
        return false;
    };
    const auto hold = [](Game& game, std::vector<int> keys, int frames) {
        for (int f = 0; f < frames; ++f) {
            auto& held = platform::fake::state().keys;
            held.fill(false);
            for (int k : keys) held[static_cast<std::size_t>(k)] = true;
            core::takeInputSnapshot(game.input);
            town::scrollCamera(game);
        }
    };
    const std::vector<std::vector<int>> towards = {{KeyUp, KeyLeft}, {KeyUp, KeyRight}, {KeyDown, KeyLeft},
                                                   {KeyDown, KeyRight}, {KeyUp}, {KeyDown}, {KeyLeft}, {KeyRight}};
    // Each of the eight directions is followed by each of the eight, 64 pairs in all. 600 frames
    // at 10 pixels are 6000, more than the whole width of 4800, so the first hold is sure to end
    // against a limit and the second starts from there.
    for (const auto& keys : towards) {
        for (const auto& after : towards) {
            test::resetMachine();
            Game game;
            game.cameraX = 2120;
            game.cameraY = 1250;
            hold(game, keys, 600);
            ASSERT_TRUE(showsTown(game)) << game.cameraX << "," << game.cameraY;
            hold(game, after, 600);  // sliding along the edge from there
            ASSERT_TRUE(showsTown(game)) << game.cameraX << "," << game.cameraY;
        }
    }
    test::resetMachine();
    Game game;
    // From the corner (0, 0) no tile reaches the view: a tile high enough needs x - y of at least
    // 80, which puts it at 320 + 24 * 80 = 2240 or further right.
    game.cameraX = 0;
    game.cameraY = 0;
    hold(game, {KeyUp, KeyLeft}, 5);
    // The camera must neither go further out nor jump back by itself; it moves only when the held
    // keys lead towards the town.
    EXPECT_EQ(std::make_pair(game.cameraX, game.cameraY), std::make_pair(0, 0));
    hold(game, {KeyDown, KeyRight}, 300);
    EXPECT_TRUE(showsTown(game)) << "back in";
}

}  // namespace
