// The decoration screen: the steps and their Cancel paths, a change of floor, wall or clerk (with
// the map rebuilt for floor and wall only), the current row in Blue, and rows not offered.
#include "menus_fixture.h"

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Row k of each kind needs title k in the fixture.
std::unique_ptr<Game> decorationScreen(std::int32_t step, std::int32_t kind = 0, std::int32_t index = 0) {
    // Puts the menu straight on the wanted step by setting its fields, with no key presses, so a
    // test's own keys are the first ones the screen sees.
    auto game = menutest::menuGame();
    game->menu.screen = menus::DecorationMenu;
    game->menu.decorationStep = step;
    game->menu.decorationKind = kind;
    game->menu.decorationIndex = index;
    // Title 9 satisfies all ten rows, 0 to 9. A test that wants hidden rows lowers it afterwards.
    game->shop.peerage = 9;
    return game;
}

// Walks through steps 0 (kinds), 1 (rows) and 2 (confirmation) by keys that change no decoration.
TEST(DecorationMenu, StepsAndCancelPaths) {
    struct Case {
        const char* name;
        std::int32_t step, index;
        // Where the confirmation's choice stands before the key: true means 取り消す, so Confirm then
        // goes back instead of applying the row.
        bool cancelChosen;
        std::vector<int> keys;
        std::int32_t stepAfter, indexAfter;
        std::vector<int> effects;
    };
    const std::vector<Case> cases = {
        {"choose kind: Confirm opens the rows on row 0", 0, 0, false, {KeyZ}, 1, 0, {core::Confirm}},
        {"choose row: Confirm opens the confirmation, no condition", 1, 4, false, {KeyZ}, 2, 4, {core::Confirm}},
        {"choose row: Cancel back to the kinds, row reset", 1, 4, false, {KeyX}, 0, 0, {core::Cancel}},
        {"confirmation: 取り消す back to the rows", 2, 4, true, {KeyZ}, 1, 4, {core::Cancel}},
        {"confirmation: Cancel back to the rows", 2, 4, false, {KeyX}, 1, 4, {core::Cancel}},
        {"confirmation: Right toggles", 2, 4, false, {KeyRight}, 2, 4, {core::Cursor}},
    };
    for (const Case& c : cases) {
        // Kind 1 is the walls, so the wallStyle check below would show row 4 being applied by
        // mistake.
        auto game = decorationScreen(c.step, 1, c.index);
        game->menu.decorationCancelChosen = c.cancelChosen;
        pressInMenu(*game, c.keys);
        EXPECT_EQ(game->menu.decorationStep, c.stepAfter) << c.name;
        EXPECT_EQ(game->menu.decorationIndex, c.indexAfter) << c.name;
        EXPECT_EQ(game->menu.decorationKind, 1) << c.name;
        // Outside the confirmation the choice must be back at false. The 取り消す case starts with
        // true and so proves the reset; without it the next confirmation would open on the
        // refusing choice.
        if (c.stepAfter != 2) {
            EXPECT_FALSE(game->menu.decorationCancelChosen) << c.name;
        }
        EXPECT_EQ(game->shop.wallStyle, 0) << c.name;
        EXPECT_EQ(takeEffects(*game), c.effects) << c.name;
    }
}

// Confirms row 5 for all three kinds and checks what is stored, what is rebuilt and where the menu
// returns to.
TEST(DecorationMenu, ConfirmedChangeSetsTheStyleAndRebuildsForFloorAndWall) {
    struct Case {
        std::int32_t kind;
        // A pointer to member, so one loop body can read whichever style field the kind is meant
        // to change.
        std::int32_t economy::ShopState::*field;
        bool rebuilds;
    };
    const std::vector<Case> cases = {
        {0, &economy::ShopState::floorStyle, true},
        {1, &economy::ShopState::wallStyle, true},
        {2, &economy::ShopState::clerkStyle, false},
    };
    for (const Case& c : cases) {
        auto game = decorationScreen(2, c.kind, 5);
        game->floorStyles[5].id = game->wallStyles[5].id = game->clerkFigures[5].id = 7;  // the id is what is stored
        game->townMap.cells.clear();  // a rebuild fills the working map again
        pressInMenu(*game, {KeyZ});
        // The row's position is 5 and its id 7, so storing the position by mistake fails here.
        EXPECT_EQ(game->shop.*c.field, 7) << c.kind;
        // For the clerk the cells must still be empty, which shows that no rebuild ran.
        EXPECT_EQ(game->townMap.cells.empty(), !c.rebuilds) << c.kind;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Confirm}) << c.kind;
        // Back on the rows with the cursor still on row 5, so another choice can follow at once.
        EXPECT_EQ(game->menu.decorationStep, 1) << c.kind;
        EXPECT_EQ(game->menu.decorationIndex, 5) << c.kind;
        EXPECT_TRUE(game->textLines[0].empty()) << c.kind;
        // Changing a decoration is free.
        EXPECT_EQ(game->shop.money, 5000) << c.kind;
    }
}

// When the text was not drawn, the odd colour returned lets the caller's comparison fail too,
// instead of reading through a null pointer.
platform::Colour colourOf(const std::vector<platform::fake::Draw>& draws, const std::string& text) {
    const auto* d = menutest::findText(draws, text);
    EXPECT_NE(d, nullptr) << text;
    return d ? d->colour : platform::Colour{1, 2, 3};
}

// The cursor is on row 1 while style 2 is in use, so Blue is shown to follow the stored style and
// not the cursor. Confirming stores 1 and the two colours change places.
TEST(DecorationMenu, TheCurrentRowIsBlueAndTurnsBlackAfterAChange) {
    auto game = decorationScreen(2, 0, 1);
    game->shop.floorStyle = 2;
    auto draws = menutest::drawMenuFrame(*game);
    EXPECT_EQ(colourOf(draws, "床2"), core::Blue);
    EXPECT_EQ(colourOf(draws, "床1"), core::Black);
    pressInMenu(*game, {KeyZ});
    draws = menutest::drawMenuFrame(*game);
    EXPECT_EQ(colourOf(draws, "床1"), core::Blue);
    EXPECT_EQ(colourOf(draws, "床2"), core::Black);
}

TEST(DecorationMenu, RowsNotOfferedLeaveEmptyCellsAndAreSkipped) {
    auto game = decorationScreen(1, 1, 1);
    // Title 1 offers rows 0 and 1. Dropping the requirement of row 3 as well leaves a gap at row 2
    // for the cursor to pass over.
    game->shop.peerage = 1;
    game->wallStyles[3].requiredPeerage = 0;  // rows 0, 1 and 3 offered
    const auto draws = menutest::drawMenuFrame(*game);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(menutest::findText(draws, "壁" + std::to_string(r)) != nullptr, r == 0 || r == 1 || r == 3) << r;
    // Right from row 1 comes to row 0, then Down reaches row 3, because row 2 is not offered.
    pressInMenu(*game, {KeyRight});
    EXPECT_EQ(game->menu.decorationIndex, 0);
    pressInMenu(*game, {KeyDown});
    EXPECT_EQ(game->menu.decorationIndex, 3);
}

// Left from kind 0 wraps round to kind 2. The step is still 0, so the clerk rows must appear
// without Confirm being pressed.
TEST(DecorationMenu, SwitchingTheKindShowsItsRowsAtOnce) {
    auto game = decorationScreen(0, 0);
    pressInMenu(*game, {KeyLeft});
    EXPECT_EQ(game->menu.decorationKind, 2);
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "店員0"), nullptr);
    EXPECT_EQ(menutest::findText(draws, "床0"), nullptr);
}

}  // namespace

namespace {

// A table of fewer rows than the ten the screen offers is named in one box as the screen comes to
// show it: from the main menu, and again for another kind's table when the kind changes; the
// drawing reports nothing.
TEST(DecorationMenu, AShortTableIsReportedOnceAsTheScreenShowsIt) {
    auto game = menutest::menuGame();
    // Floors get three rows and clerks four, while the walls keep all ten, so two reports are due
    // in the whole test.
    game->floorStyles.resize(3);
    game->clerkFigures.resize(4);
    // Counts afresh at every call, so it can be used before and after each key.
    const auto boxes = [] { return platform::fake::state().messageBoxes.size(); };
    menutest::drawMenuFrame(*game);
    EXPECT_EQ(boxes(), 0u) << "the main menu shows no decoration table";
    game->menu.mainCursor = 4;
    pressInMenu(*game, {KeyZ});
    ASSERT_EQ(game->menu.screen, menus::DecorationMenu);
    // Must stop the test if the box is missing, as its text is read by index next.
    ASSERT_EQ(boxes(), 1u);
    EXPECT_NE(platform::fake::state().messageBoxes[0].text.find("Data/Decoration/Floor/floor_info.csv"), std::string::npos);
    // Further frames of the same short table must add no box.
    for (int i = 0; i < 3; ++i) menutest::drawMenuFrame(*game);
    pressInMenu(*game, {KeyRight});  // the walls: ten rows
    menutest::drawMenuFrame(*game);
    EXPECT_EQ(boxes(), 1u);
    pressInMenu(*game, {KeyRight});  // the clerks: four rows
    ASSERT_EQ(boxes(), 2u);
    EXPECT_NE(platform::fake::state().messageBoxes[1].text.find("Data/Decoration/Clerk/clerk_info.csv"), std::string::npos);
    // Two steps back, over the walls to the floors, return to a table already reported, so the
    // count stays at 2.
    pressInMenu(*game, {KeyLeft});
    pressInMenu(*game, {KeyLeft});
    menutest::drawMenuFrame(*game);
    EXPECT_EQ(boxes(), 2u) << "each table once";
}

}  // namespace
