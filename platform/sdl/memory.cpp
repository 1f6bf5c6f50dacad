// The heap made ready at start-up. On a virtual machine a page fault costs several microseconds,
// and the game's pictures, textures and canvases (tens of megabytes, allocated by the game and
// by SDL) would otherwise fault in 4 KB at a time: about 11,000 faults before the first frame,
// and 1,600 more in the first frame of a crowded town (a texture for every balloon, the town's
// canvases). So large blocks stay on the heap (no mapping of their own, no trimming when freed),
// and the heap's first megabytes are filled at once, in huge pages where the system allows:
// allocations then reuse memory already there.
#include "platform/sdl/backend.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {

void prepareHeap() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // More than the game ever holds in large blocks at once; what it does not use stays free.
    constexpr std::size_t BlockLimit = std::size_t{64} << 20;
    constexpr std::size_t ReadyBytes = std::size_t{48} << 20;
    constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(BlockLimit));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * BlockLimit));
    char* block = static_cast<char*>(std::malloc(ReadyBytes));
    if (!block) return;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (first + ReadyBytes) & ~(HugePage - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::memset(block, 0, ReadyBytes);  // touched once, here, in as few faults as the system allows
    std::free(block);
}

}  // namespace platform::sdl
