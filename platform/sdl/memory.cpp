// Memory for large buffers, and the heap made ready for loading. Touching fresh memory the first
// time costs a page fault per 4 KB (and, for a huge page, zeroing 2 MB), which start-up and the
// first crowded frames of the town meet by the thousand; so large buffers and the heap's reserve
// are backed by huge pages, and the part of the reserve they use is faulted in ahead on a thread
// of its own.
#include "platform/sdl/backend.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace platform::sdl {
namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;

// Anonymous memory of `size` bytes starting on a huge-page boundary, asked to be backed by huge
// pages; `mapped` is the length mapped, whole huge pages.
void* mapBlock(std::size_t size, std::size_t& mapped) {
    mapped = (size + HugePage - 1) / HugePage * HugePage;
    void* raw = ::mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const std::size_t tail = start + mapped + HugePage - (aligned + mapped); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}

// The heap's reserve: whole huge pages, empty when the heap could not be grown so.
std::uintptr_t gReserveFrom = 0, gReserveTo = 0;

// Memory faulted in ahead by a thread of its own (see fillAhead).
struct Filler {
    std::thread thread;
    std::atomic<bool> stop{false};
    void join() {
        stop = true;
        if (thread.joinable()) thread.join();
        stop = false;
    }
    ~Filler() { join(); }
};
Filler gFiller;

// Loading fills tens of megabytes of fresh heap (textures, data tables) once, and each 4 KB page
// touched the first time costs a page fault. The heap is made to grow in one large step asked to
// be backed by huge pages, and large blocks come from it too rather than from mappings of their
// own, so loading takes a few faults per 2 MB instead of one per 4 KB. Done once per process.
void adviseHeapHugePages() {
    static bool done = false;
    if (done) return;
    done = true;
    // Start-up takes about 40 MB of large blocks (pictures, textures); the first crowded frame of
    // the town a few more (a texture per balloon, the town's canvases). Memory never touched
    // costs nothing, so the heap grows by more than that.
    constexpr int Step = 30 << 20;  // below the largest threshold malloc accepts (32 MB)
    constexpr int Steps = 2;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* probes[Steps] = {};
    for (void*& probe : probes) probe = std::malloc(Step);  // grows the heap, kept once freed
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only when the blocks did come from the heap (an allocator of a checking build may not use it).
    bool fromHeap = after > before;
    for (void* probe : probes) {
        const auto at = reinterpret_cast<std::uintptr_t>(probe);
        fromHeap = fromHeap && probe && at < after && at + Step <= after;
    }
    if (fromHeap) {
        const std::uintptr_t from = (before + HugePage - 1) / HugePage * HugePage;
        const std::uintptr_t to = after / HugePage * HugePage;
        if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
            gReserveFrom = from;
            gReserveTo = to;
        }
    }
    for (void* probe : probes) std::free(probe);
}

// The first touch of a fresh huge page zeroes 2 MB, a good part of a millisecond on a virtual
// machine: a frame that meets a few of them (the town's first crowded frame makes a texture per
// balloon and three screen-sized canvases; the second frame under a menu keeps two copies of the
// screen) stutters. So a thread at the lowest priority faults in ahead, 2 MB at a time, the part
// of the heap's reserve that start-up and those frames use (the first time only) and the memory
// kept for large fills, while loading runs on the main thread. Faulting in writes nothing: the
// contents stay what their owners expect (zero where never used), and pages touched first by the
// main thread are left as they are.
void fillAhead() {
    struct Range {
        std::uintptr_t from, to;
    };
    std::vector<Range> ranges;
    static bool heapDone = false;
    if (!heapDone && gReserveTo > gReserveFrom) {
        // The rest of the reserve faults as it is used, so that peak memory stays what the game needs.
        constexpr std::uintptr_t Fill = 40 << 20;
        ranges.push_back({gReserveFrom, std::min(gReserveTo, gReserveFrom + Fill)});
    }
    heapDone = true;
    if (const auto [memory, size] = reserveFillMemory(); memory) {
        const auto from = reinterpret_cast<std::uintptr_t>(memory);
        ranges.push_back({from, from + size});
    }
    if (ranges.empty()) return;
    gFiller.join();
    gFiller.thread = std::thread([ranges] {
        static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19));
        for (const Range& range : ranges) {
            for (std::uintptr_t at = range.from; at < range.to && !gFiller.stop; at += HugePage) {
                // Where the kernel has no such advice (before Linux 5.14) the pages fault as used.
                const std::uintptr_t length = std::min(HugePage, range.to - at);
                if (madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
            }
        }
    });
}

}  // namespace

bool HugeBuffer::reserve(std::size_t size) {
    if (memory_ && mapped_ >= size) return true;
    release();
    memory_ = size > 0 ? mapBlock(size, mapped_) : nullptr;
    if (!memory_) mapped_ = 0;
    return memory_ != nullptr;
}

void HugeBuffer::release() {
    if (memory_) ::munmap(memory_, mapped_);
    memory_ = nullptr;
    mapped_ = 0;
}

void reserveHugePageHeap() {
    if (!switchedOff("VELTRASK_NO_HUGE_HEAP")) adviseHeapHugePages();
}

void startFillingAhead() {
    if (!switchedOff("VELTRASK_NO_FILL_AHEAD")) fillAhead();
}

void stopFillingAhead() { gFiller.join(); }

}  // namespace platform::sdl
