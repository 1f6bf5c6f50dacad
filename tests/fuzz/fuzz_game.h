// Shared set-up of the data fuzz targets: a game loaded once from the committed Data/ on the
// fake machine, copied for every input, and a bounded run of the game over the copy.
#pragma once

#include "app/game.h"
#include "platform/fake/fake.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzzgame {

// The game as the committed data make it (the fake machine reads Data/ under the current
// folder: run the targets from the project root).
inline const Game& baseGame() {
    static const std::unique_ptr<Game> base = [] {
        platform::fake::reset();
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        app::loadCommonData(*game);
        return game;
    }();
    return *base;
}

// Puts the fuzzed bytes in place of one data file (every other file stays the committed one).
// Images and sounds made by earlier inputs are dropped; the base game's stay valid.
inline void replaceFile(const std::string& path, std::string_view bytes) {
    static const std::size_t baseImages = platform::fake::state().images.size();
    static const std::size_t baseSounds = platform::fake::state().sounds.size();
    auto& fake = platform::fake::state();
    fake.dataFiles.clear();
    fake.missingDataFiles.clear();
    fake.messageBoxes.clear();
    fake.soundsPlayed.clear();
    fake.images.resize(baseImages);
    fake.sounds.resize(baseSounds);
    fake.dataFiles[path] = std::string(bytes);
}

// A few frames of every scene and menu screen and a few weeks of the calendar, with keys
// taken from `keys` (one byte per frame, cycled).
inline void exercise(Game& game, std::string_view keys, int frames) {
    auto& fake = platform::fake::state();
    economy::advanceCalendar(game);
    game.scene = app::InGame;
    town::rebuildTownMap(game);
    for (int f = 0; f < frames; ++f) {
        const auto k = keys.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(keys[static_cast<std::size_t>(f) % keys.size()]);
        fake.keys.fill(false);
        constexpr int Keys[6] = {platform::KeyZ, platform::KeyX, platform::KeyUp, platform::KeyDown, platform::KeyLeft, platform::KeyRight};
        for (int b = 0; b < 6; ++b)
            if (k & (1 << b)) fake.keys[static_cast<std::size_t>(Keys[b])] = true;
        if (!app::runFrame(game)) break;
        fake.draws.clear();
    }
    game.scene = app::EndingRoll;
    for (int f = 0; f < 20; ++f) {
        app::updateEnding(game);
        app::drawEnding(game);
    }
    game.scene = app::Title;
    app::drawTitle(game);
    fake.draws.clear();
}

}  // namespace fuzzgame
