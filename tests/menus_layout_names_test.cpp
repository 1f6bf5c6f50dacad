// Every layout name the menus look up while drawing any screen in any step exists in the loaded
// constant and point tables (a lookup of a missing name inserts it, so new keys are missing names).
#include "menus_fixture.h"

#include <filesystem>
#include <functional>
#include <set>

namespace {

std::set<std::string> keysOf(const core::ConstantTable& table) {
    std::set<std::string> keys;
    for (const auto& [name, value] : table) keys.insert(name);
    return keys;
}
std::set<std::string> keysOf(const core::LayoutPoints& table) {
    std::set<std::string> keys;
    for (const auto& [name, value] : table) keys.insert(name);
    return keys;
}

// Every screen in every step, with both sides of the choices that draw different things.
std::vector<std::function<void(menus::MenuState&, economy::ShopState&)>> everyScreenState() {
    std::vector<std::function<void(menus::MenuState&, economy::ShopState&)>> states;
    states.push_back([](menus::MenuState& m, economy::ShopState&) { m.screen = menus::MainMenu; });
    for (std::int32_t step = 0; step < 3; ++step) {
        for (std::int32_t pos = 0; pos < 4; ++pos)
            states.push_back([=](menus::MenuState& m, economy::ShopState&) {
                m.screen = menus::GoodsMenu;
                m.goodsStep = step;
                m.quantityDigitPos = pos;
            });
        for (std::int32_t pos = 0; pos < 8; ++pos)
            for (std::int32_t level : {0, 9})
                states.push_back([=](menus::MenuState& m, economy::ShopState& shop) {
                    m.screen = menus::InvestmentMenu;
                    m.investStep = step;
                    m.amountDigitPos = pos;
                    shop.industryLevel = level;
                    m.investTrack = 1;
                });
        for (std::int32_t kind = 0; kind < 3; ++kind)
            states.push_back([=](menus::MenuState& m, economy::ShopState&) {
                m.screen = menus::DecorationMenu;
                m.decorationStep = step;
                m.decorationKind = kind;
            });
        for (std::int32_t item = 0; item < 6; ++item)
            states.push_back([=](menus::MenuState& m, economy::ShopState&) {
                m.screen = menus::ConfigMenu;
                m.configStep = step;
                m.configItem = item;
            });
    }
    for (std::int32_t step = 0; step < 2; ++step) {
        for (bool cancel : {false, true})
            states.push_back([=](menus::MenuState& m, economy::ShopState&) {
                m.screen = menus::PublicityMenu;
                m.publicityStep = step;
                m.publicityCancelChosen = cancel;
            });
        for (std::int32_t kind = 0; kind < 2; ++kind)
            for (bool last : {false, true})
                states.push_back([=](menus::MenuState& m, economy::ShopState& shop) {
                    m.screen = menus::ExtensionMenu;
                    m.extensionStep = step;
                    m.extensionKind = kind;
                    shop.shopStage = last ? 2 : 0;
                    shop.warehouseStage = last ? 9 : 0;
                });
    }
    for (std::int32_t page = 0; page < 6; ++page)
        states.push_back([=](menus::MenuState& m, economy::ShopState&) {
            m.screen = menus::InformationMenu;
            m.infoPage = page;
        });
    return states;
}

TEST(MenuLayout, EveryNameLookedUpWhileDrawingIsInTheTables) {
    ASSERT_TRUE(std::filesystem::exists("Data/Info/point.csv")) << "Data/Info/point.csv is missing";
    auto game = test::startedGame();  // the real tables, as the game loads them
    const auto constantsLoaded = keysOf(game->constants);
    const auto pointsLoaded = keysOf(game->layoutPoints);
    ASSERT_FALSE(pointsLoaded.empty());
    game->scene = app::InGame;
    game->menuOpen = true;

    const economy::ShopState shop = game->shop;
    for (const auto& setup : everyScreenState()) {
        menus::resetMenuState(game->menu);
        game->shop = shop;
        setup(game->menu, game->shop);
        menutest::drawMenuFrame(*game);
    }

    std::vector<std::string> missing;
    for (const std::string& name : keysOf(game->constants))
        if (!constantsLoaded.count(name)) missing.push_back("const.csv: " + name);
    for (const std::string& name : keysOf(game->layoutPoints))
        if (!pointsLoaded.count(name)) missing.push_back("point.csv: " + name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
