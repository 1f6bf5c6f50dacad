// The game's random generator, shared by every backend so that a seed gives the same game on
// every machine and standard library.
//
// Algorithm: PCG32 (XSH RR variant) — a 64-bit linear congruential state
//   state = state * 6364136223846793005 + 1442695040888963407
// whose output is the 32-bit value ((state >> 18) ^ state) >> 27, rotated right by state >> 59,
// computed from the state before the step. Seeding sets state = 0, steps once, adds the seed
// and steps again. A draw of 0..n takes 32-bit outputs r and rejects those below
// (2^32 - (n + 1)) mod (n + 1), so every result r mod (n + 1) is equally likely.
#include "platform/platform.h"

namespace platform {
namespace {

std::uint64_t gState = 0x853c49e6748fea9bULL;

std::uint32_t nextOutput() {
    const std::uint64_t old = gState;
    gState = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void seedRandom(std::uint64_t seed) {
    gState = 0;
    nextOutput();
    gState += seed;
    nextOutput();
}

int randomInt(int n) {
    if (n <= 0) return 0;
    const std::uint32_t bound = static_cast<std::uint32_t>(n) + 1u;
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = nextOutput();
        if (r >= threshold) return static_cast<int>(r % bound);
    }
}

}  // namespace platform
