// Where the subsystems meet: the effects one subsystem has on another, declared in the
// subsystems' own headers and made here, in the order the caller reaches them. Every record
// passed in is part of the one Game.
#include "app/game.h"

#include <algorithm>
#include <string>

namespace {

Game& gameOf(economy::Economy& economy) { return static_cast<Game&>(economy); }
Game& gameOf(town::Town& town) { return static_cast<Game&>(town); }
const Game& gameOf(const town::Town& town) { return static_cast<const Game&>(town); }

void lowerPopularity(economy::ShopState& shop) { shop.popularity = shop.popularity > 0 ? shop.popularity - 1 : 0; }

}  // namespace

// ---- What the economy does to the town and the scene -------------------------------------------

void economy::rebuildTown(Economy& economy, bool customersLeave) {
    Game& game = gameOf(economy);
    if (customersLeave) town::clearCustomers(game);
    town::rebuildTownMap(game);
}

void economy::changeTownSeason(Economy& economy) { town::applySeason(gameOf(economy)); }

void economy::startEndingRoll(Economy& economy) { gameOf(economy).scene = app::EndingRoll; }

std::optional<economy::MilestoneObject> economy::milestoneObject(Economy& economy, int index) {
    Game& game = gameOf(economy);
    const town::TownObject* object = core::checkedAt(game, game.townObjects, index, "Data/Object/object_info.csv");
    if (!object) return std::nullopt;
    return MilestoneObject{object->name, object->unitsSoldRequired};
}

// ---- What the town reads from the shop and does to it ------------------------------------------

town::ShopView town::shopView(const Town& town) {
    const Game& game = gameOf(town);
    const economy::ShopState& shop = game.shop;
    return {.peerage = shop.peerage,
            .goodsLevel = shop.goodsLevel,
            .publicLevel = shop.publicLevel,
            .shopStage = shop.shopStage,
            .popularity = shop.popularity,
            .floorStyle = shop.floorStyle,
            .wallStyle = shop.wallStyle,
            .clerkStyle = shop.clerkStyle,
            .milestoneObjectPlaced = shop.milestoneObjectPlaced,
            .effectId = game.activeEffect.eventId,
            .effectWeeksLeft = game.activeEffect.weeksLeft};
}

void town::setShopStyle(Town& town, int kind, std::int32_t id) {
    economy::ShopState& shop = gameOf(town).shop;
    switch (kind) {
        case FloorDecoration: shop.floorStyle = id; break;
        case WallDecoration: shop.wallStyle = id; break;
        default: shop.clerkStyle = id; break;
    }
}

// The sale at the register: which goods and how many a customer buys, the stock, money and
// sales records it moves, and the popularity it costs on stock-outs and with steady selling.
void town::completePurchase(Town& town) {
    Game& game = gameOf(town);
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
    app::ledgerSale(game, g, quantity, std::int64_t{quantity} * price);

    core::addSaturating(shop.salesBeforePopularityDrop, -1);
    if (shop.salesBeforePopularityDrop <= 0) {
        lowerPopularity(shop);
        shop.salesBeforePopularityDrop = 10;
    }

    core::playEffect(game, core::Money);
    core::addMessage(game, goods->name + "が" + std::to_string(quantity) + "個売れました(残り" + std::to_string(stock) + "個)");
}

// ---- What the menus ask of the application -----------------------------------------------------

bool menus::saveFromMenu(World& world) { return app::saveGame(static_cast<Game&>(world)); }
bool menus::loadFromMenu(World& world) { return app::loadGame(static_cast<Game&>(world)); }
void menus::quitFromMenu(World& world) { static_cast<Game&>(world).quitRequested = true; }
