// The game played headless on the fake machine: a new game reached through the title by key
// presses, then frames of the real loop without drawing, with a player strategy acting through
// the economy's operations once the town view has the input; weekly records, a summary, the
// weekly invariants and a checksum of the whole game state.
#pragma once

#include "app/game.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Strategy { Careful, Relaxed, Poor, Idle, Farm, Hoard };
std::optional<Strategy> strategyNamed(const std::string& name);
const char* strategyName(Strategy strategy);

struct WeekRow {
    std::int64_t week = 0;  // weeks played since the town opened, from 1
    std::int32_t year = 0, month = 0, weekOfMonth = 0;
    std::int64_t money = 0;
    std::int32_t popularity = 0, peerage = 0;
    std::array<std::int32_t, 3> levels{};
    std::int32_t shopStage = 0, warehouseStage = 0;
    std::int64_t stock = 0, unitsSold = 0, customersServed = 0;
    std::int32_t activeEvent = 0;  // the timed event's id, 0 for none
    std::int64_t unitsOrdered = 0;  // units the strategy ordered this week
    std::int64_t relief = 0;        // the worth of the goods the guild stocked on credit
    std::int64_t refund = 0;        // planned investment money paid back at a standstill
    bool acted = false;             // the strategy ordered, invested, ran a campaign or built
};

struct Summary {
    std::array<std::int64_t, 10> titleWeek{};  // the week each title was reached, -1 never
    std::int64_t longestWithoutProgress = 0;   // weeks without a level, title or extension
    std::int64_t longestWithoutActing = 0;     // weeks in a row in which the strategy did nothing
    std::int64_t firstSaleWeek = -1;           // the first week with a unit sold, -1 never
    std::int64_t reliefTotal = 0, refundTotal = 0, reliefWeeks = 0;
    std::int64_t lostUnits = 0;                // ordered units the warehouse could not take in
    std::int64_t lowestMoney = 0;
    std::int64_t weeks = 0;
    std::int64_t frames = 0;
};

struct Session {
    std::unique_ptr<Game> game;
    Strategy strategy = Strategy::Idle;
    std::int64_t frame = 0;         // frames run since start-up
    std::int64_t weeksPlayed = 0;
    std::vector<WeekRow> rows;
    Summary summary;
    std::vector<std::string> violations;  // broken weekly invariants, "week N: what"
    // Orders the warehouse did not take in whole, "week N: what". A game that only orders within
    // the free space has none; a loaded save holding more than its capacity may.
    std::vector<std::string> cutDeliveries;

    // Bookkeeping between weeks.
    std::int64_t unitsSoldBefore = 0, servedThisWeek = 0;
    std::int32_t salesCounterBefore = 0;
    std::int64_t lastProgressWeek = 0, idleRun = 0;
    bool actedThisWeek = false;
    std::int64_t orderedThisWeek = 0;
    std::array<std::int32_t, 6> progressBefore{};
    std::int32_t noticeFrames = 0;
    std::array<std::int64_t, economy::GoodsCount> soldBefore{};
    std::array<double, economy::GoodsCount> weeklySales{};  // the strategy's running estimate
};

// A fresh fake machine reading Data/ under dataRoot (empty: the project folder), seeded, with
// the game started up and its common data loaded, on the title.
Session startSession(std::uint64_t seed, Strategy strategy, const std::string& dataRoot = {});
// Presses through the title and the opening until the town view has the input. False when the
// town never came (damaged data).
bool enterTown(Session& session);
// Loads a save file as the title's continue does; false with the reason in `error`.
bool loadSave(Session& session, const std::string& path, std::string& error);
bool writeSave(Session& session, const std::string& path);

// One frame: the strategy's keys and actions, then the frame without drawing, then the weekly
// record when a week ended. False when the game ended.
bool stepFrame(Session& session);
// Frames until `weeks` more weeks have been played in the town.
bool playWeeks(Session& session, std::int64_t weeks);

// FNV-1a over the saved state and the live state a save leaves out (scene, windows, queue,
// menus, script, log and caution).
std::uint64_t stateChecksum(const Game& game);
// The broken invariants of the state now (the economy's list, the one the loader holds a save
// to), each named in English. An order that does not arrive whole breaks one as well; the weekly
// record checks it from the week's end report.
std::vector<std::string> invariantViolations(Game& game);
// Whether the player can do anything that leads to money: goods in stock, goods on order, or
// money for one unit of an offered good.
bool playerCanAct(Game& game);

// The CSV: a header, one row per week, then the summary as "# name,value" lines.
std::string csvText(const Session& session);
std::string summaryText(const Session& session);

}  // namespace sim
