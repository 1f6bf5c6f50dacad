// Save files: the byte layout, the round trip, the checks that refuse damaged files without
// touching the running game, and writes that never leave a half-written file behind.
#include "app/save.h"
#include "app_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A folder of its own for every test, emptied first.
fs::path scratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::temp_directory_path() / "veltrask-app-save" / info->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool saveTo(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::saveGame(game);
}

bool loadFrom(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::loadGame(game);
}

town::Customer customer(std::int32_t kind, std::vector<town::Cell> route) {
    town::Customer c;
    c.kind = kind;
    c.state = town::ToEntrance;
    c.cellX = 31;
    c.cellY = 66;
    c.offsetX = -6;
    c.offsetY = 3;
    c.facing = town::DownLeft;
    c.entrySide = 2;
    c.exitSide = 1;
    c.lane = 1;
    c.checkPointIndex = 1;
    c.leaving = true;
    c.walking = true;
    c.animFrame = 4;
    c.animTimer = 3;
    c.stepTimer = 2;
    c.waitTimer = 17;
    c.commentIndex = 529;
    c.commentTimer = 5;
    c.route.assign(route.begin(), route.end());
    return c;
}

// Every stored field set to a value of its own, all within their ranges.
void craftState(Game& game) {
    game.textColour = 3;
    game.musicVolume = 7;
    game.soundVolume = 2;
    game.cameraX = 3010;
    game.cameraY = 905;
    game.date = {12, 7, 2, 1234};
    economy::ShopState& s = game.shop;
    s.peerage = 4;
    s.goodsLevel = 5;
    s.industryLevel = 6;
    s.publicLevel = 7;
    s.shopStage = 1;
    s.money = -123'456'789'012LL;
    for (int i = 0; i < 18; ++i) {
        s.stock[static_cast<std::size_t>(i)] = 100 + i;
        s.unitsSold[static_cast<std::size_t>(i)] = 1000 + i;
    }
    s.popularity = 55;
    s.salesBeforePopularityDrop = 3;
    s.warehouseStage = 4;
    s.floorStyle = 2;
    s.wallStyle = 3;
    s.clerkStyle = 1;
    s.publicityUsedThisMonth = true;
    s.milestoneObjectPlaced = {true, true, true, false, false, false, false, false, false, false, true};
    s.investmentDone = {10, 20, 30};
    s.investmentPlanned = {40, 50, 60};
    s.investmentTotal = {70, 80, 90};
    s.reservedTotals = {-5, 1LL << 40};
    s.salesThisMonth = 1;
    s.salesLastMonth = 2;
    s.salesThisYear = 3;
    s.salesLastYear = 4;
    s.orders = {{3, 25, 2}, {7, 9999, 1}};
    game.crowd.customers = {customer(4, {{32, 66}, {33, 66}, {33, 65}}), customer(9, {})};
    game.crowd.nextEntrySide = 3;
    for (std::size_t i = 0; i < game.goods.size(); ++i) {
        economy::Goods& g = game.goods[i];
        for (std::size_t j = 0; j < 48; ++j) {
            g.weeklyBuyPrice[j] = static_cast<std::int32_t>(500 + 48 * i + j);
            g.lastYearBuyPrice[j] = static_cast<std::int32_t>(9000 + 48 * i + j);
        }
        g.trendFalling = i % 2 == 1;
        g.trendWeeksLeft = static_cast<std::int32_t>(1 + i % 4);
    }
    game.activeEffect = {42, 9, 2};
    game.nextRandomEventId = 47;
    game.weeksToNextRandomEvent = 6;
}

// Everything the file stores, compared through its own bytes.
std::string stored(const Game& game) { return app::serializeSave(game); }

std::int64_t readLE(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= std::uint64_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    if (width == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (width == 1) return static_cast<std::int64_t>(v);
    return static_cast<std::int64_t>(v);
}

void writeLE(std::string& bytes, std::size_t at, std::int64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

TEST(SaveFile, AnEmptyGameTakesExactly7346Bytes) {
    auto game = apptest::sceneGame();
    ASSERT_TRUE(game->shop.orders.empty());
    ASSERT_TRUE(game->crowd.customers.empty());
    EXPECT_EQ(stored(*game).size(), app::EmptySaveBytes);
    EXPECT_EQ(app::EmptySaveBytes, 7346u);

    const fs::path path = scratchFolder() / "empty.sav";
    ASSERT_TRUE(saveTo(*game, path));
    EXPECT_EQ(fs::file_size(path), 7346u);
}

TEST(SaveFile, FieldsSitAtTheirOffsetsLittleEndian) {
    auto game = apptest::sceneGame();
    ASSERT_GE(game->goods.size(), 18u);
    craftState(*game);
    game->shop.orders = {{3, 25, 2}};
    game->crowd.customers = {customer(4, {{32, 66}, {33, 67}})};
    const std::string bytes = stored(*game);
    ASSERT_EQ(bytes.size(), 7346u + 12 + 74 + 16);

    struct Field {
        const char* name;
        std::size_t offset;
        int width;
        std::int64_t value;
    };
    const std::vector<Field> fields = {
        {"textColour", 0, 4, 3},           {"musicVolume", 4, 4, 7},          {"soundVolume", 8, 4, 2},
        {"cameraX", 12, 4, 3010},          {"cameraY", 16, 4, 905},           {"year", 20, 4, 12},
        {"month", 24, 4, 7},               {"week", 28, 4, 2},                {"frameInWeek", 32, 4, 1234},
        {"peerage", 36, 4, 4},             {"goodsLevel", 40, 4, 5},          {"industryLevel", 44, 4, 6},
        {"publicLevel", 48, 4, 7},         {"shopStage", 52, 4, 1},           {"money", 56, 8, -123'456'789'012LL},
        {"stock[0]", 64, 4, 100},          {"stock[17]", 132, 4, 117},        {"unitsSold[0]", 136, 4, 1000},
        {"unitsSold[17]", 204, 4, 1017},   {"popularity", 208, 4, 55},        {"salesBeforeDrop", 212, 4, 3},
        {"warehouseStage", 216, 4, 4},     {"floorStyle", 220, 4, 2},         {"wallStyle", 224, 4, 3},
        {"clerkStyle", 228, 4, 1},         {"publicityUsed", 232, 1, 1},      {"milestone[0]", 233, 1, 1},
        {"milestone[3]", 236, 1, 0},       {"milestone[10]", 243, 1, 1},      {"investmentDone[0]", 244, 4, 10},
        {"investmentDone[2]", 252, 4, 30}, {"investmentPlanned[0]", 256, 4, 40}, {"investmentTotal[2]", 276, 4, 90},
        {"reservedTotals[0]", 280, 8, -5}, {"reservedTotals[1]", 288, 8, 1LL << 40}, {"salesThisMonth", 296, 4, 1},
        {"salesLastYear", 308, 4, 4},      {"order count", 312, 4, 1},        {"order goodsIndex", 316, 4, 3},
        {"order quantity", 320, 4, 25},    {"order weeksLeft", 324, 4, 2},    {"customer count", 328, 4, 1},
        {"kind", 332, 4, 4},               {"state", 336, 4, town::ToEntrance}, {"cellX", 340, 4, 31},
        {"cellY", 344, 4, 66},             {"offsetX", 348, 4, -6},           {"offsetY", 352, 4, 3},
        {"facing", 356, 4, town::DownLeft}, {"entrySide", 360, 4, 2},         {"exitSide", 364, 4, 1},
        {"lane", 368, 4, 1},               {"checkPointIndex", 372, 4, 1},    {"leaving", 376, 1, 1},
        {"walking", 377, 1, 1},            {"animFrame", 378, 4, 4},          {"animTimer", 382, 4, 3},
        {"stepTimer", 386, 4, 2},          {"waitTimer", 390, 4, 17},         {"commentIndex", 394, 4, 529},
        {"commentTimer", 398, 4, 5},       {"route count", 402, 4, 2},        {"route[0].x", 406, 4, 32},
        {"route[0].y", 410, 4, 66},        {"route[1].x", 414, 4, 33},        {"route[1].y", 418, 4, 67},
        {"nextEntrySide", 422, 4, 3},      {"goods[0] weekly[0]", 426, 4, 500}, {"goods[0] lastYear[0]", 430, 4, 9000},
        {"goods[0] weekly[1]", 434, 4, 501}, {"goods[0] lastYear[47]", 806, 4, 9047}, {"goods[0] trendFalling", 810, 1, 0},
        {"goods[0] trendWeeksLeft", 811, 4, 1}, {"goods[1] weekly[0]", 815, 4, 548}, {"goods[1] trendFalling", 1199, 1, 1},
        {"goods[17] trendWeeksLeft", 7424, 4, 2}, {"effect eventId", 7428, 4, 42}, {"effect goodsIndex", 7432, 4, 9},
        {"effect weeksLeft", 7436, 4, 2},  {"nextRandomEventId", 7440, 4, 47}, {"weeksToNextRandomEvent", 7444, 4, 6},
    };
    for (const Field& f : fields) EXPECT_EQ(readLE(bytes, f.offset, f.width), f.value) << f.name;
}

TEST(SaveFile, LoadingRestoresEverythingThatWasSaved) {
    const fs::path path = scratchFolder() / "full.sav";
    auto game = apptest::sceneGame();
    craftState(*game);
    ASSERT_TRUE(saveTo(*game, path));
    const std::string saved = stored(*game);
    EXPECT_EQ(game->textLines[0], "セーブが完了しました");

    // Change every stored field, then load.
    auto other = apptest::sceneGame();
    other->eventQueue = {12, 40};
    other->crowd.customers = {customer(1, {{10, 10}})};
    other->shop.orders = {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}};
    app::addMessage(*other, "前のメッセージ");
    app::addMessage(*other, "もうひとつ");
    ASSERT_NE(stored(*other), saved);
    ASSERT_TRUE(loadFrom(*other, path));

    EXPECT_EQ(stored(*other), saved) << "every stored field is back";
    EXPECT_EQ(other->shop.money, -123'456'789'012LL);
    ASSERT_EQ(other->crowd.customers.size(), 2u);
    EXPECT_EQ(std::vector<town::Cell>(other->crowd.customers[0].route.begin(), other->crowd.customers[0].route.end()),
              (std::vector<town::Cell>{{32, 66}, {33, 66}, {33, 65}}));
    EXPECT_EQ(other->goods[5].lastYearBuyPrice[47], 9000 + 48 * 5 + 47);
    EXPECT_EQ(other->activeEffect.eventId, 42);
    EXPECT_EQ(other->activeEffect.weeksLeft, 2);
    EXPECT_EQ(other->eventQueue, (std::deque<std::int32_t>{12, 40})) << "waiting notices are kept";
    EXPECT_EQ(apptest::lines(*other), (Lines{"ロードが完了しました", "", "", "", ""}));
}

TEST(SaveFile, LoadingStopsTheMusicAndAppliesTheLoadedVolumes) {
    const fs::path path = scratchFolder() / "volumes.sav";
    auto game = apptest::sceneGame();
    craftState(*game);  // music 7, sound 2
    ASSERT_TRUE(saveTo(*game, path));

    auto other = apptest::sceneGame();
    const int season = other->musicHandles[app::Winter];
    platform::playSound(season);
    ASSERT_TRUE(loadFrom(*other, path));
    EXPECT_FALSE(apptest::isPlaying(season));
    const auto& sounds = platform::fake::state().sounds;
    for (int h : other->musicHandles) EXPECT_EQ(sounds[static_cast<std::size_t>(h)].volume, 140);
    for (int h : other->soundHandles) EXPECT_EQ(sounds[static_cast<std::size_t>(h)].volume, 40);

    // The town is rebuilt for the loaded goods level, as a game that reached it would show it.
    auto reference = apptest::sceneGame();
    craftState(*reference);
    town::rebuildTownMap(*reference);
    EXPECT_EQ(other->townMap.cells, reference->townMap.cells);
}

// The world of the in-game scene for a number of frames, with no input.
void runWorld(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) {
        economy::advanceCalendar(game);
        town::updateCustomers(game);
    }
}

TEST(SaveFile, ALoadedGameGoesOnExactlyAsTheSavedOne) {
    const fs::path path = scratchFolder() / "continue.sav";
    auto game = apptest::sceneGame();
    platform::seedRandom(7);
    game->shop.orders = {{0, 40, 2}, {3, 15, 5}};
    game->shop.investmentPlanned = {5000, 3000, 2000};
    game->shop.money = 80'000;
    runWorld(*game, 2 * app::FramesPerWeek + 1234);  // customers walking, prices moved
    ASSERT_FALSE(game->crowd.customers.empty()) << "the comparison should include walking customers";
    ASSERT_TRUE(saveTo(*game, path));

    auto loaded = apptest::sceneGame();
    ASSERT_TRUE(loadFrom(*loaded, path));
    ASSERT_EQ(stored(*loaded), stored(*game));

    constexpr int Weeks = 6;
    platform::seedRandom(99);
    runWorld(*game, Weeks * app::FramesPerWeek);
    platform::seedRandom(99);
    runWorld(*loaded, Weeks * app::FramesPerWeek);
    EXPECT_EQ(stored(*loaded), stored(*game));
    EXPECT_EQ(loaded->townMap.cells, game->townMap.cells);
    EXPECT_EQ(loaded->date.week, game->date.week);
}

TEST(SaveFile, DamagedFilesAreRefusedAndTheGameIsUntouched) {
    const fs::path folder = scratchFolder();
    auto source = apptest::sceneGame();
    craftState(*source);
    const std::string valid = stored(*source);

    platform::seedRandom(3);
    std::string noise(7346, '\0');
    for (char& c : noise) c = static_cast<char>(platform::randomInt(255));

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"one byte short", valid.substr(0, valid.size() - 1)},
        {"cut inside the customers", valid.substr(0, 400)},
        {"one byte too many", valid + "x"},
        {"an extra order's worth of bytes", valid + std::string(12, '\0')},
        {"random bytes of the empty size", noise},
        {"text", "this is not a save file\r\n"},
    };
    for (const Case& c : cases) {
        auto game = apptest::sceneGame();
        game->eventQueue = {5};
        app::addMessage(*game, "そのまま");
        const std::string before = stored(*game);
        const fs::path path = folder / "damaged.sav";
        writeFile(path, c.bytes);
        EXPECT_FALSE(loadFrom(*game, path)) << c.name;
        EXPECT_EQ(stored(*game), before) << c.name;
        EXPECT_EQ(game->textLines[0], "そのまま") << c.name;
        EXPECT_EQ(game->eventQueue.size(), 1u) << c.name;
        const auto& boxes = platform::fake::state().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes[0].text.find("セーブファイルを読み込めませんでした"), std::string::npos) << c.name;
    }
}

TEST(SaveFile, FieldsOutOfRangeAreRefusedNamingTheField) {
    const fs::path folder = scratchFolder();
    auto source = apptest::sceneGame();
    craftState(*source);
    source->shop.orders = {{3, 25, 2}};
    source->crowd.customers = {customer(4, {{32, 66}, {33, 67}})};
    const std::string valid = stored(*source);
    {
        auto game = apptest::sceneGame();
        ASSERT_TRUE(app::parseSave(valid, *game).has_value()) << app::checkSave(valid, *game).refusal;
    }

    struct Case {
        const char* field;  // as the refusal names it
        std::size_t offset;
        int width;
        std::int64_t value;
    };
    const std::vector<Case> cases = {
        {"textColour", 0, 4, 5},
        {"musicVolume", 4, 4, 11},
        {"soundVolume", 8, 4, -1},
        {"cameraX", 12, 4, 4801},
        {"cameraY", 16, 4, -10},
        {"year", 20, 4, 9999},
        {"month", 24, 4, 12},
        {"week", 28, 4, 4},
        {"frameInWeek", 32, 4, 3600},
        {"peerage", 36, 4, 10},
        {"goodsLevel", 40, 4, -1},
        {"shopStage", 52, 4, 3},
        {"money", 56, 8, 1'000'000'000'000LL},
        {"stock[17]", 132, 4, -1},
        {"popularity", 208, 4, 101},
        {"warehouseStage", 216, 4, 10},
        {"floorStyle", 220, 4, 999},
        {"wallStyle", 224, 4, -2},
        {"clerkStyle", 228, 4, 10},
        {"publicityUsedThisMonth", 232, 1, 2},
        {"milestoneObjectPlaced[10]", 243, 1, 0xFF},
        {"investmentPlanned[0]", 256, 4, 100'000'000},
        {"orders", 312, 4, 31},
        {"orders", 312, 4, -1},
        {"orders[0].goodsIndex", 316, 4, 18},
        {"orders[0].quantity", 320, 4, 0},
        {"orders[0].quantity", 320, 4, 10000},
        {"customers", 328, 4, 10000},
        {"customers[0].kind", 332, 4, 10},
        {"customers[0].state", 336, 4, 6},
        {"customers[0].cellX", 340, 4, 100},
        {"customers[0].facing", 356, 4, 4},
        {"customers[0].entrySide", 360, 4, 4},
        {"customers[0].lane", 368, 4, -1},
        {"customers[0].checkPointIndex", 372, 4, 1000},
        {"customers[0].walking", 377, 1, 7},
        {"customers[0].animFrame", 378, 4, 6},
        {"customers[0].commentIndex", 394, 4, 530},
        {"customers[0].route", 402, 4, 10001},
        {"customers[0].route", 402, 4, -3},
        {"customers[0].route.y", 418, 4, 100},
        {"nextEntrySide", 422, 4, 4},
        {"goods[0].trendFalling", 810, 1, 2},
        {"goods[17].trendWeeksLeft", 7424, 4, 5},
        {"activeEffect.eventId", 7428, 4, 40},
        {"activeEffect.goodsIndex", 7432, 4, 18},
        {"activeEffect.weeksLeft", 7436, 4, 5},
        {"nextRandomEventId", 7440, 4, 37},
        {"weeksToNextRandomEvent", 7444, 4, 15},
    };
    auto game = apptest::sceneGame();
    const std::string before = stored(*game);
    for (const Case& c : cases) {
        std::string bytes = valid;
        writeLE(bytes, c.offset, c.value, c.width);
        const fs::path path = folder / "field.sav";
        writeFile(path, bytes);
        auto& boxes = platform::fake::state().messageBoxes;
        boxes.clear();
        EXPECT_FALSE(loadFrom(*game, path)) << c.field << " = " << c.value;
        EXPECT_EQ(stored(*game), before) << c.field;
        ASSERT_EQ(boxes.size(), 1u) << c.field;
        EXPECT_NE(boxes[0].text.find(c.field), std::string::npos) << c.field << ": " << boxes[0].text;
    }
}

TEST(SaveFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const fs::path path = scratchFolder() / "keep.sav";
    auto game = apptest::sceneGame();
    ASSERT_TRUE(saveTo(*game, path));
    const std::string old = readFile(path);

    craftState(*game);
    app::clearMessageLines(*game);
    platform::fake::state().userWritesFail = true;
    EXPECT_FALSE(saveTo(*game, path));
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(apptest::lines(*game), (Lines{"セーブに失敗しました", "", "", "", ""}));
    EXPECT_TRUE(game->cautionVisible);
    EXPECT_EQ(game->cautionText, "セーブに失敗しました");
}

TEST(SaveFile, AnInterruptedSaveLeavesTheOldFileLoadableAndABackupIsKept) {
    const fs::path path = scratchFolder() / "game.sav";
    auto game = apptest::sceneGame();
    craftState(*game);
    ASSERT_TRUE(saveTo(*game, path));
    const std::string first = readFile(path);

    // A save cut off after its temporary file was written and before the rename.
    fs::path temp = path;
    temp += ".tmp";
    writeFile(temp, first.substr(0, 1000));
    auto other = apptest::sceneGame();
    ASSERT_TRUE(loadFrom(*other, path));
    EXPECT_EQ(stored(*other), first);

    // The next save goes through and keeps the previous file as the backup.
    other->shop.money = 42;
    ASSERT_TRUE(saveTo(*other, path));
    fs::path backup = path;
    backup += ".bak";
    EXPECT_EQ(readFile(backup), first);
    EXPECT_EQ(readFile(path), stored(*other));
}

TEST(SaveFile, DialogsOfferSavFilesInTheSaveFolderAndRememberTheNames) {
    const fs::path folder = scratchFolder();
    const fs::path home = fs::current_path();
    fs::current_path(folder);  // the Save folder is relative to the current folder
    auto game = apptest::sceneGame();
    auto& fake = platform::fake::state();

    EXPECT_FALSE(app::saveGame(*game)) << "no answer: cancelled";
    EXPECT_TRUE(fs::is_directory(folder / "Save")) << "created when missing";
    EXPECT_FALSE(app::loadGame(*game));
    EXPECT_EQ(apptest::lines(*game), Lines(5, "")) << "a cancelled dialog changes nothing";

    ASSERT_TRUE(saveTo(*game, folder / "Save" / "a.sav"));
    ASSERT_TRUE(loadFrom(*game, folder / "Save" / "a.sav"));
    EXPECT_FALSE(app::saveGame(*game));
    EXPECT_FALSE(app::loadGame(*game));
    fs::current_path(home);

    ASSERT_EQ(fake.dialogsShown.size(), 6u);
    for (std::size_t i = 0; i < fake.dialogsShown.size(); ++i) {
        const platform::FileDialog& d = fake.dialogsShown[i];
        const bool save = i % 2 == 0;
        EXPECT_EQ(d.title, save ? "名前を付けて保存" : "ファイルを開く") << i;
        EXPECT_EQ(d.filterDescription, "*.sav(savファイル)") << i;
        EXPECT_EQ(d.filterPattern, "*.sav") << i;
        EXPECT_EQ(d.defaultExtension, "sav") << i;
        EXPECT_EQ(d.initialFolder, "Save") << i;
        EXPECT_EQ(d.confirmOverwrite, save) << i;
        EXPECT_EQ(d.mustExist, !save) << i;
    }
    EXPECT_EQ(fake.dialogsShown[0].initialName, "");
    EXPECT_EQ(fake.dialogsShown[4].initialName, (folder / "Save" / "a.sav").string()) << "the last save name";
    EXPECT_EQ(fake.dialogsShown[5].initialName, (folder / "Save" / "a.sav").string()) << "the last load name";
}

TEST(SaveFile, AFileThatCannotBeReadIsRefused) {
    auto game = apptest::sceneGame();
    const std::string before = stored(*game);
    EXPECT_FALSE(loadFrom(*game, scratchFolder() / "missing.sav"));
    EXPECT_EQ(stored(*game), before);
    ASSERT_EQ(platform::fake::state().messageBoxes.size(), 1u);
}

}  // namespace
