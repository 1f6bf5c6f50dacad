// Ten weeks of the real town, headless and seeded: customers come, buy and go; the shop's
// stock, money and sales move; nobody stands on a blocked cell or stops making progress.
#include "test_support.h"

#include <cstdio>
#include <set>

namespace {

// Drives a seeded game through ten weeks of frames and checks the crowd after each update, then
// judges the shop by its totals. Each frame the calendar advances, the customers due to leave are
// counted, town::updateCustomers runs, and the head count must balance. A failed readDataFile for
// one of the listed files stops the test before a game is started. The fake machine's recorded
// sounds and message boxes collect over the whole run, so they are read after the last frame.
bool realTownDataPresent() {
    for (const char* path : {"Data/Map/map_info.csv", "Data/List/check_list.csv", "Data/Npc/spawn.csv",
                             "Data/Npc/entrance.csv", "Data/Npc/register.csv", "Data/Npc/clerk.csv"}) {
        if (!platform::readDataFile(path)) return false;
    }
    return true;
}

TEST(TownRun, TenWeeksOfCustomersBuyingAndLeaving) {
    test::resetMachine();
    ASSERT_TRUE(realTownDataPresent()) << "the town data under Data/ is not complete";
    auto game = test::startedGame();
    ASSERT_TRUE(platform::fake::state().messageBoxes.empty()) << platform::fake::state().messageBoxes[0].text;
    // Seeded after start-up and before the first frame, so a failure at a given frame can be
    // repeated.
    platform::seedRandom(20260611);
    game->scene = app::InGame;

    // A copy, not a reference: the run changes the stock, and the fall is measured against this.
    const auto stockBefore = game->shop.stock;
    const std::int64_t moneyBefore = game->shop.money;
    const int popularityBefore = game->shop.popularity;
    std::set<std::pair<int, int>> spawnCells;
    for (const auto& p : game->crowd.spawnPoints) spawnCells.insert({p.x, p.y});

    int spawned = 0, peak = 0, stockOuts = 0, sales = 0;
    const int frames = 10 * app::FramesPerWeek;
    for (int frame = 0; frame < frames; ++frame) {
        economy::advanceCalendar(*game);
        // Read before the update. A changed entry side afterwards is how the test sees that a
        // customer came in.
        const int sideBefore = game->crowd.nextEntrySide;
        // Customers leave only at their exit edge: those due to arrive there this frame.
        int arrivingAtEdge = 0;
        for (const town::Customer& c : game->crowd.customers) {
            // A customer with one cell left to walk counts as arriving when its offset is 22, two
            // short of the bound of 24 checked below, and its step timer is 2.
            const bool lastStep = c.route.size() == 1 && c.stepTimer == 2 && std::abs(c.offsetX) == 22;
            arrivingAtEdge += c.walking && c.state == town::ToEdge && (c.route.empty() || lastStep);
        }
        const int aliveBefore = static_cast<int>(game->crowd.customers.size());
        town::updateCustomers(*game);
        const int spawnedNow = game->crowd.nextEntrySide != sideBefore ? 1 : 0;
        spawned += spawnedNow;
        // Those before plus those who came, less those now present, are those who left. With 30
        // before, 1 spawned and 29 after, 2 left, and 2 must have been due at an edge.
        ASSERT_EQ(aliveBefore + spawnedNow - static_cast<int>(game->crowd.customers.size()), arrivingAtEdge)
            << "a customer left the town elsewhere than at its exit edge, frame " << frame;
        peak = std::max(peak, static_cast<int>(game->crowd.customers.size()));

        for (const town::Customer& c : game->crowd.customers) {
            const std::string where = "frame " + std::to_string(frame) + " at (" + std::to_string(c.cellX) + "," +
                                      std::to_string(c.cellY) + ") state " + std::to_string(c.state);
            // On a walkable cell, unless it has not yet left the cell it was placed on.
            if (!town::isWalkable(*game, c.cellX, c.cellY)) {
                // Spawn cells are the one exception to the walkable rule, since a new customer may
                // still stand where it was placed.
                ASSERT_TRUE(spawnCells.count({c.cellX, c.cellY})) << "on a blocked cell, " << where;
            }
            if (c.walking) {
                ASSERT_NE(c.state, town::New) << where;
                ASSERT_LT(std::abs(c.offsetX), 24) << where;
                if (!c.route.empty()) {
                    const town::Cell next = c.route.front();
                    // Distances in x and y add up to 1, so a diagonal step, a jump or a repeat of
                    // the current cell fails.
                    ASSERT_EQ(std::abs(next.x - c.cellX) + std::abs(next.y - c.cellY), 1) << "next cell not adjacent, " << where;
                }
            } else {
                // Standing is only ever a timed stop: anything else would never move again.
                ASSERT_TRUE(c.state == town::Browsing || c.state == town::AtRegister) << "stuck, " << where;
                ASSERT_LT(c.waitTimer, c.state == town::Browsing ? 120 : 60) << "stuck, " << where;
            }
        }
        // Drawing is sampled on every 60th frame. The recorded draws are cleared first, so the
        // list does not grow over the whole run.
        if (frame % 60 == 0) {
            platform::fake::state().draws.clear();
            town::drawTown(*game);
        }
    }
    // The register's outcomes, by their sounds.
    for (int handle : platform::fake::state().soundsPlayed) {
        // Each comparison adds 0 or 1, so both totals count sounds, not units.
        sales += handle == game->soundHandles[core::Money];
        stockOuts += handle == game->soundHandles[core::StockOut];
    }

    EXPECT_TRUE(platform::fake::state().messageBoxes.empty()) << platform::fake::state().messageBoxes[0].text;
    EXPECT_GT(spawned, 100);
    EXPECT_LT(peak, 80);  // customers leave as fast as they come
    long long unitsSold = 0, stockDrop = 0;
    for (int g = 0; g < economy::GoodsCount; ++g) {
        unitsSold += game->shop.unitsSold[static_cast<std::size_t>(g)];
        // This is a net fall over all goods: stock that rose for one item offsets a drop in
        // another.
        stockDrop += stockBefore[static_cast<std::size_t>(g)] - game->shop.stock[static_cast<std::size_t>(g)];
    }
    EXPECT_GT(sales, 10);
    EXPECT_GT(unitsSold, 20);
    EXPECT_GT(stockDrop, 0);
    EXPECT_GT(game->shop.money, moneyBefore);
    EXPECT_GT(stockOuts, 0);
    EXPECT_LT(game->shop.popularity, popularityBefore);
    std::printf("spawned %d, peak %d, sales %d, units %lld, stock-outs %d, money %lld -> %lld, popularity %d -> %d\n",
                spawned, peak, sales, unitsSold, stockOuts, static_cast<long long>(moneyBefore),
                static_cast<long long>(game->shop.money), popularityBefore, game->shop.popularity);
}

}  // namespace
