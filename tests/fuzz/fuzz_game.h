// Shared set-up of the data fuzz targets: a game loaded once from the committed Data/ on the
// fake machine, and a working copy reset to it for every input.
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
        core::loadCommonData(*game);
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

// The game every input starts from: the base game assigned over one working copy, which keeps
// the copy's storage instead of allocating a new game per input.
inline Game& freshGame() {
    static const std::unique_ptr<Game> work = std::make_unique<Game>(baseGame());
    *work = baseGame();
    return *work;
}

}  // namespace fuzzgame
