// The notice ids: one row of the notice table (Data/Event/event_info.csv) each. Every file that
// queues, tests, stores or checks a notice names it here; no other file writes an id as a number.
#pragma once

#include <cstdint>

namespace notice {

// Rows 0..71 of the table.
inline constexpr int Count = 72;

// 0, 1: the shop extended to stage 1, 2.
inline constexpr int ShopStage1 = 0, ShopStage2 = 1;
// 2..10: title 1..9 granted; 10 is the highest title, whose notice rolls the ending when it closes.
constexpr int titleGranted(int title) { return title + 1; }
inline constexpr int HighestTitle = 10;
// 11..19, 20..28, 29..37: the goods, industry and public level rose to 1..9.
constexpr int goodsLevelRose(int level) { return 10 + level; }
constexpr int industryLevelRose(int level) { return 19 + level; }
constexpr int publicLevelRose(int level) { return 28 + level; }

// 38..51: the random events; the notice takes effect when its window opens.
enum RandomEvent : std::int32_t {
    Boom = 38, PopularityUp = 39, Reward = 40, Peddler = 41, BigSale = 42, Levy = 43, Fire = 44,
    Rats = 45, Plague = 46, PopularityDown = 47, Quarrel = 48, ClownDay = 49, PopularityDip = 50,
    TaxMeasure = 51,
};
inline constexpr int FirstRandomEvent = Boom, LastRandomEvent = TaxMeasure;
constexpr bool isRandomEvent(int id) { return id >= FirstRandomEvent && id <= LastRandomEvent; }
// The random events that stay in force for four weeks as the timed effect.
constexpr bool isTimedEvent(int id) {
    return id == Boom || id == Peddler || id == BigSale || id == Plague || id == ClownDay;
}

// 52..62: milestone object 0..10 added to the town.
constexpr int milestoneObjectAdded(int object) { return 52 + object; }
// 63: a new game begins.
inline constexpr int NewGame = 63;
// 64..66: the hints in weeks 1..3 (0-based, so the second to fourth week) of the first month.
constexpr int firstMonthHint(int week) { return NewGame + week; }
// 67..71: the anniversaries of years 1, 3, 5, 10 and 20 completed.
inline constexpr int Anniversary1 = 67, Anniversary3 = 68, Anniversary5 = 69, Anniversary10 = 70,
                     Anniversary20 = 71;

}  // namespace notice
