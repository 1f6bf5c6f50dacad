// The calendar and the weekly settlement: the week boundary, month and year changes with
// seasons and records, hints and anniversaries, deliveries against the warehouse, the investment
// tracks with their rises, the title award, milestone objects and random-event firing.
#include "economy_support.h"

#include <algorithm>

namespace {

using econtest::messages;
using econtest::queue;
using econtest::runWeeks;

// Starts all the tracks, so that the helper below can tell a full stop from music that runs on: it
// returns false only when not a single handle is playing any more.
void playAllMusic(const Game& game) {
    for (int handle : game.musicHandles) platform::playSound(handle);
}

bool anyMusicPlaying(const Game& game) {
    for (int handle : game.musicHandles)
        if (platform::isSoundPlaying(handle)) return true;
    return false;
}

// The countdown to the next random event serves as a counter of settlements, since a settlement
// lowers it by one. It must still read 1000 after 3599 frames and 999 after the next, so the
// week's work is done once and on the boundary frame itself.
TEST(Calendar, AWeekEndsOnThe3600thFrame) {
    auto game = econtest::makeGame();
    for (int i = 0; i < 3599; ++i) economy::advanceCalendar(*game);
    EXPECT_EQ(game->date.week, 0);
    EXPECT_EQ(game->date.frameInWeek, 3599);
    EXPECT_EQ(game->weeksToNextRandomEvent, 1000) << "no settlement before the week ends";
    economy::advanceCalendar(*game);
    EXPECT_EQ(game->date.week, 1);
    EXPECT_EQ(game->date.frameInWeek, 0);
    EXPECT_EQ(game->weeksToNextRandomEvent, 999) << "exactly one settlement";
}

// Walks through a whole year week by week, setting the sales, the publicity mark and the music
// again before each settlement. A change seen afterwards therefore comes from that one settlement
// and not from an earlier week.
TEST(Calendar, MonthsSeasonsAndSalesRecordsOverAYear) {
    auto game = econtest::makeGame();
    // Seasons begin in months 2, 5, 8 and 11, and entering one of them stops the music. A month
    // change inside a season leaves it playing.
    const std::vector<int> seasonMonths = {2, 5, 8, 11};
    for (int month = 0; month < 12; ++month) {
        for (int week = 0; week < 4; ++week) {
            ASSERT_EQ(game->date.month, month);
            ASSERT_EQ(game->date.week, week);
            // The figure differs from month to month, so last month's record can only match if it
            // was copied from the month that has just ended.
            game->shop.salesThisMonth = 100 * (month + 1);
            game->shop.salesThisYear = 7000;
            game->shop.publicityUsedThisMonth = true;
            playAllMusic(*game);
            runWeeks(*game, 1);
            // Weeks 0 to 2 stay within the month, so neither the publicity mark nor the music may
            // change.
            if (week < 3) {
                EXPECT_TRUE(anyMusicPlaying(*game)) << "music runs on within the month " << month;
                EXPECT_TRUE(game->shop.publicityUsedThisMonth);
                continue;
            }
            // Month 11 is followed by month 0, and that is the only step in the loop that also
            // raises the year.
            const int next = (month + 1) % 12;
            const bool newSeason = std::find(seasonMonths.begin(), seasonMonths.end(), next) != seasonMonths.end();
            EXPECT_EQ(game->date.month, next);
            EXPECT_EQ(game->date.week, 0);
            EXPECT_EQ(anyMusicPlaying(*game), !newSeason) << "into month " << next;
            EXPECT_FALSE(game->shop.publicityUsedThisMonth) << next;
            EXPECT_EQ(game->shop.salesLastMonth, 100 * (month + 1)) << next;
            EXPECT_EQ(game->shop.salesThisMonth, 0) << next;
            EXPECT_EQ(game->date.year, next == 0 ? 1 : 0);
        }
    }
    // The yearly figure is moved to last year and cleared at the single year change, which comes
    // with the last pass of the loop.
    EXPECT_EQ(game->shop.salesLastYear, 7000);
    EXPECT_EQ(game->shop.salesThisYear, 0);
}

TEST(Calendar, HintsInTheFirstMonthOnly) {
    auto game = econtest::makeGame();
    // Four weeks cross three boundaries inside the month and then the month change. The hints
    // belong to the entry into weeks 1, 2 and 3, so the fourth settlement adds none.
    runWeeks(*game, 4);
    EXPECT_EQ(queue(*game), (std::vector<int>{notice::firstMonthHint(1), notice::firstMonthHint(2), notice::firstMonthHint(3)}));
    game->eventQueue.clear();
    // Month 0 of year 1 must stay silent: the hints depend on the year as well as on the month.
    game->date = {1, 0, 0, 0};
    runWeeks(*game, 3);
    EXPECT_TRUE(game->eventQueue.empty());
}

// Years count from 0, so entering year 1 completes the first year and brings the first
// anniversary. Years 2 and 21 have no notice. After year 9998 the count returns to 0, which queues
// nothing either.
TEST(Calendar, AnniversariesAndTheYearWrap) {
    const struct {
        int yearBefore, yearAfter;
        std::vector<int> notices;
    } cases[] = {
        {0, 1, {notice::Anniversary1}}, {1, 2, {}}, {2, 3, {notice::Anniversary3}}, {4, 5, {notice::Anniversary5}}, {9, 10, {notice::Anniversary10}}, {19, 20, {notice::Anniversary20}}, {20, 21, {}}, {9998, 0, {}},
    };
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        game->date = {c.yearBefore, 11, 3, 0};
        runWeeks(*game, 1);
        EXPECT_EQ(game->date.year, c.yearAfter) << c.yearBefore;
        EXPECT_EQ(game->date.month, 0);
        EXPECT_EQ(queue(*game), c.notices) << c.yearBefore;
    }
}

TEST(Deliveries, FillTheWarehouseUpToItsCapacity) {
    struct Case {
        const char* name;
        int held;                                 // units of goods 0 (capacity 100)
        std::vector<economy::GoodsOrder> orders;  // all of goods 1
        int expectedStock;
        std::vector<std::string> expectedMessages;
        std::size_t ordersLeft;
    };
    // An order reads goods, units, weeks left. With 90 of 100 places taken, 10 of the 30 units go
    // in, the other 20 are lost and the order is still closed. At 120 held the free space counts
    // as none, not as -20. Orders arrive in list order: 50 held plus 30 leaves room for 20 of the
    // next 40, so goods 1 ends at 50.
    const Case cases[] = {
        {"fits exactly", 70, {{1, 30, 1}}, 30, {"品1を30個仕入れました"}, 0},
        {"partly full", 90, {{1, 30, 1}}, 10, {"品1を30個仕入れましたが、倉庫が一杯で全て入りませんでした"}, 0},
        {"over capacity after a grant", 120, {{1, 30, 1}}, 0, {"品1を30個仕入れましたが、倉庫が一杯で全て入りませんでした"}, 0},
        {"earlier arrival leaves less room", 50, {{1, 30, 1}, {1, 40, 1}}, 50,
         {"品1を30個仕入れました", "品1を40個仕入れましたが、倉庫が一杯で全て入りませんでした"}, 0},
        {"not yet due", 0, {{1, 30, 2}, {1, 5, 1}}, 5, {"品1を5個仕入れました"}, 1},
        {"overdue order arrives", 0, {{1, 8, -3}}, 8, {"品1を8個仕入れました"}, 0},
    };
    for (const Case& c : cases) {
        auto game = econtest::makeGame();
        game->shop.stock.fill(0);
        game->shop.stock[0] = c.held;
        // Stock of goods that are not unlocked yet must be left out of the space calculation;
        // counted in, these 500 units would block the deliveries.
        game->shop.stock[17] = 500;  // locked goods take no room
        game->shop.orders = c.orders;
        app::clearMessageLines(*game);
        runWeeks(*game, 1);
        EXPECT_EQ(game->shop.stock[1], c.expectedStock) << c.name;
        EXPECT_EQ(messages(*game), c.expectedMessages) << c.name;
        ASSERT_EQ(game->shop.orders.size(), c.ordersLeft) << c.name;
        // The order that stays behind has gone from two weeks to one, so waiting orders are
        // counted down in the same settlement.
        if (c.ordersLeft) { EXPECT_EQ(game->shop.orders[0].weeksLeft, 1) << c.name; }
    }
}

// Goods the game hands out on its own come after the orders the free-space check accepted: with
// capacity 100, units held and one order that the free space allowed, a goods level rise or the
// shop extension grants only the room the order leaves, and the order arrives whole.
TEST(Deliveries, AnOrderTheFreeSpaceAllowedArrivesWholeAcrossAGrant) {
    // The order of 40 counts as occupied space from the moment it is accepted. Holding 50 leaves
    // 100 - 50 - 40 = 10, which the first new good uses up; holding 45 leaves 15, shared as 10 and
    // 5; holding 60 leaves nothing. The goods are served in ascending order.
    const struct {
        const char* name;
        bool extension;  // else a goods level rise from level 0 in the first week
        int held;
        std::array<int, 2> expectedGrant;
    } cases[] = {
        {"level rise, no room left", false, 60, {0, 0}},
        {"level rise, room for one", false, 50, {10, 0}},
        {"shop extension, no room left", true, 60, {0, 0}},
        {"shop extension, room for part", true, 45, {10, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = econtest::makeGame();
        economy::ShopState& shop = game->shop;
        shop.stock.fill(0);
        shop.stock[0] = c.held;
        shop.money = 1'000'000;
        if (c.extension) {
            shop.peerage = 3;
            shop.goodsLevel = 3;
            shop.investmentDone[economy::GoodsTrack] = 4000;
        } else {
            // One unit short of row 1's cost of 1000, with exactly that unit planned, so the first
            // settlement raises the goods level to 1.
            shop.investmentDone[economy::GoodsTrack] = 999;
            shop.investmentPlanned[economy::GoodsTrack] = 1;
        }
        // An empty result means that the order was accepted. The test stops otherwise, because the
        // rest depends on it.
        ASSERT_EQ(economy::orderGoods(*game, 1, 40), std::nullopt);
        // Has to be read before the grant, since the granted units take up this very space.
        const int roomLeft = economy::warehouseFreeSpace(*game);
        app::clearMessageLines(*game);
        std::array<int, 2> granted;
        if (c.extension) {
            ASSERT_EQ(economy::buildShopExtension(*game), std::nullopt);
            granted = {10, 11};
        } else {
            runWeeks(*game, 1);
            ASSERT_EQ(shop.goodsLevel, 1);
            granted = {5, 6};
        }
        EXPECT_EQ(shop.stock[static_cast<std::size_t>(granted[0])], c.expectedGrant[0]);
        EXPECT_EQ(shop.stock[static_cast<std::size_t>(granted[1])], c.expectedGrant[1]);
        // Two goods of ten units each would need 20 places, so the grant is the room left or 20,
        // whichever is less.
        EXPECT_EQ(c.expectedGrant[0] + c.expectedGrant[1], std::min(roomLeft, 20));
        const auto log = messages(*game);
        EXPECT_NE(std::find(log.begin(), log.end(), "倉庫に空きが足りず、新しい品は一部しか届きませんでした"), log.end());
        while (!shop.orders.empty()) {
            // Runs on until the order has been delivered, and the count of lost units must stay 0
            // in the weeks on the way as well.
            runWeeks(*game, 1);
            EXPECT_EQ(game->weekEnd.lostUnits, 0);
        }
        EXPECT_EQ(shop.stock[1], 40) << "the order arrived whole";
        EXPECT_EQ(messages(*game).back(), "品1を40個仕入れました");
    }
}

// The way out of a standstill (nothing offered in stock, nothing on order, no money for a unit):
// planned money comes back first; else the guild stocks one unit of every offered good on credit,
// each charged at its buy price and three quarters of what its sale price adds, so a debt stays
// owed and the help is worth less than trading the same goods.
TEST(Standstill, PlannedMoneyComesBackElseTheGuildStocksGoodsOnCredit) {
    // A refund does not rule out credit: -5,000 + 3,000 = -2,000 still buys nothing, so the guild
    // steps in afterwards. With 50 in hand the same refund is enough and no credit follows. Either
    // 200 in hand or an order under way means that there is no standstill.
    const struct {
        const char* name;
        std::int64_t money;
        std::int32_t planned;
        bool onOrder;
        std::int64_t refund;
        bool credit;
    } cases[] = {
        {"no money", 0, 0, false, 0, true},
        {"deep in debt", -250'000, 0, false, 0, true},
        {"planned money is enough", 50, 3'000, false, 3'000, false},
        {"planned money is not enough", -5'000, 3'000, false, 3'000, true},
        {"money for a unit", 200, 0, false, 0, false},
        {"goods on order", 0, 0, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = econtest::makeGame();
        economy::ShopState& shop = game->shop;
        shop.stock.fill(0);
        // These units must not count as goods to sell, or the shop would not be seen as standing
        // still.
        shop.stock[17] = 50;  // locked goods are not on sale
        shop.money = c.money;
        shop.investmentPlanned[economy::IndustryTrack] = c.planned;
        // A new game is at industry level 0, so row 1 takes the next instalment. A limit of 0
        // keeps the planned money whole, and the refund can be compared with the full 3,000.
        game->investments[economy::IndustryTrack][1].weeklyLimit = 0;  // nothing is applied this week
        if (c.onOrder) shop.orders.push_back({2, 5, 3});
        game->date = {0, 0, 0, 0};  // the week's new prices walk on from the ones rolled at the start
        app::clearMessageLines(*game);
        runWeeks(*game, 1);

        std::int64_t price = 0;
        for (int k = 0; k < 5; ++k) {
            // Prices are read after the settlement, so the charge is expected at the new week's
            // prices. Buying at 100 and selling at 150, for example, gives 100 + 50 * 3 / 4 = 137,
            // with the fraction cut off for each good before the sum.
            const int buy = economy::effectiveBuyPrice(*game, k), sell = economy::currentSellPrice(*game, k);
            price += buy + (sell - buy) * 3 / 4;
            EXPECT_EQ(shop.stock[static_cast<std::size_t>(k)], c.credit ? 1 : 0) << k;
        }
        EXPECT_EQ(shop.stock[5], 0) << "only offered goods";
        EXPECT_EQ(game->weekEnd.refund, c.refund);
        // A refund empties the plan completely; without a refund the planned amount stays as it
        // was.
        EXPECT_EQ(shop.investmentPlanned[economy::IndustryTrack], c.refund > 0 ? 0 : c.planned);
        EXPECT_EQ(game->weekEnd.credit, c.credit ? price : 0);
        // The refund is added and the credit is charged in the same week, so the balance can sink
        // further below zero. Only these two amounts may change it.
        EXPECT_EQ(shop.money, c.money + c.refund - (c.credit ? price : 0)) << "nothing is given away";
        const auto log = messages(*game);
        if (c.credit) {
            // The credit messages must be the last two of the week; a refund in the same week may
            // have logged something before them.
            EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                      (std::vector<std::string>{"商人組合が品を1個ずつ、掛けで納めてくれました",
                                                "代金" + std::to_string(price) +
                                                    "（仕入値に儲けの4分の3を足した額）を資金から差し引きました"}));
            EXPECT_EQ(game->cautionText, "商人組合が品を掛けで納めてくれました");
        } else {
            EXPECT_TRUE(log.empty() || log.back().find("商人組合") == std::string::npos);
            EXPECT_EQ(game->cautionText, "");
        }
    }
}

// Track rows used below: the next row's cost and weekly limit are set per case.
struct TrackCase {
    const char* name;
    int track, level, cost, limit;
    int done, planned;
    // After one week:
    int level2, done2, planned2, totalAdded;
    // Both lists are compared whole and in order, so an empty one means that the week must not
    // queue or log anything.
    std::vector<int> notices;
    std::vector<std::string> messages;
};

TEST(InvestmentTracks, OneWeekOfEachRule) {
    // An instalment is the weekly limit or the planned rest, whichever is smaller. In the
    // carry-over case all 450 are applied, 900 + 450 = 1350 passes the cost of 1000, the level
    // rises and the 350 left over return to the plan. At goods levels 3 and 6 the gauge stops at
    // the full cost without a rise. On reaching level 9 the remaining plan is dropped.
    const TrackCase cases[] = {
        {"instalment below the cost", economy::IndustryTrack, 0, 1000, 300, 0, 1000, 0, 300, 700, 300, {}, {}},
        {"goods track waits at 3", economy::GoodsTrack, 3, 1000, 100, 950, 200, 3, 1000, 0, 100, {}, {}},
        {"goods track waits at 6", economy::GoodsTrack, 6, 1000, 100, 950, 200, 6, 1000, 0, 100, {}, {}},
        {"carry-over to the next level", economy::IndustryTrack, 2, 1000, 500, 900, 450, 3, 0, 350, 450, {22},
         {"産業レベルが上がりました"}},
        {"the highest level drops the rest", economy::PublicTrack, 8, 9000, 500, 8900, 5000, 9, 0, 0, 500, {37},
         {"公共レベルが上がりました"}},
        {"goods rise to 1 with the warehouse full", economy::GoodsTrack, 0, 1000, 500, 800, 200, 1, 0, 0, 200, {11},
         {"倉庫に空きが足りず、新しい品は一部しか届きませんでした", "商品レベルが上がりました"}},
        {"public rise to 7", economy::PublicTrack, 6, 1000, 500, 999, 1, 7, 0, 0, 1, {35}, {"公共レベルが上がりました"}},
        {"level 9 is skipped", economy::IndustryTrack, 9, 1000, 500, 0, 400, 9, 0, 400, 0, {}, {}},
        {"nothing planned", economy::PublicTrack, 1, 1000, 500, 10, 0, 1, 10, 0, 0, {}, {}},
    };
    for (const TrackCase& c : cases) {
        auto game = econtest::makeGame();
        const auto t = static_cast<std::size_t>(c.track);
        auto& table = game->investments[t];
        // The limit of 9 keeps the level 9 case inside the ten rows; that track is skipped, so the
        // values written there have no effect.
        const int next = std::min(c.level + 1, 9);
        table[static_cast<std::size_t>(next)].levelCost = c.cost;
        table[static_cast<std::size_t>(next)].weeklyLimit = c.limit;
        // The pointers must stand in the order of the track numbers, goods, industry, public,
        // because they are picked with the same index as the investment arrays.
        std::int32_t* levels[3] = {&game->shop.goodsLevel, &game->shop.industryLevel, &game->shop.publicLevel};
        *levels[t] = c.level;
        game->shop.investmentDone[t] = c.done;
        game->shop.investmentPlanned[t] = c.planned;
        // Starting from 123 instead of 0 shows that the week adds to the running total and does
        // not replace it.
        game->shop.investmentTotal[t] = 123;
        game->date = {1, 3, 0, 0};  // no hints, no month change
        app::clearMessageLines(*game);
        runWeeks(*game, 1);
        EXPECT_EQ(*levels[t], c.level2) << c.name;
        EXPECT_EQ(game->shop.investmentDone[t], c.done2) << c.name;
        EXPECT_EQ(game->shop.investmentPlanned[t], c.planned2) << c.name;
        EXPECT_EQ(game->shop.investmentTotal[t], 123 + c.totalAdded) << c.name;
        EXPECT_EQ(queue(*game), c.notices) << c.name;
        EXPECT_EQ(messages(*game), c.messages) << c.name;
    }
}

// The limit allows 300 a week, so 300, 600 and 900 are reached without a rise. The fourth week
// applies only the 100 still planned, which completes the 1000 exactly and leaves nothing to carry
// over.
TEST(InvestmentTracks, ALevelTakesFourWeeksAtItsWeeklyLimit) {
    auto game = econtest::makeGame();
    game->investments[economy::IndustryTrack][1].levelCost = 1000;
    game->investments[economy::IndustryTrack][1].weeklyLimit = 300;
    game->shop.investmentPlanned[economy::IndustryTrack] = 1000;
    game->date = {1, 3, 0, 0};
    const int doneAfter[3] = {300, 600, 900};
    for (int week = 0; week < 3; ++week) {
        runWeeks(*game, 1);
        EXPECT_EQ(game->shop.investmentDone[economy::IndustryTrack], doneAfter[week]);
        EXPECT_EQ(game->shop.industryLevel, 0);
    }
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.industryLevel, 1);
    EXPECT_EQ(game->shop.investmentDone[economy::IndustryTrack], 0);
    EXPECT_EQ(game->shop.investmentPlanned[economy::IndustryTrack], 0);
    EXPECT_EQ(game->shop.investmentTotal[economy::IndustryTrack], 1000);
}

// Levels 3 and 6 are missing from the table because the goods track waits there for a shop
// extension, which hands out goods 10, 11, 14 and 15 instead.
TEST(InvestmentTracks, GoodsRisesGrantTheNewlyUnlockedGoods) {
    const struct {
        int fromLevel;
        std::vector<int> granted;
    } cases[] = {{0, {5, 6}}, {1, {7, 8}}, {2, {9}}, {4, {12}}, {5, {13}}, {7, {16}}, {8, {17}}};
    for (const auto& c : cases) {
        auto game = econtest::makeGame();
        game->shop.stock.fill(3);
        game->shop.goodsLevel = c.fromLevel;
        // Row k costs 1000 * k, so from level 2, for example, 2999 are applied and the single
        // planned unit completes the 3000.
        game->shop.investmentDone[economy::GoodsTrack] = 1000 * (c.fromLevel + 1) - 1;
        game->shop.investmentPlanned[economy::GoodsTrack] = 1;
        game->date = {1, 3, 0, 0};
        runWeeks(*game, 1);
        EXPECT_EQ(game->shop.goodsLevel, c.fromLevel + 1);
        // Goods notices are numbered from 11 for level 1, so the notice is 10 plus the new level.
        EXPECT_EQ(queue(*game), std::vector<int>{11 + c.fromLevel});
        for (int k = 0; k < 18; ++k) {
            const bool granted = std::find(c.granted.begin(), c.granted.end(), k) != c.granted.end();
            // Starting at 3 units, the unlocked goods end at 10 and the rest keep their 3, so a
            // grant must not touch goods that were unlocked earlier or are still locked.
            EXPECT_EQ(game->shop.stock[static_cast<std::size_t>(k)], granted ? 10 : 3)
                << "rise from " << c.fromLevel << ", goods " << k;
        }
        EXPECT_EQ(game->shop.shopStage, 0) << "weekly rises leave the stage alone";
    }
}

TEST(Titles, OneTitleAWeekEvenPastTwoThresholds) {
    auto game = econtest::makeGame();
    // The total already covers two titles, yet a settlement awards only the next one. The second
    // follows a week later, and the third week shows that 25,000 is not enough for title 3.
    game->shop.investmentTotal = {15000, 5000, 5000};  // 25,000: titles 1 and 2 reached
    game->shop.investmentPlanned[economy::PublicTrack] = 0;
    game->date = {1, 3, 0, 0};
    app::clearMessageLines(*game);
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.peerage, 1);
    EXPECT_EQ(queue(*game), std::vector<int>{notice::titleGranted(1)});
    EXPECT_EQ(messages(*game), std::vector<std::string>{"新しい爵位を授かりました"});
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.peerage, 2);
    EXPECT_EQ(queue(*game), (std::vector<int>{notice::titleGranted(1), notice::titleGranted(2)}));
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.peerage, 2);
    EXPECT_EQ(economy::currentTitle(*game), "爵位2");
}

// The total of 9,000 is 1,000 short of the first title. The 50,000 planned would cover it, but at
// public level 9 the track takes no more money, so none of it ever reaches the total.
TEST(Titles, PlannedMoneyDoesNotCountAndTheHighestTitleStays) {
    auto game = econtest::makeGame();
    game->shop.investmentTotal = {9000, 0, 0};
    game->shop.investmentPlanned = {0, 0, 0};
    game->shop.investmentPlanned[economy::PublicTrack] = 50000;
    game->shop.publicLevel = 9;  // the planned money is never applied
    game->date = {1, 3, 0, 0};
    runWeeks(*game, 2);
    EXPECT_EQ(game->shop.peerage, 0);

    game->shop.peerage = 9;
    // Together these are 6,442,450,941, more than 32 bits can hold, so the total has to be added
    // up in a wider type. At title 9 no amount may award anything further.
    game->shop.investmentTotal = {INT32_MAX, INT32_MAX, INT32_MAX};
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.peerage, 9);
    EXPECT_TRUE(game->eventQueue.empty());
}

TEST(Titles, ReachingTheHighestTitleQueuesNoticeTen) {
    auto game = econtest::makeGame();
    game->shop.peerage = 8;
    game->shop.investmentTotal = {90000, 0, 0};
    game->date = {1, 3, 0, 0};
    runWeeks(*game, 1);
    EXPECT_EQ(game->shop.peerage, 9);
    // The step from title 8 to 9 queues this notice alone, without the ordinary one for a granted
    // title.
    EXPECT_EQ(queue(*game), std::vector<int>{notice::HighestTitle});
}

TEST(Milestones, OneObjectAWeekInTableOrder) {
    auto game = econtest::makeGame();
    // Milestones look at the units sold of all goods together, 150 + 100 = 250; neither good alone
    // would reach the second object's 200.
    game->shop.unitsSold[0] = 150;
    game->shop.unitsSold[3] = 100;  // 250 in all: objects 0 (100) and 1 (200) are due
    game->date = {1, 3, 0, 0};
    app::clearMessageLines(*game);
    runWeeks(*game, 1);
    EXPECT_TRUE(game->shop.milestoneObjectPlaced[0]);
    // The second object is due as well but has to wait for the next settlement, since only one is
    // placed in a week.
    EXPECT_FALSE(game->shop.milestoneObjectPlaced[1]);
    EXPECT_EQ(queue(*game), std::vector<int>{notice::milestoneObjectAdded(0)});
    EXPECT_EQ(messages(*game), std::vector<std::string>{"物0が追加されました"});
    runWeeks(*game, 1);
    EXPECT_TRUE(game->shop.milestoneObjectPlaced[1]);
    EXPECT_EQ(queue(*game), (std::vector<int>{notice::milestoneObjectAdded(0), notice::milestoneObjectAdded(1)}));
    runWeeks(*game, 1);
    // The third week adds nothing: 250 units do not reach the next object, and those already
    // placed are not announced again.
    EXPECT_FALSE(game->shop.milestoneObjectPlaced[2]);
    EXPECT_EQ(game->eventQueue.size(), 2u);
}

TEST(Milestones, NothingOnceTheLastObjectStands) {
    auto game = econtest::makeGame();
    // Object 10 is the last in the table. Its flag alone ends the milestones, so the gaps before
    // it are not filled even with 100,000 units sold.
    game->shop.milestoneObjectPlaced[10] = true;  // the earlier flags are false, yet nothing follows
    game->shop.unitsSold[0] = 100000;
    game->date = {1, 3, 0, 0};
    runWeeks(*game, 1);
    EXPECT_FALSE(game->shop.milestoneObjectPlaced[0]);
    EXPECT_TRUE(game->eventQueue.empty());
}

TEST(RandomEventTimer, FiresWhenItRunsOutAndDrawsTheNext) {
    auto game = econtest::makeGame();
    game->date = {1, 3, 0, 0};
    // The first settlement lowers the count to 1 and stays quiet; the second brings it to 0, fires
    // the stored event and at once draws the next waiting time and the next event.
    game->weeksToNextRandomEvent = 2;
    game->nextRandomEventId = notice::Rats;
    runWeeks(*game, 1);
    EXPECT_TRUE(game->eventQueue.empty());
    runWeeks(*game, 1);
    EXPECT_EQ(queue(*game), std::vector<int>{notice::Rats});
    // The new wait is at least four weeks and at most fourteen.
    EXPECT_GE(game->weeksToNextRandomEvent, 4);
    EXPECT_LE(game->weeksToNextRandomEvent, 14);
    EXPECT_GE(game->nextRandomEventId, notice::FirstRandomEvent);
    EXPECT_LE(game->nextRandomEventId, notice::LastRandomEvent);
}

TEST(RandomEventTimer, ATimedEffectEndsAtTheFourthWeekChange) {
    auto game = econtest::makeGame();
    // Frame 1800 is halfway through the week. An effect counts week changes and not full weeks, so
    // one that starts here ends at the fourth change, after three and a half weeks.
    game->date = {1, 3, 2, 1800};
    economy::startTimedEffect(game->activeEffect, notice::BigSale);
    app::clearMessageLines(*game);
    runWeeks(*game, 3);
    EXPECT_TRUE(economy::isEffectActive(game->activeEffect, notice::BigSale));
    runWeeks(*game, 1);
    EXPECT_FALSE(economy::isEffectActive(game->activeEffect, notice::BigSale));
    // The end of the effect is logged once, and the three weeks before it log nothing.
    EXPECT_EQ(messages(*game), std::vector<std::string>{"大特価が終わりました"});
}

}  // namespace
