// Extra services of the SDL backend for tools, benchmarks and the backend's own tests: the
// offscreen (headless) mode, scripted input, the data folder, frame capture and PNG writing.
// Game code never includes this header: it sees only platform/platform.h.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace platform::sdl {

// The offscreen mode: a 640 x 480 software-rendered surface, no window, SDL's dummy audio
// driver, no frame pacing, input only from the script. init() also chooses it when the
// environment variable VELTRASK_HEADLESS is "1" or no display can be opened.
bool initHeadless(const Config& config);
// Whether the running backend renders offscreen.
bool isHeadless();

// The folder that holds Data/ (and the archive Data.<extension>). The working directory
// until set. May be called before or after init(); the data files are mounted again.
bool setDataRoot(const std::string& folder);

// One frame of scripted input: the keys (scan codes) and joypad bits held during that frame.
struct InputFrame {
    std::set<int> keys;
    std::uint32_t joypad = 0;
    bool closeWindow = false;
};
// Queues frames for the following processMessages() calls, one each. Once input has been
// scripted (and always in the offscreen mode) the keyboard and joypad are not read; when the
// queue runs dry the last frame's keys stay held.
void queueInput(const InputFrame& frame);
std::size_t queuedInputFrames();

// The back buffer as 640 x 480 RGBA bytes, top row first (as the last frame drew it).
bool readFrame(std::vector<std::uint8_t>& rgba);
// The back buffer written as a 640 x 480 PNG file.
bool saveFramePng(const std::string& path);
// Writes RGBA pixels (width x height x 4 bytes, top row first) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// Fullscreen on or off, as F11 and Alt+Enter do; whether fullscreen is on.
void toggleFullscreen();
bool isFullscreen();

// How many plays of a sound handle are sounding now (0 for an invalid handle).
int activePlays(int sound);

}  // namespace platform::sdl
