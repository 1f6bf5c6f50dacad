// The calendar and the weekly settlement: random-event bookkeeping, the timed effect, the sales
// milestone objects, first-month hints, month and year changes, the price walk, deliveries, the
// three investment tracks with their level rises, and the title award.
#include "economy/economy_internal.h"

#include <algorithm>
#include <climits>
#include <string>

namespace economy {
namespace {

std::int32_t& levelOf(ShopState& shop, int track) {
    switch (track) {
        case GoodsTrack: return shop.goodsLevel;
        case IndustryTrack: return shop.industryLevel;
        default: return shop.publicLevel;
    }
}

void placeMilestoneObject(Economy& economy) {
    ShopState& shop = economy.shop;
    if (shop.milestoneObjectPlaced[ObjectCount - 1]) return;
    const auto first = std::find(shop.milestoneObjectPlaced.begin(), shop.milestoneObjectPlaced.end(), false);
    const int i = static_cast<int>(first - shop.milestoneObjectPlaced.begin());
    const std::optional<MilestoneObject> object = milestoneObject(economy, i);
    if (!object || totalUnitsSold(shop) < object->unitsSoldRequired) return;
    *first = true;
    rebuildTown(economy, true);
    core::addMessage(economy, object->name + "が追加されました");
    pushNotice(economy, notice::milestoneObjectAdded(i));
}

void changeYear(Economy& economy) {
    GameDate& date = economy.date;
    ShopState& shop = economy.shop;
    const std::int64_t year = static_cast<std::int64_t>(date.year) + 1;
    date.year = saturate32(year);
    date.month = 0;
    switch (year) {
        case 1: pushNotice(economy, notice::Anniversary1); break;
        case 3: pushNotice(economy, notice::Anniversary3); break;
        case 5: pushNotice(economy, notice::Anniversary5); break;
        case 10: pushNotice(economy, notice::Anniversary10); break;
        case 20: pushNotice(economy, notice::Anniversary20); break;
        default: break;
    }
    shop.salesLastYear = shop.salesThisYear;
    shop.salesThisYear = 0;
    rollYearPriceHistory(economy);
    if (year >= 9999) date.year = 0;
}

void changeMonth(Economy& economy) {
    GameDate& date = economy.date;
    ShopState& shop = economy.shop;
    date.month = date.month < 12 ? date.month + 1 : 12;
    date.week = 0;
    if (date.month == 2 || date.month == 5 || date.month == 8 || date.month == 11) {
        changeTownSeason(economy);
        core::stopAllMusic(economy);
    }
    shop.publicityUsedThisMonth = false;
    shop.salesLastMonth = shop.salesThisMonth;
    shop.salesThisMonth = 0;
    if (date.month >= 12) changeYear(economy);
}

void deliverOrders(Economy& economy) {
    ShopState& shop = economy.shop;
    auto& orders = shop.orders;
    for (auto it = orders.begin(); it != orders.end();) {
        decrementSaturating(it->weeksLeft);
        if (it->weeksLeft > 0) {
            ++it;
            continue;
        }
        const std::int64_t used = warehouseUsed(economy);
        const std::int64_t capacity = warehouseCapacity(economy);
        const std::int64_t quantity = it->quantity;
        const Goods* goods = checkedGoodsAt(economy, it->goodsIndex);
        const std::string name = goods ? goods->name : std::string();
        std::int64_t amount;
        if (quantity + used <= capacity) {
            amount = quantity;
            core::addMessage(economy, name + "を" + std::to_string(quantity) + "個仕入れました");
        } else {
            amount = std::max<std::int64_t>(capacity - used, 0);
            economy.weekEnd.lostUnits += std::max<std::int64_t>(quantity - amount, 0);
            core::addMessage(economy, name + "を" + std::to_string(quantity) +
                                      "個仕入れましたが、倉庫が一杯で全て入りませんでした");
        }
        if (goods) addSaturating(shop.stock[static_cast<std::size_t>(it->goodsIndex)], std::max<std::int64_t>(amount, 0));
        it = orders.erase(it);
    }
}

// The goods a goods level rise unlocks (levels 4 and 7 come with the shop extension).
void grantGoodsOfLevel(Economy& economy, int level) {
    static constexpr std::array<std::array<int, 2>, 10> granted = {{
        {-1, -1}, {5, 6}, {7, 8}, {9, -1}, {-1, -1}, {12, -1}, {13, -1}, {-1, -1}, {16, -1}, {17, -1},
    }};
    if (level < 0 || level > 9) return;
    grantNewGoods(economy, granted[static_cast<std::size_t>(level)]);
}

void announceLevelRise(Economy& economy, int track, int level) {
    switch (track) {
        case GoodsTrack:
            rebuildTown(economy, true);
            grantGoodsOfLevel(economy, level);
            pushNotice(economy, notice::goodsLevelRose(level));
            core::addMessage(economy, "商品レベルが上がりました");
            break;
        case IndustryTrack:
            pushNotice(economy, notice::industryLevelRose(level));
            core::addMessage(economy, "産業レベルが上がりました");
            break;
        default:
            if (level == 7) rebuildTown(economy, false);
            pushNotice(economy, notice::publicLevelRose(level));
            core::addMessage(economy, "公共レベルが上がりました");
            break;
    }
}

void applyInvestmentTrack(Economy& economy, int track) {
    ShopState& shop = economy.shop;
    const std::size_t t = static_cast<std::size_t>(track);
    std::int32_t& level = levelOf(shop, track);
    std::int32_t& planned = shop.investmentPlanned[t];
    std::int32_t& done = shop.investmentDone[t];
    std::int32_t& total = shop.investmentTotal[t];
    if (planned <= 0 || level >= 9) return;
    const Facility* next = core::checkedAt(economy, economy.investments[t], static_cast<long long>(level) + 1, InvestmentTables[t]);
    if (!next) return;

    // A negative limit (damaged data) applies nothing rather than growing the plan.
    const std::int32_t limit = std::max(next->weeklyLimit, 0);
    std::int32_t instalment;
    if (planned > limit) {
        instalment = limit;
        planned -= instalment;
    } else {
        instalment = planned;
        planned = 0;
    }

    const std::int64_t applied = static_cast<std::int64_t>(done) + instalment;
    if (applied < next->levelCost) {
        done = static_cast<std::int32_t>(applied);
        addSaturating(total, instalment);
        return;
    }
    if (track == GoodsTrack && goodsTrackWaitsForExtension(level)) {
        // The next level needs the shop extension: the gauge stands full, the rest is dropped.
        done = next->levelCost;
        planned = 0;
        addSaturating(total, instalment);
        return;
    }
    if (level + 1 < 9) {
        addSaturating(planned, applied - next->levelCost);
    } else {
        planned = 0;
    }
    addSaturating(total, instalment);
    level += 1;
    done = 0;
    announceLevelRise(economy, track, level);
}

// Whether the shop has come to a standstill: nothing offered in stock, nothing on order and no
// money for one unit of any offered good.
bool atStandstill(Economy& economy) {
    const ShopState& shop = economy.shop;
    if (!shop.orders.empty()) return false;
    const int offered = unlockedGoodsCount(economy);
    std::int64_t cheapest = 0;
    for (int k = 0; k < offered; ++k) {
        if (shop.stock[static_cast<std::size_t>(k)] > 0) return false;
        const std::int64_t price = effectiveBuyPrice(economy, k);
        if (k == 0 || price < cheapest) cheapest = price;
    }
    return offered > 0 && shop.money < cheapest;
}

// The way out of a standstill, at the week's end. First the money planned for investment and not
// yet applied comes back. When that is not enough, the merchants' guild stocks CreditUnits of every
// offered good on credit, so the next shopper finds what is wanted, and takes their price from the
// money, which may fall below 0. No debt is forgiven, and the guild keeps most of the profit, so
// the help is worth less than trading the same goods: a player gains nothing by emptying the
// shelves or the purse on purpose.
void relieveStandstill(Economy& economy) {
    constexpr std::int32_t CreditUnits = 1;
    if (!atStandstill(economy)) return;
    ShopState& shop = economy.shop;
    std::int64_t planned = 0;
    for (std::int32_t& p : shop.investmentPlanned) {
        planned += std::max(p, 0);
        p = 0;
    }
    if (planned > 0) {
        addMoney(shop, planned);
        economy.weekEnd.refund = planned;
        core::addMessage(economy, "投資予定額" + std::to_string(planned) + "を払い戻しました");
        if (!atStandstill(economy)) return;
    }
    std::int64_t units = 0, price = 0;
    for (int k = 0; k < unlockedGoodsCount(economy); ++k) {
        const std::int32_t given = std::min(CreditUnits, warehouseFreeSpace(economy));
        if (given <= 0) break;
        shop.stock[static_cast<std::size_t>(k)] += given;
        units += given;
        // The guild keeps three quarters of the profit: a unit costs its buy price and three
        // quarters of what its sale price adds.
        const std::int64_t buy = std::max(effectiveBuyPrice(economy, k), 0);
        const std::int64_t sell = std::max<std::int64_t>(currentSellPrice(economy, k), buy);
        const std::int64_t unitPrice = buy + (sell - buy) * 3 / 4;
        price += given * unitPrice;
    }
    if (units <= 0) return;
    subtractMoney(shop, price);
    economy.weekEnd.credit = price;
    economy.weekEnd.creditUnits = saturate32(units);
    core::addMessage(economy, "商人組合が品を" + std::to_string(CreditUnits) + "個ずつ、掛けで納めてくれました");
    core::addMessage(economy, "代金" + std::to_string(price) + "（仕入値に儲けの4分の3を足した額）を資金から差し引きました");
    core::showCaution(economy, "商人組合が品を掛けで納めてくれました");
}

// Popularity below the resting level comes back a little every week: the regulars return, so a
// shop that never advertises settles near that level instead of falling to 0.
void restorePopularity(ShopState& shop) {
    constexpr std::int32_t RestingPopularity = 40, WeeklyReturn = 3;
    if (shop.popularity < RestingPopularity)
        changePopularity(shop, std::min(WeeklyReturn, RestingPopularity - shop.popularity));
}

void awardTitle(Economy& economy) {
    ShopState& shop = economy.shop;
    if (shop.peerage >= 9) return;
    const Peerage* next = core::checkedAt(economy, economy.peerage, static_cast<long long>(shop.peerage) + 1, core::tables::Peerage);
    if (!next) return;
    if (totalInvested(shop) < next->requiredInvestment) return;
    shop.peerage += 1;
    pushNotice(economy, notice::titleGranted(shop.peerage));
    core::addMessage(economy, "新しい爵位を授かりました");
}

}  // namespace

void advanceCalendar(Economy& economy) {
    GameDate& date = economy.date;
    if (date.frameInWeek < core::FramesPerWeek - 1) {
        date.frameInWeek += 1;
        return;
    }
    date.week = date.week < 4 ? date.week + 1 : 4;
    date.frameInWeek = 0;

    decrementSaturating(economy.weeksToNextRandomEvent);
    if (economy.weeksToNextRandomEvent <= 0) {
        pushNotice(economy, economy.nextRandomEventId);
        rollNextRandomEvent(economy);
    }
    tickActiveEffect(economy);
    placeMilestoneObject(economy);
    if (date.year == 0 && date.month == 0 && date.week >= 1 && date.week <= 3) pushNotice(economy, notice::firstMonthHint(date.week));
    if (date.week >= 4) changeMonth(economy);
    weeklyPriceMove(economy);
    economy.weekEnd = WeekEndReport{};
    deliverOrders(economy);
    for (int track : {GoodsTrack, IndustryTrack, PublicTrack}) applyInvestmentTrack(economy, track);
    awardTitle(economy);
    restorePopularity(economy.shop);
    relieveStandstill(economy);
}

}  // namespace economy
