// The town map: tile sheets and the ten level maps, the working map rebuilt from the shop's
// state, the season repaint of the ground layer and the season forms of the trees, layer
// drawing and the camera.
#include "town/town.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace town {
namespace {

constexpr int SheetColumns = 14;
constexpr int SheetRows = 30;
constexpr std::size_t WorkingCells = static_cast<std::size_t>(LayerCount) * LayerCells;
constexpr int GroundStart = LayerCells;  // index of the ground layer's cell (0, 0): the marker

// Fills the parts of a working map that its level map did not supply: the walk layer blocked,
// tiles that draw nothing.
constexpr std::int32_t MissingWalk = 1;
constexpr std::int32_t MissingTile = -1;

void cutSheet(TownMap& map, int sheet) {
    for (int r = 0; r < SheetRows; ++r) {
        for (int c = 0; c < SheetColumns; ++c) {
            map.tileImages.push_back(platform::cutImage(sheet, TileWidth * c, TileHeight * r, TileWidth, TileHeight));
        }
    }
}

// A level map: 100 lines of walk values (0 walkable), then six layers of 100 lines of tile ids
// (-1 draws nothing). Lines beyond the seven layers are reported and left out.
void readLevelMap(Town& town, const std::string& path, std::vector<std::int32_t>& levelMap) {
    const core::TableSchema& schema = core::tableSchema(core::tables::LevelMaps);
    const core::TableText text = core::readTable(town, schema, path);
    const std::size_t lineCount = schema.minRows;
    core::checkShape(town, text, schema);
    if (text.opened && text.rows.size() < lineCount) {
        core::reportDataError(town, path, static_cast<int>(text.rows.size()) + 1,
                             core::format("行が足りません (%zu行あります。%zu行必要です)", text.rows.size(), lineCount));
    }
    levelMap.reserve(std::min(text.rows.size(), lineCount) * MapSize);
    for (std::size_t line = 0; line < text.rows.size() && line < lineCount; ++line) {
        const auto& row = text.rows[line];
        const bool walkLayer = line < static_cast<std::size_t>(MapSize);
        const core::Range range = core::fieldRange(schema, line, 0);
        const std::int32_t missing = walkLayer ? MissingWalk : MissingTile;
        for (std::size_t x = 0; x < static_cast<std::size_t>(MapSize); ++x) {
            levelMap.push_back(x < row.size() ? core::intField(town, text, line, x, range) : missing);
        }
        if (row.size() < static_cast<std::size_t>(MapSize)) core::intField(town, text, line, row.size(), range);  // reports
    }
}

// The season table: four tile ids a row. A tile id may stand in one row only, so that any
// form found on the map names its row; a row repeating an earlier row's id is reported and
// left out.
void readSeasonForms(Town& town) {
    const core::TableSchema& schema = core::tableSchema(core::tables::SeasonTiles);
    const std::string_view Path = schema.path;
    TownMap& map = town.townMap;
    map.seasonForms.clear();
    map.seasonRowOf.assign(TileCount, -1);
    const core::TableText text = core::readTable(town, schema);
    core::checkShape(town, text, schema);
    if (text.rows.size() < schema.minRows) core::reportDataError(town, Path, text.firstLine, "行がありません");  // missing or empty
    for (std::size_t r = 0; r < text.rows.size() && r < schema.maxRows; ++r) {
        std::array<std::int32_t, 4> forms{};
        for (std::size_t s = 0; s < forms.size(); ++s) forms[s] = core::intField(town, text, r, schema, s);
        const auto taken = std::find_if(forms.begin(), forms.end(),
                                        [&](std::int32_t t) { return map.seasonRowOf[static_cast<std::size_t>(t)] != -1; });
        if (taken != forms.end()) {
            core::reportDataError(town, Path, text.firstLine + static_cast<int>(r),
                                 core::format("タイル%dは前の行にもあります", *taken));
            continue;
        }
        const auto row = static_cast<std::int32_t>(map.seasonForms.size());
        for (const std::int32_t t : forms) map.seasonRowOf[static_cast<std::size_t>(t)] = row;
        map.seasonForms.push_back(forms);
    }
}

// Each tile of the season table takes its form for the current month (the last step of every
// rebuild and of every season change). The ground layer follows its marker instead
// (repaintGround). Both tell whether a tile changed; the caller marks the map changed.
bool putSeasonForms(Town& town) {
    TownMap& map = town.townMap;
    if (map.seasonRowOf.size() != static_cast<std::size_t>(TileCount)) return false;  // no table loaded
    const auto season = static_cast<std::size_t>(seasonOfMonth(town.date.month) - 1);
    bool changed = false;
    for (std::size_t i = static_cast<std::size_t>(2 * LayerCells); i < map.cells.size(); ++i) {
        const std::int32_t tile = map.cells[i];
        if (tile < 0 || tile >= TileCount) continue;
        const std::int32_t row = map.seasonRowOf[static_cast<std::size_t>(tile)];
        if (row < 0) continue;
        const std::int32_t form = map.seasonForms[static_cast<std::size_t>(row)][season];
        changed = changed || form != tile;
        map.cells[i] = form;
    }
    return changed;
}

bool repaintGround(Town& town) {
    auto& cells = town.townMap.cells;
    if (cells.size() < static_cast<std::size_t>(2 * LayerCells)) return false;
    const std::int32_t season = seasonOfMonth(town.date.month);
    const std::int32_t old = cells[GroundStart];
    if (old == season) return false;
    std::replace(cells.begin() + GroundStart, cells.begin() + 2 * LayerCells, old, season);
    return true;
}

}  // namespace

bool isWalkable(const Town& town, int x, int y) {
    if (x < 0 || x >= MapSize || y < 0 || y >= MapSize) return false;
    const auto i = static_cast<std::size_t>(y * MapSize + x);
    return i < town.townMap.cells.size() && town.townMap.cells[i] == 0;
}

void loadTownMap(Town& town) {
    TownMap& map = town.townMap;
    map.chipSheets[0] = core::loadImageOrStandIn(town, "Data/Img/chip00.png", TileWidth * SheetColumns, TileHeight * SheetRows, true);
    map.chipSheets[1] = core::loadImageOrStandIn(town, "Data/Img/chip01.png", TileWidth * SheetColumns, TileHeight * SheetRows, true);
    map.tileImages.clear();
    map.tileImages.reserve(TileCount);
    cutSheet(map, map.chipSheets[0]);
    cutSheet(map, map.chipSheets[1]);

    const core::TableSchema& listSchema = core::tableSchema(core::tables::MapList);
    const core::TableText list = core::readTable(town, listSchema);
    core::requireRows(town, list.opened, list.rows.size(), listSchema);
    core::checkShape(town, list, listSchema);
    for (std::size_t i = 0; i < static_cast<std::size_t>(LevelCount); ++i) {
        map.levelMaps[i].clear();
        if (i >= list.rows.size()) continue;
        readLevelMap(town, core::textField(list.rows[i], 0), map.levelMaps[i]);
    }
    readSeasonForms(town);
}

// Numbers are drawn from one count for every map in the process, so two maps that differ never
// share a generation, even when one is copied over another.
void markTownMapChanged(TownMap& map) {
    static std::atomic<std::uint64_t> lastGeneration{0};
    map.generation = ++lastGeneration;
}

void applySeason(Town& town) {
    const bool ground = repaintGround(town);
    if (putSeasonForms(town) || ground) markTownMapChanged(town.townMap);
}

void applyPatches(Town& town, const std::vector<MapPatch>& patches, bool writeWalkValues, std::string_view patchTable) {
    auto& cells = town.townMap.cells;
    if (!patches.empty()) markTownMapChanged(town.townMap);
    const std::int64_t layers = static_cast<std::int64_t>(cells.size() / LayerCells);
    for (const MapPatch& p : patches) {
        if (p.x < 0 || p.x >= MapSize || p.y < 0 || p.y >= MapSize || p.layer < 0 || p.layer >= layers) {
            core::reportDataError(town, patchTable);
            continue;
        }
        const std::int64_t cell = std::int64_t{p.y} * MapSize + p.x;
        cells[static_cast<std::size_t>(std::int64_t{p.layer} * LayerCells + cell)] = p.tile;
        if (writeWalkValues) cells[static_cast<std::size_t>(cell)] = p.walkValue;
    }
}

void rebuildTownMap(Town& town) {
    TownMap& map = town.townMap;
    const ShopView shop = shopView(town);

    // 1. The level map of the goods level; a missing or short one is padded so that nothing
    //    can be walked on or drawn where it lacks data.
    markTownMapChanged(map);
    map.cells.clear();
    if (shop.goodsLevel >= 0 && shop.goodsLevel < LevelCount) {
        map.cells = map.levelMaps[static_cast<std::size_t>(shop.goodsLevel)];
    }
    if (map.cells.size() < WorkingCells) {
        core::reportDataError(town, core::tables::MapList);
        const std::size_t had = map.cells.size();
        map.cells.resize(WorkingCells, MissingTile);
        for (std::size_t i = had; i < static_cast<std::size_t>(LayerCells); ++i) map.cells[i] = MissingWalk;
    }

    // 2. The season of the ground.
    repaintGround(town);

    const bool stageValid = shop.shopStage >= 0 && shop.shopStage < 3;
    if (!stageValid) core::reportDataError(town, "店の段階");
    const auto stage = static_cast<std::size_t>(stageValid ? shop.shopStage : 0);

    // 3, 4. Floor and wall styles, tiles only.
    if (stageValid) {
        if (const auto* floor = core::checkedAt(town, town.floorStyles, shop.floorStyle, core::tables::Floors)) {
            applyPatches(town, floor->patches[stage], false, core::tables::Floors);
        }
        if (const auto* wall = core::checkedAt(town, town.wallStyles, shop.wallStyle, core::tables::Walls)) {
            applyPatches(town, wall->patches[stage], false, core::tables::Walls);
        }
        // 5. Placed town objects in index order, tiles and walk values.
        for (int i = 0; i < core::ObjectCount; ++i) {
            if (!shop.milestoneObjectPlaced[static_cast<std::size_t>(i)]) continue;
            if (const auto* object = core::checkedAt(town, town.townObjects, i, core::tables::Objects)) {
                applyPatches(town, object->patches[stage], true, core::tables::Objects);
            }
        }
    }

    // 6. The road, tiles only.
    if (shop.publicLevel >= 7) applyPatches(town, town.roadPatches, false, core::tables::Road);

    // 7. The season's forms of the trees, those of the patches included.
    putSeasonForms(town);
}

void drawMapLayer(const Town& town, int layer) {
    const auto& cells = town.townMap.cells;
    if (layer < 1 || layer >= LayerCount) return;
    if (cells.size() < static_cast<std::size_t>(layer + 1) * LayerCells) return;
    const std::int64_t cameraX = town.cameraX, cameraY = town.cameraY;
    const std::size_t base = static_cast<std::size_t>(layer) * LayerCells;
    for (int y = 0; y < MapSize; ++y) {
        for (int x = MapSize - 1; x >= 0; --x) {
            const auto [px, py] = core::cellPixel(x, y);
            if (px < cameraX - TileWidth || px > cameraX + core::ScreenWidth) continue;
            if (py < cameraY - TileHeight || py > cameraY + core::ScreenHeight) continue;
            const std::int32_t tile = cells[base + static_cast<std::size_t>(y * MapSize + x)];
            if (tile == MissingTile) continue;  // padding of a short map, already reported
            const int* image = rowAt(town.townMap.tileImages, tile);
            if (!image) continue;
            platform::drawImage(static_cast<int>(px - cameraX), static_cast<int>(py - cameraY), *image,
                                {.transparent = true});
        }
    }
}

namespace {

void drawGroundLayers(const Town& town) {
    if (town.cameraY <= 0) platform::drawBox(0, 0, 640, 5, core::Red, true);
    if (town.cameraY >= 2399) platform::drawBox(0, 475, 640, 480, core::Red, true);
    if (town.cameraX <= 0) platform::drawBox(0, 0, 5, 480, core::Red, true);
    if (town.cameraX >= 4799) platform::drawBox(635, 0, 640, 480, core::Red, true);
    for (int layer = 1; layer <= 3; ++layer) drawMapLayer(town, layer);
}

void drawUpperLayers(const Town& town) {
    for (int layer = 4; layer <= 6; ++layer) drawMapLayer(town, layer);
}

// Brings the composed layers up to the current view and map; false when the platform cannot
// compose them (the layers are then drawn directly).
bool composeLayers(const Town& town) {
    TownLayerCache& cache = town.townMap.layerCache;
    if (cache.unavailable) return false;
    if (cache.ground < 0 || cache.upper < 0 || cache.whole < 0) {
        cache.ground = platform::createCanvas(core::ScreenWidth, core::ScreenHeight, true);
        cache.upper = platform::createCanvas(core::ScreenWidth, core::ScreenHeight, false);
        cache.whole = platform::createCanvas(core::ScreenWidth, core::ScreenHeight, true);
        cache.valid = cache.wholeValid = false;
        if (cache.ground < 0 || cache.upper < 0 || cache.whole < 0) {
            cache.unavailable = true;
            return false;
        }
    }
    if (cache.valid && cache.cameraX == town.cameraX && cache.cameraY == town.cameraY &&
        cache.mapGeneration == town.townMap.generation) {
        return true;
    }
    if (!platform::drawIntoCanvas(cache.ground)) {
        cache.unavailable = true;
        return false;
    }
    drawGroundLayers(town);
    const bool upper = platform::drawIntoCanvas(cache.upper);
    if (upper) drawUpperLayers(town);
    platform::drawToScreen();
    if (!upper) {
        cache.unavailable = true;
        return false;
    }
    cache.valid = true;
    cache.cameraX = town.cameraX;
    cache.cameraY = town.cameraY;
    cache.mapGeneration = town.townMap.generation;
    return true;
}

// Everything the town's picture is drawn from besides the tiles and the loaded data: the view,
// the map, the clerk, and each customer's figure and balloon.
void describeTown(const Town& town, std::vector<std::int64_t>& look) {
    look.clear();
    look.insert(look.end(), {town.cameraX, town.cameraY, static_cast<std::int64_t>(town.townMap.generation),
                             shopView(town).goodsLevel, shopView(town).clerkStyle});
    for (const Customer& c : town.crowd.customers) {
        look.insert(look.end(), {c.kind, c.cellX, c.cellY, c.offsetX, c.offsetY, c.facing, c.animFrame,
                                 c.commentTimer > 0 ? c.commentIndex : -1});
    }
}

void drawTownParts(const Town& town, bool composed) {
    if (composed) platform::drawImage(0, 0, town.townMap.layerCache.ground);
    else drawGroundLayers(town);
    drawClerk(town);
    drawCustomers(town);
    if (composed) platform::drawImage(0, 0, town.townMap.layerCache.upper);
    else drawUpperLayers(town);
    drawComments(town);
}

}  // namespace

// The town paints the whole screen over the cleared frame: the border marks, layers 1 to 3,
// the clerk and the customers, layers 4 to 6 over them, and the balloons. The layers are
// composed once per view and map and then copied whole; while a menu is open the town stands
// still, and its whole picture is kept for as long as nothing it is drawn from changes. It is
// kept once it has stood still for a few frames: the first frames of a menu draw the dim layer,
// the window and the texts for the first time, and drawing the town into its canvas then too
// would make one long frame of them.
void drawTown(const Town& town) {
    constexpr int KeepAfterStillFrames = 2;
    TownLayerCache& cache = town.townMap.layerCache;
    const bool composed = composeLayers(town);
    if (!composed || !town.menuOpen) {
        cache.stillFrames = 0;
        cache.lastLook.clear();
    } else {
        describeTown(town, cache.look);
        if (cache.wholeValid && cache.look == cache.wholeLook) {
            platform::drawImage(0, 0, cache.whole);
            return;
        }
        cache.stillFrames = cache.look == cache.lastLook ? cache.stillFrames + 1 : 0;
        std::swap(cache.look, cache.lastLook);
        if (cache.stillFrames >= KeepAfterStillFrames) {
            cache.wholeValid = platform::drawIntoCanvas(cache.whole);
            if (cache.wholeValid) {
                drawTownParts(town, true);
                platform::drawToScreen();
                cache.wholeLook = cache.lastLook;
                platform::drawImage(0, 0, cache.whole);
                return;
            }
        }
    }
    drawTownParts(town, composed);
}

namespace {

// How far the view's centre lies from the middle of the town diamond, scaled so that 1200 x 2399
// is the diamond's edge (its half-height and half-width in town pixels). The camera keeps that at
// most 1.2 times the edge, so every view shows part of the town; a view further out (an old save)
// may still move back in.
std::int64_t viewDistance(std::int64_t cameraX, std::int64_t cameraY) {
    return std::abs(cameraX + 320 - 2719) * 1200 + std::abs(cameraY + 240 - 1440) * 2399;
}
constexpr std::int64_t MaxViewDistance = 2399 * 1200 * 6 / 5;

bool keepsTownInView(const Town& town, std::int64_t toX, std::int64_t toY) {
    const std::int64_t to = viewDistance(toX, toY);
    return to <= MaxViewDistance || to < viewDistance(town.cameraX, town.cameraY);
}

}  // namespace

void scrollCamera(Town& town) {
    const core::InputState& in = town.input;
    int dy = 0, dx = 0;
    if (core::upHeld(in)) {
        if (town.cameraY > 0) dy = -10;
    } else if (core::downHeld(in)) {
        if (town.cameraY < CameraMaxY) dy = 10;
    }
    if (dy != 0 && keepsTownInView(town, town.cameraX, town.cameraY + dy)) town.cameraY += dy;
    if (core::leftHeld(in)) {
        if (town.cameraX > 0) dx = -10;
    } else if (core::rightHeld(in)) {
        if (town.cameraX < CameraMaxX) dx = 10;
    }
    if (dx != 0 && keepsTownInView(town, town.cameraX + dx, town.cameraY)) town.cameraX += dx;
}

}  // namespace town
