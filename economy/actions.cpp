// The player's actions as operations: ordering goods, paying into a track, running a campaign and
// the two extensions. Menus and the simulator call these; each checks before it changes anything.
#include "economy/economy_internal.h"

#include <algorithm>

namespace economy {
namespace {

// Splits an action into an open check, which tells whether it can start at all, a full check,
// which adds the chosen goods, amount or row, and a step that commits. The full check includes the
// open one, and the committing step runs the full check itself, so a caller need not have asked
// before. A refusal is the text for the player and passes up unchanged; an empty result means the
// action may go on. Only the committing steps take a changeable Economy.
constexpr const char* NoMoney = "資金がありません";
constexpr const char* TooLittleMoney = "資金が足りません";

// Indexed by track number, so the order must match InvestmentTrack. Each text takes one long long.
constexpr const char* InvestmentMessages[3] = {"商品投資に%lld投資しました", "産業投資に%lld投資しました",
                                               "公共投資に%lld投資しました"};

// The last row whose cost the track can take now: the goods track fills row 4 (row 7) and then
// waits for the shop extension.
int lastReachableRow(const ShopState& shop, int track) {
    if (track != GoodsTrack) return 9;
    // At level 3 row 4 still counts, so its gauge can fill before the extension; row 5 does not.
    if (shop.goodsLevel <= 3) return 4;
    if (shop.goodsLevel <= 6) return 7;
    return 9;
}

}  // namespace

// ---- Orders ------------------------------------------------------------------------------------

int warehouseFreeSpace(const Economy& economy) {
    std::int64_t onOrder = 0;
    // A negative quantity counts as 0, so it cannot add room.
    for (const GoodsOrder& order : economy.shop.orders) onOrder += std::max(order.quantity, 0);
    // With capacity 100, 80 in stock and 30 on order this gives -10, which becomes 0 below.
    const std::int64_t free = static_cast<std::int64_t>(warehouseCapacity(economy)) - warehouseUsed(economy) - onOrder;
    return saturate32(std::max<std::int64_t>(free, 0));
}

Refusal orderOpenRefusal(const Economy& economy) {
    // Only debt refuses here. With exactly 0 money the order is stopped later, by its price.
    if (economy.shop.money < 0) return NoMoney;
    if (economy.shop.orders.size() >= static_cast<std::size_t>(MaxOrders)) return "これ以上注文できません";
    return std::nullopt;
}

std::int64_t orderTotal(const Economy& economy, int goodsIndex, std::int64_t quantity) {
    return quantity * static_cast<std::int64_t>(effectiveBuyPrice(economy, goodsIndex));
}

Refusal orderRefusal(const Economy& economy, int goodsIndex, std::int64_t quantity) {
    if (Refusal refusal = orderOpenRefusal(economy)) return refusal;
    // Comes before the price is looked up, so the index is known to have a row by then.
    if (!isUnlocked(economy, goodsIndex)) return "その商品はまだ扱えません";
    if (quantity <= 0) return "数値を設定してください";
    // Separates an amount that could never fit from one that only lacks room at present.
    if (quantity > warehouseCapacity(economy)) return "倉庫の最大容量以上は設定できません";
    if (quantity > warehouseFreeSpace(economy)) return "倉庫の空きを超えて注文できません";
    // A price equal to the money passes and leaves 0.
    if (orderTotal(economy, goodsIndex, quantity) > economy.shop.money) return TooLittleMoney;
    return std::nullopt;
}

Refusal orderGoods(Economy& economy, int goodsIndex, std::int64_t quantity) {
    if (Refusal refusal = orderRefusal(economy, goodsIndex, quantity)) return refusal;
    const auto q = static_cast<std::int32_t>(quantity);  // at most the capacity
    // The units join the orders, not the stock, and from now on they reduce warehouseFreeSpace.
    economy.shop.orders.push_back(GoodsOrder{goodsIndex, q, orderLeadWeeks(economy, goodsIndex)});
    subtractMoney(economy.shop, orderTotal(economy, goodsIndex, quantity));
    core::playEffect(economy, core::Money);
    const Goods* goods = checkedGoodsAt(economy, goodsIndex);
    core::addMessage(economy, (goods ? goods->name : std::string()) + "の仕入れ先に注文を出しました");
    return std::nullopt;
}

// ---- Investment ---------------------------------------------------------------------------------

std::int64_t investmentRoom(const Economy& economy, int track) {
    if (!validTrack(track)) return 0;
    const ShopState& shop = economy.shop;
    const int level = trackLevel(shop, track);
    if (level >= 9) return 0;
    const auto t = static_cast<std::size_t>(track);
    std::int64_t costs = 0;
    // Sums whole levels. A goods track at level 2 adds rows 3 and 4; with costs 1000 and 2000, 300
    // applied and 500 planned, the room is 3000 - 300 - 500 = 2200.
    for (int row = level + 1; row <= lastReachableRow(shop, track); ++row) {
        const Facility* facility = rowAt(economy.investments[t], row);
        if (!facility) return 0;  // unknown figures: nothing is taken
        costs += std::max(facility->levelCost, 0);
    }
    const std::int64_t planned = std::max(shop.investmentPlanned[t], 0);
    const std::int64_t room = costs - std::max(shop.investmentDone[t], 0) - planned;
    // The inner min keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order. Planned money 1 below the limit leaves room for 1 at most.
    return std::clamp<std::int64_t>(room, 0, PlannedLimit - std::min<std::int64_t>(planned, PlannedLimit));
}

Refusal investmentOpenRefusal(const Economy& economy, int track) {
    if (!validTrack(track)) return "これ以上投資できません";
    const ShopState& shop = economy.shop;
    if (track == GoodsTrack && goodsTrackWaitsForExtension(shop.goodsLevel)) {
        const Facility* next = rowAt(economy.investments[GoodsTrack], shop.goodsLevel + 1);
        // Needs the applied money to equal the cost; planned money does not count. With cost 5000,
        // 3000 applied and 2000 planned, the room is 0 and the general text below is given
        // instead. This test must come first, because a full gauge also has no room.
        if (next && shop.investmentDone[GoodsTrack] == next->levelCost) return "先に増築してください";
    }
    // A room of 0 also covers a missing table row and a used-up planned limit.
    if (trackLevel(shop, track) >= 9 || investmentRoom(economy, track) <= 0) return "これ以上投資できません";
    return std::nullopt;
}

Refusal investmentRefusal(const Economy& economy, int track, std::int64_t amount) {
    if (Refusal refusal = investmentOpenRefusal(economy, track)) return refusal;
    if (amount <= 0) return "数値を設定してください";
    if (amount > economy.shop.money) return TooLittleMoney;
    const std::int64_t room = investmentRoom(economy, track);
    // The open check has already refused a room of 0, so the figure shown is at least 1.
    if (amount > room) return core::format("あと%lldまでしか投資できません", static_cast<long long>(room));
    return std::nullopt;
}

Refusal invest(Economy& economy, int track, std::int64_t amount) {
    // Passing also proves the track is 0..2, which the message lookup below relies on.
    if (Refusal refusal = investmentRefusal(economy, track, amount)) return refusal;
    payInvestment(economy, track, static_cast<std::int32_t>(amount));  // at most the room, below 10^8
    core::addMessage(economy, core::format(InvestmentMessages[track], static_cast<long long>(amount)));
    core::playEffect(economy, core::Money);
    return std::nullopt;
}

// ---- Publicity and extensions -------------------------------------------------------------------

Refusal campaignOpenRefusal(const Economy& economy) {
    if (economy.shop.publicityUsedThisMonth) return "宣伝は月に一度しか行えません";
    return std::nullopt;
}

Refusal campaignRefusal(const Economy& economy, int row) {
    if (!campaignAvailable(economy, row)) return "爵位が条件に合っていません";
    if (Refusal refusal = campaignOpenRefusal(economy)) return refusal;
    const Publicity* campaign = rowAt(economy.publicity, row);
    // The row is tested before its cost is read, and a missing row gets the same text. Money equal
    // to the cost is enough.
    if (!campaign || economy.shop.money - campaign->cost < 0) return TooLittleMoney;
    return std::nullopt;
}

Refusal startCampaign(Economy& economy, int row) {
    // runCampaign returns no result, so whatever should stop a campaign has to be found here.
    if (Refusal refusal = campaignRefusal(economy, row)) return refusal;
    runCampaign(economy, row);
    return std::nullopt;
}

Refusal buildShopExtension(Economy& economy) {
    if (Refusal refusal = shopExtensionRefusal(economy)) return refusal;
    extendShop(economy);
    return std::nullopt;
}

Refusal buildWarehouseExtension(Economy& economy) {
    if (Refusal refusal = warehouseExtensionRefusal(economy)) return refusal;
    extendWarehouse(economy);
    return std::nullopt;
}

}  // namespace economy
