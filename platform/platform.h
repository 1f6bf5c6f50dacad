// The services the game takes from the machine: window and frame, drawing, text, sound,
// input, random numbers, data files, message boxes, file dialogs and save files.
// Exactly one backend implements every function here: the SDL backend for the game and its
// tools, the fake backend (platform/fake.h) for unit tests.
//
// Conventions for every function:
// - Handles (image, font, sound) are non-negative integers; -1 means creating or loading
//   failed, and drawing, playing or stopping -1 does nothing.
// - Text passed in or out is Shift-JIS (code page 932) bytes; the backend converts where it
//   draws or shows text.
// - Nothing here throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether a byte opens a two-byte Shift-JIS character (0x81..0x9F, 0xE0..0xFC). Texts are
// measured and cut in bytes, such a character taking two.
constexpr bool isShiftJisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The length in bytes of the MPEG audio frame whose four header bytes start at `header`; 0 when
// they are no frame header (platform/formats.cpp, shared by every backend and the data checker).
std::size_t mpegFrameLength(const std::uint8_t* header);

// ---- Start-up and the frame -------------------------------------------------------------

struct Config {
    std::string windowTitle;           // UTF-8, shown in the title bar
    std::string iconPath;              // a PNG data file used as the window icon
    std::string archiveExtension;      // "dat": Data.dat may stand in for the folder Data/
    bool runWhileInactive = true;      // frames and music go on while the window is inactive
    std::array<std::uint8_t, 3> transparentColour{0, 255, 0};  // colour key of images
};

// Opens the 640 x 480 window (or the offscreen surface when no display is wanted) and the
// audio device. False: the platform cannot run; nothing else may be called.
bool init(const Config& config);
void shutdown();

// Handles window messages. False when the program must end (the window was closed).
bool processMessages();
// Whether the Escape key is down at this moment.
bool isEscapeDown();

void clearScreen();
// Shows the back buffer; waits for the display refresh or paces to 60 frames per second.
void present();

// Milliseconds since some fixed moment; used only to seed the random generator.
std::uint64_t millisecondClock();

// ---- Random numbers ---------------------------------------------------------------------
// Our own generator (platform/random.cpp): the same seed gives the same draws everywhere.

void seedRandom(std::uint64_t seed);
// A uniformly distributed integer from 0 to n inclusive; 0 when n <= 0.
int randomInt(int n);

// ---- Images -------------------------------------------------------------------------------

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Loads a PNG data file. -1 on failure.
int loadImage(std::string_view path);
// A new handle showing the w x h rectangle at (x, y) of an image; -1 on failure.
int cutImage(int image, int x, int y, int w, int h);
// Size of an image in pixels; false for an invalid handle.
bool imageSize(int image, int& width, int& height);
// A plain magenta image of that size, drawn where an image could not be loaded so that the
// gap shows; -1 when even that cannot be made.
int createStandInImage(int width, int height);
// A w x h image that drawing can be directed into, drawn with drawImage like any other:
// an opaque canvas starts black and is copied without blending, any other starts fully
// transparent. -1 when the platform cannot draw into images (the caller then draws directly).
int createCanvas(int width, int height, bool opaque);
// Directs every drawing call that follows into the canvas, cleared to its starting state,
// until drawToScreen. False, with drawing left on the screen, for a handle that is no canvas.
bool drawIntoCanvas(int canvas);
void drawToScreen();

struct DrawOptions {
    bool transparent = false;  // pixels of the transparent colour are not drawn
    bool mirrored = false;     // flipped left-right
    int alpha = 255;           // 0..255 blending; 255 is opaque (values are clamped)
};
void drawImage(int x, int y, int image, DrawOptions options = {});

// A box from (x1, y1) inclusive to (x2, y2) exclusive.
void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled, int alpha = 255);

// ---- Text ---------------------------------------------------------------------------------

// Registers a TrueType font file (read from the data files) for this process, so that its
// faces can be created by name. False when the file cannot be read or used.
bool registerFontFile(std::string_view path);
// An anti-aliased font of the named face (Shift-JIS name), pixelSize high. When the face is
// unknown a Japanese system font stands in. -1 when no font can be made at all.
int createFont(std::string_view faceName, int pixelSize);
void drawText(int x, int y, std::string_view text, Colour colour, int font);
// The same text with a one-pixel ring of the outline colour around every glyph: the fill lies
// exactly where drawText puts it, the ring reaches one pixel further on every side.
void drawOutlinedText(int x, int y, std::string_view text, Colour colour, Colour outline, int font);
int textWidth(std::string_view text, int font);
// Renders an outlined text (and learns its width) ahead of its first drawing, on another thread
// at low priority, so that a screen full of texts never drawn before (a crowd's balloons) costs
// no more than one drawn before. Drawing never waits for it: a text not ready yet is rendered as
// it is drawn. The pixels are the same either way.
void prepareOutlinedText(std::string_view text, Colour colour, Colour outline, int font);
// Waits until every text asked for so far is ready (for benchmarks and tests).
void finishPreparedTexts();
// drawImage(x, y, image, {.transparent = true}) and then drawOutlinedText(x + textX, y + textY,
// ...), the same pixels. A pair drawn again and again (a balloon with its comment) is composed
// once: where the text lies wholly on opaque pixels of the image, the opaque middle is copied
// without blending and only the edges around it are blended.
void drawImageWithOutlinedText(int x, int y, int image, int textX, int textY, std::string_view text, Colour colour,
                               Colour outline, int font);
// Whether the font has a glyph for every character of the text (used by the data checker).
bool fontHasGlyphs(std::string_view text, int font);

// ---- Sound --------------------------------------------------------------------------------

// Loads a WAV or MP3 data file that may sound `simultaneousPlays` times at once: a new play
// while all its plays sound cuts the oldest one short. -1 on failure.
int loadSound(std::string_view path, int simultaneousPlays);
// Whether sound output (a device, or the silent stand-in of a machine without one) is running,
// so that a failed loadSound means a bad file rather than a missing device.
bool soundOutputRunning();
// Plays once in the background from the start.
void playSound(int sound);
bool isSoundPlaying(int sound);
void stopSound(int sound);
// Volume 0..255 for all plays of the handle.
void setSoundVolume(int sound, int volume);

// ---- Input --------------------------------------------------------------------------------

// Keyboard scan codes (the DirectInput numbering).
inline constexpr int KeyEscape = 1;
inline constexpr int KeyTab = 15;
inline constexpr int KeyZ = 44;
inline constexpr int KeyX = 45;
inline constexpr int KeyF1 = 59;
inline constexpr int KeyF2 = 60;
inline constexpr int KeyF9 = 67;
inline constexpr int KeyF11 = 87;
inline constexpr int KeyF12 = 88;
inline constexpr int KeyHome = 199;
inline constexpr int KeyUp = 200;
inline constexpr int KeyLeft = 203;
inline constexpr int KeyRight = 205;
inline constexpr int KeyDown = 208;

// Bits of the first joypad's state word.
inline constexpr std::uint32_t PadDown = 1;
inline constexpr std::uint32_t PadLeft = 2;
inline constexpr std::uint32_t PadRight = 4;
inline constexpr std::uint32_t PadUp = 8;
inline constexpr std::uint32_t PadButton1 = 16;
inline constexpr std::uint32_t PadButton2 = 32;
inline constexpr std::uint32_t PadLeftShoulder = 64;
inline constexpr std::uint32_t PadRightShoulder = 128;

using KeyboardState = std::array<bool, 256>;
// Which keys are down now, by scan code.
void readKeyboard(KeyboardState& keys);
// The first joypad's state word; 0 when no joypad is connected.
std::uint32_t readJoypad();

// ---- Files --------------------------------------------------------------------------------

// The whole content of a data file ("Data/..."), taken from the folder or from the archive
// that stands in for it. Empty optional when it cannot be read.
std::optional<std::string> readDataFile(std::string_view path);

// Data files are read under one set of rules, in the game and in its tools alike: only a
// regular file is opened (a pipe, a device or a folder is refused without waiting on it), and
// no file larger than its kind allows is read (a picture is also refused when it declares more
// than MaxPictureSide pixels on a side). A refused file reads as one that cannot be read, and a
// line on standard error names it and says why.
inline constexpr int MaxPictureSide = 4096;
// The most bytes a data file may hold, by its kind as its name ends: tables and scripts,
// pictures, sound effects, music, fonts; anything else as a table.
constexpr std::uint64_t dataFileLimit(std::string_view path) {
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    const auto endsWith = [&](std::string_view tail) {
        return path.size() >= tail.size() && path.substr(path.size() - tail.size()) == tail;
    };
    if (endsWith(".png")) return 80 * MiB;  // 4096 x 4096 pixels stored without compression, with room
    if (endsWith(".wav")) return 64 * MiB;
    if (endsWith(".mp3") || endsWith(".ogg") || endsWith(".flac")) return 64 * MiB;
    if (endsWith(".ttc") || endsWith(".ttf") || endsWith(".otf")) return 128 * MiB;
    return 8 * MiB;  // tables (.csv) and scripts (.txt)
}

// User files are the player's own (save files, screenshots), by native path. A relative path
// such as "Save/a.sav" is taken from the player's folder: the working directory for a game run
// from its source folder, $XDG_DATA_HOME/veltrask (~/.local/share/veltrask) for an installed one.

// Why a user file could not be read or written.
enum class FileError {
    None,
    Missing,     // the file or its folder does not exist
    NotAFile,    // a folder, a pipe, a device: only regular files are read or replaced
    TooLarge,    // larger than the reader's limit (nothing was read)
    Denied,      // no permission, or a read-only file system
    DiskFull,    // no space left (or over quota)
    Failed,      // any other failure of the system
};

struct UserFileRead {
    std::optional<std::string> bytes;  // empty on failure
    FileError error = FileError::None;
};

// A regular file of the user's (save files), by its native path, of at most maxBytes. Anything
// else is refused without blocking (a pipe is never waited on) and a file over the limit is
// refused before any of it is read.
UserFileRead readUserFile(const std::string& path, std::size_t maxBytes);
inline std::optional<std::string> readUserFile(const std::string& path) {
    return readUserFile(path, static_cast<std::size_t>(-1)).bytes;
}

// Writes a user file so that a failure at any moment leaves the old file whole: the bytes go
// to a temporary file in the same folder, are flushed to the disk, then the temporary file
// replaces the target. When keepBackup is set an existing target is kept as path + ".bak".
// A target that exists and is not a regular file is refused (NotAFile). None on success.
FileError writeUserFileAtomically(const std::string& path, std::string_view bytes, bool keepBackup);

// Where a user file or folder is, as game text for telling the player: the whole native path
// with the home folder written "~", characters that Shift-JIS cannot hold shown as '?'.
std::string userPathText(const std::string& path);

// Creates a folder (and its parents) when missing. False when it cannot exist.
bool ensureFolder(const std::string& path);

// Writes the back buffer as drawn so far in this frame as a 640 x 480 PNG file in the user
// folder `folder` (created when missing), named "veltrask-NNNN.png" with the first unused
// number from 0001. The written file's native path, or an empty optional on failure.
std::optional<std::string> saveScreenshot(const std::string& folder);

// ---- Operating system dialogs -------------------------------------------------------------

// A modal warning box with an OK button; blocks until dismissed.
void showWarning(std::string_view text, std::string_view caption);
// Game text made printable on the console of the tools (UTF-8 where the backend converts).
std::string consoleText(std::string_view text);

struct FileDialog {
    std::string title;              // Shift-JIS
    std::string filterDescription;  // Shift-JIS, e.g. "*.sav(savファイル)"
    std::string filterPattern;      // "*.sav"
    std::string defaultExtension;   // "sav": added when the chosen name has no extension
    std::string initialFolder;      // "Save"
    std::string initialName;        // the name chosen last time, or empty
    bool confirmOverwrite = false;  // save: ask before replacing a file
    bool mustExist = false;         // open: only existing files
};
// The chosen path (native), or an empty optional when the player cancelled or no dialog
// could be shown (then a warning says why).
std::optional<std::string> showSaveDialog(const FileDialog& dialog);
std::optional<std::string> showOpenDialog(const FileDialog& dialog);

}  // namespace platform
