// The sale at the register: which goods and how many a customer buys, the stock, money and
// sales records it moves, and the popularity it costs on stock-outs and with steady selling.
#include "app/game.h"

#include <algorithm>
#include <climits>
#include <string>

namespace town {
namespace {

void lowerPopularity(economy::ShopState& shop) { shop.popularity = shop.popularity > 0 ? shop.popularity - 1 : 0; }

}  // namespace

int largestPurchase(int industryLevel) {
    if (industryLevel <= 0) return 3;
    if (industryLevel <= 3) return 4;
    if (industryLevel <= 5) return 5;
    if (industryLevel <= 8) return 8;
    return 10;
}

void completePurchase(Game& game) {
    economy::ShopState& shop = game.shop;
    // With nothing on sale the customer leaves without buying.
    const int unlocked = std::min(economy::unlockedGoodsCount(game), economy::GoodsCount);
    if (unlocked <= 0) return;
    const int g = platform::randomInt(unlocked - 1);
    const economy::Goods* goods = core::checkedAt(game, game.goods, g, "Data/Goods/goods_info.csv");
    if (!goods) return;
    std::int32_t& stock = shop.stock[static_cast<std::size_t>(g)];

    if (stock <= 0) {
        lowerPopularity(shop);
        core::addMessage(game, goods->name + "の在庫切れにより人気が下がりました");
        core::playEffect(game, core::StockOut);
        return;
    }

    const int quantity = std::min(1 + platform::randomInt(largestPurchase(shop.industryLevel) - 1), stock);
    stock -= quantity;
    std::int32_t& sold = shop.unitsSold[static_cast<std::size_t>(g)];
    core::addSaturating(sold, quantity);

    std::int32_t price = 0;
    if (shop.shopStage >= 0 && shop.shopStage < 3) {
        price = goods->sellPrice[static_cast<std::size_t>(shop.shopStage)];
    } else {
        core::reportDataError(game, "店の段階");
    }
    economy::recordSale(shop, std::int64_t{quantity} * price);

    core::addSaturating(shop.salesBeforePopularityDrop, -1);
    if (shop.salesBeforePopularityDrop <= 0) {
        lowerPopularity(shop);
        shop.salesBeforePopularityDrop = 10;
    }

    core::playEffect(game, core::Money);
    core::addMessage(game, goods->name + "が" + std::to_string(quantity) + "個売れました(残り" + std::to_string(stock) + "個)");
}

}  // namespace town
