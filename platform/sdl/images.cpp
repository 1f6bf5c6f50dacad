// Images and boxes on the SDL renderer. A loaded PNG becomes a sheet of up to two textures:
// its own pixels, and a copy with the transparent colour keyed out (made only when the image
// holds that colour). Every handle shows a rectangle of a sheet, so a cut image is a rectangle
// of its parent's sheet and copies no pixels. What a handle can show is known at load: a handle
// whose pixels are all invisible draws nothing and is skipped, and a sheet of one opaque colour
// is drawn as a filled box (the same pixels at a fraction of the cost).
#include "platform/sdl/backend.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {
namespace {

struct Sheet {
    SDL_Texture* plain = nullptr;
    SDL_Texture* keyed = nullptr;  // == plain when no pixel has the key colour
    bool hasAlpha = false;         // some pixel of the PNG itself is not opaque
    bool hasKey = false;
    bool uniform = false;          // every pixel is the same opaque colour, `colour`
    bool canvas = false;           // a render target (createCanvas); opaque when !hasAlpha
    Colour colour;
    int width = 0;
    std::vector<bool> shownPlain;  // per pixel: alpha above 0
    std::vector<bool> shownKeyed;  // per pixel: alpha above 0 and not the key colour
};

struct Image {
    int sheet = 0;
    SDL_Rect rect{};
    bool emptyPlain = false;  // no pixel of the rectangle shows when drawn as it is
    bool emptyKeyed = false;  // no pixel shows when the key colour is transparent
};

std::vector<Sheet> gSheets;
std::vector<Image> gImages;

const Image* findImage(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gImages.size())) return nullptr;
    return &gImages[static_cast<std::size_t>(handle)];
}

// Textures are kept in the renderer's own pixel order (ARGB8888), so that drawing copies and
// blends without converting every pixel. The RGBA bytes are converted in place (the vector
// then holds one native ARGB word per pixel).
SDL_Texture* makeTexture(int w, int h, std::vector<std::uint8_t>& pixels) {
    SDL_Texture* texture =
        SDL_CreateTexture(backend().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return nullptr;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const std::uint8_t* p = &pixels[i];
        const std::uint32_t argb =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        std::memcpy(&pixels[i], &argb, sizeof argb);
    }
    if (SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

int clampAlpha(int alpha) { return std::clamp(alpha, 0, 255); }

bool anyShown(const std::vector<bool>& shown, int width, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (shown[row + static_cast<std::size_t>(x)]) return true;
        }
    }
    return false;
}

Image imageOf(int sheetIndex, const SDL_Rect& rect) {
    const Sheet& s = gSheets[static_cast<std::size_t>(sheetIndex)];
    // Stand-ins and canvases keep no per-pixel record: all their pixels may show.
    if (s.shownPlain.empty()) return Image{sheetIndex, rect, false, false};
    return Image{sheetIndex, rect, !anyShown(s.shownPlain, s.width, rect), !anyShown(s.shownKeyed, s.width, rect)};
}

}  // namespace

void stopImages() {
    for (Sheet& s : gSheets) {
        if (s.keyed && s.keyed != s.plain) SDL_DestroyTexture(s.keyed);
        if (s.plain) SDL_DestroyTexture(s.plain);
    }
    gSheets.clear();
    gImages.clear();
}

}  // namespace platform::sdl

namespace platform {
using sdl::gImages;
using sdl::gSheets;

int loadImage(std::string_view path) {
    if (!sdl::backend().renderer) return -1;
    const auto bytes = readDataFile(path);
    if (!bytes) return -1;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!sdl::decodePng(*bytes, w, h, rgba)) return -1;

    sdl::Sheet sheet;
    const auto key = sdl::backend().config.transparentColour;
    std::vector<std::uint8_t> keyed;
    sheet.width = w;
    sheet.shownPlain.assign(rgba.size() / 4, false);
    sheet.shownKeyed.assign(rgba.size() / 4, false);
    sheet.uniform = !rgba.empty();
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] != 255) sheet.hasAlpha = true;
        const bool isKey = rgba[i] == key[0] && rgba[i + 1] == key[1] && rgba[i + 2] == key[2];
        if (isKey) {
            if (!sheet.hasKey) keyed = rgba;
            sheet.hasKey = true;
            keyed[i + 3] = 0;
        }
        sheet.shownPlain[i / 4] = rgba[i + 3] != 0;
        sheet.shownKeyed[i / 4] = rgba[i + 3] != 0 && !isKey;
        if (sheet.uniform && std::memcmp(&rgba[i], rgba.data(), 4) != 0) sheet.uniform = false;
    }
    sheet.uniform = sheet.uniform && !sheet.hasAlpha && !sheet.hasKey;
    if (sheet.uniform) sheet.colour = Colour{rgba[0], rgba[1], rgba[2]};
    sheet.plain = sdl::makeTexture(w, h, rgba);
    if (!sheet.plain) return -1;
    sheet.keyed = sheet.hasKey ? sdl::makeTexture(w, h, keyed) : sheet.plain;
    if (!sheet.keyed) {
        SDL_DestroyTexture(sheet.plain);
        return -1;
    }
    gSheets.push_back(std::move(sheet));
    gImages.push_back(sdl::imageOf(static_cast<int>(gSheets.size()) - 1, SDL_Rect{0, 0, w, h}));
    return static_cast<int>(gImages.size()) - 1;
}

int createStandInImage(int width, int height) {
    if (!sdl::backend().renderer || width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 1] = 0;
        rgba[i + 2] = 255;
        rgba[i + 3] = 255;
    }
    sdl::Sheet sheet;
    sheet.plain = sdl::makeTexture(width, height, rgba);
    if (!sheet.plain) return -1;
    sheet.keyed = sheet.plain;
    gSheets.push_back(sheet);
    gImages.push_back(sdl::Image{static_cast<int>(gSheets.size()) - 1, SDL_Rect{0, 0, width, height}});
    return static_cast<int>(gImages.size()) - 1;
}

int createCanvas(int width, int height, bool opaque) {
    SDL_Renderer* renderer = sdl::backend().renderer;
    if (!renderer || width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
    if (!SDL_RenderTargetSupported(renderer)) return -1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return -1;
    sdl::Sheet sheet;
    sheet.plain = sheet.keyed = texture;
    sheet.hasAlpha = !opaque;
    sheet.canvas = true;
    sheet.width = width;
    gSheets.push_back(std::move(sheet));
    gImages.push_back(sdl::Image{static_cast<int>(gSheets.size()) - 1, SDL_Rect{0, 0, width, height}});
    const int handle = static_cast<int>(gImages.size()) - 1;
    if (!drawIntoCanvas(handle)) return -1;  // gives it its starting pixels
    drawToScreen();
    return handle;
}

bool drawIntoCanvas(int canvas) {
    const sdl::Image* found = sdl::findImage(canvas);
    SDL_Renderer* renderer = sdl::backend().renderer;
    if (!found || !renderer) return false;
    const sdl::Sheet& sheet = gSheets[static_cast<std::size_t>(found->sheet)];
    if (!sheet.canvas || SDL_SetRenderTarget(renderer, sheet.plain) != 0) return false;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, sheet.hasAlpha ? 0 : 255);
    SDL_RenderClear(renderer);
    return true;
}

void drawToScreen() {
    if (SDL_Renderer* renderer = sdl::backend().renderer) SDL_SetRenderTarget(renderer, nullptr);
}

int cutImage(int image, int x, int y, int w, int h) {
    const sdl::Image* parent = sdl::findImage(image);
    if (!parent || w <= 0 || h <= 0 || x < 0 || y < 0) return -1;
    if (x > parent->rect.w - w || y > parent->rect.h - h) return -1;
    gImages.push_back(sdl::imageOf(parent->sheet, SDL_Rect{parent->rect.x + x, parent->rect.y + y, w, h}));
    return static_cast<int>(gImages.size()) - 1;
}

bool imageSize(int image, int& width, int& height) {
    const sdl::Image* found = sdl::findImage(image);
    if (!found) return false;
    width = found->rect.w;
    height = found->rect.h;
    return true;
}

void drawImage(int x, int y, int image, DrawOptions options) {
    const sdl::Image* found = sdl::findImage(image);
    SDL_Renderer* renderer = sdl::backend().renderer;
    if (!found || !renderer) return;
    const int alpha = sdl::clampAlpha(options.alpha);
    if (alpha == 0 || (options.transparent ? found->emptyKeyed : found->emptyPlain)) return;
    const sdl::Sheet& sheet = gSheets[static_cast<std::size_t>(found->sheet)];
    // Far off the screen stays far off, without overflowing the renderer's sums.
    constexpr int Far = 1 << 20;
    x = std::clamp(x, -Far, Far);
    y = std::clamp(y, -Far, Far);
    if (sheet.uniform) {
        // Mirroring a single colour changes nothing.
        drawBox(x, y, x + found->rect.w, y + found->rect.h, sheet.colour, true, alpha);
        return;
    }
    SDL_Texture* texture = options.transparent ? sheet.keyed : sheet.plain;
    // Opaque copies skip blending: most of a frame is drawn that way.
    const bool blend = alpha < 255 || sheet.hasAlpha || (options.transparent && sheet.hasKey);
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    const SDL_Rect target{x, y, found->rect.w, found->rect.h};
    if (options.mirrored)
        SDL_RenderCopyEx(renderer, texture, &found->rect, &target, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(renderer, texture, &found->rect, &target);
}

void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled, int alpha) {
    SDL_Renderer* renderer = sdl::backend().renderer;
    alpha = sdl::clampAlpha(alpha);
    if (!renderer || alpha == 0) return;
    // Coordinates far off the screen are pulled in first so that no difference overflows.
    constexpr int Far = 1 << 20;
    x1 = std::clamp(x1, -Far, Far);
    x2 = std::clamp(x2, -Far, Far);
    y1 = std::clamp(y1, -Far, Far);
    y2 = std::clamp(y2, -Far, Far);
    const SDL_Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) - std::min(x1, x2),
                       std::max(y1, y2) - std::min(y1, y2)};
    if (box.w == 0 || box.h == 0) return;
    SDL_SetRenderDrawBlendMode(renderer, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    if (filled)
        SDL_RenderFillRect(renderer, &box);
    else
        SDL_RenderDrawRect(renderer, &box);
}

}  // namespace platform
