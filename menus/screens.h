// The update and drawing of each menu screen, called by the dispatch in main_menu.cpp.
#pragma once

#include "menus/menus.h"

namespace menus {

void updateMainMenu(World& world);
void drawMainMenu(World& world);
void updateGoodsMenu(World& world);
void drawGoodsMenu(World& world);
void updateInvestmentMenu(World& world);
void drawInvestmentMenu(World& world);
void updatePublicityMenu(World& world);
void drawPublicityMenu(World& world);
void updateInformationMenu(World& world);
void drawInformationMenu(World& world);
void updateDecorationMenu(World& world);
void drawDecorationMenu(World& world);
void updateExtensionMenu(World& world);
void drawExtensionMenu(World& world);
void updateConfigMenu(World& world);
void drawConfigMenu(World& world);

}  // namespace menus
