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

// Where the game's data and the player's own files (the folder Save/ and screenshots) live.
// An installed game (a data folder or archive at <executable folder>/../share/veltrask) reads
// its data there and keeps the player's files under $XDG_DATA_HOME/veltrask (an absolute
// value only; else ~/.local/share/veltrask); otherwise both are the working directory ".".
struct Folders {
    std::string dataRoot = ".";
    std::string userRoot = ".";
    bool installed = false;
};
Folders chooseFolders(const std::string& executableFolder, const std::string& xdgDataHome,
                      const std::string& home);
// The folder that relative user-file paths ("Save/a.sav") are taken from; init() chooses it
// with the data root unless setDataRoot() or this was called first.
void setUserRoot(const std::string& folder);
const std::string& userRoot();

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

// Joypads for the backend's tests: readRealJoypads() (after init(), also offscreen) reads the
// first connected pad instead of the script; virtual pads with a standard controller layout
// can then be plugged in, pressed and pulled out. attachVirtualPad() gives the pad's id, or
// -1 when no virtual pad can be made.
void readRealJoypads();
int attachVirtualPad();
bool setVirtualPad(int pad, std::uint32_t padBits);
bool detachVirtualPad(int pad);

// The back buffer as 640 x 480 RGBA bytes, top row first (as the last frame drew it).
bool readFrame(std::vector<std::uint8_t>& rgba);
// The back buffer written as a 640 x 480 PNG file.
bool saveFramePng(const std::string& path);
// Writes RGBA pixels (width x height x 4 bytes, top row first) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// Keeps the user file `path` as `backup` by copying it a megabyte at a time through a temporary
// file renamed over the old backup: how a save keeps the old file where the file system cannot
// give the file a second name. None on success.
FileError copyAsBackup(const std::string& path, const std::string& backup);

// The path a file dialog opens on: the name chosen last when it is a full path, else that name
// inside the initial folder (made absolute); the folder alone, with a trailing slash, when no
// name was chosen yet.
std::string dialogStartPath(const FileDialog& dialog);
// The environment for a child that shows text: `env` as it is when its locale is UTF-8, else
// with LC_ALL=C.UTF-8, so Japanese arguments are read right whatever the game's locale.
std::vector<std::string> utf8Environment(char** env);
// A warning box through zenity (UTF-8 text shown as it is, no markup); false when zenity
// cannot be started or gave no answer.
bool showZenityWarning(const std::string& message, const std::string& title);

// Fullscreen on or off, as F11 and Alt+Enter do; whether fullscreen is on.
void toggleFullscreen();
bool isFullscreen();

// How many plays of a sound handle are sounding now (0 for an invalid handle).
int activePlays(int sound);
// Starts the sound output again on the system's drivers, as a window does (SDL's own
// SDL_AUDIODRIVER chooses among them). Whether a system driver that opened no device is still
// giving way to the dummy driver.
void restartAudioOnSystemDrivers();
bool audioStillStarting();

}  // namespace platform::sdl
