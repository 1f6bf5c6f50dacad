// Where the subsystems meet: each subsystem's links, made to act on the one Game that holds it.
#include "app/game.h"

namespace app {

// Fills the economy, town and menu link tables with callbacks, so that each subsystem can reach
// the others through the game that holds it. Each callback keeps a reference to that one Game, so
// the tables are valid only for the object they were made for and only while it lives. The
// constructors and the assignment below therefore each run this again for their own object.
void linkSubsystems(Game& game) {
    game.economyLinks = {
        .rebuildTown =
            [&game](bool customersLeave) {
                // The crowd goes before the map is rebuilt, since customers' routes are made of
                // cells of the old map.
                if (customersLeave) town::clearCustomers(game);
                town::rebuildTownMap(game);
            },
        .changeTownSeason = [&game] { town::applySeason(game); },
        .startEndingRoll = [&game] { game.scene = EndingRoll; },
        .milestoneObject = [&game](int index) -> std::optional<economy::MilestoneObject> {
            const town::TownObject* object = core::checkedAt(game, game.townObjects, index, core::tables::Objects);
            // An index without a town object gives no milestone, so the caller has to handle an
            // empty result.
            if (!object) return std::nullopt;
            return economy::MilestoneObject{object->name, object->unitsSoldRequired};
        },
    };

    game.townLinks = {
        .shopView =
            [&game] {
                const economy::ShopState& shop = game.shop;
                return town::ShopView{.peerage = shop.peerage,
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
            },
        .completePurchase =
            [&game] {
                // An empty result means nothing was sold, and then the ledger is left alone.
                if (const std::optional<economy::Sale> sale = economy::sellToCustomer(game))
                    ledgerSale(game, sale->goodsIndex, sale->quantity, sale->revenue);
            },
        .setShopStyle =
            [&game](int kind, std::int32_t id) {
                economy::ShopState& shop = game.shop;
                switch (kind) {
                    case town::FloorDecoration: shop.floorStyle = id; break;
                    case town::WallDecoration: shop.wallStyle = id; break;
                    // Every kind other than floor and wall lands here and changes the clerk.
                    default: shop.clerkStyle = id; break;
                }
            },
    };

    game.menuLinks = {
        .save = [&game] { return saveGame(game); },
        .load = [&game] { return loadGame(game); },
        .quit = [&game] { game.quitRequested = true; },
    };
}

}  // namespace app

// The links are made in the body, when the bases already exist.
Game::Game() { app::linkSubsystems(*this); }

// The virtual base is the most derived record's to copy.
Game::Game(const Game& other) : core::Services(other), GameState(other) { app::linkSubsystems(*this); }

// Linking comes after the state is copied, so that this game's callbacks refer to itself and not
// to `other`.
Game& Game::operator=(const Game& other) {
    GameState::operator=(other);
    app::linkSubsystems(*this);
    return *this;
}
