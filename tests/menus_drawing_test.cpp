// The drawing conventions over every screen and step: exactly one dim layer per frame, directly
// under the topmost window, with its alpha; the window alphas; and the money-after figures in Red
// only when negative.
#include "menus_fixture.h"

#include <functional>

namespace {

using menutest::show;

// Tells whether a draw shows one of the menu's window images, whichever window it is. Lines, boxes
// and text are ruled out by kind first, so their handle is not compared.
bool isWindow(const Game& game, const platform::fake::Draw& d) {
    if (d.kind != platform::fake::Draw::Kind::Image) return false;
    for (int handle : game.menu.windowImages)
        if (d.handle == handle) return true;
    return false;
}

// Checks the order of drawing: later draws cover earlier ones, so the dim layer has to come just
// before the top window, and no other window may follow.
TEST(MenuDrawing, ExactlyOneDimLayerDirectlyUnderTheTopmostWindow) {
    for (const menutest::MenuFrame& f : menutest::everyScreenAndStep()) {
        auto game = menutest::menuGame();
        // The dim layer is recognised by this handle, so the image must have loaded for the search
        // below to mean anything.
        ASSERT_GE(game->blackImage, 0);
        f.setup(*game);
        const auto draws = menutest::drawMenuFrame(*game);
        // Positions are kept and not just a count, because the draw after the dim layer is
        // examined next.
        std::vector<std::size_t> dims;
        for (std::size_t i = 0; i < draws.size(); ++i)
            if (draws[i].kind == platform::fake::Draw::Kind::Image && draws[i].handle == game->blackImage)
                dims.push_back(i);
        ASSERT_EQ(dims.size(), 1u) << f.name << " step of screen " << game->menu.screen;
        const auto& dim = draws[dims[0]];
        EXPECT_EQ(dim.options.alpha, f.dimAlpha) << f.name;
        EXPECT_EQ(dim.x, 0) << f.name;
        EXPECT_EQ(dim.y, 0) << f.name;
        // Guards the read of the following draw, in case the dim layer was the last thing drawn.
        ASSERT_LT(dims[0] + 1, draws.size()) << f.name;
        const auto& window = draws[dims[0] + 1];
        EXPECT_EQ(window.handle, game->menu.windowImages[static_cast<std::size_t>(f.topWindow)]) << f.name;
        EXPECT_EQ(window.options.alpha, f.windowAlpha) << f.name;
        EXPECT_TRUE(window.options.transparent) << f.name;
        // Starts after the top window itself: with the dim layer at 6 the window is at 7 and the
        // search begins at 8.
        for (std::size_t i = dims[0] + 2; i < draws.size(); ++i)
            EXPECT_FALSE(isWindow(*game, draws[i])) << f.name << ": a window drawn over the topmost one";
    }
}

// Cursors of earlier steps stay on screen under a later one, so a case can expect several. The
// decoration rows draw two at 144, and their confirmation adds a third at 168.
TEST(MenuDrawing, CursorAlphaIs144AndChoicePairsOfLaterScreensUse168) {
    struct Case {
        const char* name;
        // Run on a new menu game to bring it to the screen and step; the main menu needs nothing
        // set.
        std::function<void(Game&)> setup;
        std::vector<int> alphas;  // of the cursor image draws, in order
    };
    using M = menus::MenuState;
    const std::vector<Case> cases = {
        {"main menu", [](Game&) {}, {144}},
        {"goods confirmation", [](Game& g) { show(g, menus::GoodsMenu, &M::goodsStep, 2); }, {144}},
        {"investment confirmation", [](Game& g) { show(g, menus::InvestmentMenu, &M::investStep, 2); }, {144, 144}},
        {"publicity confirmation", [](Game& g) { show(g, menus::PublicityMenu, &M::publicityStep, 1); }, {144, 168}},
        {"decoration rows", [](Game& g) { show(g, menus::DecorationMenu, &M::decorationStep, 1); }, {144, 144}},
        {"decoration confirmation",
         [](Game& g) { show(g, menus::DecorationMenu, &M::decorationStep, 2); },
         {144, 144, 168}},
        {"extension confirmation", [](Game& g) { show(g, menus::ExtensionMenu, &M::extensionStep, 1); }, {144, 168}},
        {"config confirmation", [](Game& g) { show(g, menus::ConfigMenu, &M::configStep, 2); }, {144, 168}},
    };
    for (const Case& c : cases) {
        auto game = menutest::menuGame();
        c.setup(*game);
        std::vector<int> alphas;
        for (const auto& d : menutest::drawMenuFrame(*game))
            if (d.kind == platform::fake::Draw::Kind::Image && d.handle == game->menu.cursorImage)
                alphas.push_back(d.options.alpha);
        // Comparing the whole list checks the number of cursors and their order together with the
        // alphas.
        EXPECT_EQ(alphas, c.alphas) << c.name;
    }
}

// Tries each purchase twice, with exactly enough money and with slightly too little, because zero
// is the boundary and must stay Black.
TEST(MenuDrawing, MoneyAfterIsRedOnlyWhenNegative) {
    struct Case {
        const char* name;
        std::function<void(Game&)> setup;
        long long money;
        // The expected balance as drawn, which is also the text used to find it in the frame.
        const char* shown;
        platform::Colour colour;
    };
    using M = menus::MenuState;
    const auto goods = [](Game& g) {
        show(g, menus::GoodsMenu, &M::goodsStep, 2);
        g.menu.quantityDigits = menutest::digitsOf<4>(10);  // 10 x 100
    };
    // An amount of 1000, so money of 998 leaves -2.
    const auto investment = [](Game& g) {
        show(g, menus::InvestmentMenu, &M::investStep, 2);
        g.menu.amountDigits = menutest::digitsOf<8>(1000);
    };
    const auto publicity = [](Game& g) {
        show(g, menus::PublicityMenu, &M::publicityStep, 1);
        g.menu.publicityIndex = 4;  // cost 500
        g.shop.peerage = 4;
    };
    const auto extension = [](Game& g) {
        show(g, menus::ExtensionMenu, &M::extensionStep, 1);
        g.menu.extensionKind = 1;  // warehouse stage 0 costs 1000
    };
    // The shortfalls differ (1, 2, 3 and 4), so a figure worked out from the wrong cost would not
    // match its row.
    const std::vector<Case> cases = {
        {"goods zero", goods, 1000, "0", core::Black},
        {"goods negative", goods, 999, "-1", core::Red},
        {"investment zero", investment, 1000, "0", core::Black},
        {"investment negative", investment, 998, "-2", core::Red},
        {"publicity zero", publicity, 500, "0", core::Black},
        {"publicity negative", publicity, 497, "-3", core::Red},
        {"extension zero", extension, 1000, "0", core::Black},
        {"extension negative", extension, 996, "-4", core::Red},
    };
    for (const Case& c : cases) {
        auto game = menutest::menuGame();
        c.setup(*game);
        // Set after the setup, so the row's own amount is the one the screen calculates with.
        game->shop.money = c.money;
        const auto draws = menutest::drawMenuFrame(*game);
        const auto* after = menutest::findText(draws, c.shown);
        // A wrong sum ends here as a missing text, before the colour is read through the pointer.
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_EQ(after->colour, c.colour) << c.name;
    }
}

// Tests the first and last positions of both inputs: 0 and 3 of the four-digit quantity, 0 and 7
// of the eight-digit amount.
TEST(MenuDrawing, TheSelectedDigitIsMarkedByARedBoxAtItsPoint) {
    struct Case {
        int screen;
        std::int32_t position;
        // Name of the layout point for that digit; its number has to agree with the position in
        // the same row.
        const char* point;
    };
    const std::vector<Case> cases = {
        {menus::GoodsMenu, 0, "GOODS_INPUT_NUMBER_CURSOR_0"},
        {menus::GoodsMenu, 3, "GOODS_INPUT_NUMBER_CURSOR_3"},
        {menus::InvestmentMenu, 0, "INVESTMENT_INPUT_NUMBER_CURSOR_0"},
        {menus::InvestmentMenu, 7, "INVESTMENT_INPUT_NUMBER_CURSOR_7"},
    };
    for (const Case& c : cases) {
        auto game = menutest::menuGame();
        game->menu.screen = c.screen;
        // Both screens' steps and positions are set together to keep one loop body; the screen
        // chosen above decides which pair is used.
        game->menu.goodsStep = game->menu.investStep = 1;
        game->menu.quantityDigitPos = game->menu.amountDigitPos = c.position;
        const core::Point p = core::point(*game, c.point);
        int boxes = 0;
        for (const auto& d : menutest::drawMenuFrame(*game)) {
            // An unfilled box 20 wide identifies the marker. Width is therefore part of the
            // search, while colour, place and height are checked on what it finds.
            if (d.kind != platform::fake::Draw::Kind::Box || d.filled || d.x2 - d.x != 20) continue;
            ++boxes;
            EXPECT_EQ(d.colour, core::Red) << c.point;
            EXPECT_EQ(d.x, p.x) << c.point;
            EXPECT_EQ(d.y, p.y) << c.point;
            EXPECT_EQ(d.y2 - d.y, 30) << c.point;
        }
        // Without this count the test would pass when no marker was drawn, as the checks inside
        // the loop would never run.
        EXPECT_EQ(boxes, 1) << c.point;
    }
}

}  // namespace
