// The information screen: Confirm does nothing, Cancel resets the page, the level marks, the goods
// lists up to the first goods item not on sale, and the facility pages.
#include "menus_fixture.h"

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Opens the information screen directly on a page from 0 to 5, with the new shop's values. Tests
// change the shop afterwards and then draw, so the page shows the changed values.
std::unique_ptr<Game> informationScreen(std::int32_t page) {
    auto game = menutest::menuGame();
    game->menu.screen = menus::InformationMenu;
    game->menu.infoPage = page;
    return game;
}

TEST(InformationMenu, ConfirmChangesNothingAndCancelReturnsToTheFirstPage) {
    // Confirm and Cancel are pressed on the same game in this order, so Cancel also starts from a
    // page that Confirm has left untouched.
    for (std::int32_t page = 0; page < 6; ++page) {
        auto game = informationScreen(page);
        const auto before = menutest::menuFields(game->menu);
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(menutest::menuFields(game->menu), before) << page;
        EXPECT_TRUE(takeEffects(*game).empty()) << page;
        pressInMenu(*game, {KeyX});
        EXPECT_EQ(game->menu.screen, menus::MainMenu) << page;
        EXPECT_EQ(game->menu.infoPage, 0) << page;
    }
    auto game = informationScreen(0);
    // Up from page 0 lands on page 3, not on page 5 as stepping back through one list of six would
    // give.
    pressInMenu(*game, {KeyUp});
    EXPECT_EQ(game->menu.infoPage, 3);
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Cursor});
}

// The grade cells drawn, in order.
std::vector<int> marksDrawn(const Game& game, const std::vector<platform::fake::Draw>& draws, core::Point start) {
    // A cell is recognised by its height and its image, so rows of marks at other heights are left
    // out and cells come in drawing order, whatever their x. The three grade images need different
    // handles, or one draw would be counted more than once.
    std::vector<int> marks;
    for (const auto& d : draws) {
        if (d.kind != platform::fake::Draw::Kind::Image || d.y != start.y) continue;
        for (int m = 0; m < 3; ++m)
            if (d.handle == game.menu.gradeImages[static_cast<std::size_t>(m)]) marks.push_back(m);
    }
    return marks;
}

TEST(InformationMenu, LevelMarksHalfAtTwiceTheMarkFullAbove) {
    struct Case {
        std::int32_t level;
        std::vector<int> marks;  // 0 empty, 1 half, 2 full
    };
    // Counting the marks from 0, mark i is full when the level is above 2i, half when it equals 2i
    // and empty below that. Level 4 therefore fills marks 0 and 1, halves mark 2 and leaves the
    // last two empty.
    const std::vector<Case> cases = {
        {0, {1, 0, 0, 0, 0}}, {1, {2, 0, 0, 0, 0}}, {2, {2, 1, 0, 0, 0}},
        {4, {2, 2, 1, 0, 0}}, {8, {2, 2, 2, 2, 1}}, {9, {2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        auto game = informationScreen(0);
        game->shop.industryLevel = c.level;
        const auto draws = menutest::drawMenuFrame(*game);
        // Only the industry level was changed, so the marks are read from the industry row.
        const core::Point start = core::point(*game, "INFORMATION_SHOP_INDUSTRY_START");
        EXPECT_EQ(marksDrawn(*game, draws, start), c.marks) << c.level;
    }
}

TEST(InformationMenu, GoodsListsStopAtTheFirstGoodsNotOnSale) {
    struct Case {
        std::int32_t page;
        const char* namePoint;
        const char* figurePoint;
    };
    // Both lists follow the same rule, so one loop checks them with their own layout points. At
    // goods level 0, goods 0 to 4 are on sale and goods 5, which needs level 1, ends the list.
    const std::vector<Case> cases = {
        {1, "INFORMATION_WAREHOUSE_TEXT", "INFORMATION_WAREHOUSE_NUM"},
        {2, "INFORMATION_SELL_TEXT", "INFORMATION_SELL_NUM"},
    };
    for (const Case& c : cases) {
        auto game = informationScreen(c.page);
        // All 18 goods get figures, including those not on sale, so a missing entry cannot be
        // explained by a zero. Starting at 1000 gives each goods item a number of its own to
        // search for.
        for (int k = 0; k < 18; ++k) {
            game->shop.stock[static_cast<std::size_t>(k)] = 1000 + k;
            game->shop.unitsSold[static_cast<std::size_t>(k)] = 1000 + k;
        }
        const auto draws = menutest::drawMenuFrame(*game);
        const core::Point p = core::point(*game, c.namePoint);
        const std::int32_t w = core::constant(*game, "INFORMATION_GOODS_WIDTH");
        const std::int32_t h = core::constant(*game, "INFORMATION_GOODS_HEIGHT");
        for (int m = 0; m < 5; ++m) {
            const auto* name = menutest::findText(draws, "品" + std::to_string(m));
            ASSERT_NE(name, nullptr) << c.page << " goods " << m;
            // The list runs four to a row: goods 4 goes back to the first column, one row height
            // lower.
            EXPECT_EQ(name->x, p.x + (m % 4) * w) << c.page << " goods " << m;
            EXPECT_EQ(name->y, p.y + (m / 4) * h) << c.page << " goods " << m;
            const auto* figure = menutest::findText(draws, std::to_string(1000 + m));
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->y, core::point(*game, c.figurePoint).y + (m / 4) * h);
        }
        EXPECT_EQ(menutest::findText(draws, "品5"), nullptr) << c.page;
        EXPECT_EQ(menutest::findText(draws, "1005"), nullptr) << c.page;
    }
}

TEST(InformationMenu, FacilityPagesListTheRowsBuiltSoFar) {
    struct Case {
        std::int32_t page, level;
        const char* prefix;
    };
    // Row 0 counts as built at level 0, so a level of 2 lists rows 0, 1 and 2, and level 9 lists
    // the whole table of ten.
    const std::vector<Case> cases = {{3, 0, "商施設"}, {4, 2, "産施設"}, {5, 9, "公施設"}};
    for (const Case& c : cases) {
        auto game = informationScreen(c.page);
        // Only the track belonging to the page gets the level and the others stay at 0. A page 4
        // or 5 reading the wrong track would list row 0 alone.
        game->shop.goodsLevel = c.page == 3 ? c.level : 0;
        game->shop.industryLevel = c.page == 4 ? c.level : 0;
        game->shop.publicLevel = c.page == 5 ? c.level : 0;
        const auto draws = menutest::drawMenuFrame(*game);
        for (int k = 0; k < 10; ++k) {
            const bool built = k <= c.level;
            EXPECT_EQ(menutest::findText(draws, c.prefix + std::to_string(k)) != nullptr, built)
                << c.page << " row " << k;
        }
    }
}

TEST(InformationMenu, ShopPageShowsTitleAndSales) {
    auto game = informationScreen(0);
    // The title is shown by its name from the peerage table, and the two sales figures differ so
    // that neither can stand in for the other.
    game->shop.peerage = 4;
    game->shop.salesThisMonth = 1234;
    game->shop.salesLastYear = 98765;
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "爵位4"), nullptr);
    EXPECT_NE(menutest::findText(draws, "1234"), nullptr);
    EXPECT_NE(menutest::findText(draws, "98765"), nullptr);
}

// Title k needs 10,000 x k applied in the fixture; planned money does not count.
TEST(InformationMenu, ShopPageShowsTheMoneyAppliedAgainstTheNextTitle) {
    auto game = informationScreen(0);
    game->shop.peerage = 4;
    // 20000 + 15000 + 7000 = 42000 over the three tracks. Counting the 5000 planned below would
    // give 47000 and miss the expected line.
    game->shop.investmentTotal = {20000, 15000, 7000};
    game->shop.investmentPlanned = {5000, 0, 0};
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "次の爵位「爵位5」まで　使われた投資の合計 42000 / 50000"), nullptr);
    // Title 9 is the last of the fixture's ten, so there is no next one to measure against and a
    // fixed text takes the line's place.
    game->shop.peerage = 9;
    const auto top = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(top, "最高の爵位です"), nullptr);
    game->menu.infoPage = 1;
    const auto other = menutest::drawMenuFrame(*game);
    EXPECT_EQ(menutest::findText(other, "最高の爵位です"), nullptr) << "on the shop page only";
}

}  // namespace
