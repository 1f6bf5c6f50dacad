// The per-frame input snapshot: keyboard and first-joypad state turned into frame counters.
#include "core/services.h"

namespace core {
namespace {

// Turns raw key and pad state into counters of how many snapshots in a row each input has been
// down: 0 when up, 1 on the first snapshot, then 2, 3 and so on. A counter stops at INT32_MAX,
// since signed overflow is undefined. The snapshot keeps the raw state as well, to tell new
// presses from held ones next time.
void count(std::int32_t& counter, bool down) {
    if (!down) {
        counter = 0;
    } else if (counter < INT32_MAX) {
        ++counter;
    }
}

}  // namespace

void takeInputSnapshot(InputState& in) {
    platform::KeyboardState keys{};
    platform::readKeyboard(keys);
    count(in.up, keys[platform::KeyUp]);
    count(in.down, keys[platform::KeyDown]);
    count(in.left, keys[platform::KeyLeft]);
    count(in.right, keys[platform::KeyRight]);
    count(in.z, keys[platform::KeyZ]);
    count(in.x, keys[platform::KeyX]);
    const std::uint32_t pad = platform::readJoypad();
    count(in.padUp, (pad & platform::PadUp) != 0);
    count(in.padDown, (pad & platform::PadDown) != 0);
    count(in.padLeft, (pad & platform::PadLeft) != 0);
    count(in.padRight, (pad & platform::PadRight) != 0);
    count(in.padButton1, (pad & platform::PadButton1) != 0);
    count(in.padButton2, (pad & platform::PadButton2) != 0);
    count(in.f1, keys[platform::KeyF1]);
    count(in.f2, keys[platform::KeyF2]);
    count(in.f12, keys[platform::KeyF12]);
    count(in.tab, keys[platform::KeyTab]);
    count(in.home, keys[platform::KeyHome]);
    count(in.padLeftShoulder, (pad & platform::PadLeftShoulder) != 0);
    count(in.padRightShoulder, (pad & platform::PadRightShoulder) != 0);
    // Keeps just the bits that were clear last time: pad 3 after held 1 leaves 2, a new press.
    in.anyPressed = (pad & ~in.padHeld) != 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] && !in.keysHeld[k]) in.anyPressed = true;
    // Stored after the comparison above; any earlier, no key would ever count as new.
    in.keysHeld = keys;
    in.padHeld = pad;
}

}  // namespace core
