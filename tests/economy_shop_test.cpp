// The shop record: money clamps, popularity and sales saturation, shop stage, the counts over
// goods and orders, new-game values, and the timed event effect.
#include "economy_support.h"

#include <climits>

namespace {

using economy::MoneyLimit;

// Each row starts from a set balance and makes one payment or levy. The extreme amounts matter
// because plain 64-bit addition or subtraction would overflow before a clamp on the result could
// help.
TEST(ShopMoney, StaysWithinTheClampsWhateverTheAmount) {
    struct Case {
        const char* name;
        std::int64_t money;
        bool add;
        std::int64_t amount;
        std::int64_t expected;
    };
    // Money is held between -MoneyLimit and MoneyLimit. The first row would reach
    // 1,000,000,000,400 and is cut to the cap, while 100 - 7500 = -7400 shows that debt is
    // allowed. A negative amount reverses the direction, so paying INT64_MIN ends at the floor and
    // levying it ends at the cap. The last two rows begin outside the range and must still end
    // inside it.
    const Case cases[] = {
        {"payment under the cap", 999'999'999'900, true, 500, MoneyLimit},
        {"payment exactly to the cap", 999'999'999'499, true, 500, MoneyLimit},
        {"ordinary payment", 5000, true, 1234, 6234},
        {"largest 64-bit payment", 0, true, INT64_MAX, MoneyLimit},
        {"negative payment stops at the floor", -MoneyLimit + 5, true, INT64_MIN, -MoneyLimit},
        {"levy into the negative", 100, false, 7500, -7400},
        {"levy at the floor", -999'999'999'900, false, 500, -MoneyLimit},
        {"largest 64-bit levy", MoneyLimit, false, INT64_MAX, -MoneyLimit},
        {"smallest 64-bit levy raises to the cap", 0, false, INT64_MIN, MoneyLimit},
        {"damaged money beyond the cap is clamped first", INT64_MAX, true, 1, MoneyLimit},
        {"damaged money below the floor is clamped first", INT64_MIN, false, 1, -MoneyLimit},
    };
    for (const Case& c : cases) {
        economy::ShopState shop;
        shop.money = c.money;
        if (c.add) {
            economy::addMoney(shop, c.amount);
        } else {
            economy::subtractMoney(shop, c.amount);
        }
        EXPECT_EQ(shop.money, c.expected) << c.name;
    }
}

// The three totals have separate limits: money stops at MoneyLimit, while the month and year sales
// stop at INT32_MAX.
TEST(ShopMoney, SalesRecordsSaturateWhileMoneyStopsAtTheCap) {
    economy::ShopState shop;
    shop.money = MoneyLimit - 10;
    shop.salesThisMonth = INT32_MAX - 5;
    shop.salesThisYear = 100;
    // The sale is 19,998,000,000,000, far beyond a 32-bit counter, so narrowing it before the
    // saturation would record a wrong figure.
    economy::recordSale(shop, 9999LL * 2'000'000'000LL);
    EXPECT_EQ(shop.money, MoneyLimit);
    EXPECT_EQ(shop.salesThisMonth, INT32_MAX);
    EXPECT_EQ(shop.salesThisYear, INT32_MAX);

    // An ordinary sale on a fresh record adds the same 450 to all three totals, which also relies
    // on them starting at zero.
    economy::ShopState small;
    economy::recordSale(small, 450);
    EXPECT_EQ(small.money, 450);
    EXPECT_EQ(small.salesThisMonth, 450);
    EXPECT_EQ(small.salesThisYear, 450);
}

TEST(ShopPopularity, ChangesStayWithin0To100) {
    const struct {
        // The row 100 + INT32_MAX does not fit in 32 bits, so the sum has to be widened or bounded
        // before it is clamped to 100.
        std::int32_t start, delta, expected;
    } cases[] = {{95, 20, 100}, {10, -20, 0}, {0, -1, 0}, {50, 5, 55}, {100, INT32_MAX, 100}, {3, INT32_MIN, 0}};
    for (const auto& c : cases) {
        economy::ShopState shop;
        shop.popularity = c.start;
        economy::changePopularity(shop, c.delta);
        EXPECT_EQ(shop.popularity, c.expected) << c.start << " + " << c.delta;
    }
}

TEST(ShopStage, FollowsTheGoodsLevel) {
    // The stage steps up at goods levels 4 and 7: levels 0-3 give 0, 4-6 give 1 and 7-9 give 2.
    const int expected[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int level = 0; level < 10; ++level) {
        economy::ShopState shop;
        shop.goodsLevel = level;
        // Stage 7 is never a valid result here, so a recompute that left the field untouched would
        // fail at every level.
        shop.shopStage = 7;
        economy::recomputeShopStage(shop);
        EXPECT_EQ(shop.shopStage, expected[level]) << "goods level " << level;
    }
}

TEST(ShopCounts, LockedGoodsDoNotCountInTheWarehouse) {
    auto game = econtest::makeGame();
    game->shop.stock.fill(0);
    game->shop.stock[0] = 30;
    game->shop.stock[4] = 20;
    game->shop.stock[5] = 40;   // level 1
    game->shop.stock[17] = 99;  // level 9
    // The stock stays the same and only the level changes. Level 0 counts goods 0-4, so 30 + 20 =
    // 50; level 1 adds goods 5 for 90. At level 8 the 99 units of goods 17 are still left out, and
    // level 9 brings them in for 189.
    const struct {
        int level, unlocked, used;
    } cases[] = {{0, 5, 50}, {1, 7, 90}, {8, 17, 90}, {9, 18, 189}};
    for (const auto& c : cases) {
        game->shop.goodsLevel = c.level;
        EXPECT_EQ(economy::unlockedGoodsCount(*game), c.unlocked) << "level " << c.level;
        EXPECT_EQ(economy::warehouseUsed(*game), c.used) << "level " << c.level;
    }
}

TEST(ShopCounts, HugeStockSaturatesTheWarehouseSum) {
    auto game = econtest::makeGame();
    game->shop.stock.fill(INT32_MAX);
    // Level 9 unlocks all 18 goods, so the true sum is 18 times INT32_MAX and must saturate
    // instead of wrapping to a negative number.
    game->shop.goodsLevel = 9;
    EXPECT_EQ(economy::warehouseUsed(*game), INT32_MAX);
}

TEST(ShopCounts, OrdersAndUnitsSoldAreSummed) {
    economy::ShopState shop;
    // Each order holds the goods index, the quantity and the lead weeks. Goods 3 appears twice, so
    // its quantities add up to 10 + 7 = 17.
    shop.orders = {{3, 10, 2}, {4, 5, 1}, {3, 7, 3}};
    shop.unitsSold.fill(INT32_MAX);
    Game game;
    game.shop = shop;
    EXPECT_EQ(economy::onOrderQuantity(game, 3), 17);
    EXPECT_EQ(economy::onOrderQuantity(game, 4), 5);
    EXPECT_EQ(economy::onOrderQuantity(game, 0), 0);
    // Unlike the warehouse sum, this total is not saturated: it needs a 64-bit result, and 18LL
    // keeps the expected product from overflowing too.
    EXPECT_EQ(economy::totalUnitsSold(shop), 18LL * INT32_MAX);
}

TEST(ShopNewGame, HoldsTheStartingValues) {
    economy::ShopState shop;
    // The record is dirtied first, so the checks prove that old progress, orders and planned
    // investment are cleared and not merely absent.
    shop.goodsLevel = 5;
    shop.orders.push_back({1, 2, 3});
    shop.investmentPlanned[1] = 77;
    economy::newGameShopState(shop);
    EXPECT_EQ(shop.money, 5000);
    // Only the first five goods get 20 units, the same five that are unlocked at goods level 0.
    for (int k = 0; k < 18; ++k) EXPECT_EQ(shop.stock[static_cast<std::size_t>(k)], k < 5 ? 20 : 0) << k;
    EXPECT_EQ(shop.popularity, 70);
    EXPECT_EQ(shop.salesBeforePopularityDrop, 10);
    EXPECT_EQ(shop.goodsLevel, 0);
    EXPECT_TRUE(shop.orders.empty());
    EXPECT_EQ(shop.investmentPlanned[1], 0);
}

// ---- Timed effect ------------------------------------------------------------------------

TEST(TimedEffect, EndsAtTheFourthWeekChangeWithItsMessage) {
    const struct {
        int id;
        const char* message;
    } cases[] = {
        {38, "好景気が終わりました"},   {41, "謎の行商人が帰りました"},   {42, "大特価が終わりました"},
        {46, "疫病が終息しました"},     {49, "ピエロデーが終了しました"},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        economy::startTimedEffect(game->activeEffect, c.id);
        // A nonzero index makes the later check for 0 meaningful, since it shows that ending the
        // effect clears this field as well.
        game->activeEffect.goodsIndex = 3;
        // An effect starts with four weeks. The first three ticks must leave it active and silent;
        // the fourth ends it and posts the message.
        for (int week = 1; week <= 3; ++week) {
            economy::tickActiveEffect(*game);
            EXPECT_TRUE(economy::isEffectActive(game->activeEffect, c.id)) << c.id << " week " << week;
        }
        EXPECT_TRUE(econtest::messages(*game).empty()) << c.id;
        economy::tickActiveEffect(*game);
        EXPECT_FALSE(economy::isEffectActive(game->activeEffect, c.id)) << c.id;
        EXPECT_EQ(econtest::messages(*game), std::vector<std::string>{c.message}) << c.id;
        EXPECT_EQ(game->activeEffect.eventId, 0);
        EXPECT_EQ(game->activeEffect.goodsIndex, 0);
        // A further tick on the cleared effect must not post again, so the message count stays at
        // 1.
        economy::tickActiveEffect(*game);
        EXPECT_EQ(econtest::messages(*game).size(), 1u) << "an empty effect says nothing";
    }
}

TEST(TimedEffect, ANewEffectReplacesTheOldOneSilently) {
    auto game = econtest::makeGame();
    economy::startTimedEffect(game->activeEffect, notice::Plague);
    economy::tickActiveEffect(*game);
    // Starting the second effect overwrites the first and its countdown: weeksLeft is back at 4
    // although one week had already passed.
    economy::startTimedEffect(game->activeEffect, notice::Boom);
    EXPECT_FALSE(economy::isEffectActive(game->activeEffect, notice::Plague));
    EXPECT_TRUE(economy::isEffectActive(game->activeEffect, notice::Boom));
    EXPECT_EQ(game->activeEffect.weeksLeft, 4);
    for (int i = 0; i < 4; ++i) economy::tickActiveEffect(*game);
    // The single message belongs to the replacement. The effect that was cut short never announces
    // an end.
    EXPECT_EQ(econtest::messages(*game), std::vector<std::string>{"好景気が終わりました"});
}

TEST(TimedEffect, IsInactiveOnceNoWeeksAreLeft) {
    // A matching id is not enough. With zero weeks left the effect is inactive; with one week left
    // it is active, but only for its own id.
    economy::ActiveEffect effect{notice::Peddler, 0, 0};
    EXPECT_FALSE(economy::isEffectActive(effect, notice::Peddler));
    effect.weeksLeft = 1;
    EXPECT_TRUE(economy::isEffectActive(effect, notice::Peddler));
    EXPECT_FALSE(economy::isEffectActive(effect, notice::Boom));
}

}  // namespace
