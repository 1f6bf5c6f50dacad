// The one Game object: the services and every subsystem's record, created at start-up and kept
// until exit. What one subsystem does to another goes through the subsystems' links, set up in
// app/links.cpp.
#pragma once

#include "app/app.h"
#include "economy/economy.h"
#include "menus/menus.h"
#include "town/town.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The economy, the town and the menus each keep their state in one record (menus::World holds
// the three); all three share the one core::Services record (a virtual base), and GameState adds
// the application's own state.
struct GameState : menus::World {
    // Frame and scenes.
    std::int32_t scene = app::Title;
    std::int32_t fadeMode = app::FadeNone;
    std::int32_t fadeAlpha = 0;
    bool quitRequested = false;
    bool helpOpen = false;  // the F1 overlay

    // Title screen.
    bool titleChoice = false;

    // Ending roll.
    std::int32_t endingFrame = 0;
    std::list<app::EndingLine> endingLines;
    std::vector<app::EndingEntry> endingEntries;

    // Scripts.
    std::vector<app::Script> scripts;
    app::ScriptCursor script;

    // Save and load: the file names chosen last (kept between dialogs).
    std::string saveFileName, loadFileName;

    // The session's key events for F9 recordings.
    app::KeyRecorder keyRecorder;

    // Game speed: an index into app::GameSpeeds; game updates run since start-up.
    std::int32_t speedIndex = 0;
    std::int64_t updatesRun = 0;
    // The ledger (F2).
    app::Ledger ledger;
    // Where the week's autosave goes ("Save" in the game; empty: no autosave), and whether the
    // last one failed (the failure is told once).
    std::string autosaveFolder;
    bool autosaveFailing = false;
};

// The state with its subsystems linked to one another and to the application: a Game made or
// copied is linked to itself (a copy's links act on the copy).
struct Game : GameState {
    Game();
    Game(const Game& other);
    Game& operator=(const Game& other);
};
