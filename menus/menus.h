// The in-game menu: the main menu and its seven screens (goods, investment, publicity,
// information, decoration, extension, config), with the widgets they share. The menus show and
// change the economy and the town through their public headers.
#pragma once

#include "core/services.h"
#include "economy/economy.h"
#include "town/town.h"

#include <array>
#include <cstdint>
#include <functional>

namespace menus {

enum MenuScreen : std::int32_t {
    MainMenu = 0,
    GoodsMenu = 1,
    InvestmentMenu = 2,
    PublicityMenu = 3,
    InformationMenu = 4,
    DecorationMenu = 5,
    ExtensionMenu = 6,
    ConfigMenu = 7,
};

struct MenuState {
    std::int32_t screen = MainMenu;
    std::array<int, 7> windowImages{-1, -1, -1, -1, -1, -1, -1};
    int gaugeImage = -1;
    int cursorImage = -1;
    std::array<int, 3> gradeImages{-1, -1, -1};
    std::int32_t mainCursor = 0;
    // Goods screen.
    std::int32_t goodsIndex = 0, goodsStep = 0;
    std::array<std::int32_t, 4> quantityDigits{};
    std::int32_t quantityDigitPos = 0;
    bool goodsCancelChosen = false;
    // Investment screen.
    std::int32_t investTrack = 0, investStep = 0;
    std::array<std::int32_t, 8> amountDigits{};
    std::int32_t amountDigitPos = 0;
    bool investCancelChosen = false;
    // Publicity screen.
    std::int32_t publicityIndex = 0, publicityStep = 0;
    bool publicityCancelChosen = false;
    // Information screen.
    std::int32_t infoPage = 0;
    // Decoration screen.
    std::int32_t decorationKind = 0, decorationStep = 0, decorationIndex = 0;
    bool decorationCancelChosen = false;
    // Extension screen.
    std::int32_t extensionKind = 0, extensionStep = 0;
    bool extensionCancelChosen = false;
    // Config screen.
    std::int32_t configItem = 0, configStep = 0, colourChoice = 0, savedVolumeLevel = 0;
    bool configCancelChosen = false;
};

// What only the application can do, each taking effect at once. The application sets them up;
// an empty link does nothing (and reports no file written or read).
struct Links {
    // The save and load dialogs: true when a file was written or read (the player is told either
    // way).
    std::function<bool()> save, load;
    // The frame loop ends after this frame.
    std::function<void()> quit;
};

// The menu's state; it shares the services with the other subsystems.
struct Menus : virtual core::Services {
    // Copied, never moved: a Game moved through each of its records would move the one shared
    // Services more than once.
    Menus() = default;
    Menus(const Menus&) = default;
    Menus& operator=(const Menus&) = default;

    MenuState menu;
    // Copied with the record: whoever copies linked Menus links the copy anew.
    Links menuLinks;
};

// What a menu works on: the economy and the town it shows and changes, and its own state. The
// application's Game is one, with the application's own state added.
struct World : economy::Economy, town::Town, Menus {};

// Each calls its link in Menus::menuLinks; an empty link does nothing.
bool saveFromMenu(World& world);
bool loadFromMenu(World& world);
void quitFromMenu(World& world);

void loadMenuImages(World& world);
void resetMenuState(MenuState& menu);
void updateMenu(World& world);
void drawMenu(const World& world);

}  // namespace menus
