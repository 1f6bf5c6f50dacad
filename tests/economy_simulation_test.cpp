// Game years of the economy with the real data, seeded and headless: a simple scripted
// shopkeeper orders, invests, runs campaigns and extends through the economy's operations,
// sales come from purchases at the register, notices open and are read, and every invariant of
// the shop is checked at every week change. One line per week is printed.
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The register run covers three years; the walking customers cost far more per frame, so
// their run covers one year to keep the suite quick under the sanitizers.
constexpr int RegisterYears = 3;
constexpr int WalkingYears = 1;

// Where the sales come from. Register: a purchase at the register every so many frames, as
// often as a shopper would arrive (the customers themselves are not simulated). Walking: the
// town's own customers spawn, walk and buy.
enum class SalesSource { Register, WalkingCustomers };

// Frames between two purchases at the register: the spawn interval of the public level, twice
// as long during the plague.
int registerInterval(const Game& game) {
    static constexpr int intervals[10] = {120, 100, 100, 80, 80, 70, 70, 70, 60, 50};
    const int level = std::clamp(game.shop.publicLevel, 0, 9);
    const int interval = intervals[level];
    return economy::isEffectActive(game.activeEffect, notice::Plague) ? 2 * interval : interval;
}

// ---- The scripted shopkeeper ------------------------------------------------------------

// Orders up to a share of the warehouse for every goods item on sale that runs low, the way the
// goods menu would allow it: enough money, fewer than 30 orders, 1..9999 units.
void orderGoods(Game& game) {
    economy::ShopState& shop = game.shop;
    const int unlocked = economy::unlockedGoodsCount(game);
    if (unlocked == 0) return;
    const int capacity = economy::warehouseCapacity(game);
    const int share = std::max(capacity / unlocked, 1);
    std::int64_t incoming = 0;
    for (const auto& order : shop.orders) incoming += order.quantity;
    for (int k = 0; k < unlocked; ++k) {
        if (static_cast<int>(shop.orders.size()) >= economy::MaxOrders) return;
        const std::int64_t have = shop.stock[static_cast<std::size_t>(k)] + economy::onOrderQuantity(game, k);
        if (have * 2 >= share) continue;
        const std::int64_t room = capacity - economy::warehouseUsed(game) - incoming;
        std::int64_t quantity = std::min<std::int64_t>({share - have, room, 9999});
        const std::int64_t price = economy::effectiveBuyPrice(game, k);
        if (price > 0) quantity = std::min<std::int64_t>(quantity, (shop.money - 500) / price);
        if (quantity < 1) continue;
        economy::subtractMoney(shop, quantity * price);
        shop.orders.push_back({k, static_cast<std::int32_t>(quantity), economy::orderLeadWeeks(game, k)});
        incoming += quantity;
    }
}

// Extends whenever allowed (keeping some money for goods), runs a campaign when popularity
// sags, and pays what is left above a reserve into the tracks, the goods track first.
void manageShop(Game& game) {
    economy::ShopState& shop = game.shop;
    if (!economy::shopExtensionRefusal(game)) economy::extendShop(game);
    if (!economy::warehouseExtensionRefusal(game)) {
        const auto& row = game.warehouseExtensions[static_cast<std::size_t>(shop.warehouseStage)];
        if (shop.money - row.cost >= 3000) economy::extendWarehouse(game);
    }
    if (shop.popularity < 60 && !shop.publicityUsedThisMonth) {
        for (int row = static_cast<int>(game.publicity.size()) - 1; row >= 0; --row) {
            if (economy::campaignAvailable(game, row) && shop.money - game.publicity[static_cast<std::size_t>(row)].cost >= 2000) {
                economy::runCampaign(game, row);
                break;
            }
        }
    }
    const std::int64_t reserve = 4000 + 1000LL * economy::unlockedGoodsCount(game);
    for (int track : {economy::GoodsTrack, economy::IndustryTrack, economy::PublicTrack}) {
        const std::int64_t spare = shop.money - reserve;
        if (spare <= 0) return;
        if (economy::trackLevel(shop, track) >= 9) continue;
        const economy::Facility* next = economy::nextFacility(game, track);
        if (!next) continue;
        const std::size_t t = static_cast<std::size_t>(track);
        // The goods track waiting for the shop extension takes nothing.
        if (shop.investmentDone[t] >= next->levelCost) continue;
        const std::int64_t wanted = next->levelCost - shop.investmentDone[t] - shop.investmentPlanned[t];
        const std::int64_t amount = std::min<std::int64_t>({wanted, spare / 2 + 1, economy::PlannedLimit});
        if (amount > 0) economy::payInvestment(game, track, static_cast<std::int32_t>(amount));
    }
}

// ---- Invariants ----------------------------------------------------------------------------

void checkInvariants(Game& game, const std::string& when) {
    const economy::ShopState& shop = game.shop;
    ASSERT_LE(shop.money, economy::MoneyLimit) << when;
    ASSERT_GE(shop.money, -economy::MoneyLimit) << when;
    for (std::size_t k = 0; k < shop.stock.size(); ++k) ASSERT_GE(shop.stock[k], 0) << when << " goods " << k;
    ASSERT_GE(shop.popularity, 0) << when;
    ASSERT_LE(shop.popularity, 100) << when;
    ASSERT_LE(shop.orders.size(), static_cast<std::size_t>(economy::MaxOrders)) << when;
    for (const auto& order : shop.orders) {
        ASSERT_GE(order.quantity, 1) << when;
        ASSERT_LE(order.quantity, 9999) << when;
    }
    ASSERT_GE(shop.peerage, 0) << when;
    ASSERT_LE(shop.peerage, 9) << when;
    ASSERT_GE(shop.warehouseStage, 0) << when;
    ASSERT_LE(shop.warehouseStage, 9) << when;
    for (int track : {economy::GoodsTrack, economy::IndustryTrack, economy::PublicTrack}) {
        const std::size_t t = static_cast<std::size_t>(track);
        const int level = economy::trackLevel(shop, track);
        ASSERT_GE(level, 0) << when;
        ASSERT_LE(level, 9) << when;
        ASSERT_GE(shop.investmentDone[t], 0) << when;
        ASSERT_GE(shop.investmentPlanned[t], 0) << when;
        ASSERT_LE(shop.investmentPlanned[t], economy::PlannedLimit) << when;
        if (level == 9) {
            ASSERT_EQ(shop.investmentDone[t], 0) << when << " track " << track;
            continue;
        }
        const auto& table = game.investments[t];
        ASSERT_GT(table.size(), static_cast<std::size_t>(level + 1)) << when;
        const int cost = table[static_cast<std::size_t>(level + 1)].levelCost;
        const bool waiting = track == economy::GoodsTrack && economy::goodsTrackWaitsForExtension(level) && shop.investmentDone[t] == cost;
        if (!waiting) { ASSERT_LT(shop.investmentDone[t], cost) << when << " track " << track; }
    }
    economy::ShopState recomputed = shop;
    economy::recomputeShopStage(recomputed);
    ASSERT_EQ(shop.shopStage, recomputed.shopStage) << when;
    for (int id : game.eventQueue) {
        ASSERT_GE(id, 0) << when;
        ASSERT_LE(id, 71) << when;
    }
    ASSERT_GE(game.date.week, 0);
    ASSERT_LE(game.date.week, 3);
}

int stockTotal(const economy::ShopState& shop) {
    long long total = 0;
    for (std::int32_t units : shop.stock) total += units;
    return static_cast<int>(total);
}

// ---- The run -------------------------------------------------------------------------------

struct RunSummary {
    int weeks = 0;
    int noticesShown = 0;
    int endings = 0;
    long long unitsSold = 0;
};

RunSummary runYears(SalesSource source, int years, std::uint64_t seed) {
    RunSummary summary;
    auto gamePtr = test::startedGame();
    Game& game = *gamePtr;
    platform::seedRandom(seed);
    game.scene = app::InGame;
    economy::pushNotice(game, 63);
    int framesToPurchase = registerInterval(game);
    std::vector<int> shownThisWeek;

    const int totalWeeks = years * economy::WeeksPerYear;
    while (summary.weeks < totalWeeks) {
        if (game.scene == app::EndingRoll) {
            // The ending roll runs on its own and hands the town back.
            ++summary.endings;
            for (int frame = 0; frame < 5000 && game.scene == app::EndingRoll; ++frame) app::updateEnding(game);
            game.scene = app::InGame;
        }
        if (game.eventWindowOpen) {
            // The player reads each notice for half a second, then presses Confirm.
            game.input = core::InputState{};
            for (int frame = 0; frame < 30 && game.eventWindowOpen; ++frame) economy::updateEventWindow(game);
            game.input.z = 1;
            if (game.eventWindowOpen) economy::updateEventWindow(game);
            game.input.z = 0;
            continue;
        }

        // One frame of running world time, in the in-game scene's order.
        economy::advanceCalendar(game);
        if (source == SalesSource::WalkingCustomers) {
            town::updateCustomers(game);
        } else if (--framesToPurchase <= 0) {
            // A shopper comes as often as popularity allows.
            if (platform::randomInt(99) < game.shop.popularity) town::completePurchase(game);
            framesToPurchase = registerInterval(game);
        }
        const bool wasOpen = game.eventWindowOpen;
        economy::updateNoticeTiming(game);
        if (!wasOpen && game.eventWindowOpen) {
            shownThisWeek.push_back(game.eventWindow.currentId);
            ++summary.noticesShown;
        }

        if (game.date.frameInWeek != 0) continue;
        // A week has just ended: check, report, and let the shopkeeper act.
        ++summary.weeks;
        const core::GameDate& d = game.date;
        const std::string when = "year " + std::to_string(d.year + 1) + " month " + std::to_string(d.month + 1) +
                                 " week " + std::to_string(d.week + 1);
        checkInvariants(game, when);
        if (::testing::Test::HasFatalFailure()) return summary;
        std::string notices;
        for (int id : shownThisWeek) notices += (notices.empty() ? "" : ",") + std::to_string(id);
        std::printf("%4d/%02d/%d money %12lld stock %5d levels %d/%d/%d stage %d wh %d title %d pop %3d orders %2zu notices [%s]\n",
                    d.year + 1, d.month + 1, d.week + 1, static_cast<long long>(game.shop.money), stockTotal(game.shop),
                    game.shop.goodsLevel, game.shop.industryLevel, game.shop.publicLevel, game.shop.shopStage,
                    game.shop.warehouseStage, game.shop.peerage, game.shop.popularity, game.shop.orders.size(), notices.c_str());
        shownThisWeek.clear();
        orderGoods(game);
        manageShop(game);
        checkInvariants(game, when + " after the shopkeeper");
        if (::testing::Test::HasFatalFailure()) return summary;
    }
    summary.unitsSold = economy::totalUnitsSold(game.shop);
    return summary;
}

bool realDataPresent() { return platform::readDataFile("Data/Goods/goods_info.csv").has_value(); }

TEST(EconomySimulation, ThreeYearsWithPurchasesAtTheRegister) {
    ASSERT_TRUE(realDataPresent()) << "Data/Goods/goods_info.csv is missing";
    const RunSummary summary = runYears(SalesSource::Register, RegisterYears, 2024);
    if (HasFatalFailure()) return;
    EXPECT_EQ(summary.weeks, RegisterYears * economy::WeeksPerYear);
    EXPECT_GT(summary.unitsSold, 0);
    EXPECT_GT(summary.noticesShown, 3);
}

TEST(EconomySimulation, AYearWithWalkingCustomers) {
    ASSERT_TRUE(realDataPresent()) << "Data/Goods/goods_info.csv is missing";
    const RunSummary summary = runYears(SalesSource::WalkingCustomers, WalkingYears, 7);
    if (HasFatalFailure()) return;
    EXPECT_EQ(summary.weeks, WalkingYears * economy::WeeksPerYear);
    EXPECT_GT(summary.unitsSold, 0);
    EXPECT_GT(summary.noticesShown, 3);
}

}  // namespace
