// Images and boxes on the SDL renderer. A loaded PNG becomes a sheet of up to two textures:
// its own pixels, and a copy with the transparent colour keyed out (made only when the image
// holds that colour). Every handle shows a rectangle of a sheet, so a cut image is a rectangle
// of its parent's sheet and copies no pixels. What a handle can show is known at load: a handle
// whose pixels are all invisible draws nothing and is skipped, and a sheet of one opaque colour
// is drawn as a filled box (the same pixels at a fraction of the cost).
#include "platform/sdl/backend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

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
    // The keyed pixels as native ARGB words, kept for sheets up to ComposableSheetPixels (all
    // but the full-screen pictures and the tile sheets): text can be composed over them, and
    // they are mirrored once for drawing mirrored.
    std::vector<std::uint32_t> keyedPixels;
    SDL_Texture* mirroredKeyed = nullptr;  // the keyed pixels flipped left-right; made on first use
};

struct Image {
    int sheet = 0;
    SDL_Rect rect{};
    bool emptyPlain = false;  // no pixel of the rectangle shows when drawn as it is
    bool emptyKeyed = false;  // no pixel shows when the key colour is transparent
};

std::vector<Sheet> gSheets;
std::vector<Image> gImages;

// Sheets up to this many pixels keep their keyed pixels (a sprite sheet of 240 x 360 does).
constexpr std::size_t ComposableSheetPixels = 131072;

// An image with an outlined text over it, composed: the largest rectangle of opaque pixels
// holding the whole text becomes one texture copied without blending (blending over opaque
// pixels only ever copies them), and the image's own pixels around it, cut to the pixels that
// show, are blended from the image's keyed texture as before.
struct ComposedKey {
    int image = -1, textX = 0, textY = 0, font = -1;
    Colour colour, outline;
    std::string text;
    bool operator==(const ComposedKey&) const = default;
};
struct ComposedKeyHash {
    std::size_t operator()(const ComposedKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        for (const std::int64_t v : {std::int64_t{k.image}, std::int64_t{k.textX}, std::int64_t{k.textY},
                                     std::int64_t{k.font}, std::int64_t{packColour(k.colour)},
                                     std::int64_t{packColour(k.outline)}}) {
            h = h * 0x9E3779B97F4A7C15ull + static_cast<std::size_t>(v);
        }
        return h;
    }
};
// What composing needs of an image whatever the text: its keyed pixels, the largest rectangle of
// opaque pixels and, around it, each rectangle of pixels that show. Worked out once per image.
struct ImageShape {
    std::vector<std::uint32_t> argb;  // the image's keyed pixels, w x h
    SDL_Rect middle{};                // empty: nothing can be composed over this image
    std::vector<SDL_Rect> edges;
};
std::unordered_map<int, ImageShape> gShapes;  // by image handle

struct Composed {
    ComposedKey key;
    SDL_Texture* middle = nullptr;  // nullptr: the pair is drawn as its two parts
    SDL_Rect middleRect{};          // in the image's own coordinates
    const ImageShape* shape = nullptr;  // its edges are drawn around the middle
};

// More than the balloons one screen can show at once; the least recently drawn go first.
constexpr std::size_t ComposedCacheSize = 256;
std::list<Composed> gComposedLru;  // most recently drawn first
std::unordered_map<ComposedKey, std::list<Composed>::iterator, ComposedKeyHash> gComposedIndex;

void dropOldestComposed() {
    Composed& oldest = gComposedLru.back();
    if (oldest.middle) SDL_DestroyTexture(oldest.middle);
    gComposedIndex.erase(oldest.key);
    gComposedLru.pop_back();
}

const Image* findImage(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gImages.size())) return nullptr;
    return &gImages[static_cast<std::size_t>(handle)];
}

// Textures are kept in the renderer's own pixel order (ARGB8888), so that drawing copies and
// blends without converting every pixel. A texture of native ARGB words:
SDL_Texture* uploadTexture(int w, int h, const std::uint32_t* argb) {
    SDL_Texture* texture =
        SDL_CreateTexture(backend().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, argb, w * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// Decoded pictures are written into this memory, kept for the run and used again by every
// picture loaded after: one buffer the size of the largest picture, touched once.
HugeBuffer gDecoded;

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

// The largest rectangle of the w x h mask whose cells are all set (the tallest-bar method, row
// by row); an empty rectangle when no cell is set.
SDL_Rect largestFilledRect(const std::vector<bool>& mask, int w, int h) {
    SDL_Rect best{0, 0, 0, 0};
    std::vector<int> height(static_cast<std::size_t>(w) + 1, 0);  // the last stays 0: a sentinel
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool set = mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            height[static_cast<std::size_t>(x)] = set ? height[static_cast<std::size_t>(x)] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            while (!stack.empty() && height[static_cast<std::size_t>(stack.back())] >= height[static_cast<std::size_t>(x)]) {
                const int top = height[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if ((x - left) * top > best.w * best.h) best = SDL_Rect{left, y - top + 1, x - left, top};
            }
            stack.push_back(x);
        }
    }
    return best;
}

// The smallest rectangle inside `area` holding every shown pixel of it; empty when none shows.
SDL_Rect shownBounds(const std::vector<std::uint32_t>& argb, int w, const SDL_Rect& area) {
    int x1 = area.x + area.w, y1 = area.y + area.h, x2 = area.x, y2 = area.y;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if ((argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] >> 24) == 0) continue;
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x + 1);
            y2 = std::max(y2, y + 1);
        }
    }
    return x2 > x1 ? SDL_Rect{x1, y1, x2 - x1, y2 - y1} : SDL_Rect{0, 0, 0, 0};
}

// The shape of an image that keeps its pixels; nullptr for one that does not (or is uniform).
const ImageShape* imageShape(int handle) {
    if (auto known = gShapes.find(handle); known != gShapes.end()) return &known->second;
    const Image* image = findImage(handle);
    if (!image) return nullptr;
    const Sheet& sheet = gSheets[static_cast<std::size_t>(image->sheet)];
    if (sheet.keyedPixels.empty() || sheet.uniform) return nullptr;
    ImageShape& shape = gShapes[handle];
    const int w = image->rect.w, h = image->rect.h;
    shape.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::vector<bool> opaque(shape.argb.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            shape.argb[at] = sheet.keyedPixels[static_cast<std::size_t>(image->rect.y + y) * static_cast<std::size_t>(sheet.width) +
                                               static_cast<std::size_t>(image->rect.x + x)];
            opaque[at] = (shape.argb[at] >> 24) == 0xFF;
        }
    }
    const SDL_Rect middle = largestFilledRect(opaque, w, h);
    shape.middle = middle;
    if (middle.w == 0) return &shape;
    const SDL_Rect around[4] = {{0, 0, w, middle.y},
                                {0, middle.y + middle.h, w, h - middle.y - middle.h},
                                {0, middle.y, middle.x, middle.h},
                                {middle.x + middle.w, middle.y, w - middle.x - middle.w, middle.h}};
    for (const SDL_Rect& area : around) {
        if (area.w <= 0 || area.h <= 0) continue;
        const SDL_Rect shown = shownBounds(shape.argb, w, area);
        if (shown.w > 0) shape.edges.push_back(shown);
    }
    return &shape;
}

// Whether every shown pixel of the text, its top-left corner at (left, top), lies inside `area`.
bool shownPixelsInside(SDL_Surface& text32, int left, int top, const SDL_Rect& area) {
    if (left >= area.x && top >= area.y && left + text32.w <= area.x + area.w && top + text32.h <= area.y + area.h)
        return true;  // the whole text is inside
    if (SDL_LockSurface(&text32) != 0) return false;
    bool inside = true;
    for (int y = 0; y < text32.h && inside; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(text32.pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * text32.pitch);
        for (int x = 0; x < text32.w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            const int px = left + x, py = top + y;
            if (px < area.x || px >= area.x + area.w || py < area.y || py >= area.y + area.h) {
                inside = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(&text32);
    return inside;
}

// Composes the pair, or leaves `middle` null when it cannot be composed to the same pixels: the
// image keeps no pixels, or some pixel of the text would show over a pixel of the image that is
// not opaque. The middle is written straight into its texture: the image's opaque middle, then
// the text blended over it as the renderer blends the text's texture over the image.
void compose(Composed& c) {
    const ImageShape* shape = imageShape(c.key.image);
    if (!shape || shape->middle.w == 0) return;
    const SDL_Rect middle = shape->middle;
    const int w = findImage(c.key.image)->rect.w;

    int offsetX = 0, offsetY = 0;
    SDL_Surface* text = renderOutlinedSurface(c.key.font, c.key.text, c.key.colour, c.key.outline, offsetX, offsetY);
    SDL_Surface* text32 = nullptr;
    if (text && text->format->format == SDL_PIXELFORMAT_ARGB8888) {
        text32 = text;  // as rendered: one more reference, freed below like a copy
        ++text32->refcount;
    } else if (text) {
        text32 = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    const int left = c.key.textX + offsetX, top = c.key.textY + offsetY;
    SDL_Texture* texture = nullptr;
    if (text32 && shownPixelsInside(*text32, left, top, middle)) {
        texture = SDL_CreateTexture(backend().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, middle.w,
                                    middle.h);
    }
    void* pixels = nullptr;
    int pitch = 0;
    bool made = false;
    if (texture && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < middle.h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                        &shape->argb[static_cast<std::size_t>(middle.y + y) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(middle.x)],
                        static_cast<std::size_t>(middle.w) * 4);
        }
        if (SDL_Surface* target =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, middle.w, middle.h, 32, pitch, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetSurfaceBlendMode(text32, SDL_BLENDMODE_BLEND);
            SDL_Rect at{left - middle.x, top - middle.y, text32->w, text32->h};
            made = SDL_BlitSurface(text32, nullptr, target, &at) == 0;
            SDL_FreeSurface(target);
        }
        SDL_UnlockTexture(texture);
    }
    if (made) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        c.middle = texture;
        c.middleRect = middle;
        c.shape = shape;
    } else if (texture) {
        SDL_DestroyTexture(texture);
    }
    if (text) SDL_FreeSurface(text);
    if (text32) SDL_FreeSurface(text32);
}

Composed& composed(const ComposedKey& key) {
    if (auto found = gComposedIndex.find(key); found != gComposedIndex.end()) {
        gComposedLru.splice(gComposedLru.begin(), gComposedLru, found->second);
        return *found->second;
    }
    if (gComposedLru.size() >= ComposedCacheSize) dropOldestComposed();
    Composed entry;
    entry.key = key;
    gComposedLru.push_front(std::move(entry));
    compose(gComposedLru.front());
    gComposedIndex.emplace(key, gComposedLru.begin());
    return gComposedLru.front();
}

// The sheet's keyed texture flipped left-right, made from its kept pixels on first use: a
// mirrored drawing is then a plain copy of the flipped rectangle. nullptr when the sheet keeps no
// pixels (the renderer then flips as it draws, at many times the cost).
SDL_Texture* mirroredKeyed(Sheet& sheet) {
    if (sheet.mirroredKeyed || sheet.keyedPixels.empty() || sheet.width <= 0) return sheet.mirroredKeyed;
    const std::size_t w = static_cast<std::size_t>(sheet.width), h = sheet.keyedPixels.size() / w;
    std::vector<std::uint32_t> flipped(sheet.keyedPixels.size());
    for (std::size_t y = 0; y < h; ++y) {
        std::reverse_copy(sheet.keyedPixels.begin() + static_cast<std::ptrdiff_t>(y * w),
                          sheet.keyedPixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                          flipped.begin() + static_cast<std::ptrdiff_t>(y * w));
    }
    SDL_Texture* texture = SDL_CreateTexture(backend().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             sheet.width, static_cast<int>(h));
    if (texture && SDL_UpdateTexture(texture, nullptr, flipped.data(), sheet.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    sheet.mirroredKeyed = texture;
    return texture;
}

}  // namespace

void stopImages() {
    forgetCanvases();
    forgetFills();
    while (!gComposedLru.empty()) dropOldestComposed();
    gComposedIndex.clear();
    gShapes.clear();
    for (Sheet& s : gSheets) {
        if (s.mirroredKeyed) SDL_DestroyTexture(s.mirroredKeyed);
        if (s.keyed && s.keyed != s.plain) SDL_DestroyTexture(s.keyed);
        if (s.plain) SDL_DestroyTexture(s.plain);
    }
    gSheets.clear();
    gImages.clear();
    gDecoded.release();
}

}  // namespace platform::sdl

namespace platform {
using sdl::gImages;
using sdl::gSheets;

int loadImage(std::string_view path) {
    if (!sdl::backend().renderer) return -1;
    int w = 0, h = 0;
    const auto bytes = readDataFile(path);
    if (!bytes) return -1;
    const auto memory = [](std::size_t size) { return sdl::gDecoded.reserve(size) ? sdl::gDecoded.data() : nullptr; };
    if (!sdl::decodePngArgb(*bytes, w, h, memory)) return -1;
    // The buffer is page-aligned, so it holds ARGB words.
    auto* argb = reinterpret_cast<std::uint32_t*>(sdl::gDecoded.data());
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

    sdl::Sheet sheet;
    const auto key = sdl::backend().config.transparentColour;
    const std::uint32_t keyColour = std::uint32_t{key[0]} << 16 | std::uint32_t{key[1]} << 8 | key[2];
    sheet.width = w;
    sheet.shownPlain.assign(count, false);
    sheet.shownKeyed.assign(count, false);
    sheet.uniform = true;
    std::uint32_t allAlpha = 0xFF000000;
    bool anyKey = false, sameAsFirst = true;
    auto plain = sheet.shownPlain.begin();
    auto keyed = sheet.shownKeyed.begin();
    for (std::size_t i = 0; i < count; ++i, ++plain, ++keyed) {
        const std::uint32_t word = argb[i];
        allAlpha &= word;
        const bool isKey = (word & 0xFFFFFF) == keyColour;
        anyKey = anyKey || isKey;
        const bool shown = (word >> 24) != 0;
        *plain = shown;
        *keyed = shown && !isKey;
        sameAsFirst = sameAsFirst && word == argb[0];
    }
    sheet.hasAlpha = allAlpha != 0xFF000000;
    sheet.hasKey = anyKey;
    sheet.uniform = sameAsFirst && !sheet.hasAlpha && !sheet.hasKey;
    if (sheet.uniform)
        sheet.colour = Colour{static_cast<std::uint8_t>(argb[0] >> 16), static_cast<std::uint8_t>(argb[0] >> 8),
                              static_cast<std::uint8_t>(argb[0])};
    sheet.plain = sdl::uploadTexture(w, h, argb);
    if (!sheet.plain) return -1;
    if (sheet.hasKey) {
        for (std::size_t i = 0; i < count; ++i) {
            if ((argb[i] & 0xFFFFFF) == keyColour) argb[i] &= 0xFFFFFF;
        }
        sheet.keyed = sdl::uploadTexture(w, h, argb);
        if (!sheet.keyed) {
            SDL_DestroyTexture(sheet.plain);
            return -1;
        }
    } else {
        sheet.keyed = sheet.plain;
    }
    if (count <= sdl::ComposableSheetPixels) sheet.keyedPixels.assign(argb, argb + count);
    gSheets.push_back(std::move(sheet));
    gImages.push_back(sdl::imageOf(static_cast<int>(gSheets.size()) - 1, SDL_Rect{0, 0, w, h}));
    return static_cast<int>(gImages.size()) - 1;
}

int createStandInImage(int width, int height) {
    if (!sdl::backend().renderer || width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
    // Opaque magenta.
    const std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                          0xFFFF00FF);
    sdl::Sheet sheet;
    sheet.plain = sdl::uploadTexture(width, height, argb.data());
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
    if (!opaque) sdl::keepCanvasCells(texture, width, height);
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
    sdl::Sheet& sheet = gSheets[static_cast<std::size_t>(found->sheet)];
    if (!sheet.canvas || !sdl::setDrawTarget(sheet.plain)) return false;
    sdl::clearTarget(Colour{0, 0, 0}, sheet.hasAlpha ? 0 : 255);
    return true;
}

void drawToScreen() { sdl::setDrawTarget(nullptr); }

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
    sdl::Sheet& sheet = gSheets[static_cast<std::size_t>(found->sheet)];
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
    SDL_Rect source = found->rect;
    bool flip = options.mirrored;
    if (flip && (options.transparent || !sheet.hasKey) && sdl::backend().mirroredSheets) {
        // The keyed pixels are the plain ones when no pixel has the key colour.
        if (SDL_Texture* mirrored = sdl::mirroredKeyed(sheet)) {
            texture = mirrored;
            source.x = sheet.width - found->rect.x - found->rect.w;
            flip = false;
        }
    }
    // Opaque copies skip blending: most of a frame is drawn that way.
    const bool blend = alpha < 255 || sheet.hasAlpha || (options.transparent && sheet.hasKey);
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    if (sheet.canvas && !flip && sdl::copyCanvas(texture, source, x, y)) return;
    sdl::copyToTarget(texture, &source, SDL_Rect{x, y, found->rect.w, found->rect.h}, flip);
}

void drawImageWithOutlinedText(int x, int y, int image, int textX, int textY, std::string_view text, Colour colour,
                               Colour outline, int font) {
    SDL_Renderer* renderer = sdl::backend().renderer;
    const sdl::Image* found = sdl::findImage(image);
    if (!renderer || !found) return;
    if (!sdl::backend().composedBalloons) {
        drawImage(x, y, image, {.transparent = true});
        drawOutlinedText(x + textX, y + textY, text, colour, outline, font);
        return;
    }
    // One probe key kept for the run, so a pair already composed is found without allocating.
    static sdl::ComposedKey probe;
    probe.image = image;
    probe.textX = textX;
    probe.textY = textY;
    probe.font = font;
    probe.colour = colour;
    probe.outline = outline;
    probe.text.assign(text);
    const sdl::Composed& c = sdl::composed(probe);
    constexpr int Far = 1 << 20;
    if (!c.middle || x < -Far || x > Far || y < -Far || y > Far) {
        drawImage(x, y, image, {.transparent = true});
        drawOutlinedText(x + textX, y + textY, text, colour, outline, font);
        return;
    }
    const SDL_Rect middle{x + c.middleRect.x, y + c.middleRect.y, c.middleRect.w, c.middleRect.h};
    sdl::copyToTarget(c.middle, nullptr, middle);
    SDL_Texture* keyed = gSheets[static_cast<std::size_t>(found->sheet)].keyed;
    SDL_SetTextureBlendMode(keyed, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(keyed, 255);
    for (const SDL_Rect& edge : c.shape->edges) {
        const SDL_Rect from{found->rect.x + edge.x, found->rect.y + edge.y, edge.w, edge.h};
        const SDL_Rect to{x + edge.x, y + edge.y, edge.w, edge.h};
        sdl::copyToTarget(keyed, &from, to);
    }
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
    if (filled && alpha < 255 && sdl::fillWithMemory(box, colour, alpha)) return;
    SDL_SetRenderDrawBlendMode(renderer, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    sdl::boxOnTarget(box, filled);
}

}  // namespace platform
