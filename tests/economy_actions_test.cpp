// The player's actions as operations: each refusal in its order with nothing changed, and each
// success with its money, records and log line; orders within the free space and investments
// within what a track can still take, so that no money is lost.
#include "economy_support.h"

#include <numeric>

namespace {

using econtest::messages;
using Refusal = economy::Refusal;

// Each case is built to fail for one reason. With 30 in stock and 20 on order, 50 units fit and 51
// do not; 101 units in an empty warehouse get the capacity message instead, so that check comes
// before the one for free space. Money of 50 and of -1 likewise give two different refusals.
TEST(OrderGoods, RefusalsAndFreeSpace) {
    // The test warehouse holds 100 at stage 0; goods 0..4 are offered at level 0 at 100..140.
    const struct {
        const char* name;
        std::int32_t stockOfGoods0;
        std::int32_t onOrder;  // units of goods 1 already ordered
        std::int64_t money;
        int goods;
        std::int64_t quantity;
        Refusal refusal;
    } cases[] = {
        {"fits", 0, 0, 100'000, 0, 60, std::nullopt},
        {"fills the free space exactly", 30, 20, 100'000, 0, 50, std::nullopt},
        {"larger than the free space", 30, 20, 100'000, 0, 51, "倉庫の空きを超えて注文できません"},
        {"larger than the capacity", 0, 0, 100'000, 0, 101, "倉庫の最大容量以上は設定できません"},
        {"no quantity", 0, 0, 100'000, 0, 0, "数値を設定してください"},
        {"goods not offered yet", 0, 0, 100'000, 5, 1, "その商品はまだ扱えません"},
        {"too dear", 0, 0, 50, 0, 1, "資金が足りません"},
        {"in debt", 0, 0, -1, 0, 1, "資金がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = econtest::makeGame();
        game->shop.stock = {};
        game->shop.stock[0] = c.stockOfGoods0;
        // Units on order take up space before they arrive, so a case can fill the warehouse
        // through stock, orders or both.
        if (c.onOrder > 0) game->shop.orders.push_back({1, c.onOrder, 2});
        game->shop.money = c.money;
        // Price and free space are read before the order, because the checks after it compare
        // against the state the order started from.
        const std::int64_t price = economy::effectiveBuyPrice(*game, c.goods);
        const int freeBefore = economy::warehouseFreeSpace(*game);
        EXPECT_EQ(freeBefore, 100 - c.stockOfGoods0 - c.onOrder);

        EXPECT_EQ(economy::orderGoods(*game, c.goods, c.quantity), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(game->shop.money, c.money);
            // The order a case was set up with must survive a refusal, so the expected count is 1
            // or 0 and not simply 0.
            EXPECT_EQ(game->shop.orders.size(), c.onOrder > 0 ? 1u : 0u);
            EXPECT_TRUE(messages(*game).empty());
        } else {
            EXPECT_EQ(game->shop.money, c.money - price * c.quantity);
            // back() on an empty list is undefined, so the test stops here if no order was
            // recorded.
            ASSERT_FALSE(game->shop.orders.empty());
            EXPECT_EQ(game->shop.orders.back().quantity, c.quantity);
            EXPECT_EQ(game->shop.orders.back().weeksLeft, economy::orderLeadWeeks(*game, c.goods));
            EXPECT_EQ(economy::warehouseFreeSpace(*game), freeBefore - c.quantity);
            EXPECT_EQ(messages(*game).back(), "品" + std::to_string(c.goods) + "の仕入れ先に注文を出しました");
        }
    }
}

TEST(OrderGoods, EveryOrderTheWarehouseAcceptsArrivesWhole) {
    auto game = econtest::makeGame();
    game->shop.money = 1'000'000;
    game->shop.stock = {};
    // Five orders of 20 units fill the 100 places exactly, with an empty stock. The money is set
    // high so that it cannot be the cause of a refusal.
    for (int k = 0; k < 5; ++k) ASSERT_EQ(economy::orderGoods(*game, k, 20), std::nullopt);
    EXPECT_EQ(economy::warehouseFreeSpace(*game), 0);
    // Nothing has arrived yet, but a single further unit is refused because the orders have
    // already claimed the space.
    EXPECT_TRUE(economy::orderGoods(*game, 0, 1).has_value());
    // Long enough for all five orders to arrive; the empty order list below confirms it.
    econtest::runWeeks(*game, 5);
    EXPECT_TRUE(game->shop.orders.empty());
    EXPECT_EQ(economy::warehouseUsed(*game), 100);
    // The searched text is the log line about a full warehouse. Its absence, together with 100
    // units in use, shows that no delivery was cut short.
    for (const std::string& line : messages(*game))
        EXPECT_EQ(line.find("倉庫が一杯"), std::string::npos) << line;
}

// The room is the cost of the rows still open, less the money done and planned. From goods level
// 4, rows 5 to 7 cost 5000 + 6000 + 7000 = 18000; less 1000 done and 2000 planned, 15000 remains.
// At goods level 3 with 4000 done, row 4 is paid up and the track waits, so the room is 0.
TEST(Invest, RoomRefusalsAndSuccess) {
    // Every test track: row k costs 1000 k. The goods track fills row 4 and then waits.
    const struct {
        const char* name;
        int track;
        // Done is money already applied to the next row, and planned is money paid in but not yet
        // applied. Both reduce the room.
        std::int32_t level, done, planned;
        std::int64_t room;
        std::int64_t amount;
        Refusal refusal;
    } cases[] = {
        {"industry from level 0 takes rows 1..9", economy::IndustryTrack, 0, 0, 0, 45'000, 45'000, std::nullopt},
        {"goods from level 0 takes rows 1..4", economy::GoodsTrack, 0, 0, 0, 10'000, 10'001,
         "あと10000までしか投資できません"},
        {"goods at level 3 fills row 4", economy::GoodsTrack, 3, 3'500, 0, 500, 500, std::nullopt},
        {"goods waiting for the extension", economy::GoodsTrack, 3, 4'000, 0, 0, 1, "先に増築してください"},
        {"goods from level 4 takes rows 5..7", economy::GoodsTrack, 4, 1'000, 2'000, 15'000, 15'000, std::nullopt},
        {"planned money counts", economy::PublicTrack, 8, 2'000, 6'000, 1'000, 1'001,
         "あと1000までしか投資できません"},
        {"planned money fills the track", economy::PublicTrack, 8, 2'000, 7'000, 0, 1, "これ以上投資できません"},
        {"level 9", economy::PublicTrack, 9, 0, 0, 0, 1, "これ以上投資できません"},
        {"no amount", economy::PublicTrack, 0, 0, 0, 45'000, 0, "数値を設定してください"},
        {"more than the money", economy::PublicTrack, 0, 0, 0, 45'000, 20'001, "資金が足りません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = econtest::makeGame();
        game->shop.money = 20'000;
        // The industry case invests 45000, which the usual 20000 could not pay. The usual sum
        // stays for the others, since the last case needs 20001 to be one more than the player
        // has.
        if (c.track == economy::IndustryTrack) game->shop.money = 50'000;
        game->shop.goodsLevel = c.track == economy::GoodsTrack ? c.level : 0;
        game->shop.industryLevel = c.track == economy::IndustryTrack ? c.level : 0;
        game->shop.publicLevel = c.track == economy::PublicTrack ? c.level : 0;
        // The track number is also the index into the investment arrays and into the message
        // prefixes below, so the three must keep the same order.
        const auto t = static_cast<std::size_t>(c.track);
        game->shop.investmentDone[t] = c.done;
        game->shop.investmentPlanned[t] = c.planned;
        const std::int64_t money = game->shop.money;
        EXPECT_EQ(economy::investmentRoom(*game, c.track), c.room);

        EXPECT_EQ(economy::invest(*game, c.track, c.amount), c.refusal);
        if (c.refusal) {
            EXPECT_EQ(game->shop.money, money);
            EXPECT_EQ(game->shop.investmentPlanned[t], c.planned);
            EXPECT_TRUE(messages(*game).empty());
        } else {
            EXPECT_EQ(game->shop.money, money - c.amount);
            EXPECT_EQ(game->shop.investmentPlanned[t], c.planned + c.amount);
            // The room shrinks as soon as the money is planned, not when a later week applies it.
            // This is what stops two investments in a row from overfilling a track.
            EXPECT_EQ(economy::investmentRoom(*game, c.track), c.room - c.amount);
            const char* prefix[3] = {"商品投資に", "産業投資に", "公共投資に"};
            EXPECT_EQ(messages(*game).back(), prefix[c.track] + std::to_string(c.amount) + "投資しました");
        }
    }
}

TEST(Invest, TheRoomIsAppliedInFullAndNothingIsDropped) {
    for (int track : {economy::GoodsTrack, economy::IndustryTrack, economy::PublicTrack}) {
        SCOPED_TRACE(track);
        auto game = econtest::makeGame();
        game->shop.money = 100'000;
        // Investing exactly the room is the largest accepted amount, so any loss while it is
        // applied would show up in the total.
        const std::int64_t room = economy::investmentRoom(*game, track);
        ASSERT_EQ(economy::invest(*game, track, room), std::nullopt);
        // Planned money is applied as weeks pass, so the test runs enough of them for the planned
        // sum to reach 0.
        econtest::runWeeks(*game, 200);
        const auto t = static_cast<std::size_t>(track);
        EXPECT_EQ(game->shop.investmentPlanned[t], 0);
        EXPECT_EQ(game->shop.investmentTotal[t], room) << "every unit paid in was applied";
        EXPECT_EQ(economy::investmentRoom(*game, track), 0);
    }
}

TEST(Invest, TheRoomStaysWithinThePlannedLimit) {
    auto game = econtest::makeGame();
    // Rows 1 and 2 cost 90000000 each, so the track could take far more than may be planned at
    // once. The limit on planned money, and not the cost of the rows, then decides the room.
    platform::fake::state().dataFiles["Data/Investment/public_investment.csv"] =
        "level,cost,limit,name,effect\r\n0,0,1,a,b\r\n1,90000000,1,a,b\r\n2,90000000,1,a,b\r\n3,1,1,a,b\r\n"
        "4,1,1,a,b\r\n5,1,1,a,b\r\n6,1,1,a,b\r\n7,1,1,a,b\r\n8,1,1,a,b\r\n9,1,1,a,b\r\n";
    // The tables were read when the game was made, so the replaced file has no effect until they
    // are loaded again.
    economy::loadInvestmentTables(*game);
    game->shop.money = 200'000'000;
    game->shop.investmentPlanned[economy::PublicTrack] = 99'999'950;
    // The limit is 99999999, and 99999999 - 99999950 = 49.
    EXPECT_EQ(economy::investmentRoom(*game, economy::PublicTrack), 49);
    EXPECT_EQ(economy::invest(*game, economy::PublicTrack, 10'000'000), "あと49までしか投資できません");
    EXPECT_EQ(economy::invest(*game, economy::PublicTrack, 49), std::nullopt);
    EXPECT_EQ(game->shop.investmentPlanned[economy::PublicTrack], economy::PlannedLimit);
}

// Each refused case passes the other conditions: the two with 10000 money can afford their
// campaign, and 199 is one short of the 200 that row 1 costs. When row 1 runs, popularity goes
// from 50 to 60.
TEST(Campaigns, RefusalsAndSuccess) {
    // Campaign k costs 100 (k + 1), gains 5 (k + 1) and needs title k.
    const struct {
        const char* name;
        int row, peerage;
        bool usedThisMonth;
        std::int64_t money;
        Refusal refusal;
    } cases[] = {
        {"runs", 1, 1, false, 200, std::nullopt},
        {"title too low", 2, 1, false, 10'000, "爵位が条件に合っていません"},
        {"once a month", 0, 0, true, 10'000, "宣伝は月に一度しか行えません"},
        {"too little money", 1, 1, false, 199, "資金が足りません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = econtest::makeGame();
        game->shop.peerage = c.peerage;
        game->shop.publicityUsedThisMonth = c.usedThisMonth;
        game->shop.money = c.money;
        game->shop.popularity = 50;
        EXPECT_EQ(economy::startCampaign(*game, c.row), c.refusal);
        EXPECT_EQ(game->shop.money, c.refusal ? c.money : c.money - 100 * (c.row + 1));
        EXPECT_EQ(game->shop.popularity, c.refusal ? 50 : 50 + 5 * (c.row + 1));
        // A refusal must not use up the month's campaign, so the flag keeps the value the case
        // gave it.
        EXPECT_EQ(game->shop.publicityUsedThisMonth, c.refusal ? c.usedThisMonth : true);
    }
}

TEST(Extensions, OperationsCheckBeforeTheyBuild) {
    auto game = econtest::makeGame();
    // One unit short, to pin the boundary: 999 is refused and 1000 is accepted, leaving exactly 0.
    game->shop.money = 999;  // the test warehouse costs 1000 from stage 0
    EXPECT_EQ(economy::buildWarehouseExtension(*game), "資金が足りません");
    EXPECT_EQ(game->shop.warehouseStage, 0);
    game->shop.money = 1000;
    EXPECT_EQ(economy::buildWarehouseExtension(*game), std::nullopt);
    EXPECT_EQ(game->shop.warehouseStage, 1);
    EXPECT_EQ(game->shop.money, 0);
    // Money is 0 at this point, yet the refusal names the title, so the title is checked before
    // the money.
    EXPECT_EQ(economy::buildShopExtension(*game), "爵位が条件に合っていません");
    EXPECT_EQ(game->shop.shopStage, 0);
}

TEST(Decorations, ChoosingARowTheTitleOffers) {
    auto game = econtest::makeGame();
    // Row k needs title k, and the ids start at 10 and 20, so an id cannot be mistaken for a row.
    // Choosing row 1 must store 11 or 21, not 1.
    for (int k = 0; k < 3; ++k) {
        game->clerkFigures.push_back(town::ClerkFigure{10 + k, "店員" + std::to_string(k), k, 0});
        game->floorStyles.push_back(town::DecorationStyle{20 + k, "床" + std::to_string(k), k, {}});
    }
    // Title 1 allows row 1 and refuses row 2. Row 3 is past the end of the list, and kind 7 is no
    // decoration at all; both get the same message.
    game->shop.peerage = 1;
    const struct {
        int kind, row;
        Refusal refusal;
        std::int32_t clerk, floor;
    } cases[] = {
        {town::ClerkDecoration, 1, std::nullopt, 11, 0},
        {town::ClerkDecoration, 2, "爵位が条件に合っていません", 0, 0},
        {town::FloorDecoration, 1, std::nullopt, 0, 21},
        {town::FloorDecoration, 3, "その装飾はありません", 0, 0},
        {7, 0, "その装飾はありません", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // All cases share one game, so both styles go back to 0. This also shows that choosing one
        // kind leaves the other alone and that a refusal stores nothing.
        game->shop.clerkStyle = 0;
        game->shop.floorStyle = 0;
        EXPECT_EQ(town::chooseDecoration(*game, c.kind, c.row), c.refusal);
        EXPECT_EQ(game->shop.clerkStyle, c.clerk);
        EXPECT_EQ(game->shop.floorStyle, c.floor);
    }
}

}  // namespace
