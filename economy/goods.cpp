// The goods catalogue and the weekly buy prices: the bounded random walk, the look-backs and
// averages, the delivery time of an order and the prices the shop pays and charges.
#include "economy/economy_internal.h"

#include <algorithm>

namespace economy {
namespace {

// Keeps two years of weekly buy prices for each goods item, 48 slots a year and four to a month,
// and answers price questions from them. rollPriceTrend starts a new trend with a fresh price, and
// weeklyPriceMove continues it or starts another; both write the slot of the current date, so the
// date has to be advanced first. At the new year rollYearPriceHistory has to run before the weekly
// move, which looks back into last year's slots. In this year's slots 0 stands for a week without
// a price yet, and the averages depend on that. Base, range, step, selling price and delivery time
// each have three columns, chosen by the shop's stage.
std::int32_t column(const std::array<std::int32_t, 3>& values, const ShopState& shop) {
    return values[static_cast<std::size_t>(stageIndex(shop))];
}

// Indexes from GoodsCount upwards are reported even if the table has more rows, since the rest of
// the economy handles exactly GoodsCount items.
Goods* mutableGoodsAt(Economy& economy, int goodsIndex) {
    if (goodsIndex >= GoodsCount) {
        core::reportDataError(economy, core::tables::Goods);
        return nullptr;
    }
    return core::checkedAt(economy, economy.goods, goodsIndex, core::tables::Goods);
}

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

}  // namespace

const Goods* checkedGoodsAt(Economy& economy, int goodsIndex) { return mutableGoodsAt(economy, goodsIndex); }

// The silent counterpart of checkedGoodsAt: it takes a const Economy, records no data error and
// leaves the null to the caller.
const Goods* goodsAt(const Economy& economy, int goodsIndex) {
    return goodsIndex < GoodsCount ? rowAt(economy.goods, goodsIndex) : nullptr;
}

void loadGoodsCatalogue(Economy& economy) {
    const core::TableSchema& schema = core::tableSchema(core::tables::Goods);
    const core::TableText table = core::readTable(economy, schema);
    economy.goods.clear();
    core::checkShape(economy, table, schema);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        auto number = [&](std::size_t column) { return core::intField(economy, table, r, schema, column); };
        Goods goods;
        goods.id = number(0);
        goods.name = core::textField(row, 1);
        goods.requiredLevel = number(2);
        // The columns lie in five groups of three, one column per shop stage: for s = 1 these are
        // columns 4, 7, 10, 13 and 16.
        for (std::size_t s = 0; s < 3; ++s) {
            goods.basePrice[s] = number(3 + s);
            goods.priceRange[s] = number(6 + s);
            goods.priceStep[s] = number(9 + s);
            goods.sellPrice[s] = number(12 + s);
            goods.purchaseWeeks[s] = number(15 + s);
        }
        economy.goods.push_back(std::move(goods));
    }
    core::requireRows(economy, table.opened, economy.goods.size(), schema);
}

void initPriceHistory(Economy& economy) {
    for (int k = 0; k < GoodsCount; ++k) {
        Goods* goods = mutableGoodsAt(economy, k);
        if (!goods) continue;
        goods->weeklyBuyPrice.fill(0);
        // Gives the look-backs and last year's averages a real price during the first year, when
        // no earlier year was played.
        goods->lastYearBuyPrice.fill(goods->basePrice[0]);
        rollPriceTrend(economy, k);
    }
}

// Draws a price on either side of the base but not the base itself: with base 100 and range 20 it
// lies in 80 to 99 or 101 to 120. Direction and length of the trend are drawn separately from the
// price, so a price above the base may still go on rising.
void rollPriceTrend(Economy& economy, int goodsIndex) {
    Goods* goods = mutableGoodsAt(economy, goodsIndex);
    if (!goods) return;
    const std::int64_t base = column(goods->basePrice, economy.shop);
    const std::int64_t range = column(goods->priceRange, economy.shop);
    // A range below 1 (damaged data) draws nothing and gives an offset of 1.
    const std::int64_t offset = 1 + platform::randomInt(saturate32(range - 1));
    const std::int64_t price = platform::randomInt(1) == 0 ? base + offset : base - offset;
    goods->weeklyBuyPrice[slot(currentSlot(economy.date))] = saturate32(price);
    goods->trendFalling = platform::randomInt(1) == 1;
    // Gives 1 to 4. weeklyPriceMove counts down before it tests, so a 1 leads to a new roll the
    // very next week and a 4 allows three steps before that.
    goods->trendWeeksLeft = 1 + platform::randomInt(3);
}

namespace {

// The price of the week before the current one, across month and year boundaries.
std::int32_t previousWeekPrice(const Goods& goods, int currentSlotIndex) {
    if (currentSlotIndex == 0) return goods.lastYearBuyPrice[47];
    return goods.weeklyBuyPrice[slot(currentSlotIndex - 1)];
}

}  // namespace

void weeklyPriceMove(Economy& economy) {
    const int current = currentSlot(economy.date);
    for (int k = 0; k < GoodsCount; ++k) {
        Goods* goods = mutableGoodsAt(economy, k);
        if (!goods) continue;
        decrementSaturating(goods->trendWeeksLeft);
        if (goods->trendWeeksLeft <= 0) {
            rollPriceTrend(economy, k);
            // The roll has already written this week's slot, so no step may follow.
            continue;
        }
        const std::int64_t base = column(goods->basePrice, economy.shop);
        const std::int64_t range = column(goods->priceRange, economy.shop);
        const std::int64_t step = platform::randomInt(column(goods->priceStep, economy.shop));
        const std::int64_t previous = previousWeekPrice(*goods, current);
        if (!goods->trendFalling) {
            // With base 100, range 20 and last week's price 115, a step of 4 gives 119 and is
            // kept; a step of 7 gives 122, beyond 120, and starts a new trend instead of being cut
            // to the limit.
            const std::int64_t candidate = previous + step;
            if (candidate <= base + range) {
                goods->weeklyBuyPrice[slot(current)] = saturate32(candidate);
            } else {
                rollPriceTrend(economy, k);
            }
        } else {
            const std::int64_t candidate = previous - step;
            if (candidate >= base - range) {
                goods->weeklyBuyPrice[slot(current)] = saturate32(candidate);
            } else {
                rollPriceTrend(economy, k);
            }
        }
    }
}

void rollYearPriceHistory(Economy& economy) {
    for (Goods& goods : economy.goods) {
        // The copy has to come before the clearing, or the finished year would be lost. Until the
        // next price is written, the current buy price reads as 0.
        goods.lastYearBuyPrice = goods.weeklyBuyPrice;
        goods.weeklyBuyPrice.fill(0);
    }
}

int currentBuyPrice(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    return goods ? goods->weeklyBuyPrice[slot(currentSlot(economy.date))] : 0;
}

int effectiveBuyPrice(const Economy& economy, int goodsIndex) {
    const int price = currentBuyPrice(economy, goodsIndex);
    // Integer division rounds the halved price down: 125 becomes 62. Only the goods item named by
    // the active effect is reduced.
    if (isEffectActive(economy.activeEffect, notice::BigSale) && economy.activeEffect.goodsIndex == goodsIndex) return price / 2;
    return price;
}

int lastWeekBuyPrice(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    return goods ? previousWeekPrice(*goods, currentSlot(economy.date)) : 0;
}

int weekBeforeLastBuyPrice(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    if (!goods) return 0;
    const int c = currentSlot(economy.date);
    // In the year's first two weeks, two weeks back falls into last year: slot 0 looks at 46 and
    // slot 1 at 47. From slot 2 on, this year's own slots serve.
    if (c == 0) return goods->lastYearBuyPrice[46];
    if (c == 1) return goods->lastYearBuyPrice[47];
    return goods->weeklyBuyPrice[slot(c - 2)];
}

namespace {

// Mean of the slots from `first` up to `last` inclusive, stopping at the first 0; 0 when the
// first slot holds 0.
int averageUntilEmpty(const std::array<std::int32_t, WeeksPerYear>& prices, int first, int last) {
    std::int64_t sum = 0;
    std::int64_t walked = 0;
    for (int i = first; i <= last; ++i) {
        const std::int32_t price = prices[slot(i)];
        if (price == 0) break;
        sum += price;
        ++walked;
    }
    // Weeks without a price do not pull the mean down: 100, 105, 0, 0 gives 205 / 2 = 102, rounded
    // down.
    return walked == 0 ? 0 : saturate32(sum / walked);
}

// Unlike averageUntilEmpty it counts a 0 as a price and divides by the full count, so it suits
// finished periods. count must be above 0 and the span must stay inside the year.
int averageOf(const std::array<std::int32_t, WeeksPerYear>& prices, int first, int count) {
    std::int64_t sum = 0;
    for (int i = first; i < first + count; ++i) sum += prices[slot(i)];
    return saturate32(sum / count);
}

}  // namespace

int thisMonthAverage(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    if (!goods) return 0;
    // The clamp keeps the four slots within 0 to 47 even for a month out of range; month 2 covers
    // slots 8 to 11.
    const int first = std::clamp(economy.date.month, 0, 11) * 4;
    return averageUntilEmpty(goods->weeklyBuyPrice, first, first + 3);
}

int lastMonthAverage(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    if (!goods) return 0;
    const int month = std::clamp(economy.date.month, 0, 11);
    // In the first month the month before is the last one of last year, slots 44 to 47.
    if (month == 0) return averageOf(goods->lastYearBuyPrice, 44, 4);
    return averageOf(goods->weeklyBuyPrice, (month - 1) * 4, 4);
}

int thisYearAverage(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    return goods ? averageUntilEmpty(goods->weeklyBuyPrice, 0, WeeksPerYear - 1) : 0;
}

int lastYearAverage(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    return goods ? averageOf(goods->lastYearBuyPrice, 0, WeeksPerYear) : 0;
}

int orderLeadWeeks(const Economy& economy, int goodsIndex) {
    if (isEffectActive(economy.activeEffect, notice::Peddler)) return 1;
    const Goods* goods = goodsAt(economy, goodsIndex);
    if (!goods) return 1;
    const std::int64_t base = column(goods->purchaseWeeks, economy.shop);
    // The higher level is tested first because it also passes the test for 4. With a base of 3
    // weeks, public level 4 gives 2 and level 7 gives 1; the reduction stops at 1 week.
    if (economy.shop.publicLevel >= 7) return saturate32(std::max<std::int64_t>(base - 2, 1));
    if (economy.shop.publicLevel >= 4) return saturate32(std::max<std::int64_t>(base - 1, 1));
    return saturate32(base);
}

int currentSellPrice(const Economy& economy, int goodsIndex) {
    const Goods* goods = goodsAt(economy, goodsIndex);
    return goods ? column(goods->sellPrice, economy.shop) : 0;
}

}  // namespace economy
