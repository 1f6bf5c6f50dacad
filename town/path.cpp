// The customers' route search: A* over the walk layer with orthogonal steps of cost 32 and a
// straight-line estimate. Among open nodes of equal total the one nearest the head of the open
// list wins; new nodes enter at the head and a replaced node keeps its place. The open list is
// a heap keyed by (total, position order), which selects exactly the node a scan of the list
// would select, in O(log n) instead of O(n). Cell records carry the number of the search that
// wrote them, so a search starts without clearing the map and allocates nothing once warm.
#include "app/game.h"

#include <algorithm>
#include <array>

namespace town {
namespace {

enum Where : std::uint8_t { Nowhere = 0, Open = 1, Closed = 2 };

constexpr std::int32_t StepCost = 32;

// sqrt((32 dx)^2 + (32 dy)^2) truncated, for dx, dy in 0..99.
const std::array<std::int32_t, LayerCells>& estimateTable() {
    static const std::array<std::int32_t, LayerCells> table = [] {
        std::array<std::int32_t, LayerCells> t{};
        for (std::int64_t dy = 0; dy < MapSize; ++dy) {
            for (std::int64_t dx = 0; dx < MapSize; ++dx) {
                const std::int64_t square = (32 * dx) * (32 * dx) + (32 * dy) * (32 * dy);
                std::int64_t root = 0;
                // Integer square root: the largest r with r * r <= square.
                std::int64_t step = std::int64_t{1} << 13;
                for (; step > 0; step >>= 1) {
                    if ((root + step) * (root + step) <= square) root += step;
                }
                t[static_cast<std::size_t>(dy * MapSize + dx)] = static_cast<std::int32_t>(root);
            }
        }
        return t;
    }();
    return table;
}

bool insideMap(Cell c) { return c.x >= 0 && c.x < MapSize && c.y >= 0 && c.y < MapSize; }

// Heap order: the smallest (total, order) on top.
bool heapAfter(const PathHeapEntry& a, const PathHeapEntry& b) {
    if (a.total != b.total) return a.total > b.total;
    return a.order > b.order;
}

// A cell's record belongs to this search only when it carries the search's generation; any
// other record reads as a cell in no list, so a new search clears nothing.
bool touched(const PathSearch& s, std::size_t cell) { return s.cells[cell].generation == s.generation; }

void pushOpen(PathSearch& s, std::int32_t cell) {
    const PathCell& r = s.cells[static_cast<std::size_t>(cell)];
    s.heap.push_back(PathHeapEntry{r.total, r.order, cell});
    std::push_heap(s.heap.begin(), s.heap.end(), heapAfter);
}

// A heap entry stands for the open node of its cell only while that node still has the entry's
// order and total; entries of replaced or closed nodes are dropped when they surface.
bool entryIsCurrent(const PathSearch& s, const PathHeapEntry& e) {
    const PathCell& r = s.cells[static_cast<std::size_t>(e.cell)];
    return r.where == Open && r.order == e.order && r.total == e.total;
}

void prepare(PathSearch& s) {
    if (s.cells.size() != static_cast<std::size_t>(LayerCells)) {
        s.cells.assign(LayerCells, PathCell{});
        s.heap.reserve(4 * LayerCells);
        s.found.reserve(LayerCells);
        s.generation = 0;
    }
    s.generation += 1;
    if (s.generation == 0) {  // wrapped after 2^32 searches: old stamps could match again
        std::fill(s.cells.begin(), s.cells.end(), PathCell{});
        s.generation = 1;
    }
    s.heap.clear();
    s.nextOrder = 0;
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
    const bool haveWalkLayer = cells.size() >= static_cast<std::size_t>(LayerCells);
    auto walkable = [&](std::int32_t x, std::int32_t y) {
        return haveWalkLayer && cells[static_cast<std::size_t>(y * MapSize + x)] == 0;
    };
    const std::int32_t goalCell = goal.y * MapSize + goal.x;

    const std::int32_t startCell = start.y * MapSize + start.x;
    s.cells[static_cast<std::size_t>(startCell)] =
        PathCell{0, pathEstimate(start, goal), -1, s.generation, Open, s.nextOrder--};
    pushOpen(s, startCell);

    while (true) {
        // Select: the current entry with the smallest (total, order) below the cap.
        while (!s.heap.empty() && !entryIsCurrent(s, s.heap.front())) {
            std::pop_heap(s.heap.begin(), s.heap.end(), heapAfter);
            s.heap.pop_back();
        }
        if (s.heap.empty() || s.heap.front().total >= PathTotalCap) break;
        const std::int32_t selected = s.heap.front().cell;
        std::pop_heap(s.heap.begin(), s.heap.end(), heapAfter);
        s.heap.pop_back();
        PathCell& selectedCell = s.cells[static_cast<std::size_t>(selected)];
        selectedCell.where = Closed;

        if (selected == goalCell) {
            // The route: walk the parents back from the goal, leaving out the start.
            for (std::int32_t c = selected; s.cells[static_cast<std::size_t>(c)].parent >= 0 &&
                                            s.found.size() < static_cast<std::size_t>(LayerCells);
                 c = s.cells[static_cast<std::size_t>(c)].parent) {
                s.found.push_back(Cell{c % MapSize, c / MapSize});
            }
            std::reverse(s.found.begin(), s.found.end());
            s.heap.clear();
            return true;
        }

        const std::int32_t x = selected % MapSize, y = selected / MapSize;
        const std::int32_t newCost = selectedCell.cost + StepCost;
        // Neighbours in the order up, down, left, right.
        const Cell neighbours[4] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        for (const Cell n : neighbours) {
            if (!insideMap(n) || !walkable(n.x, n.y)) continue;
            const std::int32_t cell = n.y * MapSize + n.x;
            const auto ni = static_cast<std::size_t>(cell);
            PathCell& r = s.cells[ni];
            const bool known = touched(s, ni);
            if (known && r.cost <= newCost) continue;
            const bool wasOpen = known && r.where == Open;
            r.generation = s.generation;
            r.cost = newCost;
            r.total = newCost + pathEstimate(n, goal);
            r.parent = selected;
            // A node replacing an open one keeps its place; any other enters at the head.
            if (!wasOpen) r.order = s.nextOrder--;
            r.where = Open;
            pushOpen(s, cell);
        }
    }
    s.heap.clear();
    return false;
}

void takeRoute(PathSearch& s, std::deque<Cell>& route) {
    route.insert(route.begin(), s.found.begin(), s.found.end());
    s.found.clear();
}

bool findPath(Game& game, Cell start, Cell goal) {
    return findPath(game.pathSearch, game.townMap.cells, start, goal);
}

void takeRoute(Game& game, std::deque<Cell>& route) { takeRoute(game.pathSearch, route); }

}  // namespace town
