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

constexpr core::Range IdRange{0, 99'999};
constexpr core::Range PeerageRange{0, 9};
constexpr std::size_t MaxPatches = LayerCount * LayerCells;

// One patch per line after the header: layer, x, y, tile and, when the file carries it, the
// walk value (0 otherwise). A blank line is no patch. Decorations and the road draw on layers
// 1..6 only; objects may also write the walk layer.
std::vector<MapPatch> readPatches(Town& town, const core::TableText& table, bool withWalkValue) {
    std::vector<MapPatch> patches;
    core::checkShape(town, table, withWalkValue ? 5 : 4, MaxPatches);
    patches.reserve(std::min(table.rows.size(), MaxPatches));
    for (std::size_t r = 0; r < table.rows.size() && r < MaxPatches; ++r) {
        if (table.rows[r].empty()) continue;
        auto number = [&](std::size_t column, core::Range range) { return core::intField(town, table, r, column, range); };
        MapPatch p;
        p.layer = number(0, {withWalkValue ? 0 : 1, LayerCount - 1});
        p.x = number(1, {0, MapSize - 1});
        p.y = number(2, {0, MapSize - 1});
        p.tile = number(3, {p.layer == 0 ? 0 : -1, p.layer == 0 ? 9 : TileCount - 1});
        p.walkValue = withWalkValue ? number(4, {0, 9}) : 0;
        patches.push_back(p);
    }
    return patches;
}

// A correction map file: its header line, then the patches. A file that cannot be read, one
// without even its header, and one whose patch lines differ in number from the count its header
// promises are data errors; the patches that are there are used.
std::vector<MapPatch> readPatchFile(Town& town, std::string_view path, bool withWalkValue, std::string_view openText,
                                    std::string_view closeText) {
    core::TableText file = core::readTable(town, path, false, openText, closeText);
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
    std::vector<MapPatch> patches = readPatches(town, file, withWalkValue);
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
                                                     bool withWalkValue, const char* const (&openTexts)[3]) {
    std::array<std::vector<MapPatch>, 3> stages;
    const auto& row = table.rows[r];
    for (std::size_t stage = 0; stage < 3; ++stage) {
        const std::size_t column = 3 + stage;
        if (column >= row.size()) {
            core::reportDataError(town, table.path, table.firstLine + static_cast<int>(r),
                                 core::format("%zu列目 (段階%zuの修正マップファイル名) がありません", column + 1, stage));
            continue;
        }
        stages[stage] = readPatchFile(town, row[column], withWalkValue, openTexts[stage], StageCloseTexts[stage]);
    }
    return stages;
}

std::vector<DecorationStyle> readStyles(Town& town, std::string_view path, std::string_view openText,
                                        std::string_view closeText) {
    std::vector<DecorationStyle> styles;
    const core::TableText table = core::readTable(town, path, true, openText, closeText);
    core::checkShape(town, table, 6, 10);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.empty()) continue;
        DecorationStyle style;
        style.id = core::intField(town, table, r, 0, IdRange);
        style.name = core::textField(row, 1);
        style.requiredPeerage = core::intField(town, table, r, 2, PeerageRange);
        style.patches = readStagePatches(town, table, r, false, StyleStageOpenTexts);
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
    const core::TableText table = core::readTable(town, "Data/Object/object_info.csv", true, "オブジェクト情報ファイル読込に失敗しました",
                                                "オブジェクト情報ファイル読込終了エラー");
    core::checkShape(town, table, 6, core::ObjectCount);
    // A sales milestone places each object by its row: a row missing is an object never shown.
    if (table.rows.size() < static_cast<std::size_t>(core::ObjectCount))
        core::reportDataError(town, table.path, 0,
                             core::format("オブジェクトの行が足りません (%zu行あります。%d行必要です)", table.rows.size(),
                                         core::ObjectCount));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.empty()) continue;
        TownObject object;
        object.id = core::intField(town, table, r, 0, IdRange);
        object.name = core::textField(row, 1);
        object.unitsSoldRequired = core::intField(town, table, r, 2, {0, 999'999'999});
        object.patches = readStagePatches(town, table, r, true, ObjectStageOpenTexts);
        town.townObjects.push_back(std::move(object));
    }
}

void loadDecorations(Town& town) {
    town.floorStyles = readStyles(town, "Data/Decoration/Floor/floor_info.csv", "フロア情報ファイル読込に失敗しました",
                                  "フロア情報読込終了エラー");
    town.wallStyles = readStyles(town, "Data/Decoration/Wall/wall_info.csv", "壁情報ファイル読込に失敗しました", "壁情報読込終了エラー");

    town.clerkFigures.clear();
    const core::TableText clerks = core::readTable(town, "Data/Decoration/Clerk/clerk_info.csv", true, "店員情報ファイル読込に失敗しました",
                                                 "店員情報読込終了エラー");
    core::checkShape(town, clerks, 4, 10);
    // The decoration menu lists the clerk figures: without one the menu has nothing to show.
    if (clerks.rows.empty())
        core::reportDataError(town, "Data/Decoration/Clerk/clerk_info.csv", 0, "店員の行が一つもありません (ファイルがないか、空です)");
    for (std::size_t r = 0; r < clerks.rows.size(); ++r) {
        const auto& row = clerks.rows[r];
        if (row.empty()) continue;
        ClerkFigure figure;
        figure.id = core::intField(town, clerks, r, 0, IdRange);
        figure.name = core::textField(row, 1);
        figure.requiredPeerage = core::intField(town, clerks, r, 2, PeerageRange);
        figure.spare = core::intField(town, clerks, r, 3, IdRange);
        town.clerkFigures.push_back(std::move(figure));
    }

    town.roadPatches = readPatchFile(town, "Data/Decoration/Road/road.csv", false, "道路情報ファイル読込に失敗しました",
                                     "道路情報ファイル読込終了エラー");
}

std::optional<std::string> chooseDecoration(Town& town, int kind, int row) {
    static constexpr const char* Tables[3] = {"Data/Decoration/Floor/floor_info.csv",
                                              "Data/Decoration/Wall/wall_info.csv",
                                              "Data/Decoration/Clerk/clerk_info.csv"};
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
