// The headless session: start-up on the fake machine, the way into the town, the frame step with
// the strategies, the weekly records and invariants, and the state checksum.
#include "tools/sim/sim.h"

#include "app/save.h"
#include "platform/fake/fake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {

// Frames a notice stays open before a player who reads it closes it with Z.
constexpr std::int32_t NoticeReadFrames = 90;
// Frames between two presses on the title and in the opening story.
constexpr std::int64_t PressInterval = 20;

// stepFrame lets the strategy act only when this holds, so orders and investments are made only at
// moments when no script, menu or notice is in the way.
bool townHasInput(const Game& game) {
    return game.scene == app::InGame && !game.script.scriptActive && !game.menuOpen && !game.eventWindowOpen;
}

// ---- Strategies -----------------------------------------------------------------------------

int offeredCount(Game& game) { return std::clamp(economy::unlockedGoodsCount(game), 0, economy::GoodsCount); }

// The track whose next level needs the least money still, among those that can take money.
std::optional<int> nearestTrack(Game& game) {
    std::optional<int> best;
    std::int64_t bestNeed = 0;
    for (int track : {economy::GoodsTrack, economy::IndustryTrack, economy::PublicTrack}) {
        // A set result means the track refuses money at present, and it is passed over. The same
        // convention holds for the other calls with a refusal as their result, and for invest.
        if (economy::investmentOpenRefusal(game, track)) continue;
        const economy::Facility* next = economy::nextFacility(game, track);
        if (!next) continue;
        const auto t = static_cast<std::size_t>(track);
        // Money already planned counts as paid: a level of 5000 with 3000 done and 1500 planned
        // still needs 500. The floor of 1 covers a level that is fully planned.
        const std::int64_t need = std::max<std::int64_t>(
            std::int64_t{next->levelCost} - game.shop.investmentDone[t] - game.shop.investmentPlanned[t], 1);
        // The strict comparison leaves a tie with the track listed first, so goods come before
        // industry and industry before public.
        if (!best || need < bestNeed) {
            best = track;
            bestNeed = need;
        }
    }
    return best;
}

// Whether the title allows the next shop extension while the goods track waits for it (at level
// 3 or 6): then the goods gauge is filled first and the money saved for the extension.
bool shopExtensionInReach(const Game& game) {
    const economy::ShopState& shop = game.shop;
    return (shop.shopStage == 0 && shop.peerage >= 3 && shop.goodsLevel == 3) ||
           (shop.shopStage == 1 && shop.peerage >= 6 && shop.goodsLevel == 6);
}

// The present stage is also the index of the next extension. When none is left the cost is 0, so
// the subtraction in fundNearestLevels changes nothing.
std::int64_t shopExtensionCost(const Game& game) {
    const int stage = game.shop.shopStage;
    if (stage < 0 || static_cast<std::size_t>(stage) >= game.shopExtensions.size()) return 0;
    return game.shopExtensions[static_cast<std::size_t>(stage)].cost;
}

// Pays up to `budget` into the nearest track, then into the next nearest while money is left;
// the goods gauge first while a shop extension is in reach.
void fundNearestLevels(Game& game, std::int64_t budget) {
    // While the extension is in reach the goods gauge takes the budget first, and nothing goes to
    // another track until it is full. Then the extension's cost is held back: a budget of 4000
    // against a cost of 6000 drops to -2000, the loop below does not run and the money stays in
    // the shop.
    if (shopExtensionInReach(game) && budget > 0) {
        const std::int64_t amount = std::min(budget, economy::investmentRoom(game, economy::GoodsTrack));
        if (amount > 0 && !economy::invest(game, economy::GoodsTrack, amount)) budget -= amount;
        if (economy::investmentRoom(game, economy::GoodsTrack) > 0) return;  // the gauge comes first
        budget -= shopExtensionCost(game);
    }
    // There are three tracks, hence at most three rounds. The nearest one is looked up again each
    // time because a payment changes what is still needed. A refusal or an amount of 0 ends the
    // search, since the next round could pick the same track again.
    for (int round = 0; round < 3 && budget > 0; ++round) {
        const std::optional<int> track = nearestTrack(game);
        if (!track) return;
        const std::int64_t amount = std::min({budget, economy::investmentRoom(game, *track), game.shop.money});
        if (amount <= 0 || economy::invest(game, *track, amount)) return;
        budget -= amount;
    }
}

// Orders each offered good up to `target(k)` units in stock and on order, dearest shortfall first,
// within the free space and the money above `reserve`.
template <class Target>
void restock(Game& game, std::int64_t reserve, Target target) {
    const int offered = offeredCount(game);
    std::vector<std::pair<std::int64_t, int>> needs;
    for (int k = 0; k < offered; ++k) {
        // Units on their way count as stock, so a good is not ordered a second time while its
        // delivery is pending.
        const std::int64_t have =
            std::int64_t{game.shop.stock[static_cast<std::size_t>(k)]} + economy::onOrderQuantity(game, k);
        const std::int64_t need = target(k) - have;
        if (need > 0) needs.emplace_back(need, k);
    }
    // The order goes by missing units, not by price: shortfalls of 5, 12 and 12 are served as 12,
    // 12, 5, and the stable sort leaves the equal ones in the order of their goods numbers.
    std::stable_sort(needs.begin(), needs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [need, k] : needs) {
        const std::int64_t price = std::max(economy::effectiveBuyPrice(game, k), 1);
        // Money and free space are read again for each good, because the orders before it may have
        // used some up. With 2500 in hand, a reserve of 1500 and a price of 30 the result is 33
        // units. Money below the reserve gives 0 or less and no order. The price was raised to at
        // least 1 to keep this division valid.
        const std::int64_t affordable = (game.shop.money - reserve) / price;
        const std::int64_t quantity = std::min({need, affordable, std::int64_t{economy::warehouseFreeSpace(game)}});
        if (quantity > 0) economy::orderGoods(game, k, quantity);
    }
}

// Works like shopExtensionCost: the present stage indexes the next extension, and 0 comes back
// when there is none.
std::int64_t warehouseCost(Game& game) {
    const int stage = game.shop.warehouseStage;
    if (stage < 0 || static_cast<std::size_t>(stage) >= game.warehouseExtensions.size()) return 0;
    return game.warehouseExtensions[static_cast<std::size_t>(stage)].cost;
}

// Tight means that less than a quarter is free. With a capacity of 200, 49 free units are tight
// (196 < 200) and 50 are not.
bool warehouseTight(Game& game) {
    return economy::warehouseFreeSpace(game) * 4 < economy::warehouseCapacity(game);
}

// Nothing offered in stock and nothing on order: a shop keeper then spends what there is on goods.
bool shelvesBare(Game& game) {
    // A pending order means goods are coming, so the shelves do not count as bare even with no
    // stock. The strategies that keep a reserve drop it to 0 when this is true; otherwise a poor
    // shop could hold on to its money and never have anything to sell.
    if (!game.shop.orders.empty()) return false;
    const int offered = offeredCount(game);
    for (int k = 0; k < offered; ++k)
        if (game.shop.stock[static_cast<std::size_t>(k)] > 0) return false;
    return true;
}

// Restocks to cover delivery time, keeps a reserve, runs a campaign when popularity sags, saves
// for extensions and funds the nearest level.
void actCareful(Session& s) {
    Game& game = *s.game;
    // Worked out once, before anything is ordered, and used for the whole turn: peerage 2 gives
    // 1500 + 2000 = 3500.
    const std::int64_t reserve = shelvesBare(game) ? 0 : 1500 + static_cast<std::int64_t>(game.shop.peerage) * 1000;
    // Tried before restocking, so that goods do not use up the money first.
    economy::buildShopExtension(game);
    restock(game, reserve, [&](int k) {
        // The floor of 2 units a week keeps goods that have not sold yet in stock. The target
        // covers the delivery time and two more weeks: 4.5 sales a week with a lead of 1 week give
        // 13.5, rounded up to 14.
        const double perWeek = std::max(s.weeklySales[static_cast<std::size_t>(k)], 2.0);
        return static_cast<std::int64_t>(std::ceil(perWeek * (economy::orderLeadWeeks(game, k) + 2)));
    });
    if (game.shop.popularity < 60 && !economy::campaignOpenRefusal(game)) {
        // The cheapest campaign that lifts popularity back to 70, else the strongest one a third of
        // the spare money pays for.
        std::optional<int> chosen;
        // Each affordable row replaces the one before until a row reaches 70, so the choice relies
        // on the table running from cheap and weak to dear and strong. From popularity 55, gains
        // of 5, 10 and 20 lead to 60, 65 and 75, and the third row is taken; if it cost too much,
        // the second would stay chosen.
        for (int row = 0; row < static_cast<int>(game.publicity.size()); ++row) {
            const economy::Publicity& campaign = game.publicity[static_cast<std::size_t>(row)];
            if (!economy::campaignAvailable(game, row) || campaign.cost * 3 > game.shop.money - reserve) continue;
            chosen = row;
            if (game.shop.popularity + campaign.popularityGain >= 70) break;
        }
        if (chosen) economy::startCampaign(game, *chosen);
    }
    // When the warehouse is tight but cannot be extended now, the cost is kept out of the
    // investments so that it can build up over the weeks.
    std::int64_t saving = 0;
    if (warehouseTight(game) && !economy::warehouseExtensionRefusal(game) &&
        game.shop.money - warehouseCost(game) >= reserve) {
        economy::buildWarehouseExtension(game);
    } else if (warehouseTight(game)) {
        saving = warehouseCost(game);
    }
    // The money is read again after the purchases above. The budget may be negative here, and
    // fundNearestLevels then does nothing.
    fundNearestLevels(game, game.shop.money - reserve - saving);
}

// Once a month: restocks for five weeks, extends when it can, pays half the spare money in.
void actRelaxed(Session& s) {
    Game& game = *s.game;
    // act runs at most once a week, so week 0 makes this a monthly turn; bare shelves allow a turn
    // in any week.
    if (game.date.week != 0 && !shelvesBare(game)) return;
    const std::int64_t reserve = shelvesBare(game) ? 0 : 1000;
    economy::buildShopExtension(game);
    restock(game, reserve, [&](int k) {
        const double perWeek = std::max(s.weeklySales[static_cast<std::size_t>(k)], 2.0);
        return static_cast<std::int64_t>(std::ceil(perWeek * 5));
    });
    if (warehouseTight(game) && game.shop.money - warehouseCost(game) >= reserve) economy::buildWarehouseExtension(game);
    // With 5000 in hand and a reserve of 1000, 2000 go into the tracks. Below the reserve the
    // budget is not positive and nothing is paid.
    fundNearestLevels(game, (game.shop.money - reserve) / 2);
}

// Every third month: a little of each good, and every other coin into the nearest level.
void actPoor(Session& s) {
    Game& game = *s.game;
    // Months count from 0, so the turns fall in months 0, 3, 6 and so on, in their first week.
    if (game.date.week != 0 || game.date.month % 3 != 0) return;
    restock(game, 0, [](int) { return std::int64_t{8}; });
    fundNearestLevels(game, game.shop.money);
}

// Never orders after the starting stock; every week pays all its money into the tracks, nearest
// level first, each within the weekly limit of its next row so that nothing waits as planned.
void actFarm(Session& s) {
    Game& game = *s.game;
    for (int round = 0; round < 3 && game.shop.money > 0; ++round) {
        const std::optional<int> track = nearestTrack(game);
        if (!track) return;
        const economy::Facility* next = economy::nextFacility(game, *track);
        const auto t = static_cast<std::size_t>(*track);
        // Subtracting what is already planned leaves the part of the weekly limit still open: a
        // limit of 3000 with 1000 planned allows 2000 more.
        const std::int64_t limit = next ? std::int64_t{next->weeklyLimit} - game.shop.investmentPlanned[t] : 0;
        const std::int64_t amount = std::min({game.shop.money, economy::investmentRoom(game, *track), limit});
        if (amount <= 0 || economy::invest(game, *track, amount)) return;
    }
}

// Orders the most the free space allows every week, the space shared out evenly among the offered
// goods and the rest to the cheapest, as far as the money goes; never invests.
void actHoard(Session& s) {
    Game& game = *s.game;
    const int offered = offeredCount(game);
    for (int k = 0; k < offered; ++k) {
        // Dividing what is free now by the goods still to come shares the space evenly without
        // losing the remainder. If each order takes its units off the free space, 100 units over 3
        // goods go out as 33, 33 and 34. The divisor is at least 1 because k stays below offered.
        const std::int64_t share = economy::warehouseFreeSpace(game) / (offered - k);
        const std::int64_t affordable = game.shop.money / std::max(economy::effectiveBuyPrice(game, k), 1);
        const std::int64_t quantity = std::min(share, affordable);
        if (quantity > 0) economy::orderGoods(game, k, quantity);
    }
    // Space is left over when some goods could not be afforded at their full share. Equal prices
    // go to the lowest goods number, and the test of offered below stops an order for good 0 when
    // nothing is offered at all.
    int cheapest = 0;
    for (int k = 1; k < offered; ++k)
        if (economy::effectiveBuyPrice(game, k) < economy::effectiveBuyPrice(game, cheapest)) cheapest = k;
    const std::int64_t affordable = game.shop.money / std::max(economy::effectiveBuyPrice(game, cheapest), 1);
    const std::int64_t rest = std::min<std::int64_t>(economy::warehouseFreeSpace(game), affordable);
    if (offered > 0 && rest > 0) economy::orderGoods(game, cheapest, rest);
}

// What the strategy's own operations changed: orders, planned money, a campaign, an extension.
struct Marks {
    std::size_t orders;
    std::array<std::int32_t, 3> planned;
    bool campaign;
    std::int32_t shopStage, warehouseStage;
    // Compares all members, which lets act tell by a single test whether the strategy changed
    // anything.
    bool operator==(const Marks&) const = default;
};

Marks marks(const Game& game) {
    const economy::ShopState& shop = game.shop;
    return {shop.orders.size(), shop.investmentPlanned, shop.publicityUsedThisMonth, shop.shopStage,
            shop.warehouseStage};
}

// Takes a snapshot before and after the strategy runs, so the strategies need not report what they
// did. The flag is only ever set here; recordWeek clears it.
void act(Session& s) {
    const Marks before = marks(*s.game);
    switch (s.strategy) {
        case Strategy::Careful: actCareful(s); break;
        case Strategy::Relaxed: actRelaxed(s); break;
        case Strategy::Poor: actPoor(s); break;
        case Strategy::Farm: actFarm(s); break;
        case Strategy::Hoard: actHoard(s); break;
        case Strategy::Idle: break;
    }
    const auto& orders = s.game->shop.orders;
    // New orders stand at the end of the list: with 3 before and 5 now, entries 3 and 4 are added
    // up. The minimum keeps the start within a list that has become shorter.
    for (std::size_t i = std::min(before.orders, orders.size()); i < orders.size(); ++i)
        s.orderedThisWeek += orders[i].quantity;
    if (!(marks(*s.game) == before)) s.actedThisWeek = true;
}

// ---- Weekly records --------------------------------------------------------------------------

std::array<std::int32_t, 6> progressMarks(const economy::ShopState& shop) {
    // A change in any of these six values counts as progress for the summary; recordWeek compares
    // them with the set of the week before.
    return {shop.peerage, shop.goodsLevel, shop.industryLevel, shop.publicLevel, shop.shopStage, shop.warehouseStage};
}

std::int64_t stockTotal(const economy::ShopState& shop) {
    std::int64_t total = 0;
    for (std::int32_t units : shop.stock) total += units;
    return total;
}

// Keeps a running weekly average in which the latest week weighs a quarter: an average of 4 and a
// week with 12 sold give 3 + 3 = 6. A counter that went down counts as no sales. The careful and
// relaxed strategies size their orders by this average.
void learnSales(Session& s) {
    const economy::ShopState& shop = s.game->shop;
    for (std::size_t k = 0; k < economy::GoodsCount; ++k) {
        const std::int64_t sold = shop.unitsSold[k] - s.soldBefore[k];
        s.soldBefore[k] = shop.unitsSold[k];
        s.weeklySales[k] = 0.75 * s.weeklySales[k] + 0.25 * static_cast<double>(std::max<std::int64_t>(sold, 0));
    }
}

// stepFrame calls this right after the frame that began a new week, so the date in the row is that
// of the week just started, while the counters cover the one just ended. Weekly counters are
// copied into the row first and cleared after that.
void recordWeek(Session& s) {
    Game& game = *s.game;
    const economy::ShopState& shop = game.shop;
    s.weeksPlayed += 1;
    WeekRow row;
    row.week = s.weeksPlayed;
    row.year = game.date.year;
    row.month = game.date.month;
    row.weekOfMonth = game.date.week;
    row.money = shop.money;
    row.popularity = shop.popularity;
    row.peerage = shop.peerage;
    row.levels = {shop.goodsLevel, shop.industryLevel, shop.publicLevel};
    row.shopStage = shop.shopStage;
    row.warehouseStage = shop.warehouseStage;
    row.stock = stockTotal(shop);
    // The shop's total runs over the whole game, so the week's share is the difference to the last
    // total, which is then moved on.
    row.unitsSold = economy::totalUnitsSold(shop) - s.unitsSoldBefore;
    s.unitsSoldBefore = economy::totalUnitsSold(shop);
    row.customersServed = s.servedThisWeek;
    s.servedThisWeek = 0;
    row.activeEvent = economy::isEffectActive(game.activeEffect, game.activeEffect.eventId) ? game.activeEffect.eventId : 0;
    row.unitsOrdered = s.orderedThisWeek;
    row.acted = s.actedThisWeek;
    s.orderedThisWeek = 0;
    s.actedThisWeek = false;
    row.relief = game.weekEnd.credit;
    row.refund = game.weekEnd.refund;
    s.rows.push_back(row);
    learnSales(s);

    Summary& sum = s.summary;
    sum.weeks = s.weeksPlayed;
    // The first row sets the minimum outright, so the starting value of the field cannot win over
    // a real amount.
    sum.lowestMoney = s.rows.size() == 1 ? shop.money : std::min(sum.lowestMoney, shop.money);
    // Fills in each title up to the present one, so a jump from 2 to 4 dates both 3 and 4 in this
    // week. Only entries still at -1 are written, which keeps the first date if a title is lost
    // and won back.
    for (int p = 0; p <= std::clamp(shop.peerage, 0, 9); ++p)
        if (sum.titleWeek[static_cast<std::size_t>(p)] < 0) sum.titleWeek[static_cast<std::size_t>(p)] = s.weeksPlayed;
    const auto marks = progressMarks(shop);
    if (marks != s.progressBefore) {
        s.progressBefore = marks;
        s.lastProgressWeek = s.weeksPlayed;
    }
    // With the last change in week 10 and 25 weeks played the stretch is 15 weeks. In a week with
    // progress the difference is 0.
    sum.longestWithoutProgress = std::max(sum.longestWithoutProgress, s.weeksPlayed - s.lastProgressWeek);
    // idleRun is the present run of weeks without an action; the summary keeps the longest.
    s.idleRun = row.acted ? 0 : s.idleRun + 1;
    sum.longestWithoutActing = std::max(sum.longestWithoutActing, s.idleRun);
    if (sum.firstSaleWeek < 0 && row.unitsSold > 0) sum.firstSaleWeek = s.weeksPlayed;
    sum.reliefTotal += row.relief;
    sum.refundTotal += row.refund;
    if (row.relief > 0) sum.reliefWeeks += 1;
    sum.lostUnits += game.weekEnd.lostUnits;
    if (game.weekEnd.lostUnits > 0)
        s.cutDeliveries.push_back("week " + std::to_string(s.weeksPlayed) + ": " +
                                  std::to_string(game.weekEnd.lostUnits) + " ordered units did not fit in the warehouse");

    for (const std::string& v : invariantViolations(game))
        s.violations.push_back("week " + std::to_string(s.weeksPlayed) + ": " + v);
    platform::fake::state().soundsPlayed.clear();  // the fake keeps every play; a long run needs none
}

// Has to run whenever the game state is replaced, by a new game or a loaded one. Without it the
// sales a loaded game made in all its past would count as those of the first week played.
void resetBookkeeping(Session& s) {
    const economy::ShopState& shop = s.game->shop;
    s.unitsSoldBefore = economy::totalUnitsSold(shop);
    s.salesCounterBefore = shop.salesBeforePopularityDrop;
    s.progressBefore = progressMarks(shop);
    for (std::size_t k = 0; k < economy::GoodsCount; ++k) s.soldBefore[k] = shop.unitsSold[k];
}

// ---- Checksum --------------------------------------------------------------------------------

struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    void bytes(std::string_view b) {
        // Going through unsigned char gives bytes of 0x80 and above, which Shift-JIS text
        // contains, the same value whether char is signed or not. The product wraps around at 64
        // bits, which is well defined for unsigned numbers.
        for (unsigned char c : b) h = (h ^ c) * 1099511628211ULL;
    }
    void number(std::int64_t v) {
        // Takes the eight bytes from the lowest up by shifting, so the result does not depend on
        // the machine's byte order: 258 goes in as 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) h = (h ^ static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i))) * 1099511628211ULL;
    }
};

// Presses on frames 10, 30, 50 and so on. The caller clears all keys before each frame, so a press
// lasts one frame and the game sees the key go up in between.
void pressIfDue(std::int64_t frame, int key) {
    if (frame % PressInterval == PressInterval / 2) platform::fake::state().keys[static_cast<std::size_t>(key)] = true;
}

}  // namespace

std::optional<Strategy> strategyNamed(const std::string& name) {
    if (name == "careful") return Strategy::Careful;
    if (name == "relaxed") return Strategy::Relaxed;
    if (name == "poor") return Strategy::Poor;
    if (name == "idle") return Strategy::Idle;
    if (name == "farm") return Strategy::Farm;
    if (name == "hoard") return Strategy::Hoard;
    return std::nullopt;
}

const char* strategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::Careful: return "careful";
        case Strategy::Relaxed: return "relaxed";
        case Strategy::Poor: return "poor";
        case Strategy::Idle: return "idle";
        case Strategy::Farm: return "farm";
        case Strategy::Hoard: return "hoard";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new strategy has no name here; strategyNamed needs the same addition.
    return "";
}

// The fake machine is one shared state, so starting a session resets it for any session already
// running. The data root is set after that reset and before the font and the data are loaded, and
// an empty one leaves the fake's own root in place. The bookkeeping comes last because it reads
// the finished shop state.
Session startSession(std::uint64_t seed, Strategy strategy, const std::string& dataRoot) {
    platform::fake::reset();
    if (!dataRoot.empty()) platform::fake::state().dataRoot = dataRoot;
    platform::seedRandom(seed);
    app::registerGameFont();
    Session s;
    s.strategy = strategy;
    s.summary.titleWeek.fill(-1);
    s.game = std::make_unique<Game>();
    app::startupInit(*s.game);
    core::loadCommonData(*s.game);
    resetBookkeeping(s);
    return s;
}

// Presses Z on the title and X while a script or a menu is open, until the town view stands free.
// An open notice does not hold it back, because stepFrame closes notices later. Twenty thousand
// frames is the bound that turns a start which never arrives into a false result; a game that ends
// on the way gives false too.
bool enterTown(Session& s) {
    Game& game = *s.game;
    for (int i = 0; i < 20000; ++i) {
        if (game.scene == app::InGame && !game.script.scriptActive && !game.menuOpen) return true;
        auto& keys = platform::fake::state().keys;
        keys.fill(false);
        if (game.scene == app::Title) pressIfDue(s.frame, platform::KeyZ);
        if (game.script.scriptActive || game.menuOpen) pressIfDue(s.frame, platform::KeyX);
        s.frame += 1;
        if (!app::runFrameWithoutDrawing(game)) return false;
    }
    return false;
}

bool loadSave(Session& s, const std::string& path, std::string& error) {
    Game& game = *s.game;
    // This read only tells an unreadable file from a damaged one, so that each gets its own
    // message; its content is not kept.
    if (!platform::readUserFile(path)) {
        error = "the file cannot be read";
        return false;
    }
    auto& fake = platform::fake::state();
    // The game asks for its file through a dialog, and the fake answers from this list. Clearing
    // it first keeps a leftover answer from being used in place of the path.
    fake.dialogAnswers.clear();
    fake.dialogAnswers.push_back(path);
    if (!app::loadGame(game)) {
        error = "not a complete save file, refused";
        return false;
    }
    // The session may still stand at the title, so the scene is switched to the town and the
    // script cursor reset; otherwise townHasInput could stay false and the strategy would not act.
    game.scene = app::InGame;
    game.script = app::ScriptCursor{};
    resetBookkeeping(s);
    return true;
}

// Hands the path over as the answer to the save dialog, the same way loadSave does.
bool writeSave(Session& s, const std::string& path) {
    auto& fake = platform::fake::state();
    fake.dialogAnswers.clear();
    fake.dialogAnswers.push_back(path);
    return app::saveGame(*s.game);
}

// One frame in a fixed order: set the keys, let the strategy act, run the game, then compare the
// state before and after. All keys are released at the start, so a press set here lasts for this
// frame only.
bool stepFrame(Session& s) {
    Game& game = *s.game;
    auto& keys = platform::fake::state().keys;
    keys.fill(false);
    if (game.eventWindowOpen && !game.menuOpen) {
        s.noticeFrames += 1;
        // The equality gives a single press for each notice, on the 90th frame it is open. The
        // count goes back to 0 once no notice is showing or a menu covers it. An idle player
        // closes nothing.
        if (s.noticeFrames == NoticeReadFrames && s.strategy != Strategy::Idle) keys[platform::KeyZ] = true;
    } else {
        s.noticeFrames = 0;
    }
    const bool running = townHasInput(game);
    // The strategy gets its turn on the first frame of a week, before that frame is run, so its
    // orders are in place when the week's play begins.
    if (running && game.date.frameInWeek == 0) act(s);

    const std::int32_t frameInWeek = game.date.frameInWeek;
    s.frame += 1;
    const bool goOn = app::runFrameWithoutDrawing(game);

    const std::int32_t counter = game.shop.salesBeforePopularityDrop;
    if (counter != s.salesCounterBefore) {
        // The counter runs down in a cycle of ten, so the step is taken modulo 10: from 7 to 5 is
        // 2 customers, and from 2 to 9 is -7, which becomes 3. Adding 10 before the second
        // remainder is needed because % keeps the minus sign in C++.
        s.servedThisWeek += ((s.salesCounterBefore - counter) % 10 + 10) % 10;
        s.salesCounterBefore = counter;
    }
    // The week has turned when the frame count goes from its last value to 0 within this one step.
    // This comes before the return, so a week that closes on the game's last frame still gets its
    // row.
    if (game.date.frameInWeek == 0 && frameInWeek == app::FramesPerWeek - 1) recordWeek(s);
    s.summary.frames = s.frame;
    return goOn;
}

// The goal is counted from the weeks already played, so calls can follow one another. The step
// that completes the last week ends the loop, and 0 weeks run no frame.
bool playWeeks(Session& s, std::int64_t weeks) {
    const std::int64_t end = s.weeksPlayed + weeks;
    while (s.weeksPlayed < end)
        if (!stepFrame(s)) return false;
    return true;
}

// Feeds in the save data and then the state of the scene, notices, menu, script and texts. The
// result depends on the order of the fields, so adding or moving one changes the checksums, and
// earlier printed values can no longer be compared.
std::uint64_t stateChecksum(const Game& game) {
    Fnv f;
    f.bytes(app::serializeSave(game));
    for (std::int64_t v : {std::int64_t{game.scene}, std::int64_t{game.fadeMode}, std::int64_t{game.fadeAlpha},
                           std::int64_t{game.titleChoice}, std::int64_t{game.endingFrame}, std::int64_t{game.menuOpen},
                           std::int64_t{game.eventWindowOpen}, std::int64_t{game.cautionTimer}})
        f.number(v);
    const economy::EventWindow& w = game.eventWindow;
    for (std::int64_t v : {std::int64_t{w.currentId}, std::int64_t{w.countdown}, std::int64_t{w.pause}}) f.number(v);
    for (std::int32_t id : game.eventQueue) f.number(id);
    const menus::MenuState& m = game.menu;
    for (std::int64_t v : {m.screen, m.mainCursor, m.goodsIndex, m.goodsStep, m.quantityDigitPos, m.investTrack,
                           m.investStep, m.amountDigitPos, m.publicityIndex, m.publicityStep, m.infoPage,
                           m.decorationKind, m.decorationStep, m.decorationIndex, m.extensionKind, m.extensionStep,
                           m.configItem, m.configStep, m.colourChoice})
        f.number(v);
    for (std::int32_t d : m.quantityDigits) f.number(d);
    for (std::int32_t d : m.amountDigits) f.number(d);
    const app::ScriptCursor& c = game.script;
    for (std::int64_t v : {std::int64_t{c.scriptActive}, std::int64_t{c.scriptIndex}, std::int64_t{c.scriptLine},
                           std::int64_t{c.scriptPos}, std::int64_t{c.textLine}})
        f.number(v);
    for (const std::string& line : game.textLines) f.bytes(line);
    f.bytes(game.cautionText);
    return f.h;
}

// Turns the broken rules into names only; recordWeek puts the week number in front.
std::vector<std::string> invariantViolations(Game& game) {
    std::vector<std::string> broken;
    for (const economy::BrokenInvariant& b : economy::brokenInvariants(game)) broken.push_back(economy::invariantName(b.which));
    return broken;
}

// True when something can still happen in the shop: an offered good in stock, a delivery on its
// way, or at least one good of which a single unit may be ordered. With nothing offered and no
// orders the answer is false.
bool playerCanAct(Game& game) {
    const economy::ShopState& shop = game.shop;
    const int offered = offeredCount(game);
    for (int k = 0; k < offered; ++k)
        if (shop.stock[static_cast<std::size_t>(k)] > 0) return true;
    if (!shop.orders.empty()) return true;
    for (int k = 0; k < offered; ++k)
        if (!economy::orderRefusal(game, k, 1)) return true;
    return false;
}

std::string csvText(const Session& s) {
    std::string out =
        "week,year,month,week_of_month,money,popularity,title,goods_level,industry_level,public_level,shop_stage,"
        "warehouse_stage,stock,units_sold,customers_served,event,units_ordered,relief,refund,acted\n";
    // Large enough for the widest row: 8 numbers of up to 20 characters, 12 of up to 11, and 21
    // for commas, line end and terminator come to 313.
    char line[384];
    for (const WeekRow& r : s.rows) {
        // The arguments have to stay in the order of the header's columns. Year, month and week
        // count from 0 in the game and are written from 1.
        std::snprintf(line, sizeof line, "%lld,%d,%d,%d,%lld,%d,%d,%d,%d,%d,%d,%d,%lld,%lld,%lld,%d,%lld,%lld,%lld,%d\n",
                      static_cast<long long>(r.week), r.year + 1, r.month + 1, r.weekOfMonth + 1,
                      static_cast<long long>(r.money), r.popularity, r.peerage, r.levels[0], r.levels[1], r.levels[2],
                      r.shopStage, r.warehouseStage, static_cast<long long>(r.stock),
                      static_cast<long long>(r.unitsSold), static_cast<long long>(r.customersServed), r.activeEvent,
                      static_cast<long long>(r.unitsOrdered), static_cast<long long>(r.relief),
                      static_cast<long long>(r.refund), r.acted ? 1 : 0);
        out += line;
    }
    std::string summary = summaryText(s);
    std::size_t start = 0;
    // Puts "# " before each line of the summary so that readers of the table can skip them. A last
    // line without a line end is taken whole, and the search then stops.
    while (start < summary.size()) {
        const std::size_t end = summary.find('\n', start);
        out += "# " + summary.substr(start, end - start) + "\n";
        start = end == std::string::npos ? summary.size() : end + 1;
    }
    return out;
}

// The weekly figures come from the summary, but the three final values are read from the game
// itself, so they are right even when no week was completed. A title week of -1 means the title
// was not reached.
std::string summaryText(const Session& s) {
    const Summary& sum = s.summary;
    std::string out = "strategy," + std::string(strategyName(s.strategy)) + "\n";
    out += "weeks," + std::to_string(sum.weeks) + "\n";
    for (int p = 1; p < 10; ++p)
        out += "title_" + std::to_string(p) + "_week," + std::to_string(sum.titleWeek[static_cast<std::size_t>(p)]) + "\n";
    out += "longest_without_progress_weeks," + std::to_string(sum.longestWithoutProgress) + "\n";
    out += "longest_without_acting_weeks," + std::to_string(sum.longestWithoutActing) + "\n";
    out += "first_sale_week," + std::to_string(sum.firstSaleWeek) + "\n";
    out += "week_1_money," + (s.rows.empty() ? std::string("-") : std::to_string(s.rows.front().money)) + "\n";
    out += "relief_weeks," + std::to_string(sum.reliefWeeks) + "\n";
    out += "relief_total," + std::to_string(sum.reliefTotal) + "\n";
    out += "refund_total," + std::to_string(sum.refundTotal) + "\n";
    out += "lost_units," + std::to_string(sum.lostUnits) + "\n";
    out += "lowest_money," + std::to_string(sum.lowestMoney) + "\n";
    out += "final_title," + std::to_string(s.game->shop.peerage) + "\n";
    out += "final_money," + std::to_string(s.game->shop.money) + "\n";
    out += "final_popularity," + std::to_string(s.game->shop.popularity) + "\n";
    // Cut deliveries are not part of this number; they show up as lost units above.
    out += "invariant_violations," + std::to_string(s.violations.size()) + "\n";
    return out;
}

}  // namespace sim
