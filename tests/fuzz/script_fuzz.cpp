// Fuzz target for the script player: the input is the opening script; the script list and
// player load it and step it for a bounded number of frames, with Cancel pressed on the frames
// the first input byte marks.
#include "tests/fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Game& base = fuzzgame::baseGame();
    const std::uint8_t cancelMask = data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzzgame::replaceFile("Data/Script/opening.txt", file);
    auto game = std::make_unique<Game>(base);
    game->reportedDataErrors.clear();
    game->scripts.clear();
    app::loadScripts(*game);
    app::startScript(*game, 0);
    auto& fake = platform::fake::state();
    constexpr int Frames = 3000;
    for (int f = 0; f < Frames && game->script.scriptActive; ++f) {
        fake.keys.fill(false);
        fake.keys[platform::KeyX] = ((cancelMask >> (f % 8)) & 1) != 0;
        if (!app::runFrame(*game)) break;
        fake.draws.clear();
    }
    return 0;
}
