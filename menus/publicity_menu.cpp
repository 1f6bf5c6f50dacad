// The publicity screen: the campaigns offered by title in a grid of three columns, the shop's
// popularity, and the confirmation that runs a campaign (at most one per calendar month).
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

namespace menus {
namespace {

// Works in two steps held in publicityStep: moving over the grid of campaigns, then confirming the
// one at publicityIndex. Input goes to updateChoose or updateConfirmation, and drawPublicityMenu
// paints the grid and the details of the selected campaign, with the confirmation window on top
// when needed. Whether a campaign is offered, may be opened or can be started is decided by the
// economy. A campaign row is fetched again by index on each use and may be null, which the callers
// have to handle.
enum PublicityStep { Choose = 0, Confirmation = 1 };

// Fills two rows of the grid; the drawing code derives column and row from the index with % 3 and
// / 3.
constexpr std::int32_t CampaignCount = 6;

constexpr ChoicePoints Choice = {"PUBLICITY_CHECK_CONFIRM_CURSOR", "PUBLICITY_CHECK_CANSEL_CURSOR",
                                 "PUBLICITY_CHECK_CONFIRM", "PUBLICITY_CHECK_CANSEL"};

// Gives null when the row is not in the loaded table; the file name is passed along for the error
// report.
const economy::Publicity* campaignRow(World& game, std::int32_t row) {
    return core::checkedAt(game, game.publicity, row, "Data/Publicity/publicity_info.csv");
}

// publicityIndex is kept, so the cursor is still on the same campaign after the window closes.
void backToChoose(MenuState& menu) {
    menu.publicityCancelChosen = false;
    menu.publicityStep = Choose;
}

void updateChoose(World& game) {
    MenuState& menu = game.menu;
    const Key key = pressedCursorKey(game.input, AllCursorKeys);
    if (key != Key::None) {
        // The move is given a test for offered campaigns, so it can take into account which cells
        // may be selected.
        menu.publicityIndex = offeredGridMove(menu.publicityIndex, CampaignCount, key,
                                              [&](std::int32_t row) { return economy::campaignAvailable(game, row); });
        core::playEffect(game, core::Cursor);
    }
    switch (pressedAction(game.input)) {
        case Action::Confirm:
            // The test takes no campaign, so a refusal here applies whichever one is selected.
            if (const economy::Refusal refusal = economy::campaignOpenRefusal(game)) {
                refuse(game, *refusal);
            } else {
                menu.publicityStep = Confirmation;  // the money is tested when confirming
                core::playEffect(game, core::Confirm);
            }
            break;
        case Action::Cancel:
            menu.publicityIndex = 0;
            menu.screen = MainMenu;
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

// The money is tested before the choice is looked at: with too little money even "取り消す"
// is refused and the window stays (Cancel still closes it).
void updateConfirmation(World& game) {
    MenuState& menu = game.menu;
    // Applied before the action key, so a toggle and Confirm in the same frame use the new choice.
    toggleChoice(game, menu.publicityCancelChosen, pressedCursorKey(game.input, LeftRightKeys));
    switch (pressedAction(game.input)) {
        case Action::Confirm: {
            const economy::Publicity* row = campaignRow(game, menu.publicityIndex);
            if (!row) break;  // a data error was reported; nothing to run
            // Exactly enough money passes: 500 - 500 is 0, which is not below 0.
            if (game.shop.money - row->cost < 0) {
                refuse(game, "資金が足りません");
            } else if (!menu.publicityCancelChosen) {
                // Starting may still be refused for reasons other than the money test above. The
                // window closes in either case, unlike after that test, which leaves it open.
                if (const economy::Refusal refusal = economy::startCampaign(game, menu.publicityIndex))
                    refuse(game, *refusal);
                backToChoose(menu);
            } else {
                backToChoose(menu);
                core::playEffect(game, core::Cancel);
            }
            break;
        }
        case Action::Cancel:
            backToChoose(menu);
            core::playEffect(game, core::Cancel);
            break;
        case Action::None: break;
    }
}

// The row may be null after a data error. The window is still drawn then, with an empty
// explanation, no gain and no cost, so that the player can see it and cancel.
void drawConfirmationWindow(World& game, const economy::Publicity* row) {
    const MenuState& menu = game.menu;
    drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[2], "PUBLICITY_CHECK_WINDOW", Opaque);
    drawCentred(game, "PUBLICITY_CHECK_EXPLAIN", row ? row->explanation : std::string(), core::Font20);
    const std::int64_t gain = row ? row->popularityGain : 0;
    // Summed in 64 bits and not capped here; only the text below stops at 100. A popularity of 95
    // with a gain of 10 makes 105 and is shown as "100 / 100".
    const std::int64_t popularityAfter = game.shop.popularity + gain;
    drawAt(game, "PUBLICITY_CHECK_AFTER_POPULAR_TEXT", "宣伝後の人気", core::Font16);
    drawCentred(game, "PUBLICITY_CHECK_AFTER_POPULAR_NUM",
                popularityAfter < 101 ? core::format("%lld / 100", static_cast<long long>(popularityAfter))
                                      : std::string("100 / 100"),
                core::Font20);
    // Shows the result in advance; the shop's money is not changed by drawing.
    const std::int64_t moneyAfter = game.shop.money - (row ? row->cost : 0);
    drawAt(game, "PUBLICITY_CHECK_AFTER_MONEY_TEXT", "宣伝後の資金", core::Font16);
    drawMoneyAfter(game, "PUBLICITY_CHECK_AFTER_MONEY_NUM", moneyAfter);
    drawChoicePair(game, Choice, menu.publicityCancelChosen, ChoiceCursorAlpha);
}

}  // namespace

// Any step other than Confirmation is treated as choosing, so an unknown value still leaves a
// usable screen.
void updatePublicityMenu(World& game) {
    if (game.menu.publicityStep == Confirmation) {
        updateConfirmation(game);
    } else {
        updateChoose(game);
    }
}

void drawPublicityMenu(World& game) {
    const MenuState& menu = game.menu;
    const std::int32_t index = menu.publicityIndex;

    // The confirmation window brings its own dim layer over this menu, so only one is drawn in
    // either step.
    if (menu.publicityStep == Choose) drawDimLayer(game, DimAlpha);
    drawWindow(game, menu.windowImages[4], "PUBLICITY_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(game, "PUBLICITY_CURSOR_START");
    // Index 4 gives column 1 and row 1, the middle cell of the second line. The names below use
    // the same split, with their own cell sizes.
    drawCursorImage(game, layoutOffset(cursor.x, index % 3, core::constant(game, "PUBLICITY_CURSOR_WIDTH")),
                    layoutOffset(cursor.y, index / 3, core::constant(game, "PUBLICITY_CURSOR_HEIGHT")), CursorAlpha);

    // Names up to the first campaign not offered.
    const core::Point text = core::point(game, "PUBLICITY_TEXT_START");
    const std::int32_t textWidth = core::constant(game, "PUBLICITY_TEXT_WIDTH");
    const std::int32_t textHeight = core::constant(game, "PUBLICITY_TEXT_HEIGHT");
    // Availability is tested before the row is fetched, so the table is not asked for campaigns
    // that are not offered. A missing row ends the list as well.
    for (std::int32_t row = 0; row < CampaignCount && economy::campaignAvailable(game, row); ++row) {
        const economy::Publicity* campaign = campaignRow(game, row);
        if (!campaign) break;
        core::drawTextCentred(
            game, core::Point{layoutOffset(text.x, row % 3, textWidth), layoutOffset(text.y, row / 3, textHeight)},
            campaign->name, core::Black, core::Font20);
    }

    drawAt(game, "PUBLICITY_POPULAR_TEXT", "人気", core::Font16);
    drawCentred(game, "PUBLICITY_POPULAR_NUM", core::format("%3d / 100", game.shop.popularity), core::Font20);
    const core::Point bar = core::point(game, "PUBLICITY_GAGE_START");
    // Two pixels for each point of popularity: 60 makes a bar 120 pixels long. The gauge image
    // follows so that its frame covers the bar's edges.
    platform::drawBox(bar.x, bar.y, layoutOffset(bar.x, 2, game.shop.popularity),
                      layoutOffset(bar.y, 1, core::constant(game, "PUBLICITY_GAGE_HEIGHT")), core::Red, true, 192);
    drawWindow(game, menu.gaugeImage, "PUBLICITY_GAGE", Opaque);
    drawAt(game, "PUBLICITY_GAGE_0%", "0", core::Font16);
    drawAt(game, "PUBLICITY_GAGE_100%", "100", core::Font16);

    // With a null row the price reads 0 and the texts stay empty. The same pointer goes on to the
    // confirmation window, so both show the same campaign.
    const economy::Publicity* row = campaignRow(game, index);
    drawAt(game, "PUBLICITY_PRICE_TEXT", "宣伝費用", core::Font16);
    drawCentred(game, "PUBLICITY_PRICE_NUM", core::format("%d", row ? row->cost : 0), core::Font20);
    drawAt(game, "PUBLICITY_EFFECT_TEXT", "効果", core::Font16);
    drawCentred(game, "PUBLICITY_EFFECT", row ? row->effectText : std::string(), core::Font20);
    drawCentred(game, "PUBLICITY_EXPLAIN", row ? row->explanation : std::string(), core::Font20);

    if (menu.publicityStep == Confirmation) drawConfirmationWindow(game, row);
}

}  // namespace menus
