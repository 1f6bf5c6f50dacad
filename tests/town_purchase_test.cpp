// The sale at the register: quantities by industry level, stock-outs, the popularity countdown,
// the money cap and the sales records, the messages and sounds, and a catalogue with nothing on
// sale.
#include "town_support.h"

#include <climits>
#include <set>

namespace {

// Builds a shop with the first `unlocked` goods on sale. The order matters: the reset comes first
// because it replaces the fake machine's state, and the wave files must be in place before the
// sound loader runs, or effectsPlayed would have no handles to match. industryLevel and the stock
// are left at their initial values, so a test that depends on them sets its own.
std::unique_ptr<Game> shopGame(int unlocked, int price) {
    test::resetMachine();
    auto& files = platform::fake::state().dataFiles;
    for (int i = 0; i < 7; ++i) files["Data/Sound/00" + std::to_string(i) + ".wav"] = "RIFF";
    auto game = std::make_unique<Game>();
    core::loadSoundEffects(*game);
    test::setGoods(*game, unlocked, price);
    game->shop.popularity = 70;
    game->shop.salesBeforePopularityDrop = 10;
    game->shop.money = 5000;
    return game;
}

TEST(Purchase, QuantityLimitsByIndustryLevel) {
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{0}, 3}, {{1, 2, 3}, 4}, {{4, 5}, 5}, {{6, 7, 8}, 8}, {{9}, 10}};
    for (const auto& [levels, largest] : cases) {
        for (const int level : levels) {
            // The table is checked twice, once through the function and once through the
            // quantities that real sales take from stock.
            EXPECT_EQ(economy::largestPurchase(level), largest) << level;
            auto game = shopGame(1, 10);
            game->shop.industryLevel = level;
            // 400 sales of at most 10 units take 4,000, so the stock never runs short and never
            // trims a quantity.
            game->shop.stock[0] = 100000;
            std::set<int> seen;
            for (int i = 0; i < 400; ++i) {
                const int before = game->shop.stock[0];
                town::completePurchase(*game);
                seen.insert(before - game->shop.stock[0]);
            }
            // Comparing whole sets catches a quantity that never occurs as well as one above the
            // limit. With ten equally likely quantities, the chance that 400 draws miss one is
            // negligible.
            std::set<int> all;
            for (int q = 1; q <= largest; ++q) all.insert(q);
            EXPECT_EQ(seen, all) << "industry level " << level;
        }
    }
}

TEST(Purchase, SaleMovesStockMoneyAndRecordsAndSaysSo) {
    auto game = shopGame(3, 120);
    game->shop.shopStage = 2;  // pays the stage-2 price, 360
    game->shop.stock = {};
    game->shop.stock[1] = 40;
    game->shop.salesThisMonth = 1000;
    game->shop.salesThisYear = 5000;
    // Pick a seed that draws goods 1.
    std::uint64_t seed = 1;
    // The test repeats the sale's own draws: first the goods index, where randomInt(2) covers 0 to
    // 2 for three goods, then the quantity. If completePurchase drew in another order, the
    // expected q would no longer match.
    for (;; ++seed) {
        platform::seedRandom(seed);
        if (platform::randomInt(2) == 1) break;
    }
    platform::seedRandom(seed);
    // Discards the goods draw so that the next draw is the quantity, 1 to 3 units at this industry
    // level.
    platform::randomInt(2);
    const int q = 1 + platform::randomInt(2);
    // Seeds again so that the sale starts from the same point in the sequence as the prediction
    // above.
    platform::seedRandom(seed);
    town::completePurchase(*game);
    EXPECT_EQ(game->shop.stock[1], 40 - q);
    EXPECT_EQ(game->shop.unitsSold[1], q);
    EXPECT_EQ(game->shop.money, 5000 + 360 * q);
    EXPECT_EQ(game->shop.salesThisMonth, 1000 + 360 * q);
    EXPECT_EQ(game->shop.salesThisYear, 5000 + 360 * q);
    EXPECT_EQ(game->shop.salesBeforePopularityDrop, 9);
    EXPECT_EQ(game->textLines[0], "g1が" + std::to_string(q) + "個売れました(残り" + std::to_string(40 - q) + "個)");
    EXPECT_EQ(test::effectsPlayed(*game), std::vector<int>{core::Money});
}

TEST(Purchase, ShortStockSellsWhatIsLeftThenRunsOut) {
    auto game = shopGame(1, 10);
    game->shop.industryLevel = 9;
    game->shop.stock[0] = 2;
    game->shop.popularity = 40;
    // A seed whose quantity draw asks for more than two.
    std::uint64_t seed = 1;
    for (;; ++seed) {
        platform::seedRandom(seed);
        // With one goods unlocked the sale still makes a goods draw, so it has to be consumed here
        // before the quantity draw.
        platform::randomInt(0);
        if (1 + platform::randomInt(9) > 2) break;
    }
    platform::seedRandom(seed);
    town::completePurchase(*game);
    EXPECT_EQ(game->shop.stock[0], 0);
    EXPECT_EQ(game->shop.unitsSold[0], 2);
    EXPECT_EQ(game->textLines[0], "g0が2個売れました(残り0個)");
    EXPECT_EQ(game->shop.salesBeforePopularityDrop, 9);

    // The stock is now 0, so whatever quantity is drawn, this purchase ends as a stock-out and
    // takes popularity from 40 to 39.
    town::completePurchase(*game);
    EXPECT_EQ(game->shop.popularity, 39);
    EXPECT_EQ(game->shop.salesBeforePopularityDrop, 9);  // a stock-out is not a sale
    EXPECT_EQ(game->shop.unitsSold[0], 2);
    EXPECT_EQ(game->textLines[1], "g0の在庫切れにより人気が下がりました");
    EXPECT_EQ(test::effectsPlayed(*game), (std::vector<int>{core::Money, core::StockOut}));
}

// A sale lowers the countdown by one; at zero, popularity drops by one and the countdown returns
// to 10. From 50 and 10, twenty sales therefore give 48 and 10. A stock-out lowers popularity
// directly and leaves the countdown alone. At popularity 0 the countdown still refills.
TEST(Purchase, PopularityFallsEveryTenthSaleAndOnStockOutsNotBelowZero) {
    struct Case {
        const char* name;
        int popularity, countdown, stock, purchases, popularityAfter, countdownAfter;
    };
    const std::vector<Case> cases = {
        {"nine sales", 50, 10, 1000, 9, 50, 1},
        {"ten sales", 50, 10, 1000, 10, 49, 10},
        {"twenty sales", 50, 10, 1000, 20, 48, 10},
        {"countdown at 1", 50, 1, 1000, 1, 49, 10},
        {"tenth sale at popularity 0", 0, 1, 1000, 1, 0, 10},
        {"stock-out at 0", 0, 10, 0, 3, 0, 10},
        {"three stock-outs", 5, 10, 0, 3, 2, 10},
    };
    for (const auto& c : cases) {
        auto game = shopGame(1, 10);
        game->shop.popularity = c.popularity;
        game->shop.salesBeforePopularityDrop = c.countdown;
        game->shop.stock[0] = c.stock;
        for (int i = 0; i < c.purchases; ++i) town::completePurchase(*game);
        EXPECT_EQ(game->shop.popularity, c.popularityAfter) << c.name;
        EXPECT_EQ(game->shop.salesBeforePopularityDrop, c.countdownAfter) << c.name;
    }
}

TEST(Purchase, MoneyStopsAtTheCapWhileEverythingElseGoesOn) {
    auto game = shopGame(1, 500);
    // The balance starts exactly at the cap, so a sale of any size would exceed it.
    game->shop.money = 999'999'999'999LL;
    game->shop.stock[0] = 10;
    town::completePurchase(*game);
    EXPECT_EQ(game->shop.money, 999'999'999'999LL);
    EXPECT_LT(game->shop.stock[0], 10);
    EXPECT_GT(game->shop.salesThisMonth, 0);
    EXPECT_FALSE(game->textLines[0].empty());
}

TEST(Purchase, SalesRecordsSaturateInsteadOfWrapping) {
    // The goods are built with price 1 because setGoods also computes two and three times the
    // price, which would overflow an int for INT_MAX. Only the stage 0 price is raised afterwards.
    auto game = shopGame(1, 1);
    game->goods[0].sellPrice[0] = INT_MAX;
    game->shop.industryLevel = 9;
    game->shop.stock[0] = 1000;
    game->shop.unitsSold[0] = INT_MAX - 1;
    game->shop.salesThisMonth = INT_MAX - 5;
    game->shop.salesThisYear = 0;
    game->shop.money = 0;
    town::completePurchase(*game);
    // The quantity is read back from the stock, so the checks hold for any draw from 1 to 10. Even
    // one unit takes the yearly sales from 0 to exactly INT_MAX, and more units must stay there.
    const int q = 1000 - game->shop.stock[0];
    EXPECT_EQ(game->shop.salesThisMonth, INT_MAX);
    EXPECT_EQ(game->shop.salesThisYear, INT_MAX);
    EXPECT_EQ(game->shop.unitsSold[0], INT_MAX);
    EXPECT_EQ(game->shop.money, static_cast<std::int64_t>(q) * INT_MAX);  // the money is 64 bits wide
}

TEST(Purchase, OnlyUnlockedGoodsAreChosen) {
    auto game = shopGame(3, 10);
    // Locked goods are stocked too, so an empty shelf can't be the reason they do not sell.
    game->shop.stock.fill(100000);
    for (int i = 0; i < 600; ++i) town::completePurchase(*game);
    for (int g = 0; g < 18; ++g) {
        if (g < 3) EXPECT_GT(game->shop.unitsSold[static_cast<std::size_t>(g)], 0) << g;
        else EXPECT_EQ(game->shop.unitsSold[static_cast<std::size_t>(g)], 0) << g;
    }
}

TEST(Purchase, NothingOnSaleBuysNothing) {
    auto game = shopGame(0, 10);
    game->shop.stock.fill(100);
    const auto before = game->shop;
    platform::seedRandom(9);
    // Records the first number that seed 9 gives. After seeding again, getting the same number
    // once the purchase is over shows that the purchase left the random sequence untouched.
    const int nextDraw = platform::randomInt(1000);
    platform::seedRandom(9);
    town::completePurchase(*game);
    EXPECT_EQ(game->shop.stock, before.stock);
    EXPECT_EQ(game->shop.money, before.money);
    EXPECT_EQ(game->shop.popularity, before.popularity);
    EXPECT_EQ(game->shop.salesBeforePopularityDrop, before.salesBeforePopularityDrop);
    EXPECT_TRUE(game->textLines[0].empty());
    EXPECT_TRUE(test::effectsPlayed(*game).empty());
    EXPECT_EQ(platform::randomInt(1000), nextDraw);  // no draw was made
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

}  // namespace
