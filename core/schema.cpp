// The table schema: every table of Data/ with its columns, ranges, rows and rules, and the
// schema printed as JSON for the table generators.
#include "core/notices.h"
#include "core/services.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace core {
namespace {

// The sizes the rows and ranges are written in (core/rules.h).
constexpr std::int32_t MapCells = MapSize;
// Row counts are std::size_t and cell values std::int32_t, so the shared int sizes are given the
// type their use needs.
constexpr std::size_t MapLayers = LayerCount;
constexpr std::int32_t Tiles = TileCount;
constexpr std::size_t Levels = LevelCount;
constexpr std::int32_t YearWeeks = WeeksPerYear;

// These ranges are inclusive at both ends.
constexpr Range IdRange{0, 99'999};
constexpr Range LevelRange{0, 9};
// A money amount stays within what a planned amount may hold, so sums and products of a few of
// them never reach the 64-bit limits.
constexpr Range MoneyRange{0, PlannedLimit};
constexpr Range PriceRange{0, 99'999};
// With 100 cells a side, coordinates run 0..99.
constexpr Range CellRange{0, MapCells - 1};
constexpr Range TileRange{-1, Tiles - 1};  // -1 draws nothing
constexpr Range WalkRange{0, 9};           // 0 walkable
// Layout values are sizes and offsets on a 640 x 480 screen: a few screens' margin either way
// keeps every sum the drawing code makes far from the integer limits.
constexpr Range ConstantRange{-4096, 4096};
constexpr Range CoordinateRange{-2048, 2048};
// The row limit of the constant and point tables.
constexpr std::size_t LayoutNames = 4096;
// Room for one patch on every cell of every layer: 7 x 100 x 100 = 70,000 rows.
constexpr std::size_t MaxPatches = MapLayers * MapCells * MapCells;
// Same upper end as MoneyRange but without 0; the rules use it where a cost of nothing is not
// allowed.
constexpr Range Positive{1, MoneyRange.max};

// Each limit pairs the font a text is measured in with the greatest width it may take. The number
// in the name is the font, not the width.
constexpr TextLimit Name20{Font20, 120}, Long20{Font20, 320}, Title20{Font20, 160}, Style20{Font20, 100};

using C = ColumnSchema;
constexpr FieldKind N = FieldKind::Number, T = FieldKind::Text, F = FieldKind::File;

// A column gives its name, kind, number range, text limit, file pattern and repeat count in that
// order; empty braces skip the parts that do not apply to its kind. The position in the array is
// the field index used by intField and by Rules, so inserting a column means renumbering both.
constexpr C ConstCols[] = {{"name", T}, {"value", N, ConstantRange}};
constexpr C PointCols[] = {{"name", T}, {"x", N, CoordinateRange}, {"y", N, CoordinateRange}};
// From column 3 on, the columns stand in groups of three, one per shop stage: base at 3, range at
// 6, step at 9, sell at 12 and weeks at 15. The goods rules step through a group by adding the
// stage to its first column, so the three must stay side by side.
constexpr C GoodsCols[] = {
    {"id", N, IdRange},          {"name", T, {}, Name20},      {"requiredLevel", N, LevelRange},
    {"base0", N, PriceRange},    {"base1", N, PriceRange},     {"base2", N, PriceRange},
    {"range0", N, PriceRange},   {"range1", N, PriceRange},    {"range2", N, PriceRange},
    {"step0", N, PriceRange},    {"step1", N, PriceRange},     {"step2", N, PriceRange},
    {"sell0", N, PriceRange},    {"sell1", N, PriceRange},     {"sell2", N, PriceRange},
    {"weeks0", N, {1, YearWeeks}}, {"weeks1", N, {1, YearWeeks}}, {"weeks2", N, {1, YearWeeks}},
};
// Shared by the goods, industry and public investment tables. investmentRules refers to levelCost
// as column 1 and weeklyLimit as column 2.
constexpr C InvestmentCols[] = {{"level", N, LevelRange},
                                {"levelCost", N, MoneyRange},
                                {"weeklyLimit", N, MoneyRange},
                                {"facilityName", T, {}, Name20},
                                {"facilityEffect", T, {}, Long20}};
// Column 2 is the threshold that the peerage rules require to start at 0 and rise from there.
constexpr C PeerageCols[] = {{"id", N, LevelRange}, {"title", T, {}, Title20}, {"requiredInvestment", N, MoneyRange}};
// popularityGain may be 0 as far as this range goes; a separate entry in Rules narrows it to
// 1..100. Cost is treated the same way.
constexpr C PublicityCols[] = {{"id", N, IdRange},
                               {"name", T, {}, Name20},
                               {"cost", N, MoneyRange},
                               {"popularityGain", N, {0, 100}},
                               {"requiredPeerage", N, LevelRange},
                               {"effectText", T, {}, {Font20, 240}},
                               {"explanation", T, {}, {Font20, 480}}};
// The only numeric limits on this table are the ranges here, as no entry in Rules refers to it.
constexpr C ShopExtensionCols[] = {{"id", N, IdRange},          {"reservedNumber", N, IdRange}, {"cost", N, MoneyRange},
                                   {"purpose", T, {}, Long20},   {"condition1", T, {}, Long20},  {"condition2", T, {}, Long20},
                                   {"condition3", T, {}, Long20}};
constexpr C WarehouseCols[] = {{"id", N, IdRange},         {"requiredPeerage", N, LevelRange}, {"cost", N, MoneyRange},
                               {"capacity", N, {0, 99'999}}, {"purpose", T, {}, Long20},      {"condition", T, {}, Long20}};
// A notice stays up at most ten minutes.
constexpr C EventCols[] = {{"id", N, IdRange},
                           {"reservedNumber", N, IdRange},
                           {"displayFrames", N, {1, 36'000}},
                           {"title", T, {}, {Font24, 384}},
                           {"line1", T, {}, {Font16, 384}},
                           {"line2", T, {}, {Font16, 384}},
                           {"line3", T, {}, {Font16, 384}},
                           {"line4", T, {}, {Font16, 384}},
                           {"line5", T, {}, {Font16, 384}},
                           {"line6", T, {}, {Font16, 384}}};
// The stage columns hold file names, and the pattern in each says which schema those files follow,
// here ObjectPatches.
constexpr C ObjectCols[] = {{"id", N, IdRange},
                            {"name", T, {}, {Font16, 160}},
                            {"unitsSoldRequired", N, {0, 999'999'999}},
                            {"stage0", F, {}, {}, tables::ObjectPatches},
                            {"stage1", F, {}, {}, tables::ObjectPatches},
                            {"stage2", F, {}, {}, tables::ObjectPatches}};
// A decoration style: its name, the title that offers it, and its correction map file of each
// shop stage.
constexpr std::array<C, 6> styleColumns(const char* patches) {
    // Floors and walls differ only in the pattern their stage files must match, so that is the one
    // parameter. The id in column 0 and requiredPeerage in column 2 are what styleRules checks.
    return {{{"id", N, IdRange},
             {"name", T, {}, Style20},
             {"requiredPeerage", N, LevelRange},
             {"stage0", F, {}, {}, patches},
             {"stage1", F, {}, {}, patches},
             {"stage2", F, {}, {}, patches}}};
}
constexpr auto FloorCols = styleColumns(tables::FloorPatches);
constexpr auto WallCols = styleColumns(tables::WallPatches);
// The first three columns repeat those of styleColumns, which is what lets styleRules serve the
// clerks too.
constexpr C ClerkCols[] = {
    {"id", N, IdRange}, {"name", T, {}, Style20}, {"requiredPeerage", N, LevelRange}, {"spare", N, IdRange}};
// Objects may also write the walk layer (layer 0, where the tile column holds a walk value).
constexpr C ObjectPatchCols[] = {
    {"layer", N, {0, MapLayers - 1}}, {"x", N, CellRange}, {"y", N, CellRange}, {"tile", N, TileRange}, {"walk", N, WalkRange}};
// The layer starts at 1, so these patches cannot touch the walk layer, and there is no walk
// column. Floors, walls and the road use this form.
constexpr C StylePatchCols[] = {{"layer", N, {1, MapLayers - 1}}, {"x", N, CellRange}, {"y", N, CellRange}, {"tile", N, TileRange}};
// A map cell with a facing of 0..3, shared by spawn, entrance, browsing, register and clerk
// points. The clerk points are narrowed further in Rules.
constexpr C PointCols3[] = {{"x", N, CellRange}, {"y", N, CellRange}, {"facing", N, {0, 3}}};
constexpr C MapListCols[] = {{"file", F, {}, {}, tables::LevelMaps}};
// One column repeated 100 times stands for a whole line of cells. Its TileRange is only the
// fallback, because MapBands covers all the rows the table may have.
constexpr C MapCols[] = {{"cell", N, TileRange, {}, {}, MapCells}};
constexpr RowBand MapBands[] = {{0, MapCells, WalkRange, "walk layer (0 walkable)"},
                                {MapCells, MapLayers * MapCells, TileRange, "tile layers 1..6"}};
// Unlike TileRange, -1 is not accepted: each season's form must be a real tile, 0..839.
constexpr C SeasonCols[] = {{"spring", N, {0, Tiles - 1}}, {"summer", N, {0, Tiles - 1}}, {"autumn", N, {0, Tiles - 1}},
                            {"winter", N, {0, Tiles - 1}}};
// Each row names a file that follows the CheckPoints schema, in the way MapListCols leads to the
// level maps.
constexpr C CheckListCols[] = {{"file", F, {}, {}, tables::CheckPoints}};
constexpr C CommentCols[] = {{"text", T, {}, {Font16, 240}}};
// A frame beyond the roll's last frame (4200) is never reached.
constexpr C EndingCols[] = {
    {"number", N, {0, 999}}, {"frame", N, {0, 4200}}, {"font", N, {Font16, Font24}}, {"text", T, {}, {-1, 600, 2}}};
// An id is data here and need not equal the row number; the rule on this table only asks that id 0
// be present.
constexpr C ScriptListCols[] = {{"id", N, {0, 9999}}, {"file", F, {}, {}, tables::Scripts}};
// No width limit is set, so none is printed for script lines by schemaJson.
constexpr C ScriptCols[] = {{"line", T}};

// Each entry gives the path or pattern, whether there is a header line, the texts for failing to
// open and close, the columns, the least and most rows, and what a row is. The optional tail holds
// wholeLines, patchCountHeader and the row bands. Equal row limits demand an exact count, as for
// the 18 goods. A path with a star describes a family of files, and findTable tries such patterns
// in the order they stand here.
constexpr TableSchema Tables[] = {
    {tables::Const, false, "定数情報ファイル読込に失敗しました", "定数情報ファイル終了エラー", ConstCols, 0, LayoutNames,
     "a named constant"},
    {tables::Points, false, "位置情報ファイル読込に失敗しました", "位置情報ファイル読込終了エラー", PointCols, 0, LayoutNames,
     "a named screen point"},
    {tables::Goods, true, "商品データ読込に失敗しました", "商品データ読込終了エラー", GoodsCols, GoodsCount, GoodsCount,
     "goods item k, columns by shop stage"},
    {tables::GoodsInvestment, true, "商品投資データ読込に失敗しました", "商品投資データ読込終了エラー",
     InvestmentCols, Levels, Levels, "goods investment level k"},
    {tables::IndustryInvestment, true, "産業投資データ読込に失敗しました", "産業投資データ読込終了エラー",
     InvestmentCols, Levels, Levels, "industry investment level k"},
    {tables::PublicInvestment, true, "公共投資データ読込に失敗しました", "公共投資データ読込終了エラー",
     InvestmentCols, Levels, Levels, "public investment level k"},
    {tables::Peerage, true, "爵位情報ファイル読込に失敗しました", "爵位情報ファイル読込終了エラー", PeerageCols,
     Levels, Levels, "title k"},
    {tables::Publicity, true, "宣伝データ読込に失敗しました", "宣伝データ読込終了エラー", PublicityCols, 6, 6,
     "campaign k"},
    {tables::ShopExtension, true, "店舗増築情報ファイル読込に失敗しました",
     "店舗増築情報ファイル読込終了エラー", ShopExtensionCols, 3, 3, "the extension from shop stage k"},
    {tables::Warehouse, true, "倉庫拡張情報ファイル読込に失敗しました",
     "倉庫拡張情報ファイル終了エラー", WarehouseCols, Levels, Levels, "warehouse stage k"},
    {tables::Events, true, "イベント情報ファイル読込に失敗しました", "イベント情報ファイル終了エラー", EventCols,
     notice::Count, notice::Count, "notice k"},
    {tables::MapList, false, "基礎マップ情報ファイル読込に失敗しました", "基礎マップ情報ファイル読込終了エラー",
     MapListCols, Levels, Levels, "the map of goods level k"},
    {tables::LevelMaps, false, "基礎マップファイル読込に失敗しました", "基礎マップファイル読込終了エラー", MapCols,
     MapLayers * MapCells, MapLayers * MapCells, "a line of cells of a layer", false, false, MapBands},
    {tables::SeasonTiles, true, "季節タイル表ファイル読込に失敗しました", "季節タイル表ファイル読込終了エラー",
     SeasonCols, 1, Tiles, "the four season forms of a tile"},
    {tables::Objects, true, "オブジェクト情報ファイル読込に失敗しました", "オブジェクト情報ファイル読込終了エラー",
     ObjectCols, ObjectCount, ObjectCount, "the sales milestone object k"},
    {tables::ObjectPatches, false, "", "段階修正マップファイル読込終了エラー", ObjectPatchCols, 0, MaxPatches,
     "a patch of the working map", false, true},
    {tables::Floors, true, "フロア情報ファイル読込に失敗しました", "フロア情報読込終了エラー",
     FloorCols, Levels, Levels, "floor style k"},
    {tables::FloorPatches, false, "", "段階修正マップファイル読込終了エラー", StylePatchCols, 0, MaxPatches,
     "a patch of the working map", false, true},
    {tables::Walls, true, "壁情報ファイル読込に失敗しました", "壁情報読込終了エラー", WallCols, Levels,
     Levels, "wall style k"},
    {tables::WallPatches, false, "", "段階修正マップファイル読込終了エラー", StylePatchCols, 0, MaxPatches,
     "a patch of the working map", false, true},
    {tables::Clerks, true, "店員情報ファイル読込に失敗しました", "店員情報読込終了エラー", ClerkCols,
     Levels, Levels, "clerk figure k"},
    {tables::Road, false, "道路情報ファイル読込に失敗しました", "道路情報ファイル読込終了エラー",
     StylePatchCols, 0, MaxPatches, "a patch of the working map", false, true},
    {tables::Spawn, false, "スポーン地点読込に失敗しました", "スポーン地点読込終了エラー", PointCols3, 16, 16,
     "lane k % 4 of map side k / 4"},
    {tables::Entrance, false, "エントランス地点読込に失敗しました", "エントランス地点読込終了エラー", PointCols3, Levels,
     Levels, "the entrance of goods level k"},
    {tables::CheckList, false, "チェック地点リスト読込に失敗しました", "チェック地点リスト読込終了エラー",
     CheckListCols, Levels, Levels, "the browsing points of goods level k", true},
    {tables::CheckPoints, false, "チェックリスト読込に失敗しました", "チェック地点読込終了エラー", PointCols3, 2,
     static_cast<std::size_t>(MapCells * MapCells), "a browsing point"},
    {tables::Register, false, "レジ地点読込に失敗しました", "レジ地点読込終了エラー", PointCols3, Levels, Levels,
     "the register of goods level k"},
    {tables::ClerkPoints, false, "店員地点読込に失敗しました", "店員地点読込終了エラー", PointCols3, Levels, Levels,
     "the clerk's place at goods level k"},
    {tables::Comments, false, "コメントデータ読込に失敗しました", "コメントデータ読込終了エラー", CommentCols,
     CommentCount, CommentCount, "a balloon comment", true},
    {tables::Ending, true, "エンディング情報ファイル読込に失敗しました", "エンディング情報ファイル終了エラー",
     EndingCols, 20, 1000, "a numbered line of the ending roll"},
    {tables::ScriptList, false, "スクリプトリストファイル読み込みに失敗しました", "スクリプトデータファイル終了エラー",
     ScriptListCols, 1, 10'000, "a script by its id"},
    {tables::Scripts, false, "スクリプトデータファイル読込に失敗しました", "スクリプトデータファイル終了エラー",
     ScriptCols, 1, 100'000, "a script line", true},
};

// Entry k is the requiredLevel the Schedule rule expects of goods item k: items 0..4 need level 0,
// items 5 and 6 level 1, and item 17 level 9. It has one entry per row of the goods table, so a
// change to GoodsCount needs a matching change here.
constexpr std::int32_t GrantSchedule[18] = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9};
// The values the HasValue rule looks for. They sit in a named array because a rule only holds a
// span, which needs storage that outlives it.
constexpr std::int32_t OpeningScript[] = {0};

// Row numbers for a rule's firstRow. Rules that begin at Second leave row 0 out.
constexpr std::size_t First = 0, Second = 1;
using K = RuleKind;

// The investment tracks' rules, and the style tables'.
constexpr TableRule investmentRules(std::string_view file, int which) {
    // Rules holds single entries, so a caller lists this function once for each which from 0 to 4
    // to get a table's full set.
    switch (which) {
        case 0: return {file, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "level column must equal the row number"};
        // Starting at the second row leaves level 0 free to cost nothing and allow nothing. The
        // next case makes the same demand of weeklyLimit, and both share one text.
        case 1: return {file, K::Within, 1, NoColumn, NoColumn, Positive, 1, Second, NoColumn, {}, "levelCost and weeklyLimit must be positive"};
        case 2: return {file, K::Within, 2, NoColumn, NoColumn, Positive, 1, Second, NoColumn, {}, "levelCost and weeklyLimit must be positive"};
        // Costs must strictly rise, whereas the weekly limit below may stay level from one row to
        // the next.
        case 3: return {file, K::Rising, 1, NoColumn, NoColumn, {}, 1, Second, NoColumn, {}, "levelCost must rise"};
        default: return {file, K::NotFalling, 2, NoColumn, NoColumn, {}, 1, Second, NoColumn, {}, "weeklyLimit must not fall"};
    }
}
// Takes which from 0 to 2 in the same way as investmentRules.
constexpr TableRule styleRules(std::string_view file, int which) {
    switch (which) {
        case 0: return {file, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "id must equal the row number"};
        // The range 0..0 pins requiredPeerage to 0. With firstRow 0 and an exclusive lastRow of 1,
        // the demand falls on row 0 alone.
        case 1: return {file, K::Within, 2, NoColumn, NoColumn, {0, 0}, 1, First, 1, {}, "row 0 must be offered from the start"};
        default: return {file, K::NotFalling, 2, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "requiredPeerage must not fall below an earlier row's"};
    }
}

// An entry reads: table, kind, column, two further columns, range, stages, firstRow, lastRow,
// values, text. With 3 stages a rule is applied to three neighbouring columns, and its further
// columns move along with it. The second Greater rule on goods thus compares sell0 with base0 +
// range0, then sell1 with base1 + range1, and so on: base 100 and range 20 need a sell price of at
// least 121. The ranges here are often tighter than those of the columns.
constexpr TableRule Rules[] = {
    // goods: columns 3.., 6.., 9.., 12.., 15.. hold base, range, step, sell and weeks by shop stage
    {tables::Goods, K::Schedule, 2, NoColumn, NoColumn, {}, 1, 0, NoColumn, GrantSchedule, "breaks the grant schedule"},
    {tables::Goods, K::Within, 6, NoColumn, NoColumn, {1, PriceRange.max}, 3, 0, NoColumn, {},
     "price band must stay above 0 with a range of at least 1"},
    {tables::Goods, K::Greater, 3, 6, NoColumn, {}, 3, 0, NoColumn, {}, "price band must stay above 0 with a range of at least 1"},
    // The shop never sells at a loss, even when it bought at the top of the price band.
    {tables::Goods, K::Greater, 12, 3, 6, {}, 3, 0, NoColumn, {}, "sells at or below its highest buy price (base + range)"},
    {tables::Goods, K::StagesNotFalling, 3, NoColumn, NoColumn, {}, 3, 0, NoColumn, {}, "base price falls from the stage before"},
    {tables::Goods, K::StagesNotFalling, 12, NoColumn, NoColumn, {}, 3, 0, NoColumn, {}, "sell price falls from the stage before"},
    {tables::Goods, K::Unique, 1, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "goods name used on an earlier row"},
    investmentRules(tables::GoodsInvestment, 0), investmentRules(tables::GoodsInvestment, 1), investmentRules(tables::GoodsInvestment, 2),
    investmentRules(tables::GoodsInvestment, 3), investmentRules(tables::GoodsInvestment, 4),
    investmentRules(tables::IndustryInvestment, 0), investmentRules(tables::IndustryInvestment, 1), investmentRules(tables::IndustryInvestment, 2),
    investmentRules(tables::IndustryInvestment, 3), investmentRules(tables::IndustryInvestment, 4),
    investmentRules(tables::PublicInvestment, 0), investmentRules(tables::PublicInvestment, 1), investmentRules(tables::PublicInvestment, 2),
    investmentRules(tables::PublicInvestment, 3), investmentRules(tables::PublicInvestment, 4),
    {tables::Peerage, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "id must equal the row number"},
    {tables::Peerage, K::Within, 2, NoColumn, NoColumn, {0, 0}, 1, First, 1, {}, "the starting title needs 0"},
    {tables::Peerage, K::Rising, 2, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "title thresholds must rise"},
    {tables::Publicity, K::Within, 2, NoColumn, NoColumn, Positive, 1, 0, NoColumn, {}, "cost must be at least 1"},
    {tables::Publicity, K::Within, 3, NoColumn, NoColumn, {1, 100}, 1, 0, NoColumn, {}, "popularityGain must be at least 1"},
    {tables::Publicity, K::Within, 4, NoColumn, NoColumn, {0, 0}, 1, First, 1, {}, "row 0 must be offered from the start"},
    {tables::Publicity, K::NotFalling, 4, NoColumn, NoColumn, {}, 1, 0, NoColumn, {},
     "requiredPeerage must not fall below an earlier row's"},
    {tables::Warehouse, K::Within, 1, NoColumn, NoColumn, {0, 0}, 1, First, 1, {},
     "row 0 must be offered from the start"},
    {tables::Warehouse, K::NotFalling, 1, NoColumn, NoColumn, {}, 1, 0, NoColumn, {},
     "requiredPeerage must not fall below an earlier row's"},
    {tables::Warehouse, K::Within, 3, NoColumn, NoColumn, {1, 99'999}, 1, 0, NoColumn, {},
     "capacity must be at least 1"},
    {tables::Warehouse, K::Rising, 3, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "capacity must rise"},
    {tables::Events, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "id must equal the row number"},
    // From five seconds to half a minute: long enough to read, short enough not to hold the game up.
    {tables::Events, K::Within, 2, NoColumn, NoColumn, {300, 1800}, 1, 0, NoColumn, {},
     "displayFrames must be within 300..1800"},
    {tables::Comments, K::Unique, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "the same comment stands on an earlier line"},
    {tables::Objects, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "id must equal the row number"},
    {tables::Objects, K::Within, 2, NoColumn, NoColumn, {1, 999'999'999}, 1, 0, NoColumn, {},
     "unitsSoldRequired must be at least 1"},
    {tables::Objects, K::Rising, 2, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "unitsSoldRequired must rise"},
    styleRules(tables::Floors, 0), styleRules(tables::Floors, 1), styleRules(tables::Floors, 2),
    styleRules(tables::Walls, 0), styleRules(tables::Walls, 1), styleRules(tables::Walls, 2),
    styleRules(tables::Clerks, 0), styleRules(tables::Clerks, 1), styleRules(tables::Clerks, 2),
    {tables::Ending, K::EqualsRow, 0, NoColumn, NoColumn, {}, 1, 0, NoColumn, {},
     "rows must be numbered 0, 1, 2, ... in order"},
    {tables::Ending, K::Within, 1, NoColumn, NoColumn, {1, 4200}, 1, 0, NoColumn, {}, "frame must be within 1..4200"},
    {tables::Ending, K::Rising, 1, NoColumn, NoColumn, {}, 1, 0, NoColumn, {}, "frames must rise"},
    {tables::ScriptList, K::HasValue, 0, NoColumn, NoColumn, {0, 0}, 1, 0, NoColumn, OpeningScript,
     "no script with id 0 (the opening)"},
    {tables::ClerkPoints, K::Within, 2, NoColumn, NoColumn, {1, 2}, 1, 0, NoColumn, {}, "facing must be 1 or 2 or the clerk is not drawn"},
};

bool matches(std::string_view pattern, std::string_view path) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == path;
    // Only the first star is a wildcard; a second one would be compared as an ordinary character
    // of the tail.
    const std::string_view head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    // The length test comes first for two reasons: it stops head and tail from sharing characters,
    // as ab*ba would on aba, and it guarantees that the substr below starts within the path.
    return path.size() > head.size() + tail.size() && path.starts_with(head) && path.ends_with(tail) &&
           path.substr(head.size()).find('/') == std::string_view::npos;
}

// Appends to out and escapes quotes and backslashes. Other bytes are copied as they are, which
// keeps UTF-8 whole but requires text without line breaks or other control characters.
void jsonText(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Both ends are inclusive, as in Range itself.
std::string jsonRange(Range r) { return format("[%d, %d]", r.min, r.max); }

// File is the remaining kind and is handled by default, so a newly added kind would also print as
// file until it gets a case.
std::string_view kindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Number: return "number";
        case FieldKind::Text: return "text";
        default: return "file";
    }
}

std::string_view ruleName(RuleKind kind) {
    // Indexed by the enumerator's value, so the names must stand in the order of RuleKind, and a
    // new kind needs its name added at the same position.
    constexpr std::string_view Names[] = {"within", "schedule", "equalsRow", "rising", "notFalling",
                                          "greater", "stagesNotFalling", "unique", "hasValue"};
    return Names[static_cast<std::size_t>(kind)];
}

// NoColumn is a marker and not a usable index, so it becomes null in the JSON instead of a large
// number.
std::string jsonColumn(std::size_t column) {
    return column == NoColumn ? std::string("null") : std::to_string(column);
}

}  // namespace

// The spans returned here point at constant arrays with static storage, so they stay valid for the
// whole run and callers need not copy them.
std::span<const TableSchema> tableSchemas() { return Tables; }
std::span<const TableRule> tableRules() { return Rules; }
std::span<const std::int32_t> goodsGrantSchedule() { return GrantSchedule; }

// Counts cells in a row, not column entries: the level map has one column entry but 100 fields,
// while goods has 18 of each.
std::size_t fieldCount(const TableSchema& table) {
    std::size_t count = 0;
    for (const ColumnSchema& c : table.columns) count += c.repeat;
    return count;
}

// Finds the column a cell belongs to by using up each column's repeat count in turn. For goods,
// field 3 drops to 2, 1 and 0 over the first three columns and lands on base0; for a level map,
// fields 0..99 all give the one column. A field past the end gives null.
const ColumnSchema* columnAt(const TableSchema& table, std::size_t field) {
    for (const ColumnSchema& c : table.columns) {
        if (field < c.repeat) return &c;
        field -= c.repeat;
    }
    return nullptr;
}

Range fieldRange(const TableSchema& table, std::size_t row, std::size_t field) {
    // Bands are looked at before the column, so they override its range. In a level map, row 99 is
    // held to 0..9 and row 100 to -1..839, though both use the same column.
    for (const RowBand& band : table.bands)
        if (row >= band.first && row < band.last) return band.range;
    const ColumnSchema* column = columnAt(table, field);
    // A field beyond the last column gets a default Range, so callers have no null to handle.
    return column ? column->range : Range{};
}

// Takes the path of an actual file and returns null when no schema describes it. Exact paths are
// tried over the whole list first, so a file with an entry of its own is not caught by a pattern
// standing earlier.
const TableSchema* findTable(std::string_view path) {
    for (const TableSchema& t : Tables)
        if (t.path == path) return &t;
    for (const TableSchema& t : Tables)
        if (matches(t.path, path)) return &t;
    return nullptr;
}

// For callers that name a table by its constant. The comparison is exact, so a family of files is
// found by its pattern text and not by the path of one of its files; use findTable for that.
const TableSchema& tableSchema(std::string_view path) {
    for (const TableSchema& t : Tables)
        if (t.path == path) return t;
    // A missing entry is a mistake in the program and not in the data, and there is no schema to
    // return a reference to, so the run ends here. The length is passed along because a
    // string_view need not end in a zero.
    std::fprintf(stderr, "the table schema lacks %.*s\n", static_cast<int>(path.size()), path.data());
    std::abort();
}

// An empty path means the table's own. For a family of files the caller has to pass the real path,
// since table.path is then only a pattern.
TableText readTable(Services& services, const TableSchema& table, std::string_view path) {
    return readTable(services, path.empty() ? table.path : path, table.hasHeader, table.openFailure, table.closeFailure);
}

// The counterpart of readTable that returns LinesText, with the same rule for an empty path.
LinesText readLines(Services& services, const TableSchema& table, std::string_view path) {
    return readLines(services, path.empty() ? table.path : path, table.hasHeader, table.openFailure, table.closeFailure);
}

// Passes on the expected cells per row and the upper row limit. Too few rows are not covered here;
// that is the task of requireRows.
void checkShape(Services& services, const TableText& text, const TableSchema& table) {
    checkShape(services, text, fieldCount(table), table.maxRows);
}

void requireRows(Services& services, bool opened, std::size_t rows, const TableSchema& table) {
    // A table that did not open is left out, so its absence is not also reported as a shortage of
    // rows. Exactly minRows is enough.
    if (opened && rows < table.minRows) reportDataError(services, table.path);
}

// Looks up the range for this very row and column, so band rows get their own limits. Here column
// counts cells, which differs from the position in table.columns once a column repeats.
std::int32_t intField(Services& services, const TableText& text, std::size_t row, const TableSchema& table,
                      std::size_t column) {
    return intField(services, text, row, column, fieldRange(table, row, column));
}

// Writes the JSON by hand, in the order of Tables and then Rules. Fixed parts with numbers go
// through format, whose result is limited to 1023 bytes, while texts are appended through
// jsonText, which has no such limit and does the escaping.
std::string schemaJson() {
    std::string out = "{\n  \"tables\": [";
    for (std::size_t t = 0; t < std::size(Tables); ++t) {
        const TableSchema& table = Tables[t];
        // The separator is written before each entry except the first, so no comma is left
        // dangling at the end of the list. The inner lists use the same method.
        out += t ? ",\n    {" : "\n    {";
        out += "\"path\": ";
        jsonText(out, table.path);
        out += format(", \"header\": %s, \"wholeLines\": %s, \"patchCountHeader\": %s, \"minRows\": %zu, \"maxRows\": %zu",
                      table.hasHeader ? "true" : "false", table.wholeLines ? "true" : "false",
                      table.patchCountHeader ? "true" : "false", table.minRows, table.maxRows);
        out += ", \"rowsAre\": ";
        jsonText(out, table.rowsAre);
        out += ", \"openFailure\": ";
        jsonText(out, platform::consoleText(table.openFailure));
        out += ", \"closeFailure\": ";
        jsonText(out, platform::consoleText(table.closeFailure));
        out += ",\n     \"columns\": [";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const ColumnSchema& column = table.columns[c];
            out += c ? ", {\"name\": " : "{\"name\": ";
            jsonText(out, column.name);
            out += ", \"kind\": ";
            jsonText(out, kindName(column.kind));
            // Only numbers carry a range. Where the table also has bands, this one is overridden
            // for the rows they cover, so a reader of the JSON has to look at both.
            if (column.kind == FieldKind::Number) out += ", \"range\": " + jsonRange(column.range);
            // A maxWidth of 0 stands for no limit, and the three keys are then left out. The
            // ending's text has font -1 and fontColumn 2: its font is taken from the row's own
            // font column.
            if (column.kind == FieldKind::Text && column.text.maxWidth > 0)
                out += format(", \"font\": %d, \"fontColumn\": %d, \"maxWidth\": %d", column.text.font, column.text.fontColumn,
                              column.text.maxWidth);
            // The pattern is the path of another entry in tables, which links a file name in this
            // table to the schema of the file it names.
            if (column.kind == FieldKind::File) {
                out += ", \"names\": ";
                jsonText(out, column.names);
            }
            // Left out when it is 1, so a reader must take 1 as the default; the level map's
            // column prints 100.
            if (column.repeat != 1) out += format(", \"repeat\": %zu", column.repeat);
            out += "}";
        }
        out += "]";
        if (!table.bands.empty()) {
            out += ",\n     \"bands\": [";
            for (std::size_t b = 0; b < table.bands.size(); ++b) {
                const RowBand& band = table.bands[b];
                // last is printed as stored, one past the band's final row: the walk layer appears
                // as first 0, last 100.
                out += format("%s{\"first\": %zu, \"last\": %zu, \"range\": %s, \"what\": ", b ? ", " : "", band.first, band.last,
                              jsonRange(band.range).c_str());
                jsonText(out, band.what);
                out += "}";
            }
            out += "]";
        }
        out += "}";
    }
    // Closes the list of tables and opens the rules. The position in fontSizes is the font number
    // that the columns' font key refers to.
    out += format("\n  ],\n  \"fontSizes\": [%d, %d, %d],\n  \"rules\": [", FontPixelSizes[0], FontPixelSizes[1], FontPixelSizes[2]);
    for (std::size_t r = 0; r < std::size(Rules); ++r) {
        const TableRule& rule = Rules[r];
        out += r ? ",\n    {\"table\": " : "\n    {\"table\": ";
        jsonText(out, rule.table);
        out += ", \"kind\": ";
        jsonText(out, ruleName(rule.kind));
        // other and third are null when the rule does not use them. lastRow goes through
        // jsonColumn as well, because it uses the same NoColumn marker, there meaning that no end
        // row is set.
        out += format(", \"column\": %zu, \"other\": %s, \"third\": %s, \"range\": %s, \"stages\": %zu, \"firstRow\": %zu, "
                      "\"lastRow\": %s",
                      rule.column, jsonColumn(rule.other).c_str(), jsonColumn(rule.third).c_str(), jsonRange(rule.range).c_str(),
                      rule.stages, rule.firstRow, jsonColumn(rule.lastRow).c_str());
        out += ", \"values\": [";
        // Rules without values still print an empty list, so the key is present in every rule.
        for (std::size_t v = 0; v < rule.values.size(); ++v) out += format("%s%d", v ? ", " : "", rule.values[v]);
        out += "], \"text\": ";
        jsonText(out, rule.text);
        out += "}";
    }
    out += "\n  ]\n}\n";
    return out;
}

}  // namespace core
