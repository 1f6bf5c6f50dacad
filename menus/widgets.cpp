// The shared menu widgets: input order, refusal, digit entry, choice pair, cursor rules and the
// drawing conventions. Every screen calls these; none has its own copy.
#include "menus/widgets.h"

#include "menus/menus.h"

#include <climits>

namespace menus {

// ---- Input ---------------------------------------------------------------------------------

Key pressedCursorKey(const core::InputState& input, unsigned keysRead) {
    // The bits 1, 2, 4 and 8 of keysRead stand for Up, Down, Left and Right. A step passing
    // LeftRightKeys (12) skips the first two tests, so Up pressed together with Left still yields
    // Left. Returning at the first match is what limits a frame to one key.
    if ((keysRead & 1u) && core::upPressed(input)) return Key::Up;
    if ((keysRead & 2u) && core::downPressed(input)) return Key::Down;
    if ((keysRead & 4u) && core::leftPressed(input)) return Key::Left;
    if ((keysRead & 8u) && core::rightPressed(input)) return Key::Right;
    return Key::None;
}

Action pressedAction(const core::InputState& input) {
    if (core::confirmPressed(input)) return Action::Confirm;
    if (core::cancelPressed(input)) return Action::Cancel;
    return Action::None;
}

void refuse(World& world, std::string_view text) {
    core::showCaution(world, text);
    core::playEffect(world, core::Refusal);
}

// ---- Digit entry ---------------------------------------------------------------------------

std::int64_t digitValue(std::span<const std::int32_t> digits) {
    std::int64_t value = 0;
    // Works down from the highest position: digits {3, 2, 1} give 1, then 12, then 123. The test
    // compares before it decrements, so the unsigned index ends at 0 without a further pass, and
    // an empty span gives 0.
    for (std::size_t i = digits.size(); i-- > 0;) value = value * 10 + digits[i];
    return value;
}

void stepDigitEntry(World& world, std::span<std::int32_t> digits, std::int32_t& position, Key key) {
    // Leaves before the sound at the end, so a frame without a key is silent, and an empty entry
    // never reaches the indexing below.
    if (key == Key::None || digits.empty()) return;
    const auto count = static_cast<std::int32_t>(digits.size());
    // The correction goes back to the caller through the reference, so a stray position becomes
    // the units digit even when the key is Up or Down.
    if (position < 0 || position >= count) position = 0;  // never index outside the digits
    std::int32_t& digit = digits[static_cast<std::size_t>(position)];
    switch (key) {
        // The comparisons with >= and <= also catch digits outside 0..9: a stored 12 becomes 0 on
        // Up, and a stored -3 becomes 9 on Down.
        case Key::Up: digit = digit >= 9 ? 0 : digit + 1; break;
        case Key::Down: digit = digit <= 0 ? 9 : digit - 1; break;
        // Position counts from the units, so moving left on the screen adds 1. With four digits,
        // Left goes from 3 to 0 and Right goes from 0 to 3.
        case Key::Left: position = position == count - 1 ? 0 : position + 1; break;
        case Key::Right: position = position == 0 ? count - 1 : position - 1; break;
        case Key::None: break;
    }
    core::playEffect(world, core::Cursor);
}

void clearDigits(std::span<std::int32_t> digits, std::int32_t& position) {
    for (std::int32_t& d : digits) d = 0;
    position = 0;
}

void drawDigitBox(const World& world, std::span<const char* const> cursorPoints, std::int32_t position) {
    // A position without a cursor point draws nothing; stepDigitEntry is what brings such a
    // position back into range.
    if (position < 0 || position >= static_cast<std::int32_t>(cursorPoints.size())) return;
    const core::Point p = core::point(world, cursorPoints[static_cast<std::size_t>(position)]);
    platform::drawBox(p.x, p.y, p.x + 20, p.y + 30, core::Red, false);
}

// ---- Choice pair ---------------------------------------------------------------------------

void toggleChoice(World& world, bool& cancelChosen, Key key) {
    // With two choices Left and Right are the same flip; other keys change nothing and play no
    // sound.
    if (key != Key::Left && key != Key::Right) return;
    cancelChosen = !cancelChosen;
    core::playEffect(world, core::Cursor);
}

void drawChoicePair(const World& world, const ChoicePoints& points, bool cancelChosen, int cursorAlpha) {
    // The cursor image goes down first so that both labels are drawn over it.
    const core::Point cursor = core::point(world, cancelChosen ? points.cancelCursor : points.confirmCursor);
    drawCursorImage(world, cursor.x, cursor.y, cursorAlpha);
    drawAt(world, points.confirm, ConfirmLabel, core::Font20);
    drawAt(world, points.cancel, CancelLabel, core::Font20);
}

// ---- Cursor rules --------------------------------------------------------------------------

std::int32_t ringMove(std::int32_t position, std::int32_t n, int delta) {
    // An empty ring answers 0; without this the wrap below would return n - 1, which is -1 for n =
    // 0.
    if (n <= 0) return 0;
    // Only the sign of delta counts, so any negative value is one step back and anything else one
    // step forward. With n = 4, position 0 goes back to 3 and position 3 goes on to 0.
    std::int32_t next = position + (delta < 0 ? -1 : 1);
    if (next < 0) next = n - 1;
    if (next >= n) next = 0;
    return next;
}

std::int32_t plainGridMove(std::int32_t position, Key key) {
    // The rows are 0 1 2 over 3 4 5. With two lines Up and Down both swap lines (4 to 1, 1 to 4),
    // while Left from 3 gives 5 and Right from 5 gives 3. The caller must pass 0..5; nothing here
    // checks it.
    const std::int32_t column = position % 3;
    switch (key) {
        case Key::Up: return position >= 3 ? position - 3 : position + 3;
        case Key::Down: return position < 3 ? position + 3 : position - 3;
        case Key::Left: return column > 0 ? position - 1 : position + 2;
        case Key::Right: return column < 2 ? position + 1 : position - 2;
        case Key::None: break;
    }
    return position;
}

std::int32_t offeredGridMove(std::int32_t position, std::int32_t n, Key key, const Offered& offered) {
    // The range test comes before the call, so offered may index its table directly with the row
    // it is given.
    const auto isOffered = [&](std::int32_t row) { return row >= 0 && row < n && offered(row); };
    const std::int32_t column = position % 3;
    switch (key) {
        case Key::Up: {
            // Moving up a line, like moving left within one, does not ask offered: it relies on
            // the table order, by which the rows before an offered one are offered too.
            if (position - 3 >= 0) return position - 3;
            // From the top line: down the column to its last offered row.
            std::int32_t last = position;
            // Starting from the position itself means the cursor stays put when nothing lower is
            // offered. From 1, with rows 0..7 offered, it visits 4 and 7, stops at 10 and returns
            // 7.
            for (std::int32_t row = position + 3; isOffered(row); row += 3) last = row;
            return last;
        }
        case Key::Down:
            if (isOffered(position + 3)) return position + 3;
            // The column number is also the row index in the top line, so Down from the last
            // offered row 7 returns to 1.
            return column;
        case Key::Left: {
            if (column > 0) return position - 1;
            // From the first column: along the line to its last offered row.
            std::int32_t last = position;
            // The column is 0 here, so position + 2 is the end of the line. From 3, with 4 offered
            // and 5 not, the result is 4.
            for (std::int32_t row = position + 1; row <= position + 2 && isOffered(row); ++row) last = row;
            return last;
        }
        case Key::Right:
            // position - column is the first row of the line: Right from 5 gives 3, and so does
            // Right from 4 when 5 is not offered.
            if (position >= n - 1 || column == 2 || !isOffered(position + 1)) return position - column;
            return position + 1;
        case Key::None: break;
    }
    return position;
}

std::int32_t offeredLineMove(std::int32_t position, Key key, const Offered& offered) {
    if (key == Key::Left) {
        if (position > 0) return position - 1;
        // end counts the offered goods from index 0, so the last of the run is end - 1; when not
        // even index 0 is offered, the cursor stays at 0.
        std::int32_t end = 0;
        while (end < OfferedLineLength && offered(end)) ++end;
        return end > 0 ? end - 1 : 0;
    }
    if (key == Key::Right) {
        const std::int32_t next = position + 1;
        // The length is tested first, so offered is not asked about index 18 when the cursor
        // leaves 17.
        return (next < OfferedLineLength && offered(next)) ? next : 0;
    }
    return position;
}

// ---- Drawing conventions -------------------------------------------------------------------

std::int32_t layoutOffset(std::int32_t base, std::int32_t index, std::int32_t step) {
    // Widening before the multiplication matters: the product of two 32-bit values always fits in
    // 64 bits. Base 100, index 2 and step 2000000000 give 4000000100, which is then held at
    // INT32_MAX.
    const std::int64_t v = static_cast<std::int64_t>(base) + static_cast<std::int64_t>(index) * step;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

void drawDimLayer(const World& world, int alpha) {
    drawMenuImage(world, world.blackImage, core::Point{0, 0}, alpha);
}

void drawMenuImage(const World&, int image, core::Point at, int alpha) {
    platform::drawImage(at.x, at.y, image, platform::DrawOptions{.transparent = true, .alpha = alpha});
}

void drawWindow(const World& world, int image, std::string_view windowPoint, int alpha) {
    drawMenuImage(world, image, core::point(world, windowPoint), alpha);
}

void drawCursorImage(const World& world, int x, int y, int alpha) {
    drawMenuImage(world, world.menu.cursorImage, core::Point{x, y}, alpha);
}

void drawAt(const World& world, std::string_view pointName, std::string_view text, int font, platform::Colour colour) {
    const core::Point p = core::point(world, pointName);
    core::drawText(world, p.x, p.y, text, colour, font);
}

void drawCentred(const World& world, std::string_view pointName, std::string_view text, int font, platform::Colour colour) {
    core::drawTextCentred(world, core::point(world, pointName), text, colour, font);
}

void drawMoneyAfter(const World& world, std::string_view pointName, std::int64_t after) {
    // std::int64_t is not long long on every platform, so the cast makes the argument match %lld.
    // A remainder of exactly 0 stays Black.
    drawCentred(world, pointName, core::format("%lld", static_cast<long long>(after)), core::Font20,
                after < 0 ? core::Red : core::Black);
}

void drawMarks(const World& world, core::Point start, std::int32_t spacing, const std::array<Mark, 5>& marks) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // The value of a Mark is the index of its image, so the enum's numbers must keep the order
        // of gradeImages.
        const int image = world.menu.gradeImages[static_cast<std::size_t>(marks[i])];
        // Cells run rightwards from start: x 100 with spacing 30 gives 100, 130, 160, 190 and 220.
        drawMenuImage(world, image, core::Point{layoutOffset(start.x, static_cast<std::int32_t>(i), spacing), start.y},
                      Opaque);
    }
}

}  // namespace menus
