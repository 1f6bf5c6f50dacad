// Texts rendered ahead (switch: VELTRASK_NO_TEXT_AHEAD=1, every text is then rendered as it is
// first drawn). Rendering an outlined text never drawn before takes about half a millisecond, and
// opening the stroked copy of a font about ten, so the game asks for its texts ahead and a worker
// thread at the lowest priority renders them.
//
// The worker has fonts of its own, opened and sized as the main thread's, so it renders the very
// pixels the main thread would. Everything the two threads share is under the lock; a finished
// text is handed over whole and never touched by the worker again. A text is kept only while it
// is wanted: once the main thread takes it, or renders it itself because it was not ready in
// time, it is forgotten (and dropped when the worker finishes it), so texts asked for and drawn
// at once (the message lines) never pile up.
#include "platform/sdl/backend.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace platform::sdl {
namespace {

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

}  // namespace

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

}  // namespace platform::sdl

namespace platform {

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

}  // namespace platform
