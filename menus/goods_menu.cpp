// The goods screen: browse the goods on sale, enter a quantity, confirm the order.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <algorithm>

namespace menus {
namespace {

// Runs the goods screen from browsing through quantity entry to the order, with the goods index,
// the digits and the step kept in game.menu. The economy is asked for a refusal at three points:
// before the quantity window opens, when a quantity is confirmed, and when the order is placed.
// The digits are the only record of the quantity, so they must last until the order has been made
// and are cleared afterwards. Drawing works out every price, total and free space again from the
// current state, so the figures follow each key press.
enum GoodsStep { Browse = 0, Quantity = 1, Confirmation = 2 };

// Indexed by the digit position. Digit 0 is the rightmost one on screen, so the list runs from
// right to left.
constexpr const char* DigitCursorPoints[4] = {
    "GOODS_INPUT_NUMBER_CURSOR_0",
    "GOODS_INPUT_NUMBER_CURSOR_1",
    "GOODS_INPUT_NUMBER_CURSOR_2",
    "GOODS_INPUT_NUMBER_CURSOR_3",
};
constexpr ChoicePoints Choice = {"GOODS_INPUT_CONFIRM_CURSOR", "GOODS_INPUT_CANSEL_CURSOR", "GOODS_INPUT_CONFIRM",
                                 "GOODS_INPUT_CANSEL"};


// Can return null; callers test the result before reading a name or level.
const economy::Goods* goodsRow(World& game, std::int32_t index) {
    return economy::goodsAt(game, index);
}

// Goods that do not exist are never offered. At goods level 4, goods requiring 4 or less can be
// reached and goods requiring 5 are passed over.
bool goodsOffered(World& game, std::int32_t index) {
    const economy::Goods* g = goodsRow(game, index);
    return g && g->requiredLevel <= game.shop.goodsLevel;
}

// The refusal check, the displayed total and the order itself all take the number from here, so
// they cannot disagree about it.
std::int64_t quantity(const MenuState& menu) {
    return digitValue(menu.quantityDigits);
}

std::int64_t orderTotal(World& game) {
    return economy::orderTotal(game, game.menu.goodsIndex, quantity(game.menu));
}

// Clears the digits, the choice and the step together, so the next order starts fresh. goodsIndex
// is kept, and the same goods stay on view.
void backToBrowse(MenuState& menu) {
    clearDigits(menu.quantityDigits, menu.quantityDigitPos);
    menu.goodsCancelChosen = false;
    menu.goodsStep = Browse;
}

void updateBrowse(World& game) {
    MenuState& menu = game.menu;
    const Key key = pressedCursorKey(game.input, LeftRightKeys);
    if (key != Key::None) {
        // The predicate lets the move test goods against the shop's level, so the cursor is not
        // left to plain arithmetic on the index.
        menu.goodsIndex = offeredLineMove(menu.goodsIndex, key, [&](std::int32_t i) { return goodsOffered(game, i); });
        core::playEffect(game, core::Cursor);
    }
    switch (pressedAction(game.input)) {
        case Action::Confirm:
            // This first check takes no goods or quantity and only decides whether the window may
            // open; the check that knows both runs when the digits are confirmed.
            if (const economy::Refusal refusal = economy::orderOpenRefusal(game)) {
                refuse(game, *refusal);
            } else {
                menu.goodsStep = Quantity;
                core::playEffect(game, core::Confirm);
            }
            break;
        case Action::Cancel:
            // The next visit starts at the first goods again.
            menu.goodsIndex = 0;
            menu.screen = MainMenu;
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateQuantity(World& game) {
    MenuState& menu = game.menu;
    // The digits are stepped before the action is read, so Confirm in the same update checks the
    // number as just changed.
    stepDigitEntry(game, menu.quantityDigits, menu.quantityDigitPos, pressedCursorKey(game.input, AllCursorKeys));
    switch (pressedAction(game.input)) {
        case Action::Confirm: {
            // A refusal leaves the step and the digits as they are, so the player can correct the
            // number instead of entering it again.
            if (const economy::Refusal refusal = economy::orderRefusal(game, menu.goodsIndex, quantity(menu))) {
                refuse(game, *refusal);
            } else {
                menu.goodsStep = Confirmation;
                core::playEffect(game, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            backToBrowse(menu);
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateConfirmation(World& game) {
    MenuState& menu = game.menu;
    toggleChoice(game, menu.goodsCancelChosen, pressedCursorKey(game.input, LeftRightKeys));
    switch (pressedAction(game.input)) {
        case Action::Confirm:
            if (!menu.goodsCancelChosen) {
                // Nothing moves while the window is open, so the order checked on entry holds.
                if (const economy::Refusal refusal = economy::orderGoods(game, menu.goodsIndex, quantity(menu)))
                    refuse(game, *refusal);
                // Must follow the order call, because it clears the digits that quantity(menu)
                // reads. It also runs after a refusal, so either way the screen returns to
                // browsing.
                backToBrowse(menu);
            } else {
                // Choosing the cancel side gives up the whole order and its digits, unlike the
                // Cancel key below, which goes back one step.
                backToBrowse(menu);
                core::playEffect(game, core::Cancel);
            }
            break;
        case Action::Cancel:
            // The choice is reset by hand here because backToBrowse would also wipe the digits.
            menu.goodsCancelChosen = false;
            menu.goodsStep = Quantity;  // the digits are kept
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

// A caption and the names of the two layout points where it and its value go; the value is passed
// separately because it changes.
struct Figure {
    const char* label;
    const char* labelPoint;
    const char* valuePoint;
};

// The colour applies to the value alone, so a highlighted price keeps a plain caption.
void drawFigure(World& game, const Figure& f, const std::string& value, platform::Colour colour = core::Black) {
    drawAt(game, f.labelPoint, f.label, core::Font16);
    drawCentred(game, f.valuePoint, value, core::Font20, colour);
}

// Units held, units on their way (when there are any) and the capacity: what is left is the free
// space the quantity window shows and the order check allows.
std::string warehouseFigure(World& game) {
    long long onTheirWay = 0;
    // A negative quantity counts as nothing: orders of 30, -5 and 20 give 50. The sum is a long
    // long, so many large orders do not overflow it.
    for (const economy::GoodsOrder& order : game.shop.orders) onTheirWay += std::max(order.quantity, 0);
    const int used = economy::warehouseUsed(game), capacity = economy::warehouseCapacity(game);
    // With 120 held and a capacity of 500 the text is "120 / 500"; with 50 more on their way it
    // becomes "120+50 / 500".
    if (onTheirWay <= 0) return core::format("%d / %d", used, capacity);
    return core::format("%d+%lld / %d", used, onTheirWay, capacity);
}

// Serves both the quantity and the confirmation step; the caller adds the confirm and cancel pair
// on top for the second.
void drawQuantityWindow(World& game, const std::string& name) {
    const MenuState& menu = game.menu;
    const auto& d = menu.quantityDigits;
    drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[2], "GOODS_INPUT_WINDOW", WindowAlpha);
    drawAt(game, "GOODS_INPUT_TEXT_TOP", core::format("%sを", name.c_str()), core::Font16);
    // Printed from d[3] down to d[0], since the array starts with the rightmost digit: {2, 1, 0,
    // 0} reads 0 0 1 2.
    drawCentred(game, "GOODS_INPUT_NUMBER_START", core::format("%d  %d  %d  %d", d[3], d[2], d[1], d[0]), core::Font20);
    drawDigitBox(game, DigitCursorPoints, menu.quantityDigitPos);
    drawAt(game, "GOODS_INPUT_TEXT_BOTTOM", "個仕入れる", core::Font16);
    // The free space text has no layout point of its own. It borrows x from the top text and y
    // from the bottom one, so moving either of those moves it too.
    const core::Point freeAt{core::point(game, "GOODS_INPUT_TEXT_TOP").x, core::point(game, "GOODS_INPUT_TEXT_BOTTOM").y};
    core::drawText(game, freeAt.x, freeAt.y, core::format("倉庫の空き %d", economy::warehouseFreeSpace(game)), core::Black,
                  core::Font16);
    // Taken from the digits as they stand, before any check, so the total may be for a quantity
    // that Confirm will refuse.
    const std::int64_t total = orderTotal(game);
    drawAt(game, "GOODS_INPUT_BUY_TOTAL_TEXT", "仕入価格合計", core::Font16);
    drawCentred(game, "GOODS_INPUT_BUY_TOTAL_NUM", core::format("%lld", static_cast<long long>(total)), core::Font20);
    // Both terms stay within 12 digits, so the difference cannot overflow.
    const std::int64_t after = game.shop.money - total;
    drawAt(game, "GOODS_INPUT_AFTER_MONEY_TEXT", "仕入後の資金", core::Font16);
    drawMoneyAfter(game, "GOODS_INPUT_AFTER_MONEY_NUM", after);
}

}  // namespace

// A step value outside the enum is handled as browsing.
void updateGoodsMenu(World& game) {
    switch (game.menu.goodsStep) {
        case Quantity: updateQuantity(game); break;
        case Confirmation: updateConfirmation(game); break;
        default: updateBrowse(game); break;
    }
}

void drawGoodsMenu(World& game) {
    const MenuState& menu = game.menu;
    const std::int32_t index = menu.goodsIndex;
    const economy::Goods* g = goodsRow(game, index);
    // Empty when the goods cannot be read, so the rest of the screen can still be drawn.
    const std::string name = g ? g->name : std::string();

    // From the quantity step on, drawQuantityWindow lays the dim layer over this window instead.
    if (menu.goodsStep == Browse) drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[1], "GOODS_MENU_WINDOW", WindowAlpha);
    drawCentred(game, "GOODS_NAME_TEXT", name, core::Font20);
    const core::Point nameBox = core::point(game, "GOODS_NAME_CURSOR");
    // The box is 80 wide and 30 high from its layout point: a point at (100, 50) gives a far
    // corner at (180, 80).
    platform::drawBox(nameBox.x, nameBox.y, nameBox.x + 80, nameBox.y + 30, core::Red, false);
    drawAt(game, "GOODS_BACK_TEXT", "← 前の商品へ", core::Font16);
    drawAt(game, "GOODS_NEXT_TEXT", "次の商品へ →", core::Font16);

    const auto number = [](int v) { return core::format("%d", v); };
    // A big sale concerns one goods item, so the price turns red only while that item is on view.
    const bool bigSale =
        economy::isEffectActive(game.activeEffect, notice::BigSale) && game.activeEffect.goodsIndex == index;
    // Unlike the sale, this is not tied to a goods index; the lead time is red for whatever goods
    // are shown.
    const bool peddler = economy::isEffectActive(game.activeEffect, notice::Peddler);
    drawFigure(game, {"仕入価格", "GOODS_BUY_TEXT", "GOODS_BUY_NUM"}, number(economy::effectiveBuyPrice(game, index)),
               bigSale ? core::Red : core::Black);
    drawFigure(game, {"販売価格", "GOODS_SELL_TEXT", "GOODS_SELL_NUM"}, number(economy::currentSellPrice(game, index)));
    drawFigure(game, {"仕入期間", "GOODS_DAY_TEXT", "GOODS_DAY_NUM"},
               core::format("%d週", economy::orderLeadWeeks(game, index)), peddler ? core::Red : core::Black);
    drawFigure(game, {"仕入中", "GOODS_ORDER_TEXT", "GOODS_ORDER_NUM"}, number(economy::onOrderQuantity(game, index)));
    // The index is tested before the stock array is read; outside the range the pointer is null
    // and 0 is shown.
    const auto* held =
        (index >= 0 && index < economy::GoodsCount) ? &game.shop.stock[static_cast<std::size_t>(index)] : nullptr;
    drawFigure(game, {"保有数", "GOODS_HOLD_TEXT", "GOODS_HOLD_NUM"}, number(held ? *held : 0));
    drawFigure(game, {"倉庫", "GOODS_WAREHOUSE_TEXT", "GOODS_WAREHOUSE_NUM"}, warehouseFigure(game));
    drawFigure(game, {"先週の仕入価格", "GOODS_LAST_WEEK_TEXT", "GOODS_LAST_WEEK_NUM"},
               number(economy::lastWeekBuyPrice(game, index)));
    drawFigure(game, {"先々週の仕入価格", "GOODS_BEFORE_LAST_WEEK_TEXT", "GOODS_BEFORE_LAST_WEEK_NUM"},
               number(economy::weekBeforeLastBuyPrice(game, index)));
    drawFigure(game, {"今月の平均", "GOODS_THIS_MONTH_AVERAGE_TEXT", "GOODS_THIS_MONTH_AVERAGE_NUM"},
               number(economy::thisMonthAverage(game, index)));
    drawFigure(game, {"先月の平均", "GOODS_LAST_MONTH_AVERAGE_TEXT", "GOODS_LAST_MONTH_AVERAGE_NUM"},
               number(economy::lastMonthAverage(game, index)));
    drawFigure(game, {"今年の平均", "GOODS_THIS_YEAR_AVERAGE_TEXT", "GOODS_THIS_YEAR_AVERAGE_NUM"},
               number(economy::thisYearAverage(game, index)));
    drawFigure(game, {"去年の平均", "GOODS_LAST_YEAR_AVERAGE_TEXT", "GOODS_LAST_YEAR_AVERAGE_NUM"},
               number(economy::lastYearAverage(game, index)));

    // The test is >= so that the quantity window stays up while the order is being confirmed.
    if (menu.goodsStep >= Quantity) drawQuantityWindow(game, name);
    // Goes last, because the pair is drawn inside the quantity window and would otherwise be
    // covered by it.
    if (menu.goodsStep == Confirmation) drawChoicePair(game, Choice, menu.goodsCancelChosen, CursorAlpha);
}

}  // namespace menus
