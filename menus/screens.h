// The update and drawing of each menu screen, called by the dispatch in main_menu.cpp.
#pragma once

#include "menus/menus.h"

namespace menus {

void updateMainMenu(World& game);
void drawMainMenu(World& game);
void updateGoodsMenu(World& game);
void drawGoodsMenu(World& game);
void updateInvestmentMenu(World& game);
void drawInvestmentMenu(World& game);
void updatePublicityMenu(World& game);
void drawPublicityMenu(World& game);
void updateInformationMenu(World& game);
void drawInformationMenu(World& game);
void updateDecorationMenu(World& game);
void drawDecorationMenu(World& game);
void updateExtensionMenu(World& game);
void drawExtensionMenu(World& game);
void updateConfigMenu(World& game);
void drawConfigMenu(World& game);

}  // namespace menus
