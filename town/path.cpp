// The customers' route search: A* over the walk layer with orthogonal steps of cost 32 and a
// straight-line estimate. Among open nodes of equal total the one nearest the head of the open
// list wins; new nodes enter at the head and a replaced node keeps its place.
//
// How it stays exact without the list: a node's place in the list is given by when it entered
// (its order), later entries nearer the head, and a replaced node keeps its order. Open nodes
// wait in one list per total, each kept in falling order: a new node has the largest order of
// all, so it goes in front; a replaced node is put at its place by order. The front of the list
// of the smallest total is then exactly the node a scan of the whole open list would select.
//
// The estimate is consistent: between neighbours it changes by at most one step's cost (the
// straight line by at most 32, and truncation keeps that), so a closed cell is never reached
// more cheaply again, and a node opened from the selected node of total T has a total between
// T and T + 64. Open totals therefore lie within 64 of the last selected one, and 128 lists
// indexed by total % 128, taken in turn, hold them in order. A bit per list is set whenever a
// node enters it, so the next list to take is found with a bit scan instead of a walk over the
// empty ones; a bit left set by a list that emptied is cleared when the scan meets it.
//
// Cell records (8 bytes) carry the number of the search that wrote them, so a search starts
// without clearing the map and allocates nothing once warm.
#include "town/town.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace town {
namespace {

constexpr std::int32_t StepCost = 32;

// A record's mark is the search number times 2^14 plus the steps from the start. Steps stay
// below 2^14: a node is opened one step beyond a selected node, and a selected node's total
// (at least 32 per step) is below the cap of 307,200, so under 9,600 steps.
constexpr int StepBits = 14;
constexpr std::uint32_t StepLimit = std::uint32_t{1} << StepBits;
constexpr std::uint32_t GenerationLimit = std::uint32_t{1} << (32 - StepBits);
static_assert(PathTotalCap / StepCost < static_cast<std::int32_t>(StepLimit));
// A record's entry is the order times 4 plus the step taken into the cell. Orders count the
// nodes entering the list from outside it; a closed cell never re-enters, so a search has at
// most 10,000 of them.
static_assert(LayerCells * 4 < 65'536);
static_assert(LayerCells <= 32'767);  // cell numbers fit the records' 16-bit links
static_assert(sizeof(PathSearch::Record) == sizeof(std::uint64_t));

// The four steps, in the order the list search tries them: up, down, left, right.
constexpr std::array<std::int32_t, 4> StepOffset = {-MapSize, MapSize, -1, 1};

constexpr std::int32_t BucketCount = 128;
constexpr std::int32_t BucketMask = BucketCount - 1;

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
        s.found.reserve(LayerCells);
        s.generation = 0;
    }
    if (s.generation >= GenerationLimit - 1) {  // old marks could match again
        for (PathSearch::Record& r : s.cells) r.mark = 0;
        s.generation = 0;
    }
    s.generation += 1;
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
    // A mark minus `base` is the steps of a cell reached by this search (0 once closed), and at
    // least 2^14 (unsigned) for a cell this search has not reached.
    const std::uint32_t base = s.generation << StepBits;
    const std::int32_t goalCell = goal.y * MapSize + goal.x;

    std::array<std::int16_t, BucketCount> head;  // the first open cell of each total % 128, or -1
    head.fill(-1);
    // Bit b % 64 of heldLow (lists 0 to 63) or heldHigh (64 to 127) is set whenever a node enters
    // list b, so it is set while the list holds one. Two plain words, updated by masks rather than
    // by index, stay in registers.
    std::uint64_t heldLow = 0, heldHigh = 0;
    auto hold = [&](std::int32_t bucket) __attribute__((always_inline)) {
        const std::uint64_t bit = std::uint64_t{1} << (bucket & 63);
        const std::uint64_t high = std::uint64_t{0} - static_cast<std::uint64_t>(bucket >> 6);
        heldLow |= bit & ~high;
        heldHigh |= bit & high;
    };
    auto release = [&](std::int32_t bucket) __attribute__((always_inline)) {
        const std::uint64_t bit = std::uint64_t{1} << (bucket & 63);
        const std::uint64_t high = std::uint64_t{0} - static_cast<std::uint64_t>(bucket >> 6);
        heldLow &= ~(bit & ~high);
        heldHigh &= ~(bit & high);
    };
    std::int32_t waiting = 0;  // open nodes
    std::uint32_t opened = 0;  // nodes that entered the list from outside it

    std::int32_t lowest = pathEstimate(start, goal);  // the total last selected (at first the start's)
    {
        const std::int32_t startCell = start.y * MapSize + start.x;
        records[startCell] = PathSearch::Record{base, -1, static_cast<std::uint16_t>(++opened * 4)};
        head[static_cast<std::size_t>(lowest & BucketMask)] = static_cast<std::int16_t>(startCell);
        hold(lowest & BucketMask);
        waiting = 1;
    }

    while (true) {
        // Select the front of the lowest list that holds a node; with a node open, one lies 0 to
        // 64 totals on from the last selected one.
        // The scan takes the bits from lowest % 128 to the end of its word, then the other word's
        // from its start: the next open total is at most 64 past lowest, so it never needs to
        // wrap back into the first word.
        if (waiting == 0) return false;
        // A set bit may be stale (its list emptied since): it is cleared when met. The list of the
        // last selected total is often not empty yet, and then no bit is read.
        while (head[static_cast<std::size_t>(lowest & BucketMask)] < 0) {
            const std::int32_t at = lowest & BucketMask;
            release(at);
            const bool inHigh = at >= 64;
            const std::uint64_t here = (inHigh ? heldHigh : heldLow) >> (at & 63);
            if (here != 0) {
                lowest += std::countr_zero(here);
            } else {
                lowest += 64 - (at & 63) + std::countr_zero(inHigh ? heldLow : heldHigh);
            }
        }
        if (lowest >= PathTotalCap) return false;
        const std::int32_t selectedBucket = lowest & BucketMask;
        const std::int32_t selected = head[static_cast<std::size_t>(selectedBucket)];
        PathSearch::Record& selectedRecord = records[selected];
        head[static_cast<std::size_t>(selectedBucket)] = selectedRecord.next;
        --waiting;
        const std::uint32_t steps = selectedRecord.mark - base;
        selectedRecord.mark = base;  // closed: no step count is ever below it

        if (selected == goalCell) {
            // The route: one cell per step, following the steps back from the goal.
            s.found.resize(steps);
            std::int32_t c = selected;
            for (std::size_t i = steps; i-- > 0;) {
                s.found[i] = Cell{c % MapSize, c / MapSize};
                c -= StepOffset[records[c].entry & 3];
            }
            return true;
        }

        const std::int32_t x = selected % MapSize, y = selected / MapSize;
        const std::uint32_t newSteps = steps + 1;
        const std::int32_t newCost = static_cast<std::int32_t>(newSteps) * StepCost;
        // A neighbour is opened when inside the map, walkable and not yet reached at this cost or
        // less. Outside the map the selected cell itself (closed, so never opened) stands in.
        // Always inlined: the four calls are the whole inner loop.
        auto reach = [&](bool inside, std::uint16_t step, std::int32_t nx, std::int32_t ny) __attribute__((always_inline)) {
            const std::int32_t in = -static_cast<std::int32_t>(inside);
            const std::int32_t cell = selected + (StepOffset[step] & in);
            nx = x + ((nx - x) & in);
            ny = y + ((ny - y) & in);
            const PathSearch::Record old = records[cell];
            const std::uint32_t reached = old.mark - base;
            const bool walkable = walk[cell] == 0;
            const std::int32_t h = estimate[std::abs(ny - goal.y) * MapSize + std::abs(nx - goal.x)];
            const std::int32_t total = newCost + h;
            const std::int32_t bucket = total & BucketMask;
            // Reached before at a greater cost and still open (newSteps < reached < 2^14).
            if (walkable & (reached - newSteps - 1 < StepLimit - newSteps - 1)) [[unlikely]] {
                // It leaves its old total's list for the new one, where it goes by its order.
                const std::int32_t oldBucket = (static_cast<std::int32_t>(reached) * StepCost + h) & BucketMask;
                std::int16_t* link = &head[static_cast<std::size_t>(oldBucket)];
                while (*link >= 0 && *link != cell) link = &records[*link].next;
                if (*link == cell) *link = old.next;
                hold(bucket);
                link = &head[static_cast<std::size_t>(bucket)];
                while (*link >= 0 && records[*link].entry >> 2 > old.entry >> 2) link = &records[*link].next;
                records[cell] = PathSearch::Record{base + newSteps, *link, static_cast<std::uint16_t>((old.entry & ~3) | step)};
                *link = static_cast<std::int16_t>(cell);
                return;
            }
            if (walkable && reached >= StepLimit) {  // new: it enters its list at the front
                records[cell] = PathSearch::Record{base + newSteps, head[static_cast<std::size_t>(bucket)], static_cast<std::uint16_t>(++opened * 4 + step)};
                head[static_cast<std::size_t>(bucket)] = static_cast<std::int16_t>(cell);
                hold(bucket);
                ++waiting;
            }
        };
        reach(y > 0, 0, x, y - 1);
        reach(y < MapSize - 1, 1, x, y + 1);
        reach(x > 0, 2, x - 1, y);
        reach(x < MapSize - 1, 3, x + 1, y);
    }
}

void takeRoute(PathSearch& s, std::deque<Cell>& route) {
    // An empty route is filled from its end: the deque's spare room is used instead of new blocks
    // in front of it.
    if (route.empty()) {
        route.insert(route.end(), s.found.begin(), s.found.end());
    } else {
        route.insert(route.begin(), s.found.begin(), s.found.end());
    }
    s.found.clear();
}

bool findPath(Town& game, Cell start, Cell goal) {
    return findPath(game.pathSearch, game.townMap.cells, start, goal);
}

void takeRoute(Town& game, std::deque<Cell>& route) { takeRoute(game.pathSearch, route); }

}  // namespace town
