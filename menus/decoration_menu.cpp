// The decoration screen: choose the shop's floor, walls or clerk among the rows the title
// offers; a floor or wall change rebuilds the town map at once.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <algorithm>

namespace menus {
namespace {

// Walks through kind, row and confirmation, keeping the position between updates in world.menu.
// Each update deals with a cursor key first and then with at most one action: Confirm goes one
// step on, Cancel goes one step back or, from the first step, to the main menu. Drawing reads the
// same fields and changes none of them. The numeric order of the steps matters, because drawing
// tests decorationStep > ChooseKind to show the row cursor.
enum DecorationStep { ChooseKind = 0, ChooseRow = 1, Confirmation = 2 };
// These values index Kinds and also give the column of the cursor, so this order, the order of
// Kinds and the order of the drawn labels must stay the same.
enum DecorationKind { Floor = 0, Wall = 1, Clerk = 2 };

constexpr std::int32_t KindCount = 3;
constexpr std::int32_t RowCount = 10;  // only rows 0..9 of each table are offered and drawn

// confirmationText is the label with its particle を, because the question is put together from it,
// the row's name and に変更する. table is the name handed to the data error report.
struct Kind {
    const char* label;
    const char* confirmationText;
    const char* table;
};
constexpr Kind Kinds[KindCount] = {
    {"床", "床を", core::tables::Floors},
    {"壁", "壁を", core::tables::Walls},
    {"店員", "店員を", core::tables::Clerks},
};

constexpr ChoicePoints Choice = {"DECORATION_CHECK_CONFIRM_CURSOR", "DECORATION_CHECK_CANSEL_CURSOR",
                                 "DECORATION_CHECK_CONFIRM", "DECORATION_CHECK_CANSEL"};

// The fields the screen reads from a row of any of the three tables.
struct RowView {
    // The row's own id, not its position in the table; drawing compares it with the style in use.
    std::int32_t id = 0;
    // Points into the table row inside World, so a view must not outlive that row. It is null
    // until rowOf succeeds.
    const std::string* name = nullptr;
    std::int32_t requiredPeerage = 0;
};

// Clamps the stored kind so that it can index Kinds whatever the field holds: -1 gives 0 and 7
// gives 2.
std::int32_t kindIndex(const MenuState& menu) {
    return std::clamp(menu.decorationKind, 0, KindCount - 1);
}

// Clerks and styles are different types, so this brings both to one view for the rest of the
// screen. On false the view is left untouched and its name may be null, so test the result before
// reading it.
bool rowOf(const World& world, std::int32_t kind, std::int32_t row, RowView& view) {
    if (kind == Clerk) {
        const town::ClerkFigure* c = economy::rowAt(world.clerkFigures, row);
        if (!c) return false;
        view = RowView{c->id, &c->name, c->requiredPeerage};
        return true;
    }
    // A kind that is neither Clerk nor Floor ends up at the walls; callers pass a value from
    // kindIndex.
    const town::DecorationStyle* s = economy::rowAt(kind == Floor ? world.floorStyles : world.wallStyles, row);
    if (!s) return false;
    view = RowView{s->id, &s->name, s->requiredPeerage};
    return true;
}

bool rowOffered(const World& world, std::int32_t kind, std::int32_t row) {
    RowView view;
    // The row must be found before its peerage is tested: a default view requires 0 and could make
    // a missing row look offered.
    return rowOf(world, kind, row, view) && view.requiredPeerage <= world.shop.peerage;
}

// Gives an id to be compared with RowView::id. It must not be used as a row position.
std::int32_t currentStyle(const economy::ShopState& shop, std::int32_t kind) {
    return kind == Floor ? shop.floorStyle : kind == Wall ? shop.wallStyle : shop.clerkStyle;
}

void updateKindChoice(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, LeftRightKeys);
    if (key != Key::None) {
        menu.decorationKind = ringMove(menu.decorationKind, KindCount, key == Key::Left ? -1 : +1);
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            menu.decorationStep = ChooseRow;
            core::playEffect(world, core::Confirm);
            break;
        case Action::Cancel:
            // The next visit starts at the first kind. The step needs no reset, since this handler
            // is the one for the first step.
            menu.decorationKind = Floor;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateRowChoice(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, AllCursorKeys);
    if (key != Key::None) {
        // The lambda judges rows of this kind with the shop's peerage, the same condition drawing
        // uses, so the cursor and the visible names agree.
        const std::int32_t kind = kindIndex(menu);
        menu.decorationIndex = offeredGridMove(menu.decorationIndex, RowCount, key,
                                               [&](std::int32_t row) { return rowOffered(world, kind, row); });
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            menu.decorationStep = Confirmation;
            core::playEffect(world, core::Confirm);
            break;
        case Action::Cancel:
            // Each kind has its own table, so the position returns to 0 before another kind can be
            // chosen; confirming a kind relies on this and does not reset it.
            menu.decorationIndex = 0;
            menu.decorationStep = ChooseKind;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    // The toggle comes before the action is read, so a Confirm in the same update acts on the
    // choice as it now stands.
    toggleChoice(world, menu.decorationCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    const Action action = pressedAction(world.input);
    if (action == Action::None) return;
    // Confirm on the cancel choice counts as a cancel: change is false, the style is kept and the
    // cancel sound plays.
    const bool change = action == Action::Confirm && !menu.decorationCancelChosen;
    // No money changes hands and no message is added; the cursor only reaches offered rows.
    if (change) town::chooseDecoration(world, kindIndex(menu), menu.decorationIndex);
    core::playEffect(world, change ? core::Confirm : core::Cancel);
    // Cleared whichever way the window closes, or the next one would open with the cancel choice
    // still selected.
    menu.decorationCancelChosen = false;
    menu.decorationStep = ChooseRow;  // the same row stays highlighted
}

}  // namespace

// One handler runs per call, and a step it sets takes effect on the next call. A step outside the
// enum is treated as the kind choice.
void updateDecorationMenu(World& world) {
    switch (world.menu.decorationStep) {
        case ChooseRow: updateRowChoice(world); break;
        case Confirmation: updateConfirmation(world); break;
        default: updateKindChoice(world); break;
    }
}

// Checks just the table of the chosen kind: 8 rows are reported, 10 or more are not. Drawing gets
// a const World and skips missing rows without a report, so the check is a separate function.
void reportShortDecorationTable(World& world) {
    const std::int32_t kind = kindIndex(world.menu);
    const std::size_t rows = kind == Clerk  ? world.clerkFigures.size()
                             : kind == Floor ? world.floorStyles.size()
                                             : world.wallStyles.size();
    if (rows < static_cast<std::size_t>(RowCount)) core::reportDataError(world, Kinds[kind].table);
}

void drawDecorationMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::int32_t kind = kindIndex(menu);
    const std::int32_t index = menu.decorationIndex;
    const std::int32_t cursorWidth = core::constant(world, "DECORATION_CURSOR_WIDTH");
    const std::int32_t textWidth = core::constant(world, "DECORATION_TEXT_WIDTH");

    // In the confirmation step the dim layer is drawn later, over the finished menu, so this one
    // is left out and the screen is not darkened twice.
    if (menu.decorationStep == ChooseKind || menu.decorationStep == ChooseRow) drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[3], "DECORATION_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "DECORATION_CURSOR_START");
    drawCursorImage(world, layoutOffset(cursor.x, kind, cursorWidth), cursor.y, CursorAlpha);
    const core::Point labels = core::point(world, "DECORATION_TEXT_START");
    for (std::int32_t i = 0; i < KindCount; ++i)
        core::drawTextCentred(world, core::Point{layoutOffset(labels.x, i, textWidth), labels.y}, Kinds[i].label,
                             core::Black, core::Font20);

    if (menu.decorationStep > ChooseKind) {
        const core::Point select = core::point(world, "DECORATION_SELECT_CURSOR_START");
        drawCursorImage(world, layoutOffset(select.x, index % 3, cursorWidth),
                        layoutOffset(select.y, index / 3, core::constant(world, "DECORATION_CURSOR_HEIGHT")),
                        CursorAlpha);
    }

    // Every offered row of the chosen kind, the current one in Blue; a row not offered leaves
    // its cell empty and the later rows are still drawn.
    const core::Point rows = core::point(world, "DECORATION_SELECT_START");
    const std::int32_t textHeight = core::constant(world, "DECORATION_TEXT_HEIGHT");
    const std::int32_t current = currentStyle(world.shop, kind);
    for (std::int32_t r = 0; r < RowCount; ++r) {
        RowView view;
        // The same condition as rowOffered, written out because the name and id in view are needed
        // too. Change both together, or the cursor could stop on a row that is not drawn.
        if (!rowOf(world, kind, r, view) || view.requiredPeerage > world.shop.peerage) continue;
        core::drawTextCentred(
            world, core::Point{layoutOffset(rows.x, r % 3, textWidth), layoutOffset(rows.y, r / 3, textHeight)},
            *view.name, view.id == current ? core::Blue : core::Black, core::Font20);
    }

    // Drawn last so that the dim layer and the window cover the menu.
    if (menu.decorationStep == Confirmation) {
        drawDimLayer(world, DimAlpha);
        drawWindow(world, menu.windowImages[2], "DECORATION_CHECK_WINDOW", Opaque);
        drawAt(world, "DECORATION_CHECK_TEXT_TOP", Kinds[kind].confirmationText, core::Font20);
        RowView view;
        // A missing row gives an empty name; the pointer in view is followed only after rowOf has
        // succeeded.
        drawCentred(world, "DECORATION_CHECK_TEXT", rowOf(world, kind, index, view) ? *view.name : std::string(),
                    core::Font20);
        drawAt(world, "DECORATION_CHECK_TEXT_BOTTOM", "に変更する", core::Font20);
        drawChoicePair(world, Choice, menu.decorationCancelChosen, ChoiceCursorAlpha);
    }
}

}  // namespace menus
