// A whole round through the menus with key presses only, frame by frame through the frame loop
// and the real data: order goods, wait for the delivery, invest, run a campaign, expand the
// warehouse, change the floor, save, change a setting, load, close the menu.
#include "menus_fixture.h"

#include <filesystem>

namespace {

using namespace platform;

// One frame of the loop with exactly these keys held.
void frame(Game& game, const std::vector<int>& keys) {
    fake::InputFrame input;
    input.keys = std::set<int>(keys.begin(), keys.end());
    fake::state().inputScript.push_back(input);
    ASSERT_TRUE(app::runFrame(game));
}

// A press: one frame with the keys down, one with them released.
void tap(Game& game, const std::vector<int>& keys) {
    frame(game, keys);
    frame(game, {});
}

// From the town view: a notice in the way is closed with Confirm, then Cancel opens the menu.
void openMenu(Game& game) {
    for (int i = 0; i < 10 && game.eventWindowOpen; ++i) tap(game, {KeyZ});
    ASSERT_FALSE(game.eventWindowOpen);
    tap(game, {KeyX});
    ASSERT_TRUE(game.menuOpen);
    ASSERT_EQ(game.menu.screen, menus::MainMenu);
    ASSERT_EQ(game.menu.mainCursor, 0);
}

void selectEntry(Game& game, int entry) {
    while (game.menu.mainCursor != entry) tap(game, {KeyDown});
    tap(game, {KeyZ});
    ASSERT_EQ(game.menu.screen, entry + 1);
}

TEST(MenuEndToEnd, OrderWaitInvestCampaignExpandDecorateSaveAndLoad) {
    auto game = test::startedGame();
    game->scene = app::InGame;
    const std::string savePath = (std::filesystem::temp_directory_path() / "veltrask_menus_end_to_end.sav").string();
    std::filesystem::remove(savePath);

    // Order 5 units of the first goods item.
    openMenu(*game);
    selectEntry(*game, 0);
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.goodsStep, 1);
    for (int i = 0; i < 5; ++i) tap(*game, {KeyUp});
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.goodsStep, 2);
    const std::int64_t price = economy::effectiveBuyPrice(*game, 0);
    std::int64_t money = game->shop.money;
    tap(*game, {KeyZ});
    ASSERT_EQ(game->shop.orders.size(), 1u);
    EXPECT_EQ(game->shop.orders[0].quantity, 5);
    EXPECT_EQ(game->shop.money, money - 5 * price);
    EXPECT_EQ(game->menu.goodsStep, 0);
    tap(*game, {KeyX});
    tap(*game, {KeyX});
    ASSERT_FALSE(game->menuOpen);

    // Time runs again: the order arrives after its weeks (customers may sell some of it meanwhile,
    // so stock plus units sold is what grows by the order).
    const auto held = [&] { return game->shop.stock[0] + game->shop.unitsSold[0]; };
    const core::GameDate ordered = game->date;
    const int weeks = game->shop.orders[0].weeksLeft;
    int frames = 0;
    while (!game->shop.orders.empty() && frames < (weeks + 1) * app::FramesPerWeek) {
        const int before = held();
        frame(*game, {});
        ++frames;
        if (game->shop.orders.empty()) {
            EXPECT_EQ(held() - before, 5);
        }
    }
    ASSERT_TRUE(game->shop.orders.empty()) << "not delivered within " << weeks << " weeks";
    EXPECT_NE(game->date.week + 4 * game->date.month, ordered.week + 4 * ordered.month);

    // Invest 1000 in the goods track.
    openMenu(*game);
    selectEntry(*game, 1);
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.investStep, 1);
    for (int i = 0; i < 3; ++i) tap(*game, {KeyLeft});
    tap(*game, {KeyUp});
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.investStep, 2);
    money = game->shop.money;
    const std::int32_t planned = game->shop.investmentPlanned[0];
    tap(*game, {KeyZ});
    EXPECT_EQ(game->shop.investmentPlanned[0], planned + 1000);
    EXPECT_EQ(game->shop.money, money - 1000);
    tap(*game, {KeyX});

    // Run the first campaign.
    selectEntry(*game, 2);
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.publicityStep, 1);
    money = game->shop.money;
    const std::int32_t popularity = game->shop.popularity;
    tap(*game, {KeyZ});
    EXPECT_TRUE(game->shop.publicityUsedThisMonth);
    EXPECT_EQ(game->shop.money, money - game->publicity[0].cost);
    EXPECT_EQ(game->shop.popularity, std::min(100, popularity + game->publicity[0].popularityGain));
    tap(*game, {KeyX});

    // Expand the warehouse.
    selectEntry(*game, 5);
    tap(*game, {KeyRight});
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.extensionStep, 1) << game->cautionText;
    money = game->shop.money;
    tap(*game, {KeyZ});
    EXPECT_EQ(game->shop.warehouseStage, 1);
    EXPECT_EQ(game->shop.money, money - game->warehouseExtensions[0].cost);
    tap(*game, {KeyX});

    // Change the floor to the second row.
    selectEntry(*game, 4);  // down from the extension entry, round the ring
    tap(*game, {KeyZ});
    tap(*game, {KeyRight});
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.decorationStep, 2);
    tap(*game, {KeyZ});
    EXPECT_EQ(game->shop.floorStyle, game->floorStyles[1].id);
    EXPECT_EQ(game->menu.decorationStep, 1);
    tap(*game, {KeyX});
    tap(*game, {KeyX});

    // Save.
    const economy::ShopState saved = game->shop;
    selectEntry(*game, 6);
    tap(*game, {KeyZ});
    ASSERT_EQ(game->menu.configStep, 2);
    fake::state().dialogAnswers.push_back(savePath);
    tap(*game, {KeyZ});
    ASSERT_TRUE(std::filesystem::exists(savePath));
    EXPECT_EQ(game->menu.configStep, 0);

    // Raise the music volume and confirm it.
    const std::int32_t musicVolume = game->musicVolume;
    tap(*game, {KeyDown});   // text colour
    tap(*game, {KeyRight});  // music
    tap(*game, {KeyZ});
    tap(*game, {KeyRight});
    tap(*game, {KeyZ});
    tap(*game, {KeyZ});
    ASSERT_EQ(game->musicVolume, musicVolume + 1);

    // Load: the saved state comes back and the menu stays open on the config screen.
    tap(*game, {KeyUp});  // load
    ASSERT_EQ(game->menu.configItem, 1);
    tap(*game, {KeyZ});
    fake::state().dialogAnswers.push_back(savePath);
    tap(*game, {KeyZ});
    EXPECT_EQ(game->musicVolume, musicVolume);
    EXPECT_EQ(game->shop.money, saved.money);
    EXPECT_EQ(game->shop.floorStyle, saved.floorStyle);
    EXPECT_EQ(game->shop.warehouseStage, 1);
    EXPECT_EQ(game->shop.investmentPlanned, saved.investmentPlanned);
    EXPECT_EQ(game->shop.stock, saved.stock);
    EXPECT_EQ(game->textLines[0], "ロードが完了しました");
    EXPECT_TRUE(game->menuOpen);
    EXPECT_EQ(game->menu.screen, menus::ConfigMenu);
    EXPECT_EQ(game->menu.configStep, 0);

    tap(*game, {KeyX});
    tap(*game, {KeyX});
    EXPECT_FALSE(game->menuOpen);
    std::filesystem::remove(savePath);
    std::filesystem::remove(savePath + ".bak");
}

}  // namespace
