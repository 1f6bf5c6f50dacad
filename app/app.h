// The application, the top layer where the subsystems meet: start-up and the frame loop, the
// title, the in-game scene and its HUD, saving and loading, scripts, the ending roll, the help
// overlay and key recording.
#pragma once

#include "core/services.h"
#include "platform/platform.h"

#include <cstdint>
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
void drawPageMark(Game& game, platform::Colour colour);
// Clearing the log also puts the script's typing back on its first line.
void clearMessageLines(Game& game);
// The log's lines, then the page mark while a script waits.
void drawMessageLines(Game& game);

}  // namespace app
