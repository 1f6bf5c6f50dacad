// The shop extension (two stages, each with the goods level rise investment alone cannot make)
// and the warehouse extension (ten stages of capacity): tables, refusals and effects.
#include "economy/economy_internal.h"

namespace economy {
namespace {

// Loads the two extension tables, tells whether an extension may be bought, and carries one out.
// The refusal functions only read the state and return the text of the first condition that fails,
// or nullopt when none does. extendShop and extendWarehouse change the state and test again only
// the stage and the table row, so a caller has to ask for the refusal first. Each table is indexed
// by the current stage, so a row's cost is the price of leaving that stage.
constexpr const char* TitleRefusal = "爵位が条件に合っていません";
constexpr const char* FacilityRefusal = "必要な施設がまだ建設されていません";
constexpr const char* GaugeRefusal = "商品投資が100%に達していません";
constexpr const char* MoneyRefusal = "資金が足りません";
constexpr const char* ShopDoneRefusal = "これ以上増築できません";
constexpr const char* WarehouseDoneRefusal = "これ以上拡張できません";

// What the shop extension from stage 0 and from stage 1 needs.
struct ShopStep {
    int peerage;
    int goodsLevel;
    int goodsRow;  // the goods investment row whose cost the gauge must reach
    std::array<int, 2> grantedGoods;
    int stageNotice;
};
// Indexed by shopStage. goodsRow is goodsLevel + 1 because the gauge is measured against the level
// being reached: at stage 0 the shop stands at goods level 3 and must have covered the cost in row
// 4.
constexpr ShopStep ShopSteps[2] = {
    {3, 3, 4, {10, 11}, 0},
    {6, 6, 7, {14, 15}, 1},
};

}  // namespace

void loadExtensionTables(Economy& economy) {
    const core::TableSchema& shopSchema = core::tableSchema(core::tables::ShopExtension);
    const core::TableText shopTable = core::readTable(economy, shopSchema);
    // Emptied first so that a second load replaces the rows instead of adding to them.
    economy.shopExtensions.clear();
    core::checkShape(economy, shopTable, shopSchema);
    for (std::size_t r = 0; r < shopTable.rows.size(); ++r) {
        const auto& row = shopTable.rows[r];
        ShopExtension extension;
        extension.id = core::intField(economy, shopTable, r, shopSchema, 0);
        extension.reservedNumber = core::intField(economy, shopTable, r, shopSchema, 1);
        extension.cost = core::intField(economy, shopTable, r, shopSchema, 2);
        extension.purpose = core::textField(row, 3);
        for (std::size_t i = 0; i < 3; ++i) extension.conditionLines[i] = core::textField(row, 4 + i);
        economy.shopExtensions.push_back(std::move(extension));
    }
    core::requireRows(economy, shopTable.opened, economy.shopExtensions.size(), shopSchema);

    const core::TableSchema& warehouseSchema = core::tableSchema(core::tables::Warehouse);
    const core::TableText warehouseTable = core::readTable(economy, warehouseSchema);
    economy.warehouseExtensions.clear();
    core::checkShape(economy, warehouseTable, warehouseSchema);
    for (std::size_t r = 0; r < warehouseTable.rows.size(); ++r) {
        const auto& row = warehouseTable.rows[r];
        WarehouseExtension extension;
        extension.id = core::intField(economy, warehouseTable, r, warehouseSchema, 0);
        extension.requiredPeerage = core::intField(economy, warehouseTable, r, warehouseSchema, 1);
        extension.cost = core::intField(economy, warehouseTable, r, warehouseSchema, 2);
        extension.capacity = core::intField(economy, warehouseTable, r, warehouseSchema, 3);
        extension.purpose = core::textField(row, 4);
        extension.condition = core::textField(row, 5);
        economy.warehouseExtensions.push_back(std::move(extension));
    }
    core::requireRows(economy, warehouseTable.opened, economy.warehouseExtensions.size(), warehouseSchema);
}

// The row of the current stage gives the capacity in force now; its cost is for moving on to the
// next stage. A missing row counts as capacity 0.
int warehouseCapacity(const Economy& economy) {
    const WarehouseExtension* row = rowAt(economy.warehouseExtensions, economy.shop.warehouseStage);
    return row ? row->capacity : 0;
}

std::optional<std::string> shopExtensionRefusal(const Economy& economy) {
    const ShopState& shop = economy.shop;
    // Has to come before the indexing below, since ShopSteps has entries for stages 0 and 1 only.
    if (shop.shopStage != 0 && shop.shopStage != 1) return ShopDoneRefusal;
    const ShopStep& step = ShopSteps[shop.shopStage];
    if (shop.peerage < step.peerage) return TitleRefusal;
    if (shop.goodsLevel < step.goodsLevel) return FacilityRefusal;
    // A missing row fails its test: nothing can be extended against unknown figures.
    const Facility* gaugeRow = rowAt(economy.investments[GoodsTrack], step.goodsRow);
    if (!gaugeRow || shop.investmentDone[GoodsTrack] < gaugeRow->levelCost) return GaugeRefusal;
    const ShopExtension* row = rowAt(economy.shopExtensions, shop.shopStage);
    if (!row || shop.money < row->cost) return MoneyRefusal;
    return std::nullopt;
}

void extendShop(Economy& economy) {
    ShopState& shop = economy.shop;
    if (shop.shopStage != 0 && shop.shopStage != 1) return;
    // The stage being left: cost and step both belong to it, whatever recomputeShopStage later
    // makes of shop.shopStage.
    const int stage = shop.shopStage;
    const ShopExtension* row = core::checkedAt(economy, economy.shopExtensions, stage, core::tables::ShopExtension);
    if (!row) return;
    const ShopStep& step = ShopSteps[stage];

    core::playEffect(economy, core::Money);
    subtractMoney(shop, row->cost);
    // Takes the goods level from 3 to 4, or from 6 to 7. The gauge then restarts at 0, because its
    // amount counted towards the level just reached.
    shop.goodsLevel += 1;
    shop.investmentDone[GoodsTrack] = 0;
    recomputeShopStage(shop);
    grantNewGoods(economy, step.grantedGoods);
    // Runs after the stage is recomputed, because rollPriceTrend picks its base and range by the
    // shop's stage. This replaces the current week's price of every goods item.
    for (int k = 0; k < GoodsCount; ++k) rollPriceTrend(economy, k);
    rebuildTown(economy, true);
    pushNotice(economy, notice::goodsLevelRose(shop.goodsLevel));
    core::addMessage(economy, "商品レベルが上がりました");
    core::addMessage(economy, "店舗増築を行いました");
    pushNotice(economy, step.stageNotice);
}

std::optional<std::string> warehouseExtensionRefusal(const Economy& economy) {
    const ShopState& shop = economy.shop;
    // Stages count from 0, so stage 9 is the tenth and last.
    if (shop.warehouseStage >= 9) return WarehouseDoneRefusal;
    const WarehouseExtension* row = rowAt(economy.warehouseExtensions, shop.warehouseStage);
    // Without a row there is no title to compare with, so the answer is the title refusal.
    if (!row || shop.peerage < row->requiredPeerage) return TitleRefusal;
    if (shop.money < row->cost) return MoneyRefusal;
    return std::nullopt;
}

void extendWarehouse(Economy& economy) {
    ShopState& shop = economy.shop;
    if (shop.warehouseStage < 0 || shop.warehouseStage >= 9) return;
    const WarehouseExtension* row = core::checkedAt(economy, economy.warehouseExtensions, shop.warehouseStage, core::tables::Warehouse);
    if (!row) return;
    subtractMoney(shop, row->cost);
    core::playEffect(economy, core::Money);
    // Raised only after the old stage's row has been charged: going from stage 2 to 3 costs what
    // row 2 says, and warehouseCapacity then reads row 3.
    shop.warehouseStage += 1;
    core::addMessage(economy, "倉庫拡張を行いました");
}

}  // namespace economy
