// Helpers shared by the economy's own units: integer saturation, the calendar slot and the
// table names used in data error reports.
#pragma once

#include "economy/economy.h"
#include "core/rules.h"

#include <cstdint>

namespace economy {

using core::addSaturating;
using core::saturate32;
// field -= 1, stopping at the 32-bit minimum.
void decrementSaturating(std::int32_t& field);
// shopStage as a column index 0..2.
int stageIndex(const ShopState& shop);
// Slot month x 4 + week of the date, 0..47.
int currentSlot(const GameDate& date);
// One of the three investment tracks.
inline bool validTrack(int track) { return track >= GoodsTrack && track <= PublicTrack; }
// The catalogue row, or nullptr after reporting a data error (for the steps that change the game).
const Goods* checkedGoodsAt(Economy& economy, int goodsIndex);
// A goods index 0..17 whose row exists and whose requiredLevel is at most goodsLevel.
bool isUnlocked(const Economy& economy, int goodsIndex);
// The first units of goods a level rise unlocks: up to 10 of each, in the free space the orders
// already placed leave, so nothing the game gives cuts a delivery the player was allowed to order.
// A message says so when the room was short.
void grantNewGoods(Economy& economy, const std::array<int, 2>& goodsIndices);

inline constexpr const char* GoodsTable = "Data/Goods/goods_info.csv";
inline constexpr const char* InvestmentTables[3] = {"Data/Investment/goods_investment.csv",
                                                    "Data/Investment/industry_investment.csv",
                                                    "Data/Investment/public_investment.csv"};
inline constexpr const char* PeerageTable = "Data/Peerage/peerage_info.csv";
inline constexpr const char* PublicityTable = "Data/Publicity/publicity_info.csv";
inline constexpr const char* ShopExtensionTable = "Data/Extention/shop_extention_info.csv";
inline constexpr const char* WarehouseTable = "Data/Extention/warehouse_extention_info.csv";
inline constexpr const char* EventTable = "Data/Event/event_info.csv";

// The ranges of the numbers in the economy's tables: a money amount stays within what a
// planned amount may hold, so sums and products of a few of them never reach the 64-bit limits.
inline constexpr core::Range IdRange{0, 99'999};
inline constexpr core::Range LevelRange{0, 9};
inline constexpr core::Range MoneyRange{0, PlannedLimit};
inline constexpr core::Range PriceRange{0, 99'999};

// Reports a data error once when a loaded table has fewer rows than the rules address.
template <class T>
void requireRows(Economy& economy, const std::vector<T>& table, std::size_t rows, const char* name) {
    if (table.size() < rows) core::reportDataError(economy, name);
}

}  // namespace economy
