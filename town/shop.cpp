// The shop as the town sees it, through the town's links.
#include "town/town.h"

namespace town {

ShopView shopView(const Town& town) { return town.townLinks.shopView ? town.townLinks.shopView() : ShopView{}; }

void completePurchase(Town& town) {
    if (town.townLinks.completePurchase) town.townLinks.completePurchase();
}

void setShopStyle(Town& town, int kind, std::int32_t id) {
    if (town.townLinks.setShopStyle) town.townLinks.setShopStyle(kind, id);
}

}  // namespace town
