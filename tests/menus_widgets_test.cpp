// The shared menu widgets: the input order rule, the four cursor rules over their edges and the
// digit entry's wraps.
#include "menus_fixture.h"

#include <set>

namespace {

using menus::Key;

// The set of keys a step reads is applied before the priority. With Up and Right down, a step that
// reads left and right gets Right, although Up would win if it were read.
TEST(MenuInput, OneCursorKeyPerFrameInTheOrderUpDownLeftRight) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        unsigned read;
        Key expected;
    };
    using namespace platform;
    const std::vector<Case> cases = {
        {"up beats every other key", {KeyRight, KeyLeft, KeyDown, KeyUp}, menus::AllCursorKeys, Key::Up},
        {"down beats left and right", {KeyRight, KeyLeft, KeyDown}, menus::AllCursorKeys, Key::Down},
        {"left beats right", {KeyRight, KeyLeft}, menus::AllCursorKeys, Key::Left},
        {"right alone", {KeyRight}, menus::AllCursorKeys, Key::Right},
        {"a step reading left/right ignores up", {KeyUp, KeyRight}, menus::LeftRightKeys, Key::Right},
        {"a step reading up/down ignores left", {KeyLeft, KeyDown}, menus::UpDownKeys, Key::Down},
        {"confirm is no cursor key", {KeyZ}, menus::AllCursorKeys, Key::None},
    };
    for (const Case& c : cases) {
        // A new game per case keeps the keys of the previous case from counting as held, which
        // would hide a fresh press.
        auto game = menutest::menuGame();
        menutest::pressKeys(*game, c.keys);
        EXPECT_EQ(menus::pressedCursorKey(game->input, c.read), c.expected) << c.name;
    }
}

TEST(MenuInput, HoldingAKeyDoesNotRepeatAndCancelYieldsToConfirm) {
    auto game = menutest::menuGame();
    // A key counts on the frame it goes down. The snapshot that follows adds a frame with the same
    // key still down, and the result must then be None.
    test::press(*game, {platform::KeyDown});
    EXPECT_EQ(menus::pressedCursorKey(game->input, menus::AllCursorKeys), Key::Down);
    test::snapshot(*game, {platform::KeyDown});  // second frame held
    EXPECT_EQ(menus::pressedCursorKey(game->input, menus::AllCursorKeys), Key::None);

    // With both keys down this shared helper answers Confirm, while the main menu closes on the
    // same pair. Moving the main menu over to this helper would change that order.
    test::press(*game, {platform::KeyZ, platform::KeyX});
    EXPECT_EQ(menus::pressedAction(game->input), menus::Action::Confirm);
    test::press(*game, {platform::KeyX});
    EXPECT_EQ(menus::pressedAction(game->input), menus::Action::Cancel);
    // No key is down here, so the Cancel can come from the pad button alone.
    test::press(*game, {}, platform::PadButton2);  // the joypad's cancel button
    EXPECT_EQ(menus::pressedAction(game->input), menus::Action::Cancel);
}

TEST(CursorRules, RingWrapsAtBothEnds) {
    struct Case {
        std::int32_t position, n;
        int delta;
        std::int32_t expected;
    };
    // Moving back from 0 is the case to watch: -1 % 7 is -1 in C++, so a bare remainder would
    // leave the ring instead of giving 6. The ring of two reaches the other entry in either
    // direction.
    const std::vector<Case> cases = {
        {0, 7, -1, 6}, {6, 7, +1, 0}, {3, 7, -1, 2}, {3, 7, +1, 4}, {0, 3, -1, 2},
        {2, 3, +1, 0}, {0, 2, -1, 1}, {1, 2, +1, 0}, {4, 5, +1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::ringMove(c.position, c.n, c.delta), c.expected)
            << c.position << " of " << c.n << " by " << c.delta;
}

TEST(CursorRules, PlainGridWrapsEveryEdge) {
    struct Case {
        std::int32_t position;
        Key key;
        std::int32_t expected;
    };
    // Six cells in two lines of three, numbered line by line. Left and Right wrap within the line
    // (2 goes to 0, 3 to 5), and Up and Down within the column (0 and 3 swap), so a sideways move
    // does not change the line.
    const std::vector<Case> cases = {
        {0, Key::Up, 3},   {2, Key::Up, 5},    {4, Key::Up, 1},    {3, Key::Down, 0},
        {4, Key::Down, 1}, {1, Key::Down, 4},  {0, Key::Left, 2},  {3, Key::Left, 5},
        {1, Key::Left, 0}, {2, Key::Right, 0}, {5, Key::Right, 3}, {4, Key::Right, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menus::plainGridMove(c.position, c.key), c.expected)
            << c.position << " key " << static_cast<int>(c.key);
}

// Right goes to the next cell, or to the line start if that is not offered or lies in another
// line. Left from a line start walks right as far as rows are offered. Down goes three further or
// back to the top of the column. Up goes three back, or from the top walks down the column until a
// row is not offered.
TEST(CursorRules, OfferedGridWalksOnlyOverOfferedRows) {
    struct Case {
        const char* name;
        std::int32_t n;
        std::set<std::int32_t> offered;
        std::int32_t position;
        Key key;
        std::int32_t expected;
    };
    // Ten rows make three full lines and a last line holding just 9. Column 0 therefore runs 0, 3,
    // 6, 9, while column 1 ends at 7 and column 2 at 8.
    const std::set<std::int32_t> all10 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The gap breaks the first line after 1, while column 0 still reaches 3. Row 3 stands alone in
    // its line because 4 is not in the set.
    const std::set<std::int32_t> gap = {0, 1, 3};  // row 2 not offered
    const std::set<std::int32_t> firstTwo = {0, 1};
    const std::vector<Case> cases = {
        // A missing row: rows 0, 1 and 3 offered out of ten.
        {"gap: right on 1 goes to the line start", 10, gap, 1, Key::Right, 0},
        {"gap: down on 0 reaches 3", 10, gap, 0, Key::Down, 3},
        {"gap: down on 1 returns to the top (4 not offered)", 10, gap, 1, Key::Down, 1},
        {"gap: up on 0 walks down to 3", 10, gap, 0, Key::Up, 3},
        {"gap: up on 1 stays (4 not offered)", 10, gap, 1, Key::Up, 1},
        {"gap: left on 0 stops before 2", 10, gap, 0, Key::Left, 1},
        {"gap: left on 3 stays (4 not offered)", 10, gap, 3, Key::Left, 3},
        {"gap: up on 3 goes to 0", 10, gap, 3, Key::Up, 0},
        {"gap: down on 3 returns to 0", 10, gap, 3, Key::Down, 0},
        // The publicity example: two campaigns at the first title.
        {"two: right on 1 goes to 0", 6, firstTwo, 1, Key::Right, 0},
        {"two: left on 0 goes to 1", 6, firstTwo, 0, Key::Left, 1},
        {"two: down on 0 stays in line 0", 6, firstTwo, 0, Key::Down, 0},
        {"two: down on 1 stays in line 0", 6, firstTwo, 1, Key::Down, 1},
        // Every row offered.
        {"all: up on 0 walks to the last row of the column", 10, all10, 0, Key::Up, 9},
        {"all: up on 1 walks to 7", 10, all10, 1, Key::Up, 7},
        {"all: down on 9 wraps to 0", 10, all10, 9, Key::Down, 0},
        {"all: down on 8 wraps to 2 (11 is past n)", 10, all10, 8, Key::Down, 2},
        {"all: right on 9 (the last) stays at its line start", 10, all10, 9, Key::Right, 9},
        {"all: right on 5 (column 2) goes to 3", 10, all10, 5, Key::Right, 3},
        {"all: right on 4 goes to 5", 10, all10, 4, Key::Right, 5},
        {"all: left on 3 walks to 5", 10, all10, 3, Key::Left, 5},
        {"all: left on 9 stays (10 is past n)", 10, all10, 9, Key::Left, 9},
        {"all: left on 4 goes to 3", 10, all10, 4, Key::Left, 3},
        {"all six: up on 2 goes to 5", 6, {0, 1, 2, 3, 4, 5}, 2, Key::Up, 5},
        {"all six: down on 5 goes to 2", 6, {0, 1, 2, 3, 4, 5}, 5, Key::Down, 2},
    };
    for (const Case& c : cases) {
        // The rule asks about one row at a time and gets no list. The lambda holds the case by
        // reference, which is fine because it is used within the same round of the loop.
        const auto offered = [&](std::int32_t row) { return c.offered.count(row) > 0; };
        EXPECT_EQ(menus::offeredGridMove(c.position, c.n, c.key, offered), c.expected) << c.name;
    }
}

// Unlike the grid, this rule is given no count, so it has to find the last good on sale by asking.
// With five on sale, Left from 0 lands on 4; with one on sale, both directions stay on 0.
TEST(CursorRules, OfferedLineWrapsOverTheGoodsOnSale) {
    struct Case {
        const char* name;
        std::int32_t offeredCount;  // goods 0 .. offeredCount - 1 on sale
        std::int32_t position;
        Key key;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"five: left on 0 shows 4", 5, 0, Key::Left, 4},   {"five: right on 4 shows 0", 5, 4, Key::Right, 0},
        {"five: right on 2 shows 3", 5, 2, Key::Right, 3}, {"five: left on 3 shows 2", 5, 3, Key::Left, 2},
        {"all: left on 0 shows 17", 18, 0, Key::Left, 17}, {"all: right on 17 shows 0", 18, 17, Key::Right, 0},
        {"one: left on 0 stays", 1, 0, Key::Left, 0},      {"one: right on 0 stays", 1, 0, Key::Right, 0},
    };
    for (const Case& c : cases) {
        // This also answers true for negative numbers, so the lower end of the line has to be kept
        // by offeredLineMove itself. With 18 on sale the highest index is 17.
        const auto offered = [&](std::int32_t i) { return i < c.offeredCount; };
        EXPECT_EQ(menus::offeredLineMove(c.position, c.key, offered), c.expected) << c.name;
    }
}

TEST(DigitEntry, DigitsAndPositionsWrap) {
    struct Case {
        const char* name;
        long long before;
        std::int32_t position;
        Key key;
        long long after;
        std::int32_t positionAfter;
    };
    // Position 0 is the units and 3 the thousands, so Left raises the position and Right lowers
    // it. Digits turn independently without a carry: Up on a 9 in the units gives 0 and does not
    // touch the tens, and Down on the tens of 1234 gives 1224.
    const std::vector<Case> four = {
        {"up on 9 wraps to 0", 9, 0, Key::Up, 0, 0},
        {"down on 0 wraps to 9", 0, 0, Key::Down, 9, 0},
        {"up on the thousands", 1234, 3, Key::Up, 2234, 3},
        {"down on the tens", 1234, 1, Key::Down, 1224, 1},
        {"left moves one position higher", 0, 0, Key::Left, 0, 1},
        {"left on the highest wraps to the units", 0, 3, Key::Left, 0, 0},
        {"right moves one position lower", 0, 2, Key::Right, 0, 1},
        {"right on the units wraps to the highest", 0, 0, Key::Right, 0, 3},
    };
    for (const Case& c : four) {
        auto game = menutest::menuGame();
        auto digits = menutest::digitsOf<4>(c.before);
        std::int32_t position = c.position;
        // Empties the sound list first, so the check below sees what this one step played: a
        // single Cursor sound, whether a digit or the position changed.
        platform::fake::state().soundsPlayed.clear();
        // The digits and the position are both changed in place. Up and Down leave the position
        // alone, and Left and Right leave the value alone, so both are checked after each key.
        menus::stepDigitEntry(*game, digits, position, c.key);
        EXPECT_EQ(menus::digitValue(digits), c.after) << c.name;
        EXPECT_EQ(position, c.positionAfter) << c.name;
        EXPECT_EQ(menutest::takeEffects(*game), std::vector<int>{core::Cursor}) << c.name;
    }

    // The same function handles eight digits, and the position now wraps at 7 instead of 3.
    // Turning the top digit of 99999999 from 9 to 0 leaves 9999999, and turning it down from 0
    // gives 90000000.
    const std::vector<Case> eight = {
        {"left on ten millions wraps to the units", 0, 7, Key::Left, 0, 0},
        {"right on the units wraps to ten millions", 0, 0, Key::Right, 0, 7},
        {"up on ten millions: 9 wraps to 0", 99999999, 7, Key::Up, 9999999, 7},
        {"down on ten millions: 0 wraps to 9", 0, 7, Key::Down, 90000000, 7},
    };
    for (const Case& c : eight) {
        auto game = menutest::menuGame();
        auto digits = menutest::digitsOf<8>(c.before);
        std::int32_t position = c.position;
        menus::stepDigitEntry(*game, digits, position, c.key);
        EXPECT_EQ(menus::digitValue(digits), c.after) << c.name;
        EXPECT_EQ(position, c.positionAfter) << c.name;
    }
}

}  // namespace
