// The menu record's loading and reset, the dispatch to the current screen, and the main menu
// with its seven entries.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

namespace menus {
namespace {

// Loads the menu's images, resets its record, and sends each update and drawing to the screen
// named by game.menu.screen; the main menu itself is handled here too. Choosing an entry sets
// screen to the cursor position plus one, so Entries and MenuScreen have to keep the same order. A
// screen hands control back by setting screen to MainMenu, which the default branches of both
// dispatchers pick up.
constexpr int EntryCount = 7;

struct Entry {
    const char* label;
    const char* point;
};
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

void loadMenuImages(World& game) {
    MenuState& menu = game.menu;
    // The stand-in sizes of windows whose file cannot be loaded.
    constexpr int WindowSizes[7][2] = {{140, 227}, {520, 320}, {528, 250}, {560, 280}, {560, 250}, {600, 380}, {380, 200}};
    // The index runs over windowImages, WindowFiles and WindowSizes together, so the three need
    // the same length and order; the screens then refer to a window by its fixed position.
    for (std::size_t i = 0; i < menu.windowImages.size(); ++i)
        menu.windowImages[i] = core::loadImageOrStandIn(game, WindowFiles[i], WindowSizes[i][0], WindowSizes[i][1]);
    menu.gaugeImage = core::loadImageOrStandIn(game, "Data/Img/gage00.png", 208, 24);
    menu.cursorImage = core::loadImageOrStandIn(game, "Data/Img/cursor00.png", 140, 32);
    // grade.png holds three 27 x 27 marks side by side: empty, half, full.
    const int grade = core::loadImageOrStandIn(game, "Data/Img/grade.png", 3 * GradeCell, GradeCell, true);
    // The cuts start at x = 0, 27 and 54.
    for (std::size_t i = 0; i < menu.gradeImages.size(); ++i)
        menu.gradeImages[i] = platform::cutImage(grade, static_cast<int>(i) * GradeCell, 0, GradeCell, GradeCell);
}

// Starts from a default record and carries over only the image handles, so cursors, steps and
// digits return to their initial values without reloading files. An image field added to MenuState
// has to be copied here too, or a reset would lose its handle.
void resetMenuState(MenuState& menu) {
    MenuState fresh;
    fresh.windowImages = menu.windowImages;
    fresh.gaugeImage = menu.gaugeImage;
    fresh.cursorImage = menu.cursorImage;
    fresh.gradeImages = menu.gradeImages;
    menu = fresh;
}

void updateMenu(World& game) {
    switch (game.menu.screen) {
        case GoodsMenu: updateGoodsMenu(game); break;
        case InvestmentMenu: updateInvestmentMenu(game); break;
        case PublicityMenu: updatePublicityMenu(game); break;
        case InformationMenu: updateInformationMenu(game); break;
        case DecorationMenu: updateDecorationMenu(game); break;
        case ExtensionMenu: updateExtensionMenu(game); break;
        case ConfigMenu: updateConfigMenu(game); break;
        default: updateMainMenu(game); break;
    }
}

// Has to list the same screens as updateMenu; otherwise one screen would take the keys while
// another is shown.
void drawMenu(World& game) {
    switch (game.menu.screen) {
        case GoodsMenu: drawGoodsMenu(game); break;
        case InvestmentMenu: drawInvestmentMenu(game); break;
        case PublicityMenu: drawPublicityMenu(game); break;
        case InformationMenu: drawInformationMenu(game); break;
        case DecorationMenu: drawDecorationMenu(game); break;
        case ExtensionMenu: drawExtensionMenu(game); break;
        case ConfigMenu: drawConfigMenu(game); break;
        default: drawMainMenu(game); break;
    }
}

// Cancel is tested before Confirm here: both in one frame close the menu.
void updateMainMenu(World& game) {
    MenuState& menu = game.menu;
    switch (pressedCursorKey(game.input, UpDownKeys)) {
        case Key::Up:
            menu.mainCursor = ringMove(menu.mainCursor, EntryCount, -1);
            core::playEffect(game, core::Cursor);
            break;
        case Key::Down:
            menu.mainCursor = ringMove(menu.mainCursor, EntryCount, +1);
            core::playEffect(game, core::Cursor);
            break;
        default: break;
    }
    if (core::cancelPressed(game.input)) {
        // The cursor goes back to the first entry before closing, so the menu reopens on 商品.
        menu.mainCursor = 0;
        game.menuOpen = false;
        core::playEffect(game, core::Cancel);
    } else if (core::confirmPressed(game.input)) {
        // The screens are numbered from 1 because 0 is MainMenu: cursor 1 (投資) gives 2,
        // InvestmentMenu.
        menu.screen = menu.mainCursor + 1;
        core::playEffect(game, core::Confirm);
    }
}

void drawMainMenu(World& game) {
    const MenuState& menu = game.menu;
    drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[0], "MAIN_MENU_WINDOW", WindowAlpha);
    const core::Point window = core::point(game, "MAIN_MENU_WINDOW");
    drawCursorImage(game, window.x, layoutOffset(window.y, menu.mainCursor, core::constant(game, "MENU_HEIGHT")),
                    CursorAlpha);
    // Each label has its own layout point, while the cursor is placed by steps of MENU_HEIGHT from
    // the window's top, so the layout data has to keep the two in line.
    for (const Entry& e : Entries) drawAt(game, e.point, e.label, core::Font20);
}

}  // namespace menus
