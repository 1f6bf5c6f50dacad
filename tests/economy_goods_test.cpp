// Goods prices: the random walk's draws and bounds, the look-backs and averages at month and
// year boundaries, the delivery time of an order and the prices paid and charged.
#include "economy_support.h"

#include <cstdlib>

namespace {

// Sets only the month and the week; the year and the frame stay as makeGame left them. The pair
// fixes the price slot that the tests look at, month * 4 + week: gameAt(5, 2) works on slot 22 and
// gameAt(11, 3) on slot 47, the last of a 48-week year.
std::unique_ptr<Game> gameAt(int month, int week) {
    auto game = econtest::makeGame();
    game->date.month = month;
    game->date.week = week;
    return game;
}

// A new game stands in slot 0, so its look-backs and last-period averages reach into last year's
// prices. They give the base price only because last year is filled with it; the zeros in slots 1
// to 47 mark weeks that have no price yet.
TEST(PriceWalk, StartUpHistoryHoldsOneRolledPriceAndLastYearAtBase) {
    auto game = econtest::makeGame();
    for (int k = 0; k < 18; ++k) {
        const economy::Goods& goods = game->goods[static_cast<std::size_t>(k)];
        const int base = goods.basePrice[0];
        const int price = goods.weeklyBuyPrice[0];
        // The rolled offset is at least 1, so a fresh price may touch the edge of the band but
        // never equals the base.
        EXPECT_NE(price, base) << k;
        EXPECT_LE(std::abs(price - base), goods.priceRange[0]) << k;
        for (int slot = 1; slot < 48; ++slot) EXPECT_EQ(goods.weeklyBuyPrice[static_cast<std::size_t>(slot)], 0) << k;
        EXPECT_EQ(economy::lastWeekBuyPrice(*game, k), base) << k;
        EXPECT_EQ(economy::weekBeforeLastBuyPrice(*game, k), base) << k;
        EXPECT_EQ(economy::lastMonthAverage(*game, k), base) << k;
        EXPECT_EQ(economy::lastYearAverage(*game, k), base) << k;
        EXPECT_GE(goods.trendWeeksLeft, 1);
        EXPECT_LE(goods.trendWeeksLeft, 4);
    }
}

// Works out the expected roll by making the same draws first, then reseeds so that rollPriceTrend
// sees the identical sequence. A draw added, dropped or moved inside the roll shifts the later
// values and fails here.
TEST(PriceWalk, RollDrawsOffsetDirectionTrendAndLengthInThatOrder) {
    for (int stage = 0; stage < 3; ++stage) {
        for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
            auto game = gameAt(5, 2);
            game->shop.shopStage = stage;
            const economy::Goods& goods = game->goods[7];
            platform::seedRandom(seed);
            // The bound passed to randomInt is itself a possible result, so with a range of 10
            // this gives 1 + (0 to 9), an offset from 1 to 10. The same holds for the length
            // below, which comes out between 1 and 4 weeks.
            const int offset = 1 + platform::randomInt(goods.priceRange[static_cast<std::size_t>(stage)] - 1);
            const bool down = platform::randomInt(1) == 1;
            const bool falling = platform::randomInt(1) == 1;
            const int length = 1 + platform::randomInt(3);
            platform::seedRandom(seed);
            economy::rollPriceTrend(*game, 7);
            const int base = goods.basePrice[static_cast<std::size_t>(stage)];
            // Month 5, week 2 is slot 5 * 4 + 2 = 22. The roll writes straight into the current
            // week's slot.
            EXPECT_EQ(goods.weeklyBuyPrice[22], down ? base - offset : base + offset) << stage << "/" << seed;
            EXPECT_EQ(goods.trendFalling, falling);
            EXPECT_EQ(goods.trendWeeksLeft, length);
        }
    }
}

// Prices start at the bottom of the band with a rising trend, and a step of at most 3 cannot carry
// them out of it. With ten weeks left, no trend runs out either, so a good other than number 3
// uses exactly one draw.
TEST(PriceWalk, OneStepDrawPerGoodsInCatalogueOrderWhileTrendsHold) {
    auto game = gameAt(0, 1);
    for (auto& goods : game->goods) {
        goods.weeklyBuyPrice[0] = goods.basePrice[0] - goods.priceRange[0];
        goods.trendFalling = false;
        goods.trendWeeksLeft = 10;
    }
    // Goods 3's trend ends this week: its four roll draws replace its step draw.
    game->goods[3].trendWeeksLeft = 1;
    platform::seedRandom(5);
    std::vector<int> steps(18, 0);
    for (int k = 0; k < 18; ++k) {
        if (k == 3) {
            // Repeats the bounds of a roll at stage 0 in their order, 9, 1, 1 and 3, and throws
            // the results away. What matters is that four draws are consumed, so that the steps of
            // goods 4 to 17 come from the right place in the sequence.
            for (int i = 0; i < 4; ++i) platform::randomInt(i == 0 ? 9 : (i == 3 ? 3 : 1));
        } else {
            steps[static_cast<std::size_t>(k)] = platform::randomInt(3);
        }
    }
    platform::seedRandom(5);
    economy::weeklyPriceMove(*game);
    for (int k = 0; k < 18; ++k) {
        const auto& goods = game->goods[static_cast<std::size_t>(k)];
        if (k == 3) {
            EXPECT_NE(goods.weeklyBuyPrice[1], goods.basePrice[0]);
            continue;
        }
        // Slot 1 is built from slot 0 plus the predicted step, with the sign of a rising trend.
        EXPECT_EQ(goods.weeklyBuyPrice[1], goods.weeklyBuyPrice[0] + steps[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(goods.trendWeeksLeft, 9);
    }
}

// The previous price sits exactly on the edge of the band, 10 away from the base, and the trend
// points outwards. A step of 0 keeps it there, while a step of 1 to 3 would give an offset of 11
// to 13 and so brings a fresh roll instead.
TEST(PriceWalk, AStepLeavingTheBandRollsAFreshPrice) {
    struct Case {
        const char* name;
        bool falling;
        int previousOffset;  // previous price relative to the base
    };
    const Case cases[] = {{"rising past the top", false, 10}, {"falling past the bottom", true, -10}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            auto game = gameAt(2, 0);
            auto& goods = game->goods[0];
            goods.weeklyBuyPrice[7] = goods.basePrice[0] + c.previousOffset;
            goods.trendFalling = c.falling;
            goods.trendWeeksLeft = 3;
            platform::seedRandom(seed);
            // Goods 0 is the first in catalogue order, so the first draw after seeding is its
            // step. Drawing it here and reseeding tells which of the two outcomes this seed must
            // produce.
            const int step = platform::randomInt(3);
            platform::seedRandom(seed);
            economy::weeklyPriceMove(*game);
            const int price = goods.weeklyBuyPrice[8];
            EXPECT_LE(std::abs(price - goods.basePrice[0]), 10) << c.name;
            if (step == 0) {
                EXPECT_EQ(price, goods.basePrice[0] + c.previousOffset) << c.name << " a zero step stays";
                // The trend went on, so its three weeks became two. After a fresh roll the length
                // is a new one from 1 to 4.
                EXPECT_EQ(goods.trendWeeksLeft, 2);
            } else {
                EXPECT_NE(price, goods.basePrice[0]) << c.name << " a fresh roll never hits the base";
                EXPECT_GE(goods.trendWeeksLeft, 1);
                EXPECT_LE(goods.trendWeeksLeft, 4);
            }
        }
    }
}

TEST(PriceWalk, StaysInsideTheBandForYears) {
    auto game = econtest::makeGame();
    // With a range of 1 the only offset a roll can give is 1, and a step of 0 never moves the
    // price between rolls. Goods 1 must therefore stand one above or one below its base after the
    // first week and from then on.
    game->goods[1].priceRange[0] = 1;
    game->goods[1].priceStep[0] = 0;
    game->goods[2].priceStep[0] = 0;
    platform::seedRandom(11);
    int flatWeeks = 0;
    for (int week = 0; week < 48 * 5; ++week) {
        const int before = economy::currentBuyPrice(*game, 2);
        const int trendBefore = game->goods[2].trendWeeksLeft;
        econtest::runWeeks(*game, 1);
        for (int k = 0; k < 18; ++k) {
            const auto& goods = game->goods[static_cast<std::size_t>(k)];
            const int price = economy::currentBuyPrice(*game, k);
            EXPECT_LE(std::abs(price - goods.basePrice[0]), goods.priceRange[0]) << k << " week " << week;
        }
        EXPECT_EQ(std::abs(economy::currentBuyPrice(*game, 1) - game->goods[1].basePrice[0]), 1) << week;
        // A trend with one week left ends in the coming move and rolls a new price, so only weeks
        // that began with more than one left must keep the old price.
        if (trendBefore > 1) {
            EXPECT_EQ(economy::currentBuyPrice(*game, 2), before) << "a zero step keeps the price, week " << week;
            ++flatWeeks;
        }
    }
    // Makes sure that the check on the flat price really ran; without it the loop could pass with
    // no such week.
    EXPECT_GT(flatWeeks, 0);
}

// The two number ranges show which year a look-back read. In month 0 the previous month is last
// year's slots 44 to 47; in month 1 it is this year's slots 0 to 3, where (1000 + 1001 + 1002 +
// 1003) / 4 = 1001.5 is cut to 1001.
TEST(PriceLookBacks, CrossMonthAndYearBoundaries) {
    struct Case {
        int month, week;
        int lastWeek, weekBeforeLast, lastMonthAverage;
    };
    // This year's slot i holds 1000 + i (slots 0..c), last year's slot i holds 2000 + i.
    const Case cases[] = {
        {0, 0, 2047, 2046, 2045},  // (2044 + 2045 + 2046 + 2047) / 4 = 2045.5
        {0, 1, 1000, 2047, 2045},
        {0, 2, 1001, 1000, 2045},
        {1, 0, 1003, 1002, 1001},
        {1, 1, 1004, 1003, 1001},
        {11, 3, 1046, 1045, 1041},
    };
    for (const Case& c : cases) {
        auto game = gameAt(c.month, c.week);
        auto& goods = game->goods[4];
        const int current = c.month * 4 + c.week;
        goods.weeklyBuyPrice.fill(0);
        // Slots after the current week stay 0, as they would in a running game, so a look-back
        // that strays forward gives a visibly wrong result.
        for (int i = 0; i <= current; ++i) goods.weeklyBuyPrice[static_cast<std::size_t>(i)] = 1000 + i;
        for (int i = 0; i < 48; ++i) goods.lastYearBuyPrice[static_cast<std::size_t>(i)] = 2000 + i;
        const std::string at = "month " + std::to_string(c.month) + " week " + std::to_string(c.week);
        EXPECT_EQ(economy::currentBuyPrice(*game, 4), 1000 + current) << at;
        EXPECT_EQ(economy::lastWeekBuyPrice(*game, 4), c.lastWeek) << at;
        EXPECT_EQ(economy::weekBeforeLastBuyPrice(*game, 4), c.weekBeforeLast) << at;
        EXPECT_EQ(economy::lastMonthAverage(*game, 4), c.lastMonthAverage) << at;
        EXPECT_EQ(economy::lastYearAverage(*game, 4), 2023) << at;  // (2000 + 2047) / 2 = 2023.5
    }
}

TEST(PriceLookBacks, AveragesStopAtTheFirstEmptySlot) {
    struct Case {
        const char* name;
        int month, week;
        std::vector<std::pair<int, int>> slots;  // slot, price
        int monthAverage, yearAverage;
    };
    // Averages cut the fraction: 100, 101 and 103 give 304 / 3 = 101. In month 3, week 1 the month
    // begins at slot 12, which is empty, so the 50 in slot 13 is not reached. The 99 in slot 5
    // lies behind the empty slot 4, which leaves 48 / 4 = 12.
    const Case cases[] = {
        {"week 0 is the current price", 2, 0, {{0, 90}, {8, 100}}, 100, 90},
        {"week 2 averages three prices", 2, 2, {{8, 100}, {9, 101}, {10, 103}}, 101, 0},
        {"empty first slot gives 0", 3, 1, {{13, 50}}, 0, 0},
        {"year walk stops at the first zero", 0, 3, {{0, 10}, {1, 11}, {2, 13}, {3, 14}, {5, 99}}, 12, 12},
        {"whole year", 11, 3, {}, 145, 123},
    };
    for (const Case& c : cases) {
        auto game = gameAt(c.month, c.week);
        auto& prices = game->goods[0].weeklyBuyPrice;
        prices.fill(0);
        // An empty slot list stands for a full year of prices. Month 11 then averages 144 to 147,
        // which is 145.5 and is cut to 145.
        if (c.slots.empty()) {
            for (int i = 0; i < 48; ++i) prices[static_cast<std::size_t>(i)] = 100 + i;  // mean 123.5
        }
        for (const auto& [slot, price] : c.slots) prices[static_cast<std::size_t>(slot)] = price;
        EXPECT_EQ(economy::thisMonthAverage(*game, 0), c.monthAverage) << c.name;
        EXPECT_EQ(economy::thisYearAverage(*game, 0), c.yearAverage) << c.name;
    }
}

TEST(PriceLookBacks, TheYearChangeKeepsTheWalkContinuous) {
    auto game = gameAt(11, 3);
    game->date.year = 0;
    const int lastPrice = economy::currentBuyPrice(*game, 6);
    econtest::runWeeks(*game, 1);
    EXPECT_EQ(game->date.month, 0);
    EXPECT_EQ(game->date.year, 1);
    // After the change the current slot is 0, so last week's price comes from slot 47 of last
    // year's array. The year change must therefore hand this year's prices over before it clears
    // them.
    EXPECT_EQ(economy::lastWeekBuyPrice(*game, 6), lastPrice);
    EXPECT_NE(economy::currentBuyPrice(*game, 6), 0);
    // Leftover prices here would be taken for weeks of the new year by the averages, which walk on
    // until they meet a zero.
    for (int slot = 1; slot < 48; ++slot) EXPECT_EQ(game->goods[6].weeklyBuyPrice[static_cast<std::size_t>(slot)], 0);
}

TEST(OrderLeadWeeks, ShortensWithPublicLevelAndThePeddler) {
    struct Case {
        const char* name;
        int stage, publicLevel, purchaseWeeksOverride;
        bool peddler;
        int expected;
    };
    // Public levels 4 to 6 save one week and levels 7 to 9 save two, with a floor of one week. A
    // listed 3 becomes 2 at level 4 and 1 at level 7; the 5 of stage 2 becomes 4 at level 6 and 3
    // at level 9. The peddler cuts it to 1 whatever the level.
    const Case cases[] = {
        {"stage 0 as listed", 0, 3, 0, false, 3},
        {"level 4 saves a week", 0, 4, 0, false, 2},
        {"level 7 saves two", 0, 7, 0, false, 1},
        {"never below one at level 7", 1, 7, 0, false, 1},
        {"one week stays one at level 4", 0, 4, 1, false, 1},
        {"stage 2 column", 2, 0, 0, false, 5},
        {"stage 2, level 6", 2, 6, 0, false, 4},
        {"stage 2, level 9", 2, 9, 0, false, 3},
        {"peddler", 2, 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        auto game = econtest::makeGame();
        game->shop.shopStage = c.stage;
        game->shop.publicLevel = c.publicLevel;
        // An override of 0 means that the case keeps the catalogue's own delivery time.
        if (c.purchaseWeeksOverride) game->goods[0].purchaseWeeks[static_cast<std::size_t>(c.stage)] = c.purchaseWeeksOverride;
        if (c.peddler) economy::startTimedEffect(game->activeEffect, notice::Peddler);
        EXPECT_EQ(economy::orderLeadWeeks(*game, 0), c.expected) << c.name;
    }
}

TEST(BuyPrice, TheBigSaleHalvesOnlyItsGoodsWhileItLasts) {
    auto game = econtest::makeGame();
    game->goods[2].weeklyBuyPrice[0] = 101;
    game->goods[3].weeklyBuyPrice[0] = 101;
    EXPECT_EQ(economy::effectiveBuyPrice(*game, 2), 101);
    economy::startTimedEffect(game->activeEffect, notice::BigSale);
    game->activeEffect.goodsIndex = 2;
    // The unit price is halved and cut before it is multiplied: 101 / 2 = 50 and 7 * 50 = 350.
    // Halving the total instead would give 353.
    EXPECT_EQ(7 * economy::effectiveBuyPrice(*game, 2), 350);
    EXPECT_EQ(economy::effectiveBuyPrice(*game, 3), 101);
    // The effect's kind and goods index are still set here; having no weeks left is enough to
    // bring the full price back.
    game->activeEffect.weeksLeft = 0;
    EXPECT_EQ(economy::effectiveBuyPrice(*game, 2), 101);
    economy::startTimedEffect(game->activeEffect, notice::Boom);  // goodsIndex kept, not a sale
    EXPECT_EQ(economy::effectiveBuyPrice(*game, 2), 101);
}

TEST(SellPrice, FollowsTheShopStage) {
    auto game = econtest::makeGame();
    for (int stage = 0; stage < 3; ++stage) {
        game->shop.shopStage = stage;
        // Goods 9 adds 10 * 9 = 90 to the stage's 150, 250 or 350, so the sale price goes 240,
        // 340, 440 and does not depend on the weekly buy price.
        EXPECT_EQ(economy::currentSellPrice(*game, 9), 150 + 100 * stage + 90) << stage;
    }
}

}  // namespace
