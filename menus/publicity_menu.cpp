// The publicity screen: the campaigns offered by title in a grid of three columns, the shop's
// popularity, and the confirmation that runs a campaign (at most one per calendar month).
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

namespace menus {
namespace {

// Lets the player pick a campaign in the grid and then confirm it in a window, with publicityStep
// telling which of the two handlers runs. The choice moves only publicityIndex; the economy
// decides which campaigns are offered, whether the window may open and whether the campaign
// starts. Both the grid and the window look the row up again from the index, and a missing row is
// tolerated throughout. Both answers and Cancel return to the grid through backToChoose, which
// keeps the index.
enum PublicityStep { Choose = 0, Confirmation = 1 };

// Bounds both the cursor moves and the drawn names: two rows of three.
constexpr std::int32_t CampaignCount = 6;

constexpr ChoicePoints Choice = {"PUBLICITY_CHECK_CONFIRM_CURSOR", "PUBLICITY_CHECK_CANSEL_CURSOR",
                                 "PUBLICITY_CHECK_CONFIRM", "PUBLICITY_CHECK_CANSEL"};

// Can give null when the table has no such row, so each caller tests the result before using it.
const economy::Publicity* campaignRow(const World& world, std::int32_t row) { return economy::rowAt(world.publicity, row); }

void backToChoose(MenuState& menu) {
    menu.publicityCancelChosen = false;
    menu.publicityStep = Choose;
}

void updateChoose(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, AllCursorKeys);
    if (key != Key::None) {
        // The economy's answer for each row is passed in, so the move can take account of which
        // campaigns are offered. The effect below plays for any cursor key, whether or not the
        // index changed.
        menu.publicityIndex = offeredGridMove(menu.publicityIndex, CampaignCount, key,
                                              [&](std::int32_t row) { return economy::campaignAvailable(world, row); });
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            // This test is about opening the window in general and is not given the chosen
            // campaign.
            if (const economy::Refusal refusal = economy::campaignOpenRefusal(world)) {
                refuse(world, *refusal);
            } else {
                menu.publicityStep = Confirmation;  // the money is tested when confirming
                core::playEffect(world, core::Confirm);
            }
            break;
        case Action::Cancel:
            // Leaving resets the index, so the screen opens on the first campaign next time.
            menu.publicityIndex = 0;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// The money is tested before the choice is looked at: with too little money even "取り消す"
// is refused and the window stays (Cancel still closes it).
void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    toggleChoice(world, menu.publicityCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm: {
            const economy::Publicity* row = campaignRow(world, menu.publicityIndex);
            if (!row) break;  // a data error was reported; nothing to run
            // A cost equal to the money is accepted, as 0 is left. With 500 in hand and a cost of
            // 800 the result is -300 and the campaign is refused.
            if (world.shop.money - row->cost < 0) {
                refuse(world, "資金が足りません");
            } else if (!menu.publicityCancelChosen) {
                // The economy may still refuse for its own reasons; the player is told, and the
                // window closes just as after a start.
                if (const economy::Refusal refusal = economy::startCampaign(world, menu.publicityIndex))
                    refuse(world, *refusal);
                backToChoose(menu);
            } else {
                backToChoose(menu);
                core::playEffect(world, core::Cancel);
            }
            break;
        }
        case Action::Cancel:
            backToChoose(menu);
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// A null row still draws a whole window: the explanation is empty and gain and cost count as 0, so
// popularity and money appear unchanged.
void drawConfirmationWindow(const World& world, const economy::Publicity* row) {
    const MenuState& menu = world.menu;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[2], "PUBLICITY_CHECK_WINDOW", Opaque);
    drawCentred(world, "PUBLICITY_CHECK_EXPLAIN", row ? row->explanation : std::string(), core::Font20);
    const std::int64_t gain = row ? row->popularityGain : 0;
    // Summed in 64 bits and capped only for display: 95 with a gain of 10 makes 105 and is shown
    // as "100 / 100".
    const std::int64_t popularityAfter = world.shop.popularity + gain;
    drawAt(world, "PUBLICITY_CHECK_AFTER_POPULAR_TEXT", "宣伝後の人気", core::Font16);
    drawCentred(world, "PUBLICITY_CHECK_AFTER_POPULAR_NUM",
                popularityAfter < 101 ? core::format("%lld / 100", static_cast<long long>(popularityAfter))
                                      : std::string("100 / 100"),
                core::Font20);
    const std::int64_t moneyAfter = world.shop.money - (row ? row->cost : 0);
    drawAt(world, "PUBLICITY_CHECK_AFTER_MONEY_TEXT", "宣伝後の資金", core::Font16);
    drawMoneyAfter(world, "PUBLICITY_CHECK_AFTER_MONEY_NUM", moneyAfter);
    drawChoicePair(world, Choice, menu.publicityCancelChosen, ChoiceCursorAlpha);
}

}  // namespace

void updatePublicityMenu(World& world) {
    if (world.menu.publicityStep == Confirmation) {
        updateConfirmation(world);
    } else {
        updateChoose(world);
    }
}

void drawPublicityMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::int32_t index = menu.publicityIndex;

    // In the confirmation step the window dims the screen itself, after this menu is drawn, so
    // there is one dim layer in either step.
    if (menu.publicityStep == Choose) drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[4], "PUBLICITY_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "PUBLICITY_CURSOR_START");
    // Remainder and quotient by 3 give column and row: index 4 stands in column 1, row 1, both
    // counted from 0. The names below use the same split, so cursor and text stay together.
    drawCursorImage(world, layoutOffset(cursor.x, index % 3, core::constant(world, "PUBLICITY_CURSOR_WIDTH")),
                    layoutOffset(cursor.y, index / 3, core::constant(world, "PUBLICITY_CURSOR_HEIGHT")), CursorAlpha);

    // Names up to the first campaign not offered.
    const core::Point text = core::point(world, "PUBLICITY_TEXT_START");
    const std::int32_t textWidth = core::constant(world, "PUBLICITY_TEXT_WIDTH");
    const std::int32_t textHeight = core::constant(world, "PUBLICITY_TEXT_HEIGHT");
    // The loop stops at the first gap, so a campaign offered after one that is not offered would
    // get no name here.
    for (std::int32_t row = 0; row < CampaignCount && economy::campaignAvailable(world, row); ++row) {
        const economy::Publicity* campaign = campaignRow(world, row);
        if (!campaign) break;
        core::drawTextCentred(
            world, core::Point{layoutOffset(text.x, row % 3, textWidth), layoutOffset(text.y, row / 3, textHeight)},
            campaign->name, core::Black, core::Font20);
    }

    drawAt(world, "PUBLICITY_POPULAR_TEXT", "人気", core::Font16);
    drawCentred(world, "PUBLICITY_POPULAR_NUM", core::format("%3d / 100", world.shop.popularity), core::Font20);
    const core::Point bar = core::point(world, "PUBLICITY_GAGE_START");
    // Two pixels for each point of popularity, so 60 gives a bar of 120 pixels. The gauge image
    // follows and lies over it.
    platform::drawBox(bar.x, bar.y, layoutOffset(bar.x, 2, world.shop.popularity),
                      layoutOffset(bar.y, 1, core::constant(world, "PUBLICITY_GAGE_HEIGHT")), core::Red, true, 192);
    drawWindow(world, menu.gaugeImage, "PUBLICITY_GAGE", Opaque);
    drawAt(world, "PUBLICITY_GAGE_0%", "0", core::Font16);
    drawAt(world, "PUBLICITY_GAGE_100%", "100", core::Font16);

    // One lookup serves the price, the effect, the explanation and the confirmation window, so
    // they all describe the same campaign.
    const economy::Publicity* row = campaignRow(world, index);
    drawAt(world, "PUBLICITY_PRICE_TEXT", "宣伝費用", core::Font16);
    drawCentred(world, "PUBLICITY_PRICE_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(world, "PUBLICITY_EFFECT_TEXT", "効果", core::Font16);
    drawCentred(world, "PUBLICITY_EFFECT", row ? row->effectText : std::string(), core::Font20);
    drawCentred(world, "PUBLICITY_EXPLAIN", row ? row->explanation : std::string(), core::Font20);

    // Comes last because its dim layer and window must cover everything drawn above.
    if (menu.publicityStep == Confirmation) drawConfirmationWindow(world, row);
}

}  // namespace menus
