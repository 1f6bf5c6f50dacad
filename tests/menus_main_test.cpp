// The main menu: its ring cursor, Cancel tested before Confirm, opening a screen and coming back,
// and every screen's Cancel to the main menu resetting that screen's cursor.
#include "menus_fixture.h"

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

TEST(MainMenu, CursorRingsAndEachEntryOpensItsScreen) {
    auto game = menutest::menuGame();
    // Up from entry 0 wraps to 6, the last of seven entries, and Down from there wraps back to 0.
    pressInMenu(*game, {KeyUp});
    EXPECT_EQ(game->menu.mainCursor, 6);
    pressInMenu(*game, {KeyDown});
    EXPECT_EQ(game->menu.mainCursor, 0);
    EXPECT_EQ(takeEffects(*game), (std::vector<int>{core::Cursor, core::Cursor}));

    for (int entry = 0; entry < 7; ++entry) {
        // The previous round left the game on the screen it opened, so the main menu is put back
        // by hand before the next entry is tried.
        game->menu.screen = menus::MainMenu;
        game->menu.mainCursor = entry;
        pressInMenu(*game, {KeyZ});
        // Screen numbers follow the order of the entries, one higher: entry 0 opens screen 1 and
        // entry 6 opens screen 7. The cancel test below relies on the same offset.
        EXPECT_EQ(game->menu.screen, entry + 1) << entry;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Confirm}) << entry;
    }
}

TEST(MainMenu, CancelIsTestedBeforeConfirmAndResetsTheCursor) {
    auto game = menutest::menuGame();
    game->menu.mainCursor = 3;
    // Both keys go down in the same frame. If Confirm were tested first, entry 3 would open screen
    // 4 and the menu would stay open.
    pressInMenu(*game, {KeyZ, KeyX});
    EXPECT_FALSE(game->menuOpen);
    EXPECT_EQ(game->menu.screen, menus::MainMenu);
    EXPECT_EQ(game->menu.mainCursor, 0);
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Cancel});
}

TEST(MainMenu, AMoveAndConfirmInOneFrameOpenTheNewEntry) {
    auto game = menutest::menuGame();
    // The move is applied before Confirm is read, so Down takes the cursor from 0 to 1 and Confirm
    // opens entry 1 within the same frame. The order of the two sounds shows the same.
    pressInMenu(*game, {KeyDown, KeyZ});
    EXPECT_EQ(game->menu.screen, menus::InvestmentMenu);
    EXPECT_EQ(takeEffects(*game), (std::vector<int>{core::Cursor, core::Confirm}));
}

// Cancel on each screen's first step goes back to the main menu with the entry that opened it,
// and resets that screen's cursor.
TEST(MainMenu, CancelOnEveryScreenReturnsToTheEntryAndResetsTheScreensCursor) {
    // The pointer to member names the cursor field that belongs to the screen, which lets one loop
    // body check seven different fields.
    struct Case {
        int screen;
        std::int32_t menus::MenuState::*cursor;
        std::int32_t value;
    };
    // The values are all nonzero, so a cursor that was not reset would show up.
    const std::vector<Case> cases = {
        {menus::GoodsMenu, &menus::MenuState::goodsIndex, 3},
        {menus::InvestmentMenu, &menus::MenuState::investTrack, 2},
        {menus::PublicityMenu, &menus::MenuState::publicityIndex, 1},
        {menus::InformationMenu, &menus::MenuState::infoPage, 4},
        {menus::DecorationMenu, &menus::MenuState::decorationKind, 2},
        {menus::ExtensionMenu, &menus::MenuState::extensionKind, 1},
        {menus::ConfigMenu, &menus::MenuState::configItem, 5},
    };
    for (const Case& c : cases) {
        auto game = menutest::menuGame();
        game->menu.mainCursor = c.screen - 1;
        pressInMenu(*game, {KeyZ});
        // If the screen did not open, Cancel would act on the main menu instead and the checks
        // below would mean nothing, so the test stops here.
        ASSERT_EQ(game->menu.screen, c.screen);
        // The cursor is set after the screen has opened, so the value is in place when Cancel is
        // pressed.
        game->menu.*c.cursor = c.value;
        // Discards the Confirm sound from opening the screen, leaving just the Cancel sound for
        // the last check.
        takeEffects(*game);
        pressInMenu(*game, {KeyX});
        EXPECT_EQ(game->menu.screen, menus::MainMenu) << c.screen;
        EXPECT_EQ(game->menu.*c.cursor, 0) << c.screen;
        // The main cursor stays on the entry here, unlike Cancel on the main menu itself, which
        // sets it back to 0.
        EXPECT_EQ(game->menu.mainCursor, c.screen - 1) << c.screen;
        EXPECT_TRUE(game->menuOpen) << c.screen;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Cancel}) << c.screen;
    }
}

TEST(MainMenu, ResetKeepsTheImagesAndClearsEverythingElse) {
    auto game = menutest::menuGame();
    const auto images = game->menu.windowImages;
    const int cursor = game->menu.cursorImage;
    game->menu.screen = menus::ConfigMenu;
    game->menu.goodsStep = 2;
    game->menu.amountDigits[5] = 7;
    game->menu.configCancelChosen = true;
    menus::resetMenuState(game->menu);
    // Comparing with a default-constructed state catches a field that the reset forgets, not just
    // the four changed above. The images are compared separately because they must survive.
    EXPECT_EQ(menutest::menuFields(game->menu), menutest::menuFields(menus::MenuState{}));
    EXPECT_EQ(game->menu.windowImages, images);
    EXPECT_EQ(game->menu.cursorImage, cursor);
}

TEST(MainMenu, GradeMarksAreThreeCellsOfTheGradeImage) {
    auto game = menutest::menuGame();
    const auto& images = platform::fake::state().images;
    for (int i = 0; i < 3; ++i) {
        const int handle = game->menu.gradeImages[static_cast<std::size_t>(i)];
        // A negative handle cast to an unsigned index would read far outside the image list, so
        // the test stops before using it.
        ASSERT_GE(handle, 0) << i;
        const auto& cell = images[static_cast<std::size_t>(handle)];
        EXPECT_EQ(cell.path, "Data/Img/grade.png");
        // The cells lie side by side in one row, so they start at x 0, 27 and 54.
        EXPECT_EQ(cell.x, 27 * i);
        EXPECT_EQ(cell.y, 0);
        EXPECT_EQ(cell.width, 27);
        EXPECT_EQ(cell.height, 27);
    }
}

}  // namespace
