// Placeholders for operations not built yet; each is removed when its real version lands.
#include "app/game.h"

namespace menus {

void loadMenuImages(Game&) {}
void resetMenuState(MenuState& menu) { menu = MenuState{}; }
void updateMenu(Game&) {}
void drawMenu(Game&) {}

}  // namespace menus
