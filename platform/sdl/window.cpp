// Start-up and shutdown of the SDL backend, the window (or the offscreen surface) and the choice
// of its renderer, the message pump with the fullscreen toggle, clearing and presenting with
// frame pacing and the statistics line, frame capture.
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

namespace platform::sdl {
namespace {

Backend gBackend;

using Clock = std::chrono::steady_clock;

// Frame pacing. With vsync at about 60 Hz, present() waits for the display; a present that
// returns far too early (hidden window, a server that ignores vsync) is topped up to one
// frame. Without usable vsync the frames keep a fixed schedule of 60 per second counted from
// its start: frame n is due at start + n / 60 s, so no rounding or oversleep accumulates. A
// late frame is made up by running the next ones without sleeping; after a stall longer than
// MaxCatchUp frames (a modal dialog) the schedule skips whole frames and keeps its phase.
struct Pacing {
    bool vsync = false;
    Clock::time_point lastPresent{};  // vsync mode
    Clock::time_point start{};        // clock mode: when frame 0 was due
    std::int64_t frame = 0;           // clock mode: the frame due next
};
constexpr std::int64_t FramesPerSecond = 60;
constexpr std::int64_t MaxCatchUp = 15;
constexpr Clock::duration FramePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(16'666'667));
Pacing gPacing;
bool gQuit = false;

// SIGTERM and SIGINT: until the frame loop first asks for messages, such a signal ends the
// process at once, as by default (start-up and the tools that never run frames). From then on
// the handler only raises a flag that processMessages() reads, so the game ends after the frame
// it is in; nothing the game does blocks for long, so that is soon.
volatile sig_atomic_t gTerminateAsked = 0;
bool gTerminateHandled = false;

extern "C" void onTerminateSignal(int) { gTerminateAsked = 1; }

}  // namespace

bool terminateAsked() { return gTerminateAsked != 0; }

bool switchedOff(const char* variable) {
    const char* value = std::getenv(variable);
    return value && std::strcmp(value, "1") == 0;
}

namespace {

void handleTerminateSignals(bool handle) {
    if (handle == gTerminateHandled) return;
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0) continue;
        // A signal the process was started to ignore stays ignored.
        if (handle ? before.sa_handler != SIG_DFL : before.sa_handler != onTerminateSignal) continue;
        action.sa_handler = handle ? onTerminateSignal : SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    gTerminateHandled = handle;
    gTerminateAsked = 0;
}
bool gFocused = true;

// The statistics line, printed every N seconds when VELTRASK_STATS=N (N >= 1): updates per
// second and the process's CPU time (all threads) per frame, each with its goal.
struct Statistics {
    double interval = 0;          // seconds between lines; 0: off
    Clock::time_point since{};
    std::clock_t cpuSince = 0;
    std::int64_t frames = 0;
    Clock::time_point runStart{};
    std::clock_t cpuRunStart = 0;
    std::int64_t runFrames = 0;
    Clock::time_point initStart{};  // when init() began
    // Steps of start-up, each with the moment it ended, printed with the first present.
    struct Step {
        const char* name;
        Clock::time_point end;
    };
    std::array<Step, 8> steps{};
    int stepCount = 0;
};
Statistics gStats;

Clock::time_point dueTime(std::int64_t frame) {
    return gPacing.start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::nanoseconds(frame * 1'000'000'000 / FramesPerSecond));
}

void handleEvent(const SDL_Event& event);

void paceFrame() {
    const Clock::time_point now = Clock::now();
    if (gPacing.vsync) {
        if (gPacing.lastPresent != Clock::time_point{} && now - gPacing.lastPresent < FramePeriod * 3 / 4)
            std::this_thread::sleep_until(gPacing.lastPresent + FramePeriod);
        gPacing.lastPresent = Clock::now();
        return;
    }
    if (gPacing.start == Clock::time_point{}) {
        gPacing.start = now;
        gPacing.frame = 1;
        return;
    }
    const Clock::time_point due = dueTime(gPacing.frame);
    if (now < due) {
        std::this_thread::sleep_until(due);
    } else if (now - due > FramePeriod * MaxCatchUp) {
        // Skip the frames missed beyond the catch-up allowance, whole frames only.
        const std::int64_t behind = (now - due) / FramePeriod;
        gPacing.frame += behind - MaxCatchUp;
    }
    gPacing.frame += 1;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void printStatistics(const char* what, double elapsed, double cpu, std::int64_t frames) {
    if (elapsed <= 0 || frames <= 0) return;
    const double rate = static_cast<double>(frames) / elapsed;
    const double cpuMs = cpu * 1000 / static_cast<double>(frames);
    std::fprintf(stderr,
                 "veltrask stats %s: %.1f s, %lld updates, %.2f updates/s (goal 60.0 +- 0.5, %s), "
                 "process CPU %.2f ms/frame (goal <= 6.00 ms, ratio %.2f)\n",
                 what, elapsed, static_cast<long long>(frames), rate,
                 rate >= 59.5 && rate <= 60.5 ? "met" : "missed", cpuMs, cpuMs / 6.0);
}

// The peak resident memory of the process in megabytes (VmHWM), 0 when unknown.
double peakMemoryMb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return static_cast<double>(kb) / 1024;
}

void markStartupStep(const char* name) {
    if (gStats.interval <= 0 || gStats.stepCount >= static_cast<int>(gStats.steps.size())) return;
    gStats.steps[static_cast<std::size_t>(gStats.stepCount++)] = {name, Clock::now()};
}

void countFrameForStatistics() {
    if (gStats.interval <= 0) return;
    const Clock::time_point now = Clock::now();
    const std::clock_t cpu = std::clock();
    if (gStats.runFrames == 0 && gStats.frames == 0) {
        const double ms = seconds(now - gStats.initStart) * 1000;
        const double cpuMs = static_cast<double>(cpu) * 1000 / CLOCKS_PER_SEC;  // since the process began
        std::fprintf(stderr,
                     "veltrask stats: start-up to the first present %.0f ms (goal <= 250 ms, ratio %.2f), "
                     "process CPU %.0f ms\n",
                     ms, ms / 250, cpuMs);
        std::fprintf(stderr, "veltrask stats: start-up steps");
        Clock::time_point stepStart = gStats.initStart;
        for (int i = 0; i < gStats.stepCount; ++i) {
            const Statistics::Step& step = gStats.steps[static_cast<std::size_t>(i)];
            std::fprintf(stderr, "%s %s %.1f ms", i ? "," : "", step.name, seconds(step.end - stepStart) * 1000);
            stepStart = step.end;
        }
        std::fprintf(stderr, ", loading and the first frame %.1f ms\n", seconds(now - stepStart) * 1000);
        gStats.since = gStats.runStart = now;
        gStats.cpuSince = gStats.cpuRunStart = cpu;
    }
    gStats.frames += 1;
    gStats.runFrames += 1;
    if (seconds(now - gStats.since) < gStats.interval) return;
    printStatistics("interval", seconds(now - gStats.since),
                    static_cast<double>(cpu - gStats.cpuSince) / CLOCKS_PER_SEC, gStats.frames - 1);
    gStats.since = now;
    gStats.cpuSince = cpu;
    gStats.frames = 1;
}

void printRunStatistics() {
    if (gStats.interval <= 0 || gStats.runFrames < 2) return;
    printStatistics("whole run", seconds(Clock::now() - gStats.runStart),
                    static_cast<double>(std::clock() - gStats.cpuRunStart) / CLOCKS_PER_SEC, gStats.runFrames - 1);
    const double mb = peakMemoryMb();
    std::fprintf(stderr, "veltrask stats: peak memory %.1f MB (goal <= 120 MB, ratio %.2f)\n", mb, mb / 120);
}

void setWindowIcon(const std::string& path) {
    const auto bytes = readDataFile(path);
    if (!bytes) return;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decodePng(*bytes, w, h, rgba)) return;
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(gBackend.window, icon);
    SDL_FreeSurface(icon);
}

// Whether the machine has a GPU device at all; without one every accelerated renderer is a
// software rasteriser behind OpenGL.
bool hasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Whether the renderer draws through OpenGL on a software rasteriser (llvmpipe, softpipe,
// swrast), which costs several times the CPU of SDL's own software renderer.
bool rendersOnSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    if (!name) return false;
    const std::string text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (text.find(software) != std::string::npos) return true;
    }
    return false;
}

SDL_Window* createGameWindow() {
    return SDL_CreateWindow(gBackend.config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            ScreenWidth, ScreenHeight, SDL_WINDOW_RESIZABLE);
}

// The renderer: SDL's software renderer where acceleration would only be a software
// rasteriser (no GPU device, or OpenGL answering with one), the accelerated one otherwise.
// SDL's own hint SDL_RENDER_DRIVER, when set, chooses instead. The window may be made anew:
// a window that held an OpenGL renderer is replaced so that the GL libraries are unloaded.
SDL_Renderer* createRenderer(SDL_Window*& window, Uint32 vsyncFlag) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool softwareFirst = !(chosen && *chosen) && !hasGpuDevice();
    if (!softwareFirst) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, (chosen && *chosen ? 0 : SDL_RENDERER_ACCELERATED) | vsyncFlag);
        if (renderer && ((chosen && *chosen) || !rendersOnSoftwareRasteriser(renderer))) return renderer;
        if (renderer) {
            SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(window);
            window = createGameWindow();
            if (!window) return nullptr;
        }
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    markStartupStep("video");  // SDL's display start: the X connection and its extensions
    Backend& b = gBackend;
    b.window = createGameWindow();
    if (!b.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Vsync paces the game only on a display refreshing at about 60 Hz; every duration of the
    // game is counted in frames of 1/60 s.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(b.window);
    const bool sixtyHz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                         mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
    const Uint32 vsyncFlag = sixtyHz ? SDL_RENDERER_PRESENTVSYNC : 0;
    b.renderer = createRenderer(b.window, vsyncFlag);
    if (!b.renderer) {
        if (b.window) SDL_DestroyWindow(b.window);
        b.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b.renderer, &info);
    // SDL's software renderer reports vsync that it only imitates with millisecond sleeps; the
    // game's own schedule is exact.
    gPacing.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && std::strcmp(info.name, "software") != 0;
    if (gStats.interval > 0) std::fprintf(stderr, "veltrask stats: renderer %s%s\n", info.name, gPacing.vsync ? " with vsync" : "");

    SDL_SetWindowMinimumSize(b.window, ScreenWidth, ScreenHeight);
    SDL_RenderSetLogicalSize(b.renderer, ScreenWidth, ScreenHeight);
    SDL_RenderSetIntegerScale(b.renderer, SDL_TRUE);
    setWindowIcon(b.config.iconPath);
    return true;
}

bool openOffscreen() {
    Backend& b = gBackend;
    b.offscreen = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!b.offscreen) return false;
    b.renderer = SDL_CreateSoftwareRenderer(b.offscreen);
    if (!b.renderer) {
        SDL_FreeSurface(b.offscreen);
        b.offscreen = nullptr;
        return false;
    }
    return true;
}

// Fullscreen covers the whole display with the picture scaled by a whole number and centred
// (the renderer's logical size does both). A window manager is asked for desktop fullscreen;
// without one nobody would honour that request, so the window itself loses its border and is
// moved and sized over the display, and is put back as it was on the way out.
struct Fullscreen {
    bool on = false;
    bool byWindowManager = false;
    SDL_Rect windowed{};
};
Fullscreen gFullscreen;

}  // namespace

bool windowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm)) return true;
    if (wm.subsystem != SDL_SYSWM_X11) return true;  // other systems always have a compositor
    Display* display = wm.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

void toggleFullscreen() {
    SDL_Window* window = gBackend.window;
    if (!window) return;
    Fullscreen& f = gFullscreen;
    if (!f.on) {
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(window);
        if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
        SDL_GetWindowPosition(window, &f.windowed.x, &f.windowed.y);
        SDL_GetWindowSize(window, &f.windowed.w, &f.windowed.h);
        f.byWindowManager = windowManagerRunning(window);
        if (f.byWindowManager) {
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        } else {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
        }
        f.on = true;
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (f.byWindowManager) {
        if (SDL_SetWindowFullscreen(window, 0) != 0) return;
    } else {
        SDL_SetWindowSize(window, f.windowed.w, f.windowed.h);
        SDL_SetWindowPosition(window, f.windowed.x, f.windowed.y);
        SDL_SetWindowBordered(window, SDL_TRUE);
    }
    f.on = false;
    SDL_ShowCursor(SDL_ENABLE);
}

bool isFullscreen() { return gFullscreen.on; }

namespace {

bool isFullscreenKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return false;
    if (key.keysym.scancode == SDL_SCANCODE_F11) return true;
    const bool enter = key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            gQuit = true;
            break;
        case SDL_KEYDOWN:
            if (isFullscreenKey(event.key)) toggleFullscreen();
            handleInputEvent(event);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) gFocused = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) gFocused = false;
            break;
        default:
            handleInputEvent(event);
            break;
    }
}

}  // namespace

Backend& backend() { return gBackend; }

bool initHeadless(const Config& config) {
    gBackend.headlessRequested = true;
    return platform::init(config);
}

bool isHeadless() { return gBackend.initialised && gBackend.headless; }

bool readFrame(std::vector<std::uint8_t>& rgba) {
    SDL_Renderer* renderer = gBackend.renderer;
    if (!renderer) return false;
    rgba.assign(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4, 0);
    if (gBackend.headless)
        return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), ScreenWidth * 4) == 0;

    // A window shows the frame scaled inside a letterbox: read the whole output and sample
    // the centre of every logical pixel.
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
    std::vector<std::uint8_t> full(static_cast<std::size_t>(outW) * outH * 4);
    SDL_Rect logical{};
    SDL_RenderGetViewport(renderer, &logical);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_RenderSetLogicalSize(renderer, 0, 0);  // read in output pixels
    const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, full.data(), outW * 4);
    SDL_RenderSetLogicalSize(renderer, ScreenWidth, ScreenHeight);
    if (read != 0) return false;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const int px = static_cast<int>((logical.x + x + 0.5f) * sx);
            const int py = static_cast<int>((logical.y + y + 0.5f) * sy);
            if (px < 0 || py < 0 || px >= outW || py >= outH) continue;
            std::memcpy(&rgba[(static_cast<std::size_t>(y) * ScreenWidth + x) * 4],
                        &full[(static_cast<std::size_t>(py) * outW + px) * 4], 4);
        }
    }
    return true;
}

bool saveFramePng(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    return readFrame(rgba) && encodePngFile(path, ScreenWidth, ScreenHeight, rgba.data());
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
    return encodePngFile(path, width, height, rgba.data());
}

}  // namespace platform::sdl

namespace platform {
using sdl::gBackend;

bool init(const Config& config) {
    if (gBackend.initialised) shutdown();
    sdl::Backend& b = gBackend;
    b.config = config;
    const char* env = std::getenv("VELTRASK_HEADLESS");
    b.headless = b.headlessRequested || (env && std::strcmp(env, "1") == 0);
    sdl::gQuit = false;
    sdl::gFocused = true;
    sdl::gPacing = sdl::Pacing{};
    sdl::gFullscreen = sdl::Fullscreen{};
    sdl::gStats = sdl::Statistics{};
    if (const char* stats = std::getenv("VELTRASK_STATS")) sdl::gStats.interval = std::max(0, std::atoi(stats));
    sdl::gStats.initStart = sdl::Clock::now();
    b.dimMemory = !sdl::switchedOff("VELTRASK_NO_DIM_MEMORY");
    b.canvasCells = !sdl::switchedOff("VELTRASK_NO_CANVAS_CELLS");
    b.textAhead = !sdl::switchedOff("VELTRASK_NO_TEXT_AHEAD");
    b.textCache = !sdl::switchedOff("VELTRASK_NO_TEXT_CACHE");
    b.composedBalloons = !sdl::switchedOff("VELTRASK_NO_COMPOSED_BALLOONS");
    b.mirroredSheets = !sdl::switchedOff("VELTRASK_NO_MIRRORED_SHEETS");
    sdl::reserveHugePageHeap();

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // see handleTerminateSignals
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The software renderer writes to the window through the display server's shared memory,
    // not through an OpenGL texture (which would load the GL libraries for a plain copy).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "Veltrask: SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    sdl::markStartupStep("SDL");
    // The data files come first: the window icon is one of them.
    sdl::startFiles(config.archiveExtension);
    sdl::markStartupStep("files");
    // Sound starts before the window: a system driver that opened no device then stops on its
    // own thread while the window opens and the data loads.
    const bool audio = sdl::startAudio(b.headless);
    sdl::markStartupStep("audio");
    if (!b.headless && !sdl::openWindow()) {
        std::fprintf(stderr, "Veltrask: no display can be opened (%s); running without a window.\n",
                     SDL_GetError());
        b.headless = true;
    }
    if (b.headless && !sdl::openOffscreen()) {
        std::fprintf(stderr, "Veltrask: the offscreen surface cannot be made: %s\n", SDL_GetError());
        sdl::stopAudio();
        sdl::stopFiles();
        SDL_Quit();
        return false;
    }
    sdl::markStartupStep(b.headless ? "offscreen" : "window");
    sdl::startInput(!b.headless);
    sdl::markStartupStep("input");
    if (!audio) std::fprintf(stderr, "Veltrask: no audio, sounds stay silent.\n");
    b.initialised = true;
    clearScreen();
    sdl::startFillingAhead();
    return true;
}

void shutdown() {
    sdl::Backend& b = gBackend;
    if (!b.initialised) return;
    sdl::printRunStatistics();
    sdl::handleTerminateSignals(false);
    sdl::stopFillingAhead();
    sdl::stopInput();
    sdl::stopAudio();
    sdl::stopText();
    sdl::stopImages();
    if (b.renderer) SDL_DestroyRenderer(b.renderer);
    if (b.window) SDL_DestroyWindow(b.window);
    if (b.offscreen) SDL_FreeSurface(b.offscreen);
    b.renderer = nullptr;
    b.window = nullptr;
    b.offscreen = nullptr;
    sdl::stopFiles();
    SDL_Quit();
    b.initialised = false;
    b.headless = false;
    b.headlessRequested = false;
}

bool processMessages() {
    if (!gBackend.initialised) return false;
    sdl::handleTerminateSignals(true);
    if (sdl::gTerminateAsked) sdl::gQuit = true;
    sdl::beginInputPump();
    SDL_Event event;
    while (SDL_PollEvent(&event)) sdl::handleEvent(event);
    // A game that must not run in the background waits here until its window is active again.
    while (!gBackend.config.runWhileInactive && gBackend.window && !sdl::gFocused && !sdl::gQuit &&
           !sdl::gTerminateAsked) {
        if (SDL_WaitEventTimeout(&event, 100)) sdl::handleEvent(event);
        sdl::gPacing.start = {};  // a new schedule afterwards, no catching up
    }
    if (sdl::advanceScriptedInput()) sdl::gQuit = true;
    if (sdl::gTerminateAsked) sdl::gQuit = true;
    return !sdl::gQuit;
}

void clearScreen() {
    SDL_Renderer* renderer = gBackend.renderer;
    if (!renderer) return;
    sdl::clearTarget(Colour{0, 0, 0}, 255);
}

void present() {
    if (!gBackend.renderer) return;
    SDL_RenderPresent(gBackend.renderer);
    if (!gBackend.headless) sdl::paceFrame();
    sdl::countFrameForStatistics();
}

std::uint64_t millisecondClock() { return SDL_GetTicks64(); }

}  // namespace platform
