// The publicity screen: once a month, the money tested before the choice, running a campaign,
// the offered grid over the title, and what the windows show.
#include "menus_fixture.h"

#include <functional>

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Campaign k costs 100 x (k + 1), gains 5 x (k + 1) and needs title k in the fixture.
std::unique_ptr<Game> publicityScreen(std::int32_t step, std::int32_t index = 0) {
    auto game = menutest::menuGame();
    game->menu.screen = menus::PublicityMenu;
    game->menu.publicityStep = step;
    game->menu.publicityIndex = index;
    // Title 5 meets the requirement of campaigns 0 to 5, so refusals in these tests come from the
    // month or the money and not from the title. Tests about the title lower it afterwards.
    game->shop.peerage = 5;
    return game;
}

TEST(PublicityMenu, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* name;
        std::int32_t step;
        bool cancelChosen;
        std::function<void(Game&)> setup;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"once a month, money not tested yet", 0, false,
         [](Game& g) {
             // Both reasons to refuse hold at once here, and the expected text is the monthly one,
             // which shows that the month is tested first on step 0.
             g.shop.publicityUsedThisMonth = true;
             g.shop.money = -5;
         },
         "宣伝は月に一度しか行えません"},
        {"too little money on 確定する", 1, false, [](Game& g) { g.shop.money = 399; }, "資金が足りません"},
        {"too little money on 取り消す too", 1, true, [](Game& g) { g.shop.money = 399; }, "資金が足りません"},
        {"negative money", 1, false, [](Game& g) { g.shop.money = -1; }, "資金が足りません"},
    };
    for (const Case& c : cases) {
        auto game = publicityScreen(c.step, 3);  // campaign 3 costs 400
        // Confirm on 取り消す is refused too when money is short, because the money is tested before
        // the choice is looked at. With 399 against a cost of 400 the player is one short.
        game->menu.publicityCancelChosen = c.cancelChosen;
        c.setup(*game);
        // The snapshot is taken after the setup, so the comparison below sees just what the key
        // press changed.
        const auto menuBefore = menutest::menuFields(game->menu);
        const auto money = game->shop.money;
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->cautionText, c.text) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Refusal}) << c.name;
        EXPECT_EQ(menutest::menuFields(game->menu), menuBefore) << c.name;
        EXPECT_EQ(game->shop.money, money) << c.name;
        // 70 is the popularity the fixture starts with. Had campaign 3 run, it would have risen by
        // 20.
        EXPECT_EQ(game->shop.popularity, 70) << c.name;
    }
}

TEST(PublicityMenu, ACampaignRunsOnceAndTheNextConfirmIsRefused) {
    auto game = publicityScreen(0, 3);
    // Exactly the cost of campaign 3: money equal to the cost is enough, and the shop ends with 0.
    game->shop.money = 400;
    pressInMenu(*game, {KeyZ});
    // The first Confirm moves to the choice without spending anything. The second press depends on
    // being there, so a failure stops the test.
    ASSERT_EQ(game->menu.publicityStep, 1);
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Confirm});
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->shop.money, 0);
    // Campaign 3 gains 5 x 4 = 20, which takes popularity from 70 to 90.
    EXPECT_EQ(game->shop.popularity, 90);
    EXPECT_TRUE(game->shop.publicityUsedThisMonth);
    EXPECT_EQ(game->textLines[0], "宣伝「宣伝3」を実行しました");
    // Running the campaign plays the Money sound in place of the Confirm sound, not in addition to
    // it.
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Money});
    EXPECT_EQ(game->menu.publicityStep, 0);
    EXPECT_EQ(game->menu.publicityIndex, 3);

    // Money is 0 by now as well, yet the refusal names the month, and the screen stays on step 0
    // with the cursor still on campaign 3.
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->cautionText, "宣伝は月に一度しか行えません");
    EXPECT_EQ(game->menu.publicityStep, 0);
}

TEST(PublicityMenu, ChoicePairAndCancelPaths) {
    struct Case {
        const char* name;
        bool cancelChosen;
        long long money;
        std::vector<int> keys;
        std::int32_t stepAfter;
        std::vector<int> effects;
    };
    const std::vector<Case> cases = {
        {"取り消す with enough money closes", true, 5000, {KeyZ}, 0, {core::Cancel}},
        {"Cancel closes", false, 5000, {KeyX}, 0, {core::Cancel}},
        {"Cancel closes even with too little money", false, 0, {KeyX}, 0, {core::Cancel}},
        {"Left toggles", false, 5000, {KeyLeft}, 1, {core::Cursor}},
    };
    for (const Case& c : cases) {
        auto game = publicityScreen(1, 2);
        game->menu.publicityCancelChosen = c.cancelChosen;
        // Campaign 2 costs 300. With money 0 the Cancel key still closes the choice, while Confirm
        // on 取り消す would be refused; the key does not pass through the money test.
        game->shop.money = c.money;
        pressInMenu(*game, c.keys);
        EXPECT_EQ(game->menu.publicityStep, c.stepAfter) << c.name;
        // Going back to step 0 also clears the chosen side, or the next confirmation would open on
        // 取り消す. The Left case stays on step 1, so it is left out of this check.
        if (c.stepAfter == 0) {
            EXPECT_FALSE(game->menu.publicityCancelChosen) << c.name;
        }
        EXPECT_EQ(game->menu.publicityIndex, 2) << c.name;
        EXPECT_EQ(game->shop.money, c.money) << c.name;
        EXPECT_FALSE(game->shop.publicityUsedThisMonth) << c.name;
        EXPECT_EQ(takeEffects(*game), c.effects) << c.name;
    }
}

TEST(PublicityMenu, AtTheFirstTitleOnlyTwoCampaignsAreReachableAndDrawn) {
    auto game = publicityScreen(0, 1);
    game->shop.peerage = 1;  // campaigns 0 and 1
    // The grid has three columns. Campaign 2 is not offered, so Right from 1 goes back to the line
    // start at 0, and Left from 0 walks to 1, the last one offered in the line.
    pressInMenu(*game, {KeyRight});
    EXPECT_EQ(game->menu.publicityIndex, 0);
    pressInMenu(*game, {KeyLeft});
    EXPECT_EQ(game->menu.publicityIndex, 1);
    // Campaign 4, below 1, is not offered, so Down returns to the top of the column, which is 1
    // itself. Up finds nothing lower to walk to and stays as well.
    pressInMenu(*game, {KeyDown});
    EXPECT_EQ(game->menu.publicityIndex, 1);
    pressInMenu(*game, {KeyUp});
    EXPECT_EQ(game->menu.publicityIndex, 1);

    // The names stop at the first campaign not offered, even when a later one is.
    game->publicity[1].requiredPeerage = 3;
    // At title 1, campaign 1 now needs more than the player has while campaign 2 needs less. Only
    // 宣伝0 may be drawn, since drawing ends at the gap.
    game->publicity[2].requiredPeerage = 0;
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "宣伝0"), nullptr);
    EXPECT_EQ(menutest::findText(draws, "宣伝1"), nullptr);
    EXPECT_EQ(menutest::findText(draws, "宣伝2"), nullptr);
}

TEST(PublicityMenu, ConfirmationShowsPopularityAndMoneyAfter) {
    struct Case {
        std::int32_t popularity;
        long long money;
        const char* popularityAfter;
        const char* moneyAfter;
        platform::Colour moneyColour;
    };
    // Campaign 1: cost 200, gain 10.
    const std::vector<Case> cases = {
        {95, 5000, "100 / 100", "4800", core::Black},
        {90, 200, "100 / 100", "0", core::Black},
        {89, 199, "99 / 100", "-1", core::Red},
    };
    // Popularity is capped: 95 + 10 shows as 100, and 89 + 10 as 99. Money is not held at zero:
    // 200 - 200 shows a black 0, and 199 - 200 shows -1 in red, although confirming it would be
    // refused.
    for (const Case& c : cases) {
        auto game = publicityScreen(1, 1);
        game->shop.popularity = c.popularity;
        game->shop.money = c.money;
        const auto draws = menutest::drawMenuFrame(*game);
        EXPECT_NE(menutest::findText(draws, c.popularityAfter), nullptr) << c.popularity;
        const auto* money = menutest::findText(draws, c.moneyAfter);
        // The colour is read through this pointer next, so a missing text has to end the test
        // here.
        ASSERT_NE(money, nullptr) << c.money;
        EXPECT_EQ(money->colour, c.moneyColour) << c.money;
    }
}

TEST(PublicityMenu, PopularityNumberAndBar) {
    auto game = publicityScreen(0);
    game->shop.popularity = 7;
    const auto draws = menutest::drawMenuFrame(*game);
    // The number is padded to three places, so 7 is drawn with two leading spaces.
    EXPECT_NE(menutest::findText(draws, "  7 / 100"), nullptr);
    // The width is checked inside the loop, which would pass silently if no box matched; this flag
    // makes a missing bar fail.
    bool bar = false;
    for (const auto& d : draws)
        if (d.kind == platform::fake::Draw::Kind::Box && d.filled && d.colour == core::Red && d.options.alpha == 192) {
            // The bar is two pixels wide per point of popularity, so 7 points give 14.
            EXPECT_EQ(d.x2 - d.x, 14);
            bar = true;
        }
    EXPECT_TRUE(bar);
}

}  // namespace
