// Fonts and text through SDL2_ttf. A registered font file is read once into memory and kept for
// the whole run; fonts are opened from that memory at the asked pixel size. Rendered texts are
// kept as textures in a least-recently-used cache, so a text drawn every frame is rendered once
// (VELTRASK_NO_TEXT_CACHE=1 keeps one text only); an outlined text is one texture too, its ring
// rendered by a second, stroked copy of the font. Texts asked for ahead are rendered on a worker
// thread with fonts of its own (text_ahead.cpp).
#include "platform/sdl/backend.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform::sdl {
namespace {

// The game's face name "メイリオ" in Shift-JIS bytes. The file the game registers for it is a
// stand-in font with a family name of its own, so a registered file answers to both names.
constexpr std::string_view GameFaceName = "\x83\x81\x83\x43\x83\x8a\x83\x49";

// Japanese fonts tried, in order, when the asked face is not registered.
constexpr const char* SystemFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

struct RegisteredFile {
    std::unique_ptr<DataBlock> bytes;    // stays where it is while fonts read from it
    std::vector<std::string> faceNames;  // UTF-8
};

struct CachedText {
    TextKey key;
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw (empty or unrenderable text)
    int width = 0, height = 0;
    int inset = 0;  // from the texture's left and top edges to the fill (the outline's width)
};

// Enough for several screens of text; the oldest unused texts go first.
constexpr std::size_t TextCacheSize = 512;
constexpr std::size_t WidthCacheSize = 4096;

std::vector<RegisteredFile> gFiles;
std::vector<Font> gFonts;
std::list<CachedText> gTextLru;  // most recently used first
std::unordered_map<TextKey, std::list<CachedText>::iterator, TextKeyHash> gTextIndex;
std::unordered_map<TextKey, int, TextKeyHash> gWidths;  // colour 0 in the key

bool ttfReady() { return TTF_WasInit() || TTF_Init() == 0; }

// Opening and closing a font change the font library's shared lists, so the main thread and
// the worker that renders texts ahead take turns at it. Everything else a font does touches only
// that font.
std::mutex gOpenLock;

// Sizes the font so that a full-width character is pixelSize wide and places its em box: a
// text drawn at y has its ideographic em box from y to y + pixelSize, with the baseline at
// 88% of it as in CJK fonts.
void fitFont(Font& font) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    font.pointSize = font.pixelSize;
    if (TTF_GlyphIsProvided32(font.ttf, 0x3042) &&
        TTF_GlyphMetrics32(font.ttf, 0x3042, &minX, &maxX, &minY, &maxY, &advance) == 0 && advance > 0 &&
        advance != font.pixelSize) {
        font.pointSize = std::max(1, (font.pixelSize * font.pixelSize + advance / 2) / advance);
        TTF_SetFontSize(font.ttf, font.pointSize);
    }
    const int baseline = (font.pixelSize * 88 + 50) / 100;
    font.drawOffsetY = baseline - TTF_FontAscent(font.ttf);
}

TTF_Font* outlineFont(Font& font) {
    if (!font.outlineTtf) font.outlineTtf = takeStrokedFont(font.handle);
    if (!font.outlineTtf) {
        font.outlineTtf = openFont(font.faceUtf8, font.pointSize);
        if (font.outlineTtf) TTF_SetFontOutline(font.outlineTtf, OutlineWidth);
    }
    return font.outlineTtf;
}

void dropOldestText() {
    CachedText& oldest = gTextLru.back();
    if (oldest.texture) SDL_DestroyTexture(oldest.texture);
    gTextIndex.erase(oldest.key);
    gTextLru.pop_back();
}

// The key of a text, in one probe kept for the run: a lookup allocates nothing.
const TextKey& probeKey(int handle, Colour colour, std::string_view text, std::optional<Colour> outline) {
    static TextKey probe;
    probe.font = handle;
    probe.colour = packColour(colour);
    probe.text.assign(text);
    probe.outline = outline ? packColour(*outline) : NoOutline;
    return probe;
}

// The text of `key` rendered to one surface, outlined when asked; `inset` is from the surface's
// left and top edges to the fill (the ring's width). nullptr when there is nothing to draw.
SDL_Surface* renderSurface(Font& font, const TextKey& key, std::string_view text, Colour colour,
                           std::optional<Colour> outline, int& inset) {
    inset = 0;
    if (outline) {
        if (const std::optional<PreparedText> prepared = takePrepared(key)) {
            inset = prepared->inset;
            return prepared->surface;
        }
    }
    const std::string utf8 = cp932ToUtf8(text);
    if (utf8.empty()) return nullptr;
    if (!outline) return TTF_RenderUTF8_Blended(font.ttf, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
    SDL_Surface* surface = renderOutlined(font, utf8, colour, *outline);
    if (surface && font.outlineTtf) inset = OutlineWidth;
    return surface;
}

const CachedText& renderedText(Font& font, int handle, std::string_view text, Colour colour,
                               std::optional<Colour> outline) {
    const TextKey& key = probeKey(handle, colour, text, outline);
    if (auto found = gTextIndex.find(key); found != gTextIndex.end()) {
        gTextLru.splice(gTextLru.begin(), gTextLru, found->second);
        return *found->second;
    }
    while (!gTextLru.empty() && gTextLru.size() >= (backend().textCache ? TextCacheSize : 1)) dropOldestText();
    CachedText entry{key};
    if (SDL_Surface* surface = renderSurface(font, key, text, colour, outline, entry.inset)) {
        entry.texture = SDL_CreateTextureFromSurface(backend().renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    gTextLru.push_front(std::move(entry));
    gTextIndex.emplace(gTextLru.front().key, gTextLru.begin());
    return gTextLru.front();
}

}  // namespace

void closeFont(TTF_Font* ttf) {
    if (!ttf) return;
    const std::lock_guard lock(gOpenLock);
    TTF_CloseFont(ttf);
}

Font* findFont(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gFonts.size())) return nullptr;
    Font& font = gFonts[static_cast<std::size_t>(handle)];
    return font.ttf ? &font : nullptr;
}

TTF_Font* openFont(std::string_view faceUtf8, int pointSize) {
    const std::lock_guard lock(gOpenLock);
    for (const RegisteredFile& file : gFiles) {
        if (std::find(file.faceNames.begin(), file.faceNames.end(), faceUtf8) == file.faceNames.end()) continue;
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size()));
        if (TTF_Font* ttf = TTF_OpenFontIndexRW(rw, 1, pointSize, 0)) return ttf;
    }
    for (const char* path : SystemFonts)
        if (TTF_Font* ttf = TTF_OpenFontIndex(path, pointSize, 0)) return ttf;
    return nullptr;
}

// The fill rendered over its stroked ring: one surface, the fill inset by the outline's width.
SDL_Surface* renderOutlined(Font& font, const std::string& utf8, Colour colour, Colour outline) {
    TTF_Font* stroked = outlineFont(font);
    if (!stroked) return TTF_RenderUTF8_Blended(font.ttf, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
    SDL_Surface* ring = TTF_RenderUTF8_Blended(stroked, utf8.c_str(), SDL_Color{outline.r, outline.g, outline.b, 255});
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font.ttf, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
    if (ring && fill) {
        SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
        SDL_Rect at{OutlineWidth, OutlineWidth, fill->w, fill->h};
        SDL_BlitSurface(fill, nullptr, ring, &at);
    }
    if (fill) SDL_FreeSurface(fill);
    return ring;
}

SDL_Surface* renderOutlinedSurface(int font, std::string_view text, Colour colour, Colour outline, int& offsetX,
                                   int& offsetY) {
    Font* found = findFont(font);
    if (!found || text.empty()) return nullptr;
    int inset = 0;
    SDL_Surface* surface = renderSurface(*found, sdl::probeKey(font, colour, text, outline), text, colour, outline, inset);
    if (!surface) return nullptr;
    offsetX = -inset;
    offsetY = found->drawOffsetY - inset;
    return surface;
}

void stopText() {
    stopPreparing();
    while (!gTextLru.empty()) dropOldestText();
    gTextIndex.clear();
    gWidths.clear();
    for (Font& font : gFonts) {
        closeFont(font.ttf);
        closeFont(font.outlineTtf);
    }
    gFonts.clear();
    gFiles.clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace platform::sdl

namespace platform {
using sdl::gFiles;
using sdl::gFonts;

bool registerFontFile(std::string_view path) {
    if (!sdl::ttfReady()) return false;
    sdl::RegisteredFile file;
    file.bytes = std::make_unique<sdl::DataBlock>();
    if (!file.bytes->read(path)) return false;
    // Check that the file is a usable font and learn its family name.
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size()));
    TTF_Font* probe = nullptr;
    {
        const std::lock_guard lock(sdl::gOpenLock);
        probe = TTF_OpenFontIndexRW(rw, 1, 16, 0);
    }
    if (!probe) return false;
    if (const char* family = TTF_FontFaceFamilyName(probe)) file.faceNames.emplace_back(family);
    sdl::closeFont(probe);
    file.faceNames.push_back(sdl::cp932ToUtf8(sdl::GameFaceName));
    const std::lock_guard lock(sdl::gOpenLock);  // the worker may be opening a font from the list
    gFiles.push_back(std::move(file));
    return true;
}

int createFont(std::string_view faceName, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > 1000 || !sdl::ttfReady()) return -1;
    sdl::Font font;
    font.pixelSize = pixelSize;
    font.faceUtf8 = sdl::cp932ToUtf8(faceName);
    font.ttf = sdl::openFont(font.faceUtf8, pixelSize);
    if (!font.ttf) return -1;
    sdl::fitFont(font);
    font.handle = static_cast<int>(gFonts.size());
    gFonts.push_back(font);
    return static_cast<int>(gFonts.size()) - 1;
}

namespace {

void drawRenderedText(int x, int y, std::string_view text, Colour colour, std::optional<Colour> outline, int font) {
    sdl::Font* found = sdl::findFont(font);
    SDL_Renderer* renderer = sdl::backend().renderer;
    if (!found || !renderer || text.empty()) return;
    const sdl::CachedText& rendered = sdl::renderedText(*found, font, text, colour, outline);
    if (!rendered.texture) return;
    constexpr int Far = 1 << 20;
    const SDL_Rect target{std::clamp(x, -Far, Far) - rendered.inset,
                          std::clamp(y, -Far, Far) + found->drawOffsetY - rendered.inset, rendered.width,
                          rendered.height};
    sdl::copyToTarget(rendered.texture, nullptr, target);
}

}  // namespace

void drawText(int x, int y, std::string_view text, Colour colour, int font) {
    drawRenderedText(x, y, text, colour, std::nullopt, font);
}

void drawOutlinedText(int x, int y, std::string_view text, Colour colour, Colour outline, int font) {
    drawRenderedText(x, y, text, colour, outline, font);
}

int textWidth(std::string_view text, int font) {
    const sdl::Font* found = sdl::findFont(font);
    if (!found || text.empty()) return 0;
    static sdl::TextKey probe;  // kept for the run: a known width is found without allocating
    probe.font = font;
    probe.text.assign(text);
    if (auto known = sdl::gWidths.find(probe); known != sdl::gWidths.end()) return known->second;
    int width = 0;
    if (const std::optional<int> prepared = sdl::preparedWidth(probe))
        width = *prepared;
    else if (TTF_SizeUTF8(found->ttf, sdl::cp932ToUtf8(text).c_str(), &width, nullptr) != 0)
        width = 0;
    if (sdl::gWidths.size() >= sdl::WidthCacheSize) sdl::gWidths.clear();
    sdl::gWidths.emplace(probe, width);
    return width;
}

bool fontHasGlyphs(std::string_view text, int font) {
    const sdl::Font* found = sdl::findFont(font);
    if (!found) return false;
    // Every byte sequence must convert, so count the '?' of failed conversions as missing.
    const std::string utf8 = sdl::cp932ToUtf8(text);
    const std::size_t asked = static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
    if (static_cast<std::size_t>(std::count(utf8.begin(), utf8.end(), '?')) != asked) return false;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + static_cast<std::size_t>(length) > utf8.size()) return false;
        Uint32 code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (!TTF_GlyphIsProvided32(found->ttf, code)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace platform
