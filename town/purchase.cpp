// How much one customer may buy at the register (the sale itself changes the shop and is made
// where the subsystems meet).
#include "town/town.h"

namespace town {

int largestPurchase(int industryLevel) {
    if (industryLevel <= 0) return 3;
    if (industryLevel <= 3) return 4;
    if (industryLevel <= 5) return 5;
    if (industryLevel <= 8) return 8;
    return 10;
}

}  // namespace town
