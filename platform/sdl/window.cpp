// Start-up and shutdown of the SDL backend, the window (or the offscreen surface), the message
// pump with the fullscreen toggle, clearing and presenting with frame pacing, frame capture.
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {
namespace {

Backend gBackend;

// Frame pacing. With vsync at about 60 Hz, present() waits for the display; a present that
// returns far too early (hidden window, a server that ignores vsync) is topped up to one
// frame. Without usable vsync the frames are paced to 60 per second by the clock.
struct Pacing {
    bool vsync = false;
    std::uint64_t period = 0;        // performance-counter ticks per frame
    std::uint64_t lastPresent = 0;   // vsync mode
    std::uint64_t nextDeadline = 0;  // clock mode
};
Pacing gPacing;
bool gQuit = false;
bool gFocused = true;

void handleEvent(const SDL_Event& event);

void sleepUntil(std::uint64_t deadline) {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const std::uint64_t ms = (deadline - now) * 1000 / frequency;
        // SDL_Delay may oversleep by a millisecond; the last stretch yields instead.
        SDL_Delay(ms >= 2 ? static_cast<Uint32>(ms - 1) : 0);
    }
}

void paceFrame() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (gPacing.vsync) {
        if (gPacing.lastPresent != 0 && now - gPacing.lastPresent < gPacing.period * 3 / 4)
            sleepUntil(gPacing.lastPresent + gPacing.period);
        gPacing.lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    // A late start or a stall (a modal dialog, a slow frame) starts a new schedule rather than
    // running frames back to back to catch up.
    if (gPacing.nextDeadline == 0 || now > gPacing.nextDeadline + 4 * gPacing.period)
        gPacing.nextDeadline = now;
    else if (now < gPacing.nextDeadline)
        sleepUntil(gPacing.nextDeadline);
    gPacing.nextDeadline += gPacing.period;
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

bool openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    Backend& b = gBackend;
    b.window = SDL_CreateWindow(b.config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, ScreenWidth, ScreenHeight, SDL_WINDOW_RESIZABLE);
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
    b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!b.renderer) b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE);
    if (!b.renderer) {
        SDL_DestroyWindow(b.window);
        b.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b.renderer, &info);
    gPacing.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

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

void toggleFullscreen() {
    SDL_Window* window = gBackend.window;
    if (!window) return;
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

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
    sdl::gPacing.period = SDL_GetPerformanceFrequency() / 60;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "Veltrask: SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    // The data files come first: the window icon is one of them.
    sdl::startFiles(config.archiveExtension);
    if (!b.headless && !sdl::openWindow()) {
        std::fprintf(stderr, "Veltrask: no display can be opened (%s); running without a window.\n",
                     SDL_GetError());
        b.headless = true;
    }
    if (b.headless && !sdl::openOffscreen()) {
        std::fprintf(stderr, "Veltrask: the offscreen surface cannot be made: %s\n", SDL_GetError());
        sdl::stopFiles();
        SDL_Quit();
        return false;
    }
    if (!sdl::startAudio(b.headless))
        std::fprintf(stderr, "Veltrask: no audio, sounds stay silent: %s\n", SDL_GetError());
    sdl::startInput(!b.headless);
    b.initialised = true;
    clearScreen();
    return true;
}

void shutdown() {
    sdl::Backend& b = gBackend;
    if (!b.initialised) return;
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
    sdl::beginInputPump();
    SDL_Event event;
    while (SDL_PollEvent(&event)) sdl::handleEvent(event);
    // A game that must not run in the background waits here until its window is active again.
    while (!gBackend.config.runWhileInactive && gBackend.window && !sdl::gFocused && !sdl::gQuit) {
        if (SDL_WaitEventTimeout(&event, 100)) sdl::handleEvent(event);
        sdl::gPacing.nextDeadline = 0;  // no catching up afterwards
    }
    if (sdl::advanceScriptedInput()) sdl::gQuit = true;
    return !sdl::gQuit;
}

void clearScreen() {
    SDL_Renderer* renderer = gBackend.renderer;
    if (!renderer) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

void present() {
    if (!gBackend.renderer) return;
    SDL_RenderPresent(gBackend.renderer);
    if (!gBackend.headless) sdl::paceFrame();
}

std::uint64_t millisecondClock() { return SDL_GetTicks64(); }

}  // namespace platform
