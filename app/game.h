// The one Game object: every subsystem's tables and live records, created at start-up and kept
// until exit. Subsystems change one another's state only through the records and operations of
// their public headers.
#pragma once

#include "app/app.h"
#include "economy/economy.h"
#include "menus/menus.h"
#include "town/town.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

struct Game : core::Services {
    // Frame and scenes.
    std::int32_t scene = app::Title;
    std::int32_t fadeMode = app::FadeNone;
    std::int32_t fadeAlpha = 0;
    bool quitRequested = false;
    bool helpOpen = false;  // the F1 overlay

    // Title screen.
    bool titleChoice = false;

    // Camera over the town picture.
    std::int32_t cameraX = 2120, cameraY = 1250;

    // Ending roll.
    std::int32_t endingFrame = 0;
    std::list<app::EndingLine> endingLines;
    std::vector<app::EndingEntry> endingEntries;

    // Windows of the in-game scene.
    bool menuOpen = false;
    bool eventWindowOpen = false;

    // Scripts.
    std::vector<app::Script> scripts;
    app::ScriptCursor script;

    // Economy.
    economy::ShopState shop;
    std::vector<economy::Goods> goods;
    std::array<std::vector<economy::Facility>, 3> investments;
    std::vector<economy::Peerage> peerage;
    std::vector<economy::Publicity> publicity;
    std::vector<economy::ShopExtension> shopExtensions;
    std::vector<economy::WarehouseExtension> warehouseExtensions;
    std::vector<economy::GameEvent> events;
    std::deque<std::int32_t> eventQueue;
    economy::EventWindow eventWindow;
    std::int32_t nextRandomEventId = 0, weeksToNextRandomEvent = 0;
    economy::ActiveEffect activeEffect;

    // Town.
    town::TownMap townMap;
    std::vector<town::TownObject> townObjects;
    std::vector<town::DecorationStyle> floorStyles, wallStyles;
    std::vector<town::ClerkFigure> clerkFigures;
    std::vector<town::MapPatch> roadPatches;
    town::CustomerCrowd crowd;
    town::PathSearch pathSearch;
    std::vector<town::Comment> comments;
    int balloonImage = -1;

    // Menus.
    menus::MenuState menu;

    // Save and load: the file names chosen last (kept between dialogs).
    std::string saveFileName, loadFileName;

    // The session's key events for F9 recordings.
    app::KeyRecorder keyRecorder;
};
