// The extension screen: the shop extension and the warehouse expansion, each with its purpose,
// cost and conditions, behind a confirmation that shows the money left.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <optional>

namespace menus {
namespace {

// Runs the extension screen in two steps, choosing a side and confirming it, with the step, side
// and cancel choice kept in game.menu. The economy functions decide: a refusal check guards the
// way into the confirmation, and the build call that follows may still refuse. The current shop or
// warehouse stage selects the table row whose purpose, cost and conditions are shown, and drawing
// changes nothing.
enum ExtensionStep { Choose = 0, Confirmation = 1 };
// The values are also the cursor column and the position in a ring of two, so they must stay 0 and
// 1.
enum ExtensionKind { Shop = 0, Warehouse = 1 };

// Stages 0 and 1 show a cost and conditions; from stage 2 on, only the purpose is drawn.
constexpr std::int32_t LastShopStage = 2;
// Stages 0 to 8 show a cost and a condition; stage 9 shows the purpose alone.
constexpr std::int32_t LastWarehouseStage = 9;

constexpr ChoicePoints Choice = {"EXTENTION_CHECK_CONFIRM_CURSOR", "EXTENTION_CHECK_CANSEL_CURSOR",
                                 "EXTENTION_CHECK_CONFIRM", "EXTENTION_CHECK_CANSEL"};

// The stage is itself the row number, so a shop at stage 1 reads row 1. The result can be null,
// and the callers then show empty text and a cost of 0.
const economy::ShopExtension* shopRow(World& game) {
    return core::checkedAt(game, game.shopExtensions, game.shop.shopStage, "Data/Extention/shop_extention_info.csv");
}

// Works like shopRow, with the warehouse stage as the row number.
const economy::WarehouseExtension* warehouseRow(World& game) {
    return core::checkedAt(game, game.warehouseExtensions, game.shop.warehouseStage,
                          "Data/Extention/warehouse_extention_info.csv");
}

// Resets the step and the choice together, so the window next opens on the confirm side.
// extensionKind is left alone and the same side stays selected.
void backToChoose(MenuState& menu) {
    menu.extensionCancelChosen = false;
    menu.extensionStep = Choose;
}

void updateChoose(World& game) {
    MenuState& menu = game.menu;
    const Key key = pressedCursorKey(game.input, LeftRightKeys);
    if (key != Key::None) {
        // Left steps by -1 and Right by +1 over the two sides.
        menu.extensionKind = ringMove(menu.extensionKind, 2, key == Key::Left ? -1 : +1);
        core::playEffect(game, core::Cursor);
    }
    switch (pressedAction(game.input)) {
        case Action::Confirm: {
            // Holds a message when the chosen extension is not possible now. In that case the step
            // stays at Choose and the player can pick the other side.
            const std::optional<std::string> refusal = menu.extensionKind == Shop
                                                           ? economy::shopExtensionRefusal(game)
                                                           : economy::warehouseExtensionRefusal(game);
            if (refusal) {
                refuse(game, *refusal);
            } else {
                menu.extensionStep = Confirmation;
                core::playEffect(game, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            // Leaves the shop side selected for the next visit.
            menu.extensionKind = Shop;
            menu.screen = MainMenu;
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

// Nothing moves while the window is open, so the conditions tested on opening it still hold.
void updateConfirmation(World& game) {
    MenuState& menu = game.menu;
    // Toggled before the action is read, so Confirm in the same update uses the side just
    // selected.
    toggleChoice(game, menu.extensionCancelChosen, pressedCursorKey(game.input, LeftRightKeys));
    switch (pressedAction(game.input)) {
        case Action::Confirm:
            if (!menu.extensionCancelChosen) {
                // Plays the money sound and adds its messages.
                const economy::Refusal refusal = menu.extensionKind == Shop ? economy::buildShopExtension(game)
                                                                            : economy::buildWarehouseExtension(game);
                // The build call tests again and can return a refusal of its own; whether it built
                // or refused, the window then closes.
                if (refusal) refuse(game, *refusal);
                backToChoose(menu);
            } else {
                // Confirm on the cancel side does the same as the Cancel key: back to the choice
                // with nothing built.
                backToChoose(menu);
                core::playEffect(game, core::Cancel);
            }
            break;
        case Action::Cancel:
            backToChoose(menu);
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

void drawShopSide(World& game) {
    // Read before the stage test, because the purpose is shown even at the last stage, which
    // therefore needs a table row too.
    const economy::ShopExtension* row = shopRow(game);
    drawAt(game, "EXTENTION_SHOP_PURPOSE_TEXT", "目的", core::Font16);
    drawCentred(game, "EXTENTION_SHOP_PURPOSE", row ? row->purpose : std::string(), core::Font20);
    if (game.shop.shopStage >= LastShopStage) return;  // fully extended: the purpose alone
    drawAt(game, "EXTENTION_SHOP_COST_TEXT", "費用", core::Font16);
    drawCentred(game, "EXTENTION_SHOP_COST_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(game, "EXTENTION_SHOP_CONDITION_TEXT", "条件", core::Font16);
    const char* linePoints[3] = {"EXTENTION_SHOP_CONDITION_TOP", "EXTENTION_SHOP_CONDITION",
                                 "EXTENTION_SHOP_CONDITION_BOTTOM"};
    // conditionLines[i] goes to linePoints[i], so the points must stay in top, middle, bottom
    // order.
    for (std::size_t i = 0; i < 3; ++i)
        drawCentred(game, linePoints[i], row ? row->conditionLines[i] : std::string(), core::Font20);
}

// Mirrors drawShopSide, except that a warehouse row has a single condition line.
void drawWarehouseSide(World& game) {
    const economy::WarehouseExtension* row = warehouseRow(game);
    drawAt(game, "EXTENTION_WAREHOUSE_PURPOSE_TEXT", "目的", core::Font16);
    drawCentred(game, "EXTENTION_WAREHOUSE_PURPOSE", row ? row->purpose : std::string(), core::Font20);
    if (game.shop.warehouseStage >= LastWarehouseStage) return;
    drawAt(game, "EXTENTION_WAREHOUSE_COST_TEXT", "費用", core::Font16);
    drawCentred(game, "EXTENTION_WAREHOUSE_COST_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(game, "EXTENTION_WAREHOUSE_CONDITION_TEXT", "条件", core::Font16);
    drawCentred(game, "EXTENTION_WAREHOUSE_CONDITION", row ? row->condition : std::string(), core::Font20);
}

void drawConfirmationWindow(World& game) {
    const MenuState& menu = game.menu;
    const bool shop = menu.extensionKind == Shop;
    drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[2], "EXTENTION_CHECK_WINDOW", Opaque);
    drawCentred(game, "EXTENTION_CHECK_TEXT", shop ? "店舗増築を行いますか？" : "倉庫拡張を行いますか？", core::Font20);
    drawAt(game, "EXTENTION_CHECK_AFTER_MONEY_TEXT", shop ? "増築後の資金" : "拡張後の資金", core::Font16);
    // Stays 0 when the row cannot be read, and the window then shows the present money unchanged.
    std::int64_t cost = 0;
    // The stage has not moved yet, so this is the same row, and the same cost, as on the side
    // panel behind the window.
    if (shop) {
        if (const economy::ShopExtension* row = shopRow(game)) cost = row->cost;
    } else if (const economy::WarehouseExtension* row = warehouseRow(game)) {
        cost = row->cost;
    }
    // With 5000 in hand and a cost of 3000 the window shows 2000. Only the display uses this
    // value; the money itself is not touched here.
    const std::int64_t after = game.shop.money - cost;
    drawMoneyAfter(game, "EXTENTION_CHECK_AFTER_MONEY_NUM", after);
    drawChoicePair(game, Choice, menu.extensionCancelChosen, ChoiceCursorAlpha);
}

}  // namespace

void updateExtensionMenu(World& game) {
    // A step value other than Confirmation is handled as the choice.
    if (game.menu.extensionStep == Confirmation) {
        updateConfirmation(game);
    } else {
        updateChoose(game);
    }
}

void drawExtensionMenu(World& game) {
    const MenuState& menu = game.menu;
    // In the confirmation step drawConfirmationWindow adds the dim layer over this window instead,
    // so the two are not stacked.
    if (menu.extensionStep == Choose) drawDimLayer(game, FirstStepDimAlpha);
    drawWindow(game, menu.windowImages[3], "EXTENTION_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(game, "EXTENTION_CURSOR_START");
    drawCursorImage(game, layoutOffset(cursor.x, menu.extensionKind, core::constant(game, "EXTENTION_CURSOR_WIDTH")),
                    cursor.y, CursorAlpha);
    const core::Point text = core::point(game, "EXTENTION_TEXT_START");
    core::drawTextCentred(game, text, "店舗増築", core::Black, core::Font20);
    // The second label has no point of its own: it sits one column of EXTENTION_TEXT_WIDTH from
    // the first, on the same line.
    core::drawTextCentred(game, core::Point{layoutOffset(text.x, 1, core::constant(game, "EXTENTION_TEXT_WIDTH")), text.y},
                         "倉庫拡張", core::Black, core::Font20);
    if (menu.extensionKind == Shop) {
        drawShopSide(game);
    } else {
        drawWarehouseSide(game);
    }
    // Comes after the side panel so that it lies on top of it.
    if (menu.extensionStep == Confirmation) drawConfirmationWindow(game);
}

}  // namespace menus
