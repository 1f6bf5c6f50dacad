// The customers: point tables, spawning, the per-frame walk and state machine, the drawing
// order, the figures and the shop clerk.
#include "core/notices.h"
#include "town/town.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <utility>

namespace town {
namespace {

constexpr int NpcColumns = 12;
constexpr int NpcRows = 10;
constexpr int NpcWidth = 20;
constexpr int NpcHeight = 36;
constexpr int BrowseFrames = 120;
constexpr int RegisterFrames = 60;
constexpr int CellPixels = 24;  // |offset| at which the next cell is reached

// Pixel step per facing: UpLeft, DownRight, DownLeft, UpRight.
constexpr int StepX[4] = {-2, 2, -2, 2};
constexpr int StepY[4] = {-1, 1, 1, -1};

bool effectInForce(const Town& town, int eventId) {
    const ShopView shop = shopView(town);
    return shop.effectId == eventId && shop.effectWeeksLeft > 0;
}

// A point list: x and y are map cells, the third column a facing 0..3. maxRows is what the
// rules address (the browsing points of a level have no fixed count).
std::vector<TownPoint> readPoints(Town& town, const core::TableSchema& schema, std::string_view path = {}) {
    std::vector<TownPoint> points;
    const core::TableText table = core::readTable(town, schema, path);
    core::checkShape(town, table, schema);
    for (std::size_t r = 0; r < table.rows.size() && r < schema.maxRows; ++r) {
        if (table.rows[r].empty()) continue;  // a blank line is no point
        points.push_back(TownPoint{core::intField(town, table, r, schema, 0), core::intField(town, table, r, schema, 1),
                                   core::intField(town, table, r, schema, 2)});
    }
    // A named point table shorter than the rules address is reported here, once; the drawing
    // then looks its rows up without reporting. (A browsing list is checked by its own rules.)
    if (path.empty()) core::requireRows(town, table.opened, points.size(), schema);
    return points;
}

// The browsing points of one level: a shopper needs two places to go (a file without rows is
// reported as it is read), and a point listed twice is a line the walk never needs. Each is a
// data error of the list's file.
void checkBrowsingPoints(Town& town, const std::string& path, const std::vector<TownPoint>& points) {
    if (points.size() == 1) core::reportDataError(town, path, 0, "見て回る地点が1個しかありません (2個以上必要です)");
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> firstRow;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto [at, isNew] = firstRow.emplace(std::pair{points[k].x, points[k].y}, k);
        if (!isNew) {
            core::reportDataError(town, path, static_cast<int>(k) + 1,
                                 core::format("地点 %d,%d は %zu行目にもあります", points[k].x, points[k].y, at->second + 1));
            return;
        }
    }
}

// A cell from point arithmetic; anything off the map becomes -1, which no route reaches.
Cell mapCell(std::int64_t x, std::int64_t y) {
    auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(v < 0 || v >= MapSize ? -1 : v); };
    return Cell{clamp(x), clamp(y)};
}

const TownPoint* entrancePoint(Town& town) {
    return core::checkedAt(town, town.crowd.entrancePoints, shopView(town).goodsLevel, core::tables::Entrance);
}
const TownPoint* registerPoint(Town& town) {
    return core::checkedAt(town, town.crowd.registerPoints, shopView(town).goodsLevel, core::tables::Register);
}
// The browsing points of the goods level; a list of fewer than two points is a data error.
const std::vector<TownPoint>* checkList(Town& town) {
    const int level = shopView(town).goodsLevel;
    if (level < 0 || level >= LevelCount) {
        core::reportDataError(town, core::tables::CheckList);
        return nullptr;
    }
    const auto& list = town.crowd.checkLists[static_cast<std::size_t>(level)];
    if (list.size() < 2) core::reportDataError(town, core::tables::CheckList);
    return list.empty() ? nullptr : &list;
}

void faceToward(Town& town, Customer& c, Cell next) {
    if (c.cellY > next.y) {
        c.facing = UpLeft;
    } else if (c.cellY < next.y) {
        c.facing = DownRight;
    } else if (c.cellX > next.x) {
        c.facing = DownLeft;
    } else if (c.cellX < next.x) {
        c.facing = UpRight;
    } else {
        // A fault of the game's own state, not of a data file: told once, not at every step.
        if (town.reportedDataErrors.insert("移動先が不明です").second) core::showErrer("移動先が不明です");
        c.facing = UpLeft;
    }
}

// The customers of one frame's pass with a mark for each one already updated. Marks travel with
// their customers through re-sorts and removals, so each customer is updated exactly once.
struct Visit {
    Town& town;
    std::vector<Customer>& list;
    std::vector<std::uint8_t> visited;
    bool sorted = false;        // the list is in drawing order
    bool reordered = false;     // the last update re-sorted the list
    std::size_t unchangedBelow = 0;  // after a re-sort: positions below this kept their customers
};

bool drawsBefore(const Customer& a, const Customer& b) {
    if (a.cellY != b.cellY) return a.cellY < b.cellY;
    return a.cellX > b.cellX;
}

// Exchanges two customers field by field. Their routes exchange storage, so nothing is
// allocated or copied however long the routes are (moving a whole Customer would allocate).
void swapCustomers(Customer& a, Customer& b) noexcept {
    static_assert(sizeof(Customer) == 152, "a field was added to Customer: swap it here too");
    using std::swap;
    swap(a.kind, b.kind);
    swap(a.state, b.state);
    swap(a.cellX, b.cellX);
    swap(a.cellY, b.cellY);
    swap(a.offsetX, b.offsetX);
    swap(a.offsetY, b.offsetY);
    swap(a.facing, b.facing);
    swap(a.entrySide, b.entrySide);
    swap(a.exitSide, b.exitSide);
    swap(a.lane, b.lane);
    swap(a.checkPointIndex, b.checkPointIndex);
    swap(a.leaving, b.leaving);
    swap(a.walking, b.walking);
    swap(a.animFrame, b.animFrame);
    swap(a.animTimer, b.animTimer);
    swap(a.stepTimer, b.stepTimer);
    swap(a.waitTimer, b.waitTimer);
    a.route.swap(b.route);
    swap(a.commentIndex, b.commentIndex);
    swap(a.commentTimer, b.commentTimer);
}

// Puts the list in the order `order` gives (new position i holds the customer that was at
// order[i]) by exchanges. Returns the new position of the customer that was at `follow`.
std::size_t applyOrder(Visit& v, const std::vector<std::size_t>& order, std::size_t follow) {
    const std::size_t n = order.size();
    std::vector<std::size_t> positionOf(n), originalAt(n);
    std::iota(positionOf.begin(), positionOf.end(), std::size_t{0});
    std::iota(originalAt.begin(), originalAt.end(), std::size_t{0});
    std::vector<std::uint8_t> visited(n);
    std::size_t followed = follow;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t wanted = order[i];
        if (wanted == follow) followed = i;
        visited[i] = v.visited[wanted];
        const std::size_t p = positionOf[wanted];
        if (p == i) continue;
        swapCustomers(v.list[i], v.list[p]);
        positionOf[originalAt[i]] = p;
        originalAt[p] = originalAt[i];
        positionOf[wanted] = i;
        originalAt[i] = wanted;
    }
    v.visited = std::move(visited);
    return followed;
}

// Moves the customer at `from` to `to`, the customers between shifting by one place.
void moveCustomer(Visit& v, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k > to; --k) swapCustomers(v.list[k], v.list[k - 1]);
    for (std::size_t k = from; k < to; ++k) swapCustomers(v.list[k], v.list[k + 1]);
    const auto at = [&](std::size_t i) { return v.visited.begin() + static_cast<std::ptrdiff_t>(i); };
    if (to < from) std::rotate(at(to), at(from), at(from + 1));
    if (to > from) std::rotate(at(from), at(from + 1), at(to + 1));
}

// Re-sorts the list with its marks into drawing order, stably; returns the new position of the
// customer at `follow`, the one whose cell has just changed. While the rest of the list is in
// order that customer is inserted where a stable sort would put it: after the customers of its
// key that stood before it, before those that stood after it.
std::size_t resort(Visit& v, std::size_t follow) {
    v.reordered = true;
    if (!v.sorted) {
        std::vector<std::size_t> order(v.list.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return drawsBefore(v.list[a], v.list[b]); });
        v.sorted = true;
        v.unchangedBelow = 0;
        return applyOrder(v, order, follow);
    }
    const auto first = v.list.begin();
    const auto here = first + static_cast<std::ptrdiff_t>(follow);
    std::size_t to = follow;
    if (follow > 0 && drawsBefore(*here, *(here - 1))) {
        to = static_cast<std::size_t>(std::upper_bound(first, here, *here, drawsBefore) - first);
    } else if (follow + 1 < v.list.size() && drawsBefore(*(here + 1), *here)) {
        to = static_cast<std::size_t>(std::lower_bound(here + 1, v.list.end(), *here, drawsBefore) - first) - 1;
    }
    moveCustomer(v, follow, to);
    v.unchangedBelow = std::min(follow, to);
    return to;
}

void remove(Visit& v, std::size_t at) {
    v.list.erase(v.list.begin() + static_cast<std::ptrdiff_t>(at));
    v.visited.erase(v.visited.begin() + static_cast<std::ptrdiff_t>(at));
}

// Starts a walk; false when no route leads to the destination.
bool startWalk(Town& town, Customer& c, Cell destination) {
    if (!findPath(town, Cell{c.cellX, c.cellY}, destination)) return false;
    takeRoute(town, c.route);
    if (!c.route.empty()) faceToward(town, c, c.route.front());
    c.walking = true;
    return true;
}

// The lane in front of the entrance that shoppers leave by.
bool entranceLane(Town& town, const Customer& c, Cell& destination) {
    const TownPoint* entrance = entrancePoint(town);
    if (!entrance) return false;
    const std::int64_t y = c.cellY > entrance->y ? std::int64_t{entrance->y} + 1 : entrance->y;
    destination = mapCell(std::int64_t{entrance->x} - c.lane, y);
    return true;
}

Cell exitEdge(const Customer& c) {
    switch (c.exitSide) {
        case 0: return Cell{c.cellX, 0};
        case 1: return Cell{c.cellX, MapSize - 1};
        case 2: return Cell{0, c.cellY};
        case 3: return Cell{MapSize - 1, c.cellY};
        default: return Cell{-1, -1};
    }
}

// A browsing point other than the current one (the same one when the list holds only one).
int nextCheckPoint(const std::vector<TownPoint>& list, int current) {
    const int last = static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX)) - 1;
    if (last < 1) return 0;
    int index;
    do {
        index = platform::randomInt(last);
    } while (index == current);
    return index;
}

// Walks to a browsing point; false when there is none or no route.
bool walkToCheckPoint(Town& town, Customer& c, const std::vector<TownPoint>& list) {
    const TownPoint* p = core::checkedAt(town, list, c.checkPointIndex, core::tables::CheckList);
    return p && startWalk(town, c, mapCell(p->x, p->y));
}

// The customer has stepped into the last cell of its route. False when it is to be removed.
bool arrive(Town& town, Customer& c) {
    switch (c.state) {
        case ToStreet:
            if (!c.leaving) {
                const TownPoint* entrance = entrancePoint(town);
                c.state = ToEntrance;
                return entrance && startWalk(town, c, mapCell(c.cellX, std::int64_t{entrance->y} + 1));
            }
            c.state = ToEdge;
            return startWalk(town, c, exitEdge(c));
        case ToEntrance:
            if (!c.leaving) {
                const std::vector<TownPoint>* list = checkList(town);
                if (!list) return false;
                c.checkPointIndex = platform::randomInt(static_cast<int>(list->size()) - 1);
                c.state = Browsing;
                return walkToCheckPoint(town, c, *list);
            }
            if (c.exitSide == 0) {
                c.state = ToEdge;
                return startWalk(town, c, Cell{c.cellX, 0});
            }
            c.state = ToStreet;
            return startWalk(town, c, mapCell(c.cellX, std::int64_t{StreetRow} + c.lane));
        case Browsing:
        case AtRegister:
            c.waitTimer = 0;
            c.walking = false;
            return true;
        case ToEdge:
            return false;
        default:
            c.walking = false;
            return true;
    }
}

void advanceWaitTimer(Customer& c) {
    if (c.waitTimer < INT_MAX) c.waitTimer += 1;
}

// A customer standing still. False when it is to be removed.
bool updateStanding(Town& town, Customer& c) {
    switch (c.state) {
        case New: {
            const bool shopper = !c.leaving;
            const TownPoint* entrance = (c.entrySide == 0 || c.entrySide == 1) && shopper ? entrancePoint(town) : nullptr;
            switch (c.entrySide) {
                case 0:
                    if (shopper) {
                        c.state = ToEntrance;
                        return entrance && startWalk(town, c, mapCell(c.cellX, entrance->y));
                    }
                    c.state = ToStreet;
                    return startWalk(town, c, mapCell(c.cellX, std::int64_t{StreetRow} + c.lane));
                case 1:
                    if (shopper) {
                        c.state = ToEntrance;
                        return entrance && startWalk(town, c, mapCell(c.cellX, std::int64_t{entrance->y} + 1));
                    }
                    c.state = ToStreet;
                    return startWalk(town, c, mapCell(c.cellX, std::int64_t{StreetRow} + 3 - c.lane));
                case 2:
                    c.state = ToStreet;
                    return startWalk(town, c, mapCell(std::int64_t{StreetColumn} + c.lane, c.cellY));
                case 3:
                    c.state = ToStreet;
                    return startWalk(town, c, mapCell(std::int64_t{StreetColumn} + 3 - c.lane, c.cellY));
                default:
                    return false;
            }
        }
        case Browsing: {
            advanceWaitTimer(c);
            const std::vector<TownPoint>* list = checkList(town);
            if (list && c.checkPointIndex >= 0 && static_cast<std::size_t>(c.checkPointIndex) < list->size()) {
                c.facing = (*list)[static_cast<std::size_t>(c.checkPointIndex)].facing;
            }
            if (c.waitTimer < BrowseFrames) return true;
            switch (platform::randomInt(2)) {
                case 0: {
                    const TownPoint* reg = registerPoint(town);
                    c.state = AtRegister;
                    return reg && startWalk(town, c, mapCell(reg->x, reg->y));
                }
                case 1:
                    if (!list) return false;
                    c.checkPointIndex = nextCheckPoint(*list, c.checkPointIndex);
                    return walkToCheckPoint(town, c, *list);
                default: {
                    c.leaving = true;
                    c.state = ToEntrance;
                    Cell lane;
                    return entranceLane(town, c, lane) && startWalk(town, c, lane);
                }
            }
        }
        case AtRegister: {
            advanceWaitTimer(c);
            if (const TownPoint* reg = registerPoint(town)) c.facing = reg->facing;
            if (c.waitTimer < RegisterFrames) return true;
            completePurchase(town);
            c.leaving = true;
            c.state = ToEntrance;
            Cell lane;
            return entranceLane(town, c, lane) && startWalk(town, c, lane);
        }
        default:
            return true;  // the other states are always walking
    }
}

std::int32_t absOffset(std::int32_t v) { return v < 0 ? (v == INT_MIN ? INT_MAX : -v) : v; }

// One customer of the pass, at position `at`. Its position may change (re-sort) and it may be
// removed from the list.
void updateOne(Visit& v, std::size_t at) {
    Town& town = v.town;
    Customer* c = &v.list[at];
    if (!c->walking) {
        if (!updateStanding(town, *c)) remove(v, at);
        return;
    }

    if (c->route.empty()) {
        // A walk whose destination is the cell it stands on arrives at once, having entered no
        // new cell.
        c->offsetX = c->offsetY = c->animFrame = c->animTimer = c->stepTimer = 0;
        if (!arrive(town, *c)) remove(v, at);
        return;
    }

    c->animTimer += 1;
    if (c->animTimer >= 4) {
        c->animTimer = 0;
        c->animFrame = c->animFrame >= 5 ? 0 : c->animFrame + 1;
    }
    c->stepTimer += 2;
    if (c->stepTimer >= 4) {
        c->stepTimer = 0;
        const auto f = static_cast<std::size_t>(c->facing >= 0 && c->facing < 4 ? c->facing : UpLeft);
        c->offsetX = std::clamp(std::int64_t{c->offsetX} + StepX[f], std::int64_t{-CellPixels}, std::int64_t{CellPixels});
        c->offsetY = std::clamp(std::int64_t{c->offsetY} + StepY[f], std::int64_t{-CellPixels}, std::int64_t{CellPixels});
    }
    if (absOffset(c->offsetX) < CellPixels && absOffset(c->offsetY) < CellPixels) return;

    // Reached the next cell.
    const Cell next = c->route.front();
    c->route.pop_front();
    c->cellX = next.x;
    c->cellY = next.y;
    c->offsetX = c->offsetY = c->animFrame = c->animTimer = c->stepTimer = 0;
    at = resort(v, at);
    c = &v.list[at];
    if (!c->route.empty()) {
        faceToward(town, *c, c->route.front());
        commentRoll(*c);
        return;
    }
    if (!arrive(town, *c)) {
        remove(v, at);
        return;
    }
    commentRoll(*c);
}

}  // namespace

int spawnInterval(const Town& town) {
    const int level = shopView(town).publicLevel;
    int interval = 50;
    if (level <= 0) interval = 120;
    else if (level <= 2) interval = 100;
    else if (level <= 4) interval = 80;
    else if (level <= 7) interval = 70;
    else if (level == 8) interval = 60;
    if (effectInForce(town, notice::Plague)) interval *= 2;
    return interval;
}

void spawnCustomer(Town& town) {
    CustomerCrowd& crowd = town.crowd;
    Customer c;
    c.kind = effectInForce(town, notice::ClownDay) ? 9 : platform::randomInt(9);
    c.entrySide = crowd.nextEntrySide;
    crowd.nextEntrySide = (crowd.nextEntrySide >= 0 && crowd.nextEntrySide < 3) ? crowd.nextEntrySide + 1 : 0;
    c.lane = platform::randomInt(3);
    const TownPoint* spawn =
        core::checkedAt(town, crowd.spawnPoints, std::int64_t{4} * c.entrySide + c.lane, core::tables::Spawn);
    if (!spawn) return;
    c.cellX = spawn->x;
    c.cellY = spawn->y;
    c.facing = spawn->facing;
    bool shopper = true;
    if (!effectInForce(town, notice::Boom)) shopper = platform::randomInt(99) < shopView(town).popularity / 2 + 25;
    if (shopper) {
        c.leaving = false;
        c.exitSide = platform::randomInt(3);
    } else {
        c.leaving = true;
        do {
            c.exitSide = platform::randomInt(3);
        } while (c.exitSide == c.entrySide);
    }
    c.state = New;
    crowd.customers.push_back(std::move(c));
}

void sortCustomers(std::vector<Customer>& customers) {
    std::stable_sort(customers.begin(), customers.end(),
                     [](const Customer& a, const Customer& b) { return a.cellX > b.cellX; });
    std::stable_sort(customers.begin(), customers.end(),
                     [](const Customer& a, const Customer& b) { return a.cellY < b.cellY; });
}

void updateCustomers(Town& town) {
    if (town.date.frameInWeek % spawnInterval(town) == 0 && platform::randomInt(1) == 0 &&
        town.crowd.customers.size() < static_cast<std::size_t>(MaxCustomers))
        spawnCustomer(town);

    // Visit in list order. After a re-sort the visit goes on in the new order with the customers
    // not yet updated in this frame.
    Visit v{town, town.crowd.customers, std::vector<std::uint8_t>(town.crowd.customers.size(), 0)};
    v.sorted = std::is_sorted(v.list.begin(), v.list.end(), drawsBefore);
    std::size_t i = 0;
    while (true) {
        while (i < v.list.size() && v.visited[i]) ++i;
        if (i >= v.list.size()) break;
        v.visited[i] = 1;
        v.reordered = false;
        updateOne(v, i);
        // Every customer below the first changed position has been updated already.
        if (v.reordered) i = v.unchangedBelow;
    }
}

void clearCustomers(Town& town) { town.crowd.customers.clear(); }

void loadCustomerData(Town& town) {
    CustomerCrowd& crowd = town.crowd;
    crowd.npcSheet = core::loadImageOrStandIn(town, "Data/Img/npc.png", NpcWidth * NpcColumns, NpcHeight * NpcRows, true);
    crowd.npcCells.clear();
    for (int r = 0; r < NpcRows; ++r) {
        for (int c = 0; c < NpcColumns; ++c) {
            crowd.npcCells.push_back(platform::cutImage(crowd.npcSheet, NpcWidth * c, NpcHeight * r, NpcWidth, NpcHeight));
        }
    }
    crowd.spawnPoints = readPoints(town, core::tableSchema(core::tables::Spawn));
    crowd.entrancePoints = readPoints(town, core::tableSchema(core::tables::Entrance));

    const core::TableSchema& listSchema = core::tableSchema(core::tables::CheckList);
    const core::LinesText lists = core::readLines(town, listSchema);
    core::requireRows(town, lists.opened, lists.lines.size(), listSchema);
    if (lists.lines.size() > listSchema.maxRows) {
        core::reportDataError(town, listSchema.path, static_cast<int>(listSchema.maxRows) + 1,
                             core::format("行が多すぎます (%zu行あります。使うのは%zu行までです)", lists.lines.size(), listSchema.maxRows));
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(LevelCount); ++i) {
        crowd.checkLists[i].clear();
        if (i < lists.lines.size()) {
            crowd.checkLists[i] = readPoints(town, core::tableSchema(listSchema.columns[0].names), lists.lines[i]);
            // A list line is one file name; a field more is a column too many.
            if (core::splitFields(lists.lines[i]).size() > core::fieldCount(listSchema))
                core::reportDataError(town, listSchema.path, static_cast<int>(i) + 1, "項目が多すぎます (ファイル名だけを書きます)");
            else
                checkBrowsingPoints(town, lists.lines[i], crowd.checkLists[i]);
        }
    }

    crowd.registerPoints = readPoints(town, core::tableSchema(core::tables::Register));
    crowd.clerkPoints = readPoints(town, core::tableSchema(core::tables::ClerkPoints));
}

TownPixel customerPixel(const Customer& c) {
    const TownPixel figure = core::figurePixel(c.cellX, c.cellY);
    return TownPixel{figure.x + c.offsetX, figure.y + c.offsetY};
}

void drawCustomers(const Town& town) {
    const std::int64_t cameraX = town.cameraX, cameraY = town.cameraY;
    for (const Customer& c : town.crowd.customers) {
        const TownPixel p = customerPixel(c);
        if (p.x < cameraX - NpcWidth || p.x > cameraX + core::ScreenWidth) continue;
        if (p.y < cameraY - NpcHeight || p.y > cameraY + core::ScreenHeight) continue;
        if (c.facing < 0 || c.facing > 3 || c.animFrame < 0 || c.animFrame > 5) continue;
        const bool walksDown = c.facing == DownLeft || c.facing == DownRight;
        const bool mirrored = c.facing == DownRight || c.facing == UpLeft;
        const std::int64_t cell = std::int64_t{c.kind} * NpcColumns + (walksDown ? 0 : 6) + c.animFrame;
        const int* image = rowAt(town.crowd.npcCells, c.kind >= 0 && c.kind < NpcRows ? cell : -1);
        if (!image) continue;
        platform::drawImage(static_cast<int>(p.x - cameraX), static_cast<int>(p.y - cameraY), *image,
                            {.transparent = true, .mirrored = mirrored});
    }
}

void drawClerk(const Town& town) {
    const ShopView shop = shopView(town);
    const TownPoint* point = rowAt(town.crowd.clerkPoints, shop.goodsLevel);
    if (!point || (point->facing != 1 && point->facing != 2)) return;
    const int style = shop.clerkStyle;
    const int* image = rowAt(town.crowd.npcCells, style >= 0 && style < NpcRows ? std::int64_t{style} * NpcColumns + 2 : -1);
    if (!image) return;
    const auto [px, py] = core::figurePixel(point->x, point->y);
    // Only the platform clips; keep the screen position inside int.
    const std::int64_t sx = std::clamp<std::int64_t>(px - town.cameraX, INT_MIN / 2, INT_MAX / 2);
    const std::int64_t sy = std::clamp<std::int64_t>(py - town.cameraY, INT_MIN / 2, INT_MAX / 2);
    platform::drawImage(static_cast<int>(sx), static_cast<int>(sy), *image,
                        {.transparent = true, .mirrored = point->facing == 1});
}

}  // namespace town
