// The subsystems' links: an Economy and a Town work alone with empty links, and a Game's links
// act on the Game that holds them, also after it was copied or assigned.
#include "economy_support.h"
#include "town_support.h"

namespace {

TEST(Links, AnEconomyAloneRunsAYearOfWeeksAndSells) {
    test::resetMachine();
    econtest::installTables();
    economy::Economy economy;
    economy::loadGoodsCatalogue(economy);
    economy::loadInvestmentTables(economy);
    economy::loadPeerageTable(economy);
    economy::loadPublicityTable(economy);
    economy::loadExtensionTables(economy);
    economy::loadEventTable(economy);
    economy::newGameShopState(economy.shop);
    economy::initPriceHistory(economy);
    economy.weeksToNextRandomEvent = 1000;
    economy.shop.unitsSold[0] = 5000;  // a milestone object is due, yet no town holds one

    // Every week end, the seasons and the year's turn reach out through empty links.
    for (int w = 0; w < economy::WeeksPerYear; ++w) {
        economy.date.frameInWeek = core::FramesPerWeek - 1;
        economy::advanceCalendar(economy);
    }
    EXPECT_EQ(economy.date.year, 1);
    EXPECT_EQ(economy.shop.milestoneObjectPlaced, (std::array<bool, economy::ObjectCount>{}));

    economy.shop.stock[0] = 100;
    economy.shop.stock[1] = 100;
    economy.shop.stock[2] = 100;
    economy.shop.salesBeforePopularityDrop = 1;
    const std::int32_t popularity = economy.shop.popularity;
    const std::int64_t money = economy.shop.money;
    const std::optional<economy::Sale> sale = economy::sellToCustomer(economy);
    ASSERT_TRUE(sale);
    EXPECT_GE(sale->quantity, 1);
    EXPECT_EQ(economy.shop.stock[static_cast<std::size_t>(sale->goodsIndex)], 100 - sale->quantity);
    EXPECT_EQ(sale->revenue, std::int64_t{sale->quantity} * economy::currentSellPrice(economy, sale->goodsIndex));
    EXPECT_EQ(economy.shop.money, money + sale->revenue);
    EXPECT_EQ(economy.shop.popularity, popularity - 1);
    EXPECT_EQ(economy.shop.salesBeforePopularityDrop, economy::SalesPerPopularityDrop);
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

TEST(Links, ATownAloneSeesADefaultShopAndItsRegisterSellsNothing) {
    test::resetMachine();
    test::installTownData(test::openTownCells());
    town::Town town;
    town::loadTownMap(town);
    town::loadComments(town);
    town::loadTownObjects(town);
    town::loadDecorations(town);
    town::loadCustomerData(town);
    town::clearCustomers(town);
    town::rebuildTownMap(town);
    EXPECT_EQ(town::shopView(town).goodsLevel, 0);
    EXPECT_EQ(town::chooseDecoration(town, town::FloorDecoration, 1), std::nullopt);
    for (int frame = 0; frame < 3000; ++frame) town::updateCustomers(town);
    EXPECT_FALSE(town.crowd.customers.empty());
    town::completePurchase(town);
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

// A copy made or assigned acts on itself: its register sells its stock, its town reads its shop,
// its menu quits it; the original stays as it was.
TEST(Links, ACopiedOrAssignedGameIsLinkedToItself) {
    auto original = test::townGame();
    test::setGoods(*original, 1, 10);
    original->shop.stock[0] = 50;
    const auto check = [&](Game& copy) {
        town::completePurchase(copy);
        EXPECT_LT(copy.shop.stock[0], 50);
        EXPECT_EQ(original->shop.stock[0], 50);
        EXPECT_GT(copy.ledger.running.takings, 0);
        EXPECT_EQ(original->ledger.running.takings, 0);
        copy.shop.goodsLevel = 4;
        EXPECT_EQ(town::shopView(copy).goodsLevel, 4);
        EXPECT_EQ(town::shopView(*original).goodsLevel, 0);
        ASSERT_EQ(town::chooseDecoration(copy, town::WallDecoration, 2), std::nullopt);
        EXPECT_EQ(copy.shop.wallStyle, 2);
        EXPECT_EQ(original->shop.wallStyle, 0);
        menus::quitFromMenu(copy);
        EXPECT_TRUE(copy.quitRequested);
        EXPECT_FALSE(original->quitRequested);
    };
    {
        Game copy = *original;
        check(copy);
    }
    {
        auto assigned = test::townGame();
        *assigned = *original;
        check(*assigned);
    }
}

}  // namespace
