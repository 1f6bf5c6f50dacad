// Images decoded ahead: start-up names the images its first scenes load (Config::imagesAhead),
// and a worker reads and decodes them in that order while the window opens and the tables load.
// loadImage then takes the decoded pixels instead of decoding the file itself. Whatever the
// worker could not do (a file it cannot read or decode, an image larger than its memory, an
// image asked for before its turn) is left to loadImage, which does it as it always did, so an
// image loads the same whether or not it was named.
//
// The worker decodes into one block of memory, handed out in turn and used again from its start
// once every image in it was taken and released, so its pages are touched once. The block is
// given back when start-up ends (the first present).
#include "platform/sdl/backend.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::sdl {
namespace {

// The game's first scenes decode about 10 MB of pixels.
constexpr std::size_t PoolBytes = 12u << 20;

struct AheadImage {
    enum State { Queued, Decoding, Done, Left, Taken };
    std::string path;
    State state = Queued;
    bool wanted = false;  // loadImage waits for it
    DecodedImage image;
};

struct DecodingAhead {
    std::mutex lock;
    std::condition_variable changed;  // an image changed state, memory was released, or stop
    std::vector<AheadImage> images;   // never resized while the worker runs
    HugeBuffer pool;
    std::size_t used = 0;      // handed out from the pool's start
    std::size_t held = 0;      // of which not yet released
    bool stop = false;
    std::thread worker;
};
DecodingAhead gAhead;

// Memory for one image from the pool, waiting while earlier images still hold it. Gives up
// (nullptr) when the image is larger than the pool, when start-up ends, or when loadImage waits
// for this very image while the memory is held by images it has not taken (they could be taken
// only after it).
std::uint8_t* poolMemory(AheadImage& entry, std::size_t size) {
    std::unique_lock guard(gAhead.lock);
    if (size == 0 || size > PoolBytes || size % 4 != 0) return nullptr;
    const auto fits = [&] {
        if (gAhead.held == 0) gAhead.used = 0;
        return gAhead.used + size <= PoolBytes;
    };
    gAhead.changed.wait(guard, [&] { return fits() || gAhead.stop || entry.wanted; });
    if (!fits()) return nullptr;
    std::uint8_t* memory = gAhead.pool.data() + gAhead.used;
    gAhead.used += size;
    gAhead.held += size;
    entry.image.bytes = size;
    return memory;
}

void decodeAhead() {
    for (std::size_t i = 0;; ++i) {
        AheadImage* entry = nullptr;
        {
            const std::lock_guard guard(gAhead.lock);
            if (gAhead.stop || i >= gAhead.images.size()) return;
            entry = &gAhead.images[i];
            if (entry->state != AheadImage::Queued) continue;  // asked for before its turn
            entry->state = AheadImage::Decoding;
        }
        // Only this thread touches the entry's image while it is Decoding.
        DecodedImage& image = entry->image;
        const auto file = platform::readDataFile(entry->path);
        std::uint8_t* pixels = nullptr;
        const PixelMemory memory = [&](std::size_t size) { return pixels = poolMemory(*entry, size); };
        const bool ok = file && decodePngArgb(*file, image.width, image.height, memory);
        {
            const std::lock_guard guard(gAhead.lock);
            if (ok) {
                image.argb = reinterpret_cast<std::uint32_t*>(pixels);
                entry->state = AheadImage::Done;
            } else {
                gAhead.held -= image.bytes;
                image = DecodedImage{};
                entry->state = AheadImage::Left;
            }
        }
        gAhead.changed.notify_all();
    }
}

}  // namespace

void startDecodingAhead(const std::vector<std::string>& paths) {
    stopDecodingAhead();
    if (paths.empty() || !gAhead.pool.reserve(PoolBytes)) return;
    gAhead.stop = false;
    gAhead.used = gAhead.held = 0;
    for (const std::string& path : paths) gAhead.images.emplace_back().path = path;
    gAhead.worker = std::thread(decodeAhead);
}

bool takeDecodedAhead(std::string_view path, DecodedImage& image) {
    if (!gAhead.worker.joinable()) return false;
    std::unique_lock guard(gAhead.lock);
    for (AheadImage& entry : gAhead.images) {
        if (entry.path != path || entry.state == AheadImage::Taken || entry.state == AheadImage::Left) continue;
        if (entry.state == AheadImage::Queued) {
            entry.state = AheadImage::Left;  // not begun: decoding it here is as quick
            return false;
        }
        entry.wanted = true;
        gAhead.changed.notify_all();
        gAhead.changed.wait(guard, [&] { return entry.state != AheadImage::Decoding; });
        if (entry.state != AheadImage::Done) return false;
        image = entry.image;
        entry.state = AheadImage::Taken;
        return true;
    }
    return false;
}

void releaseDecodedAhead(const DecodedImage& image) {
    {
        const std::lock_guard guard(gAhead.lock);
        gAhead.held -= image.bytes;
    }
    gAhead.changed.notify_all();
}

void stopDecodingAhead() {
    if (!gAhead.worker.joinable()) return;
    {
        const std::lock_guard guard(gAhead.lock);
        gAhead.stop = true;
    }
    gAhead.changed.notify_all();
    gAhead.worker.join();
    gAhead.images.clear();
    gAhead.pool.release();
}

}  // namespace platform::sdl
