// State and helpers shared by the units of the SDL backend. Nothing outside platform/sdl/
// includes this header.
#pragma once

#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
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
};
Backend& backend();

// ---- Units' start and stop (called by init() and shutdown(), in that order) ----------------
bool startFiles(const std::string& archiveExtension);
void stopFiles();
void stopImages();
void stopText();
// Opens the audio device, or SDL's dummy driver when `dummyOnly` or no device opens. False
// when even that fails (sounds then load as -1).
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

// A user-file path as the operating system must see it: relative paths are taken from the
// user root (see setUserRoot()).
std::string userPath(const std::string& path);

// Shift-JIS (code page 932) bytes to UTF-8; bytes that do not convert become '?'.
std::string cp932ToUtf8(std::string_view text);

// Decodes PNG bytes into 8-bit RGBA rows, top row first. False on any decoding error.
bool decodePng(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba);
bool encodePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace platform::sdl
