// The application, the top layer where the subsystems meet: start-up and the frame loop, the
// title, the in-game scene and its HUD, saving and loading, scripts, the ending roll, the help
// overlay and key recording.
#pragma once

#include "core/services.h"
#include "economy/economy.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Game;

namespace app {

// ---- Scenes and the frame ------------------------------------------------------------------

enum Scene : std::int32_t { Title = 0, InGame = 2, EndingRoll = 3 };
enum FadeMode : std::int32_t { FadeNone = 0, FadingOut = 1, FullBlack = 2, FadingIn = 3 };

using core::ScreenWidth;
using core::ScreenHeight;
using core::FramesPerWeek;

// The platform set-up of the game: window title and icon, archive extension, colour key.
platform::Config platformConfig();
// Registers the game's font file; shows "フォント読込エラー" when that fails.
void registerGameFont();
// Runs the whole program: platform start-up, the frame loop, shutdown. -1 when the platform
// cannot start, else 0.
int runGame();
// Links the game's economy, town and menus to one another and to the application, each link
// acting on this game (a Game does it when made or copied).
void linkSubsystems(Game& game);
// Sets Game's own start values and runs every loader and reset in their fixed order.
void startupInit(Game& game);
// One pass of the frame loop: window messages and the Escape test (either ends the loop before
// anything is drawn), clear, input, script step or scene update, scene drawing, caution, fade,
// present. False when the loop must end; the frame in which quitRequested is seen is drawn but
// not presented.
bool runFrame(Game& game);
// The same frame with nothing drawn: the game state after it is the one runFrame leaves.
bool runFrameWithoutDrawing(Game& game);

// ---- Title, in-game scene, ending roll -------------------------------------------------------

void updateTitle(Game& game);
void drawTitle(const Game& game);
void updateInGame(Game& game);
void drawInGame(const Game& game);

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
void drawEnding(const Game& game);
// Carries a fade-in on by one frame when no script runs it: 26 frames from black to clear.
void continueFadeIn(Game& game);

// ---- Game speed, the camera's way home, the week's end ---------------------------------------

// The speeds Tab (or the right shoulder) cycles through in the town view: game updates per
// presented frame. Faster speeds run whole updates of the world between two presented frames,
// so a game played fast is the same game played at x1, update for update.
inline constexpr std::array<int, 4> GameSpeeds{1, 2, 4, 8};
// The updates this presented frame runs: the chosen speed while the town view runs, 1 while a
// menu, a notice, a script, an overlay or a fade holds the town (the speed comes back after).
int updatesPerFrame(const Game& game);
// The camera where a new game starts: the shop in the middle of the view (Home, left shoulder).
inline constexpr core::Point ShopCamera{2120, 1250};

// One update of the town's world while the town view runs: the calendar (with the week's end),
// the customers and the notice timing.
void runTownWorld(Game& game);
// Called once a game week has ended, after the week's settlement: the ledger's row of the week,
// then the autosave.
void endOfWeek(Game& game);
// The autosave: "autosave.sav" (with its ledger) in the autosave folder, the previous one kept as
// "autosave.sav.bak". A failure is told in one log line, and not again until a save succeeds.
// Nothing is written while the folder is empty (tools and tests leave it so).
void autosave(Game& game);

// ---- The ledger (F2) ---------------------------------------------------------------------------
// The shop's history kept in memory and beside each save ("NAME.sav.ledger"): a row per week for
// the last 48 weeks, the last 30 notices with their dates, and the log's last lines (kept by the
// services as they are added).

inline constexpr std::size_t LedgerWeeks = 48;
inline constexpr std::size_t LedgerNotices = 30;

inline bool sameWeek(const core::GameDate& a, const core::GameDate& b) {
    return a.year == b.year && a.month == b.month && a.week == b.week;
}

struct LedgerWeek {
    core::GameDate date;  // the week that ended
    std::int64_t takings = 0, purchases = 0, money = 0;
    std::int32_t popularity = 0;
    std::array<std::int32_t, economy::GoodsCount> unitsSold{};
    friend bool operator==(const LedgerWeek& a, const LedgerWeek& b) {
        return sameWeek(a.date, b.date) && a.takings == b.takings && a.purchases == b.purchases &&
               a.money == b.money && a.popularity == b.popularity && a.unitsSold == b.unitsSold;
    }
};
struct LedgerNotice {
    core::GameDate date;
    std::string title;
    friend bool operator==(const LedgerNotice& a, const LedgerNotice& b) {
        return sameWeek(a.date, b.date) && a.title == b.title;
    }
};
struct Ledger {
    std::deque<LedgerWeek> weeks;      // oldest first
    std::deque<LedgerNotice> notices;  // oldest first
    LedgerWeek running;                // the week being played
    bool open = false;
    int page = 0;
};

// A sale and a goods order, counted into the running week.
void ledgerSale(Game& game, int goodsIndex, std::int32_t quantity, std::int64_t revenue);
void ledgerPurchase(Game& game, std::int64_t cost);
// A notice window opened (its title and the date are kept).
void ledgerNotice(Game& game, int noticeId);
// The ledger file's text, and reading it back: false (the ledger untouched) when the text is not
// a whole ledger.
std::string serializeLedger(const Game& game);
bool parseLedger(std::string_view text, Ledger& ledger, std::deque<std::string>& log);
// The ledger file beside a save: "a.sav" -> "a.sav.ledger", "a.sav.bak" -> "a.sav.ledger.bak".
std::string ledgerPath(const std::string& savePath);
platform::FileError writeLedger(const Game& game, const std::string& savePath);
// Reads the ledger beside a loaded save; a missing or damaged file leaves an empty ledger and
// says so in the log.
void readLedger(Game& game, const std::string& savePath);
// F2 opens the ledger; left and right turn its pages; any other new key (F12 excepted) closes it.
// The game stands still under it. True when the ledger took this frame's input.
bool updateLedger(Game& game);
void drawLedger(const Game& game);
int ledgerPageCount(const Game& game);

// ---- Help overlay and screenshots -----------------------------------------------------------

// F1 opens the help overlay with the keys; while it is open the game stands still and the next
// newly pressed key or joypad button (F12 excepted) closes it. True when the overlay took this
// frame's input (nothing else may update).
bool updateHelp(Game& game);
// Draws the overlay over the finished frame while it is open.
void drawHelp(const Game& game);
// Where the overlay stands: its window and every text in it (top-left corner, or the top centre
// when `centred`), as drawHelp draws them.
struct HelpText {
    int x = 0, y = 0;
    const char* text = "";
    platform::Colour colour{};
    int font = 0;
    bool centred = false;
};
struct HelpBox {
    int x = 0, y = 0, width = 0, height = 0;
};
struct HelpLayout {
    HelpBox window;
    std::vector<HelpText> texts;
};
HelpLayout helpLayout(const Game& game);
// F12: the frame as drawn goes to a PNG file in the folder of the saves; the message log says
// whether it was written, and where.
void takeScreenshotOnRequest(Game& game);
// A log line made of a text and a path, the path cut at its front ("…" and its end) so that
// the line fits the message log's width on the screen.
std::string logLineWithPath(const Game& game, std::string_view text, std::string_view path);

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
// One step per frame. Cancel or Confirm pressed while text is being typed writes the rest of the
// page at once; the wait that ends the page then asks for a fresh press of either.
void stepScript(Game& game);
// Whether the running script waits for the page to be turned ("[l]": Cancel or Confirm).
bool scriptWaitsForCancel(const Game& game);
// The blinking mark after the last text, in the text's colour, while the script waits.
void drawPageMark(const Game& game, platform::Colour colour);
// Clearing the log also puts the script's typing back on its first line.
void clearMessageLines(Game& game);
// The log's lines, then the page mark while a script waits.
void drawMessageLines(const Game& game);

}  // namespace app
