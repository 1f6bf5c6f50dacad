// The update and drawing of each menu screen, called by the dispatch in main_menu.cpp.
#pragma once

#include "menus/menus.h"

namespace menus {

void updateMainMenu(World& world);
void drawMainMenu(const World& world);
void updateGoodsMenu(World& world);
void drawGoodsMenu(const World& world);
void updateInvestmentMenu(World& world);
void drawInvestmentMenu(const World& world);
void updatePublicityMenu(World& world);
void drawPublicityMenu(const World& world);
void updateInformationMenu(World& world);
void drawInformationMenu(const World& world);
void updateDecorationMenu(World& world);
void drawDecorationMenu(const World& world);
// A table of the chosen kind with fewer rows than the screen offers is a data error, reported once
// as the screen comes to show it (the drawing cannot report).
void reportShortDecorationTable(World& world);
void updateExtensionMenu(World& world);
void drawExtensionMenu(const World& world);
void updateConfigMenu(World& world);
void drawConfigMenu(const World& world);

}  // namespace menus
