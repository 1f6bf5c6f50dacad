// Customers: the spawn rule with its draws in order, the state machine with its timings and
// destinations, the drawing order kept through a frame's re-sorts, customers without a route,
// and the figures and the clerk on screen.
#include "town_support.h"

#include <map>
#include <random>

namespace {

using town::Cell;
using town::Customer;
using Draw = platform::fake::Draw;

// Updates the customers for one frame on which no spawn can happen.
void quietFrame(Game& game) {
    // Customers spawn on frames that divide evenly by the interval, and 1 does not for intervals
    // of 50 or more. This keeps newcomers out of the list and leaves the generator's draws to the
    // customers under test.
    game.date.frameInWeek = 1;
    town::updateCustomers(game);
}

Customer walker(Cell from, std::deque<Cell> route, std::int32_t state, bool leaving = false) {
    Customer c;
    c.cellX = from.x;
    c.cellY = from.y;
    c.state = state;
    c.leaving = leaving;
    c.walking = true;
    c.route = std::move(route);
    // The facing comes from the first route cell alone, with the row compared before the column;
    // later turns are up to updateCustomers. With an empty route the facing keeps its default, and
    // a caller that wants a standing customer must clear walking itself.
    if (!c.route.empty()) {
        const Cell n = c.route.front();
        c.facing = n.y < from.y ? town::UpLeft : n.y > from.y ? town::DownRight : n.x < from.x ? town::DownLeft : town::UpRight;
    }
    return c;
}

TEST(CustomerSpawn, IntervalFollowsPublicLevelAndPlague) {
    const int expected[10] = {120, 100, 100, 80, 80, 70, 70, 70, 60, 50};
    Game game;
    for (int level = 0; level < 10; ++level) {
        game.shop.publicLevel = level;
        game.activeEffect = {};
        EXPECT_EQ(town::spawnInterval(game), expected[level]) << level;
        // The effect's first number is the event id and its last the weeks left. At level 3 the
        // interval goes from 80 to 160 while event 46 runs and is 80 again when no weeks remain,
        // even though the id is still set.
        game.activeEffect = {46, 0, 2};
        EXPECT_EQ(town::spawnInterval(game), 2 * expected[level]) << level;
        game.activeEffect = {46, 0, 0};  // over: no longer doubles
        EXPECT_EQ(town::spawnInterval(game), expected[level]) << level;
        game.activeEffect = {38, 0, 3};  // another event: no change
        EXPECT_EQ(town::spawnInterval(game), expected[level]) << level;
    }
}

TEST(CustomerSpawn, OnlyOnMultiplesOfTheInterval) {
    for (const bool plague : {false, true}) {
        auto game = test::townGame();
        if (plague) game->activeEffect = {46, 0, 4};
        const int interval = plague ? 240 : 120;
        int spawns = 0;
        for (int f = 0; f < 1440; ++f) {
            game->date.frameInWeek = f;
            // A spawn is recognised by the entry side moving on. The length of the list would not
            // do, because customers who reach their edge are removed during the same run.
            const int before = game->crowd.nextEntrySide;
            town::updateCustomers(*game);
            if (game->crowd.nextEntrySide != before) {
                ++spawns;
                EXPECT_EQ(f % interval, 0) << f;
            }
        }
        EXPECT_GT(spawns, 0);
    }
}

TEST(CustomerSpawn, EntrySidesTakeTurnsFromTheSavedValue) {
    struct Case {
        int start;
        std::vector<int> sides;
    };
    for (const Case& c : {Case{0, {0, 1, 2, 3, 0}}, Case{2, {2, 3, 0, 1}}}) {
        auto game = test::townGame();
        game->crowd.nextEntrySide = c.start;
        std::vector<int> sides;
        // Each spawn uses the stored side and then advances it, wrapping from 3 to 0, so starting
        // at 2 gives 2, 3, 0, 1. The new customer is read from the back of the list because
        // spawnCustomer appends without sorting.
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            town::spawnCustomer(*game);
            sides.push_back(game->crowd.customers.back().entrySide);
        }
        EXPECT_EQ(sides, c.sides);
    }
}

// The generator replayed: kind 0..9, lane 0..3, share draw 0..99, exit side(s) 0..3.
TEST(CustomerSpawn, DrawsInOrderAndTheShopperShareFollowsPopularity) {
    for (const int popularity : {0, 71, 100}) {
        // The division drops the fraction: popularity 71 gives 35 + 25 = 60. Since the share draw
        // runs over 0..99 and values below the threshold make shoppers, the threshold is also the
        // percentage of shoppers.
        const int threshold = popularity / 2 + 25;  // 25, 60, 75
        auto game = test::townGame();
        game->shop.popularity = popularity;
        int shoppers = 0, total = 0, shopperSameSide = 0;
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            // The side must be read before the spawn, which advances it. The expected exit depends
            // on it too.
            const int side = game->crowd.nextEntrySide;
            platform::seedRandom(seed);
            const int kind = platform::randomInt(9);
            const int lane = platform::randomInt(3);
            const int r = platform::randomInt(99);
            int exit = platform::randomInt(3);
            // Only a passer-by draws its exit again until it differs from the side it came in by.
            // A shopper keeps the first exit drawn, so the number of draws varies with the kind of
            // visitor, and this loop has to follow the same rule to stay in step.
            if (r >= threshold) {
                while (exit == side) exit = platform::randomInt(3);
            }
            platform::seedRandom(seed);
            town::spawnCustomer(*game);
            const Customer& c = game->crowd.customers.back();
            // The spawn points lie in groups of four lanes per side, so side 2 with lane 3 is
            // entry 11.
            const town::TownPoint spawn = test::fixtureSpawnPoints()[static_cast<std::size_t>(4 * side + lane)];
            EXPECT_EQ(c.kind, kind);
            EXPECT_EQ(c.lane, lane);
            EXPECT_EQ(c.entrySide, side);
            EXPECT_EQ(std::tie(c.cellX, c.cellY, c.facing), std::tie(spawn.x, spawn.y, spawn.facing));
            EXPECT_EQ(c.leaving, r >= threshold) << "popularity " << popularity << " r " << r;
            EXPECT_EQ(c.exitSide, exit);
            EXPECT_EQ(c.state, town::New);
            EXPECT_FALSE(c.walking);
            EXPECT_TRUE(c.route.empty());
            if (c.leaving) {
                EXPECT_NE(c.exitSide, c.entrySide);
            }
            // The seeds are fixed, so the counts repeat from run to run. With 300 spawns the share
            // typically strays by under three points, which puts the allowed 9 at about three
            // times the usual spread.
            shoppers += !c.leaving;
            shopperSameSide += !c.leaving && c.exitSide == c.entrySide;
            ++total;
        }
        // Roughly the stated share, and shoppers may leave by the side they came from.
        EXPECT_NEAR(100.0 * shoppers / total, threshold, 9.0) << popularity;
        EXPECT_GT(shopperSameSide, 0);
    }
}

TEST(CustomerSpawn, BoomMakesShoppersAndClownDayClowns) {
    struct Case {
        int eventId, weeksLeft;
        bool allShoppers, allClowns;
    };
    for (const Case c : {Case{38, 4, true, false}, Case{49, 1, false, true}, Case{38, 0, false, false},
                         Case{49, 0, false, false}}) {
        auto game = test::townGame();
        // Popularity 0 gives the lowest shopper threshold, 25. About 25 of 100 customers are then
        // shoppers without a boom, well under the limit of 50, so an effect that wrongly stayed
        // active with no weeks left would show up clearly.
        game->shop.popularity = 0;
        game->activeEffect = {c.eventId, 0, c.weeksLeft};
        int shoppers = 0, clowns = 0;
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            platform::seedRandom(seed);
            // The draws that stay: no kind draw on clown day, no share draw in a boom.
            const int first = platform::randomInt(c.allClowns ? 3 : 9);
            platform::seedRandom(seed);
            town::spawnCustomer(*game);
            const Customer& cu = game->crowd.customers.back();
            // On clown day the kind is fixed at 9 and the first draw goes to the lane, so the same
            // draw is compared with a different field. On other days kind 9 comes up about once in
            // ten, hence the loose limit of 30 clowns below.
            EXPECT_EQ(c.allClowns ? cu.lane : cu.kind, first);
            shoppers += !cu.leaving;
            clowns += cu.kind == 9;
        }
        if (c.allShoppers) EXPECT_EQ(shoppers, 100);
        else EXPECT_LT(shoppers, 50);
        if (c.allClowns) EXPECT_EQ(clowns, 100);
        else EXPECT_LT(clowns, 30);
    }
}

TEST(CustomerOrder, SortedByRowThenColumnDescendingKeepingTies) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;  // kind = position before sorting
        std::vector<int> kinds;   // kinds after sorting
    };
    // A smaller row or a larger column lies higher on the screen, because the town pixel's y grows
    // with row minus column. Such figures come earlier in the list and are drawn first, so nearer
    // ones cover them. Ties must keep their order, or figures sharing a cell could swap places
    // between frames.
    const std::vector<Case> cases = {
        {"rows ascending", {{5, 9}, {5, 3}, {5, 6}}, {1, 2, 0}},
        {"same row: larger column first", {{2, 4}, {8, 4}, {5, 4}}, {1, 2, 0}},
        {"same cell keeps its order", {{3, 3}, {3, 3}, {1, 1}, {3, 3}}, {2, 0, 1, 3}},
        {"row beats column", {{90, 10}, {10, 9}}, {1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<Customer> list;
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            Customer cu;
            cu.kind = static_cast<int>(i);
            cu.cellX = c.cells[i].x;
            cu.cellY = c.cells[i].y;
            list.push_back(cu);
        }
        town::sortCustomers(list);
        std::vector<int> kinds;
        for (const auto& cu : list) kinds.push_back(cu.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

TEST(CustomerWalk, OneCellTakes24FramesWithSixAnimationFramesOfFour) {
    struct Case {
        std::int32_t facing;
        Cell next;
        int dx, dy;
    };
    // Each cell step moves the figure 24 px across and 12 px down or up, in twelve moves of 2 and
    // 1 px. The table gives the signs for the four directions: one row up the grid is up and left
    // on the screen, one column up is up and right.
    for (const Case c : {Case{town::UpLeft, {50, 49}, -2, -1}, Case{town::DownRight, {50, 51}, 2, 1},
                         Case{town::DownLeft, {49, 50}, -2, 1}, Case{town::UpRight, {51, 50}, 2, -1}}) {
        auto game = test::townGame();
        game->crowd.customers = {walker({50, 50}, {c.next}, town::Browsing)};
        ASSERT_EQ(game->crowd.customers[0].facing, c.facing);
        for (int f = 1; f <= 23; ++f) {
            quietFrame(*game);
            const Customer& cu = game->crowd.customers[0];
            EXPECT_EQ(Cell(cu.cellX, cu.cellY), (Cell{50, 50})) << f;
            // The offset grows every second frame and the picture changes every fourth. At f = 23
            // the offset is 22 by 11 px and the picture is number 5. The 24th frame completes the
            // step by changing the cell and clearing the offsets, so the figure doesn't jump.
            EXPECT_EQ(cu.offsetX, c.dx * (f / 2)) << f;
            EXPECT_EQ(cu.offsetY, c.dy * (f / 2)) << f;
            EXPECT_EQ(cu.animFrame, f / 4) << f;
            EXPECT_TRUE(cu.walking);
        }
        quietFrame(*game);
        const Customer& cu = game->crowd.customers[0];
        EXPECT_EQ(Cell(cu.cellX, cu.cellY), c.next);
        EXPECT_EQ(std::tie(cu.offsetX, cu.offsetY, cu.animFrame, cu.animTimer, cu.stepTimer), std::make_tuple(0, 0, 0, 0, 0));
        EXPECT_FALSE(cu.walking);  // arrived at a browsing point
        EXPECT_EQ(cu.waitTimer, 0);
    }
}

TEST(CustomerWalk, FacesEachNextCellAlongTheRoute) {
    auto game = test::townGame();
    game->crowd.customers = {walker({50, 50}, {{51, 50}, {51, 51}, {50, 51}, {50, 50}}, town::Browsing)};
    std::vector<std::int32_t> facings;
    for (int f = 0; f < 4 * 24; ++f) {
        // The facing is read before the update, at the start of each cell. It must already point
        // to the next cell by then, which means it is set on entering a cell and not on the first
        // step out of it.
        if (f % 24 == 0) facings.push_back(game->crowd.customers[0].facing);
        quietFrame(*game);
    }
    EXPECT_EQ(facings, (std::vector<std::int32_t>{town::UpRight, town::DownRight, town::DownLeft, town::UpLeft}));
    EXPECT_EQ(Cell(game->crowd.customers[0].cellX, game->crowd.customers[0].cellY), (Cell{50, 50}));
}

TEST(CustomerWalk, NextCellEqualToOwnCellIsReported) {
    auto game = test::townGame();
    // The second route cell repeats the first, so no direction can be derived on entering it. The
    // customer falls back to UpLeft, and the repeated cell still costs its 24 frames. That is why
    // reaching (52, 50) takes another 48.
    game->crowd.customers = {walker({50, 50}, {{51, 50}, {51, 50}, {52, 50}}, town::Browsing)};
    for (int f = 0; f < 24; ++f) quietFrame(*game);
    const auto& boxes = platform::fake::state().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "移動先が不明です");
    EXPECT_EQ(boxes[0].caption, "errer");
    EXPECT_EQ(game->crowd.customers[0].facing, town::UpLeft);
    // It still walks on along its route, one cell at a time.
    for (int f = 0; f < 48; ++f) quietFrame(*game);
    EXPECT_EQ(Cell(game->crowd.customers[0].cellX, game->crowd.customers[0].cellY), (Cell{52, 50}));
}

// The cell a walk started from the customer's current state leads to.
Cell destination(const Customer& c) { return c.route.empty() ? Cell{c.cellX, c.cellY} : c.route.back(); }

TEST(CustomerStates, FirstDestinationByEntrySide) {
    struct Case {
        const char* name;
        int side, lane;
        bool leaving;
        Cell from;
        std::int32_t state;
        Cell to;
    };
    // Customers from sides 0 and 1 keep their column and change rows, while those from sides 2 and
    // 3 keep their row and cross to the street. For side 2 the street column is 30 + lane in both
    // cases: 33 for lane 3 and 30 for lane 0.
    const std::vector<Case> cases = {
        {"side 0 shopper to the entrance", 0, 2, false, {41, 0}, town::ToEntrance, {41, 60}},
        {"side 0 passer to its lane", 0, 2, true, {41, 0}, town::ToStreet, {41, 68}},
        {"side 1 shopper below the entrance", 1, 1, false, {46, 99}, town::ToEntrance, {46, 61}},
        {"side 1 passer to its lane", 1, 1, true, {46, 99}, town::ToStreet, {46, 68}},
        {"side 2 shopper to the street", 2, 3, false, {0, 53}, town::ToStreet, {33, 53}},
        {"side 2 passer to the street", 2, 0, true, {0, 50}, town::ToStreet, {30, 50}},
        {"side 3 to the street", 3, 1, false, {99, 56}, town::ToStreet, {32, 56}},
    };
    for (const auto& c : cases) {
        auto game = test::townGame();
        Customer cu;
        cu.entrySide = c.side;
        cu.lane = c.lane;
        cu.leaving = c.leaving;
        cu.cellX = c.from.x;
        cu.cellY = c.from.y;
        game->crowd.customers = {cu};
        // One update is enough to leave the starting state: it chooses the destination, finds the
        // route and sets walking, but does not move the figure yet.
        quietFrame(*game);
        ASSERT_EQ(game->crowd.customers.size(), 1u) << c.name;
        const Customer& after = game->crowd.customers[0];
        EXPECT_EQ(after.state, c.state) << c.name;
        EXPECT_TRUE(after.walking) << c.name;
        EXPECT_EQ(destination(after), c.to) << c.name;
        EXPECT_EQ(after.offsetX, 0) << c.name;  // the first step comes next frame
    }
}

TEST(CustomerStates, ArrivalChoosesTheNextDestination) {
    struct Case {
        const char* name;
        std::int32_t state;
        bool leaving;
        int exitSide, lane;
        std::int32_t nextState;
        Cell to;  // {-1, -1}: removed
    };
    const Cell removed{-1, -1};
    // An exit keeps the coordinate the customer already has: sides 0 and 1 lead to row 0 or 99 in
    // column 40, sides 2 and 3 to column 0 or 99 in row 66. From the entrance, a leaver for side 0
    // goes straight there, while one for side 3 first walks down to its lane on the street.
    const std::vector<Case> cases = {
        {"shopper on the street heads below the entrance", town::ToStreet, false, 0, 0, town::ToEntrance, {40, 61}},
        {"leaver on the street to edge 0", town::ToStreet, true, 0, 0, town::ToEdge, {40, 0}},
        {"leaver on the street to edge 1", town::ToStreet, true, 1, 0, town::ToEdge, {40, 99}},
        {"leaver on the street to edge 2", town::ToStreet, true, 2, 0, town::ToEdge, {0, 66}},
        {"leaver on the street to edge 3", town::ToStreet, true, 3, 0, town::ToEdge, {99, 66}},
        {"leaver at the entrance to edge 0", town::ToEntrance, true, 0, 2, town::ToEdge, {40, 0}},
        {"leaver at the entrance to its lane", town::ToEntrance, true, 3, 2, town::ToStreet, {40, 68}},
        {"at the edge: removed", town::ToEdge, true, 1, 0, town::ToEdge, removed},
    };
    for (const auto& c : cases) {
        auto game = test::townGame();
        // The route has a single cell, so the 24th frame is the arrival. The next state and route
        // must be there in that same frame, without an idle frame between two walks.
        Customer cu = walker({40, 67}, {{40, 66}}, c.state, c.leaving);
        cu.exitSide = c.exitSide;
        cu.lane = c.lane;
        game->crowd.customers = {cu};
        for (int f = 0; f < 24; ++f) quietFrame(*game);
        if (c.to == removed) {
            EXPECT_TRUE(game->crowd.customers.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(game->crowd.customers.size(), 1u) << c.name;
        EXPECT_EQ(game->crowd.customers[0].state, c.nextState) << c.name;
        EXPECT_EQ(destination(game->crowd.customers[0]), c.to) << c.name;
    }

    // A shopper at the entrance picks a browsing point of the list.
    auto game = test::townGame();
    game->crowd.customers = {walker({50, 61}, {{50, 60}}, town::ToEntrance)};
    for (int f = 0; f < 24; ++f) quietFrame(*game);
    const Customer& cu = game->crowd.customers.at(0);
    EXPECT_EQ(cu.state, town::Browsing);
    // Whichever point was drawn, the stored index has to name the one the route leads to, since
    // the index is used again on arrival for the facing.
    const town::TownPoint p = test::FixtureCheckPoints.at(static_cast<std::size_t>(cu.checkPointIndex));
    EXPECT_EQ(destination(cu), (Cell{p.x, p.y}));
}

TEST(CustomerStates, BrowsingStands120FramesAndTheRegister60) {
    // Browsing: standing 119 frames, deciding in the 120th.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        auto game = test::townGame();
        test::setGoods(*game, 5, 100);
        game->shop.stock.fill(50);
        const town::TownPoint point = test::FixtureCheckPoints[1];
        Customer cu = walker({point.x, point.y}, {}, town::Browsing);
        cu.walking = false;
        cu.checkPointIndex = 1;
        cu.lane = 1;
        game->crowd.customers = {cu};
        for (int f = 1; f <= 119; ++f) {
            quietFrame(*game);
            EXPECT_FALSE(game->crowd.customers[0].walking) << f;
            EXPECT_EQ(game->crowd.customers[0].waitTimer, f);
            EXPECT_EQ(game->crowd.customers[0].facing, point.facing);
        }
        platform::seedRandom(seed);
        // The decision is the first draw of the 120th frame, over 0..2: register, another browsing
        // point, or leaving. It is drawn here beforehand and the seed restored, so an additional
        // draw earlier in that frame would make the expected branch wrong.
        const int choice = platform::randomInt(2);
        platform::seedRandom(seed);
        quietFrame(*game);
        const Customer& after = game->crowd.customers.at(0);
        EXPECT_TRUE(after.walking);
        switch (choice) {
            case 0:
                EXPECT_EQ(after.state, town::AtRegister);
                EXPECT_EQ(destination(after), (Cell{test::FixtureRegister.x, test::FixtureRegister.y}));
                break;
            case 1:
                EXPECT_EQ(after.state, town::Browsing);
                // Choosing to browse on must lead to a different point; staying at the same one
                // would leave no walk to make.
                EXPECT_NE(after.checkPointIndex, 1);
                break;
            default:
                EXPECT_EQ(after.state, town::ToEntrance);
                EXPECT_TRUE(after.leaving);
                // Entrance lane: x - lane, and row y because the point is above the entrance.
                EXPECT_EQ(destination(after), (Cell{49, 60}));
                break;
        }
    }

    // Register: 59 frames standing, the sale in the 60th, then off to the entrance lane.
    auto game = test::townGame();
    test::setGoods(*game, 5, 100);
    // Goods and stock are set up so that there is something to sell, and the money starts at a
    // known amount to make the moment of the sale visible.
    game->shop.stock.fill(50);
    game->shop.money = 1000;
    Customer cu = walker({test::FixtureRegister.x, test::FixtureRegister.y}, {}, town::AtRegister);
    cu.walking = false;
    game->crowd.customers = {cu};
    for (int f = 1; f <= 59; ++f) {
        quietFrame(*game);
        EXPECT_FALSE(game->crowd.customers[0].walking);
        EXPECT_EQ(game->crowd.customers[0].facing, test::FixtureRegister.facing);
    }
    // The sale belongs to the 60th frame, not to the arrival, so the money is still untouched
    // after 59. The frame that sells also sends the customer off. With lane 0 the goal is the
    // entrance column itself, 50 - 0.
    EXPECT_EQ(game->shop.money, 1000);
    quietFrame(*game);
    EXPECT_GT(game->shop.money, 1000);
    const Customer& after = game->crowd.customers.at(0);
    EXPECT_EQ(after.state, town::ToEntrance);
    EXPECT_TRUE(after.leaving);
    EXPECT_EQ(destination(after), (Cell{50, 60}));
}

TEST(CustomerStates, NewLevelPointsAreUsedAfterTheLevelChanges) {
    auto game = test::townGame();
    // The entrance point is looked up by the shop's current goods level when a walk begins. With
    // the point for level 3 moved to row 40, the shopper stops at (41, 40) instead of row 60,
    // still in its own column.
    game->crowd.entrancePoints[3] = {20, 40, 0};
    game->shop.goodsLevel = 3;
    Customer cu;
    cu.entrySide = 0;
    cu.cellX = 41;
    game->crowd.customers = {cu};
    quietFrame(*game);
    EXPECT_EQ(destination(game->crowd.customers.at(0)), (Cell{41, 40}));
}

TEST(CustomerRoutes, CustomerWithoutARouteIsRemoved) {
    // Cells are stored row by row, 100 to a row, and 1 blocks a cell. Blocking the four direct
    // neighbours is enough to shut in (10, 10), because routes do not run diagonally.
    auto cells = test::openTownCells();
    for (const Cell w : {Cell{10, 9}, Cell{10, 11}, Cell{9, 10}, Cell{11, 10}, Cell{70, 0}}) {
        cells[static_cast<std::size_t>(w.y * 100 + w.x)] = 1;
    }
    auto game = test::townGame(cells);
    Customer trapped;  // walled in: its first walk finds no route
    trapped.entrySide = 2;
    trapped.cellX = 10;
    trapped.cellY = 10;
    Customer other;
    other.entrySide = 3;
    other.cellX = 99;
    other.cellY = 20;
    // Reaches the street, but its exit cell (70, 0) is blocked.
    Customer leaver = walker({70, 67}, {{70, 66}}, town::ToStreet, true);
    leaver.exitSide = 0;
    game->crowd.customers = {trapped, other, leaver};
    // The trapped customer has no route from the start, while the leaver needs all 24 frames to
    // arrive before its search for (70, 0) fails. Both are removed without a message, and the
    // customer between them in the list must survive the removals.
    for (int f = 0; f < 24; ++f) quietFrame(*game);
    ASSERT_EQ(game->crowd.customers.size(), 1u);
    EXPECT_EQ(game->crowd.customers[0].entrySide, 3);
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

// With arrivals re-sorting the list in the middle of a frame, every customer still moves exactly
// once per frame: its progress along its own route is the number of frames walked.
TEST(CustomerOrder, EachCustomerMovesOncePerFrameThroughReSorts) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        auto game = test::townGame();
        // Starting cells within 20..79 and straight routes of ten cells keep everyone between 10
        // and 89, inside the 100 by 100 grid.
        std::uniform_int_distribution<int> coord(20, 79), dir(0, 3), head(0, 11);
        std::map<int, int> startProgress;  // identity -> frames already walked
        std::map<int, Customer> starts;
        for (int id = 0; id < 30; ++id) {
            const Cell from{coord(rng), coord(rng)};
            const int d = dir(rng);
            const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
            std::deque<Cell> route;
            for (int k = 1; k <= 10; ++k) route.push_back({from.x + dx[d] * k, from.y + dy[d] * k});
            Customer cu = walker(from, route, town::Browsing);
            cu.checkPointIndex = id;  // identity: never changes while walking to a browsing point
            // Already part-way to the next cell.
            const int walked = 2 * head(rng);
            // These tables are indexed by facing and rely on its values running UpLeft, DownRight,
            // DownLeft, UpRight from 0. The frames walked are even, so a move of two frames is
            // never half done. With 14 walked, the offset is 14 by 7 px, the picture is 3 and its
            // timer 2.
            const int sx[4] = {-2, 2, -2, 2}, sy[4] = {-1, 1, 1, -1};
            cu.offsetX = sx[cu.facing] * (walked / 2);
            cu.offsetY = sy[cu.facing] * (walked / 2);
            cu.animFrame = walked / 4;
            cu.animTimer = walked % 4;
            startProgress[id] = walked;
            starts[id] = cu;
            game->crowd.customers.push_back(cu);
        }
        town::sortCustomers(game->crowd.customers);
        for (int frame = 1; frame <= 200; ++frame) {
            quietFrame(*game);
            ASSERT_EQ(game->crowd.customers.size(), 30u);
            for (const Customer& cu : game->crowd.customers) {
                const Customer& s = starts[cu.checkPointIndex];
                // Someone who began with 14 frames walked has 26 after 12 more: one cell done and
                // an offset of 2 px. A customer skipped or updated twice by a re-sort would be off
                // by a frame from then on. The largest total is 200 + 22 = 222, so nobody reaches
                // the end of a 240-frame route and starts choosing again.
                const int total = std::min(startProgress[cu.checkPointIndex] + frame, 240);
                const int cellsDone = total / 24;
                const Cell expected = cellsDone == 0 ? Cell{s.cellX, s.cellY} : s.route[static_cast<std::size_t>(cellsDone - 1)];
                ASSERT_EQ(Cell(cu.cellX, cu.cellY), expected) << "round " << round << " frame " << frame << " id " << cu.checkPointIndex;
                if (total < 240) {
                    ASSERT_EQ(std::abs(cu.offsetX), 2 * ((total % 24) / 2)) << frame;
                }
            }
            // The drawing order holds after every frame.
            auto sorted = game->crowd.customers;
            town::sortCustomers(sorted);
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                ASSERT_EQ(sorted[i].checkPointIndex, game->crowd.customers[i].checkPointIndex) << frame;
            }
        }
    }
}

// A customer entering a cell takes the place a stable sort of the whole list would give it:
// behind customers of its cell that stood before it in the list, ahead of those that stood
// after it. A list not in order (a loaded save) is sorted as a whole at the first change.
TEST(CustomerOrder, ACustomerEnteringACellTakesItsStablePlace) {
    struct Person {
        Cell cell;
        std::deque<Cell> route;  // empty: stands browsing
    };
    struct Case {
        const char* name;
        std::vector<Person> list;  // identity = position here
        std::vector<int> after;    // identities once the walker has entered its next cell
    };
    // In the fourth case the walker enters (5, 4) from the row below. It has to pass (6, 5) and
    // then (2, 4), whose column is smaller, but stay behind (9, 4), which gives 0, 3, 1, 2. Each
    // walker's route has a second cell, so it is still walking after 24 frames and takes no new
    // destination.
    const std::vector<Case> cases = {
        {"from the row above, ahead of those already there",
         {{{5, 4}, {{5, 5}, {5, 6}}}, {{5, 5}, {}}, {{5, 5}, {}}, {{5, 5}, {}}}, {0, 1, 2, 3}},
        {"from the row below, behind those already there",
         {{{5, 5}, {}}, {{5, 5}, {}}, {{5, 5}, {}}, {{5, 6}, {{5, 5}, {5, 4}}}}, {0, 1, 2, 3}},
        {"past customers ahead of it to its place",
         {{{9, 4}, {}}, {{5, 4}, {{5, 5}, {5, 6}}}, {{7, 5}, {}}, {{3, 5}, {}}}, {0, 2, 1, 3}},
        {"back past customers behind it to its place",
         {{{9, 4}, {}}, {{2, 4}, {}}, {{6, 5}, {}}, {{5, 5}, {{5, 4}, {5, 3}}}}, {0, 3, 1, 2}},
        {"a list out of order is sorted whole, keeping ties",
         {{{5, 5}, {}}, {{5, 3}, {}}, {{5, 5}, {}}, {{5, 4}, {{5, 5}, {5, 6}}}}, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        auto game = test::townGame();
        for (std::size_t i = 0; i < c.list.size(); ++i) {
            Customer cu = walker(c.list[i].cell, c.list[i].route, town::Browsing);
            cu.checkPointIndex = static_cast<int>(i);  // identity
            game->crowd.customers.push_back(cu);
        }
        for (int frame = 0; frame < 24; ++frame) quietFrame(*game);
        std::vector<int> order;
        for (const Customer& cu : game->crowd.customers) order.push_back(cu.checkPointIndex);
        EXPECT_EQ(order, c.after) << c.name;
    }
}

TEST(CustomerDrawing, FiguresByFacingWithMirroringAndTheViewTest) {
    // Each kind has twelve pictures: six walking frames seen from the front, then six from behind.
    // Kind 7 in frame 3 is 87 when facing down and 93 when facing up. The pictures show one
    // direction of each pair, and DownRight and UpLeft are drawn by mirroring them.
    struct Case {
        std::int32_t facing;
        int cell;
        bool mirrored;
    };
    auto game = test::townGame();
    game->cameraX = 1000;
    game->cameraY = 1000;
    for (const Case c : {Case{town::DownLeft, 7 * 12 + 3, false}, Case{town::DownRight, 7 * 12 + 3, true},
                         Case{town::UpRight, 7 * 12 + 9, false}, Case{town::UpLeft, 7 * 12 + 9, true}}) {
        Customer cu;
        cu.kind = 7;
        cu.animFrame = 3;
        cu.facing = c.facing;
        cu.cellX = 30;
        cu.cellY = 0;  // town pixel (334 + 720 + 6, 1408 - 360 - 2)
        cu.offsetX = 6;
        cu.offsetY = -2;
        game->crowd.customers = {cu};
        platform::fake::state().draws.clear();
        town::drawCustomers(*game);
        const auto& draws = platform::fake::state().draws;
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].handle, game->crowd.npcCells[static_cast<std::size_t>(c.cell)]);
        EXPECT_EQ(draws[0].options.mirrored, c.mirrored);
        EXPECT_TRUE(draws[0].options.transparent);
        EXPECT_EQ(draws[0].x, 1060 - 1000);
        EXPECT_EQ(draws[0].y, 1046 - 1000);
    }
    // View test: 20 pixels left and 36 above still drawn, one more not.
    struct View {
        // The cameras put the figure's point at -20 and -21, 640 and 641 across, then -36 and -37,
        // 480 and 481 down. Both ends are inclusive, and the balloons keep to the same limits.
        int cameraX, cameraY;
        bool drawn;
    };
    Customer cu;
    cu.cellX = 10;
    cu.cellY = 10;  // town pixel (814, 1408)
    game->crowd.customers = {cu};
    for (const View v : {View{834, 1300, true}, View{835, 1300, false}, View{174, 1300, true}, View{173, 1300, false},
                         View{700, 1444, true}, View{700, 1445, false}, View{700, 928, true}, View{700, 927, false}}) {
        game->cameraX = v.cameraX;
        game->cameraY = v.cameraY;
        platform::fake::state().draws.clear();
        town::drawCustomers(*game);
        EXPECT_EQ(platform::fake::state().draws.size(), v.drawn ? 1u : 0u) << v.cameraX << "," << v.cameraY;
    }
}

TEST(CustomerDrawing, ClerkByPointFacingAndFigure) {
    // The clerk has pictures for the two downward facings only: 1 is mirrored, 2 is not, and 0 and
    // 3 draw nothing. The picture is always the third of its style, so style 3 uses 38.
    struct Case {
        std::int32_t facing;
        int style;
        bool drawn, mirrored;
    };
    for (const Case c : {Case{1, 0, true, true}, Case{2, 0, true, false}, Case{1, 3, true, true}, Case{0, 0, false, false},
                         Case{3, 0, false, false}}) {
        auto game = test::townGame();
        game->crowd.clerkPoints[0] = {20, 30, c.facing};
        game->shop.clerkStyle = c.style;
        game->cameraX = 100;
        game->cameraY = 200;
        platform::fake::state().draws.clear();
        town::drawClerk(*game);
        const auto& draws = platform::fake::state().draws;
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.facing;
        if (!c.drawn) continue;
        EXPECT_EQ(draws[0].handle, game->crowd.npcCells[static_cast<std::size_t>(c.style * 12 + 2)]);
        EXPECT_EQ(draws[0].options.mirrored, c.mirrored);
        // The clerk's cell maps to the screen in the same way as a customer's, here to (1434,
        // 1328). That is outside the 640 by 480 screen and a draw is still expected, so unlike the
        // customers the clerk is not subject to a view test.
        EXPECT_EQ(draws[0].x, 320 + 24 * 50 + 14 - 100);
        EXPECT_EQ(draws[0].y, 1428 + 12 * 10 - 20 - 200);
    }
}

}  // namespace
