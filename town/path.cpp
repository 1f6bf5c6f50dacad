// The customers' route search: A* over the walk layer with orthogonal steps of cost 32 and a
// straight-line estimate. Among open nodes of equal total the one nearest the head of the open
// list wins; new nodes enter at the head and a replaced node keeps its place. Open nodes wait
// as packed keys (total, position order, cell) in buckets by total, which yields exactly the
// node a scan of the list would select without scanning it. Cell records carry the number of
// the search that wrote them, so a search starts without clearing the map and allocates
// nothing once warm.
#include "town/town.h"

#include <algorithm>
#include <array>
#include <bit>

namespace town {
namespace {

constexpr std::int32_t StepCost = 32;

// Key layout, high to low: total (24 bits), order (26 bits), cell (14 bits). Totals stay below
// 2^24 (at most 32 x 10,000 + the estimate). The order field counts down from its maximum, so
// a node entering later (nearer the head) has the smaller key. The estimate never falls by more
// than one step's cost from a cell to its neighbour, so a closed cell is never improved and each
// cell enters the open list from outside it at most once a search: at most 10,000 orders.
constexpr int CellBits = 14;
constexpr int OrderBits = 26;
constexpr int TotalShift = CellBits + OrderBits;
constexpr std::uint64_t CellMask = (std::uint64_t{1} << CellBits) - 1;
constexpr std::uint64_t OrderMask = (std::uint64_t{1} << OrderBits) - 1;
static_assert(LayerCells <= static_cast<int>(CellMask) + 1);

// The open totals lie between the smallest, T, and T + 64 (a step of 32 plus the estimate's
// growth by at most 32), so the bucket of a total is its remainder by 128.
constexpr std::int64_t BucketCount = 128;

constexpr std::uint32_t OpenMark = 1, ClosedMark = 2;
constexpr std::uint32_t GenerationLimit = std::uint32_t{1} << 30;  // stamps are generation x 4 + mark

// sqrt((32 dx)^2 + (32 dy)^2) truncated, for dx, dy in 0..99 (at most 4,480).
const std::array<std::uint16_t, LayerCells>& estimateTable() {
    static const std::array<std::uint16_t, LayerCells> table = [] {
        std::array<std::uint16_t, LayerCells> t{};
        for (std::int64_t dy = 0; dy < MapSize; ++dy) {
            for (std::int64_t dx = 0; dx < MapSize; ++dx) {
                const std::int64_t square = (32 * dx) * (32 * dx) + (32 * dy) * (32 * dy);
                std::int64_t root = 0;
                // Integer square root: the largest r with r * r <= square.
                std::int64_t step = std::int64_t{1} << 13;
                for (; step > 0; step >>= 1) {
                    if ((root + step) * (root + step) <= square) root += step;
                }
                t[static_cast<std::size_t>(dy * MapSize + dx)] = static_cast<std::uint16_t>(root);
            }
        }
        return t;
    }();
    return table;
}

bool insideMap(Cell c) { return c.x >= 0 && c.x < MapSize && c.y >= 0 && c.y < MapSize; }

void prepare(PathSearch& s) {
    if (s.cells.size() != static_cast<std::size_t>(LayerCells)) {
        s.cells.assign(LayerCells, PathSearch::Record{});
        s.parent.assign(LayerCells, -1);
        s.buckets.assign(BucketCount, {});
        s.found.reserve(LayerCells);
        s.generation = 0;
    }
    s.generation += 1;
    if (s.generation >= GenerationLimit) {  // old stamps could match again
        for (PathSearch::Record& r : s.cells) r.stamp = 0;
        s.generation = 1;
    }
    for (auto& bucket : s.buckets) bucket.clear();
    s.opened = 0;
    s.found.clear();
}

}  // namespace

std::int32_t pathEstimate(Cell from, Cell to) {
    const std::int64_t dx = from.x > to.x ? std::int64_t{from.x} - to.x : std::int64_t{to.x} - from.x;
    const std::int64_t dy = from.y > to.y ? std::int64_t{from.y} - to.y : std::int64_t{to.y} - from.y;
    if (dx >= MapSize || dy >= MapSize) return PathTotalCap;  // never inside one map
    return estimateTable()[static_cast<std::size_t>(dy * MapSize + dx)];
}

bool findPath(PathSearch& s, const std::vector<std::int32_t>& cells, Cell start, Cell goal) {
    prepare(s);
    if (!insideMap(start) || !insideMap(goal)) return false;
    if (cells.size() < static_cast<std::size_t>(LayerCells)) {
        // No walk layer: nothing is walkable, so only the start itself is ever selected.
        return start.x == goal.x && start.y == goal.y;
    }
    const std::int32_t* walk = cells.data();
    const std::uint16_t* estimate = estimateTable().data();
    PathSearch::Record* records = s.cells.data();
    std::int16_t* parent = s.parent.data();
    std::vector<std::uint64_t>* buckets = s.buckets.data();
    const std::uint32_t openStamp = s.generation * 4 + OpenMark;
    const std::uint32_t closedStamp = s.generation * 4 + ClosedMark;
    const std::int32_t goalCell = goal.y * MapSize + goal.x;
    std::int64_t waiting = 0;  // keys in the buckets, stale ones included
    std::uint64_t filled[2] = {0, 0};  // bit b % 64 of word b / 64: bucket b holds keys
    auto fill = [&](std::int64_t bucket) { filled[bucket >> 6] |= std::uint64_t{1} << (bucket & 63); };
    auto empty = [&](std::int64_t bucket) { filled[bucket >> 6] &= ~(std::uint64_t{1} << (bucket & 63)); };
    // How many buckets on from `bucket`, circularly, the next filled one lies (some must be).
    auto distanceToFilled = [&](std::int64_t bucket) -> std::int64_t {
        const std::int64_t word = bucket >> 6, bit = bucket & 63;
        if (const std::uint64_t above = filled[word] >> bit) return std::countr_zero(above);
        if (filled[word ^ 1]) return 64 - bit + std::countr_zero(filled[word ^ 1]);
        return 128 - bit + std::countr_zero(filled[word]);
    };

    const std::int32_t startCell = start.y * MapSize + start.x;
    std::int64_t lowest = pathEstimate(start, goal);  // the smallest total a bucket may hold
    {
        PathSearch::Record& r = records[startCell];
        r.key = static_cast<std::uint64_t>(lowest) << TotalShift | (OrderMask - s.opened++) << CellBits |
                static_cast<std::uint64_t>(startCell);
        r.stamp = openStamp;
        r.cost = 0;
        parent[startCell] = -1;
        buckets[lowest % BucketCount].push_back(r.key);
        fill(lowest % BucketCount);
        waiting = 1;
    }

    while (true) {
        // Select: the smallest current key of the lowest bucket that holds one; stale keys
        // (of replaced or closed nodes) are dropped on the way.
        std::int32_t selected = -1;
        while (selected < 0) {
            if (waiting == 0) return false;
            lowest += distanceToFilled(lowest % BucketCount);
            std::vector<std::uint64_t>& bucket = buckets[lowest % BucketCount];
            std::size_t best = bucket.size();
            for (std::size_t i = 0; i < bucket.size();) {
                const std::uint64_t k = bucket[i];
                const PathSearch::Record& r = records[k & CellMask];
                if (r.stamp != openStamp || r.key != k) {
                    bucket[i] = bucket.back();
                    bucket.pop_back();
                    --waiting;
                    if (best == bucket.size()) best = i;  // the best was just moved here
                    continue;
                }
                if (best >= bucket.size() || k < bucket[best]) best = i;
                ++i;
            }
            if (best >= bucket.size()) {  // only stale keys were left
                empty(lowest % BucketCount);
                continue;
            }
            if (lowest >= PathTotalCap) return false;
            selected = static_cast<std::int32_t>(bucket[best] & CellMask);
            bucket[best] = bucket.back();
            bucket.pop_back();
            --waiting;
            if (bucket.empty()) empty(lowest % BucketCount);
        }
        PathSearch::Record& selectedRecord = records[selected];
        selectedRecord.stamp = closedStamp;

        if (selected == goalCell) {
            // The route: walk the parents back from the goal, leaving out the start.
            for (std::int32_t c = selected; parent[c] >= 0 && s.found.size() < static_cast<std::size_t>(LayerCells);
                 c = parent[c]) {
                s.found.push_back(Cell{c % MapSize, c / MapSize});
            }
            std::reverse(s.found.begin(), s.found.end());
            return true;
        }

        const std::int32_t x = selected % MapSize, y = selected / MapSize;
        const std::int32_t newCost = selectedRecord.cost + StepCost;
        // Neighbours in the order up, down, left, right; a neighbour is opened when walkable
        // and not yet reached at this cost or less.
        const bool inside[4] = {y > 0, y < MapSize - 1, x > 0, x < MapSize - 1};
        constexpr std::int32_t Offset[4] = {-MapSize, MapSize, -1, 1};
        constexpr std::int32_t StepX[4] = {0, 0, -1, 1}, StepY[4] = {-1, 1, 0, 0};
        for (int d = 0; d < 4; ++d) {
            if (!inside[d]) continue;
            const std::int32_t cell = selected + Offset[d];
            if (walk[cell] != 0) continue;
            PathSearch::Record& r = records[cell];
            const bool open = r.stamp == openStamp;
            if ((open || r.stamp == closedStamp) && r.cost <= newCost) continue;
            const std::int32_t nx = x + StepX[d], ny = y + StepY[d];
            const std::int32_t dx = nx > goal.x ? nx - goal.x : goal.x - nx;
            const std::int32_t dy = ny > goal.y ? ny - goal.y : goal.y - ny;
            const std::int64_t total = newCost + estimate[dy * MapSize + dx];
            const std::uint64_t order = open ? (r.key >> CellBits) & OrderMask : OrderMask - (s.opened++ & OrderMask);
            r.key = static_cast<std::uint64_t>(total) << TotalShift | order << CellBits | static_cast<std::uint64_t>(cell);
            r.stamp = openStamp;
            r.cost = newCost;
            parent[cell] = static_cast<std::int16_t>(selected);
            buckets[total % BucketCount].push_back(r.key);
            fill(total % BucketCount);
            ++waiting;
        }
    }
}

void takeRoute(PathSearch& s, std::deque<Cell>& route) {
    route.insert(route.begin(), s.found.begin(), s.found.end());
    s.found.clear();
}

bool findPath(Town& game, Cell start, Cell goal) {
    return findPath(game.pathSearch, game.townMap.cells, start, goal);
}

void takeRoute(Town& game, std::deque<Cell>& route) { takeRoute(game.pathSearch, route); }

}  // namespace town
