// The economy's table loaders: columns to fields, each file's own failure texts, and short
// tables reported once as data errors while the rules fall back to safe values; the table
// schema against the sizes the rules are written in.
#include "economy_support.h"

#include <functional>

namespace {

using Boxes = std::vector<std::string>;

// Gathers the text of each box now held by the fake machine, in the order shown, so a test can
// compare the whole list at once and catch an extra box as well as a wrong one. Captions are left
// out.
Boxes boxTexts() {
    Boxes texts;
    for (const auto& box : platform::fake::state().messageBoxes) texts.push_back(box.text);
    return texts;
}

// Reads one row from the middle of each table and compares it field by field. Neighbouring columns
// hold different numbers (base price 190, range 10, step 3 for the first of the three), so a
// loader that shifts or swaps columns fails here.
TEST(EconomyTables, ColumnsLandInTheirFields) {
    auto game = econtest::makeGame();
    // ASSERT stops the test on a short catalogue, because row 9 is read by index below. The event
    // count is guarded in the same way before row 40 is read.
    ASSERT_EQ(game->goods.size(), 18u);
    const economy::Goods& g = game->goods[9];
    EXPECT_EQ(g.id, 9);
    EXPECT_EQ(g.name, "品9");
    EXPECT_EQ(g.requiredLevel, 3);
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the template brackets and braces.
    EXPECT_EQ(g.basePrice, (std::array<std::int32_t, 3>{190, 290, 390}));
    EXPECT_EQ(g.priceRange, (std::array<std::int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(g.priceStep, (std::array<std::int32_t, 3>{3, 4, 5}));
    EXPECT_EQ(g.sellPrice, (std::array<std::int32_t, 3>{240, 340, 440}));
    EXPECT_EQ(g.purchaseWeeks, (std::array<std::int32_t, 3>{3, 2, 5}));

    const economy::Facility& f = game->investments[economy::PublicTrack][4];
    EXPECT_EQ(f.level, 4);
    EXPECT_EQ(f.levelCost, 4000);
    EXPECT_EQ(f.weeklyLimit, 500);
    EXPECT_EQ(f.facilityName, "広場4");
    EXPECT_EQ(f.facilityEffect, "効果4");

    EXPECT_EQ(game->peerage[7].title, "爵位7");
    EXPECT_EQ(game->peerage[7].requiredInvestment, 70000);

    const economy::Publicity& p = game->publicity[2];
    EXPECT_EQ(p.name, "宣伝2");
    EXPECT_EQ(p.cost, 300);
    EXPECT_EQ(p.popularityGain, 15);
    EXPECT_EQ(p.requiredPeerage, 2);
    EXPECT_EQ(p.effectText, "効果");
    EXPECT_EQ(p.explanation, "説明");

    const economy::ShopExtension& s = game->shopExtensions[1];
    EXPECT_EQ(s.reservedNumber, 7);
    EXPECT_EQ(s.cost, 120000);
    EXPECT_EQ(s.purpose, "建て替える");
    EXPECT_EQ(s.conditionLines, (std::array<std::string, 3>{"条件D", "条件E", "条件F"}));

    const economy::WarehouseExtension& w = game->warehouseExtensions[6];
    EXPECT_EQ(w.requiredPeerage, 6);
    EXPECT_EQ(w.cost, 7000);
    EXPECT_EQ(w.capacity, 400);
    EXPECT_EQ(w.purpose, "目的");
    EXPECT_EQ(w.condition, "条件");

    ASSERT_EQ(game->events.size(), 72u);
    const economy::GameEvent& e = game->events[40];
    EXPECT_EQ(e.displayFrames, 600);
    EXPECT_EQ(e.title, "題40");
    EXPECT_EQ(e.lines[5], "文40-5");
    EXPECT_GE(game->eventWindow.windowImage, 0);
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

// Ties one data file to the loader that reads it and to the two texts expected when that file
// can't be opened.
struct LoaderCase {
    // Must match the path the loader asks for, as it is the key used both to mark the file missing
    // and to cut its contents short.
    const char* path;
    std::function<void(Game&)> load;
    const char* openFailure;
    const char* closeFailure;
};

// Shared by the missing-file and the short-table tests. The investment and extension loaders
// appear in several rows because they read several files; every row damages one file and leaves
// the loader's others whole.
const std::vector<LoaderCase>& loaderCases() {
    static const std::vector<LoaderCase> cases = {
        {"Data/Goods/goods_info.csv", economy::loadGoodsCatalogue, "商品データ読込に失敗しました", "商品データ読込終了エラー"},
        {"Data/Investment/goods_investment.csv", economy::loadInvestmentTables, "商品投資データ読込に失敗しました",
         "商品投資データ読込終了エラー"},
        {"Data/Investment/industry_investment.csv", economy::loadInvestmentTables, "産業投資データ読込に失敗しました",
         "産業投資データ読込終了エラー"},
        {"Data/Investment/public_investment.csv", economy::loadInvestmentTables, "公共投資データ読込に失敗しました",
         "公共投資データ読込終了エラー"},
        {"Data/Peerage/peerage_info.csv", economy::loadPeerageTable, "爵位情報ファイル読込に失敗しました",
         "爵位情報ファイル読込終了エラー"},
        {"Data/Publicity/publicity_info.csv", economy::loadPublicityTable, "宣伝データ読込に失敗しました",
         "宣伝データ読込終了エラー"},
        {"Data/Extention/shop_extention_info.csv", economy::loadExtensionTables, "店舗増築情報ファイル読込に失敗しました",
         "店舗増築情報ファイル読込終了エラー"},
        {"Data/Extention/warehouse_extention_info.csv", economy::loadExtensionTables,
         "倉庫拡張情報ファイル読込に失敗しました", "倉庫拡張情報ファイル終了エラー"},
        {"Data/Event/event_info.csv", economy::loadEventTable, "イベント情報ファイル読込に失敗しました",
         "イベント情報ファイル終了エラー"},
    };
    return cases;
}

// The whole list is compared, so the order counts (open failure, then close failure), the loader's
// other files must report nothing, and the missing file must not be reported as short too.
TEST(EconomyTables, AMissingFileShowsItsOwnTwoTexts) {
    for (const LoaderCase& c : loaderCases()) {
        // Every row starts from a fresh machine. Otherwise the path made missing and the boxes
        // shown for the previous row would still be there and spoil this row's list.
        test::resetMachine();
        econtest::installTables();
        platform::fake::state().missingDataFiles.insert(c.path);
        Game game;
        c.load(game);
        EXPECT_EQ(boxTexts(), (Boxes{c.openFailure, c.closeFailure})) << c.path;
        for (const auto& box : platform::fake::state().messageBoxes) EXPECT_EQ(box.caption, "errer");
    }
}

TEST(EconomyTables, AShortTableIsReportedOnceWhenLoaded) {
    for (const LoaderCase& c : loaderCases()) {
        test::resetMachine();
        econtest::installTables();
        // Has to be a reference: the cut text is written back through it to the place the loader
        // reads from.
        auto& files = platform::fake::state().dataFiles;
        // Keep the header and the first row only.
        const std::string full = files[c.path];
        // The inner search finds the end of the header and the + 2 steps over its line break, so
        // the outer one finds the end of the first row. With "h\r\na\r\nb\r\n" they give 1 and 4,
        // and the first 6 characters are kept: "h\r\na\r\n".
        const auto secondLineEnd = full.find("\r\n", full.find("\r\n") + 2);
        files[c.path] = full.substr(0, secondLineEnd + 2);
        Game game;
        c.load(game);
        const Boxes texts = boxTexts();
        // Must stop the test when no box came, since texts[0] is read next.
        ASSERT_EQ(texts.size(), 1u) << c.path;
        EXPECT_NE(texts[0].find(c.path), std::string::npos) << texts[0];
    }
}

// Shortens the catalogue after loading, so the rules themselves meet ids with no row behind them.
TEST(EconomyTables, RulesOverAShortCatalogueUseSafeValues) {
    auto game = econtest::makeGame();
    // Starts the count at zero, so the single box expected at the end comes from the rules and not
    // from set-up.
    platform::fake::state().messageBoxes.clear();
    game->goods.resize(3);
    // A high level, so that the three rows left, and not the shop's level, set the unlocked count
    // of 3.
    game->shop.goodsLevel = 9;
    game->shop.orders = {{12, 5, 1}};
    EXPECT_EQ(economy::unlockedGoodsCount(*game), 3);
    EXPECT_EQ(economy::currentBuyPrice(*game, 12), 0);
    EXPECT_EQ(economy::currentSellPrice(*game, 12), 0);
    EXPECT_EQ(economy::thisYearAverage(*game, 12), 0);
    // One past the last id of the full catalogue, which runs from 0 to 17.
    EXPECT_EQ(economy::goodsAt(*game, 18), nullptr);
    game->date = {1, 3, 0, 0};
    econtest::runWeeks(*game, 1);  // price walk over missing rows, the order of a missing row
    EXPECT_TRUE(game->shop.orders.empty());
    // The order is removed although its goods have no row, and its five pieces don't reach the
    // stock.
    EXPECT_EQ(game->shop.stock[12], 0);
    EXPECT_EQ(platform::fake::state().messageBoxes.size(), 1u) << "one report for the table";
}

// Runs the rules on a Game for which no loader was called, so their tables are empty from the
// start.
TEST(EconomyTables, RulesOverMissingTablesDoNothing) {
    test::resetMachine();
    Game game;
    economy::newGameShopState(game.shop);
    game.shop.investmentPlanned = {500, 500, 500};
    // More than the 70000 that title 7 asks for in the test tables, yet the peerage must stay 0
    // because there is no table to compare it with.
    game.shop.investmentTotal = {100000, 0, 0};
    game.shop.orders = {{0, 5, 1}};
    // Far beyond the one week run below, so no random event falls due in it.
    game.weeksToNextRandomEvent = 100;
    econtest::runWeeks(game, 1);
    EXPECT_EQ(game.shop.investmentPlanned, (std::array<std::int32_t, 3>{500, 500, 500}));
    EXPECT_EQ(game.shop.peerage, 0);
    EXPECT_EQ(game.shop.stock[0], 20) << "no capacity known: the delivery adds nothing";
    EXPECT_EQ(economy::warehouseCapacity(game), 0);
    game.shop.peerage = 3;
    game.shop.goodsLevel = 3;
    EXPECT_EQ(economy::shopExtensionRefusal(game), std::optional<std::string>("商品投資が100%に達していません"));
    EXPECT_EQ(economy::currentTitle(game), "");
    EXPECT_FALSE(economy::campaignAvailable(game, 0));
    economy::runCampaign(game, 0);
    // The campaign that can't be found costs nothing: the money is still what the new shop state
    // started with.
    EXPECT_EQ(game.shop.money, 5000);
    economy::extendShop(game);
    EXPECT_EQ(game.shop.goodsLevel, 3);
}

// The schema's rows and columns are the sizes the game's rules address: a table read to another
// size would leave rows the rules need unread or read rows no rule addresses.
TEST(EconomyTables, TheSchemaHoldsTheSizesTheRulesAddress) {
    // Looks up the fewest rows the schema accepts for a table, the figure compared with the rules'
    // constants below.
    const auto rows = [](const char* path) { return core::tableSchema(path).minRows; };
    EXPECT_EQ(rows(core::tables::Goods), static_cast<std::size_t>(economy::GoodsCount));
    EXPECT_EQ(core::goodsGrantSchedule().size(), static_cast<std::size_t>(economy::GoodsCount));
    EXPECT_EQ(rows(core::tables::Events), static_cast<std::size_t>(notice::Count));
    EXPECT_EQ(rows(core::tables::Objects), static_cast<std::size_t>(core::ObjectCount));
    EXPECT_EQ(rows(core::tables::Comments), static_cast<std::size_t>(town::CommentCount));
    for (const char* perLevel : {core::tables::MapList, core::tables::CheckList, core::tables::Entrance, core::tables::Register,
                                 core::tables::ClerkPoints, core::tables::GoodsInvestment, core::tables::Peerage})
        EXPECT_EQ(rows(perLevel), static_cast<std::size_t>(town::LevelCount)) << perLevel;
    const core::TableSchema& map = core::tableSchema(core::tables::LevelMaps);
    EXPECT_EQ(core::fieldCount(map), static_cast<std::size_t>(town::MapSize));
    // One file holds a map's layers one below the other, so it needs MapSize rows for every layer
    // while a row is still MapSize fields wide.
    EXPECT_EQ(map.minRows, static_cast<std::size_t>(town::LayerCount * town::MapSize));
    // Taken from the last row, so the range is checked in the last layer. The limit is inclusive,
    // hence one less than the tile count.
    EXPECT_EQ(core::fieldRange(map, map.minRows - 1, 0).max, town::TileCount - 1);
    EXPECT_EQ(core::tableSchema(core::tables::SeasonTiles).maxRows, static_cast<std::size_t>(town::TileCount));
    // Columns are addressed by position from 0, so inserting one before these moves the check to
    // another column.
    EXPECT_EQ(core::tableSchema(core::tables::Goods).columns[15].range.max, economy::WeeksPerYear);
    EXPECT_EQ(core::tableSchema(core::tables::GoodsInvestment).columns[1].range.max, economy::PlannedLimit);
    // Every file a column names belongs to a table of the schema.
    for (const core::TableSchema& table : core::tableSchemas())
        for (const core::ColumnSchema& column : table.columns)
            if (column.kind == core::FieldKind::File) {
                EXPECT_NE(core::findTable(column.names), nullptr) << column.names;
            }
}

}  // namespace
