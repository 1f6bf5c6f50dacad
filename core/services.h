// The base layer's services, shared by every subsystem: the per-frame input counters, the
// data-table reading convention and the data-error record, constants and layout points, fonts
// and text, the message log and the caution window, sound and music, and the calendar date.
// Their state is one record, Services; every service function takes it.
#pragma once

#include "core/rules.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The screen is 640 x 480 pixels; a week of game time lasts 3600 frames.
inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;
inline constexpr int FramesPerWeek = 3600;
// Lines of the message log kept after they scroll away.
inline constexpr std::size_t MessageHistoryLines = 100;

// ---- Input counters --------------------------------------------------------------------------

// Per-key frame counters: 0 while up, 1 in the first frame down, then 2, 3, ...
struct InputState {
    std::int32_t up = 0, down = 0, left = 0, right = 0;
    std::int32_t z = 0, x = 0;
    std::int32_t padUp = 0, padDown = 0, padLeft = 0, padRight = 0;
    std::int32_t padButton1 = 0, padButton2 = 0;
    std::int32_t f1 = 0, f2 = 0, f12 = 0;
    std::int32_t tab = 0, home = 0;
    std::int32_t padLeftShoulder = 0, padRightShoulder = 0;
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
// Tab or the right shoulder: the next game speed. Home or the left shoulder: the camera back to
// the shop.
inline bool speedPressed(const InputState& in) { return in.tab == 1 || in.padRightShoulder == 1; }
inline bool homePressed(const InputState& in) { return in.home == 1 || in.padLeftShoulder == 1; }

// ---- Values shared by the services -------------------------------------------------------------

struct Point {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
using ConstantTable = std::map<std::string, std::int32_t, std::less<>>;
using LayoutPoints = std::map<std::string, Point, std::less<>>;

struct DataError {
    std::string file;
    int line = 0;
    std::string text;  // Shift-JIS, as shown to the player
};

struct GameDate {
    std::int32_t year = 0, month = 0, week = 0, frameInWeek = 0;
};

// ---- The services' state -----------------------------------------------------------------------

struct Services {
    // Input counters of this frame.
    InputState input;

    // Constants, layout, fonts and common images.
    ConstantTable constants;
    LayoutPoints layoutPoints;
    std::array<int, 3> fonts{-1, -1, -1};
    int titleImage = -1, titleWindowImage = -1, titleCursorImage = -1;
    int dateWindowImage = -1, effectWindowImage = -1, cautionWindowImage = -1;
    int blackImage = -1;
    // When set, a lookup of a constant or point name missing from constantNames() /
    // layoutPointNames() records the name here (tests set it to find names the lists lack).
    std::set<std::string>* unlistedLayoutNames = nullptr;

    // Calendar.
    GameDate date;

    // Windows over the in-game scene: the menu (the town stands still under it) and the notice
    // window (the economy opens and closes it).
    bool menuOpen = false;
    bool eventWindowOpen = false;

    // Message log and caution window.
    std::int32_t textColour = 0;
    std::array<std::string, 5> textLines;
    // The last MessageHistoryLines lines added to the log, oldest first (the ledger shows them).
    std::deque<std::string> messageHistory;
    bool cautionVisible = false;
    std::int32_t cautionTimer = 0;
    std::string cautionText;

    // Sound and music.
    std::int32_t musicVolume = 5, soundVolume = 5;
    std::array<int, 7> soundHandles{-1, -1, -1, -1, -1, -1, -1};
    std::array<int, 6> musicHandles{-1, -1, -1, -1, -1, -1};

    // Tables already reported as holding a data error (each is reported once).
    std::set<std::string> reportedDataErrors;
    // Every data error found, in order (bounded): "file:line: text" for the data checker.
    std::vector<DataError> dataErrors;
};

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

// The text form every data file read as text keeps: no UTF-8 byte-order mark, only Shift-JIS
// (CP932) characters, no control bytes but the tab and the CR LF line end, no line written in
// UTF-8. Each fault is a data error by file and line (the first of each line); returns the bytes
// to read, without a byte-order mark.
std::string_view checkTextForm(Services& services, std::string_view path, std::string_view bytes);
// Whether a field is written as a number: an optional '-' and ASCII digits ("-0" is not).
bool isNumberText(std::string_view field);
// A number field outside a table, read as parseInt reads it; a field not written as a number is
// also a data error by file, line and column (1-based line, 0-based column).
std::int32_t numberField(Services& services, std::string_view path, int line, std::size_t column, std::string_view field);

// A table file read by the convention: rows of fields, header line dropped when asked.
// When the file cannot be read, shows openFailureText and then closeFailureText (caption
// "errer"), reports the file as unreadable (reportUnreadableFile) and returns no rows.
struct TableText {
    bool opened = false;
    std::string path;
    int firstLine = 1;  // the file line of rows[0] (2 when a header was dropped)
    std::vector<std::vector<std::string>> rows;
};
TableText readTable(Services& services, std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText);
// The same file as whole lines (not split into fields).
struct LinesText {
    bool opened = false;
    std::vector<std::string> lines;
};
LinesText readLines(Services& services, std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText);
// A data file that cannot be opened, named in Japanese: kept in Services::dataErrors (line 0)
// and written as one line on the console. The loader's own two boxes are the player's message;
// no further box is shown, so a missing file still shows exactly those two.
void reportUnreadableFile(Services& services, std::string_view path);

// Field helpers for loaders: a missing field reads as 0 or as the empty text.
std::int32_t intField(const std::vector<std::string>& row, std::size_t column);
std::string textField(const std::vector<std::string>& row, std::size_t column);

// The values a numeric column may hold: what the rules can use without overflowing arithmetic.
struct Range {
    std::int32_t min = 0, max = 0;
};
// Reads column `column` (0-based) of row `row` of a table. A missing field, a field not written
// as a number (isNumberText), or a value outside the range, is a data error reported by file,
// line and column; the value then reads as the
// nearest end of the range (a missing field as the end nearest 0).
std::int32_t intField(Services& services, const TableText& table, std::size_t row, std::size_t column, Range range);
// The shape a loader uses: every record line carries exactly `columns` fields, so a row with
// more or fewer (a blank line excepted), rows beyond `maxRows` and a headerless file without
// rows are data errors (the extra rows stay in the table; the rules never address them).
void checkShape(Services& services, const TableText& table, std::size_t columns, std::size_t maxRows);

// ---- The table schema ------------------------------------------------------------------------
//
// Every table the game reads, described once: its path (or, for files other tables name, a
// pattern), whether its first line is a header, the two texts a failed read shows, its columns
// with their kinds, ranges and text limits, and the rows it holds. The loaders read their tables
// through it, the data checker checks every file by it, and `veltrask-check --schema` prints it
// for the table generators (schemaJson).

// The tables by path; a '*' stands for the files another table names.
namespace tables {
inline constexpr const char* Const = "Data/Info/const.csv";
inline constexpr const char* Points = "Data/Info/point.csv";
inline constexpr const char* Goods = "Data/Goods/goods_info.csv";
inline constexpr const char* GoodsInvestment = "Data/Investment/goods_investment.csv";
inline constexpr const char* IndustryInvestment = "Data/Investment/industry_investment.csv";
inline constexpr const char* PublicInvestment = "Data/Investment/public_investment.csv";
inline constexpr const char* Peerage = "Data/Peerage/peerage_info.csv";
inline constexpr const char* Publicity = "Data/Publicity/publicity_info.csv";
inline constexpr const char* ShopExtension = "Data/Extention/shop_extention_info.csv";
inline constexpr const char* Warehouse = "Data/Extention/warehouse_extention_info.csv";
inline constexpr const char* Events = "Data/Event/event_info.csv";
inline constexpr const char* MapList = "Data/Map/map_info.csv";
inline constexpr const char* LevelMaps = "Data/Map/map*.csv";
inline constexpr const char* SeasonTiles = "Data/Map/season_tiles.csv";
inline constexpr const char* Objects = "Data/Object/object_info.csv";
inline constexpr const char* ObjectPatches = "Data/Object/*.csv";
inline constexpr const char* Floors = "Data/Decoration/Floor/floor_info.csv";
inline constexpr const char* FloorPatches = "Data/Decoration/Floor/*.csv";
inline constexpr const char* Walls = "Data/Decoration/Wall/wall_info.csv";
inline constexpr const char* WallPatches = "Data/Decoration/Wall/*.csv";
inline constexpr const char* Clerks = "Data/Decoration/Clerk/clerk_info.csv";
inline constexpr const char* Road = "Data/Decoration/Road/road.csv";
inline constexpr const char* Spawn = "Data/Npc/spawn.csv";
inline constexpr const char* Entrance = "Data/Npc/entrance.csv";
inline constexpr const char* CheckList = "Data/List/check_list.csv";
inline constexpr const char* CheckPoints = "Data/List/check*.csv";
inline constexpr const char* Register = "Data/Npc/register.csv";
inline constexpr const char* ClerkPoints = "Data/Npc/clerk.csv";
inline constexpr const char* Comments = "Data/Comment/comment_info.csv";
inline constexpr const char* Ending = "Data/Ending/ending_info.csv";
inline constexpr const char* ScriptList = "Data/List/script_list.csv";
inline constexpr const char* Scripts = "Data/Script/*.txt";
}  // namespace tables

enum class FieldKind { Number, Text, File };
// The drawn width a text must keep: at `font` (or at the font the row's column `fontColumn`
// names), at most maxWidth pixels; a text the game never draws has font -1 and no fontColumn.
struct TextLimit {
    int font = -1;
    int maxWidth = 0;
    int fontColumn = -1;
};
struct ColumnSchema {
    std::string_view name;
    FieldKind kind = FieldKind::Number;
    Range range{};                // Number: the values the loader accepts
    TextLimit text{};             // Text: the width the game draws it in
    std::string_view names{};     // File: the pattern of the files it names
    std::size_t repeat = 1;       // the column stands this many times in a row (a map line)
};
// Rows [first, last) whose numbers take another range than their columns' (a map's walk layer).
struct RowBand {
    std::size_t first = 0, last = 0;
    Range range{};
    std::string_view what;
};
struct TableSchema {
    std::string_view path;  // a pattern with '*' for files named in another table
    bool hasHeader = false;
    std::string_view openFailure, closeFailure;
    std::span<const ColumnSchema> columns;
    // The rows the rules address (fewer is a data error) and the rows read (more is one).
    std::size_t minRows = 0, maxRows = 0;
    std::string_view rowsAre;      // what a row stands for
    bool wholeLines = false;       // read as whole lines, not cut into fields
    bool patchCountHeader = false; // the header line promises the number of lines (patches=N)
    std::span<const RowBand> bands{};
};
// How many fields a row of the table holds (repeated columns counted each time).
std::size_t fieldCount(const TableSchema& table);
// A column by its field position (repeated columns resolved); nullptr past the last.
const ColumnSchema* columnAt(const TableSchema& table, std::size_t field);
// The range of field `field` on row `row`, a row band's range where one covers the row.
Range fieldRange(const TableSchema& table, std::size_t row, std::size_t field);

// Rules a table's rows keep beyond their columns' ranges; each applies to rows [firstRow,
// lastRow) and, with stages > 1, to the column groups column + s, other + s, third + s (a
// table's columns by shop stage).
enum class RuleKind {
    Within,         // column's value within range
    Schedule,       // column of row k holds values[k]
    EqualsRow,      // column holds the row's number
    Rising,         // column greater than the row before's
    NotFalling,     // column at least the row before's
    Greater,        // column > other (+ third)
    StagesNotFalling,  // column + s at least column + s - 1 within the row
    Unique,         // no two rows hold the same column
    HasValue,       // some row's column holds range.min
};
inline constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);
struct TableRule {
    std::string_view table;
    RuleKind kind = RuleKind::Within;
    std::size_t column = 0, other = NoColumn, third = NoColumn;
    Range range{};
    std::size_t stages = 1;
    std::size_t firstRow = 0, lastRow = static_cast<std::size_t>(-1);
    std::span<const std::int32_t> values{};
    std::string_view text;  // the checker's report
};

std::span<const TableSchema> tableSchemas();
std::span<const TableRule> tableRules();
// The table by its path, or the pattern table a named file belongs to (nullptr: none).
const TableSchema* findTable(std::string_view path);
// The table by its exact path or pattern; a name the schema lacks is a programming error.
const TableSchema& tableSchema(std::string_view path);
// The goods levels the grant schedule unlocks goods k at (the goods table's requiredLevel).
std::span<const std::int32_t> goodsGrantSchedule();
// The schema as JSON: {"tables": [...], "rules": [...]}.
std::string schemaJson();

// A table read by its schema (a pattern table's file by `path`).
TableText readTable(Services& services, const TableSchema& table, std::string_view path = {});
LinesText readLines(Services& services, const TableSchema& table, std::string_view path = {});
// checkShape with the schema's field count and maxRows.
void checkShape(Services& services, const TableText& text, const TableSchema& table);
// A table whose file opened with fewer rows (or records) than the schema's minRows is a data
// error, reported once by the table's name; the lookups in it then need not report.
void requireRows(Services& services, bool opened, std::size_t rows, const TableSchema& table);
// intField with the schema's range of the field.
std::int32_t intField(Services& services, const TableText& text, std::size_t row, const TableSchema& table,
                      std::size_t column);

// Shows the modal warning box with the caption "errer".
void showErrer(std::string_view text);

// A table shorter than the rules need, or an index outside a container, is a data error: it is
// reported once per table in a warning box naming the table, and the caller goes on with a
// safe default. Returns the element or nullptr.
void reportDataError(Services& services, std::string_view table);
// A data error at a place in a file (line 1-based, 0 for the whole file): every one is kept in
// Services::dataErrors (the data checker lists them); the player sees the first one of each file.
void reportDataError(Services& services, std::string_view file, int line, std::string_view text);
template <class T>
const T* checkedAt(Services& services, const std::vector<T>& v, long long index, std::string_view table) {
    if (index < 0 || index >= static_cast<long long>(v.size())) {
        reportDataError(services, table);
        return nullptr;
    }
    return &v[static_cast<std::size_t>(index)];
}
template <class T>
T* checkedAt(Services& services, std::vector<T>& v, long long index, std::string_view table) {
    if (index < 0 || index >= static_cast<long long>(v.size())) {
        reportDataError(services, table);
        return nullptr;
    }
    return &v[static_cast<std::size_t>(index)];
}
// The row at an index, or nullptr outside the table, for queries and drawing: their tables were
// settled at load (a short table is reported there), so a missing row is no news.
template <class T>
const T* rowAt(const std::vector<T>& rows, long long index) {
    if (index < 0 || index >= static_cast<long long>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

// ---- Constants, layout points, fonts, colours ------------------------------------------------

// Loads const.csv, point.csv, the three fonts and the common images.
void loadCommonData(Services& services);
// Loads an image of the data. A file that is missing or does not decode, or (cells) one smaller
// than width x height so that cells cut from it would be missing, is a data error naming the
// file; a magenta stand-in of width x height is returned instead, so that the gap shows.
int loadImageOrStandIn(Services& services, std::string_view path, int width, int height, bool cells = false);
// Every constant name and every point name the game looks up.
std::span<const std::string_view> constantNames();
std::span<const std::string_view> layoutPointNames();
// Reports each listed name that a loaded table lacks as a data error of its file (the name then
// reads as 0); a table whose file did not open is not checked (its failure is shown already).
void reportMissingLayoutNames(Services& services, bool constantsOpened, bool pointsOpened);
// Never fail and change nothing: a name the table lacks yields 0 / (0, 0).
std::int32_t constant(const Services& services, std::string_view name);
Point point(const Services& services, std::string_view name);

inline constexpr platform::Colour White{255, 255, 255};
inline constexpr platform::Colour Black{0, 0, 0};
inline constexpr platform::Colour Red{255, 0, 0};
inline constexpr platform::Colour Yellow{255, 255, 0};
inline constexpr platform::Colour Blue{0, 0, 255};

// Font entries: 0 is 16 px, 1 is 20 px, 2 is 24 px.
enum FontSize { Font16 = 0, Font20 = 1, Font24 = 2 };
inline constexpr std::array<int, 3> FontPixelSizes{16, 20, 24};
void drawText(const Services& services, int x, int y, std::string_view text, platform::Colour colour, int font);
int textWidth(const Services& services, std::string_view text, int font);
// Draws text so that its left edge is at p.x - width / 2 (integer halving), top at p.y.
void drawTextCentred(const Services& services, Point p, std::string_view text, platform::Colour colour, int font);
// Contrast ratio of two colours by their relative luminance in sRGB: from 1 (same) to 21.
double contrastRatio(platform::Colour a, platform::Colour b);
// Black or white, whichever stands out more against the colour.
platform::Colour outlineColour(platform::Colour colour);
// Text ringed one pixel wide in outlineColour(colour), legible on any picture behind it.
void drawOutlinedText(const Services& services, int x, int y, std::string_view text, platform::Colour colour,
                      int font);
// An image drawn keyed with outlined text over it at (textX, textY) from its corner, as the two
// calls in turn would draw them; a pair drawn every frame costs about one opaque copy.
void drawImageWithOutlinedText(const Services& services, int x, int y, int image, int textX, int textY,
                               std::string_view text, platform::Colour colour, int font);
// Has an outlined text rendered ahead of its first drawing (see platform::prepareOutlinedText).
void prepareOutlinedText(const Services& services, std::string_view text, platform::Colour colour, int font);

// printf into a std::string (the game's texts are Shift-JIS bytes; formats are the game's own).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Sound and music -------------------------------------------------------------------------

enum SoundEffect { Confirm = 0, Cancel = 1, Cursor = 2, Money = 3, EventNotice = 4, Refusal = 5, StockOut = 6 };
// The season tracks follow the order of the seasons.
enum MusicTrack { SpringMusic = 0, SummerMusic = 1, AutumnMusic = 2, WinterMusic = 3, TitleMusic = 4, EndingMusic = 5 };

void loadSoundEffects(Services& services);
void loadMusic(Services& services);
void playEffect(const Services& services, int effect);
void stopAllMusic(const Services& services);
// The caller stores the level first; every handle gets level x 20.
void setEffectVolume(const Services& services, int level);
void setMusicVolume(const Services& services, int level);
int seasonTrack(int month);
void keepSeasonMusic(const Services& services);

// ---- Message log and caution window ----------------------------------------------------------

void addMessage(Services& services, std::string_view text);
// The log's colour by its number (the save's text colour): Black, White, Red, Yellow, Blue;
// nullptr outside 0..4.
const platform::Colour* messageColour(std::int32_t index);
// Draws the log's lines in the chosen text colour; returns that colour, or nullptr when nothing
// was drawn (an empty log or a colour choice outside the five).
const platform::Colour* drawMessageLines(const Services& services);
// The rows of the screen the five log lines (with their outline) take, across its whole width:
// nothing of the town's own drawing (balloons) may stand there. `bottom` is one past the last.
struct ScreenRows {
    int top = 0, bottom = 0;
};
ScreenRows messageBand(const Services& services);
void showCaution(Services& services, std::string_view text);
void drawCaution(const Services& services);

}  // namespace core
