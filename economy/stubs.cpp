// Placeholders for operations not built yet; each is removed when its real version lands.
#include "app/game.h"

namespace economy {

// Gives the economy operations bodies that change nothing and answer with neutral values: zero,
// false, null or empty. Code calling them can be built and run, but no money moves, no week passes
// and no table is filled.
void addMoney(ShopState&, std::int64_t) {}
void subtractMoney(ShopState&, std::int64_t) {}
void recomputeShopStage(ShopState&) {}
int unlockedGoodsCount(const Game&) { return 0; }
int warehouseUsed(const Game&) { return 0; }
int onOrderQuantity(const Game&, int) { return 0; }
long long totalUnitsSold(const ShopState&) { return 0; }
void newGameShopState(ShopState&) {}
void loadGoodsCatalogue(Game&) {}
void initPriceHistory(Game&) {}
void rollPriceTrend(Game&, int) {}
void weeklyPriceMove(Game&) {}
void rollYearPriceHistory(Game&) {}
int currentBuyPrice(Game&, int) { return 0; }
int effectiveBuyPrice(Game&, int) { return 0; }
int lastWeekBuyPrice(Game&, int) { return 0; }
int weekBeforeLastBuyPrice(Game&, int) { return 0; }
int thisMonthAverage(Game&, int) { return 0; }
int lastMonthAverage(Game&, int) { return 0; }
int thisYearAverage(Game&, int) { return 0; }
int lastYearAverage(Game&, int) { return 0; }
// Answers 1 where the other numeric queries give 0, so an order still has a lead time of one week.
int orderLeadWeeks(Game&, int) { return 1; }
int currentSellPrice(Game&, int) { return 0; }
// Callers must be ready for null here, as with nextFacility.
const Goods* goodsAt(Game&, int) { return nullptr; }
void advanceCalendar(Game&) {}
void loadInvestmentTables(Game&) {}
int trackLevel(const ShopState&, int) { return 0; }
const Facility* nextFacility(Game&, int) { return nullptr; }
double investmentProgress(Game&, int) { return 0.0; }
std::vector<const Facility*> builtFacilities(Game&, int) { return {}; }
void payInvestment(Game&, int, std::int32_t) {}
void loadPeerageTable(Game&) {}
std::string currentTitle(Game&) { return {}; }
std::int32_t titleAmount(int) { return 0; }
void loadPublicityTable(Game&) {}
bool campaignAvailable(Game&, int) { return false; }
void runCampaign(Game&, int) {}
void loadExtensionTables(Game&) {}
// Together with the zero from warehouseUsed this leaves no free space, so no positive quantity
// fits.
int warehouseCapacity(Game&) { return 0; }
// An empty optional carries no refusal text; a caller that takes this as permission goes on to
// extendShop, which does nothing.
std::optional<std::string> shopExtensionRefusal(Game&) { return std::nullopt; }
void extendShop(Game&) {}
std::optional<std::string> warehouseExtensionRefusal(Game&) { return std::nullopt; }
void extendWarehouse(Game&) {}
void loadEventTable(Game&) {}
void pushNotice(Game&, int) {}
void drawNextRandomEvent(Game&) {}
void openNextNotice(Game&) {}
void updateEventWindow(Game&) {}
void drawEventWindow(Game&) {}
// The three effect operations agree with each other: starting records nothing, the query is false
// and the tick has nothing to count down.
void startTimedEffect(ActiveEffect&, int) {}
bool isEffectActive(const ActiveEffect&, int) { return false; }
void tickActiveEffect(Game&) {}

}  // namespace economy
