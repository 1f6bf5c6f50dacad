// The pieces every menu screen shares, each written once: the input order rule, refusal, the
// digit entry, the choice pair, the four cursor rules and the drawing conventions (the dim
// layer, windows, the cursor image, labels and values, level marks).
#pragma once

#include "menus/menus.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace menus {

// ---- Input ---------------------------------------------------------------------------------

enum class Key { None, Up, Down, Left, Right };

// The cursor keys a step reads; a step never sees a key it does not read.
inline constexpr unsigned UpDownKeys = 1u | 2u;
inline constexpr unsigned LeftRightKeys = 4u | 8u;
inline constexpr unsigned AllCursorKeys = UpDownKeys | LeftRightKeys;

// At most one cursor key per frame: the first pressed of the ones read, in the order Up, Down,
// Left, Right. Holding a key does not repeat (only the first frame of a press counts).
Key pressedCursorKey(const core::InputState& input, unsigned keysRead);

// What a step does after its cursor key: Confirm, else Cancel (Cancel counts only when Confirm is
// not pressed in the same frame). The main menu alone tests Cancel first and does not use this.
enum class Action { None, Confirm, Cancel };
Action pressedAction(const core::InputState& input);

// A refused action: the caution window shows the text and the refusal sound plays; the caller
// changes nothing else (screen, step, cursor and digits stay as they are).
void refuse(World& world, std::string_view text);

// ---- Digit entry ---------------------------------------------------------------------------

// Digits are stored units first: the value is the sum of digit i x 10^i. The highest position
// is shown leftmost.
std::int64_t digitValue(std::span<const std::int32_t> digits);
// Up/Down change the selected digit with wrap (9 -> 0, 0 -> 9); Left selects one position
// higher (the highest wraps to the units), Right one lower (the units wrap to the highest).
// Every handled key plays the cursor sound.
void stepDigitEntry(World& world, std::span<std::int32_t> digits, std::int32_t& position, Key key);
void clearDigits(std::span<std::int32_t> digits, std::int32_t& position);
// The unfilled Red 20 x 30 box marking the selected position; cursorPoints[i] names the layout
// point of position i (units first).
void drawDigitBox(const World& world, std::span<const char* const> cursorPoints, std::int32_t position);

// ---- Choice pair ("確定する" / "取り消す") --------------------------------------------------

// Left or Right moves the highlight to the other choice, with the cursor sound.
void toggleChoice(World& world, bool& cancelChosen, Key key);

struct ChoicePoints {
    const char* confirmCursor;
    const char* cancelCursor;
    const char* confirm;
    const char* cancel;
};
void drawChoicePair(const World& world, const ChoicePoints& points, bool cancelChosen, int cursorAlpha);

// ---- Cursor rules --------------------------------------------------------------------------

// -1 or +1 with wrap-around at both ends.
std::int32_t ringMove(std::int32_t position, std::int32_t n, int delta);
// Positions 0..5 in three columns and two lines; every edge wraps to the opposite edge.
std::int32_t plainGridMove(std::int32_t position, Key key);
// Whether a row may be chosen; asked only for rows 0 .. n-1.
using Offered = std::function<bool(std::int32_t)>;
// Rows 0..n-1 in three columns, where only offered rows may be reached (the tables are ordered
// so that an offered row never follows one that is not, within the rows the rule looks at).
std::int32_t offeredGridMove(std::int32_t position, std::int32_t n, Key key, const Offered& offered);
// The 18 goods in a line: Left from 0 goes to the end of the run of offered goods starting at
// index 0; Right past the last offered index goes back to 0.
inline constexpr std::int32_t OfferedLineLength = 18;
std::int32_t offeredLineMove(std::int32_t position, Key key, const Offered& offered);

// ---- Drawing conventions -------------------------------------------------------------------

inline constexpr int DimAlpha = 168;
inline constexpr int FirstStepDimAlpha = 169;  // extension and config screens, first step
inline constexpr int WindowAlpha = 224;        // screen windows (and the goods quantity window)
inline constexpr int Opaque = 255;             // number-entry and confirmation windows
inline constexpr int CursorAlpha = 144;
inline constexpr int ChoiceCursorAlpha = 168;  // choice pairs of publicity, decoration, extension, config

// base + index x step on the screen, computed in 64 bits and held in 32 (spacings come from
// the data files, whose values may be anything).
std::int32_t layoutOffset(std::int32_t base, std::int32_t index, std::int32_t step);

// The dim layer: exactly one per frame, drawn directly under the topmost menu window.
void drawDimLayer(const World& world, int alpha);
// A menu image at a point, with the transparent colour on.
void drawMenuImage(const World& world, int image, core::Point at, int alpha);
void drawWindow(const World& world, int image, std::string_view windowPoint, int alpha);
void drawCursorImage(const World& world, int x, int y, int alpha);
// Text with its top-left corner at the named point.
void drawAt(const World& world, std::string_view pointName, std::string_view text, int font,
            platform::Colour colour = core::Black);
// Text centred on the named point.
void drawCentred(const World& world, std::string_view pointName, std::string_view text, int font,
                 platform::Colour colour = core::Black);
// Money left after a payment, "%lld" at font 20 centred on the named point: Red when negative.
void drawMoneyAfter(const World& world, std::string_view pointName, std::int64_t after);

// Level marks: five cells of the grade image, 0 empty, 1 half, 2 full.
enum Mark { EmptyMark = 0, HalfMark = 1, FullMark = 2 };
void drawMarks(const World& world, core::Point start, std::int32_t spacing, const std::array<Mark, 5>& marks);

// "確定する" / "取り消す".
inline constexpr const char* ConfirmLabel = "確定する";
inline constexpr const char* CancelLabel = "取り消す";

}  // namespace menus
