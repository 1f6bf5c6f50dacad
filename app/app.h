// The application frame: start-up and the frame loop, input counters, the data-table reading
// convention, constants and layout points, sound and music, the title, the message log and the
// caution window, the in-game scene and its HUD, saving and loading, scripts and the ending roll.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Game;

namespace app {

// ---- Scenes and the frame ------------------------------------------------------------------

enum Scene : std::int32_t { Title = 0, InGame = 2, EndingRoll = 3 };
enum FadeMode : std::int32_t { FadeNone = 0, FadingOut = 1, FullBlack = 2, FadingIn = 3 };

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;
inline constexpr int FramesPerWeek = 3600;

// The platform set-up of the game: window title and icon, archive extension, colour key.
platform::Config platformConfig();
// Registers the game's font file; shows "フォント読込エラー" when that fails.
void registerGameFont();
// Runs the whole program: platform start-up, the frame loop, shutdown. -1 when the platform
// cannot start, else 0.
int runGame();
// Sets Game's own start values and runs every loader and reset in their fixed order.
void startupInit(Game& game);
// One pass of the frame loop: window messages and the Escape test (either ends the loop before
// anything is drawn), clear, input, script step or scene update, scene drawing, caution, fade,
// present. False when the loop must end; the frame in which quitRequested is seen is drawn but
// not presented.
bool runFrame(Game& game);
// The same frame with nothing drawn: the game state after it is the one runFrame leaves.
bool runFrameWithoutDrawing(Game& game);

// ---- Input counters --------------------------------------------------------------------------

// Per-key frame counters: 0 while up, 1 in the first frame down, then 2, 3, ...
struct InputState {
    std::int32_t up = 0, down = 0, left = 0, right = 0;
    std::int32_t z = 0, x = 0;
    std::int32_t padUp = 0, padDown = 0, padLeft = 0, padRight = 0;
    std::int32_t padButton1 = 0, padButton2 = 0;
    std::int32_t f1 = 0, f12 = 0;
    // Whether any key or joypad bit went down in this frame, and what was held (for the next
    // frame's comparison).
    bool anyPressed = false;
    platform::KeyboardState keysHeld{};
    std::uint32_t padHeld = 0;
};

void takeInputSnapshot(InputState& input);

inline bool confirmPressed(const InputState& in) { return in.z == 1 || in.padButton1 == 1; }
inline bool cancelPressed(const InputState& in) { return in.x == 1 || in.padButton2 == 1; }
inline bool upPressed(const InputState& in) { return in.up == 1 || in.padUp == 1; }
inline bool downPressed(const InputState& in) { return in.down == 1 || in.padDown == 1; }
inline bool leftPressed(const InputState& in) { return in.left == 1 || in.padLeft == 1; }
inline bool rightPressed(const InputState& in) { return in.right == 1 || in.padRight == 1; }
inline bool upHeld(const InputState& in) { return in.up != 0 || in.padUp != 0; }
inline bool downHeld(const InputState& in) { return in.down != 0 || in.padDown != 0; }
inline bool leftHeld(const InputState& in) { return in.left != 0 || in.padLeft != 0; }
inline bool rightHeld(const InputState& in) { return in.right != 0 || in.padRight != 0; }

// ---- Data tables -----------------------------------------------------------------------------

// Splits file bytes into lines: a line ends with CR LF (a lone LF or CR does not end it); a
// Shift-JIS lead byte and the byte after it are one character, so a trail byte never counts as
// part of a line end; a line holds at most 1023 bytes (a longer one goes on as the next line).
std::vector<std::string> splitLines(std::string_view bytes);
// Cuts a line into fields at tabs and commas; runs of separators count as one and leading
// separators are skipped, so no field is empty.
std::vector<std::string> splitFields(std::string_view line);
// Optional blanks, optional sign, decimal digits; stops at the first other character; 0 when
// there are no digits. Saturates at the 32-bit limits.
std::int32_t parseInt(std::string_view field);

// A table file read by the convention: rows of fields, header line dropped when asked.
// When the file cannot be read, shows openFailureText and then closeFailureText (caption
// "errer") and returns no rows.
struct TableText {
    bool opened = false;
    std::string path;
    int firstLine = 1;  // the file line of rows[0] (2 when a header was dropped)
    std::vector<std::vector<std::string>> rows;
};
TableText readTable(std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText);
// The same file as whole lines (not split into fields).
struct LinesText {
    bool opened = false;
    std::vector<std::string> lines;
};
LinesText readLines(std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText);

// Field helpers for loaders: a missing field reads as 0 or as the empty text.
std::int32_t intField(const std::vector<std::string>& row, std::size_t column);
std::string textField(const std::vector<std::string>& row, std::size_t column);

// The values a numeric column may hold: what the rules can use without overflowing arithmetic.
struct Range {
    std::int32_t min = 0, max = 0;
};
// Reads column `column` (0-based) of row `row` of a table. A missing field, or a value outside
// the range, is a data error reported by file, line and column; the value then reads as the
// nearest end of the range (a missing field as the end nearest 0).
std::int32_t intField(Game& game, const TableText& table, std::size_t row, std::size_t column, Range range);
// The shape a loader uses: rows with more than `columns` fields and rows beyond `maxRows` are
// data errors (the extra rows stay in the table; the rules never address them).
void checkShape(Game& game, const TableText& table, std::size_t columns, std::size_t maxRows);

struct DataError {
    std::string file;
    int line = 0;
    std::string text;  // Shift-JIS, as shown to the player
};

// Shows the modal warning box with the caption "errer".
void showErrer(std::string_view text);

// A table shorter than the rules need, or an index outside a container, is a data error: it is
// reported once per table in a warning box naming the table, and the caller goes on with a
// safe default. Returns the element or nullptr.
void reportDataError(Game& game, std::string_view table);
// A data error at a place in a file (line 1-based, 0 for the whole file): every one is kept in
// Game::dataErrors (the data checker lists them); the player sees the first one of each file.
void reportDataError(Game& game, std::string_view file, int line, std::string_view text);
template <class T>
const T* checkedAt(Game& game, const std::vector<T>& v, long long index, std::string_view table) {
    if (index < 0 || index >= static_cast<long long>(v.size())) {
        reportDataError(game, table);
        return nullptr;
    }
    return &v[static_cast<std::size_t>(index)];
}
template <class T>
T* checkedAt(Game& game, std::vector<T>& v, long long index, std::string_view table) {
    if (index < 0 || index >= static_cast<long long>(v.size())) {
        reportDataError(game, table);
        return nullptr;
    }
    return &v[static_cast<std::size_t>(index)];
}

// ---- Constants, layout points, fonts, colours ------------------------------------------------

struct Point {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
using ConstantTable = std::map<std::string, std::int32_t>;
using LayoutPoints = std::map<std::string, Point>;

// Loads const.csv, point.csv, the three fonts and the common images.
void loadCommonData(Game& game);
// Loads an image of the data. A file that is missing or does not decode, or (cells) one smaller
// than width x height so that cells cut from it would be missing, is a data error naming the
// file; a magenta stand-in of width x height is returned instead, so that the gap shows.
int loadImageOrStandIn(Game& game, std::string_view path, int width, int height, bool cells = false);
// Never fail: a missing name yields 0 / (0, 0) and is inserted with that value.
std::int32_t constant(Game& game, std::string_view name);
Point point(Game& game, std::string_view name);

inline constexpr platform::Colour White{255, 255, 255};
inline constexpr platform::Colour Black{0, 0, 0};
inline constexpr platform::Colour Red{255, 0, 0};
inline constexpr platform::Colour Yellow{255, 255, 0};
inline constexpr platform::Colour Blue{0, 0, 255};

// Font entries: 0 is 16 px, 1 is 20 px, 2 is 24 px.
enum FontSize { Font16 = 0, Font20 = 1, Font24 = 2 };
void drawText(Game& game, int x, int y, std::string_view text, platform::Colour colour, int font);
int textWidth(Game& game, std::string_view text, int font);
// Draws text so that its left edge is at p.x - width / 2 (integer halving), top at p.y.
void drawTextCentred(Game& game, Point p, std::string_view text, platform::Colour colour, int font);
// Contrast ratio of two colours by their relative luminance in sRGB: from 1 (same) to 21.
double contrastRatio(platform::Colour a, platform::Colour b);
// Black or white, whichever stands out more against the colour.
platform::Colour outlineColour(platform::Colour colour);
// Text ringed one pixel wide in outlineColour(colour), legible on any picture behind it.
void drawOutlinedText(Game& game, int x, int y, std::string_view text, platform::Colour colour, int font);

// printf into a std::string (the game's texts are Shift-JIS bytes; formats are the game's own).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Sound and music -------------------------------------------------------------------------

enum SoundEffect { Confirm = 0, Cancel = 1, Cursor = 2, Money = 3, EventNotice = 4, Refusal = 5, StockOut = 6 };
enum MusicTrack { Spring = 0, Summer = 1, Autumn = 2, Winter = 3, TitleMusic = 4, EndingMusic = 5 };

void loadSoundEffects(Game& game);
void loadMusic(Game& game);
void playEffect(Game& game, int effect);
void stopAllMusic(Game& game);
// The caller stores the level first; every handle gets level x 20.
void setEffectVolume(Game& game, int level);
void setMusicVolume(Game& game, int level);
int seasonTrack(int month);
void keepSeasonMusic(Game& game);

// ---- Message log and caution window ----------------------------------------------------------

void addMessage(Game& game, std::string_view text);
void clearMessageLines(Game& game);
void drawMessageLines(Game& game);
void showCaution(Game& game, std::string_view text);
void drawCaution(Game& game);

// ---- Title, in-game scene, ending roll -------------------------------------------------------

void updateTitle(Game& game);
void drawTitle(Game& game);
void updateInGame(Game& game);
void drawInGame(Game& game);

struct EndingEntry {
    std::int32_t number = 0, frame = 0, font = 0;
    std::string text;
};
struct EndingLine {
    std::int32_t number = 0, y = 0;
};
void loadEndingEntries(Game& game);
// At its end the roll leaves the screen fading in to the town.
void updateEnding(Game& game);
void drawEnding(Game& game);
// Carries a fade-in on by one frame when no script runs it: 26 frames from black to clear.
void continueFadeIn(Game& game);

// ---- Help overlay and screenshots -----------------------------------------------------------

// F1 opens the help overlay with the keys; while it is open the game stands still and the next
// newly pressed key or joypad button (F12 excepted) closes it. True when the overlay took this
// frame's input (nothing else may update).
bool updateHelp(Game& game);
// Draws the overlay over the finished frame while it is open.
void drawHelp(Game& game);
// F12: the frame as drawn goes to a PNG file in the folder of the saves; the message log says
// whether it was written.
void takeScreenshotOnRequest(Game& game);

// ---- Save and load ---------------------------------------------------------------------------

// True when a file was written; false when the player cancelled or the file could not be written
// (the player is told, and the previous file stays whole). The layout and the checks are in
// app/save.h.
bool saveGame(Game& game);
// True when a file was read and applied; false when the player cancelled or the file was refused
// (the player is told why; the running game is untouched).
bool loadGame(Game& game);

// ---- Key recording ---------------------------------------------------------------------------
// A session's key events as text: "F:KEY" goes down at frame F, "F:-KEY" goes up, "F:KEY/N" is
// held for N frames; blanks or new lines between events, '#' starts a comment. Frames count the
// runFrame calls from start-up, so a seed and the events replay a game from the title.

struct KeyChange {
    std::int64_t frame = 0;
    int scanCode = -1;          // a keyboard key, or
    std::uint32_t padBit = 0;   // a joypad bit
    bool down = true;
};
// Appends the events of `text` in file order; false with the offending token in `bad`.
bool parseKeyEvents(std::string_view text, std::vector<KeyChange>& changes, std::string& bad);
// The "# seed N" line of a recording, when there is one.
std::optional<std::uint64_t> recordedSeed(std::string_view text);
// Puts the changes of `frame` into held keys and joypad bits (changes sorted by frame).
void applyKeyChanges(const std::vector<KeyChange>& changes, std::size_t& next, std::int64_t frame,
                     platform::KeyboardState& keys, std::uint32_t& joypad);

// F9 starts recording; F9 again writes the session's key events since start-up with the seed to
// a file in Save/ and tells the player in the log.
struct KeyRecorder {
    std::uint64_t seed = 0;
    std::int64_t frame = 0;
    bool recording = false;
    bool f9Down = false;
    platform::KeyboardState keys{};
    std::uint32_t joypad = 0;
    std::string events;
};
void recordFrameKeys(Game& game);

// ---- Script player ---------------------------------------------------------------------------

struct Script {
    std::int32_t id = 0;
    std::vector<std::string> lines;
};
struct ScriptCursor {
    bool scriptActive = false;
    std::int32_t scriptIndex = 0, scriptLine = 0, scriptPos = 0;
    std::int32_t textLine = 0;
    std::int32_t waitFrames = 0;  // frames spent at the current "[l]"; times the page mark's blink
};
bool loadScripts(Game& game);
void startScript(Game& game, std::int32_t id);
// One step per frame. Cancel pressed while text is being typed writes the rest of the page at
// once; the wait that ends the page then asks for a fresh press.
void stepScript(Game& game);
// Whether the running script waits for Cancel ("[l]").
bool scriptWaitsForCancel(const Game& game);
// The blinking mark after the last text, in the text's colour, while the script waits for Cancel.
void drawPageMark(Game& game, platform::Colour colour);

}  // namespace app
