// Rules that more than one subsystem needs, each written once: the sizes the tables are
// addressed by, the season of a month, the isometric projection of town cells, and 32-bit
// counters that saturate.
#pragma once

#include <algorithm>
#include <cstdint>

namespace core {

// ---- Sizes the tables are addressed by ------------------------------------------------------
// The subsystems' rules and the table schema read the same numbers.

// The goods catalogue's rows.
inline constexpr int GoodsCount = 18;
// The sales milestone objects: the economy places them as the units sold grow, the town draws them.
inline constexpr int ObjectCount = 11;
// Goods levels; each has its own town map and its own row of every per-level table.
inline constexpr int LevelCount = 10;
// A year's weeks: the price history holds one price a week.
inline constexpr int WeeksPerYear = 48;
// The most a planned investment amount may hold; every money figure of the tables stays within it.
inline constexpr std::int32_t PlannedLimit = 99'999'999;
// The town map: MapSize x MapSize cells in LayerCount layers (the walk layer, then six layers of
// tiles out of TileCount).
inline constexpr int MapSize = 100;
inline constexpr int LayerCount = 7;
inline constexpr int TileCount = 840;
// The balloon comments.
inline constexpr int CommentCount = 530;

// ---- Seasons -------------------------------------------------------------------------------

// The season of a 0-based month: spring (months 2..4), summer (5..7), autumn (8..10) and
// winter (11, 0, 1). Its value is both the town's season code (1..4) and, less one, the
// season's music track.
enum Season : std::int32_t { Spring = 1, Summer = 2, Autumn = 3, Winter = 4 };
constexpr Season seasonOfMonth(int month) {
    if (month >= 2 && month <= 4) return Spring;
    if (month >= 5 && month <= 7) return Summer;
    if (month >= 8 && month <= 10) return Autumn;
    return Winter;
}

// ---- Isometric projection ------------------------------------------------------------------

// A point of the town picture, in pixels from its top-left corner.
struct TownPixel {
    std::int64_t x = 0, y = 0;
};
// Top-left corner of the 46 x 24 tile of cell (x, y): x + y steps right by 24 pixels, y - x
// steps down by 12, and cell (0, 0) sits at (320, 1428).
constexpr TownPixel cellPixel(std::int64_t x, std::int64_t y) { return {320 + 24 * (x + y), 1428 + 12 * (y - x)}; }
// Top-left corner of a 32 x 36 figure standing on cell (x, y).
constexpr TownPixel figurePixel(std::int64_t x, std::int64_t y) {
    const TownPixel cell = cellPixel(x, y);
    return {cell.x + 14, cell.y - 20};
}

// ---- Saturating counters -------------------------------------------------------------------

constexpr std::int32_t saturate32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}
// Adds to a 32-bit counter that stops at the limits of its type instead of wrapping. Any amount
// beyond the 32-bit range saturates the field anyway; clamping it first keeps the sum exact.
constexpr void addSaturating(std::int32_t& field, std::int64_t amount) {
    const std::int64_t bounded = std::clamp<std::int64_t>(amount, -(1LL << 40), 1LL << 40);
    field = saturate32(std::int64_t{field} + bounded);
}

}  // namespace core
