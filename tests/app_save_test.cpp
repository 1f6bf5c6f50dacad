// Save files: the byte layout, the round trip, the checks that refuse damaged files without
// touching the running game, and writes that never leave a half-written file behind.
#include "app/save.h"
#include "app_support.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A folder of its own for every test, emptied first (and one per source tree, as several
// checkouts may run their tests at once on one machine).
fs::path scratchFolder() {
    // GoogleTest has a current test only while one runs, so this may not be called from elsewhere.
    // The folder is named after the test without its suite, so callers in different suites need
    // different test names. A second call in one test empties the folder again.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string tree = std::to_string(std::hash<std::string>{}(VELTRASK_SOURCE_DIR));
    const fs::path folder = fs::temp_directory_path() / ("veltrask-app-save-" + tree) / info->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Binary mode keeps CR LF pairs as they are on every platform. A file that cannot be opened reads
// as an empty string, not as an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, destroyed at the end of the statement, so the file is closed and
    // complete when the function returns. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Queues the path as the answer to the file dialog that saveGame opens next. Without a queued
// answer the dialog counts as cancelled, which some tests below use on purpose.
bool saveTo(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::saveGame(game);
}

bool loadFrom(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::loadGame(game);
}

// Nearly every field gets a value other than its likely default, so one left out of saving or
// loading shows as a difference. The negative offset also checks that signs survive.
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
    // The highest comment index a save may hold; 530 is refused further below.
    c.commentIndex = 529;
    c.commentTimer = 5;
    c.route.assign(route.begin(), route.end());
    return c;
}

// Puts the customer at the shop entrance of the game's goods level, with the first steps of a
// real route to the register still to walk (the town is rebuilt for the game's state first).
void walkToRegister(Game& game, town::Customer& c, std::size_t steps) {
    // The rebuild has to come before the search, as the walkable ground depends on the goods level
    // and the loader checks each step of a route against it.
    town::rebuildTownMap(game);
    const auto level = static_cast<std::size_t>(game.shop.goodsLevel);
    const town::TownPoint from = game.crowd.entrancePoints.at(level), to = game.crowd.registerPoints.at(level);
    // An ASSERT leaves only this helper, not the test that called it, and works here because the
    // function returns void.
    ASSERT_TRUE(town::findPath(game, {from.x, from.y}, {to.x, to.y}));
    c.cellX = from.x;
    c.cellY = from.y;
    c.route.clear();
    town::takeRoute(game, c.route);
    ASSERT_GE(c.route.size(), steps);
    // Cutting the route at its end keeps the steps next to the customer, so it still starts beside
    // the entrance cell and stays connected.
    c.route.resize(steps);
}

// A buy price of its own for every week, inside the goods item's stage-0 band: this year's
// climb from the bottom of the band, last year's fall from the top.
std::int32_t craftedPrice(const economy::Goods& g, std::size_t week, bool lastYear) {
    // The step runs from 0 to twice the range and then starts again. With a base of 100 and a
    // range of 10, weeks 0 to 20 climb from 90 to 110 and week 21 is back at 90, while last year
    // falls from 110 to 90. No price can leave the band.
    const std::int32_t step = static_cast<std::int32_t>(week) % (2 * g.priceRange[0] + 1);
    return lastYear ? g.basePrice[0] + g.priceRange[0] - step : g.basePrice[0] - g.priceRange[0] + step;
}

// Every stored field set to a value of its own, all within their ranges, in a state the rules can
// reach: stock only of the goods level 5 offers, within the warehouse, and prices up to the date.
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
    // Negative and too large for 32 bits, so a field stored too narrow or without its sign does
    // not come back.
    s.money = -123'456'789'012LL;
    for (int i = 0; i < 18; ++i) {
        // Goods that need more than level 5 must have no stock, to agree with the goodsLevel set
        // above.
        s.stock[static_cast<std::size_t>(i)] = game.goods[static_cast<std::size_t>(i)].requiredLevel <= 5 ? 10 + i : 0;
        s.unitsSold[static_cast<std::size_t>(i)] = 1000 + i;
    }
    s.popularity = 55;
    s.salesBeforePopularityDrop = 3;
    s.warehouseStage = 4;
    s.floorStyle = 2;
    s.wallStyle = 3;
    s.clerkStyle = 1;
    s.publicityUsedThisMonth = true;
    // A mixed pattern with the last flag set, so flags stored in the wrong order or one place off
    // are noticed.
    s.milestoneObjectPlaced = {true, true, true, false, false, false, false, false, false, false, true};
    s.investmentDone = {10, 20, 30};
    s.investmentPlanned = {40, 50, 60};
    s.investmentTotal = {70, 80, 90};
    s.reservedTotals = {-5, 1LL << 40};
    s.salesThisMonth = 1;
    s.salesLastMonth = 2;
    s.salesThisYear = 3;
    s.salesLastYear = 4;
    // 9999 is the largest quantity an order may have; 10000 is refused below.
    s.orders = {{3, 25, 2}, {7, 9999, 1}};
    game.crowd.customers = {customer(4, {}), customer(9, {})};
    // This relies on goodsLevel, set above, for the map and the entrance point. The second
    // customer keeps an empty route, so both a filled and an empty one are stored.
    walkToRegister(game, game.crowd.customers[0], 3);
    game.crowd.nextEntrySide = 3;
    for (std::size_t i = 0; i < game.goods.size(); ++i) {
        economy::Goods& g = game.goods[i];
        for (std::size_t j = 0; j < 48; ++j) {
            // 7 * 4 + 2 is 30, so weeks 0 to 30 have a price and weeks 31 to 47, still to come,
            // stay 0. Last year has all 48.
            g.weeklyBuyPrice[j] = j <= 7 * 4 + 2 ? craftedPrice(g, j, false) : 0;  // up to month 7, week 2
            g.lastYearBuyPrice[j] = craftedPrice(g, j, true);
        }
        g.trendFalling = i % 2 == 1;
        g.trendWeeksLeft = static_cast<std::int32_t>(1 + i % 4);
    }
    game.activeEffect = {42, 9, 2};
    game.nextRandomEventId = notice::PopularityDown;
    game.weeksToNextRandomEvent = 6;
}

// Everything the file stores, compared through its own bytes.
std::string stored(const Game& game) { return app::serializeSave(game); }

// Each byte passes through unsigned char, as a plain char from 0x80 up may be negative and would
// fill the higher bits with ones. Four-byte values get their sign back through int32_t: FA FF FF
// FF reads as -6. A single byte stays between 0 and 255.
std::int64_t readLE(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= std::uint64_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    if (width == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (width == 1) return static_cast<std::int64_t>(v);
    return static_cast<std::int64_t>(v);
}

// Overwrites bytes in place, so the length and all later offsets stay the same. The change to
// unsigned makes the shift of a negative value well defined: -1 with width 4 writes four FF bytes.
void writeLE(std::string& bytes, std::size_t at, std::int64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

// The size adds up from 312 bytes before the order count, 4 each for the order count, the customer
// count and nextEntrySide, 18 goods of 389 bytes (48 weeks of two 4-byte prices, a flag byte and a
// 4-byte counter) and 20 bytes of events: 312 + 12 + 7002 + 20 = 7346.
TEST(SaveFile, AnEmptyGameTakesExactly7346Bytes) {
    auto game = apptest::sceneGame();
    ASSERT_TRUE(game->shop.orders.empty());
    ASSERT_TRUE(game->crowd.customers.empty());
    EXPECT_EQ(stored(*game).size(), app::EmptySaveBytes);
    // The number is written out beside the constant, so a changed layout fails here even when
    // EmptySaveBytes was changed with it.
    EXPECT_EQ(app::EmptySaveBytes, 7346u);

    const fs::path path = scratchFolder() / "empty.sav";
    ASSERT_TRUE(saveTo(*game, path));
    EXPECT_EQ(fs::file_size(path), 7346u);
}

TEST(SaveFile, FieldsSitAtTheirOffsetsLittleEndian) {
    auto game = apptest::sceneGame();
    ASSERT_GE(game->goods.size(), 18u);
    craftState(*game);
    // One order and one customer with a route of two cells, as the offsets below depend on it:
    // another order would move everything behind it by 12 bytes, another route cell by 8.
    game->shop.orders = {{3, 25, 2}};
    game->crowd.customers = {customer(4, {{32, 66}, {33, 67}})};
    const std::string bytes = stored(*game);
    // 12 bytes for the order, 74 for the customer with its route count, and 16 for two cells of
    // two 4-byte numbers.
    ASSERT_EQ(bytes.size(), 7346u + 12 + 74 + 16);
    const economy::Goods& g0 = game->goods[0];

    struct Field {
        const char* name;
        std::size_t offset;
        int width;
        std::int64_t value;
    };
    // Fields follow each other without padding, so after the two flag bytes at 376 and 377
    // animFrame starts at 378. This year's and last year's prices alternate week by week:
    // weekly[0] is at 426, lastYear[0] at 430, weekly[1] at 434. The next goods item follows 389
    // bytes later, at 815.
    const std::vector<Field> fields = {
        {"textColour", 0, 4, 3},           {"musicVolume", 4, 4, 7},          {"soundVolume", 8, 4, 2},
        {"cameraX", 12, 4, 3010},          {"cameraY", 16, 4, 905},           {"year", 20, 4, 12},
        {"month", 24, 4, 7},               {"week", 28, 4, 2},                {"frameInWeek", 32, 4, 1234},
        {"peerage", 36, 4, 4},             {"goodsLevel", 40, 4, 5},          {"industryLevel", 44, 4, 6},
        {"publicLevel", 48, 4, 7},         {"shopStage", 52, 4, 1},           {"money", 56, 8, -123'456'789'012LL},
        {"stock[0]", 64, 4, 10},           {"stock[12]", 112, 4, 22},        {"unitsSold[0]", 136, 4, 1000},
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
        {"nextEntrySide", 422, 4, 3},      {"goods[0] weekly[0]", 426, 4, craftedPrice(g0, 0, false)}, {"goods[0] lastYear[0]", 430, 4, craftedPrice(g0, 0, true)},
        {"goods[0] weekly[1]", 434, 4, craftedPrice(g0, 1, false)}, {"goods[0] lastYear[47]", 806, 4, craftedPrice(g0, 47, true)}, {"goods[0] trendFalling", 810, 1, 0},
        {"goods[0] trendWeeksLeft", 811, 4, 1}, {"goods[1] weekly[0]", 815, 4, craftedPrice(game->goods[1], 0, false)}, {"goods[1] trendFalling", 1199, 1, 1},
        {"goods[17] trendWeeksLeft", 7424, 4, 2}, {"effect eventId", 7428, 4, 42}, {"effect goodsIndex", 7432, 4, 9},
        {"effect weeksLeft", 7436, 4, 2},  {"nextRandomEventId", 7440, 4, notice::PopularityDown}, {"weeksToNextRandomEvent", 7444, 4, 6},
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

    const std::deque<town::Cell> route = game->crowd.customers[0].route;

    // Change every stored field, then load.
    auto other = apptest::sceneGame();
    // Notices waiting in the queue are not part of the file, so these two must still be there
    // after loading.
    other->eventQueue = {12, 40};
    other->crowd.customers = {customer(1, {{10, 10}})};
    other->shop.orders = {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}};
    core::addMessage(*other, "前のメッセージ");
    core::addMessage(*other, "もうひとつ");
    // If the two games were equal already, the comparison after loading would prove nothing.
    ASSERT_NE(stored(*other), saved);
    ASSERT_TRUE(loadFrom(*other, path));

    EXPECT_EQ(stored(*other), saved) << "every stored field is back";
    EXPECT_EQ(other->shop.money, -123'456'789'012LL);
    ASSERT_EQ(other->crowd.customers.size(), 2u);
    EXPECT_EQ(other->crowd.customers[0].route, route);
    EXPECT_EQ(other->goods[5].lastYearBuyPrice[47], craftedPrice(other->goods[5], 47, true));
    EXPECT_EQ(other->activeEffect.eventId, 42);
    EXPECT_EQ(other->activeEffect.weeksLeft, 2);
    EXPECT_EQ(other->eventQueue, (std::deque<std::int32_t>{12, 40})) << "waiting notices are kept";
    // Loading drops both earlier messages and leaves its own as the first of the five lines.
    EXPECT_EQ(apptest::lines(*other), (Lines{"ロードが完了しました", "", "", "", ""}));
}

TEST(SaveFile, LoadingStopsTheMusicAndAppliesTheLoadedVolumes) {
    const fs::path path = scratchFolder() / "volumes.sav";
    auto game = apptest::sceneGame();
    craftState(*game);  // music 7, sound 2
    ASSERT_TRUE(saveTo(*game, path));

    auto other = apptest::sceneGame();
    const int season = other->musicHandles[core::WinterMusic];
    // The track is started by hand, since no scene update runs here to start it.
    platform::playSound(season);
    ASSERT_TRUE(loadFrom(*other, path));
    EXPECT_FALSE(apptest::isPlaying(season));
    const auto& sounds = platform::fake::state().sounds;
    // A volume setting is multiplied by 20 for the platform: music 7 gives 140 and sound 2 gives
    // 40.
    for (int h : other->musicHandles) EXPECT_EQ(sounds[static_cast<std::size_t>(h)].volume, 140);
    for (int h : other->soundHandles) EXPECT_EQ(sounds[static_cast<std::size_t>(h)].volume, 40);

    // The town is rebuilt for the loaded goods level, as a game that reached it would show it.
    auto reference = apptest::sceneGame();
    craftState(*reference);
    // The reference reaches the same state without a file. Equal cells show that loadGame rebuilt
    // the map itself, as the loaded game gets no rebuild from this test.
    town::rebuildTownMap(*reference);
    EXPECT_EQ(other->townMap.cells, reference->townMap.cells);
}

// The world of the in-game scene for a number of frames, with no input.
void runWorld(Game& game, int frames) {
    // The calendar moves before the customers in each frame, as in playAndReload. The order
    // matters because new customers depend on the frame of the week, and both games of a
    // comparison must run the same way.
    for (int i = 0; i < frames; ++i) {
        economy::advanceCalendar(game);
        town::updateCustomers(game);
    }
}

TEST(SaveFile, ALoadedGameGoesOnExactlyAsTheSavedOne) {
    const fs::path path = scratchFolder() / "continue.sav";
    auto game = apptest::sceneGame();
    platform::seedRandom(7);
    game->shop.orders = {{0, 40, 2}, {3, 15, 1}};
    game->shop.investmentPlanned = {5000, 3000, 2000};
    game->shop.money = 80'000;
    // Stopping 1234 frames into a week puts the save in the middle of things, with half-finished
    // steps, timers and a partly used week to be restored.
    runWorld(*game, 2 * app::FramesPerWeek + 1234);  // customers walking, prices moved
    ASSERT_FALSE(game->crowd.customers.empty()) << "the comparison should include walking customers";
    ASSERT_TRUE(saveTo(*game, path));

    auto loaded = apptest::sceneGame();
    ASSERT_TRUE(loadFrom(*loaded, path));
    ASSERT_EQ(stored(*loaded), stored(*game));

    // Six weeks are longer than a month of four, so the compared stretch includes at least one
    // month end.
    constexpr int Weeks = 6;
    platform::seedRandom(99);
    runWorld(*game, Weeks * app::FramesPerWeek);
    // The random numbers come from one generator shared by both games, and its state is not in the
    // file. Without the same seed again, the second run would go its own way even after a perfect
    // load.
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
    // The noise has exactly the size of an empty save, so the length alone cannot give it away and
    // the contents have to be checked. The fixed seed makes it the same bytes on every run.
    std::string noise(7346, '\0');
    for (char& c : noise) c = static_cast<char>(platform::randomInt(255));

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The valid file holds two orders, so its first customer takes bytes 344 to 417 and a cut at
    // 400 ends inside that record.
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
        core::addMessage(*game, "そのまま");
        // The state is taken from this game just before the load, so a loader that wrote some
        // fields and then refused the file would be caught.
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

// Whether a Shift-JIS text holds a Latin letter (trail bytes of double-byte characters are not
// letters).
bool hasLatinLetter(const std::string& text) {
    // The second byte of a Shift-JIS character can equal an ASCII letter: イ is 83 43, and 43 alone
    // is C. The extra step after a lead byte skips it. A lead byte at the very end just ends the
    // loop.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (platform::isShiftJisLeadByte(c)) {
            ++i;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

TEST(SaveFile, FieldsOutOfReachAreRefusedInThePlayersWords) {
    const fs::path folder = scratchFolder();
    auto source = apptest::sceneGame();
    craftState(*source);
    // The same shape as in the offset test, one order and one customer with two route cells, so
    // the offsets listed there hold here too.
    source->shop.orders = {{3, 25, 2}};
    source->crowd.customers = {customer(4, {})};
    walkToRegister(*source, source->crowd.customers[0], 2);
    const std::string valid = stored(*source);
    {
        auto game = apptest::sceneGame();
        // The unchanged bytes must be accepted first. Otherwise the refusals below could come from
        // the base file and not from the one changed field.
        ASSERT_TRUE(app::parseSave(valid, *game).has_value()) << app::checkSave(valid, *game).refusal;
    }
    // These limits come from the loaded tables, so the cases stay just past the end when the data
    // changes. The starting values are the least the limits can be.
    std::int32_t longestDelivery = 1;
    for (std::int32_t w : source->goods[3].purchaseWeeks) longestDelivery = std::max(longestDelivery, w);
    std::int32_t largestWarehouse = 10, largestGoodsLevelCost = 0;
    for (const auto& row : source->warehouseExtensions) largestWarehouse = std::max(largestWarehouse, row.capacity);
    for (const auto& row : source->investments[0]) largestGoodsLevelCost = std::max(largestGoodsLevelCost, row.levelCost);
    const economy::Goods& g0 = source->goods[0];
    // A price may lie in the band of any of the three stages, so the top is the largest base plus
    // range of them, and one more must be refused.
    const std::int32_t bandTop = std::max({g0.basePrice[0] + g0.priceRange[0], g0.basePrice[1] + g0.priceRange[1],
                                           g0.basePrice[2] + g0.priceRange[2]});

    // One field to spoil: value is written over width bytes at offset, and the message box must
    // contain said.
    struct Case {
        const char* said;  // what the refusal must say
        std::size_t offset;
        int width;
        std::int64_t value;
    };
    // Many values lie one step past the end of their range, such as month 12, week 4 or frame
    // 3600. The messages count from one while the file counts from zero: offset 132 is 64 + 17 *
    // 4, so stock[17] is called 在庫 18.
    const std::vector<Case> cases = {
        {"文字の色", 0, 4, 5},
        {"音楽の音量", 4, 4, 11},
        {"効果音の音量", 8, 4, -1},
        {"町の表示位置", 12, 4, 4801},
        {"町の表示位置", 16, 4, -10},
        {"年の値", 20, 4, 9999},
        {"月の値", 24, 4, 12},
        {"週の値", 28, 4, 4},
        {"週の経過時間", 32, 4, 3600},
        {"爵位", 36, 4, 10},
        {"商品レベル", 40, 4, -1},
        {"店の規模", 52, 4, 3},
        {"資金", 56, 8, 1'000'000'000'000LL},
        {"在庫 18", 132, 4, -1},
        {"在庫 18", 132, 4, largestWarehouse + 1},
        {"人気の値", 208, 4, 101},
        {"倉庫の規模", 216, 4, 10},
        {"床の模様", 220, 4, 999},
        {"壁の模様", 224, 4, -2},
        {"店員の姿", 228, 4, 10},
        {"今月の宣伝", 232, 1, 2},
        {"町の建物 11", 243, 1, 0xFF},
        {"投資済みの額 1", 244, 4, largestGoodsLevelCost + 1},
        {"投資予定の額 1", 256, 4, 100'000'000},
        {"今月の売上", 296, 4, -300},
        {"注文の数", 312, 4, 31},
        {"注文の数", 312, 4, -1},
        {"注文 1 の商品", 316, 4, 18},
        {"注文 1 の数量", 320, 4, 0},
        {"注文 1 の数量", 320, 4, 10000},
        {"注文 1 の届くまでの週数", 324, 4, longestDelivery + 1},
        {"注文 1 の届くまでの週数", 324, 4, 1000},
        {"町にいる客の数", 328, 4, app::MaxSavedCustomers + 1},
        {"客 1 の姿", 332, 4, 10},
        {"客 1 の行動", 336, 4, 6},
        {"客 1 の位置", 340, 4, 100},
        {"客 1 の向き", 356, 4, 4},
        {"客 1 の来た方角", 360, 4, 4},
        {"客 1 の歩く列", 368, 4, -1},
        {"客 1 の見ている棚", 372, 4, 1000},
        {"客 1 の歩き", 377, 1, 7},
        {"客 1 の動き", 378, 4, 6},
        {"客 1 のひとこと", 394, 4, 530},
        {"客 1 の道順の長さ", 402, 4, app::MaxRouteCells + 1},
        {"客 1 の道順の長さ", 402, 4, -3},
        {"客 1 の道順", 418, 4, 100},
        {"次の客の来る方角", 422, 4, 4},
        {"商品 1 の仕入れ値", 426, 4, -(g0.basePrice[0])},  // a flipped sign
        {"商品 1 の仕入れ値", 426, 4, bandTop + 1},
        {"商品 1 の去年の仕入れ値", 430, 4, INT32_MAX},
        {"商品 1 の値動き", 810, 1, 2},
        {"商品 18 の値動き", 7424, 4, 5},
        {"続いている出来事", 7428, 4, 40},
        {"続いている出来事の商品", 7432, 4, 18},
        {"続いている出来事の残り週数", 7436, 4, 5},
        {"次の出来事", 7440, 4, 37},
        {"次の出来事までの週数", 7444, 4, 15},
    };
    // One game serves every case, so anything a refused file left behind would also show in the
    // cases after it.
    auto game = apptest::sceneGame();
    const std::string before = stored(*game);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.said) + " = " + std::to_string(c.value));
        // Each case starts from a fresh copy of the valid bytes, so exactly one field differs and
        // the refusal can only be about that one.
        std::string bytes = valid;
        writeLE(bytes, c.offset, c.value, c.width);
        const fs::path path = folder / "field.sav";
        writeFile(path, bytes);
        auto& boxes = platform::fake::state().messageBoxes;
        // The game is not made anew for each case, so the boxes of the case before are removed by
        // hand.
        boxes.clear();
        EXPECT_FALSE(loadFrom(*game, path));
        EXPECT_EQ(stored(*game), before);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(hasLatinLetter(boxes[0].text)) << "no internal names: " << boxes[0].text;
    }
}

// The seeds are checked against the same tables and ranges as a player's save, so a change to the
// layout or a limit that rejects them means they have to be made again. A seed file that is absent
// reads as empty and fails here too.
TEST(SaveFile, TheFuzzSeedsAreSavesTheLoaderAccepts) {
    auto game = apptest::sceneGame();
    for (const char* seed : {"empty.sav", "busy.sav"}) {
        const std::string bytes = readFile(fs::path(VELTRASK_SOURCE_DIR) / "tests/fuzz/corpus" / seed);
        const app::SaveCheck check = app::checkSave(bytes, *game);
        EXPECT_TRUE(check.record) << seed << ": " << check.refusal;
    }
}

TEST(SaveFile, RoutesMustBeStepsOverWalkableGround) {
    auto game = apptest::sceneGame();
    craftState(*game);
    town::rebuildTownMap(*game);
    // A walkable cell with a blocked neighbour.
    town::Cell walk{-1, -1}, blocked{-1, -1};
    // Looks for a walkable cell with walkable ground below and a blocked cell to its right. The
    // outermost cells are left out so that the neighbours stay on the map, and both loops end at
    // the first hit because walk.x is then no longer negative.
    for (int y = 1; y < town::MapSize - 1 && walk.x < 0; ++y)
        for (int x = 1; x < town::MapSize - 1 && walk.x < 0; ++x)
            if (town::isWalkable(*game, x, y) && town::isWalkable(*game, x, y + 1) && !town::isWalkable(*game, x + 1, y)) {
                walk = {x, y};
                blocked = {x + 1, y};
            }
    ASSERT_GE(walk.x, 0);
    const town::Cell below{walk.x, walk.y + 1};

    struct Case {
        const char* name;
        town::Cell at;
        std::deque<town::Cell> route;
        const char* refusal;  // nullptr: accepted
    };
    // Each route cell must lie one step along x or y from the cell before, the first one counted
    // from the customer's own cell. Going back is allowed. Only cells stepped onto must be
    // walkable, so a customer may start on a blocked one.
    const Case cases[] = {
        {"a step along the walk", walk, {below, walk}, nullptr},
        {"a step from a blocked cell onto the walk", blocked, {walk}, nullptr},
        {"a step onto blocked ground", walk, {blocked}, "通れない"},
        {"a step onto its own cell", walk, {walk}, "つながっていません"},
        {"a jump over a cell", walk, {{walk.x, walk.y + 2}}, "つながっていません"},
        {"a diagonal step", walk, {{walk.x + 1, walk.y + 1}}, "つながっていません"},
        {"a later cell repeated", walk, {below, below}, "つながっていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        town::Customer& customer = game->crowd.customers[0];
        customer.cellX = c.at.x;
        customer.cellY = c.at.y;
        customer.route = c.route;
        const app::SaveCheck check = app::checkSave(stored(*game), *game);
        if (!c.refusal) {
            EXPECT_TRUE(check.record) << check.refusal;
            continue;
        }
        EXPECT_FALSE(check.record);
        EXPECT_NE(check.refusal.find(c.refusal), std::string::npos) << check.refusal;
    }
}

TEST(SaveFile, SavesOnFailingDisksKeepThePreviousSaveAndItsBackupAndSayWhy) {
    using Fault = platform::fake::UserWriteFault;
    struct Case {
        const char* name;
        Fault fault;
        bool pathIsAFolder;
        const char* said;
    };
    const Case cases[] = {
        {"read-only folder", Fault::ReadOnlyFolder, false, "書き込みが許可されていません"},
        {"full disk", Fault::DiskFull, false, "ディスクの空きが足りません"},
        {"stopped between write and rename", Fault::StopBeforeRename, false, "書き込めませんでした"},
        {"the path is a folder", Fault::None, true, "同じ名前のフォルダーなどがあります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // scratchFolder empties the test's folder on every call, so each case starts without the
        // files of the one before.
        const fs::path folder = scratchFolder() / c.name;
        fs::create_directories(folder);
        const fs::path path = folder / "game.sav";
        fs::path backup = path;
        backup += ".bak";
        auto game = apptest::sceneGame();
        ASSERT_TRUE(saveTo(*game, path));
        const std::string first = readFile(path);
        game->shop.money = 777;
        // After two good saves the path holds the second and the .bak file the first. They differ
        // in money, so the checks below can tell whether the failing third save touched either.
        ASSERT_TRUE(saveTo(*game, path));
        const std::string second = readFile(path);
        ASSERT_EQ(readFile(backup), first);

        game->shop.money = 999;
        app::clearMessageLines(*game);
        // The fault is set after the good saves and taken away right after the failing one, so the
        // load at the end runs on a working disk.
        platform::fake::state().userWriteFault = c.fault;
        const fs::path target = c.pathIsAFolder ? folder / "a folder.sav" : path;
        // The folder gets something inside, so the check below can tell that it was neither
        // replaced nor emptied.
        if (c.pathIsAFolder) fs::create_directories(target / "inside");
        EXPECT_FALSE(saveTo(*game, target));
        platform::fake::state().userWriteFault = Fault::None;

        EXPECT_EQ(readFile(path), second) << "the previous save";
        EXPECT_EQ(readFile(backup), first) << "its backup";
        if (c.pathIsAFolder) { EXPECT_TRUE(fs::is_directory(target / "inside")); }
        EXPECT_NE(game->textLines[0].find(c.said), std::string::npos) << game->textLines[0];
        EXPECT_NE(game->textLines[0].find("前のセーブはそのままです"), std::string::npos);
        // The line starts at the x of MESSAGE_START, so that start plus the text's width must stay
        // within the 640 px of the screen, for the longest reason too.
        EXPECT_LE(core::point(*game, "MESSAGE_START").x + platform::textWidth(game->textLines[0], game->fonts[core::Font16]),
                  640)
            << "the line fits the screen";
        EXPECT_EQ(game->textLines[0].find("完了"), std::string::npos);
        EXPECT_TRUE(game->cautionVisible);
        // The caution shows the bare reason, while the message line also says that the previous
        // save is still there.
        EXPECT_EQ(game->cautionText, c.said);

        auto other = apptest::sceneGame();
        ASSERT_TRUE(loadFrom(*other, path));
        EXPECT_EQ(other->shop.money, 777);
    }
}

TEST(SaveFile, FilesThatAreNoSaveAreRefusedBeforeTheyAreRead) {
    const fs::path folder = scratchFolder();
    fs::create_directories(folder / "folder.sav");
    // Sparse: a gigabyte that takes no disk space and must not be read.
    std::ofstream(folder / "huge.sav").close();
    // The stream above is closed first, so the file exists with no bytes in it when its size is
    // set.
    fs::resize_file(folder / "huge.sav", 1'000'000'000);

    struct Case {
        const char* file;
        const char* said;
    };
    const Case cases[] = {
        {"missing.sav", "ファイルが見つかりません"},
        {"folder.sav", "普通のファイルではありません"},
        {"huge.sav", "大きすぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto game = apptest::sceneGame();
        const std::string before = stored(*game);
        EXPECT_FALSE(loadFrom(*game, folder / c.file));
        EXPECT_EQ(stored(*game), before);
        const auto& boxes = platform::fake::state().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
    }
    // The largest save counted here has 30 orders of 12 bytes and 500 customers of 74 bytes, each
    // with 9999 route cells of 8 bytes: 7346 + 360 + 40,033,000 = 40,040,706. With the -1, a limit
    // of exactly that size still passes.
    EXPECT_GT(app::MaxSaveBytes, app::EmptySaveBytes + 12 * 30 + 500 * (74 + 8 * 9999) - 1) << "every reachable save fits";
}

TEST(SaveFile, ARefusedSaveShowsTheWayBackToItsBackup) {
    const fs::path path = scratchFolder() / "game.sav";
    fs::path backup = path;
    backup += ".bak";
    auto game = apptest::sceneGame();
    game->shop.money = 1234;
    ASSERT_TRUE(saveTo(*game, path));
    ASSERT_TRUE(saveTo(*game, path));  // the first one is now the backup
    // The damage is written past saveGame, so the good file kept as the backup stays as it is.
    writeFile(path, "damaged");

    auto other = apptest::sceneGame();
    EXPECT_FALSE(loadFrom(*other, path));
    auto& fake = platform::fake::state();
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_NE(fake.messageBoxes[0].text.find("バックアップ"), std::string::npos) << fake.messageBoxes[0].text;
    EXPECT_NE(fake.dialogsShown.back().filterPattern.find("*.sav.bak"), std::string::npos)
        << "the open dialog lists the backups";

    ASSERT_TRUE(loadFrom(*other, backup));
    EXPECT_EQ(other->shop.money, 1234);
    // No answer is queued, so this save is cancelled and returns false, but the dialog has still
    // recorded the name it proposed. That name is game.sav although the game was loaded from
    // game.sav.bak, so saving does not overwrite the backup.
    EXPECT_FALSE(app::saveGame(*other));
    EXPECT_EQ(fake.dialogsShown.back().initialName, path.string()) << "a save goes back to the damaged file's name";

    // A backup that is itself damaged is not offered.
    writeFile(backup, "damaged too");
    fake.messageBoxes.clear();
    EXPECT_FALSE(loadFrom(*other, path));
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    // The backup is checked before the message mentions it, so the player is not sent from one
    // unreadable file to another.
    EXPECT_EQ(fake.messageBoxes[0].text.find("バックアップ"), std::string::npos);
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
    // Stands in for the leftovers of the cut-off save: the first 1000 bytes under the temporary
    // name, beside a complete game.sav.
    writeFile(temp, first.substr(0, 1000));
    auto other = apptest::sceneGame();
    ASSERT_TRUE(loadFrom(*other, path));
    EXPECT_EQ(stored(*other), first);

    // The next save goes through and keeps the previous file as the backup.
    other->shop.money = 42;
    // The old temporary file is still there, and it must neither stop this save nor end up in the
    // result or the backup.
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
    // The current folder belongs to the whole process, so it is set back for the tests that
    // follow.
    fs::current_path(home);

    // Two cancelled dialogs, two answered and two more cancelled, each time a save and then a
    // load. Even indexes are therefore save dialogs and odd ones load dialogs.
    ASSERT_EQ(fake.dialogsShown.size(), 6u);
    for (std::size_t i = 0; i < fake.dialogsShown.size(); ++i) {
        const platform::FileDialog& d = fake.dialogsShown[i];
        const bool save = i % 2 == 0;
        EXPECT_EQ(d.title, save ? "名前を付けて保存" : "ファイルを開く") << i;
        EXPECT_EQ(d.filterDescription, "*.sav(savファイル)") << i;
        EXPECT_EQ(d.filterPattern, save ? "*.sav" : "*.sav *.sav.bak") << i;
        EXPECT_EQ(d.defaultExtension, "sav") << i;
        EXPECT_EQ(d.initialFolder, "Save") << i;
        // Saving asks before it replaces a file, and loading demands that the file exists; neither
        // dialog does both.
        EXPECT_EQ(d.confirmOverwrite, save) << i;
        EXPECT_EQ(d.mustExist, !save) << i;
    }
    // The first dialog proposes nothing, as no file was used yet. Saving and loading each propose
    // a name again once a file was chosen, hence the last two.
    EXPECT_EQ(fake.dialogsShown[0].initialName, "");
    EXPECT_EQ(fake.dialogsShown[4].initialName, (folder / "Save" / "a.sav").string()) << "the last save name";
    EXPECT_EQ(fake.dialogsShown[5].initialName, (folder / "Save" / "a.sav").string()) << "the last load name";
}

TEST(SaveFile, AFileThatCannotBeReadIsRefused) {
    auto game = apptest::sceneGame();
    const std::string before = stored(*game);
    // The folder was emptied just now, so this file cannot be there from an earlier run.
    EXPECT_FALSE(loadFrom(*game, scratchFolder() / "missing.sav"));
    EXPECT_EQ(stored(*game), before);
    ASSERT_EQ(platform::fake::state().messageBoxes.size(), 1u);
}

}  // namespace

namespace {

TEST(SaveFile, AWalkThatStandsStillIsToldOnceNotAtEveryStep) {
    auto game = apptest::sceneGame();
    town::Customer c = customer(3, {});
    walkToRegister(*game, c, 1);
    c.state = town::ToEntrance;
    c.leaving = false;
    c.walking = true;
    c.offsetX = c.offsetY = c.stepTimer = 0;
    // checkSave refuses such a route, so it is put into the crowd directly and not through a file.
    c.route.assign(34, town::Cell{c.cellX, c.cellY});  // every step onto its own cell
    game->crowd.customers = {c};
    // Boxes from the setup are dropped, so the count below covers the walk alone.
    platform::fake::state().messageBoxes.clear();
    for (int frame = 0; frame < 840; ++frame) town::updateCustomers(*game);
    const auto& boxes = platform::fake::state().messageBoxes;
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const platform::fake::MessageBox& b) { return b.text == "移動先が不明です"; }),
              1);
}

TEST(SaveFile, TheCrowdNeverOutgrowsWhatASaveMayHold) {
    auto game = apptest::sceneGame();
    town::Customer browsing = customer(1, {});
    browsing.state = town::Browsing;
    browsing.walking = false;
    browsing.waitTimer = 0;
    browsing.checkPointIndex = 0;
    game->shop.goodsLevel = 0;
    // From the full crowd nobody may be added. From one below, a customer must come within the
    // eight rounds and the crowd must then stop at the cap, so both starts end at the same size.
    for (const std::size_t start : {std::size_t{app::MaxSavedCustomers}, std::size_t{app::MaxSavedCustomers} - 1}) {
        game->crowd.customers.assign(start, browsing);
        for (int seed = 0; seed < 8; ++seed) {  // a spawn is due on frame 0 of the week
            platform::seedRandom(static_cast<std::uint64_t>(seed));
            // Each round puts the clock back to frame 0, so a new spawn is due every time, with
            // another seed.
            game->date.frameInWeek = 0;
            town::updateCustomers(*game);
        }
        EXPECT_EQ(game->crowd.customers.size(), std::size_t{app::MaxSavedCustomers}) << "from " << start;
    }
}

// ---- Long play -----------------------------------------------------------------------------

// A player who acts once a week at random: orders what is on sale, pays into the tracks,
// extends the shop and the warehouse, runs campaigns.
void actAsAPlayer(Game& game) {
    economy::ShopState& shop = game.shop;
    // randomInt includes its limit, so this draws 0 to 5: two of six weeks go to an order, one to
    // an investment, one to the extensions, and 4 and 5 share the campaign.
    switch (platform::randomInt(5)) {
        case 0:
        case 1: {
            const int k = platform::randomInt(economy::unlockedGoodsCount(game) - 1);
            const int quantity = 1 + platform::randomInt(40);
            // The quantity is widened before the multiplication, so the cost is worked out in 64
            // bits.
            const std::int64_t cost = std::int64_t{quantity} * economy::effectiveBuyPrice(game, k);
            // A full order list or too little money makes the week pass without an order. The
            // first condition also keeps the list within the length the loader accepts.
            if (shop.orders.size() < economy::MaxOrders && shop.money >= cost) {
                economy::subtractMoney(shop, cost);
                shop.orders.push_back({k, quantity, economy::orderLeadWeeks(game, k)});
            }
            break;
        }
        case 2:
            economy::payInvestment(game, platform::randomInt(2), 1 + platform::randomInt(200'000));
            break;
        case 3:
            // The refusal is asked for first, and the extension runs only when there is none.
            if (!economy::shopExtensionRefusal(game)) economy::extendShop(game);
            if (!economy::warehouseExtensionRefusal(game)) economy::extendWarehouse(game);
            break;
        default: {
            const int row = platform::randomInt(5);
            if (economy::campaignAvailable(game, row)) economy::runCampaign(game, row);
            break;
        }
    }
}

// Plays `years` of town time; at random moments the game is saved and the save is checked and
// loaded back into the running game, which must then be the game that was saved.
void playAndReload(Game& game, int years, std::uint64_t seed) {
    platform::seedRandom(seed);
    int reloads = 0;
    std::size_t largestCrowd = 0;
    // A year is 48 weeks of 3600 frames, 172,800 frames, so a run of two years takes 345,600.
    const int frames = years * economy::WeeksPerYear * app::FramesPerWeek;
    for (int frame = 0; frame < frames; ++frame) {
        if (game.date.frameInWeek == 0) {
            actAsAPlayer(game);
            game.eventQueue.clear();  // the notices a player would read
        }
        economy::advanceCalendar(game);
        town::updateCustomers(game);
        largestCrowd = std::max(largestCrowd, game.crowd.customers.size());
        // One frame in 3000 on average is saved and loaded back, about 57 a year, so the demand
        // for more than 30 a year further down leaves room for chance.
        if (platform::randomInt(2999) != 0) continue;
        const std::string bytes = app::serializeSave(game);
        app::SaveCheck check = app::checkSave(bytes, game);
        // The record must be there before it is moved out below; a refusal ends this helper with
        // the date and the reason.
        ASSERT_TRUE(check.record) << "week " << game.date.year << "/" << game.date.month << "/" << game.date.week
                                  << ": " << check.refusal;
        app::applySaveRecord(game, std::move(*check.record));
        // The file holds the goods level but not the map cells, so the map is derived anew after
        // the record is applied, as the customers walk on it in the next frame.
        town::rebuildTownMap(game);
        ASSERT_EQ(app::serializeSave(game), bytes);
        ++reloads;
    }
    EXPECT_GT(reloads, years * 30);
    // The crowd's cap is far above what play reaches: it never changes a normal game.
    EXPECT_LT(largestCrowd, std::size_t{town::MaxCustomers / 4}) << "largest crowd";
    std::cout << "largest crowd: " << largestCrowd << " customers, " << reloads << " reloads\n";
}

TEST(SaveProperty, EverySaveOfLongPlayOnTheShippedDataLoadsBack) {
    auto game = apptest::sceneGame();
    // Enough money for the random player to pay for investments and extensions, so that the goods
    // level rises and the saves cover more than the first map.
    game->shop.money = 50'000'000;
    playAndReload(*game, 2, 11);
    EXPECT_EQ(game->date.year, 2);
    EXPECT_GT(game->shop.goodsLevel, 0) << "the run should reach other maps";
}

TEST(SaveProperty, EverySaveOfLongPlayOnExtremeButCleanDataLoadsBack) {
    auto game = apptest::sceneGame();
    // The goods at the edges the data checker accepts: the widest bands, the largest steps and
    // sale prices, the longest deliveries.
    for (economy::Goods& g : game->goods) {
        // In all three stages the band is 5,000,000 plus or minus 4,999,999, so buy prices run
        // from 1 to 9,999,999. The top equals the sale price, and a single step can cross almost
        // half the band.
        for (std::size_t s = 0; s < 3; ++s) {
            g.basePrice[s] = 5'000'000;
            g.priceRange[s] = 4'999'999;
            g.priceStep[s] = 4'999'999;
            g.sellPrice[s] = 9'999'999;
            g.purchaseWeeks[s] = 48;
        }
    }
    // The stored prices were made from the bands before this change, so the history is built again
    // from the new ones before play starts.
    economy::initPriceHistory(*game);
    // Starting at the limit, the first sales push the money against its upper end, which the saved
    // value must not pass.
    game->shop.money = economy::MoneyLimit;
    playAndReload(*game, 2, 12);
    EXPECT_EQ(game->date.year, 2);
}

}  // namespace
