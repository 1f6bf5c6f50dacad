// The dim layer kept: a large blended fill over an unchanged picture (the dim layer under a menu,
// frame after frame) gives the pixels it gave last time. For the few large fills that come
// again, SDL's software screen's pixels before and after are kept; a fill over the very same
// pixels (compared byte for byte) copies the kept result instead of blending every pixel again.
// A fill met for the first time keeps nothing, so a fade (another alpha every frame) costs no
// copies. VELTRASK_NO_DIM_MEMORY=1 blends every fill.
#include "platform/sdl/backend.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::sdl {
namespace {

// The screen's pixels when the renderer is SDL's software one drawing onto the screen (not into
// a canvas): the offscreen surface, or the window's surface. nullptr otherwise.
SDL_Surface* softwareScreen() {
    const Backend& b = backend();
    if (!b.renderer || SDL_GetRenderTarget(b.renderer)) return nullptr;
    if (b.headless) return b.offscreen;
    SDL_RendererInfo info{};
    if (!b.window || SDL_GetRendererInfo(b.renderer, &info) != 0 || std::strcmp(info.name, "software") != 0) return nullptr;
    return SDL_GetWindowSurface(b.window);
}

struct FillMemory {
    SDL_Rect box{};
    Colour colour;
    int alpha = -1;
    bool seen = false;
    std::size_t kept = 0;  // bytes of the screen kept, before and after: 0 for none
    std::uint64_t lastUse = 0;
};
constexpr int RememberedFillArea = 640 * 480 / 4;
std::array<FillMemory, 2> gFills;  // a menu dims at most twice in a frame
std::uint64_t gFillClock = 0;
// The fills' kept pixels, one mapping for both: slot i holds before and after at
// 2 * i * gFillSlotBytes. Made for the screen at start-up and kept for the run.
HugeBuffer gFillPixels;
std::size_t gFillSlotBytes = 0;

std::size_t screenBytes(const SDL_Surface& screen) {
    return static_cast<std::size_t>(screen.pitch) * static_cast<std::size_t>(screen.h);
}

// Room for both slots for a screen of `bytes`; a larger screen forgets what the slots kept.
bool reserveFillSlots(std::size_t bytes) {
    if (gFillPixels.data() && gFillSlotBytes >= bytes) return true;
    for (FillMemory& memory : gFills) memory.kept = 0;
    gFillSlotBytes = gFillPixels.reserve(bytes * 2 * gFills.size()) ? bytes : 0;
    return gFillSlotBytes != 0;
}

std::uint8_t* slotPixels(const FillMemory& memory) {
    return gFillPixels.data() + static_cast<std::size_t>(&memory - gFills.data()) * 2 * gFillSlotBytes;
}

// Draws the blended fill, from memory when it can; false when the screen's pixels are out of
// reach (the caller then draws it).
bool fillFromMemory(SDL_Renderer* renderer, const SDL_Rect& box, Colour colour, int alpha) {
    SDL_Surface* screen = softwareScreen();
    if (!screen || SDL_MUSTLOCK(screen) || !screen->pixels || screen->pitch <= 0 || screen->h <= 0) return false;
    const std::size_t bytes = screenBytes(*screen);
    const auto same = [&](const FillMemory& m) {
        return m.alpha == alpha && m.colour == colour && m.box.x == box.x && m.box.y == box.y && m.box.w == box.w &&
               m.box.h == box.h;
    };
    auto memory = std::find_if(gFills.begin(), gFills.end(), same);
    if (memory == gFills.end()) {
        memory = std::min_element(gFills.begin(), gFills.end(),
                                  [](const FillMemory& a, const FillMemory& b) { return a.lastUse < b.lastUse; });
        memory->box = box;
        memory->colour = colour;
        memory->alpha = alpha;
        memory->seen = false;
        memory->kept = 0;
    }
    memory->lastUse = ++gFillClock;
    SDL_RenderFlush(renderer);
    auto* pixels = static_cast<std::uint8_t*>(screen->pixels);
    if (memory->kept == bytes && std::memcmp(slotPixels(*memory), pixels, bytes) == 0) {
        std::memcpy(pixels, slotPixels(*memory) + bytes, bytes);
        return true;
    }
    const bool keep = memory->seen && reserveFillSlots(bytes);
    memory->seen = true;
    memory->kept = 0;
    if (keep) std::memcpy(slotPixels(*memory), pixels, bytes);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    boxOnTarget(box, true);
    if (keep) {
        SDL_RenderFlush(renderer);
        std::memcpy(slotPixels(*memory) + bytes, pixels, bytes);
        memory->kept = bytes;
    }
    return true;
}

}  // namespace

bool fillWithMemory(const SDL_Rect& box, Colour colour, int alpha) {
    if (!backend().dimMemory || static_cast<long long>(box.w) * box.h < RememberedFillArea) return false;
    return fillFromMemory(backend().renderer, box, colour, alpha);
}

void forgetFills() {
    for (FillMemory& memory : gFills) {
        memory.alpha = -1;
        memory.seen = false;
        memory.kept = 0;
    }
    gFillPixels.release();
    gFillSlotBytes = 0;
}

std::pair<void*, std::size_t> reserveFillMemory() {
    const SDL_Surface* screen = softwareScreen();
    if (!screen || screen->pitch <= 0 || screen->h <= 0 || !reserveFillSlots(screenBytes(*screen))) return {nullptr, 0};
    return {gFillPixels.data(), 2 * gFills.size() * gFillSlotBytes};
}

}  // namespace platform::sdl
