// Placeholders for operations not built yet; each is removed when its real version lands.
#include "app/game.h"

namespace app {

void updateTitle(Game&) {}
void drawTitle(Game&) {}
void updateInGame(Game&) {}
void drawInGame(Game&) {}
void loadEndingEntries(Game&) {}
void updateEnding(Game&) {}
void drawEnding(Game&) {}
bool saveGame(Game&) { return false; }
bool loadGame(Game&) { return false; }
bool loadScripts(Game&) { return true; }
void startScript(Game&, std::int32_t) {}
void stepScript(Game&) {}

}  // namespace app
