// Paying into the tracks and reading them back, publicity campaigns, and the shop and
// warehouse extensions with their refusals in order and their effects.
#include "economy_support.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

using econtest::messages;
using econtest::queue;

// The plan stops at 99,999,999, but the money leaves the shop in full: 99,999,000 + 5,000 is
// capped while 5,000 is still taken. Zero and negative amounts change neither side, so a negative
// payment cannot draw money back out of the plan.
TEST(Investment, PayingInTakesTheMoneyAndCapsThePlan) {
    const struct {
        std::int32_t plannedBefore, amount, plannedAfter;
        std::int64_t moneyTaken;
    } cases[] = {
        {0, 100'000'000, 99'999'999, 100'000'000},
        {99'999'000, 5000, 99'999'999, 5000},
        {10, 500, 510, 500},
        {10, 0, 10, 0},
        {10, -50, 10, 0},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        game->shop.money = 200'000'000;
        game->shop.investmentPlanned[economy::PublicTrack] = c.plannedBefore;
        economy::payInvestment(*game, economy::PublicTrack, c.amount);
        EXPECT_EQ(game->shop.investmentPlanned[economy::PublicTrack], c.plannedAfter) << c.amount;
        EXPECT_EQ(game->shop.money, 200'000'000 - c.moneyTaken) << c.amount;
    }
}

TEST(Investment, NextFacilityProgressAndBuiltRows) {
    auto game = econtest::makeGame();
    game->shop.industryLevel = 2;
    // At level 2 the next facility is row 3, and progress is the applied money over that row's
    // cost: 750 / 3000 = 0.25.
    game->shop.investmentDone[economy::IndustryTrack] = 750;  // of row 3's 3000
    ASSERT_NE(economy::nextFacility(*game, economy::IndustryTrack), nullptr);
    EXPECT_EQ(economy::nextFacility(*game, economy::IndustryTrack)->facilityName, "工房3");
    EXPECT_DOUBLE_EQ(economy::investmentProgress(*game, economy::IndustryTrack), 0.25);
    const auto built = economy::builtFacilities(*game, economy::IndustryTrack);
    // Built rows run from row 0 up to the current level, so level 2 lists three and level 9 lists
    // all ten.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[2]->facilityName, "工房2");
    EXPECT_EQ(economy::builtFacilities(*game, economy::GoodsTrack).size(), 1u) << "a new game lists row 0";

    game->shop.industryLevel = 9;
    // At level 9 there is no next row, so callers must expect a null pointer here. Progress reads
    // 1.0 in that state instead of dividing by a cost that does not exist.
    EXPECT_EQ(economy::nextFacility(*game, economy::IndustryTrack), nullptr);
    EXPECT_DOUBLE_EQ(economy::investmentProgress(*game, economy::IndustryTrack), 1.0);
    EXPECT_EQ(economy::builtFacilities(*game, economy::IndustryTrack).size(), 10u);
}

// Row k costs 1000 x k with a weekly limit of 500 (row 3: 3000).
TEST(Investment, LevelPlanTellsWhatTheNextLevelStillAsks) {
    struct Case {
        const char* name;
        int track;
        std::int32_t level, done, planned;
        std::optional<economy::LevelPlan> plan;  // cost, limit, still needed, weeks at the limit
    };
    using P = economy::LevelPlan;
    // The amount still needed subtracts both applied and planned money, but the weeks count from
    // the applied money alone, because planned money is also let through only at the weekly limit.
    // With 750 applied and 1000 planned, 3000 - 750 - 1000 = 1250 is needed, yet 2250 / 500 = 4.5
    // still takes 5 weeks. Planning too much brings the need to 0 and leaves the 5 weeks.
    const Case cases[] = {
        {"nothing paid in", economy::IndustryTrack, 2, 0, 0, P{3000, 500, 3000, 6}},
        {"a part applied: weeks round up", economy::IndustryTrack, 2, 750, 0, P{3000, 500, 2250, 5}},
        {"planned money counts as paid", economy::IndustryTrack, 2, 750, 1000, P{3000, 500, 1250, 5}},
        {"more planned than the level needs", economy::PublicTrack, 2, 750, 9000, P{3000, 500, 0, 5}},
        {"goods full, waiting for the shop", economy::GoodsTrack, 3, 4000, 0, P{4000, 500, 0, 0}},
        {"the highest level asks nothing", economy::PublicTrack, 9, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto game = econtest::makeGame();
        // The conditional below yields the level field itself and not a copy, so the assignment at
        // its end writes the level of the case's own track.
        const auto t = static_cast<std::size_t>(c.track);
        (c.track == economy::GoodsTrack ? game->shop.goodsLevel
         : c.track == economy::IndustryTrack ? game->shop.industryLevel
                                             : game->shop.publicLevel) = c.level;
        game->shop.investmentDone[t] = c.done;
        game->shop.investmentPlanned[t] = c.planned;
        const std::optional<economy::LevelPlan> plan = economy::levelPlan(*game, c.track);
        // Stops the test if only one of the two plans exists, so that the comparisons further down
        // dereference two real values or are skipped together.
        ASSERT_EQ(plan.has_value(), c.plan.has_value()) << c.name;
        if (!plan) continue;
        EXPECT_EQ(plan->cost, c.plan->cost) << c.name;
        EXPECT_EQ(plan->weeklyLimit, c.plan->weeklyLimit) << c.name;
        EXPECT_EQ(plan->stillNeeded, c.plan->stillNeeded) << c.name;
        EXPECT_EQ(plan->weeksAtLimit, c.plan->weeksAtLimit) << c.name;
    }

    // The weeks the plan promises are the weeks the settlement takes, from the amount it names.
    auto game = econtest::makeGame();
    game->shop.industryLevel = 2;
    game->shop.investmentDone[economy::IndustryTrack] = 750;
    const auto plan = economy::levelPlan(*game, economy::IndustryTrack);
    ASSERT_TRUE(plan.has_value());
    // Pays in exactly what the plan names, 3000 - 750 = 2250. The settlement then applies 500 in
    // four weeks and 250 in the fifth, which is the promised 5.
    game->shop.investmentPlanned[economy::IndustryTrack] = static_cast<std::int32_t>(plan->stillNeeded);
    int weeks = 0;
    // The bound of 20 weeks ends the loop if the level never rises; the comparison after it then
    // fails instead of the test hanging.
    while (game->shop.industryLevel == 2 && weeks < 20) {
        // A week is 3600 frames, so this inner loop brings exactly one settlement.
        for (int f = 0; f < 3600; ++f) economy::advanceCalendar(*game);
        ++weeks;
    }
    EXPECT_EQ(weeks, plan->weeksAtLimit);
    // An amount above the need would leave a remainder planned for the next level, so a 0 here
    // shows that stillNeeded was exact.
    EXPECT_EQ(game->shop.investmentPlanned[economy::IndustryTrack], 0) << "nothing was carried over";

    // A limit of 0 never finishes the level: no weeks are promised.
    game = econtest::makeGame();
    // A new game is at public level 0, so row 1 is the one its plan looks at. With a limit of 0
    // the plan still exists and gives -1 for the weeks, a value that callers must not show or add
    // up as a duration.
    game->investments[economy::PublicTrack][1].weeklyLimit = 0;
    ASSERT_TRUE(economy::levelPlan(*game, economy::PublicTrack).has_value());
    EXPECT_EQ(economy::levelPlan(*game, economy::PublicTrack)->weeksAtLimit, -1);
}

TEST(Titles, TheNextTitleAndTheMoneyAppliedTowardsIt) {
    auto game = econtest::makeGame();
    // Only the three applied totals count: 1000 + 2500 + 40 = 3540. That is short of the 10,000
    // for the first title, however much is planned.
    game->shop.investmentTotal = {1000, 2500, 40};
    game->shop.investmentPlanned = {9000, 9000, 9000};  // not applied: does not count
    EXPECT_EQ(economy::totalInvested(game->shop), 3540);
    ASSERT_NE(economy::nextTitle(*game), nullptr);
    EXPECT_EQ(economy::nextTitle(*game)->title, "爵位1");
    EXPECT_EQ(economy::nextTitle(*game)->requiredInvestment, 10000);
    game->shop.peerage = 8;
    EXPECT_EQ(economy::nextTitle(*game)->title, "爵位9");
    game->shop.peerage = 9;
    // Title 9 is the highest, so there is no next row and the result is null.
    EXPECT_EQ(economy::nextTitle(*game), nullptr);
}

TEST(Titles, AmountsByTitle) {
    const std::int32_t expected[10] = {1000, 2000, 4000, 7500, 13000, 18000, 25000, 50000, 100000, 200000};
    for (int p = 0; p < 10; ++p) EXPECT_EQ(economy::titleAmount(p), expected[p]) << p;
    // A title outside 0 to 9 gives 0 instead of reading beyond the ten amounts.
    EXPECT_EQ(economy::titleAmount(-1), 0);
    EXPECT_EQ(economy::titleAmount(10), 0);
}

// ---- Publicity -----------------------------------------------------------------------------

TEST(Publicity, AvailabilityFollowsTheTitle) {
    auto game = econtest::makeGame();
    game->shop.peerage = 2;
    // A campaign opens once the title number reaches its row number, so title 2 allows rows 0, 1
    // and 2.
    for (int row = 0; row < 6; ++row) EXPECT_EQ(economy::campaignAvailable(*game, row), row <= 2) << row;
    EXPECT_FALSE(economy::campaignAvailable(*game, 6));
}

// Row 0 costs 100, and having exactly that much is enough; its gain takes popularity from 95 only
// as far as the cap of 100. Row 3 costs 400 and adds 20, so 10,000 becomes 9,600 and 40 becomes
// 60.
TEST(Publicity, ACampaignCostsRaisesAndMarksTheMonth) {
    const struct {
        int row;
        std::int64_t money;
        std::int32_t popularity;
        std::int64_t moneyAfter;
        std::int32_t popularityAfter;
    } cases[] = {
        {0, 100, 95, 0, 100},   // exactly the cost; capped at 100
        {3, 10000, 40, 9600, 60},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        game->shop.money = c.money;
        game->shop.popularity = c.popularity;
        economy::runCampaign(*game, c.row);
        EXPECT_EQ(game->shop.money, c.moneyAfter) << c.row;
        EXPECT_EQ(game->shop.popularity, c.popularityAfter) << c.row;
        EXPECT_TRUE(game->shop.publicityUsedThisMonth);
        // Comparing the whole list also shows that the money sound was played once and that
        // nothing else was played.
        EXPECT_EQ(platform::fake::state().soundsPlayed, std::vector<int>{game->soundHandles[core::Money]});
        EXPECT_EQ(messages(*game), std::vector<std::string>{"宣伝「宣伝" + std::to_string(c.row) + "」を実行しました"});
    }
}

TEST(Publicity, ACampaignInTheLastWeekDoesNotBlockTheNextMonth) {
    auto game = econtest::makeGame();
    // The date reads year, month, week, frame, so this is the last week of month 4. The campaign
    // sets the monthly mark, and the month change one week later has to clear it.
    game->date = {1, 4, 3, 0};
    economy::runCampaign(*game, 0);
    econtest::runWeeks(*game, 1);
    EXPECT_EQ(game->date.month, 5);
    EXPECT_FALSE(game->shop.publicityUsedThisMonth);
}

// ---- Extensions ----------------------------------------------------------------------------

// A shop that meets every condition of the extension from `stage`.
void readyForShopExtension(Game& game, int stage) {
    // Sets each value at its exact minimum, so that lowering any one of them by 1 brings a
    // refusal. The investment is the full cost of the next goods row: at level 3 that is row 4
    // with 4000, at level 6 it is row 7 with 7000.
    game.shop.shopStage = stage;
    game.shop.peerage = stage == 0 ? 3 : 6;
    game.shop.goodsLevel = stage == 0 ? 3 : 6;
    game.shop.investmentDone[economy::GoodsTrack] = stage == 0 ? 4000 : 7000;
    game.shop.money = stage == 0 ? 20000 : 120000;
}

TEST(ShopExtension, RefusalsInTheirOrder) {
    struct Case {
        const char* name;
        int stage;
        std::function<void(Game&)> spoil;
        const char* expected;  // nullptr: allowed
    };
    // These texts are what the player reads, and the cases compare them in full. The order of the
    // checks is last stage, title, facility, investment gauge, money, and the first one that fails
    // decides the text.
    const char* title = "爵位が条件に合っていません";
    const char* facility = "必要な施設がまだ建設されていません";
    const char* gauge = "商品投資が100%に達していません";
    const char* money = "資金が足りません";
    // Cases that spoil several conditions at once pin down the order; the others lower a single
    // value just below its minimum. The money of the stage 2 case shows that no amount gets past
    // the last stage.
    const std::vector<Case> cases = {
        {"stage 0 allowed", 0, [](Game&) {}, nullptr},
        {"stage 1 allowed", 1, [](Game&) {}, nullptr},
        {"title first, though all else fails", 0,
         [](Game& g) {
             g.shop.peerage = 2;
             g.shop.goodsLevel = 2;
             g.shop.investmentDone[0] = 0;
             g.shop.money = 0;
         },
         title},
        {"facility before gauge and money", 0,
         [](Game& g) {
             g.shop.goodsLevel = 2;
             g.shop.investmentDone[0] = 0;
             g.shop.money = 0;
         },
         facility},
        {"gauge below 100% with title and money", 0, [](Game& g) { g.shop.investmentDone[0] = 3999; }, gauge},
        {"money last", 0, [](Game& g) { g.shop.money = 19999; }, money},
        {"stage 1 needs title 6", 1, [](Game& g) { g.shop.peerage = 5; }, title},
        {"stage 1 needs level 6", 1, [](Game& g) { g.shop.goodsLevel = 5; }, facility},
        {"stage 1 gauge on row 7", 1, [](Game& g) { g.shop.investmentDone[0] = 6999; }, gauge},
        {"stage 1 money", 1, [](Game& g) { g.shop.money = -1; }, money},
        {"stage 2 always refused", 2, [](Game& g) { g.shop.money = economy::MoneyLimit; }, "これ以上増築できません"},
    };
    for (const Case& c : cases) {
        auto game = econtest::makeGame();
        // Stage 2 has no conditions of its own to meet, so it borrows those of stage 1; the next
        // line then puts the real stage in place.
        readyForShopExtension(*game, std::min(c.stage, 1));
        game->shop.shopStage = c.stage;
        // Must run after the shop has been made ready, since readyForShopExtension would overwrite
        // what the case spoils.
        c.spoil(*game);
        const auto refusal = economy::shopExtensionRefusal(*game);
        if (c.expected) {
            EXPECT_EQ(refusal, std::optional<std::string>(c.expected)) << c.name;
        } else {
            EXPECT_EQ(refusal, std::nullopt) << c.name;
        }
    }
}

// One extension does the work of a goods level rise and a stage change together. From stage 0 the
// level goes from 3 to 4 and unlocks goods 10 and 11; from stage 1 it goes from 6 to 7 and unlocks
// 14 and 15. The level's notice is queued ahead of the extension's own.
TEST(ShopExtension, ExtendingRaisesTheLevelStageGoodsAndPrices) {
    const struct {
        int stage;
        std::int64_t cost;
        int newLevel;
        std::array<int, 2> granted;
        std::vector<int> notices;
    } cases[] = {
        {0, 20000, 4, {10, 11}, {14, 0}},
        {1, 120000, 7, {14, 15}, {17, 1}},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        readyForShopExtension(*game, c.stage);
        // The 5 on top of the exact price must be all that is left, which shows that the cost is
        // charged once and in full.
        game->shop.money += 5;
        game->shop.stock.fill(2);
        game->date = {0, 6, 1, 0};
        app::clearMessageLines(*game);
        ASSERT_EQ(economy::shopExtensionRefusal(*game), std::nullopt);
        economy::extendShop(*game);
        EXPECT_EQ(game->shop.money, 5);
        EXPECT_EQ(game->shop.goodsLevel, c.newLevel);
        EXPECT_EQ(game->shop.shopStage, c.stage + 1);
        EXPECT_EQ(game->shop.investmentDone[economy::GoodsTrack], 0);
        for (int k = 0; k < 18; ++k) {
            const bool granted = k == c.granted[0] || k == c.granted[1];
            // The granted goods held 2 units and end at 10, not 12, so the grant fills a good up
            // to ten units instead of adding ten.
            EXPECT_EQ(game->shop.stock[static_cast<std::size_t>(k)], granted ? 10 : 2) << k;
            // Every price jumped into the new stage's band.
            const auto& goods = game->goods[static_cast<std::size_t>(k)];
            const auto s = static_cast<std::size_t>(c.stage + 1);
            // Month 6, week 1 is slot 6 * 4 + 1 = 25. No week has passed since the extension, so
            // the new prices must already stand in the current slot.
            const int price = goods.weeklyBuyPrice[25];
            EXPECT_LE(std::abs(price - goods.basePrice[s]), goods.priceRange[s]) << k;
            EXPECT_NE(price, goods.basePrice[s]) << k;
        }
        EXPECT_EQ(queue(*game), c.notices);
        EXPECT_EQ(messages(*game), (std::vector<std::string>{"商品レベルが上がりました", "店舗増築を行いました"}));
        EXPECT_EQ(platform::fake::state().soundsPlayed, std::vector<int>{game->soundHandles[core::Money]});
    }
}

TEST(ShopExtension, TheWaitingGoodsTrackGoesOnAfterTheExtension) {
    auto game = econtest::makeGame();
    readyForShopExtension(*game, 0);
    // At level 3 the goods track cannot rise by itself, so the planned 6000 has to outlast the
    // extension. The first settlement after it applies one weekly limit of 500 to row 5.
    game->shop.investmentPlanned[economy::GoodsTrack] = 6000;
    game->date = {1, 3, 0, 0};
    economy::extendShop(*game);
    econtest::runWeeks(*game, 1);
    EXPECT_EQ(game->shop.goodsLevel, 4);
    EXPECT_EQ(game->shop.investmentDone[economy::GoodsTrack], 500) << "towards level 5";
}

// The order is last stage, title, money. From stage 3 the extension costs 4000, and having exactly
// that much is enough. The capacity is 100 + 50 * stage, so stage 3 holds 250 and stage 4 holds
// 300.
TEST(WarehouseExtension, RefusalsInTheirOrderAndTheEffect) {
    const struct {
        const char* name;
        int stage, peerage;
        std::int64_t money;
        const char* expected;
    } cases[] = {
        {"allowed", 3, 3, 4000, nullptr},
        {"last stage first, whatever else", 9, 0, 0, "これ以上拡張できません"},
        {"title before money", 3, 2, 0, "爵位が条件に合っていません"},
        {"money", 3, 3, 3999, "資金が足りません"},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        game->shop.warehouseStage = c.stage;
        game->shop.peerage = c.peerage;
        game->shop.money = c.money;
        const auto refusal = economy::warehouseExtensionRefusal(*game);
        if (c.expected) {
            EXPECT_EQ(refusal, std::optional<std::string>(c.expected)) << c.name;
            // A refused case ends here, because the steps below carry out the extension.
            continue;
        }
        EXPECT_EQ(refusal, std::nullopt) << c.name;
        EXPECT_EQ(economy::warehouseCapacity(*game), 250);
        economy::extendWarehouse(*game);
        EXPECT_EQ(game->shop.warehouseStage, 4);
        EXPECT_EQ(game->shop.money, 0);
        EXPECT_EQ(economy::warehouseCapacity(*game), 300) << "the new capacity at once";
        EXPECT_EQ(messages(*game), std::vector<std::string>{"倉庫拡張を行いました"});
        EXPECT_EQ(platform::fake::state().soundsPlayed, std::vector<int>{game->soundHandles[core::Money]});
    }
}

TEST(WarehouseExtension, TheLastStageKeepsItsCapacity) {
    auto game = econtest::makeGame();
    game->shop.warehouseStage = 9;
    game->shop.money = 1'000'000;
    // Called without asking for a refusal first, and with plenty of money: extendWarehouse itself
    // must leave the stage and the money alone at stage 9, where the capacity is 100 + 50 * 9 =
    // 550.
    economy::extendWarehouse(*game);
    EXPECT_EQ(game->shop.warehouseStage, 9);
    EXPECT_EQ(game->shop.money, 1'000'000);
    EXPECT_EQ(economy::warehouseCapacity(*game), 550);
}

}  // namespace
