// Shared fixtures for the unit tests: a fresh fake machine and a Game started up from the real
// data files, with helpers to script key presses frame by frame.
#pragma once

#include "app/game.h"
#include "platform/fake/fake.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace test {

// A fake machine reset to its start state, seeded with 0.
inline void resetMachine() { platform::fake::reset(); }

// A Game after the start-up initialisation and the common data, from the committed Data/.
inline std::unique_ptr<Game> startedGame() {
    resetMachine();
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    return game;
}

// Holds exactly these keys for the next input snapshot (and nothing else).
inline void holdKeys(std::initializer_list<int> keys, std::uint32_t joypad = 0) {
    auto& s = platform::fake::state();
    s.keys.fill(false);
    for (int k : keys) s.keys[static_cast<std::size_t>(k)] = true;
    s.joypad = joypad;
}

// Takes one input snapshot with these keys held.
inline void snapshot(Game& game, std::initializer_list<int> keys, std::uint32_t joypad = 0) {
    holdKeys(keys, joypad);
    core::takeInputSnapshot(game.input);
}

// A press: one snapshot with the keys down after one with them up, so each counter reads 1.
inline void press(Game& game, std::initializer_list<int> keys, std::uint32_t joypad = 0) {
    snapshot(game, {});
    snapshot(game, keys, joypad);
}

}  // namespace test
