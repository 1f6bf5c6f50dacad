// The update and drawing of each menu screen, called by the dispatch in main_menu.cpp.
#pragma once

struct Game;

namespace menus {

void updateMainMenu(Game& game);
void drawMainMenu(Game& game);
void updateGoodsMenu(Game& game);
void drawGoodsMenu(Game& game);
void updateInvestmentMenu(Game& game);
void drawInvestmentMenu(Game& game);
void updatePublicityMenu(Game& game);
void drawPublicityMenu(Game& game);
void updateInformationMenu(Game& game);
void drawInformationMenu(Game& game);
void updateDecorationMenu(Game& game);
void drawDecorationMenu(Game& game);
void updateExtensionMenu(Game& game);
void drawExtensionMenu(Game& game);
void updateConfigMenu(Game& game);
void drawConfigMenu(Game& game);

}  // namespace menus
