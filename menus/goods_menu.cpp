// The goods screen: browse the goods on sale, enter a quantity, confirm the order.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <algorithm>

namespace menus {
namespace {

// Takes an order in three steps: a goods item is picked, four digits give the quantity, and a
// confirmation places the order. The item, the digits, the digit position and the cancel choice
// stay in world.menu between updates. The quantity is not stored as a number but worked out from
// the digits each time, so the check, the displayed total and the order use the same value. The
// order of the steps matters, because drawing tests goodsStep >= Quantity.
enum GoodsStep { Browse = 0, Quantity = 1, Confirmation = 2 };

constexpr const char* DigitCursorPoints[4] = {
    "GOODS_INPUT_NUMBER_CURSOR_0",
    "GOODS_INPUT_NUMBER_CURSOR_1",
    "GOODS_INPUT_NUMBER_CURSOR_2",
    "GOODS_INPUT_NUMBER_CURSOR_3",
};
constexpr ChoicePoints Choice = {"GOODS_INPUT_CONFIRM_CURSOR", "GOODS_INPUT_CANSEL_CURSOR", "GOODS_INPUT_CONFIRM",
                                 "GOODS_INPUT_CANSEL"};


const economy::Goods* goodsRow(const World& world, std::int32_t index) {
    return economy::goodsAt(world, index);
}

// An index without a row is not offered. An item requiring level 3 is offered at goods level 3 and
// above.
bool goodsOffered(const World& world, std::int32_t index) {
    const economy::Goods* g = goodsRow(world, index);
    return g && g->requiredLevel <= world.shop.goodsLevel;
}

// Depends on the digits still being there, so read it before backToBrowse clears them.
std::int64_t quantity(const MenuState& menu) {
    return digitValue(menu.quantityDigits);
}

// Worked out anew at each draw, so the total follows every change of a digit.
std::int64_t orderTotal(const World& world) {
    return economy::orderTotal(world, world.menu.goodsIndex, quantity(world.menu));
}

// Used when an order is finished, refused or given up. Clearing the digits keeps one item's
// quantity from being carried over to the next, while goodsIndex is kept so that browsing goes on
// at the same item.
void backToBrowse(MenuState& menu) {
    clearDigits(menu.quantityDigits, menu.quantityDigitPos);
    menu.goodsCancelChosen = false;
    menu.goodsStep = Browse;
}

void updateBrowse(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, LeftRightKeys);
    if (key != Key::None) {
        // The lambda limits the move to goods the shop's level allows, so the other steps can work
        // with the index it leaves.
        menu.goodsIndex = offeredLineMove(menu.goodsIndex, key, [&](std::int32_t i) { return goodsOffered(world, i); });
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            // No quantity has been entered yet, so this asks just whether ordering can be opened;
            // item and quantity are tested together when the digits are confirmed.
            if (const economy::Refusal refusal = economy::orderOpenRefusal(world)) {
                refuse(world, *refusal);
            } else {
                menu.goodsStep = Quantity;
                core::playEffect(world, core::Confirm);
            }
            break;
        case Action::Cancel:
            // Only the item needs resetting, since backToBrowse has already cleared the digits and
            // the cancel choice on the way to this step.
            menu.goodsIndex = 0;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateQuantity(World& world) {
    MenuState& menu = world.menu;
    // The digits change before the action is read, so a Confirm in the same update tests the new
    // number.
    stepDigitEntry(world, menu.quantityDigits, menu.quantityDigitPos, pressedCursorKey(world.input, AllCursorKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm: {
            // A refused quantity keeps the step and the digits, so the player can correct the
            // number instead of entering it again.
            if (const economy::Refusal refusal = economy::orderRefusal(world, menu.goodsIndex, quantity(menu))) {
                refuse(world, *refusal);
            } else {
                menu.goodsStep = Confirmation;
                core::playEffect(world, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            // Giving up the entry drops the digits, unlike Cancel in the confirmation, which
            // returns to them.
            backToBrowse(menu);
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    toggleChoice(world, menu.goodsCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            if (!menu.goodsCancelChosen) {
                // Nothing moves while the window is open, so the order checked on entry holds.
                if (const economy::Refusal refusal = economy::orderGoods(world, menu.goodsIndex, quantity(menu)))
                    refuse(world, *refusal);
                // Must come after the order is placed, because it clears the digits from which the
                // quantity is read. It also runs after a refusal, so the entry starts afresh
                // either way.
                backToBrowse(menu);
            } else {
                backToBrowse(menu);
                core::playEffect(world, core::Cancel);
            }
            break;
        case Action::Cancel:
            // The cancel key goes back a single step to correct the number; the cancel choice
            // taken with Confirm abandons the order and returns to browsing. The choice is cleared
            // so that the confirmation opens again on its first button.
            menu.goodsCancelChosen = false;
            menu.goodsStep = Quantity;  // the digits are kept
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// Holds pointers and copies no text. The callers fill it with string literals, which last for the
// whole program.
struct Figure {
    const char* label;
    const char* labelPoint;
    const char* valuePoint;
};

// The colour applies to the value alone; the label keeps the default of drawAt.
void drawFigure(const World& world, const Figure& f, const std::string& value, platform::Colour colour = core::Black) {
    drawAt(world, f.labelPoint, f.label, core::Font16);
    drawCentred(world, f.valuePoint, value, core::Font20, colour);
}

// Units held, units on their way (when there are any) and the capacity: what is left is the free
// space the quantity window shows and the order check allows.
std::string warehouseFigure(const World& world) {
    long long onTheirWay = 0;
    // A negative quantity counts as 0, so it cannot hide other orders: 20, -5 and 30 give 50.
    for (const economy::GoodsOrder& order : world.shop.orders) onTheirWay += std::max(order.quantity, 0);
    const int used = economy::warehouseUsed(world), capacity = economy::warehouseCapacity(world);
    // With 120 held and room for 500 the text is 120 / 500; with 50 more on their way it is 120+50
    // / 500.
    if (onTheirWay <= 0) return core::format("%d / %d", used, capacity);
    return core::format("%d+%lld / %d", used, onTheirWay, capacity);
}

// Used for both the quantity and the confirmation step, so it draws everything the two share and
// leaves the buttons to the caller.
void drawQuantityWindow(const World& world, const std::string& name) {
    const MenuState& menu = world.menu;
    const auto& d = menu.quantityDigits;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[2], "GOODS_INPUT_WINDOW", WindowAlpha);
    drawAt(world, "GOODS_INPUT_TEXT_TOP", core::format("%sを", name.c_str()), core::Font16);
    // The digits are stored in reverse of their drawn order: d[0] is the rightmost, so the stored
    // values 5, 2, 1, 0 appear as 0 1 2 5.
    drawCentred(world, "GOODS_INPUT_NUMBER_START", core::format("%d  %d  %d  %d", d[3], d[2], d[1], d[0]), core::Font20);
    drawDigitBox(world, DigitCursorPoints, menu.quantityDigitPos);
    drawAt(world, "GOODS_INPUT_TEXT_BOTTOM", "個仕入れる", core::Font16);
    // The free space has no layout point of its own; it takes x from the upper text and y from the
    // lower one, so moving either moves it too.
    const core::Point freeAt{core::point(world, "GOODS_INPUT_TEXT_TOP").x, core::point(world, "GOODS_INPUT_TEXT_BOTTOM").y};
    core::drawText(world, freeAt.x, freeAt.y, core::format("倉庫の空き %d", economy::warehouseFreeSpace(world)), core::Black,
                  core::Font16);
    const std::int64_t total = orderTotal(world);
    drawAt(world, "GOODS_INPUT_BUY_TOTAL_TEXT", "仕入価格合計", core::Font16);
    drawCentred(world, "GOODS_INPUT_BUY_TOTAL_NUM", core::format("%lld", static_cast<long long>(total)), core::Font20);
    // Both terms stay within 12 digits, so the difference cannot overflow.
    const std::int64_t after = world.shop.money - total;
    drawAt(world, "GOODS_INPUT_AFTER_MONEY_TEXT", "仕入後の資金", core::Font16);
    drawMoneyAfter(world, "GOODS_INPUT_AFTER_MONEY_NUM", after);
}

}  // namespace

// A step outside the enum is handled as browsing. A step set by a handler takes effect on the next
// call.
void updateGoodsMenu(World& world) {
    switch (world.menu.goodsStep) {
        case Quantity: updateQuantity(world); break;
        case Confirmation: updateConfirmation(world); break;
        default: updateBrowse(world); break;
    }
}

void drawGoodsMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::int32_t index = menu.goodsIndex;
    // Can be null, in which case the name is empty and the rest of the window is still drawn.
    const economy::Goods* g = goodsRow(world, index);
    const std::string name = g ? g->name : std::string();

    // In the later steps the quantity window draws the dim layer, over the menu.
    if (menu.goodsStep == Browse) drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[1], "GOODS_MENU_WINDOW", WindowAlpha);
    drawCentred(world, "GOODS_NAME_TEXT", name, core::Font20);
    const core::Point nameBox = core::point(world, "GOODS_NAME_CURSOR");
    // The layout gives just the corner; the size of 80 by 30 is fixed here.
    platform::drawBox(nameBox.x, nameBox.y, nameBox.x + 80, nameBox.y + 30, core::Red, false);
    drawAt(world, "GOODS_BACK_TEXT", "← 前の商品へ", core::Font16);
    drawAt(world, "GOODS_NEXT_TEXT", "次の商品へ →", core::Font16);

    const auto number = [](int v) { return core::format("%d", v); };
    // The sale concerns a single item, so its index must match as well; without that test the
    // price of every item would turn red.
    const bool bigSale =
        economy::isEffectActive(world.activeEffect, notice::BigSale) && world.activeEffect.goodsIndex == index;
    // There is no goods test here, so while this effect is active the lead time is red for
    // whichever item is shown.
    const bool peddler = economy::isEffectActive(world.activeEffect, notice::Peddler);
    drawFigure(world, {"仕入価格", "GOODS_BUY_TEXT", "GOODS_BUY_NUM"}, number(economy::effectiveBuyPrice(world, index)),
               bigSale ? core::Red : core::Black);
    drawFigure(world, {"販売価格", "GOODS_SELL_TEXT", "GOODS_SELL_NUM"}, number(economy::currentSellPrice(world, index)));
    drawFigure(world, {"仕入期間", "GOODS_DAY_TEXT", "GOODS_DAY_NUM"},
               core::format("%d週", economy::orderLeadWeeks(world, index)), peddler ? core::Red : core::Black);
    drawFigure(world, {"仕入中", "GOODS_ORDER_TEXT", "GOODS_ORDER_NUM"}, number(economy::onOrderQuantity(world, index)));
    // The stock array is indexed directly, so the range is tested first; an index outside it shows
    // 0.
    const auto* held =
        (index >= 0 && index < economy::GoodsCount) ? &world.shop.stock[static_cast<std::size_t>(index)] : nullptr;
    drawFigure(world, {"保有数", "GOODS_HOLD_TEXT", "GOODS_HOLD_NUM"}, number(held ? *held : 0));
    drawFigure(world, {"倉庫", "GOODS_WAREHOUSE_TEXT", "GOODS_WAREHOUSE_NUM"}, warehouseFigure(world));
    drawFigure(world, {"先週の仕入価格", "GOODS_LAST_WEEK_TEXT", "GOODS_LAST_WEEK_NUM"},
               number(economy::lastWeekBuyPrice(world, index)));
    drawFigure(world, {"先々週の仕入価格", "GOODS_BEFORE_LAST_WEEK_TEXT", "GOODS_BEFORE_LAST_WEEK_NUM"},
               number(economy::weekBeforeLastBuyPrice(world, index)));
    drawFigure(world, {"今月の平均", "GOODS_THIS_MONTH_AVERAGE_TEXT", "GOODS_THIS_MONTH_AVERAGE_NUM"},
               number(economy::thisMonthAverage(world, index)));
    drawFigure(world, {"先月の平均", "GOODS_LAST_MONTH_AVERAGE_TEXT", "GOODS_LAST_MONTH_AVERAGE_NUM"},
               number(economy::lastMonthAverage(world, index)));
    drawFigure(world, {"今年の平均", "GOODS_THIS_YEAR_AVERAGE_TEXT", "GOODS_THIS_YEAR_AVERAGE_NUM"},
               number(economy::thisYearAverage(world, index)));
    drawFigure(world, {"去年の平均", "GOODS_LAST_YEAR_AVERAGE_TEXT", "GOODS_LAST_YEAR_AVERAGE_NUM"},
               number(economy::lastYearAverage(world, index)));

    // The window stays visible during the confirmation, so the player sees quantity, total and
    // remaining money while deciding.
    if (menu.goodsStep >= Quantity) drawQuantityWindow(world, name);
    if (menu.goodsStep == Confirmation) drawChoicePair(world, Choice, menu.goodsCancelChosen, CursorAlpha);
}

}  // namespace menus
