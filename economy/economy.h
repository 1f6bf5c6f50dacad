// The shop economy: the shop's state and calendar, goods and their weekly buy prices, the weekly
// settlement, investments and facilities, titles, publicity, extensions, notices with the random
// events, and the timed event effect.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notices.h"
#include "core/services.h"

namespace economy {

using core::GoodsCount;
using core::ObjectCount;
using core::WeeksPerYear;
inline constexpr int MaxOrders = 30;
inline constexpr std::int64_t MoneyLimit = 999'999'999'999LL;
using core::PlannedLimit;

enum InvestmentTrack : std::int32_t { GoodsTrack = 0, IndustryTrack = 1, PublicTrack = 2 };
// The goods track stops at these levels with its gauge full until the shop is extended
// (stage 1 at level 3, stage 2 at level 6).
constexpr bool goodsTrackWaitsForExtension(int goodsLevel) { return goodsLevel == 3 || goodsLevel == 6; }

// Frames of running world time between two notice windows.
inline constexpr int NoticePauseFrames = 120;

struct GoodsOrder {
    std::int32_t goodsIndex = 0;
    std::int32_t quantity = 0;
    std::int32_t weeksLeft = 0;
};

using core::GameDate;

// Fields in save-file order.
struct ShopState {
    std::int32_t peerage = 0;
    std::int32_t goodsLevel = 0, industryLevel = 0, publicLevel = 0;
    std::int32_t shopStage = 0;
    std::int64_t money = 0;
    std::array<std::int32_t, GoodsCount> stock{};
    std::array<std::int32_t, GoodsCount> unitsSold{};
    std::vector<GoodsOrder> orders;
    std::int32_t popularity = 0;
    std::int32_t salesBeforePopularityDrop = 0;
    std::int32_t warehouseStage = 0;
    std::int32_t floorStyle = 0, wallStyle = 0, clerkStyle = 0;
    bool publicityUsedThisMonth = false;
    std::array<bool, ObjectCount> milestoneObjectPlaced{};
    std::array<std::int32_t, 3> investmentDone{};
    std::array<std::int32_t, 3> investmentPlanned{};
    std::array<std::int32_t, 3> investmentTotal{};
    std::array<std::int64_t, 2> reservedTotals{};
    std::int32_t salesThisMonth = 0, salesLastMonth = 0, salesThisYear = 0, salesLastYear = 0;
};

struct Goods {
    std::int32_t id = 0;
    std::string name;
    std::int32_t requiredLevel = 0;
    std::array<std::int32_t, 3> basePrice{}, priceRange{}, priceStep{}, sellPrice{}, purchaseWeeks{};
    std::array<std::int32_t, WeeksPerYear> weeklyBuyPrice{};
    std::array<std::int32_t, WeeksPerYear> lastYearBuyPrice{};
    bool trendFalling = false;
    std::int32_t trendWeeksLeft = 0;
};

struct Facility {
    std::int32_t level = 0, levelCost = 0, weeklyLimit = 0;
    std::string facilityName, facilityEffect;
};

struct Peerage {
    std::int32_t id = 0;
    std::string title;
    std::int32_t requiredInvestment = 0;
};

struct Publicity {
    std::int32_t id = 0;
    std::string name;
    std::int32_t cost = 0, popularityGain = 0, requiredPeerage = 0;
    std::string effectText, explanation;
};

struct ShopExtension {
    std::int32_t id = 0, reservedNumber = 0, cost = 0;
    std::string purpose;
    std::array<std::string, 3> conditionLines;
};

struct WarehouseExtension {
    std::int32_t id = 0, requiredPeerage = 0, cost = 0, capacity = 0;
    std::string purpose, condition;
};

struct GameEvent {
    std::int32_t id = 0, reservedNumber = 0, displayFrames = 0;
    std::string title;
    std::array<std::string, 6> lines;
};

struct EventWindow {
    int windowImage = -1;
    std::int32_t currentId = 0, countdown = 0, pause = 0;
};

struct ActiveEffect {
    std::int32_t eventId = 0, goodsIndex = 0, weeksLeft = 0;
};

// What the last week's end did beside the rules' own records, kept for reports only: no rule
// reads it and a save leaves it out.
struct WeekEndReport {
    std::int64_t lostUnits = 0;  // ordered units a full warehouse could not take in
    std::int64_t refund = 0;     // planned investment money paid back at a standstill
    std::int64_t credit = 0;     // the price of the goods the guild stocked on credit
    std::int32_t creditUnits = 0;
};

// The sales milestone object at an index of the objects table (a missing row is a data error
// reported by the side that holds the table; nothing is returned then).
struct MilestoneObject {
    std::string name;
    std::int32_t unitsSoldRequired = 0;
};

// What the economy does outside itself, each at the point where it happens, in the step's order.
// The application sets them up; an empty link does nothing (and finds no milestone object), so an
// Economy stands alone.
struct Links {
    // The shop or the town changed shape (shop extension, goods level rise, milestone object, public
    // level 7): the town map is rebuilt, after the customers leave when the flag is set.
    std::function<void(bool customersLeave)> rebuildTown;
    // A new season began: the town takes the season's forms.
    std::function<void()> changeTownSeason;
    // The notice of the highest title was closed: the ending roll starts.
    std::function<void()> startEndingRoll;
    std::function<std::optional<MilestoneObject>(int index)> milestoneObject;
};

// The economy's tables and live state; it shares the services with the other subsystems.
struct Economy : virtual core::Services {
    // Copied, never moved: a Game moved through each of its records would move the one shared
    // Services more than once.
    Economy() = default;
    Economy(const Economy&) = default;
    Economy& operator=(const Economy&) = default;

    ShopState shop;
    std::vector<Goods> goods;
    std::array<std::vector<Facility>, 3> investments;
    std::vector<Peerage> peerage;
    std::vector<Publicity> publicity;
    std::vector<ShopExtension> shopExtensions;
    std::vector<WarehouseExtension> warehouseExtensions;
    std::vector<GameEvent> events;
    std::deque<std::int32_t> eventQueue;
    EventWindow eventWindow;
    std::int32_t nextRandomEventId = 0, weeksToNextRandomEvent = 0;
    ActiveEffect activeEffect;
    WeekEndReport weekEnd;
    // Copied with the record: whoever copies a linked Economy links the copy anew.
    Links economyLinks;
};

// ---- Tables --------------------------------------------------------------------------------
// A table shorter than the rules address is reported once at load (the loaders report a short
// table, reportEmptyTables one whose file did not open), so the queries and the drawing look rows
// up without reporting; a step that changes the game reports what it finds missing.

using core::rowAt;
// After the loaders: each of the economy's tables left without a row (its file did not open; the
// loader showed its own two boxes) is reported as a data error, once, as a short table is.
void reportEmptyTables(Economy& economy);

// ---- Shop state --------------------------------------------------------------------------

// Both keep money within +-MoneyLimit whatever the amount.
void addMoney(ShopState& shop, std::int64_t amount);
void subtractMoney(ShopState& shop, std::int64_t amount);
// Adds delta to popularity, kept within 0..100.
void changePopularity(ShopState& shop, std::int32_t delta);
// A customer's payment: money (clamped) and the month's and year's sales, which saturate at the
// 32-bit limits.
void recordSale(ShopState& shop, std::int64_t revenue);
void recomputeShopStage(ShopState& shop);
int unlockedGoodsCount(const Economy& economy);
int warehouseUsed(const Economy& economy);
int onOrderQuantity(const Economy& economy, int goodsIndex);
long long totalUnitsSold(const ShopState& shop);
void newGameShopState(ShopState& shop);

// ---- Goods and prices --------------------------------------------------------------------

void loadGoodsCatalogue(Economy& economy);
void initPriceHistory(Economy& economy);
void rollPriceTrend(Economy& economy, int goodsIndex);
void weeklyPriceMove(Economy& economy);
void rollYearPriceHistory(Economy& economy);
int currentBuyPrice(const Economy& economy, int goodsIndex);
int effectiveBuyPrice(const Economy& economy, int goodsIndex);
int lastWeekBuyPrice(const Economy& economy, int goodsIndex);
int weekBeforeLastBuyPrice(const Economy& economy, int goodsIndex);
int thisMonthAverage(const Economy& economy, int goodsIndex);
int lastMonthAverage(const Economy& economy, int goodsIndex);
int thisYearAverage(const Economy& economy, int goodsIndex);
int lastYearAverage(const Economy& economy, int goodsIndex);
int orderLeadWeeks(const Economy& economy, int goodsIndex);
int currentSellPrice(const Economy& economy, int goodsIndex);
// The catalogue row, or nullptr outside the catalogue (a short catalogue is reported at load).
const Goods* goodsAt(const Economy& economy, int goodsIndex);

// ---- Weekly settlement -------------------------------------------------------------------

void advanceCalendar(Economy& economy);

// ---- Investments and titles --------------------------------------------------------------

void loadInvestmentTables(Economy& economy);
int trackLevel(const ShopState& shop, int track);
const Facility* nextFacility(const Economy& economy, int track);
// done / levelCost of the next row, 0..1 (1 at level 9).
double investmentProgress(const Economy& economy, int track);
std::vector<const Facility*> builtFacilities(const Economy& economy, int track);
// Pays an amount in: money is taken at once, planned is capped at 99,999,999.
void payInvestment(Economy& economy, int track, std::int32_t amount);

// What a track's next level asks, for the player to plan with. `stillNeeded` is the money the
// level still waits for beyond the applied and planned money (0 when enough is paid in); a
// payment above it goes on towards the levels after. `weeksAtLimit` is the weeks the rest of
// the level takes when every week brings the full weekly limit (0 when the level is applied in
// full, -1 when the limit is 0 or less and the level can never be reached).
struct LevelPlan {
    std::int32_t cost = 0;
    std::int32_t weeklyLimit = 0;
    std::int64_t stillNeeded = 0;
    std::int32_t weeksAtLimit = 0;
};
// Empty at level 9 and when the next row is missing (a data error the loader reported).
std::optional<LevelPlan> levelPlan(const Economy& economy, int track);
void loadPeerageTable(Economy& economy);
std::string currentTitle(const Economy& economy);
// Reward and levy amount for a title index.
std::int32_t titleAmount(int peerage);
// The money applied to the three tracks together: what titles are granted for.
std::int64_t totalInvested(const ShopState& shop);
// The next title's row, or nullptr at the highest title (or when the table is short).
const Peerage* nextTitle(const Economy& economy);

// ---- Publicity ---------------------------------------------------------------------------

void loadPublicityTable(Economy& economy);
bool campaignAvailable(const Economy& economy, int row);
void runCampaign(Economy& economy, int row);

// ---- Extensions --------------------------------------------------------------------------

void loadExtensionTables(Economy& economy);
int warehouseCapacity(const Economy& economy);
std::optional<std::string> shopExtensionRefusal(const Economy& economy);
void extendShop(Economy& economy);
std::optional<std::string> warehouseExtensionRefusal(const Economy& economy);
void extendWarehouse(Economy& economy);

// ---- Notices and random events -----------------------------------------------------------

void loadEventTable(Economy& economy);
void pushNotice(Economy& economy, int id);
void rollNextRandomEvent(Economy& economy);
void openNextNotice(Economy& economy);
void updateEventWindow(Economy& economy);
void drawEventWindow(const Economy& economy);
// The in-game scene's notice timing, once per frame of running world time: lowers the pause,
// then opens the next queued notice when the pause is over (window open, EventNotice sound).
void updateNoticeTiming(Economy& economy);

// ---- Player actions ----------------------------------------------------------------------
// Every action a menu commits. A check returns the refusal text the player sees, or nothing when
// the action is allowed; an operation checks, then applies the action with its sound and log
// line and returns nothing, or returns the refusal and changes nothing.

using Refusal = std::optional<std::string>;

// Units that may still be ordered: capacity - stock - units on order, never below 0.
int warehouseFreeSpace(const Economy& economy);
// Whether an order can be started at all (money, order slots).
Refusal orderOpenRefusal(const Economy& economy);
Refusal orderRefusal(const Economy& economy, int goodsIndex, std::int64_t quantity);
// The order's price in 64 bits (9999 units of a dear good would overflow 32 bits).
std::int64_t orderTotal(const Economy& economy, int goodsIndex, std::int64_t quantity);
Refusal orderGoods(Economy& economy, int goodsIndex, std::int64_t quantity);

// The money a track can still take: the level costs up to the level it may reach now (the goods
// track stops with a full gauge before a shop extension), less the applied and the planned
// money, and no more than the planned limit leaves.
std::int64_t investmentRoom(const Economy& economy, int track);
Refusal investmentOpenRefusal(const Economy& economy, int track);
Refusal investmentRefusal(const Economy& economy, int track, std::int64_t amount);
Refusal invest(Economy& economy, int track, std::int64_t amount);

Refusal campaignOpenRefusal(const Economy& economy);
Refusal campaignRefusal(const Economy& economy, int row);
Refusal startCampaign(Economy& economy, int row);

// Check, then extendShop / extendWarehouse.
Refusal buildShopExtension(Economy& economy);
Refusal buildWarehouseExtension(Economy& economy);

// ---- Effects outside the economy -------------------------------------------------------------
// Each calls its link in Economy::economyLinks; an empty link does nothing.

void rebuildTown(Economy& economy, bool customersLeave);
void changeTownSeason(Economy& economy);
void startEndingRoll(Economy& economy);
// Nothing when the link is empty or the row is missing.
std::optional<MilestoneObject> milestoneObject(Economy& economy, int index);

// ---- The sale at the register ------------------------------------------------------------

// The most units one customer buys at an industry level.
int largestPurchase(int industryLevel);
// Sales between two drops of popularity by one; the countdown starts again from here.
inline constexpr std::int32_t SalesPerPopularityDrop = 10;
// What a customer paid for.
struct Sale {
    int goodsIndex = 0;
    std::int32_t quantity = 0;
    std::int64_t revenue = 0;
};
// A customer at the register picks one of the unlocked goods and buys 1..largestPurchase units
// of it (no more than the stock) at the current sell price: stock, units sold, money and sales
// move, every SalesPerPopularityDrop-th sale costs one popularity, and the Money sound and a log
// line tell of it. A stock-out costs one popularity instead (StockOut sound, log line). Returns
// the sale, or nothing when nothing was sold (nothing on sale, a stock-out).
std::optional<Sale> sellToCustomer(Economy& economy);

// ---- Invariants --------------------------------------------------------------------------
// What every state the rules can reach holds, one list for every caller: the loader refuses a
// save that breaks one (naming the first), the headless players check them every week.

enum class Invariant : std::int32_t {
    Money,                // money within +-MoneyLimit
    Levels,               // levels, title and warehouse stage within their ranges
    Counters,             // popularity 0..100; sales, units sold and investment counters not below 0
    GoodsLevelFitsStage,  // the goods level one the shop stage allows (0..3, 4..6, 7..9)
    Stock,                // no stock below 0 or of locked goods; the total within the capacity plus
                          // what the new game and the level rises hand out; orders of unlocked goods
    PriceHistory,         // a buy price in every week up to the date (this year and last), none after
};
struct BrokenInvariant {
    Invariant which = Invariant::Money;
    std::string reason;  // in the player's words, for a refused save
};
std::vector<BrokenInvariant> brokenInvariants(const Economy& economy);
std::optional<BrokenInvariant> firstBrokenInvariant(const Economy& economy);
// The invariant in a few English words, for the headless players' logs.
const char* invariantName(Invariant which);

// ---- Timed event effect ------------------------------------------------------------------

void startTimedEffect(ActiveEffect& effect, int id);
bool isEffectActive(const ActiveEffect& effect, int id);
void tickActiveEffect(Economy& economy);
// The name the HUD shows for a timed event, empty for any other id.
const char* effectName(int id);

}  // namespace economy
