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
// The search walks places, not cells: the walkable cells numbered once per map, each knowing
// its four neighbours and its area (the places it can reach). A search reads no walk layer and
// checks no map edge: a step into a wall or off the map lands on one place that is always
// closed. A goal in another area than a walkable start is refused at once, as the full search
// would refuse it after opening the whole area. Records carry the number of the search that
// wrote them, so a search starts without clearing anything and allocates nothing once warm.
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
// Orders count the nodes entering the list from outside it; a closed place never re-enters, so
// a search has at most 10,001 of them. Place numbers (the wall, a blocked start and the cells)
// fit the records' 16-bit links.
static_assert(LayerCells + 2 <= 32'767);

// The four steps, in the order the list search tries them: up, down, left, right.
constexpr std::array<std::int32_t, 4> StepX = {0, 0, -1, 1};
constexpr std::array<std::int32_t, 4> StepY = {-1, 1, 0, 0};

constexpr std::int32_t BucketCount = 128;
constexpr std::int32_t BucketMask = BucketCount - 1;

// sqrt((32 dx)^2 + (32 dy)^2) truncated, at dy * EstimateRow + dx for dx, dy in 0..100 (at most
// 4,525). A step off the map's edge is 100 cells from a goal at most, so its index stays inside.
constexpr std::int32_t EstimateRow = MapSize + 1;
using EstimateTable = std::array<std::uint16_t, static_cast<std::size_t>(EstimateRow * EstimateRow)>;
const EstimateTable& estimateTable() {
    static const EstimateTable table = [] {
        EstimateTable t{};
        for (std::int64_t dy = 0; dy < EstimateRow; ++dy) {
            for (std::int64_t dx = 0; dx < EstimateRow; ++dx) {
                const std::int64_t square = (32 * dx) * (32 * dx) + (32 * dy) * (32 * dy);
                std::int64_t root = 0;
                // Integer square root: the largest r with r * r <= square.
                std::int64_t step = std::int64_t{1} << 13;
                for (; step > 0; step >>= 1) {
                    if ((root + step) * (root + step) <= square) root += step;
                }
                t[static_cast<std::size_t>(dy * EstimateRow + dx)] = static_cast<std::uint16_t>(root);
            }
        }
        return t;
    }();
    return table;
}

bool insideMap(Cell c) { return c.x >= 0 && c.x < MapSize && c.y >= 0 && c.y < MapSize; }

constexpr std::int16_t Wall = 0;       // the place behind every missing step, never opened
constexpr std::int16_t BlockedStart = 1;  // set up per search for a start not walkable

// The place of each neighbour of a cell inside the map, the wall where the map ends.
std::array<std::int16_t, 4> waysFrom(const PathSearch& s, Cell c) {
    std::array<std::int16_t, 4> way{};
    for (std::size_t step = 0; step < 4; ++step) {
        const Cell n{c.x + StepX[step], c.y + StepY[step]};
        if (insideMap(n)) way[step] = s.placeOf[static_cast<std::size_t>(n.y * MapSize + n.x)];
    }
    return way;
}

// Numbers the walkable cells of the walk layer, links each to its neighbours and marks the
// areas by flooding.
void buildPlaces(PathSearch& s, const std::int32_t* walk) {
    s.placeOf.assign(LayerCells, Wall);
    s.places.assign(2, PathSearch::Place{});
    for (std::int32_t cell = 0; cell < LayerCells; ++cell) {
        if (walk[cell] != 0) continue;
        s.placeOf[static_cast<std::size_t>(cell)] = static_cast<std::int16_t>(s.places.size());
        s.places.push_back(PathSearch::Place{static_cast<std::int16_t>(cell % MapSize), static_cast<std::int16_t>(cell / MapSize)});
    }
    for (std::size_t p = BlockedStart + 1; p < s.places.size(); ++p) {
        s.places[p].way = waysFrom(s, Cell{s.places[p].x, s.places[p].y});
    }
    std::vector<std::int16_t> pending;
    std::int16_t areas = 0;
    for (std::size_t first = BlockedStart + 1; first < s.places.size(); ++first) {
        if (s.places[first].area >= 0) continue;
        s.places[first].area = areas;
        pending.assign(1, static_cast<std::int16_t>(first));
        while (!pending.empty()) {
            const PathSearch::Place& p = s.places[static_cast<std::size_t>(pending.back())];
            pending.pop_back();
            for (const std::int16_t n : p.way) {
                if (n == Wall || s.places[static_cast<std::size_t>(n)].area >= 0) continue;
                s.places[static_cast<std::size_t>(n)].area = areas;
                pending.push_back(n);
            }
        }
        ++areas;
    }
    s.found.reserve(LayerCells);
    s.records.assign(s.places.size(), PathSearch::Record{});
    s.generation = 0;
}

// The place of a start inside the map; a start that is not walkable gets the blocked-start
// place, linked to its walkable neighbours.
std::int16_t startPlace(PathSearch& s, Cell c) {
    const std::int16_t place = s.placeOf[static_cast<std::size_t>(c.y * MapSize + c.x)];
    if (place != Wall) return place;
    s.places[BlockedStart] = PathSearch::Place{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), waysFrom(s, c)};
    return BlockedStart;
}

void prepare(PathSearch& s, const std::vector<std::int32_t>& cells, std::uint64_t mapGeneration) {
    if (s.places.empty() || s.mapGeneration != mapGeneration) {
        buildPlaces(s, cells.data());
        s.mapGeneration = mapGeneration;
    }
    if (s.generation >= GenerationLimit - 1) {  // old marks could match again
        for (PathSearch::Record& r : s.records) r.mark = 0;
        s.generation = 0;
    }
    s.generation += 1;
}

}  // namespace

std::int32_t pathEstimate(Cell from, Cell to) {
    const std::int64_t dx = from.x > to.x ? std::int64_t{from.x} - to.x : std::int64_t{to.x} - from.x;
    const std::int64_t dy = from.y > to.y ? std::int64_t{from.y} - to.y : std::int64_t{to.y} - from.y;
    if (dx >= MapSize || dy >= MapSize) return PathTotalCap;  // never inside one map
    return estimateTable()[static_cast<std::size_t>(dy * EstimateRow + dx)];
}

bool findPath(PathSearch& s, const std::vector<std::int32_t>& cells, std::uint64_t mapGeneration,
              Cell start, Cell goal) {
    s.found.clear();
    if (!insideMap(start) || !insideMap(goal)) return false;
    if (start == goal) return true;  // the start is selected first: a route of no steps
    // No walk layer: nothing is walkable, so only the start itself is ever selected.
    if (cells.size() < static_cast<std::size_t>(LayerCells)) return false;
    prepare(s, cells, mapGeneration);
    const std::int16_t from = startPlace(s, start);
    const std::int16_t goalPlace = s.placeOf[static_cast<std::size_t>(goal.y * MapSize + goal.x)];
    if (goalPlace == Wall) return false;  // never opened
    const PathSearch::Place* places = s.places.data();
    const std::int16_t startArea = places[from].area;
    if (startArea >= 0 && startArea != places[goalPlace].area) return false;
    const std::uint16_t* estimate = estimateTable().data();
    PathSearch::Record* records = s.records.data();
    // A mark minus `base` is the steps of a place reached by this search (0 once closed), and at
    // least 2^14 (unsigned) for a place this search has not reached.
    const std::uint32_t base = s.generation << StepBits;

    std::array<std::int16_t, BucketCount> head;  // the first open place of each total % 128, or -1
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
    std::uint16_t opened = 0;  // nodes that entered the list from outside it

    std::int32_t lowest = pathEstimate(start, goal);  // the total last selected (at first the start's)
    records[Wall].mark = base;  // closed: every step into it is refused
    records[from] = PathSearch::Record{base, -1, ++opened, -1};
    head[static_cast<std::size_t>(lowest & BucketMask)] = from;
    hold(lowest & BucketMask);
    waiting = 1;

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
        const std::int16_t selected = head[static_cast<std::size_t>(selectedBucket)];
        PathSearch::Record& selectedRecord = records[selected];
        head[static_cast<std::size_t>(selectedBucket)] = selectedRecord.next;
        --waiting;
        const std::uint32_t steps = selectedRecord.mark - base;
        selectedRecord.mark = base;  // closed: no step count is ever below it

        if (selected == goalPlace) {
            // The route: one cell per step, following the places back from the goal.
            s.found.resize(steps);
            std::int16_t p = selected;
            for (std::size_t i = steps; i-- > 0;) {
                s.found[i] = Cell{places[p].x, places[p].y};
                p = records[p].from;
            }
            return true;
        }

        const PathSearch::Place& here = places[selected];
        const std::uint32_t newSteps = steps + 1;
        const std::int32_t newCost = static_cast<std::int32_t>(newSteps) * StepCost;
        // A neighbouring place is opened when not yet reached at this cost or less.
        // Always inlined: the four calls are the whole inner loop.
        auto reach = [&](std::int16_t place, std::int32_t nx, std::int32_t ny) __attribute__((always_inline)) {
            const PathSearch::Record old = records[place];
            const std::uint32_t reached = old.mark - base;
            // Closed, or open at this cost or less (the common case): nothing to do, and the
            // estimate is not read.
            if (reached <= newSteps) return;
            const std::int32_t h = estimate[std::abs(ny - goal.y) * EstimateRow + std::abs(nx - goal.x)];
            const std::int32_t total = newCost + h;
            const std::int32_t bucket = total & BucketMask;
            // Reached before at a greater cost and still open (newSteps < reached < 2^14).
            if (reached < StepLimit) [[unlikely]] {
                // It leaves its old total's list for the new one, where it goes by its order.
                const std::int32_t oldBucket = (static_cast<std::int32_t>(reached) * StepCost + h) & BucketMask;
                std::int16_t* link = &head[static_cast<std::size_t>(oldBucket)];
                while (*link >= 0 && *link != place) link = &records[*link].next;
                if (*link == place) *link = old.next;
                hold(bucket);
                link = &head[static_cast<std::size_t>(bucket)];
                while (*link >= 0 && records[*link].order > old.order) link = &records[*link].next;
                records[place] = PathSearch::Record{base + newSteps, *link, old.order, selected};
                *link = place;
                return;
            }
            // Not reached before: it enters its list at the front.
            records[place] = PathSearch::Record{base + newSteps, head[static_cast<std::size_t>(bucket)], ++opened, selected};
            head[static_cast<std::size_t>(bucket)] = place;
            hold(bucket);
            ++waiting;
        };
        const std::int32_t x = here.x, y = here.y;
        reach(here.way[0], x, y - 1);
        reach(here.way[1], x, y + 1);
        reach(here.way[2], x - 1, y);
        reach(here.way[3], x + 1, y);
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

bool findPath(Town& town, Cell start, Cell goal) {
    return findPath(town.pathSearch, town.townMap.cells, town.townMap.generation, start, goal);
}

void takeRoute(Town& town, std::deque<Cell>& route) { takeRoute(town.pathSearch, route); }

}  // namespace town
