// Fuzz target for the script player: the input is the opening script; the script list and
// player load it and step it for at most 600 frames (a sample of them drawn), with Cancel pressed on the frames
// the first input byte marks.
#include "tests/fuzz/fuzz_game.h"

namespace {

constexpr int Frames = 600;

// A frame is drawn when Cancel goes down or up and every eighth frame; the others are only
// updated, as most of what a script does is held for many frames unchanged.
bool drawn(int frame, bool cancel, bool cancelBefore) { return cancel != cancelBefore || frame % 8 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t cancelMask = data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    Game& game = fuzzgame::freshGame();
    fuzzgame::replaceFile("Data/Script/opening.txt", file);
    game.scripts.clear();
    app::loadScripts(game);
    app::startScript(game, 0);
    auto& fake = platform::fake::state();
    bool cancelBefore = false;
    for (int f = 0; f < Frames && game.script.scriptActive; ++f) {
        const bool cancel = ((cancelMask >> (f % 8)) & 1) != 0;
        fake.keys.fill(false);
        fake.keys[platform::KeyX] = cancel;
        const bool goOn = drawn(f, cancel, cancelBefore) ? app::runFrame(game) : app::runFrameWithoutDrawing(game);
        cancelBefore = cancel;
        fake.draws.clear();
        if (!goOn) break;
    }
    return 0;
}
