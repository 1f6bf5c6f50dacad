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

// The investment tables by track (their columns, ranges and rows are in the table schema).
inline constexpr const char* InvestmentTables[3] = {core::tables::GoodsInvestment, core::tables::IndustryInvestment,
                                                    core::tables::PublicInvestment};


}  // namespace economy
