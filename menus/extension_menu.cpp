// The extension screen: the shop extension and the warehouse expansion, each with its purpose,
// cost and conditions, behind a confirmation that shows the money left.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <optional>

namespace menus {
namespace {

// Offers two kinds of building work and carries out the chosen one after a confirmation. The step,
// the kind and the cancel choice live in world.menu; the update functions change them and the
// drawing functions read them. A refusal is asked for before the window opens, and the build
// function can still return one of its own, which is shown in the same way. Purpose, cost and
// conditions come from the table row at the current stage, so a changed stage shows another row
// without further work here.
enum ExtensionStep { Choose = 0, Confirmation = 1 };
// The value is also the column of the cursor, so Shop must stay 0 and Warehouse 1 to match the two
// labels.
enum ExtensionKind { Shop = 0, Warehouse = 1 };

// Used here for drawing alone: stages 0 and 1 show cost and conditions, stage 2 shows just the
// purpose. Whether building is allowed is decided by the economy functions.
constexpr std::int32_t LastShopStage = 2;
constexpr std::int32_t LastWarehouseStage = 9;

constexpr ChoicePoints Choice = {"EXTENTION_CHECK_CONFIRM_CURSOR", "EXTENTION_CHECK_CANSEL_CURSOR",
                                 "EXTENTION_CHECK_CONFIRM", "EXTENTION_CHECK_CANSEL"};

// The stage itself is the row position, so a shop at stage 1 reads row 1. The result can be null,
// and the callers draw empty text or count a cost of 0 in that case.
const economy::ShopExtension* shopRow(const World& world) { return economy::rowAt(world.shopExtensions, world.shop.shopStage); }

const economy::WarehouseExtension* warehouseRow(const World& world) {
    return economy::rowAt(world.warehouseExtensions, world.shop.warehouseStage);
}

// Each way out of the confirmation passes through here, so the window next opens without an old
// cancel choice. The kind is kept, so the same side stays selected.
void backToChoose(MenuState& menu) {
    menu.extensionCancelChosen = false;
    menu.extensionStep = Choose;
}

void updateChoose(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, LeftRightKeys);
    if (key != Key::None) {
        // The 2 is the number of kinds. Elsewhere the code tests for Shop and takes any other
        // value as the warehouse, so a third kind would need changes there too.
        menu.extensionKind = ringMove(menu.extensionKind, 2, key == Key::Left ? -1 : +1);
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm: {
            // Asked before the window opens, so the player learns the reason at once. On a refusal
            // the step stays Choose.
            const std::optional<std::string> refusal = menu.extensionKind == Shop
                                                           ? economy::shopExtensionRefusal(world)
                                                           : economy::warehouseExtensionRefusal(world);
            if (refusal) {
                refuse(world, *refusal);
            } else {
                menu.extensionStep = Confirmation;
                core::playEffect(world, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            // The kind alone needs resetting: the step is already the first one, and backToChoose
            // has cleared the cancel choice.
            menu.extensionKind = Shop;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// Nothing moves while the window is open, so the conditions tested on opening it still hold.
void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    // Applied before the action is read, so a Confirm in the same update follows the new choice.
    toggleChoice(world, menu.extensionCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            if (!menu.extensionCancelChosen) {
                // Plays the money sound and adds its messages.
                const economy::Refusal refusal = menu.extensionKind == Shop ? economy::buildShopExtension(world)
                                                                            : economy::buildWarehouseExtension(world);
                // The window closes after a refused build as well, so the player returns to the
                // choice instead of being asked again. No confirm sound is added in this branch,
                // since the build function brings its own.
                if (refusal) refuse(world, *refusal);
                backToChoose(menu);
            } else {
                backToChoose(menu);
                core::playEffect(world, core::Cancel);
            }
            break;
        case Action::Cancel:
            backToChoose(menu);
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void drawShopSide(const World& world) {
    // The purpose is drawn at the last stage too, so the table needs a row for stage 2; without
    // one the text is empty.
    const economy::ShopExtension* row = shopRow(world);
    drawAt(world, "EXTENTION_SHOP_PURPOSE_TEXT", "目的", core::Font16);
    drawCentred(world, "EXTENTION_SHOP_PURPOSE", row ? row->purpose : std::string(), core::Font20);
    if (world.shop.shopStage >= LastShopStage) return;  // fully extended: the purpose alone
    drawAt(world, "EXTENTION_SHOP_COST_TEXT", "費用", core::Font16);
    drawCentred(world, "EXTENTION_SHOP_COST_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(world, "EXTENTION_SHOP_CONDITION_TEXT", "条件", core::Font16);
    const char* linePoints[3] = {"EXTENTION_SHOP_CONDITION_TOP", "EXTENTION_SHOP_CONDITION",
                                 "EXTENTION_SHOP_CONDITION_BOTTOM"};
    for (std::size_t i = 0; i < 3; ++i)
        drawCentred(world, linePoints[i], row ? row->conditionLines[i] : std::string(), core::Font20);
}

// Follows the shop side with its own stage and layout points, but has a single condition line.
void drawWarehouseSide(const World& world) {
    const economy::WarehouseExtension* row = warehouseRow(world);
    drawAt(world, "EXTENTION_WAREHOUSE_PURPOSE_TEXT", "目的", core::Font16);
    drawCentred(world, "EXTENTION_WAREHOUSE_PURPOSE", row ? row->purpose : std::string(), core::Font20);
    // Stage 8 still shows cost and condition; at stage 9 the purpose stands alone.
    if (world.shop.warehouseStage >= LastWarehouseStage) return;
    drawAt(world, "EXTENTION_WAREHOUSE_COST_TEXT", "費用", core::Font16);
    drawCentred(world, "EXTENTION_WAREHOUSE_COST_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(world, "EXTENTION_WAREHOUSE_CONDITION_TEXT", "条件", core::Font16);
    drawCentred(world, "EXTENTION_WAREHOUSE_CONDITION", row ? row->condition : std::string(), core::Font20);
}

// Needs the menu to be drawn already, since its dim layer darkens what is on the screen so far.
void drawConfirmationWindow(const World& world) {
    const MenuState& menu = world.menu;
    const bool shop = menu.extensionKind == Shop;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[2], "EXTENTION_CHECK_WINDOW", Opaque);
    drawCentred(world, "EXTENTION_CHECK_TEXT", shop ? "店舗増築を行いますか？" : "倉庫拡張を行いますか？", core::Font20);
    drawAt(world, "EXTENTION_CHECK_AFTER_MONEY_TEXT", shop ? "増築後の資金" : "拡張後の資金", core::Font16);
    // Stays 0 when the stage has no row, so the window then shows the present money unchanged.
    std::int64_t cost = 0;
    if (shop) {
        if (const economy::ShopExtension* row = shopRow(world)) cost = row->cost;
    } else if (const economy::WarehouseExtension* row = warehouseRow(world)) {
        cost = row->cost;
    }
    // A preview that changes nothing: money 5000 and cost 1200 show 3800. The money itself is left
    // to the build function.
    const std::int64_t after = world.shop.money - cost;
    drawMoneyAfter(world, "EXTENTION_CHECK_AFTER_MONEY_NUM", after);
    drawChoicePair(world, Choice, menu.extensionCancelChosen, ChoiceCursorAlpha);
}

}  // namespace

// A step other than Confirmation is handled as the choice, so an unexpected value still leaves the
// screen usable.
void updateExtensionMenu(World& world) {
    if (world.menu.extensionStep == Confirmation) {
        updateConfirmation(world);
    } else {
        updateChoose(world);
    }
}

void drawExtensionMenu(const World& world) {
    const MenuState& menu = world.menu;
    // The confirmation brings its own dim layer, so this one belongs to the first step.
    if (menu.extensionStep == Choose) drawDimLayer(world, FirstStepDimAlpha);
    drawWindow(world, menu.windowImages[3], "EXTENTION_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "EXTENTION_CURSOR_START");
    drawCursorImage(world, layoutOffset(cursor.x, menu.extensionKind, core::constant(world, "EXTENTION_CURSOR_WIDTH")),
                    cursor.y, CursorAlpha);
    const core::Point text = core::point(world, "EXTENTION_TEXT_START");
    core::drawTextCentred(world, text, "店舗増築", core::Black, core::Font20);
    // Column 1 here is the column the cursor takes when extensionKind is Warehouse.
    core::drawTextCentred(world, core::Point{layoutOffset(text.x, 1, core::constant(world, "EXTENTION_TEXT_WIDTH")), text.y},
                         "倉庫拡張", core::Black, core::Font20);
    // Both labels are always visible, but just the selected side shows its details, so moving the
    // cursor swaps them.
    if (menu.extensionKind == Shop) {
        drawShopSide(world);
    } else {
        drawWarehouseSide(world);
    }
    if (menu.extensionStep == Confirmation) drawConfirmationWindow(world);
}

}  // namespace menus
