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

void placeMilestoneObject(Economy& game) {
    ShopState& shop = game.shop;
    if (shop.milestoneObjectPlaced[ObjectCount - 1]) return;
    const auto first = std::find(shop.milestoneObjectPlaced.begin(), shop.milestoneObjectPlaced.end(), false);
    const int i = static_cast<int>(first - shop.milestoneObjectPlaced.begin());
    const std::optional<MilestoneObject> object = milestoneObject(game, i);
    if (!object || totalUnitsSold(shop) < object->unitsSoldRequired) return;
    *first = true;
    rebuildTown(game, true);
    core::addMessage(game, object->name + "が追加されました");
    pushNotice(game, notice::milestoneObjectAdded(i));
}

void changeYear(Economy& game) {
    GameDate& date = game.date;
    ShopState& shop = game.shop;
    const std::int64_t year = static_cast<std::int64_t>(date.year) + 1;
    date.year = saturate32(year);
    date.month = 0;
    switch (year) {
        case 1: pushNotice(game, notice::Anniversary1); break;
        case 3: pushNotice(game, notice::Anniversary3); break;
        case 5: pushNotice(game, notice::Anniversary5); break;
        case 10: pushNotice(game, notice::Anniversary10); break;
        case 20: pushNotice(game, notice::Anniversary20); break;
        default: break;
    }
    shop.salesLastYear = shop.salesThisYear;
    shop.salesThisYear = 0;
    rollYearPriceHistory(game);
    if (year >= 9999) date.year = 0;
}

void changeMonth(Economy& game) {
    GameDate& date = game.date;
    ShopState& shop = game.shop;
    date.month = date.month < 12 ? date.month + 1 : 12;
    date.week = 0;
    if (date.month == 2 || date.month == 5 || date.month == 8 || date.month == 11) {
        changeTownSeason(game);
        core::stopAllMusic(game);
    }
    shop.publicityUsedThisMonth = false;
    shop.salesLastMonth = shop.salesThisMonth;
    shop.salesThisMonth = 0;
    if (date.month >= 12) changeYear(game);
}

void deliverOrders(Economy& game) {
    ShopState& shop = game.shop;
    auto& orders = shop.orders;
    for (auto it = orders.begin(); it != orders.end();) {
        decrementSaturating(it->weeksLeft);
        if (it->weeksLeft > 0) {
            ++it;
            continue;
        }
        const std::int64_t used = warehouseUsed(game);
        const std::int64_t capacity = warehouseCapacity(game);
        const std::int64_t quantity = it->quantity;
        const Goods* goods = goodsAt(game, it->goodsIndex);
        const std::string name = goods ? goods->name : std::string();
        std::int64_t amount;
        if (quantity + used <= capacity) {
            amount = quantity;
            core::addMessage(game, name + "を" + std::to_string(quantity) + "個仕入れました");
        } else {
            amount = std::max<std::int64_t>(capacity - used, 0);
            game.weekEnd.lostUnits += std::max<std::int64_t>(quantity - amount, 0);
            core::addMessage(game, name + "を" + std::to_string(quantity) +
                                      "個仕入れましたが、倉庫が一杯で全て入りませんでした");
        }
        if (goods) addSaturating(shop.stock[static_cast<std::size_t>(it->goodsIndex)], std::max<std::int64_t>(amount, 0));
        it = orders.erase(it);
    }
}

// The goods a goods level rise unlocks (levels 4 and 7 come with the shop extension).
void grantGoodsOfLevel(Economy& game, int level) {
    static constexpr std::array<std::array<int, 2>, 10> granted = {{
        {-1, -1}, {5, 6}, {7, 8}, {9, -1}, {-1, -1}, {12, -1}, {13, -1}, {-1, -1}, {16, -1}, {17, -1},
    }};
    if (level < 0 || level > 9) return;
    grantNewGoods(game, granted[static_cast<std::size_t>(level)]);
}

void announceLevelRise(Economy& game, int track, int level) {
    switch (track) {
        case GoodsTrack:
            rebuildTown(game, true);
            grantGoodsOfLevel(game, level);
            pushNotice(game, notice::goodsLevelRose(level));
            core::addMessage(game, "商品レベルが上がりました");
            break;
        case IndustryTrack:
            pushNotice(game, notice::industryLevelRose(level));
            core::addMessage(game, "産業レベルが上がりました");
            break;
        default:
            if (level == 7) rebuildTown(game, false);
            pushNotice(game, notice::publicLevelRose(level));
            core::addMessage(game, "公共レベルが上がりました");
            break;
    }
}

void applyInvestmentTrack(Economy& game, int track) {
    ShopState& shop = game.shop;
    const std::size_t t = static_cast<std::size_t>(track);
    std::int32_t& level = levelOf(shop, track);
    std::int32_t& planned = shop.investmentPlanned[t];
    std::int32_t& done = shop.investmentDone[t];
    std::int32_t& total = shop.investmentTotal[t];
    if (planned <= 0 || level >= 9) return;
    const Facility* next = core::checkedAt(game, game.investments[t], static_cast<long long>(level) + 1, InvestmentTables[t]);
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
    announceLevelRise(game, track, level);
}

// Whether the shop has come to a standstill: nothing offered in stock, nothing on order and no
// money for one unit of any offered good.
bool atStandstill(Economy& game) {
    const ShopState& shop = game.shop;
    if (!shop.orders.empty()) return false;
    const int offered = unlockedGoodsCount(game);
    std::int64_t cheapest = 0;
    for (int k = 0; k < offered; ++k) {
        if (shop.stock[static_cast<std::size_t>(k)] > 0) return false;
        const std::int64_t price = effectiveBuyPrice(game, k);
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
void relieveStandstill(Economy& game) {
    constexpr std::int32_t CreditUnits = 1;
    if (!atStandstill(game)) return;
    ShopState& shop = game.shop;
    std::int64_t planned = 0;
    for (std::int32_t& p : shop.investmentPlanned) {
        planned += std::max(p, 0);
        p = 0;
    }
    if (planned > 0) {
        addMoney(shop, planned);
        game.weekEnd.refund = planned;
        core::addMessage(game, "投資予定額" + std::to_string(planned) + "を払い戻しました");
        if (!atStandstill(game)) return;
    }
    std::int64_t units = 0, price = 0;
    for (int k = 0; k < unlockedGoodsCount(game); ++k) {
        const std::int32_t given = std::min(CreditUnits, warehouseFreeSpace(game));
        if (given <= 0) break;
        shop.stock[static_cast<std::size_t>(k)] += given;
        units += given;
        // The guild keeps three quarters of the profit: a unit costs its buy price and three
        // quarters of what its sale price adds.
        const std::int64_t buy = std::max(effectiveBuyPrice(game, k), 0);
        const std::int64_t sell = std::max<std::int64_t>(currentSellPrice(game, k), buy);
        const std::int64_t unitPrice = buy + (sell - buy) * 3 / 4;
        price += given * unitPrice;
    }
    if (units <= 0) return;
    subtractMoney(shop, price);
    game.weekEnd.credit = price;
    game.weekEnd.creditUnits = saturate32(units);
    core::addMessage(game, "商人組合が品を" + std::to_string(CreditUnits) + "個ずつ、掛けで納めてくれました");
    core::addMessage(game, "代金" + std::to_string(price) + "（仕入値に儲けの4分の3を足した額）を資金から差し引きました");
    core::showCaution(game, "商人組合が品を掛けで納めてくれました");
}

// Popularity below the resting level comes back a little every week: the regulars return, so a
// shop that never advertises settles near that level instead of falling to 0.
void restorePopularity(ShopState& shop) {
    constexpr std::int32_t RestingPopularity = 40, WeeklyReturn = 3;
    if (shop.popularity < RestingPopularity)
        changePopularity(shop, std::min(WeeklyReturn, RestingPopularity - shop.popularity));
}

void awardTitle(Economy& game) {
    ShopState& shop = game.shop;
    if (shop.peerage >= 9) return;
    const Peerage* next = core::checkedAt(game, game.peerage, static_cast<long long>(shop.peerage) + 1, PeerageTable);
    if (!next) return;
    if (totalInvested(shop) < next->requiredInvestment) return;
    shop.peerage += 1;
    pushNotice(game, notice::titleGranted(shop.peerage));
    core::addMessage(game, "新しい爵位を授かりました");
}

}  // namespace

void advanceCalendar(Economy& game) {
    GameDate& date = game.date;
    if (date.frameInWeek < core::FramesPerWeek - 1) {
        date.frameInWeek += 1;
        return;
    }
    date.week = date.week < 4 ? date.week + 1 : 4;
    date.frameInWeek = 0;

    decrementSaturating(game.weeksToNextRandomEvent);
    if (game.weeksToNextRandomEvent <= 0) {
        pushNotice(game, game.nextRandomEventId);
        drawNextRandomEvent(game);
    }
    tickActiveEffect(game);
    placeMilestoneObject(game);
    if (date.year == 0 && date.month == 0 && date.week >= 1 && date.week <= 3) pushNotice(game, notice::firstMonthHint(date.week));
    if (date.week >= 4) changeMonth(game);
    weeklyPriceMove(game);
    game.weekEnd = WeekEndReport{};
    deliverOrders(game);
    for (int track : {GoodsTrack, IndustryTrack, PublicTrack}) applyInvestmentTrack(game, track);
    awardTitle(game);
    restorePopularity(game.shop);
    relieveStandstill(game);
}

}  // namespace economy
