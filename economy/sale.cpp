// The sale at the register: which goods and how many a customer buys, the stock, money and
// sales records it moves, and the popularity it costs on stock-outs and with steady selling;
// and the effects the economy has outside itself, made through its links.
#include "economy/economy_internal.h"

#include <algorithm>
#include <string>

namespace economy {

int largestPurchase(int industryLevel) {
    if (industryLevel <= 0) return 3;
    if (industryLevel <= 3) return 4;
    if (industryLevel <= 5) return 5;
    if (industryLevel <= 8) return 8;
    return 10;
}

std::optional<Sale> sellToCustomer(Economy& economy) {
    ShopState& shop = economy.shop;
    // With nothing on sale the customer leaves without buying.
    const int unlocked = std::min(unlockedGoodsCount(economy), GoodsCount);
    if (unlocked <= 0) return std::nullopt;
    const int g = platform::randomInt(unlocked - 1);
    const Goods* goods = checkedGoodsAt(economy, g);
    if (!goods) return std::nullopt;
    std::int32_t& stock = shop.stock[static_cast<std::size_t>(g)];

    if (stock <= 0) {
        changePopularity(shop, -1);
        core::addMessage(economy, goods->name + "の在庫切れにより人気が下がりました");
        core::playEffect(economy, core::StockOut);
        return std::nullopt;
    }

    const int quantity = std::min(1 + platform::randomInt(largestPurchase(shop.industryLevel) - 1), stock);
    stock -= quantity;
    addSaturating(shop.unitsSold[static_cast<std::size_t>(g)], quantity);
    const Sale sale{g, quantity, std::int64_t{quantity} * currentSellPrice(economy, g)};
    recordSale(shop, sale.revenue);

    addSaturating(shop.salesBeforePopularityDrop, -1);
    if (shop.salesBeforePopularityDrop <= 0) {
        changePopularity(shop, -1);
        shop.salesBeforePopularityDrop = SalesPerPopularityDrop;
    }

    core::playEffect(economy, core::Money);
    core::addMessage(economy, goods->name + "が" + std::to_string(quantity) + "個売れました(残り" + std::to_string(stock) + "個)");
    return sale;
}

// ---- Effects outside the economy ---------------------------------------------------------------

void rebuildTown(Economy& economy, bool customersLeave) {
    if (economy.economyLinks.rebuildTown) economy.economyLinks.rebuildTown(customersLeave);
}

void changeTownSeason(Economy& economy) {
    if (economy.economyLinks.changeTownSeason) economy.economyLinks.changeTownSeason();
}

void startEndingRoll(Economy& economy) {
    if (economy.economyLinks.startEndingRoll) economy.economyLinks.startEndingRoll();
}

std::optional<MilestoneObject> milestoneObject(Economy& economy, int index) {
    if (!economy.economyLinks.milestoneObject) return std::nullopt;
    return economy.economyLinks.milestoneObject(index);
}

}  // namespace economy
