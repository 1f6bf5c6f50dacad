// The town: the tile map with its ten level maps, seasons and camera, objects and decorations,
// the customers with their routes and drawing, the path search and the speech balloons.
#pragma once

#include "core/rules.h"
#include "core/services.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace town {

using core::MapSize;
inline constexpr int LayerCells = MapSize * MapSize;
using core::LayerCount;
using core::TileCount;
using core::LevelCount;
inline constexpr int TileWidth = 46;
inline constexpr int TileHeight = 24;
inline constexpr int CameraMaxX = 4800;
inline constexpr int CameraMaxY = 2400;
// The crowd never grows past this many customers: a spawn finding it full is skipped. Normal
// play stays far below it; it bounds what a save can hold and what one frame has to move.
inline constexpr int MaxCustomers = 500;
// The streets walkers use: rows 66..69 run east-west, columns 30..33 north-south, four lanes each.
inline constexpr int StreetRow = 66;
inline constexpr int StreetColumn = 30;

struct MapPatch {
    std::int32_t layer = 0, x = 0, y = 0, tile = 0, walkValue = 0;
};

// The town's layers as drawn for one view: canvases composed once and drawn whole while the
// camera and the map stay as they were.
struct TownLayerCache {
    int ground = -1;  // opaque: the cleared screen, the border marks, layers 1 to 3
    int upper = -1;   // transparent: layers 4 to 6
    int whole = -1;   // opaque: the whole town with its people, kept while a menu holds it still
    bool unavailable = false;  // the platform cannot draw into images: layers are drawn directly
    bool valid = false;
    std::int64_t cameraX = 0, cameraY = 0;
    std::uint64_t mapGeneration = 0;
    bool wholeValid = false;
    int stillFrames = 0;  // under a menu: frames in a row the town looked as the frame before
    std::vector<std::int64_t> wholeLook, look, lastLook;  // what `whole` was drawn from; this frame's; the last
};

struct TownMap {
    std::array<int, 2> chipSheets{-1, -1};
    std::vector<int> tileImages;                        // 840 handles
    std::array<std::vector<std::int32_t>, LevelCount> levelMaps;  // as read, index = goods level
    std::vector<std::int32_t> cells;                    // the working map, 7 layers of 10,000
    // The forms of the tiles that change with the season (trees, bushes), as read from
    // "Data/Map/season_tiles.csv": a row holds one piece's ids in spring, summer, autumn and
    // winter. seasonRowOf[t] is the row that holds tile id t, or -1 (840 entries once loaded).
    std::vector<std::array<std::int32_t, 4>> seasonForms;
    std::vector<std::int32_t> seasonRowOf;
    // Bumped by every change of `cells` (rebuilds, season, patches): whatever was composed from
    // the map before is stale. Code that writes `cells` itself must call markTownMapChanged.
    std::uint64_t generation = 0;
    mutable TownLayerCache layerCache;  // a drawing aid only: no part of the town's state
};

struct TownObject {
    std::int32_t id = 0;
    std::string name;
    std::int32_t unitsSoldRequired = 0;
    std::array<std::vector<MapPatch>, 3> patches;
};

struct DecorationStyle {
    std::int32_t id = 0;
    std::string name;
    std::int32_t requiredPeerage = 0;
    std::array<std::vector<MapPatch>, 3> patches;
};

struct ClerkFigure {
    std::int32_t id = 0;
    std::string name;
    std::int32_t requiredPeerage = 0;
    std::int32_t spare = 0;
};

enum Facing : std::int32_t { UpLeft = 0, DownRight = 1, DownLeft = 2, UpRight = 3 };
enum CustomerState : std::int32_t { New = 0, ToStreet = 1, ToEntrance = 2, Browsing = 3, AtRegister = 4, ToEdge = 5 };

struct TownPoint {
    std::int32_t x = 0, y = 0, facing = 0;
};

struct Cell {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Fields in save-file order, except that the route is stored last.
struct Customer {
    std::int32_t kind = 0;
    std::int32_t state = New;
    std::int32_t cellX = 0, cellY = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t facing = UpLeft;
    std::int32_t entrySide = 0, exitSide = 0, lane = 0, checkPointIndex = 0;
    bool leaving = false, walking = false;
    std::int32_t animFrame = 0, animTimer = 0, stepTimer = 0, waitTimer = 0;
    std::deque<Cell> route;  // cells still to step into, next cell first
    std::int32_t commentIndex = 0, commentTimer = 0;
};

struct CustomerCrowd {
    int npcSheet = -1;
    std::vector<int> npcCells;  // 120 handles: row r x 12 + column c
    std::int32_t nextEntrySide = 0;
    std::vector<Customer> customers;  // drawing order
    std::vector<TownPoint> spawnPoints, entrancePoints, registerPoints, clerkPoints;
    std::array<std::vector<TownPoint>, LevelCount> checkLists;
};

// The comment roll draws indexes 0..529: the comment table holds exactly that many lines.
using core::CommentCount;
struct Comment {
    std::int32_t index = 0;
    std::string text;
};

// Working storage of the path search, reused between searches without clearing or allocating.
// The search runs over places: the walkable cells of the walk layer it last saw, each with the
// place one step up, down, left and right, built again when the map's generation changes.
// Each place's record says whether the current search has reached it (its mark carries the
// search's number), how many steps from the start, the next open node of the same total, when
// its node entered the open list and from which place it was reached.
struct PathSearch {
    struct Place {
        std::int16_t x = 0, y = 0;
        std::array<std::int16_t, 4> way{};  // up, down, left, right; the wall place: no step
        std::int16_t area = -1;  // places of one area reach each other; -1 for the first two
    };
    struct Record {
        std::uint32_t mark = 0;    // search number x 2^14 + steps from the start (0 once closed)
        std::int16_t next = -1;    // the next open place of the same total, -1 at the end
        std::uint16_t order = 0;   // order of entry into the open list
        std::int16_t from = -1;    // the place it was reached from
    };
    // Place 0 is the wall, never opened; place 1 a start not walkable; then the walkable cells.
    std::vector<Place> places;
    std::vector<std::int16_t> placeOf;  // 10,000: each cell's place, the wall's where not walkable
    std::uint64_t mapGeneration = 0;    // of the map the places were built from
    std::vector<Record> records;        // one per place
    std::uint32_t generation = 0;       // of the current search; records of others are stale
    std::vector<Cell> found;            // the last route found, first step first
};

// The shop as the town sees it: its levels, styles and milestones and the timed event in force.
struct ShopView {
    std::int32_t peerage = 0, goodsLevel = 0, publicLevel = 0, shopStage = 0, popularity = 0;
    std::int32_t floorStyle = 0, wallStyle = 0, clerkStyle = 0;
    std::array<bool, core::ObjectCount> milestoneObjectPlaced{};
    std::int32_t effectId = 0, effectWeeksLeft = 0;  // the timed event effect
};

// What the town reads from the shop and does to it, each at the point where the town calls it.
// The application sets them up; an empty link does nothing (the shop then looks as a default
// ShopView), so a Town stands alone.
struct Links {
    std::function<ShopView()> shopView;
    // A customer at the register buys (or meets a stock-out): the sale with its stock, money,
    // popularity, sound and log line.
    std::function<void()> completePurchase;
    // Puts a floor, wall or clerk id (a DecorationKind) in the shop.
    std::function<void(int kind, std::int32_t id)> setShopStyle;
};

// The town's tables and live state; it shares the services with the other subsystems.
struct Town : virtual core::Services {
    // Copied, never moved: a Game moved through each of its records would move the one shared
    // Services more than once.
    Town() = default;
    Town(const Town&) = default;
    Town& operator=(const Town&) = default;

    // Camera over the town picture.
    std::int32_t cameraX = 2120, cameraY = 1250;
    TownMap townMap;
    std::vector<TownObject> townObjects;
    std::vector<DecorationStyle> floorStyles, wallStyles;
    std::vector<ClerkFigure> clerkFigures;
    std::vector<MapPatch> roadPatches;
    CustomerCrowd crowd;
    PathSearch pathSearch;
    std::vector<Comment> comments;
    int balloonImage = -1;
    // Copied with the record: whoever copies a linked Town links the copy anew.
    Links townLinks;
};

using core::rowAt;

// ---- The shop as the town sees it ------------------------------------------------------------
// Each calls its link in Town::townLinks; an empty link does nothing.

ShopView shopView(const Town& town);
void completePurchase(Town& town);
void setShopStyle(Town& town, int kind, std::int32_t id);



// ---- Town map ----------------------------------------------------------------------------

void loadTownMap(Town& town);
void rebuildTownMap(Town& town);
// Repaints the ground for the current month and puts every tile of the season table in its
// form for that month, in every layer above the ground.
void applySeason(Town& town);
void applyPatches(Town& town, const std::vector<MapPatch>& patches, bool writeWalkValues,
                  std::string_view patchTable = core::tables::MapList);
// Marks the working map as changed, so that views composed from it are drawn anew.
void markTownMapChanged(TownMap& map);
void drawMapLayer(const Town& town, int layer);
void drawTown(const Town& town);
void scrollCamera(Town& town);
bool isWalkable(const Town& town, int x, int y);
using core::seasonOfMonth;

// ---- Objects and decorations ---------------------------------------------------------------

void loadTownObjects(Town& town);
void loadDecorations(Town& town);
// The number of patch lines a correction map file promises: the header field "patches=N".
// Nothing when the header names no count (a file without one is not counted).
std::optional<std::int32_t> patchCount(const std::vector<std::string>& header);
enum DecorationKind : std::int32_t { FloorDecoration = 0, WallDecoration = 1, ClerkDecoration = 2 };
// Puts a floor, wall or clerk row in the shop when the title offers it (a floor or wall change
// rebuilds the map at once; the clerk shows from the next frame). Nothing, or the refusal text.
std::optional<std::string> chooseDecoration(Town& town, int kind, int row);

// ---- Customers -----------------------------------------------------------------------------

void loadCustomerData(Town& town);
void clearCustomers(Town& town);
void updateCustomers(Town& town);
// The spawn interval in frames for the current public level and timed effect.
int spawnInterval(const Town& town);
// Creates one customer at the end of the list (random draws in their fixed order).
void spawnCustomer(Town& town);
// Stable order by cellY ascending, ties by cellX descending: the drawing order, back to front.
void sortCustomers(std::vector<Customer>& customers);
void drawClerk(const Town& town);
void drawCustomers(const Town& town);
// Town pixel of a customer's figure (its top-left corner), offsets included.
using core::TownPixel;
TownPixel customerPixel(const Customer& customer);

// ---- Path search ---------------------------------------------------------------------------

// Finds a route from start to goal over the walk layer; on success the route (first step
// first, the start cell excluded) is ready for takeRoute.
bool findPath(Town& town, Cell start, Cell goal);
// Puts the route of the last successful findPath at the front of `route`.
void takeRoute(Town& town, std::deque<Cell>& route);
// The same search over any working map (7 layers of 10,000 cells; the walk layer is read).
// `mapGeneration` names the map's contents: the search's places are built again when it differs
// from the last search's, so a caller that changes the walk layer passes a new number.
bool findPath(PathSearch& search, const std::vector<std::int32_t>& cells, std::uint64_t mapGeneration,
              Cell start, Cell goal);
void takeRoute(PathSearch& search, std::deque<Cell>& route);
// The straight-line estimate between two cells, 32 units per cell, truncated.
std::int32_t pathEstimate(Cell from, Cell to);
// Totals at or above this are never selected; a search left with only such nodes fails.
inline constexpr std::int32_t PathTotalCap = 307'200;

// ---- Comments ----------------------------------------------------------------------------

void loadComments(Town& town);
void commentRoll(Customer& customer);
void drawComments(const Town& town);
// Has every comment's balloon text rendered ahead, on another thread (the fonts must exist).
void prepareCommentTexts(Town& town);

}  // namespace town
