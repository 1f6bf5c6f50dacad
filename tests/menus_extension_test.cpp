// The extension screen: the refusals of the extension rules shown with nothing changed, a
// confirmed warehouse expansion and shop extension, the choice pair and Cancel paths, and what
// each side shows at its last stage.
#include "menus_fixture.h"

#include <functional>

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Opens the screen directly at a step, with kind 0 for the shop and 1 for the warehouse. Money,
// title and stages keep the fixture's values until a test changes them.
std::unique_ptr<Game> extensionScreen(std::int32_t step, std::int32_t kind) {
    auto game = menutest::menuGame();
    game->menu.screen = menus::ExtensionMenu;
    game->menu.extensionStep = step;
    game->menu.extensionKind = kind;
    return game;
}

TEST(ExtensionMenu, RefusalsOfTheExtensionRulesChangeNothing) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::function<void(Game&)> setup;
        const char* text;
    };
    // The shop cases follow the order in which the rules are tested: title, facility, gauge,
    // money. Each one meets the condition that stopped the case before it, so the next condition
    // has to be the one reported.
    const std::vector<Case> cases = {
        {"shop: title", 0, [](Game&) {}, "爵位が条件に合っていません"},
        {"shop: facility", 0, [](Game& g) { g.shop.peerage = 3; }, "必要な施設がまだ建設されていません"},
        {"shop: gauge", 0,
         [](Game& g) {
             g.shop.peerage = 3;
             g.shop.goodsLevel = 3;
         },
         "商品投資が100%に達していません"},
        {"shop: money", 0,
         [](Game& g) {
             // With title, facility and gauge all met, only money is left to fail: the fixture has
             // 5000 and this extension costs 20000.
             g.shop.peerage = 3;
             g.shop.goodsLevel = 3;
             g.shop.investmentDone[0] = 4000;
         },
         "資金が足りません"},
        {"shop: fully extended", 0,
         [](Game& g) {
             // Ample money makes sure that the last stage, and not the cost, is the reason for the
             // refusal.
             g.shop.shopStage = 2;
             g.shop.money = 1'000'000;
         },
         "これ以上増築できません"},
        {"warehouse: last stage", 1,
         [](Game& g) {
             // Title 9 is set along with the last stage so that a missing title cannot be what is
             // reported.
             g.shop.warehouseStage = 9;
             g.shop.peerage = 9;
         },
         "これ以上拡張できません"},
        {"warehouse: title", 1, [](Game& g) { g.shop.warehouseStage = 2; }, "爵位が条件に合っていません"},
        {"warehouse: money", 1,
         [](Game& g) {
             // The expansion from stage 2 costs 3000, so 2999 is the largest amount that must
             // still be refused.
             g.shop.warehouseStage = 2;
             g.shop.peerage = 2;
             g.shop.money = 2999;
         },
         "資金が足りません"},
    };
    for (const Case& c : cases) {
        auto game = extensionScreen(0, c.kind);
        c.setup(*game);
        // The snapshots are taken after setup and before the key press, so they hold the case's
        // own values. Money and both stages are kept apart because they live in the shop and not
        // in the menu.
        const auto menuBefore = menutest::menuFields(game->menu);
        const auto shopBefore = std::make_tuple(game->shop.money, game->shop.shopStage, game->shop.warehouseStage);
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->cautionText, c.text) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Refusal}) << c.name;
        EXPECT_EQ(menutest::menuFields(game->menu), menuBefore) << c.name;
        EXPECT_EQ(std::make_tuple(game->shop.money, game->shop.shopStage, game->shop.warehouseStage), shopBefore)
            << c.name;
    }
}

TEST(ExtensionMenu, ConfirmedWarehouseExpansionPaysAndStaysOnTheKind) {
    auto game = extensionScreen(0, 1);
    game->shop.warehouseStage = 2;
    game->shop.peerage = 2;
    game->shop.money = 3000;  // exactly the cost of stage 2
    // The first Confirm passes the rules and only opens the confirmation; the second one below
    // pays.
    pressInMenu(*game, {KeyZ});
    ASSERT_EQ(game->menu.extensionStep, 1);
    const auto confirmation = menutest::drawMenuFrame(*game);
    // The confirmation previews the money left, 3000 - 3000 = 0, and having exactly the cost is
    // enough.
    ASSERT_NE(menutest::findText(confirmation, "0"), nullptr);
    EXPECT_NE(menutest::findText(confirmation, "拡張後の資金"), nullptr);
    // Discards the effect of the first press, so that the check below sees only what the payment
    // caused.
    takeEffects(*game);
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->shop.warehouseStage, 3);
    EXPECT_EQ(game->shop.money, 0);
    EXPECT_EQ(economy::warehouseCapacity(*game), 250);
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Money});
    EXPECT_EQ(game->menu.extensionStep, 0);
    EXPECT_EQ(game->menu.extensionKind, 1);
    EXPECT_FALSE(game->menu.extensionCancelChosen);
}

TEST(ExtensionMenu, ConfirmedShopExtensionRaisesTheStageAndQueuesItsNotices) {
    auto game = extensionScreen(0, 0);
    game->shop.peerage = 3;
    game->shop.goodsLevel = 3;
    game->shop.investmentDone[0] = 4000;
    // The extension costs 20000, which leaves the 5000 checked below.
    game->shop.money = 25000;
    // Emptied first so that the size checked later counts only the two notices of this extension.
    game->eventQueue.clear();
    pressInMenu(*game, {KeyZ});
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->shop.shopStage, 1);
    // The extension raises the goods level as well, from 3 to 4, without a further investment.
    EXPECT_EQ(game->shop.goodsLevel, 4);
    EXPECT_EQ(game->shop.money, 5000);
    EXPECT_EQ(game->menu.extensionStep, 0);
    EXPECT_EQ(game->menu.extensionKind, 0);
    EXPECT_EQ(game->eventQueue.size(), 2u);
    EXPECT_TRUE(game->menuOpen) << "the notices wait until the menu closes";
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "建て替える"), nullptr) << "row 1 is shown at stage 1";
}

TEST(ExtensionMenu, ChoicePairAndCancelChangeNoMoneyAndNoStage) {
    struct Case {
        const char* name;
        bool cancelChosen;
        std::vector<int> keys;
        std::int32_t stepAfter;
        std::vector<int> effects;
    };
    // The first two cases leave the confirmation in different ways and must end alike, back on
    // step 0. The toggle stays on step 1 and only moves the choice.
    const std::vector<Case> cases = {
        {"取り消す", true, {KeyZ}, 0, {core::Cancel}},
        {"Cancel", false, {KeyX}, 0, {core::Cancel}},
        {"Left toggles", false, {KeyLeft}, 1, {core::Cursor}},
    };
    for (const Case& c : cases) {
        auto game = extensionScreen(1, 1);
        game->menu.extensionCancelChosen = c.cancelChosen;
        pressInMenu(*game, c.keys);
        EXPECT_EQ(game->menu.extensionStep, c.stepAfter) << c.name;
        EXPECT_EQ(game->menu.extensionKind, 1) << c.name;
        // These are the fixture's starting values: leaving or toggling must neither charge nor
        // expand.
        EXPECT_EQ(game->shop.money, 5000) << c.name;
        EXPECT_EQ(game->shop.warehouseStage, 0) << c.name;
        EXPECT_EQ(takeEffects(*game), c.effects) << c.name;
    }
}

TEST(ExtensionMenu, TheLastStageShowsOnlyItsPurpose) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::function<void(Game&)> setup;
        const char* purpose;
        bool costShown;
    };
    // The warehouse is drawn on both sides of its limit: stage 8 still has a next expansion with
    // cost and condition, while stage 9 has only its purpose. For the shop the last stage is 2.
    const std::vector<Case> cases = {
        {"shop stage 0", 0, [](Game&) {}, "広げる", true},
        {"shop stage 2", 0, [](Game& g) { g.shop.shopStage = 2; }, "完成", false},
        {"warehouse stage 8", 1, [](Game& g) { g.shop.warehouseStage = 8; }, "目的8", true},
        {"warehouse stage 9", 1, [](Game& g) { g.shop.warehouseStage = 9; }, "目的9", false},
    };
    for (const Case& c : cases) {
        auto game = extensionScreen(0, c.kind);
        c.setup(*game);
        const auto draws = menutest::drawMenuFrame(*game);
        EXPECT_NE(menutest::findText(draws, c.purpose), nullptr) << c.name;
        // Comparing presence with the flag checks both directions: the label must be there before
        // the last stage and gone at it. Cost and condition come and go together, so one flag
        // serves both.
        EXPECT_EQ(menutest::findText(draws, "費用") != nullptr, c.costShown) << c.name;
        EXPECT_EQ(menutest::findText(draws, "条件") != nullptr, c.costShown) << c.name;
    }
}

}  // namespace
