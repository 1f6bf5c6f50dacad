// State and helpers shared by the units of the SDL backend. Nothing outside platform/sdl/
// includes this header.
#pragma once

#include "platform/platform.h"
#include "platform/sdl/sdl_extras.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sdl {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

struct Backend {
    bool initialised = false;
    bool headless = false;         // rendering into `offscreen`, no window, no real audio
    bool headlessRequested = false;  // set before init() by tools and tests
    Config config;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;
    // Speed devices, each on unless its switch is set in the environment (read by init(); the
    // heap's reserve and the memory faulted in ahead read theirs in memory.cpp).
    bool dimMemory = true;         // VELTRASK_NO_DIM_MEMORY=1 (dim_layer.cpp)
    bool canvasCells = true;       // VELTRASK_NO_CANVAS_CELLS=1 (canvases.cpp)
    bool textAhead = true;         // VELTRASK_NO_TEXT_AHEAD=1 (text_ahead.cpp)
    bool textCache = true;         // VELTRASK_NO_TEXT_CACHE=1 (text.cpp): a cache of one text
    bool composedBalloons = true;  // VELTRASK_NO_COMPOSED_BALLOONS=1 (images.cpp)
    bool mirroredSheets = true;    // VELTRASK_NO_MIRRORED_SHEETS=1 (images.cpp)
};
// Whether the environment variable is set to 1 (a speed device's switch).
bool switchedOff(const char* variable);
Backend& backend();

// ---- Units' start and stop (called by init() and shutdown(), in that order) ----------------
bool startFiles(const std::string& archiveExtension);
void stopFiles();
void stopImages();
void stopText();
// Opens the audio device, or SDL's dummy driver when `dummyOnly` or no device opens. False
// when even that fails (sounds then load as -1). A system driver that opened no device is
// stopped on a thread of its own, and the dummy takes its place at the first use of sound.
bool startAudio(bool dummyOnly);
void stopAudio();
void startInput(bool withJoypads);
void stopInput();

// Input events of one message pump: key taps and joypad hot-plug.
void beginInputPump();
void handleInputEvent(const SDL_Event& event);
// Takes the next scripted input frame, if any. True when that frame closes the window.
bool advanceScriptedInput();

// ---- Helpers -------------------------------------------------------------------------------

// Whether SIGTERM or SIGINT asked the game to end since its frame loop began (window.cpp).
bool terminateAsked();

// A user-file path as the operating system must see it: relative paths are taken from the
// user root (see setUserRoot()).
std::string userPath(const std::string& path);

// A stream over one data file for a reader that keeps it open while it works (a music track):
// a file on disk is read piece by piece as the reader asks, so only what it reads is
// ever loaded; a file inside an archive (which seeks slowly) is read whole into memory first.
// Null when the file cannot be opened. The stream closes the file when the reader closes it.
SDL_RWops* openDataStream(std::string_view path);

// ---- Memory (memory.cpp) --------------------------------------------------------------------

// Grows the heap once per process by a reserve advised for huge pages, and has malloc keep large
// blocks in it (switch: VELTRASK_NO_HUGE_HEAP=1). Called by init() before anything is loaded.
void reserveHugePageHeap();
// Faults in ahead, on a thread of its own at the lowest priority, the part of the heap's reserve
// that start-up and the first crowded frames use and the memory kept for large fills (switch:
// VELTRASK_NO_FILL_AHEAD=1). stopFillingAhead() ends the thread, and is safe to call at any time.
void startFillingAhead();
void stopFillingAhead();

// ---- The dim layer kept (dim_layer.cpp) -----------------------------------------------------

// Draws a blended fill of a quarter of the screen or more onto SDL's software screen, from the
// kept result when it came over the very same pixels before; false when it draws nothing (the
// fill is smaller, the target is no software screen, or the switch is set): the caller draws it.
bool fillWithMemory(const SDL_Rect& box, Colour colour, int alpha);
void forgetFills();
// Sizes the memory kept for large blended fills for the current screen; its start and length
// in bytes, or nullptr when there is none (no software screen, no memory).
std::pair<void*, std::size_t> reserveFillMemory();

// Anonymous memory for large buffers filled at once (copies of the screen, decoded pictures, a
// font read from an archive): it starts on a huge-page boundary and is asked to be backed by huge
// pages, so that touching it the first time takes a handful of page faults instead of one per
// 4 KB. Kept until released or destroyed.
class HugeBuffer {
public:
    HugeBuffer() = default;
    HugeBuffer(const HugeBuffer&) = delete;
    HugeBuffer& operator=(const HugeBuffer&) = delete;
    ~HugeBuffer() { release(); }
    // At least `size` bytes; false when the memory cannot be had (the old buffer is then gone).
    bool reserve(std::size_t size);
    void release();
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(memory_); }
    std::size_t size() const { return mapped_; }

private:
    void* memory_ = nullptr;
    std::size_t mapped_ = 0;
};

// A data file whole in memory of its own, for a reader that keeps the bytes as long as it runs
// (a font). A file on disk is mapped from the system's file cache and read in at once; one inside
// an archive is read into a block backed by huge pages where the system allows, so filling it
// costs a handful of page faults instead of one per 4 KB.
class DataBlock {
public:
    DataBlock() = default;
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    ~DataBlock();
    // False when the file cannot be read whole (missing, empty, unreadable, or refused by the
    // data-file rules of platform.h).
    bool read(std::string_view path);
    const char* data() const {
        return mapping_ ? static_cast<const char*>(mapping_) : reinterpret_cast<const char*>(copy_.data());
    }
    std::size_t size() const { return size_; }

private:
    bool mapFile(int fd, std::size_t size);

    void* mapping_ = nullptr;  // the file on disk mapped, or nullptr when it was read into copy_
    std::size_t size_ = 0;
    HugeBuffer copy_;
};

// The outlined text as drawOutlinedText renders it, as a new surface the caller frees, with
// the offset from the asked position to the surface's top-left corner. nullptr when nothing
// would be drawn.
SDL_Surface* renderOutlinedSurface(int font, std::string_view text, Colour colour, Colour outline, int& offsetX,
                                   int& offsetY);

// A colour as one 24-bit number, for keys.
inline std::uint32_t packColour(Colour c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// ---- Drawing onto the target (canvases.cpp) -------------------------------------------------
// Every drawing goes through these, so that a transparent canvas knows which of its parts were
// drawn into. Blend mode, colour and alpha are set by the caller as SDL wants them.

// Keeps the drawn cells of a new transparent canvas (switch: VELTRASK_NO_CANVAS_CELLS=1).
void keepCanvasCells(SDL_Texture* canvas, int width, int height);
void forgetCanvases();
// Draws into the canvas from now on, or onto the screen for nullptr. False when SDL refuses.
bool setDrawTarget(SDL_Texture* canvas);
// The whole target in one colour; a canvas cleared to alpha 0 holds nothing drawn.
void clearTarget(Colour colour, int alpha);
void copyToTarget(SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& to, bool mirrored = false);
void boxOnTarget(const SDL_Rect& box, bool filled);
// Copies a whole transparent canvas, only the cells drawn into; false (nothing drawn) when the
// texture keeps no cells or `source` is not the whole canvas.
bool copyCanvas(SDL_Texture* canvas, const SDL_Rect& source, int x, int y);

// ---- Fonts and text (text.cpp) and texts rendered ahead (text_ahead.cpp) -----------------

struct Font {
    TTF_Font* ttf = nullptr;
    TTF_Font* outlineTtf = nullptr;  // the same face stroked OutlineWidth wide; opened on first use
    std::string faceUtf8;            // to open outlineTtf
    int pointSize = 0;               // the size both are set to
    int pixelSize = 0;
    int drawOffsetY = 0;  // from the asked top edge to the top of a rendered line
    int handle = -1;      // the main thread's handle; -1 for the worker's own fonts
};

constexpr int OutlineWidth = 1;
constexpr std::uint32_t NoOutline = 0xFFFFFFFF;  // outline colours are 24-bit

struct TextKey {
    int font;
    std::uint32_t colour;
    std::string text;
    std::uint32_t outline = NoOutline;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::size_t>(k.colour) << 7) ^ (static_cast<std::size_t>(k.outline) << 31);
    }
};

Font* findFont(int handle);  // nullptr for a handle that is no open font
// Opening and closing a font change the font library's shared lists, so both take a lock: the
// main thread and the worker rendering texts ahead take turns at it.
TTF_Font* openFont(std::string_view faceUtf8, int pointSize);
void closeFont(TTF_Font* ttf);
// The fill rendered over its stroked ring: one surface, the fill inset by the outline's width.
SDL_Surface* renderOutlined(Font& font, const std::string& utf8, Colour colour, Colour outline);

struct PreparedText {
    SDL_Surface* surface = nullptr;  // nullptr: nothing to draw
    int inset = 0;
};
// The text rendered ahead, now the caller's to free; nothing when it was not asked for or is not
// ready yet (it is then no longer wanted: the caller renders it).
std::optional<PreparedText> takePrepared(const TextKey& key);
// The stroked copy of the main thread's font `handle`, opened by the worker; nullptr when none.
TTF_Font* takeStrokedFont(int handle);
// The width of a text rendered ahead (the key's colour 0), when the worker measured it.
std::optional<int> preparedWidth(const TextKey& key);
// Stops the worker and forgets every text asked for.
void stopPreparing();

// Shift-JIS (code page 932) bytes to UTF-8; bytes that do not convert become '?'.
// Whether a window manager looks after the window's display (always true off X11).
bool windowManagerRunning(SDL_Window* window);
std::string cp932ToUtf8(std::string_view text);
// The other way, for native text shown by the game (paths); '?' for what CP932 cannot hold.
std::string utf8ToCp932(std::string_view text);

// ---- Dialogs (dialogs.cpp; the rest in sdl_extras.h) --------------------------------------

// zenity, else SDL's message box when there is a window, else standard error.
void showWarningUtf8(const std::string& message, const std::string& title);

// Decodes PNG bytes into 8-bit RGBA rows, top row first. False on any decoding error.
bool decodePng(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba);
// Memory for `size` bytes of decoded pixels, asked for once the image's size is known; nullptr
// when none can be had (the decoding then fails).
using PixelMemory = std::function<std::uint8_t*(std::size_t size)>;
// The same decoding into one native ARGB word per pixel (the renderer's own pixel order),
// written straight into the memory `memory` hands out.
bool decodePngArgb(std::string_view bytes, int& width, int& height, const PixelMemory& memory);
bool encodePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace platform::sdl
