// Fonts and text through SDL2_ttf. A registered font file is read once into memory and kept for
// the whole run; fonts are opened from that memory at the asked pixel size. Rendered texts are
// kept as textures in a least-recently-used cache, so a text drawn every frame is rendered once.
#include "platform/sdl/backend.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <memory>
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
    std::unique_ptr<std::string> bytes;  // stays where it is while fonts read from it
    std::vector<std::string> faceNames;  // UTF-8
};

struct Font {
    TTF_Font* ttf = nullptr;
    int pixelSize = 0;
    int drawOffsetY = 0;  // from the asked top edge to the top of a rendered line
};

struct TextKey {
    int font;
    std::uint32_t colour;
    std::string text;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::size_t>(k.colour) << 7);
    }
};
struct CachedText {
    TextKey key;
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw (empty or unrenderable text)
    int width = 0, height = 0;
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

const Font* findFont(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gFonts.size())) return nullptr;
    const Font& font = gFonts[static_cast<std::size_t>(handle)];
    return font.ttf ? &font : nullptr;
}

TTF_Font* openFont(std::string_view faceUtf8, int pointSize) {
    for (const RegisteredFile& file : gFiles) {
        if (std::find(file.faceNames.begin(), file.faceNames.end(), faceUtf8) == file.faceNames.end()) continue;
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size()));
        if (TTF_Font* ttf = TTF_OpenFontIndexRW(rw, 1, pointSize, 0)) return ttf;
    }
    for (const char* path : SystemFonts)
        if (TTF_Font* ttf = TTF_OpenFontIndex(path, pointSize, 0)) return ttf;
    return nullptr;
}

// Sizes the font so that a full-width character is pixelSize wide and places its em box: a
// text drawn at y has its ideographic em box from y to y + pixelSize, with the baseline at
// 88% of it as in CJK fonts.
void fitFont(Font& font) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphIsProvided32(font.ttf, 0x3042) &&
        TTF_GlyphMetrics32(font.ttf, 0x3042, &minX, &maxX, &minY, &maxY, &advance) == 0 && advance > 0 &&
        advance != font.pixelSize) {
        const int corrected = std::max(1, (font.pixelSize * font.pixelSize + advance / 2) / advance);
        TTF_SetFontSize(font.ttf, corrected);
    }
    const int baseline = (font.pixelSize * 88 + 50) / 100;
    font.drawOffsetY = baseline - TTF_FontAscent(font.ttf);
}

std::uint32_t packColour(Colour c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

void dropOldestText() {
    CachedText& oldest = gTextLru.back();
    if (oldest.texture) SDL_DestroyTexture(oldest.texture);
    gTextIndex.erase(oldest.key);
    gTextLru.pop_back();
}

const CachedText& renderedText(const Font& font, int handle, std::string_view text, Colour colour) {
    TextKey key{handle, packColour(colour), std::string(text)};
    if (auto found = gTextIndex.find(key); found != gTextIndex.end()) {
        gTextLru.splice(gTextLru.begin(), gTextLru, found->second);
        return *found->second;
    }
    if (gTextLru.size() >= TextCacheSize) dropOldestText();
    CachedText entry{key};
    const std::string utf8 = cp932ToUtf8(text);
    if (!utf8.empty()) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font.ttf, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255})) {
            entry.texture = SDL_CreateTextureFromSurface(backend().renderer, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
    }
    gTextLru.push_front(std::move(entry));
    gTextIndex.emplace(std::move(key), gTextLru.begin());
    return gTextLru.front();
}

}  // namespace

void stopText() {
    while (!gTextLru.empty()) dropOldestText();
    gTextIndex.clear();
    gWidths.clear();
    for (Font& font : gFonts)
        if (font.ttf) TTF_CloseFont(font.ttf);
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
    auto bytes = readDataFile(path);
    if (!bytes || bytes->empty() || bytes->size() > 0x7FFFFFFF) return false;
    sdl::RegisteredFile file;
    file.bytes = std::make_unique<std::string>(std::move(*bytes));
    // Check that the file is a usable font and learn its family name.
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size()));
    TTF_Font* probe = TTF_OpenFontIndexRW(rw, 1, 16, 0);
    if (!probe) return false;
    if (const char* family = TTF_FontFaceFamilyName(probe)) file.faceNames.emplace_back(family);
    TTF_CloseFont(probe);
    file.faceNames.push_back(sdl::cp932ToUtf8(sdl::GameFaceName));
    gFiles.push_back(std::move(file));
    return true;
}

int createFont(std::string_view faceName, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > 1000 || !sdl::ttfReady()) return -1;
    sdl::Font font;
    font.pixelSize = pixelSize;
    font.ttf = sdl::openFont(sdl::cp932ToUtf8(faceName), pixelSize);
    if (!font.ttf) return -1;
    sdl::fitFont(font);
    gFonts.push_back(font);
    return static_cast<int>(gFonts.size()) - 1;
}

void drawText(int x, int y, std::string_view text, Colour colour, int font) {
    const sdl::Font* found = sdl::findFont(font);
    SDL_Renderer* renderer = sdl::backend().renderer;
    if (!found || !renderer || text.empty()) return;
    const sdl::CachedText& rendered = sdl::renderedText(*found, font, text, colour);
    if (!rendered.texture) return;
    constexpr int Far = 1 << 20;
    const SDL_Rect target{std::clamp(x, -Far, Far), std::clamp(y, -Far, Far) + found->drawOffsetY,
                          rendered.width, rendered.height};
    SDL_RenderCopy(renderer, rendered.texture, nullptr, &target);
}

int textWidth(std::string_view text, int font) {
    const sdl::Font* found = sdl::findFont(font);
    if (!found || text.empty()) return 0;
    sdl::TextKey key{font, 0, std::string(text)};
    if (auto known = sdl::gWidths.find(key); known != sdl::gWidths.end()) return known->second;
    int width = 0;
    if (TTF_SizeUTF8(found->ttf, sdl::cp932ToUtf8(text).c_str(), &width, nullptr) != 0) width = 0;
    if (sdl::gWidths.size() >= sdl::WidthCacheSize) sdl::gWidths.clear();
    sdl::gWidths.emplace(std::move(key), width);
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
