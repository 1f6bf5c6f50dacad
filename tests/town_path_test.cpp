// The route search: exact routes with their tie-breaking, searches that find nothing, and
// agreement of the game's search with the plain linked-list search on many random maps.
#include "town_path_reference.h"
#include "town_support.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using town::Cell;
using Route = std::vector<Cell>;

std::vector<std::int32_t> openWalkLayer() { return std::vector<std::int32_t>(town::LayerCells, 0); }

void block(std::vector<std::int32_t>& cells, int x, int y) { cells[static_cast<std::size_t>(y * 100 + x)] = 1; }

bool search(const std::vector<std::int32_t>& cells, Cell from, Cell to, Route& route) {
    town::PathSearch s;
    const bool found = town::findPath(s, cells, 1, from, to);
    std::deque<Cell> taken;
    town::takeRoute(s, taken);
    route.assign(taken.begin(), taken.end());
    return found;
}

TEST(PathSearch, OpenGridRoutesFollowTheListOrder) {
    struct Case {
        const char* name;
        Cell from, to;
        Route expected;
    };
    const std::vector<Case> cases = {
        {"straight right", {10, 10}, {13, 10}, {{11, 10}, {12, 10}, {13, 10}}},
        // Down (5, 6) and right (6, 5) tie at 64; right entered the list last, so it is nearer the head.
        {"diagonal tie goes right first", {5, 5}, {6, 6}, {{6, 5}, {6, 6}}},
        {"down right", {5, 5}, {8, 7}, {{6, 5}, {7, 5}, {7, 6}, {8, 6}, {8, 7}}},
        {"up left", {5, 5}, {2, 3}, {{4, 5}, {3, 5}, {3, 4}, {2, 4}, {2, 3}}},
        {"along row 0", {0, 0}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        {"into the far corner", {97, 99}, {99, 99}, {{98, 99}, {99, 99}}},
        {"start equals goal", {7, 7}, {7, 7}, {}},
    };
    const auto cells = openWalkLayer();
    for (const auto& c : cases) {
        Route route;
        EXPECT_TRUE(search(cells, c.from, c.to, route)) << c.name;
        EXPECT_EQ(route, c.expected) << c.name;
    }
}

TEST(PathSearch, RoutesAroundWallsAndOffABlockedStart) {
    auto cells = openWalkLayer();
    for (int y = 3; y <= 7; ++y) block(cells, 6, y);  // a wall between (5, 5) and (7, 5)
    block(cells, 2, 2);                               // the start cell itself is blocked
    Route route;
    ASSERT_TRUE(search(cells, {5, 5}, {7, 5}, route));
    EXPECT_EQ(route.size(), 8u);  // around the wall: 2 + 2 across + 2 back, plus the 2 steps over
    for (const Cell c : route) EXPECT_EQ(cells[static_cast<std::size_t>(c.y * 100 + c.x)], 0) << c.x << "," << c.y;
    for (std::size_t i = 1; i < route.size(); ++i) {
        EXPECT_EQ(std::abs(route[i].x - route[i - 1].x) + std::abs(route[i].y - route[i - 1].y), 1);
    }
    ASSERT_TRUE(search(cells, {2, 2}, {2, 4}, route));
    EXPECT_EQ(route, (Route{{2, 3}, {2, 4}}));
}

TEST(PathSearch, UnreachableGoalsEndWithoutARoute) {
    struct Case {
        const char* name;
        std::vector<Cell> walls;
        Cell from, to;
    };
    const std::vector<Case> cases = {
        {"goal blocked", {{20, 20}}, {10, 10}, {20, 20}},
        {"goal walled in", {{20, 19}, {20, 21}, {19, 20}, {21, 20}}, {10, 10}, {20, 20}},
        {"start walled in", {{10, 9}, {10, 11}, {9, 10}, {11, 10}}, {10, 10}, {20, 20}},
        {"corner start walled in", {{1, 0}, {0, 1}}, {0, 0}, {50, 50}},
        {"goal off the map", {}, {10, 10}, {100, 10}},
    };
    for (const auto& c : cases) {
        auto cells = openWalkLayer();
        for (const Cell w : c.walls) block(cells, w.x, w.y);
        town::PathSearch s;
        EXPECT_FALSE(town::findPath(s, cells, 1, c.from, c.to)) << c.name;
        std::deque<Cell> route{{1, 1}};
        town::takeRoute(s, route);  // nothing is taken from a failed search
        EXPECT_EQ(route.size(), 1u) << c.name;
    }
}

TEST(PathSearch, TakeRoutePutsTheFoundCellsInFront) {
    auto game = test::townGame();
    std::deque<Cell> route{{9, 9}};
    ASSERT_TRUE(town::findPath(*game, {1, 1}, {3, 1}));
    town::takeRoute(*game, route);
    EXPECT_EQ(Route(route.begin(), route.end()), (Route{{2, 1}, {3, 1}, {9, 9}}));
}

// The town's search keeps its places from one search to the next; a patch that blocks a cell
// of the last route is routed around at once.
TEST(PathSearch, TheTownsSearchFollowsAChangedWalkLayer) {
    auto game = test::townGame();
    std::deque<Cell> route;
    ASSERT_TRUE(town::findPath(*game, {1, 1}, {3, 1}));
    town::takeRoute(*game, route);
    ASSERT_EQ(route.front(), (Cell{2, 1}));
    town::applyPatches(*game, {town::MapPatch{1, 2, 1, 5, 1}}, true, "patches");
    route.clear();
    ASSERT_TRUE(town::findPath(*game, {1, 1}, {3, 1}));
    town::takeRoute(*game, route);
    EXPECT_EQ(route.size(), 4u);
    for (const Cell c : route) EXPECT_FALSE(c == (Cell{2, 1}));
}

TEST(PathSearch, EstimateIsTheTruncatedStraightLine) {
    const std::vector<std::tuple<Cell, Cell, std::int32_t>> cases = {
        {{0, 0}, {0, 0}, 0},      {{0, 0}, {3, 0}, 96},       {{5, 5}, {6, 6}, 45},  // 45.25...
        {{0, 0}, {3, 4}, 160},    {{0, 0}, {99, 99}, 4480},  // 4480.07...
        {{99, 0}, {0, 99}, 4480},
    };
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(town::pathEstimate(a, b), expected);
}

// One search by both, compared: the same answer and the same route cell for cell.
::testing::AssertionResult searchesAgree(test::ReferencePathSearch& reference, town::PathSearch& fast,
                                         const std::vector<std::int32_t>& cells, std::uint64_t mapGeneration,
                                         Cell from, Cell to, bool& found) {
    Route expected;
    found = reference.find(cells, from, to, expected);
    const bool fastFound = town::findPath(fast, cells, mapGeneration, from, to);
    std::deque<Cell> taken;
    town::takeRoute(fast, taken);
    if (fastFound == found && Route(taken.begin(), taken.end()) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "from " << from.x << "," << from.y << " to " << to.x << "," << to.y
                                         << (fastFound != found ? ": one found a route, the other not" : ": routes differ");
}

// Random maps: a region of the grid (everything else blocked) with random walls; endpoints
// anywhere in the region, blocked goals and walled-off parts included.
TEST(PathSearch, AgreesWithThePlainListSearchOnRandomMaps) {
    std::mt19937 rng(20240611);
    test::ReferencePathSearch reference;
    town::PathSearch fast;
    int searches = 0, found = 0;
    std::uint64_t mapGeneration = 0;  // a new map each time: the reused state builds its places again
    auto runMap = [&](int size, double density, int endpoints) {
        ++mapGeneration;
        std::uniform_int_distribution<int> origin(0, 100 - size);
        const int ox = origin(rng), oy = origin(rng);
        std::bernoulli_distribution wall(density);
        std::vector<std::int32_t> cells(town::LayerCells, 1);
        for (int y = oy; y < oy + size; ++y) {
            for (int x = ox; x < ox + size; ++x) cells[static_cast<std::size_t>(y * 100 + x)] = wall(rng) ? 1 : 0;
        }
        std::uniform_int_distribution<int> inX(ox, ox + size - 1), inY(oy, oy + size - 1);
        for (int i = 0; i < endpoints; ++i) {
            const Cell from{inX(rng), inY(rng)}, to{inX(rng), inY(rng)};
            bool refFound = false;
            ASSERT_TRUE(searchesAgree(reference, fast, cells, mapGeneration, from, to, refFound));
            ++searches;
            found += refFound;
        }
    };
    std::uniform_int_distribution<int> smallSize(2, 32);
    std::uniform_real_distribution<double> density(0.0, 0.45);
    for (int map = 0; map < 300; ++map) runMap(smallSize(rng), density(rng), 10);
    for (int map = 0; map < 3; ++map) runMap(100, 0.25, 3);
    EXPECT_GT(found, searches / 4);  // the maps produce routes, not only failures
    EXPECT_LT(found, searches);      // and unreachable goals too
    EXPECT_GT(reference.replaced, 0);  // and open nodes improved in place
}

// The search state counts its searches, and the count wraps: however many searches a state has
// run, records written by earlier searches never pass for the current one's. A state runs three
// searches, then again with its count moved on to just below each power of two; the routes go
// both ways over the same ground, so a stale record would lie right on a later search's path.
TEST(PathSearch, StaleRecordsNeverCountWhateverTheSearchCount) {
    auto cells = openWalkLayer();
    for (int y = 20; y <= 30; ++y) block(cells, 25, y);  // a wall to search around
    test::ReferencePathSearch reference;
    town::PathSearch fast;
    const std::vector<std::pair<Cell, Cell>> pairs = {{{20, 25}, {30, 25}}, {{30, 25}, {20, 25}}, {{22, 18}, {28, 32}}};
    for (int bit = 2; bit <= 32; ++bit) {
        if (bit > 2) fast.generation = static_cast<std::uint32_t>((std::uint64_t{1} << bit) - 2);
        for (const auto& [from, to] : pairs) {
            bool found = false;
            ASSERT_TRUE(searchesAgree(reference, fast, cells, 1, from, to, found)) << "count near 2^" << bit;
            EXPECT_TRUE(found);
        }
    }
}

}  // namespace

// The level maps of the game's own data: a table of the routes customers take (from the
// spawn points, between the entrance, the browsing points and the register, out to the
// edges) plus random pairs, searched with one reused search state, must match the plain
// search cell for cell on every level.
namespace {

std::vector<std::vector<int>> readCsvNumbers(const std::string& path, std::size_t maxRows) {
    std::ifstream in(std::string(VELTRASK_SOURCE_DIR) + "/" + path);
    std::vector<std::vector<int>> rows;
    std::string line;
    while (rows.size() < maxRows && std::getline(in, line)) {
        std::vector<int> row;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) row.push_back(std::atoi(field.c_str()));
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(PathSearch, AgreesWithThePlainSearchOnEveryLevelMapForCustomerRoutes) {
    const auto spawns = readCsvNumbers("Data/Npc/spawn.csv", 100);
    const auto entrances = readCsvNumbers("Data/Npc/entrance.csv", 100);
    const auto registers = readCsvNumbers("Data/Npc/register.csv", 100);
    ASSERT_FALSE(spawns.empty());
    test::ReferencePathSearch reference;
    town::PathSearch fast;  // reused: every search after the first starts on stale records
    std::mt19937 rng(16);
    int found = 0, searches = 0;
    for (int level = 0; level < town::LevelCount; ++level) {
        const auto map = readCsvNumbers("Data/Map/map" + std::to_string(level) + ".csv", 100);
        ASSERT_EQ(map.size(), 100u) << "level " << level;
        std::vector<std::int32_t> cells(town::LayerCells, 1);
        for (std::size_t y = 0; y < 100; ++y) {
            for (std::size_t x = 0; x < 100 && x < map[y].size(); ++x) cells[y * 100 + x] = map[y][x];
        }
        const auto checks = readCsvNumbers("Data/List/check" + std::to_string(level) + ".csv", 100);
        const auto lvl = static_cast<std::size_t>(level);
        const Cell entrance{entrances.at(lvl).at(0), entrances.at(lvl).at(1)};
        const Cell reg{registers.at(lvl).at(0), registers.at(lvl).at(1)};
        std::vector<Cell> from, to{entrance, {entrance.x, entrance.y + 1}, reg, {entrance.x, 0}, {entrance.x, 99}};
        for (const auto& s : spawns) from.push_back({s.at(0), s.at(1)});
        from.insert(from.end(), {entrance, {entrance.x, entrance.y + 1}, reg});
        for (const auto& c : checks) {
            if (c.size() < 2) continue;
            from.push_back({c[0], c[1]});
            to.push_back({c[0], c[1]});
        }
        std::vector<std::pair<Cell, Cell>> pairs;
        for (const Cell a : from) {
            for (const Cell b : to) pairs.emplace_back(a, b);
        }
        std::vector<Cell> walkable;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (cells[static_cast<std::size_t>(y * 100 + x)] == 0) walkable.push_back({x, y});
            }
        }
        std::uniform_int_distribution<std::size_t> pick(0, walkable.size() - 1);
        for (int i = 0; i < 20; ++i) pairs.emplace_back(walkable[pick(rng)], walkable[pick(rng)]);

        for (const auto& [a, b] : pairs) {
            bool refFound = false;
            ASSERT_TRUE(searchesAgree(reference, fast, cells, static_cast<std::uint64_t>(level) + 1, a, b, refFound)) << "level " << level;
            ++searches;
            found += refFound;
        }
    }
    EXPECT_GT(found, searches / 2);
}
