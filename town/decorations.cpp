// Town objects, floor and wall styles, clerk figures and the road: tables read at start-up with
// their correction map files, one patch list per shop stage.
#include "town/town.h"

#include <algorithm>

namespace town {
namespace {

constexpr const char* StageCloseTexts[3] = {"段階0修正マップファイル読込終了エラー", "段階1修正マップファイル読込終了エラー",
                                            "段階2修正マップファイル読込終了エラー"};
constexpr const char* ObjectStageOpenTexts[3] = {"段階0修正マップファイル読込に失敗しました",
                                                 "段階1修正マップファイル読込に失敗しました",
                                                 "段階2修正マップファイル読込に失敗しました"};
constexpr const char* StyleStageOpenTexts[3] = {"段階0の修正マップファイル読込に失敗しました",
                                                "段階1の修正マップファイル読込に失敗しました",
                                                "段階2の修正マップファイル読込に失敗しました"};

constexpr std::size_t MaxPatches = LayerCount * LayerCells;

// One patch per line after the header: layer, x, y, tile and, when the file carries it, the
// walk value (0 otherwise). A blank line is no patch. Decorations and the road draw on layers
// 1..6 only; objects may also write the walk layer.
std::vector<MapPatch> readPatches(Town& town, const core::TableText& table, const core::TableSchema& schema) {
    std::vector<MapPatch> patches;
    const bool withWalkValue = core::fieldCount(schema) > 4;
    core::checkShape(town, table, schema);
    patches.reserve(std::min(table.rows.size(), schema.maxRows));
    for (std::size_t r = 0; r < table.rows.size() && r < schema.maxRows; ++r) {
        if (table.rows[r].empty()) continue;
        auto number = [&](std::size_t column) { return core::intField(town, table, r, schema, column); };
        MapPatch p;
        p.layer = number(0);
        p.x = number(1);
        p.y = number(2);
        // On the walk layer the tile column holds a walk value.
        p.tile = p.layer == 0 ? core::intField(town, table, r, 3, core::fieldRange(schema, r, 4)) : number(3);
        p.walkValue = withWalkValue ? number(4) : 0;
        patches.push_back(p);
    }
    return patches;
}

// A correction map file: its header line, then the patches. A file that cannot be read, one
// without even its header, and one whose patch lines differ in number from the count its header
// promises are data errors; the patches that are there are used.
std::vector<MapPatch> readPatchFile(Town& town, std::string_view path, const core::TableSchema& schema, std::string_view openText,
                                    std::string_view closeText) {
    core::TableText file = core::readTable(town, path, schema.hasHeader, openText, closeText);
    if (!file.opened) {
        core::reportDataError(town, path, 0, "修正マップファイルがないか、読めません");
        return {};
    }
    if (file.rows.empty()) {
        core::reportDataError(town, path, 0, "修正マップファイルが空です (見出しの行もありません)");
        return {};
    }
    const std::optional<std::int32_t> promised = patchCount(file.rows.front());
    file.rows.erase(file.rows.begin());
    file.firstLine = 2;
    std::vector<MapPatch> patches = readPatches(town, file, schema);
    const auto lines = std::count_if(file.rows.begin(), file.rows.end(), [](const auto& row) { return !row.empty(); });
    if (promised && lines != *promised)
        core::reportDataError(town, path, 1,
                             core::format("修正の行数が見出しの patches=%d と合いません (%d行あります)", *promised,
                                         static_cast<int>(lines)));
    return patches;
}

// Reads the three correction files named in columns 4, 5 and 6 of row r of a table; a row
// without one of the names is a data error of the table, and that stage changes nothing.
std::array<std::vector<MapPatch>, 3> readStagePatches(Town& town, const core::TableText& table, std::size_t r,
                                                     const core::TableSchema& schema, const char* const (&openTexts)[3]) {
    std::array<std::vector<MapPatch>, 3> stages;
    const auto& row = table.rows[r];
    for (std::size_t stage = 0; stage < 3; ++stage) {
        const std::size_t column = 3 + stage;
        if (column >= row.size()) {
            core::reportDataError(town, table.path, table.firstLine + static_cast<int>(r),
                                 core::format("%zu列目 (段階%zuの修正マップファイル名) がありません", column + 1, stage));
            continue;
        }
        const core::TableSchema& patches = core::tableSchema(core::columnAt(schema, column)->names);
        stages[stage] = readPatchFile(town, row[column], patches, openTexts[stage], StageCloseTexts[stage]);
    }
    return stages;
}

std::vector<DecorationStyle> readStyles(Town& town, std::string_view path) {
    std::vector<DecorationStyle> styles;
    const core::TableSchema& schema = core::tableSchema(path);
    const core::TableText table = core::readTable(town, schema);
    core::checkShape(town, table, schema);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.empty()) continue;
        DecorationStyle style;
        style.id = core::intField(town, table, r, schema, 0);
        style.name = core::textField(row, 1);
        style.requiredPeerage = core::intField(town, table, r, schema, 2);
        style.patches = readStagePatches(town, table, r, schema, StyleStageOpenTexts);
        styles.push_back(std::move(style));
    }
    return styles;
}

}  // namespace

std::optional<std::int32_t> patchCount(const std::vector<std::string>& header) {
    constexpr std::string_view Key = "patches=";
    for (const std::string& field : header) {
        if (field.size() <= Key.size() || field.compare(0, Key.size(), Key) != 0) continue;
        const std::string_view digits = std::string_view(field).substr(Key.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        return std::clamp<std::int32_t>(core::parseInt(digits), 0, static_cast<std::int32_t>(MaxPatches));
    }
    return std::nullopt;
}

void loadTownObjects(Town& town) {
    town.townObjects.clear();
    const core::TableSchema& schema = core::tableSchema(core::tables::Objects);
    const core::TableText table = core::readTable(town, schema);
    core::checkShape(town, table, schema);
    // A sales milestone places each object by its row: a row missing is an object never shown.
    if (table.rows.size() < schema.minRows)
        core::reportDataError(town, table.path, 0,
                             core::format("オブジェクトの行が足りません (%zu行あります。%zu行必要です)", table.rows.size(),
                                         schema.minRows));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.empty()) continue;
        TownObject object;
        object.id = core::intField(town, table, r, schema, 0);
        object.name = core::textField(row, 1);
        object.unitsSoldRequired = core::intField(town, table, r, schema, 2);
        object.patches = readStagePatches(town, table, r, schema, ObjectStageOpenTexts);
        town.townObjects.push_back(std::move(object));
    }
}

void loadDecorations(Town& town) {
    town.floorStyles = readStyles(town, core::tables::Floors);
    town.wallStyles = readStyles(town, core::tables::Walls);

    town.clerkFigures.clear();
    const core::TableSchema& clerkSchema = core::tableSchema(core::tables::Clerks);
    const core::TableText clerks = core::readTable(town, clerkSchema);
    core::checkShape(town, clerks, clerkSchema);
    // The decoration menu lists the clerk figures: without one the menu has nothing to show.
    if (clerks.rows.empty())
        core::reportDataError(town, clerkSchema.path, 0, "店員の行が一つもありません (ファイルがないか、空です)");
    for (std::size_t r = 0; r < clerks.rows.size(); ++r) {
        const auto& row = clerks.rows[r];
        if (row.empty()) continue;
        ClerkFigure figure;
        figure.id = core::intField(town, clerks, r, clerkSchema, 0);
        figure.name = core::textField(row, 1);
        figure.requiredPeerage = core::intField(town, clerks, r, clerkSchema, 2);
        figure.spare = core::intField(town, clerks, r, clerkSchema, 3);
        town.clerkFigures.push_back(std::move(figure));
    }

    const core::TableSchema& road = core::tableSchema(core::tables::Road);
    town.roadPatches = readPatchFile(town, road.path, road, road.openFailure, road.closeFailure);
}

std::optional<std::string> chooseDecoration(Town& town, int kind, int row) {
    static constexpr const char* Tables[3] = {core::tables::Floors, core::tables::Walls, core::tables::Clerks};
    if (kind < FloorDecoration || kind > ClerkDecoration) return "その装飾はありません";
    std::int32_t id = 0, requiredPeerage = 0;
    if (kind == ClerkDecoration) {
        const ClerkFigure* figure = core::checkedAt(town, town.clerkFigures, row, Tables[kind]);
        if (!figure) return "その装飾はありません";
        id = figure->id;
        requiredPeerage = figure->requiredPeerage;
    } else {
        const DecorationStyle* style =
            core::checkedAt(town, kind == FloorDecoration ? town.floorStyles : town.wallStyles, row, Tables[kind]);
        if (!style) return "その装飾はありません";
        id = style->id;
        requiredPeerage = style->requiredPeerage;
    }
    if (requiredPeerage > shopView(town).peerage) return "爵位が条件に合っていません";
    setShopStyle(town, kind, id);
    if (kind != ClerkDecoration) rebuildTownMap(town);
    return std::nullopt;
}

}  // namespace town
