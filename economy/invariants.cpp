// The invariants of the economy's state: what every state the rules can reach holds. The weekly
// settlement keeps them; the loader refuses a save whose state breaks one, and the headless
// players check them every week.
#include "economy/economy_internal.h"

#include <algorithm>

namespace economy {
namespace {

// Units the new game puts in stock: the warehouse may hold them before its first extension.
constexpr std::int64_t NewGameStock = 5 * 20;
// Units of each goods item a rise of the goods level (or a shop extension) hands out.
constexpr std::int64_t GrantedUnits = 10;

// The goods levels a shop stage allows: the goods track waits at 3 and 6 for the extensions,
// and each extension raises the level by one.
struct LevelSpan {
    int low, high;
};
constexpr LevelSpan levelsOfStage(int stage) { return {stage == 0 ? 0 : 3 * stage + 1, 3 * stage + 3}; }

class Check {
public:
    explicit Check(std::vector<BrokenInvariant>& broken) : broken_(broken) {}
    void require(bool holds, Invariant which, std::string reason) {
        if (!holds) broken_.push_back(BrokenInvariant{which, std::move(reason)});
    }

private:
    std::vector<BrokenInvariant>& broken_;
};

std::string goodsWords(int k) { return "商品 " + std::to_string(k + 1) + " "; }

bool unlockedIn(const Economy& economy, int k) {
    return static_cast<std::size_t>(k) < economy.goods.size() &&
           economy.goods[static_cast<std::size_t>(k)].requiredLevel <= economy.shop.goodsLevel;
}

void checkCounters(const Economy& economy, Check& check) {
    const ShopState& shop = economy.shop;
    check.require(shop.money >= -MoneyLimit && shop.money <= MoneyLimit, Invariant::Money,
                  "資金 " + std::to_string(shop.money) + " がこのゲームの上限を超えています");
    for (std::int32_t level : {shop.peerage, shop.goodsLevel, shop.industryLevel, shop.publicLevel})
        check.require(level >= 0 && level <= 9, Invariant::Levels,
                      "レベルか爵位の値 " + std::to_string(level) + " が 0〜9 の外です");
    check.require(shop.warehouseStage >= 0 && shop.warehouseStage <= 9, Invariant::Levels,
                  "倉庫の規模 " + std::to_string(shop.warehouseStage) + " が 0〜9 の外です");
    check.require(shop.popularity >= 0 && shop.popularity <= 100, Invariant::Counters,
                  "人気 " + std::to_string(shop.popularity) + " が 0〜100 の外です");
    bool countersHold = shop.salesThisMonth >= 0 && shop.salesLastMonth >= 0 && shop.salesThisYear >= 0 &&
                        shop.salesLastYear >= 0;
    for (std::int32_t sold : shop.unitsSold) countersHold = countersHold && sold >= 0;
    for (std::size_t t = 0; t < 3; ++t)
        countersHold = countersHold && shop.investmentDone[t] >= 0 && shop.investmentTotal[t] >= 0 &&
                       shop.investmentPlanned[t] >= 0 && shop.investmentPlanned[t] <= PlannedLimit;
    check.require(countersHold, Invariant::Counters, "売上か投資の記録に負の値か上限を超える値があります");
}

void checkShopStage(const Economy& economy, Check& check) {
    const ShopState& shop = economy.shop;
    if (shop.shopStage < 0 || shop.shopStage > 2) {
        check.require(false, Invariant::GoodsLevelFitsStage, "店の規模 " + std::to_string(shop.shopStage) + " が 0〜2 の外です");
        return;
    }
    const LevelSpan span = levelsOfStage(shop.shopStage);
    check.require(shop.goodsLevel >= span.low && shop.goodsLevel <= span.high, Invariant::GoodsLevelFitsStage,
                  "商品レベル " + std::to_string(shop.goodsLevel) + " は店の規模 " + std::to_string(shop.shopStage) +
                      " ではありえません (" + std::to_string(span.low) + "〜" + std::to_string(span.high) + " です)");
}

void checkStock(const Economy& economy, Check& check) {
    const ShopState& shop = economy.shop;
    std::int64_t used = 0, granted = 0;
    for (int k = 0; k < GoodsCount; ++k) {
        const std::int32_t units = shop.stock[static_cast<std::size_t>(k)];
        check.require(units >= 0, Invariant::Stock, goodsWords(k) + "の在庫 " + std::to_string(units) + " が負の値です");
        if (!unlockedIn(economy, k)) {
            check.require(units == 0, Invariant::Stock,
                          goodsWords(k) + "はまだ扱えない商品なのに在庫が " + std::to_string(units) + " あります");
            continue;
        }
        used += units;
        if (economy.goods[static_cast<std::size_t>(k)].requiredLevel > 0) granted += GrantedUnits;
    }
    // A delivery fills the warehouse up to its capacity and no further; the new game's stock and
    // the units a level rise hands out may come on top of a full warehouse.
    const std::size_t stage = static_cast<std::size_t>(std::max(shop.warehouseStage, 0));
    const std::int64_t capacity =
        stage < economy.warehouseExtensions.size() ? economy.warehouseExtensions[stage].capacity : 0;
    const std::int64_t most = std::max(capacity, NewGameStock) + granted;
    check.require(used <= most, Invariant::Stock,
                  "在庫の合計 " + std::to_string(used) + " が倉庫に入る数 " + std::to_string(most) + " を超えています");
    check.require(shop.orders.size() <= static_cast<std::size_t>(MaxOrders), Invariant::Stock,
                  "注文の数 " + std::to_string(shop.orders.size()) + " が上限を超えています");
    for (std::size_t i = 0; i < shop.orders.size(); ++i) {
        const GoodsOrder& order = shop.orders[i];
        check.require(order.quantity > 0 && order.weeksLeft >= 0 && unlockedIn(economy, order.goodsIndex), Invariant::Stock,
                      "注文 " + std::to_string(i + 1) + " はまだ扱えない商品か、ありえない数量の注文です");
    }
}

// The price walk writes the current week's slot each week and the new year clears the year's
// slots: the slots up to the current week hold a price, the later ones 0, and last year's slots
// all hold one. A goods item whose price band reaches 0 can hold 0 as a price; its 0s say
// nothing.
void checkPriceHistory(const Economy& economy, Check& check) {
    const int current = currentSlot(economy.date);
    for (int k = 0; k < GoodsCount && static_cast<std::size_t>(k) < economy.goods.size(); ++k) {
        const Goods& goods = economy.goods[static_cast<std::size_t>(k)];
        bool zeroPossible = goods.basePrice[0] <= 0;
        for (std::size_t s = 0; s < 3; ++s)
            zeroPossible = zeroPossible || std::int64_t{goods.basePrice[s]} - goods.priceRange[s] <= 0;
        for (int w = 0; w < WeeksPerYear; ++w) {
            const std::int32_t price = goods.weeklyBuyPrice[static_cast<std::size_t>(w)];
            const std::string week = std::to_string(w / 4 + 1) + "月第" + std::to_string(w % 4 + 1) + "週";
            if (w > current) {
                check.require(price == 0, Invariant::PriceHistory,
                              goodsWords(k) + "に、まだ来ていない " + week + " の仕入れ値があります");
            } else if (!zeroPossible) {
                check.require(price != 0, Invariant::PriceHistory,
                              goodsWords(k) + "の " + week + " の仕入れ値がありません (日付と合いません)");
            }
            if (!zeroPossible)
                check.require(goods.lastYearBuyPrice[static_cast<std::size_t>(w)] != 0, Invariant::PriceHistory,
                              goodsWords(k) + "の去年の " + week + " の仕入れ値がありません");
        }
    }
}

}  // namespace

std::vector<BrokenInvariant> brokenInvariants(const Economy& economy) {
    std::vector<BrokenInvariant> broken;
    Check check(broken);
    checkCounters(economy, check);
    checkShopStage(economy, check);
    checkStock(economy, check);
    checkPriceHistory(economy, check);
    return broken;
}

std::optional<BrokenInvariant> firstBrokenInvariant(const Economy& economy) {
    std::vector<BrokenInvariant> broken = brokenInvariants(economy);
    if (broken.empty()) return std::nullopt;
    return std::move(broken.front());
}

const char* invariantName(Invariant which) {
    switch (which) {
        case Invariant::Money: return "money within its limits";
        case Invariant::Levels: return "levels, title and warehouse stage within their ranges";
        case Invariant::Counters: return "popularity, sales and investment counters within their ranges";
        case Invariant::GoodsLevelFitsStage: return "goods level within what the shop stage allows";
        case Invariant::Stock: return "stock and orders within the capacity and the unlocked goods";
        case Invariant::PriceHistory: return "price history consistent with the date";
    }
    return "";
}

}  // namespace economy
