// The lists of layout names against the committed tables, and against the names every screen
// looks up while drawing in any step.
#include "menus_fixture.h"

#include <filesystem>
#include <functional>
#include <set>

namespace {

// Every screen in every step, with both sides of the choices that draw different things.
std::vector<std::function<void(menus::MenuState&, economy::ShopState&)>> everyScreenState() {
    // Each entry sets just the fields its state needs, so it relies on the caller to reset the
    // menu and restore the shop before running it. The list comes to 106 states: 1 for the main
    // menu, 29 for each of three steps, 6 for each of two steps, and 6 information pages.
    std::vector<std::function<void(menus::MenuState&, economy::ShopState&)>> states;
    states.push_back([](menus::MenuState& m, economy::ShopState&) { m.screen = menus::MainMenu; });
    for (std::int32_t step = 0; step < 3; ++step) {
        for (std::int32_t pos = 0; pos < 4; ++pos)
            states.push_back([=](menus::MenuState& m, economy::ShopState&) {
                // The lambdas capture by value because they run long after the loop variables are
                // gone; a capture by reference would dangle.
                m.screen = menus::GoodsMenu;
                m.goodsStep = step;
                m.quantityDigitPos = pos;
            });
        for (std::int32_t pos = 0; pos < 8; ++pos)
            for (std::int32_t level : {0, 9})
                states.push_back([=](menus::MenuState& m, economy::ShopState& shop) {
                    // This screen also reads the shop, so the entry changes both structs. Eight
                    // digit positions with two industry levels give 16 states per step, with the
                    // track held at 1 throughout.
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
                    // Both stages move together whatever the kind, so one flag covers the low end
                    // (0 and 0) and the high end (2 and 9) for either kind of extension.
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

TEST(LayoutNames, EveryListedNameIsInTheCommittedTables) {
    // The path is relative to the working directory. A run from the wrong place stops here with a
    // clear message, before the game is built from the tables.
    ASSERT_TRUE(std::filesystem::exists("Data/Info/point.csv")) << "Data/Info/point.csv is missing";
    auto game = test::startedGame();  // the real tables, as the game loads them
    std::vector<std::string> missing;
    // Missing names are gathered rather than failing at the first, so one run reports the complete
    // list from both tables. The prefix tells which file lacks the name.
    for (const std::string_view name : core::constantNames())
        if (!game->constants.count(std::string(name))) missing.push_back("const.csv: " + std::string(name));
    for (const std::string_view name : core::layoutPointNames())
        if (!game->layoutPoints.count(std::string(name))) missing.push_back("point.csv: " + std::string(name));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The lists are what load checks, so a name drawing looks up must be in them.
TEST(LayoutNames, EveryNameLookedUpWhileDrawingAnyScreenIsListed) {
    auto game = test::startedGame();
    std::set<std::string> unlisted;
    // From here on, lookups of names outside the lists are recorded in this local set, which has
    // to stay alive while the game draws.
    game->unlistedLayoutNames = &unlisted;
    // Two deliberate misses prove that the recorder works, one through each lookup function.
    // Without them the empty set expected at the end could just mean that nothing was being
    // recorded.
    core::point(*game, "NOT_A_LAYOUT_NAME");
    core::constant(*game, "MESSAGE_START");  // a point's name is not a constant's
    EXPECT_EQ(unlisted, (std::set<std::string>{"MESSAGE_START", "NOT_A_LAYOUT_NAME"}));
    unlisted.clear();

    game->scene = app::Title;
    for (const bool choice : {false, true}) {
        game->titleChoice = choice;
        app::drawTitle(*game);
    }
    core::showCaution(*game, "x");
    core::drawCaution(*game);
    game->scene = app::InGame;
    game->activeEffect = economy::ActiveEffect{38, 0, 4};
    // The event window is drawn with the menu shut, then closed before the menu opens, so the two
    // are looked up in separate frames.
    game->eventWindowOpen = true;
    game->eventWindow.currentId = 0;
    game->textLines[0] = "x";
    app::drawInGame(*game);
    game->eventWindowOpen = false;
    game->menuOpen = true;
    // A copy, not a reference: the setups overwrite levels and stages, and a stage of 9 left by
    // one state would otherwise carry over into the next.
    const economy::ShopState shop = game->shop;
    for (const auto& setup : everyScreenState()) {
        // The reset has to come before the setup, or it would wipe the screen and step just
        // chosen.
        menus::resetMenuState(game->menu);
        game->shop = shop;
        setup(game->menu, game->shop);
        menutest::drawMenuFrame(*game);
    }
    EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
}

}  // namespace
