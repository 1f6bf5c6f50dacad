// The goods screen: its refusals in order with nothing changed, the checks that pass at their
// limits, placing an order, the choice pair and Cancel paths, and the big-sale and peddler effects.
#include "menus_fixture.h"

#include <functional>

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Puts a fresh copy of the fixture game straight at one step of the goods screen: 0 browses, 1
// enters the quantity, 2 confirms. The quantity is stored units first, so 42 becomes {2, 4, 0, 0},
// and anything past four digits is lost. Callers may still change money, stock or tables
// afterwards, because nothing is checked until a key is pressed.
std::unique_ptr<Game> goodsScreen(std::int32_t step, long long quantity = 0) {
    auto game = menutest::menuGame();
    game->shop.stock = {};  // an empty warehouse: the free space is the capacity
    game->menu.screen = menus::GoodsMenu;
    game->menu.goodsStep = step;
    game->menu.quantityDigits = menutest::digitsOf<4>(quantity);
    return game;
}

// The setup runs after the screen is built, so it can override the money, stock, orders or price
// tables that the fixture put in. The text must match the caution exactly.
struct Refusal {
    const char* name;
    std::int32_t step;
    long long quantity;
    std::function<void(Game&)> setup;
    const char* text;
};

TEST(GoodsMenu, RefusalsComeInOrderAndChangeNothing) {
    // Makes n identical orders of one unit of goods 0 with three weeks left. Only their number
    // matters to the order limit.
    const auto orders = [](int n) { return std::vector<economy::GoodsOrder>(static_cast<std::size_t>(n), {0, 1, 3}); };
    // A case named "before" breaks a later rule as well, so the caution text tells which check ran
    // first. For example, 101 units with no money exceed both the capacity of 100 and the money,
    // and the capacity must answer. In the plain money case, 51 x 100 = 5100 is one more than the
    // 5099 held.
    const std::vector<Refusal> cases = {
        {"negative money before the order count", 0, 0,
         [&](Game& g) {
             g.shop.money = -1;
             g.shop.orders = orders(30);
         },
         "資金がありません"},
        {"zero money passes, 30 orders refuse", 0, 0,
         [&](Game& g) {
             // Zero is the lowest money that still gets past the first check, so the refusal has
             // to come from the 30 orders.
             g.shop.money = 0;
             g.shop.orders = orders(30);
         },
         "これ以上注文できません"},
        {"quantity 0", 1, 0, [](Game&) {}, "数値を設定してください"},
        {"over the capacity before the money", 1, 101, [](Game& g) { g.shop.money = 0; },
         "倉庫の最大容量以上は設定できません"},
        {"over the free space before the money", 1, 51,
         [](Game& g) {
             // 30 units held and 20 on their way leave 50 of the 100 places. Asking for 51 is one
             // too many for the free space but still under the capacity, so the capacity check
             // cannot answer in its place.
             g.shop.stock[0] = 30;
             g.shop.orders = {{1, 20, 2}};
             g.shop.money = 0;
         },
         "倉庫の空きを超えて注文できません"},
        {"total over the money", 1, 51, [](Game& g) { g.shop.money = 5099; }, "資金が足りません"},
        // 9999 x 300000 = 2,999,700,000 wraps negative in 32 bits and would pass.
        {"a total beyond 32 bits is still too much", 1, 9999,
         [](Game& g) {
             // The capacity is raised to the largest quantity four digits can hold. Otherwise the
             // capacity check would refuse 9999 units first and the total would never be compared
             // with the money.
             g.warehouseExtensions[0].capacity = 9999;
             g.goods[0].weeklyBuyPrice.fill(300000);
             g.shop.money = 1'000'000;
         },
         "資金が足りません"},
    };
    for (const Refusal& c : cases) {
        auto game = goodsScreen(c.step, c.quantity);
        c.setup(*game);
        // A position other than 0 makes the record comparison notice a refusal that moves the
        // digit cursor back to the start.
        game->menu.quantityDigitPos = 2;
        // The state is recorded after the setup and before the key press, so the comparison covers
        // only what the refused Confirm did.
        const auto menuBefore = menutest::menuFields(game->menu);
        const auto money = game->shop.money;
        const auto orderCount = game->shop.orders.size();
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->cautionText, c.text) << c.name;
        EXPECT_TRUE(game->cautionVisible) << c.name;
        // The whole list of effects is compared, so a Confirm sound played next to the Refusal
        // would fail too.
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Refusal}) << c.name;
        EXPECT_EQ(menutest::menuFields(game->menu), menuBefore) << c.name;
        EXPECT_EQ(game->shop.money, money) << c.name;
        EXPECT_EQ(game->shop.orders.size(), orderCount) << c.name;
    }
}

TEST(GoodsMenu, ChecksPassAtTheirLimits) {
    struct Case {
        const char* name;
        std::int32_t step;
        long long quantity;
        std::function<void(Game&)> setup;
    };
    // These are the inclusive sides of the limits: 29 orders leave room for one more, and a
    // quantity or total equal to its limit passes. Where the money is not the point of a case,
    // there is enough of it to keep that check out of the way.
    const std::vector<Case> cases = {
        {"29 orders allow a 30th", 0, 0,
         [](Game& g) {
             g.shop.orders.assign(29, economy::GoodsOrder{0, 1, 3});
         }},
        {"money exactly the total", 1, 50, [](Game& g) { g.shop.money = 5000; }},
        {"quantity equal to the capacity", 1, 100, [](Game& g) { g.shop.money = 10000; }},
        {"quantity equal to the free space", 1, 50,
         [](Game& g) {
             g.shop.stock[0] = 30;
             g.shop.orders = {{1, 20, 2}};
             g.shop.money = 10000;
         }},
        {"9999 with a capacity of 9999", 1, 9999,
         [](Game& g) {
             // 9999 units at 100 each cost 999,900, exactly the money set below, so capacity, free
             // space and money are all met at their limit at once.
             g.warehouseExtensions[0].capacity = 9999;
             g.shop.money = 999'900;
         }},
    };
    for (const Case& c : cases) {
        auto game = goodsScreen(c.step, c.quantity);
        c.setup(*game);
        pressInMenu(*game, {KeyZ});
        // A passed check moves on by one step and does nothing else visible here: browse to
        // quantity, or quantity to confirmation.
        EXPECT_EQ(game->menu.goodsStep, c.step + 1) << c.name;
        EXPECT_FALSE(game->cautionVisible) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Confirm}) << c.name;
    }
}

TEST(GoodsMenu, AnOrderIsPaidLoggedAndShownOnTheSameGoods) {
    auto game = menutest::menuGame();
    game->shop.stock = {};
    game->menu.screen = menus::GoodsMenu;
    pressInMenu(*game, {KeyRight});  // goods 1, price 110
    pressInMenu(*game, {KeyZ});
    pressInMenu(*game, {KeyUp});    // 1
    pressInMenu(*game, {KeyLeft});  // tens
    pressInMenu(*game, {KeyUp});
    pressInMenu(*game, {KeyUp});  // 21
    pressInMenu(*game, {KeyZ});
    ASSERT_EQ(game->menu.goodsStep, 2);
    // Drops the sounds of the key presses so far, so that the later check sees only what the final
    // Confirm plays.
    takeEffects(*game);
    pressInMenu(*game, {KeyZ});

    ASSERT_EQ(game->shop.orders.size(), 1u);
    EXPECT_EQ(game->shop.orders[0].goodsIndex, 1);
    EXPECT_EQ(game->shop.orders[0].quantity, 21);
    EXPECT_EQ(game->shop.orders[0].weeksLeft, economy::orderLeadWeeks(*game, 1));
    // The new shop starts with 5000, and 21 x 110 = 2310 leaves 2690.
    EXPECT_EQ(game->shop.money, 5000 - 21 * 110);
    EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Money});
    EXPECT_EQ(game->textLines[0], "品1の仕入れ先に注文を出しました");
    // The screen returns to browsing with the quantity and its digit position cleared, but the
    // goods chosen stay selected so their new order can be seen at once.
    EXPECT_EQ(game->menu.goodsStep, 0);
    EXPECT_EQ(game->menu.goodsIndex, 1);
    EXPECT_EQ(menus::digitValue(game->menu.quantityDigits), 0);
    EXPECT_EQ(game->menu.quantityDigitPos, 0);

    const auto draws = menutest::drawMenuFrame(*game);
    // The text must be exactly "21", so a longer text that merely contains 21 does not count. The
    // entered digits are already back to zero at this point.
    EXPECT_NE(menutest::findText(draws, "21"), nullptr) << "仕入中 shows the new order";
}

TEST(GoodsMenu, ChoicePairAndCancelPaths) {
    struct Case {
        const char* name;
        std::int32_t step;
        bool cancelChosen;
        std::vector<int> keys;
        std::int32_t stepAfter;
        long long digitsAfter;
        std::vector<int> effects;
    };
    // With two keys in one frame the toggle is handled before Confirm, so the choice just reached
    // is the one carried out and the Cursor sound comes first. The Cancel key ignores the
    // highlighted choice and goes back one step, which is why 42 survives from step 2 but not from
    // step 1.
    const std::vector<Case> cases = {
        {"取り消す: back to browse, digits cleared", 2, true, {KeyZ}, 0, 0, {core::Cancel}},
        {"toggle to 取り消す and confirm in one frame", 2, false, {KeyRight, KeyZ}, 0, 0, {core::Cursor, core::Cancel}},
        {"Cancel in the confirmation keeps the digits", 2, true, {KeyX}, 1, 42, {core::Cancel}},
        {"Cancel in the quantity entry clears them", 1, false, {KeyX}, 0, 0, {core::Cancel}},
        {"Left toggles only", 2, false, {KeyLeft}, 2, 42, {core::Cursor}},
    };
    for (const Case& c : cases) {
        auto game = goodsScreen(c.step, 42);
        game->menu.goodsCancelChosen = c.cancelChosen;
        // Starting on the tens makes the reset to position 0 visible when a path returns to
        // browsing.
        game->menu.quantityDigitPos = 1;
        pressInMenu(*game, c.keys);
        EXPECT_EQ(game->menu.goodsStep, c.stepAfter) << c.name;
        EXPECT_EQ(menus::digitValue(game->menu.quantityDigits), c.digitsAfter) << c.name;
        // The toggle-only case remains in the confirmation, where 取り消す may rightly be highlighted.
        // Once the step is left, the choice must be back on its default.
        if (c.stepAfter != 2) {
            EXPECT_FALSE(game->menu.goodsCancelChosen) << c.name;
        }
        if (c.stepAfter == 0) {
            EXPECT_EQ(game->menu.quantityDigitPos, 0) << c.name;
        }
        EXPECT_TRUE(game->shop.orders.empty()) << c.name;
        EXPECT_EQ(game->shop.money, 5000) << c.name;
        EXPECT_EQ(takeEffects(*game), c.effects) << c.name;
    }
}

TEST(GoodsMenu, BigSaleHalvesThePriceShownChargedAndInRed) {
    auto game = goodsScreen(1, 10);
    game->menu.goodsIndex = 1;  // price 110
    // The second value matches the goods selected above. The effect belongs to those goods alone,
    // as the look at goods 0 at the end shows.
    game->activeEffect = economy::ActiveEffect{42, 1, 2};

    auto draws = menutest::drawMenuFrame(*game);
    // Half of 110 is 55, and ten units make 550. Only the unit price turns red; the total keeps
    // its usual colour.
    const auto* price = menutest::findText(draws, "55");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->colour, core::Red);
    ASSERT_NE(menutest::findText(draws, "550"), nullptr) << "total of the halved price";
    EXPECT_EQ(menutest::findText(draws, "550")->colour, core::Black);

    // The first Confirm accepts the quantity and the second pays, so the halved price must hold
    // through both steps.
    pressInMenu(*game, {KeyZ});
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->shop.money, 5000 - 550);

    game->menu.goodsIndex = 0;  // another goods item: nothing is red
    // Refilling the vector leaves the earlier price pointer dangling, so it must not be read from
    // here on.
    draws = menutest::drawMenuFrame(*game);
    for (const auto& d : draws)
        if (d.kind == platform::fake::Draw::Kind::Text) {
            EXPECT_NE(d.colour, core::Red) << d.text;
        }
}

TEST(GoodsMenu, PeddlerShowsOneWeekInRedAndTheOrderArrivesInOne) {
    auto game = goodsScreen(2, 5);
    game->activeEffect = economy::ActiveEffect{41, 0, 1};
    const auto draws = menutest::drawMenuFrame(*game);
    const auto* weeks = menutest::findText(draws, "1週");
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(weeks->colour, core::Red);
    pressInMenu(*game, {KeyZ});
    ASSERT_EQ(game->shop.orders.size(), 1u);
    EXPECT_EQ(game->shop.orders[0].weeksLeft, 1);

    // Without the effect the same goods show the fixture's three weeks again, in black.
    game->activeEffect = economy::ActiveEffect{};
    const auto plain = menutest::drawMenuFrame(*game);
    ASSERT_NE(menutest::findText(plain, "3週"), nullptr);
    EXPECT_EQ(menutest::findText(plain, "3週")->colour, core::Black);
}

TEST(GoodsMenu, MoneyAfterTheOrderIsRedOnlyWhenNegative) {
    // The amount left is drawn even when it is below zero, because the refusal comes only with
    // Confirm. Exactly 0 counts as affordable and stays black.
    struct Case {
        long long money;
        const char* shown;
        platform::Colour colour;
    };
    // 50 units of goods 0 at 100 each.
    const std::vector<Case> cases = {{5000, "0", core::Black}, {4999, "-1", core::Red}, {7000, "2000", core::Black}};
    for (const Case& c : cases) {
        auto game = goodsScreen(1, 50);
        game->shop.money = c.money;
        const auto draws = menutest::drawMenuFrame(*game);
        const auto* after = menutest::findText(draws, c.shown);
        ASSERT_NE(after, nullptr) << c.money;
        EXPECT_EQ(after->colour, c.colour) << c.money;
    }
}

// The warehouse figure counts the units on their way as well, so what it leaves of the capacity is
// the free space the quantity window shows and the order check allows.
TEST(GoodsMenu, TheWarehouseFigureAndTheFreeSpaceAgree) {
    // In the second case 20 + 25 = 45 units are on their way, so 100 - 30 - 45 = 25 places are
    // free. With nothing on order the figure leaves out the "+" part altogether.
    struct Case {
        const char* name;
        std::vector<economy::GoodsOrder> orders;
        const char* warehouse;
        const char* free;
    };
    // Capacity 100, 30 units of goods 0 held.
    const std::vector<Case> cases = {
        {"nothing on order", {}, "30 / 100", "倉庫の空き 70"},
        {"orders of two goods", {{0, 20, 2}, {3, 25, 1}}, "30+45 / 100", "倉庫の空き 25"},
        {"full with what is on its way", {{2, 70, 3}}, "30+70 / 100", "倉庫の空き 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = goodsScreen(1, 1);
        // Plenty of money keeps the money check from refusing first in the order checks below.
        game->shop.money = 1'000'000;
        game->shop.stock[0] = 30;
        game->shop.orders = c.orders;
        const auto draws = menutest::drawMenuFrame(*game);
        EXPECT_NE(menutest::findText(draws, c.warehouse), nullptr);
        EXPECT_NE(menutest::findText(draws, c.free), nullptr);
        const int free = economy::warehouseFreeSpace(*game);
        EXPECT_EQ(economy::orderRefusal(*game, 1, free + 1), economy::Refusal{"倉庫の空きを超えて注文できません"});
        // With no free space the quantity would be 0, which has a refusal of its own, so the
        // passing side is tested only when something fits.
        if (free > 0) { EXPECT_EQ(economy::orderRefusal(*game, 1, free), std::nullopt); }
    }
}

}  // namespace
