// The shop's own record: money with its clamps, popularity, sales records, the shop stage, the
// counts over goods and orders, the new-game values; the timed event effect; and the tables left
// empty at load.
#include "economy/economy_internal.h"

#include <algorithm>
#include <climits>

namespace economy {

// Changes the shop's record through small helpers that clamp, so a sale or a settlement step
// cannot push money or popularity out of range, and derives the counts and indices the rest of the
// economy reads. A sale enters through recordSale, which moves money and both sales totals
// together, while the weekly settlement calls tickActiveEffect and the order and grant helpers.
// Warehouse use, the goods count and the room for new goods all rest on isUnlocked, so the goods
// level must already have risen when grantNewGoods runs.
void reportEmptyTables(Economy& economy) {
    const auto report = [&](bool empty, const char* table) {
        if (empty) core::reportDataError(economy, table);
    };
    report(economy.goods.empty(), core::tables::Goods);
    for (std::size_t t = 0; t < economy.investments.size(); ++t) report(economy.investments[t].empty(), InvestmentTables[t]);
    report(economy.peerage.empty(), core::tables::Peerage);
    report(economy.publicity.empty(), core::tables::Publicity);
    report(economy.shopExtensions.empty(), core::tables::ShopExtension);
    report(economy.warehouseExtensions.empty(), core::tables::Warehouse);
    report(economy.events.empty(), core::tables::Events);
}

// Stops at INT32_MIN because stepping below it would be signed overflow. An order whose weeksLeft
// stands there simply stays due.
void decrementSaturating(std::int32_t& field) {
    if (field > INT32_MIN) field -= 1;
}

int stageIndex(const ShopState& shop) { return std::clamp(shop.shopStage, 0, 2); }

// Four slots to a month, 48 in all: month 2, week 3 gives 2 * 4 + 3 = 11. While advanceCalendar
// runs, the week can stand at 4 until changeMonth resets it; the clamp then yields the month's
// last slot instead of the next month's first.
int currentSlot(const GameDate& date) {
    return std::clamp(date.month, 0, 11) * 4 + std::clamp(date.week, 0, 3);
}

namespace {

// Money outside the clamps (only possible from a damaged record) is brought back first, so the
// sums below stay far from the 64-bit limits.
std::int64_t clampedMoney(std::int64_t money) { return std::clamp(money, -MoneyLimit, MoneyLimit); }

}  // namespace

void addMoney(ShopState& shop, std::int64_t amount) {
    const std::int64_t money = clampedMoney(shop.money);
    // The amount is compared with the room left, not added first, so even a huge amount cannot
    // overflow. With 100 left below the limit, adding 250 stores exactly MoneyLimit.
    if (amount > MoneyLimit - money) {
        shop.money = MoneyLimit;
    } else if (amount < -MoneyLimit - money) {
        shop.money = -MoneyLimit;
    } else {
        shop.money = money + amount;
    }
}

// Has its own tests instead of calling addMoney with -amount, since negating the lowest 64-bit
// value would overflow. The balance may go below 0, which the credit in relieveStandstill depends
// on.
void subtractMoney(ShopState& shop, std::int64_t amount) {
    const std::int64_t money = clampedMoney(shop.money);
    if (amount > money + MoneyLimit) {
        shop.money = -MoneyLimit;
    } else if (amount < money - MoneyLimit) {
        shop.money = MoneyLimit;
    } else {
        shop.money = money - amount;
    }
}

void changePopularity(ShopState& shop, std::int32_t delta) {
    // The stored value is clamped before the change as well as after: a stored 130 with -1 becomes
    // 99, where a single clamp at the end would leave 100.
    const std::int64_t value = static_cast<std::int64_t>(std::clamp(shop.popularity, 0, 100)) + delta;
    shop.popularity = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 100));
}

// Refunds go through addMoney directly and so raise the money without counting as sales.
void recordSale(ShopState& shop, std::int64_t revenue) {
    addMoney(shop, revenue);
    addSaturating(shop.salesThisMonth, revenue);
    addSaturating(shop.salesThisYear, revenue);
}

void recomputeShopStage(ShopState& shop) {
    if (shop.goodsLevel <= 3) {
        shop.shopStage = 0;
    } else if (shop.goodsLevel <= 6) {
        shop.shopStage = 1;
    } else {
        shop.shopStage = 2;
    }
}

bool isUnlocked(const Economy& economy, int goodsIndex) {
    if (goodsIndex < 0 || goodsIndex >= GoodsCount) return false;
    // The loaded table can be shorter than GoodsCount, so both bounds are needed; goods without a
    // row count as locked.
    if (static_cast<std::size_t>(goodsIndex) >= economy.goods.size()) return false;
    return economy.goods[static_cast<std::size_t>(goodsIndex)].requiredLevel <= economy.shop.goodsLevel;
}

void grantNewGoods(Economy& economy, const std::array<int, 2>& goodsIndices) {
    constexpr std::int32_t GrantedUnits = 10;
    bool cut = false;
    for (int k : goodsIndices) {
        if (k < 0 || k >= GoodsCount) continue;
        std::int32_t& stock = economy.shop.stock[static_cast<std::size_t>(k)];
        // The goods item is unlocked already, so its own units count in the used space.
        const std::int64_t room = static_cast<std::int64_t>(warehouseFreeSpace(economy)) + std::max(stock, 0);
        // The stock is set to this figure, not raised by it. With 4 units free and 3 of its own,
        // room is 7, so the stock becomes 7 and the delivery counts as cut.
        const std::int32_t units = static_cast<std::int32_t>(std::clamp<std::int64_t>(room, 0, GrantedUnits));
        if (units < GrantedUnits) cut = true;
        stock = units;
    }
    if (cut) core::addMessage(economy, "倉庫に空きが足りず、新しい品は一部しか届きませんでした");
}

// sellToCustomer and the standstill check use the count as the index range 0 to count - 1, which
// relies on goods unlocking in index order.
int unlockedGoodsCount(const Economy& economy) {
    int count = 0;
    for (int k = 0; k < GoodsCount; ++k)
        if (isUnlocked(economy, k)) ++count;
    return count;
}

int warehouseUsed(const Economy& economy) {
    std::int64_t used = 0;
    for (int k = 0; k < GoodsCount; ++k)
        if (isUnlocked(economy, k)) used += economy.shop.stock[static_cast<std::size_t>(k)];
    return saturate32(used);
}

int onOrderQuantity(const Economy& economy, int goodsIndex) {
    std::int64_t quantity = 0;
    for (const GoodsOrder& order : economy.shop.orders)
        if (order.goodsIndex == goodsIndex) quantity += order.quantity;
    return saturate32(quantity);
}

long long totalUnitsSold(const ShopState& shop) {
    long long total = 0;
    for (std::int32_t sold : shop.unitsSold) total += sold;
    return total;
}

void newGameShopState(ShopState& shop) {
    // Resetting the whole record first drops old orders, investments and sales; the values below
    // then override the defaults.
    shop = ShopState{};
    shop.money = 5000;
    for (std::size_t k = 0; k < 5; ++k) shop.stock[k] = 20;
    shop.popularity = 70;
    shop.salesBeforePopularityDrop = SalesPerPopularityDrop;
}

// ---- Timed event effect --------------------------------------------------------------------

void startTimedEffect(ActiveEffect& effect, int id) {
    effect.eventId = id;
    // tickActiveEffect lowers this once a week, so the effect ends on the fourth tick. Starting
    // another effect replaces the running one, as there is a single record.
    effect.weeksLeft = 4;
}

bool isEffectActive(const ActiveEffect& effect, int id) { return effect.eventId == id && effect.weeksLeft > 0; }

const char* effectName(int id) {
    switch (id) {
        case notice::Boom: return "好景気";
        case notice::Peddler: return "謎の行商人";
        case notice::BigSale: return "大特価";
        case notice::Plague: return "疫病";
        case notice::ClownDay: return "ピエロデー";
        default: return "";
    }
}

namespace {

// Returns nullptr, not an empty text, for other ids, so tickActiveEffect adds no blank message.
const char* effectEndMessage(int id) {
    switch (id) {
        case notice::Boom: return "好景気が終わりました";
        case notice::Peddler: return "謎の行商人が帰りました";
        case notice::BigSale: return "大特価が終わりました";
        case notice::Plague: return "疫病が終息しました";
        case notice::ClownDay: return "ピエロデーが終了しました";
        default: return nullptr;
    }
}

}  // namespace

void tickActiveEffect(Economy& economy) {
    ActiveEffect& effect = economy.activeEffect;
    if (effect.weeksLeft <= 0) return;
    effect.weeksLeft -= 1;
    if (effect.weeksLeft > 0) return;
    if (const char* message = effectEndMessage(effect.eventId)) core::addMessage(economy, message);
    // Cleared last, because the end message is looked up by the event id.
    effect = ActiveEffect{};
}

}  // namespace economy
