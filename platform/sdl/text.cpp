// Fonts and text through SDL2_ttf. A registered font file is read once into memory and kept for
// the whole run; fonts are opened from that memory at the asked pixel size. Rendered texts are
// kept as textures in a least-recently-used cache, so a text drawn every frame is rendered once;
// an outlined text is one texture too, its ring rendered by a second, stroked copy of the font.
// Texts asked for ahead are rendered on a worker thread with fonts of its own (see Preparer).
#include "platform/sdl/backend.h"

#include <SDL_ttf.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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

struct Font {
    TTF_Font* ttf = nullptr;
    TTF_Font* outlineTtf = nullptr;  // the same face stroked OutlineWidth wide; opened on first use
    std::string faceUtf8;            // to open outlineTtf
    int pointSize = 0;               // the size both are set to
    int pixelSize = 0;
    int drawOffsetY = 0;  // from the asked top edge to the top of a rendered line
    int handle = -1;      // the main thread's handle; -1 for the worker's own fonts
};

constexpr int OutlineWidth = 1;
constexpr std::uint32_t NoOutline = 0xFFFFFFFF;  // outline colours are 24-bit

struct TextKey {
    int font;
    std::uint32_t colour;
    std::string text;
    std::uint32_t outline = NoOutline;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<std::size_t>(k.colour) << 7) ^ (static_cast<std::size_t>(k.outline) << 31);
    }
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

TTF_Font* takeStrokedFont(int handle);

TTF_Font* outlineFont(Font& font) {
    if (!font.outlineTtf) font.outlineTtf = takeStrokedFont(font.handle);
    if (!font.outlineTtf) {
        font.outlineTtf = openFont(font.faceUtf8, font.pointSize);
        if (font.outlineTtf) TTF_SetFontOutline(font.outlineTtf, OutlineWidth);
    }
    return font.outlineTtf;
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

// Texts rendered ahead. The worker thread has fonts of its own, opened and sized as the main
// thread's, so it renders the very pixels the main thread would. Everything the two threads share
// is under the lock; a finished text is handed over whole and never touched by the worker again.
// A text is kept only while it is wanted: once the main thread takes it, or renders it itself
// because it was not ready in time, it is forgotten (and dropped when the worker finishes it), so
// texts asked for and drawn at once (the message lines) never pile up.
struct PreparedText {
    SDL_Surface* surface = nullptr;  // nullptr: nothing to draw
    int inset = 0;
};
struct PrepareJob {
    TextKey key;
    std::string utf8;
    Colour colour, outline;
    Font font;                    // the main thread's font: face and sizes only
    bool mainHasStroked = false;  // the main thread's font has its stroked copy open already
};
struct Preparer {
    std::mutex lock;
    std::condition_variable wake, done;
    std::deque<PrepareJob> queue;
    bool busy = false, stop = false;
    std::unordered_set<TextKey, TextKeyHash> wanted;              // asked for, not yet taken
    std::unordered_map<TextKey, PreparedText, TextKeyHash> ready;  // finished, still wanted
    std::unordered_map<TextKey, int, TextKeyHash> widths;          // colour 0 in the key
    // Stroked fonts opened by the worker for the main thread's fonts, by handle: opening one
    // takes longer than a frame, and the first outlined text would wait for it.
    std::unordered_map<int, TTF_Font*> strokedForMain;
    std::thread worker;

    // A process that ends without shutting the platform down still stops its worker (a thread
    // left running when it is destroyed would end the process with an abort).
    ~Preparer() {
        if (!worker.joinable()) return;
        {
            const std::lock_guard held(lock);
            stop = true;
        }
        wake.notify_all();
        worker.join();
    }
};
Preparer gPreparer;
bool gAnyAsked = false;  // main thread: no lock is taken before the first text is asked for

TextKey widthKey(const TextKey& key) { return TextKey{key.font, 0, key.text}; }

void prepareTexts() {
    // Low priority: the game's own frames come first.
    static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19));
    std::unordered_map<int, Font> fonts;  // by the main thread's handle
    std::unordered_set<int> offered;      // handles whose stroked font was opened for the main thread
    for (;;) {
        PrepareJob job;
        bool wanted = false;
        {
            std::unique_lock held(gPreparer.lock);
            gPreparer.wake.wait(held, [] { return gPreparer.stop || !gPreparer.queue.empty(); });
            if (gPreparer.stop) break;
            job = std::move(gPreparer.queue.front());
            gPreparer.queue.pop_front();
            wanted = gPreparer.wanted.contains(job.key);  // not when drawn meanwhile
            gPreparer.busy = wanted;
        }
        if (!wanted) {
            gPreparer.done.notify_all();
            continue;
        }
        if (!job.mainHasStroked && offered.insert(job.key.font).second) {
            if (TTF_Font* stroked = openFont(job.font.faceUtf8, job.font.pointSize)) {
                TTF_SetFontOutline(stroked, OutlineWidth);
                const std::lock_guard held(gPreparer.lock);
                gPreparer.strokedForMain.emplace(job.key.font, stroked);
            }
        }
        Font& font = fonts[job.key.font];
        if (!font.ttf) {
            font = job.font;
            font.handle = -1;
            font.outlineTtf = nullptr;
            font.ttf = openFont(font.faceUtf8, font.pixelSize);
            if (font.ttf && font.pointSize != font.pixelSize) TTF_SetFontSize(font.ttf, font.pointSize);
        }
        PreparedText text;
        int width = 0;
        if (font.ttf) {
            text.surface = renderOutlined(font, job.utf8, job.colour, job.outline);
            if (text.surface && font.outlineTtf) text.inset = OutlineWidth;
            if (TTF_SizeUTF8(font.ttf, job.utf8.c_str(), &width, nullptr) != 0) width = 0;
        }
        {
            const std::lock_guard held(gPreparer.lock);
            if (font.ttf && gPreparer.wanted.contains(job.key)) {
                gPreparer.widths.emplace(widthKey(job.key), width);
                gPreparer.ready.emplace(std::move(job.key), text);
                text.surface = nullptr;
            }
            gPreparer.busy = false;
        }
        if (text.surface) SDL_FreeSurface(text.surface);
        gPreparer.done.notify_all();
    }
    for (auto& [handle, font] : fonts) {
        closeFont(font.ttf);
        closeFont(font.outlineTtf);
    }
}

void stopPreparing() {
    if (gPreparer.worker.joinable()) {
        {
            const std::lock_guard held(gPreparer.lock);
            gPreparer.stop = true;
        }
        gPreparer.wake.notify_all();
        gPreparer.worker.join();
    }
    for (auto& [key, text] : gPreparer.ready) {
        if (text.surface) SDL_FreeSurface(text.surface);
    }
    for (auto& [handle, stroked] : gPreparer.strokedForMain) closeFont(stroked);
    gPreparer.strokedForMain.clear();
    gPreparer.ready.clear();
    gPreparer.wanted.clear();
    gPreparer.widths.clear();
    gPreparer.queue.clear();
    gPreparer.busy = false;
    gPreparer.stop = false;
    gAnyAsked = false;
}

// The text rendered ahead, now the caller's to free; nothing when it was not asked for or is not
// ready yet (it is then no longer wanted: the caller renders it).
std::optional<PreparedText> takePrepared(const TextKey& key) {
    if (!gAnyAsked) return std::nullopt;
    const std::lock_guard held(gPreparer.lock);
    if (!gPreparer.wanted.erase(key)) return std::nullopt;
    gPreparer.widths.erase(widthKey(key));
    const auto found = gPreparer.ready.find(key);
    if (found == gPreparer.ready.end()) return std::nullopt;
    const PreparedText text = found->second;
    gPreparer.ready.erase(found);
    return text;
}

TTF_Font* takeStrokedFont(int handle) {
    if (handle < 0 || !gAnyAsked) return nullptr;
    const std::lock_guard held(gPreparer.lock);
    const auto found = gPreparer.strokedForMain.find(handle);
    if (found == gPreparer.strokedForMain.end()) return nullptr;
    TTF_Font* stroked = found->second;
    gPreparer.strokedForMain.erase(found);
    return stroked;
}

std::optional<int> preparedWidth(const TextKey& key) {
    if (!gAnyAsked) return std::nullopt;
    const std::lock_guard held(gPreparer.lock);
    const auto found = gPreparer.widths.find(key);
    if (found == gPreparer.widths.end()) return std::nullopt;
    return found->second;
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

void prepareOutlinedText(std::string_view text, Colour colour, Colour outline, int font) {
    const sdl::Font* found = sdl::findFont(font);
    if (!found || text.empty() || !sdl::backend().textAhead) return;
    sdl::TextKey key{font, sdl::packColour(colour), std::string(text), sdl::packColour(outline)};
    std::string utf8 = sdl::cp932ToUtf8(text);
    if (utf8.empty()) return;
    {
        const std::lock_guard held(sdl::gPreparer.lock);
        if (!sdl::gPreparer.wanted.insert(key).second) return;
        sdl::Font params = *found;
        params.ttf = params.outlineTtf = nullptr;
        sdl::gPreparer.queue.push_back(sdl::PrepareJob{std::move(key), std::move(utf8), colour, outline, std::move(params),
                                                       found->outlineTtf != nullptr});
    }
    sdl::gAnyAsked = true;
    if (!sdl::gPreparer.worker.joinable()) {
        try {
            sdl::gPreparer.worker = std::thread(sdl::prepareTexts);
        } catch (const std::system_error&) {
            // No thread: every text is rendered as it is first drawn.
            const std::lock_guard held(sdl::gPreparer.lock);
            sdl::gPreparer.queue.clear();
            sdl::gPreparer.wanted.clear();
            return;
        }
    }
    sdl::gPreparer.wake.notify_one();
}

void finishPreparedTexts() {
    if (!sdl::gPreparer.worker.joinable()) return;
    std::unique_lock held(sdl::gPreparer.lock);
    sdl::gPreparer.done.wait(held, [] { return sdl::gPreparer.queue.empty() && !sdl::gPreparer.busy; });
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
