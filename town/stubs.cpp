// Placeholders for operations not built yet; each is removed when its real version lands.
#include "app/game.h"

namespace town {

void loadTownMap(Game&) {}
void rebuildTownMap(Game&) {}
void applySeason(Game&) {}
void applyPatches(Game&, const std::vector<MapPatch>&, bool) {}
void drawMapLayer(Game&, int) {}
void drawTown(Game&) {}
void scrollCamera(Game&) {}
bool isWalkable(const Game&, int, int) { return false; }
int seasonOfMonth(int) { return 4; }
void loadTownObjects(Game&) {}
void loadDecorations(Game&) {}
void loadCustomerData(Game&) {}
void clearCustomers(Game&) {}
void updateCustomers(Game&) {}
void drawClerk(Game&) {}
void drawCustomers(Game&) {}
bool findPath(Game&, Cell, Cell) { return false; }
void takeRoute(Game&, std::deque<Cell>&) {}
void completePurchase(Game&) {}
void loadComments(Game&) {}
void commentRoll(Customer&) {}
void drawComments(Game&) {}

}  // namespace town
