// The scriptable stand-in for the machine that unit tests link instead of the SDL backend.
// It implements every function of platform/platform.h and records what the game asked for:
// draws, sounds, message boxes and dialogs, as plain records tests can assert on. Key states
// are scripted per frame; dialog answers are queued; data files come from the real Data/
// folder unless a test overrides or removes them.
#pragma once

#include "platform/platform.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::fake {

struct Draw {
    enum class Kind { Image, Box, Text };
    Kind kind = Kind::Image;
    int x = 0, y = 0;
    int x2 = 0, y2 = 0;  // boxes
    int handle = -1;     // image or font handle
    DrawOptions options;
    Colour colour;
    bool filled = false;
    std::string text;  // Shift-JIS, text draws only
    std::optional<Colour> outline;  // outlined text draws only
};

// The glyph advances of a TrueType or OpenType font file (face 0 of a collection).
struct FontMetrics;

struct MessageBox {
    std::string text;
    std::string caption;
};

// One frame of scripted input: the keys and joypad bits held during that frame.
struct InputFrame {
    std::set<int> keys;
    std::uint32_t joypad = 0;
    bool closeWindow = false;
};

struct Sound {
    std::string path;
    int simultaneousPlays = 1;
    int volume = 255;
    bool playing = false;
    int plays = 0;
};

struct Image {
    std::string path;  // the loaded file, or the parent's path for a cut image
    int parent = -1;
    int x = 0, y = 0, width = 0, height = 0;
};

enum class UserWriteFault {
    None,
    ReadOnlyFolder,     // nothing can be created: Denied, nothing touched
    DiskFull,           // the first file written runs out of space half-way: DiskFull
    StopBeforeRename,   // the program stops after the temporary file is written: Failed
};

struct State {
    // Input. Each processMessages() call takes the next scripted frame into `keys`/`joypad`;
    // when the script is empty the keys stay as they are (tests may set them directly) and,
    // with closeWhenScriptEnds, processMessages() reports the window closed.
    std::deque<InputFrame> inputScript;
    bool closeWhenScriptEnds = false;
    KeyboardState keys{};
    std::uint32_t joypad = 0;

    // Recorded output.
    std::vector<Draw> draws;  // since the last clearScreen()
    int clears = 0;
    int presents = 0;
    std::vector<int> soundsPlayed;  // handles, in play order
    std::vector<MessageBox> messageBoxes;
    std::vector<FileDialog> dialogsShown;
    // Screenshots asked for: the folder and how many draws the frame held at that moment.
    struct Screenshot {
        std::string folder;
        std::size_t drawsSoFar = 0;
    };
    std::vector<Screenshot> screenshots;
    bool screenshotsFail = false;

    // Scripted dialog answers, taken in order; an empty queue answers "cancelled".
    std::deque<std::optional<std::string>> dialogAnswers;

    // Data files: overrides win; names in missingDataFiles cannot be read; the rest come from
    // the real folder under dataRoot (the project root by default).
    std::map<std::string, std::string> dataFiles;
    std::set<std::string> missingDataFiles;
    std::string dataRoot;

    // Fonts: registered file and created faces. Text width is size / 2 per single byte and
    // size per double-byte character, unless measureTextWithFont() has set fontMetrics: then
    // every character advances as that font's glyph does at the face's size.
    bool fontRegistrationFails = false;
    std::vector<std::string> registeredFonts;
    std::vector<int> fontSizes;
    std::shared_ptr<const FontMetrics> fontMetrics;

    std::vector<Image> images;
    std::vector<Sound> sounds;

    // User files: a disk fault that every following writeUserFileAtomically meets. The writes
    // go to the real file system in the order the game's backend uses (backup, temporary file,
    // rename), so the files left behind are the ones a real fault would leave.
    UserWriteFault userWriteFault = UserWriteFault::None;
};

// The one fake machine. reset() brings it back to its start state (and reseeds the random
// generator with 0).
State& state();
void reset();

// From now on (until reset()) textWidth measures with the glyph advances of this data file,
// as the SDL backend measures the game's font: each character's advance at the face's pixel
// size, rounded to whole pixels, summed over the text. The backend's kerning of a few kana
// pairs can make a text 1 or 2 px narrower on screen, never wider. False, with the measure
// unchanged, when the file cannot be read or holds no usable font.
bool measureTextWithFont(std::string_view dataPath);

// Shift-JIS game text as UTF-8, for test messages.
std::string textAsUtf8(std::string_view text);

// Ends a sound's plays, as if it had run to its end.
void finishSound(int sound);
// The text draws of the current frame, in order.
std::vector<Draw> textDraws();
// Whether a text draw with exactly this text happened in the current frame.
bool drewText(std::string_view text);

}  // namespace platform::fake
