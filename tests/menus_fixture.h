// A game with the menu open over small purpose-built tables set directly on the Game, with
// helpers to press keys into one menu update, to read the sounds played and to compare the
// whole menu record.
#pragma once

#include "menus/widgets.h"
#include "test_support.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace menutest {

// Goods k needs the goods level the grant schedule gives it; every week it costs 100 + 10k in
// stage 0.
inline int priceOf(int k) {
    return 100 + 10 * k;
}

inline void installTables(Game& game) {
    game.goods.clear();
    for (int k = 0; k < 18; ++k) {
        economy::Goods g;
        g.id = k;
        g.name = "品" + std::to_string(k);
        g.requiredLevel = core::goodsGrantSchedule()[static_cast<std::size_t>(k)];
        g.basePrice = {priceOf(k), priceOf(k), priceOf(k)};
        g.priceRange = {10, 10, 10};
        g.priceStep = {1, 1, 1};
        g.sellPrice = {200 + k, 200 + k, 200 + k};
        g.purchaseWeeks = {3, 3, 3};
        g.weeklyBuyPrice.fill(priceOf(k));
        g.lastYearBuyPrice.fill(priceOf(k));
        game.goods.push_back(g);
    }
    // Every track: row k costs 1000 x k.
    const char* prefixes[3] = {"商", "産", "公"};
    for (int t = 0; t < 3; ++t) {
        auto& table = game.investments[static_cast<std::size_t>(t)];
        table.clear();
        for (int k = 0; k < 10; ++k)
            table.push_back(economy::Facility{k, 1000 * k, 500, std::string(prefixes[t]) + "施設" + std::to_string(k),
                                              "効果" + std::to_string(k)});
    }
    game.peerage.clear();
    for (int k = 0; k < 10; ++k) game.peerage.push_back(economy::Peerage{k, "爵位" + std::to_string(k), 10000 * k});
    // Campaign k costs 100 x (k + 1), gains 5 x (k + 1) and needs title k.
    game.publicity.clear();
    for (int k = 0; k < 6; ++k)
        game.publicity.push_back(economy::Publicity{k, "宣伝" + std::to_string(k), 100 * (k + 1), 5 * (k + 1), k,
                                                    "効果" + std::to_string(k), "説明" + std::to_string(k)});
    game.shopExtensions = {
        economy::ShopExtension{0, 0, 20000, "広げる", {"条件A", "条件B", "条件C"}},
        economy::ShopExtension{1, 0, 120000, "建て替える", {"条件D", "条件E", "条件F"}},
        economy::ShopExtension{2, 0, 0, "完成", {"-", "-", "-"}},
    };
    // Warehouse stage w: capacity 100 + 50w; extending from w costs 1000 x (w + 1), needs title w.
    game.warehouseExtensions.clear();
    for (int w = 0; w < 10; ++w)
        game.warehouseExtensions.push_back(
            economy::WarehouseExtension{w, w, 1000 * (w + 1), 100 + 50 * w, "目的" + std::to_string(w), "条件文"});
    // Decoration row k needs title k.
    game.floorStyles.clear();
    game.wallStyles.clear();
    game.clerkFigures.clear();
    for (int k = 0; k < 10; ++k) {
        town::DecorationStyle floor;
        floor.id = k;
        floor.name = "床" + std::to_string(k);
        floor.requiredPeerage = k;
        game.floorStyles.push_back(floor);
        town::DecorationStyle wall = floor;
        wall.name = "壁" + std::to_string(k);
        game.wallStyles.push_back(wall);
        game.clerkFigures.push_back(town::ClerkFigure{k, "店員" + std::to_string(k), k, 0});
    }
}

// A started game in the in-game scene with the menu open on the main menu, a new shop and the
// tables above. Starting up reads every data file, so the started game and the fake machine
// behind it are made once and copied for each case.
inline std::unique_ptr<Game> menuGame() {
    static std::unique_ptr<Game> started;
    static platform::fake::State machine;
    if (!started) {
        started = test::startedGame();
        machine = platform::fake::state();
    }
    platform::fake::state() = machine;
    platform::seedRandom(0);
    auto game = std::make_unique<Game>(*started);
    installTables(*game);
    economy::newGameShopState(game->shop);
    game->date = core::GameDate{};
    game->activeEffect = economy::ActiveEffect{};
    game->scene = app::InGame;
    game->menuOpen = true;
    menus::resetMenuState(game->menu);
    platform::fake::state().soundsPlayed.clear();
    platform::fake::state().messageBoxes.clear();
    return game;
}

// One input snapshot in which these keys are pressed (each counter reads 1).
inline void pressKeys(Game& game, const std::vector<int>& keys) {
    test::snapshot(game, {});
    auto& fake = platform::fake::state();
    fake.keys.fill(false);
    for (int k : keys) fake.keys[static_cast<std::size_t>(k)] = true;
    core::takeInputSnapshot(game.input);
}

// One menu update with these keys pressed.
inline void pressInMenu(Game& game, const std::vector<int>& keys) {
    pressKeys(game, keys);
    menus::updateMenu(game);
}

// The effect ids played since the last call (music plays are not effects and are left out).
inline std::vector<int> takeEffects(const Game& game) {
    std::vector<int> ids;
    for (int handle : platform::fake::state().soundsPlayed)
        for (std::size_t i = 0; i < game.soundHandles.size(); ++i)
            if (game.soundHandles[i] == handle) ids.push_back(static_cast<int>(i));
    platform::fake::state().soundsPlayed.clear();
    return ids;
}

// Every field of the menu record, for whole-record comparisons.
inline auto menuFields(const menus::MenuState& m) {
    return std::make_tuple(m.screen, m.mainCursor, m.goodsIndex, m.goodsStep, m.quantityDigits, m.quantityDigitPos,
                           m.goodsCancelChosen, m.investTrack, m.investStep, m.amountDigits, m.amountDigitPos,
                           m.investCancelChosen, m.publicityIndex, m.publicityStep, m.publicityCancelChosen, m.infoPage,
                           m.decorationKind, m.decorationStep, m.decorationIndex, m.decorationCancelChosen,
                           m.extensionKind, m.extensionStep, m.extensionCancelChosen, m.configItem, m.configStep,
                           m.colourChoice, m.savedVolumeLevel, m.configCancelChosen);
}

// Draws the menu alone into an empty frame and returns the draws.
inline std::vector<platform::fake::Draw> drawMenuFrame(Game& game) {
    platform::fake::state().draws.clear();
    menus::drawMenu(game);
    return platform::fake::state().draws;
}

// The last text draw with exactly this text, or nullptr.
inline const platform::fake::Draw* findText(const std::vector<platform::fake::Draw>& draws, const std::string& text) {
    const platform::fake::Draw* found = nullptr;
    for (const auto& d : draws)
        if (d.kind == platform::fake::Draw::Kind::Text && d.text == text) found = &d;
    return found;
}
// The draws must outlive the pointer: a temporary frame is not accepted.
const platform::fake::Draw* findText(std::vector<platform::fake::Draw>&& draws, const std::string& text) = delete;

// Whether a frame holds a text draw with exactly this text.
inline bool hasText(const std::vector<platform::fake::Draw>& draws, const std::string& text) {
    return findText(draws, text) != nullptr;
}

// Every menu screen and step the drawing tests reach: the setup puts the menu there; topWindow
// is the index into MenuState::windowImages of the window drawn last, drawn over the dim layer
// of dimAlpha with windowAlpha.
struct MenuFrame {
    const char* name;
    std::function<void(Game&)> setup;
    int topWindow;  // index into windowImages
    int dimAlpha;
    int windowAlpha;
};

inline void show(Game& game, int screen, std::int32_t menus::MenuState::*step, std::int32_t value) {
    game.menu.screen = screen;
    game.menu.*step = value;
}

inline std::vector<MenuFrame> everyScreenAndStep() {
    using M = menus::MenuState;
    std::vector<MenuFrame> frames = {
        {"main menu", [](Game&) {}, 0, 168, 224},
        {"goods browse", [](Game& g) { show(g, menus::GoodsMenu, &M::goodsStep, 0); }, 1, 168, 224},
        {"goods quantity", [](Game& g) { show(g, menus::GoodsMenu, &M::goodsStep, 1); }, 2, 168, 224},
        {"goods confirmation", [](Game& g) { show(g, menus::GoodsMenu, &M::goodsStep, 2); }, 2, 168, 224},
        {"investment tracks", [](Game& g) { show(g, menus::InvestmentMenu, &M::investStep, 0); }, 3, 168, 224},
        {"investment amount", [](Game& g) { show(g, menus::InvestmentMenu, &M::investStep, 1); }, 2, 168, 255},
        {"investment confirmation", [](Game& g) { show(g, menus::InvestmentMenu, &M::investStep, 2); }, 2, 168, 255},
        {"publicity choose", [](Game& g) { show(g, menus::PublicityMenu, &M::publicityStep, 0); }, 4, 168, 224},
        {"publicity confirmation", [](Game& g) { show(g, menus::PublicityMenu, &M::publicityStep, 1); }, 2, 168, 255},
        {"decoration kinds", [](Game& g) { show(g, menus::DecorationMenu, &M::decorationStep, 0); }, 3, 168, 224},
        {"decoration rows", [](Game& g) { show(g, menus::DecorationMenu, &M::decorationStep, 1); }, 3, 168, 224},
        {"decoration confirmation", [](Game& g) { show(g, menus::DecorationMenu, &M::decorationStep, 2); }, 2, 168,
         255},
        {"extension choose", [](Game& g) { show(g, menus::ExtensionMenu, &M::extensionStep, 0); }, 3, 169, 224},
        {"extension confirmation", [](Game& g) { show(g, menus::ExtensionMenu, &M::extensionStep, 1); }, 2, 168, 255},
        {"config items", [](Game& g) { show(g, menus::ConfigMenu, &M::configStep, 0); }, 4, 169, 224},
    };
    for (std::int32_t page = 0; page < 6; ++page)
        frames.push_back({"information page", [page](Game& g) { show(g, menus::InformationMenu, &M::infoPage, page); },
                          5, 168, 224});
    for (std::int32_t item = 3; item < 6; ++item)
        frames.push_back({"config adjust",
                          [item](Game& g) {
                              show(g, menus::ConfigMenu, &M::configStep, 1);
                              g.menu.configItem = item;
                          },
                          6, 168, 255});
    for (std::int32_t item = 0; item < 6; ++item)
        frames.push_back({"config confirmation",
                          [item](Game& g) {
                              show(g, menus::ConfigMenu, &M::configStep, 2);
                              g.menu.configItem = item;
                          },
                          6, 168, 255});
    return frames;
}

// Digits units first from a value.
template <std::size_t N>
std::array<std::int32_t, N> digitsOf(long long value) {
    std::array<std::int32_t, N> digits{};
    for (std::size_t i = 0; i < N; ++i, value /= 10) digits[i] = static_cast<std::int32_t>(value % 10);
    return digits;
}

}  // namespace menutest
