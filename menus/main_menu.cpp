// The menu record's loading and reset, the dispatch to the current screen, and the main menu
// with its seven entries.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

namespace menus {
namespace {

// Loads the pictures the menu screens share, resets the menu between uses, and passes each frame's
// update and drawing to the screen named by MenuState::screen. The main menu is the fallback of
// both switches; its Confirm writes the number of another screen, and the next update then goes
// there. Image handles live in the same record as the cursors and steps, so a reset has to carry
// them over.
constexpr int EntryCount = 7;

struct Entry {
    const char* label;
    const char* point;
};
// The order must match MenuScreen, since Confirm opens the screen numbered cursor plus one: "商品"
// at 0 opens GoodsMenu (1) and "設定" at 6 opens ConfigMenu (7).
constexpr Entry Entries[EntryCount] = {
    {"商品", "GOODS_TEXT"},      {"投資", "INVESTMENT_TEXT"}, {"宣伝", "PUBLICITY_TEXT"}, {"情報", "INFORMATION_TEXT"},
    {"装飾", "DECORATION_TEXT"}, {"増築", "EXTENSION_TEXT"},  {"設定", "CONFIG_TEXT"},
};

constexpr const char* WindowFiles[7] = {
    "Data/Img/menu00.png", "Data/Img/menu01.png", "Data/Img/menu02.png", "Data/Img/menu03.png",
    "Data/Img/menu04.png", "Data/Img/menu05.png", "Data/Img/menu06.png",
};
constexpr int GradeCell = 27;

}  // namespace

void loadMenuImages(World& world) {
    MenuState& menu = world.menu;
    // The stand-in sizes of windows whose file cannot be loaded.
    constexpr int WindowSizes[7][2] = {{140, 227}, {520, 320}, {528, 250}, {560, 280}, {560, 250}, {600, 380}, {380, 200}};
    for (std::size_t i = 0; i < menu.windowImages.size(); ++i)
        menu.windowImages[i] = core::loadImageOrStandIn(world, WindowFiles[i], WindowSizes[i][0], WindowSizes[i][1]);
    menu.gaugeImage = core::loadImageOrStandIn(world, "Data/Img/gage00.png", 208, 24);
    menu.cursorImage = core::loadImageOrStandIn(world, "Data/Img/cursor00.png", 140, 32);
    // grade.png holds three 27 x 27 marks side by side: empty, half, full.
    const int grade = core::loadImageOrStandIn(world, "Data/Img/grade.png", 3 * GradeCell, GradeCell, true);
    // The marks are cut at x = 0, 27 and 54, which makes the index in gradeImages the order in the
    // picture.
    for (std::size_t i = 0; i < menu.gradeImages.size(); ++i)
        menu.gradeImages[i] = platform::cutImage(grade, static_cast<int>(i) * GradeCell, 0, GradeCell, GradeCell);
}

// Starting from a fresh record returns each field to its default, new ones included. An image
// handle added to MenuState must be copied here too, or it would be -1 after a reset.
void resetMenuState(MenuState& menu) {
    MenuState fresh;
    fresh.windowImages = menu.windowImages;
    fresh.gaugeImage = menu.gaugeImage;
    fresh.cursorImage = menu.cursorImage;
    fresh.gradeImages = menu.gradeImages;
    menu = fresh;
}

void updateMenu(World& world) {
    switch (world.menu.screen) {
        case GoodsMenu: updateGoodsMenu(world); break;
        case InvestmentMenu: updateInvestmentMenu(world); break;
        case PublicityMenu: updatePublicityMenu(world); break;
        case InformationMenu: updateInformationMenu(world); break;
        case DecorationMenu: updateDecorationMenu(world); break;
        case ExtensionMenu: updateExtensionMenu(world); break;
        case ConfigMenu: updateConfigMenu(world); break;
        default: updateMainMenu(world); break;
    }
    // The screen is read again after the dispatch, because updateMainMenu may have switched to the
    // decoration screen in this very frame.
    if (world.menu.screen == DecorationMenu) reportShortDecorationTable(world);
}

void drawMenu(const World& world) {
    switch (world.menu.screen) {
        case GoodsMenu: drawGoodsMenu(world); break;
        case InvestmentMenu: drawInvestmentMenu(world); break;
        case PublicityMenu: drawPublicityMenu(world); break;
        case InformationMenu: drawInformationMenu(world); break;
        case DecorationMenu: drawDecorationMenu(world); break;
        case ExtensionMenu: drawExtensionMenu(world); break;
        case ConfigMenu: drawConfigMenu(world); break;
        default: drawMainMenu(world); break;
    }
}

// Cancel is tested before Confirm here: both in one frame close the menu.
void updateMainMenu(World& world) {
    MenuState& menu = world.menu;
    switch (pressedCursorKey(world.input, UpDownKeys)) {
        case Key::Up:
            menu.mainCursor = ringMove(menu.mainCursor, EntryCount, -1);
            core::playEffect(world, core::Cursor);
            break;
        case Key::Down:
            menu.mainCursor = ringMove(menu.mainCursor, EntryCount, +1);
            core::playEffect(world, core::Cursor);
            break;
        default: break;
    }
    if (core::cancelPressed(world.input)) {
        // Closing puts the cursor back on the first entry; opening a screen leaves it, so coming
        // back from a screen finds the same entry marked.
        menu.mainCursor = 0;
        world.menuOpen = false;
        core::playEffect(world, core::Cancel);
    } else if (core::confirmPressed(world.input)) {
        // Screen 0 is the main menu itself, hence the offset: cursor 1 gives 2, InvestmentMenu.
        menu.screen = menu.mainCursor + 1;
        core::playEffect(world, core::Confirm);
    }
}

void drawMainMenu(const World& world) {
    const MenuState& menu = world.menu;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[0], "MAIN_MENU_WINDOW", WindowAlpha);
    const core::Point window = core::point(world, "MAIN_MENU_WINDOW");
    // The cursor is placed by row height from the window's corner, while each label has its own
    // layout point. MENU_HEIGHT and those points have to agree, or the bar misses the text.
    drawCursorImage(world, window.x, layoutOffset(window.y, menu.mainCursor, core::constant(world, "MENU_HEIGHT")),
                    CursorAlpha);
    for (const Entry& e : Entries) drawAt(world, e.point, e.label, core::Font20);
}

}  // namespace menus
