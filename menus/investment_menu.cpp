// The investment screen: choose a track, enter an amount, confirm the payment; with the gauge
// of the applied and planned money against the next level and the facility it builds.
#include "menus/menus.h"
#include "menus/screens.h"
#include "menus/widgets.h"

#include <algorithm>
#include <optional>
#include <string>

namespace menus {
namespace {

// Runs and draws the investment screen as three steps held in MenuState::investStep. Each frame's
// update goes to the handler of the current step. The handlers share the chosen track, the entered
// digits and the cancel choice, ask the economy whether a step may be taken, and hand it the
// payment at the last one. Leaving the confirmation by either answer, or cancelling the amount,
// goes back through backToTrackChoice, so a new entry starts with cleared digits. Drawing only
// reads the world and layers the windows by step: track window, then amount window, then the
// choice pair.
enum InvestStep { ChooseTrack = 0, Amount = 1, Confirmation = 2 };

constexpr int TrackCount = 3;
constexpr int TopLevel = 9;

struct Track {
    const char* label;
    const char* prefix;  // of the entry window
};
// The order is the track number used throughout: the position here is also the index into
// investmentDone and investmentPlanned and the number passed to the economy calls. Reordering the
// rows would put labels on the wrong money.
constexpr Track Tracks[TrackCount] = {
    {"商品投資", "商品投資に"},
    {"産業投資", "産業投資に"},
    {"公共投資", "公共投資に"},
};

// One point for each entry of amountDigits, so the two lengths must stay equal.
constexpr const char* DigitCursorPoints[8] = {
    "INVESTMENT_INPUT_NUMBER_CURSOR_0", "INVESTMENT_INPUT_NUMBER_CURSOR_1", "INVESTMENT_INPUT_NUMBER_CURSOR_2",
    "INVESTMENT_INPUT_NUMBER_CURSOR_3", "INVESTMENT_INPUT_NUMBER_CURSOR_4", "INVESTMENT_INPUT_NUMBER_CURSOR_5",
    "INVESTMENT_INPUT_NUMBER_CURSOR_6", "INVESTMENT_INPUT_NUMBER_CURSOR_7",
};
constexpr ChoicePoints Choice = {"INVESTMENT_INPUT_CONFIRM_CURSOR", "INVESTMENT_INPUT_CANSEL_CURSOR",
                                 "INVESTMENT_INPUT_CONFIRM", "INVESTMENT_INPUT_CANSEL"};

// The track shown, kept inside 0..2 so that no table is addressed outside the three.
std::size_t trackIndex(const MenuState& menu) {
    return static_cast<std::size_t>(std::clamp(menu.investTrack, 0, TrackCount - 1));
}

// A window image's width; 0 for a failed image, so that its texts stand at its left edge.
int windowWidth(int image) {
    int w = 0, h = 0;
    platform::imageSize(image, w, h);
    return w;
}

// The digits are the only store of the amount, so it is worked out anew at each use. Eight decimal
// digits reach at most 99,999,999, which fits in 32 bits.
std::int32_t amount(const MenuState& menu) {
    return static_cast<std::int32_t>(digitValue(menu.amountDigits));
}

// Clears what belongs to one entry and keeps investTrack, so the player returns to the track just
// worked on. An amount must be read before this call, as the digits are gone after it.
void backToTrackChoice(MenuState& menu) {
    clearDigits(menu.amountDigits, menu.amountDigitPos);
    menu.investCancelChosen = false;
    menu.investStep = ChooseTrack;
}

// The cursor key is handled before the action, so when both come in one frame Confirm acts on the
// track just moved to.
void updateTrackChoice(World& world) {
    MenuState& menu = world.menu;
    const Key key = pressedCursorKey(world.input, LeftRightKeys);
    if (key != Key::None) {
        menu.investTrack = ringMove(menu.investTrack, TrackCount, key == Key::Left ? -1 : +1);
        core::playEffect(world, core::Cursor);
    }
    switch (pressedAction(world.input)) {
        case Action::Confirm: {
            // A refusal holds a value only when the economy says no; the step then stays at the
            // track choice and the player is told the reason.
            if (const economy::Refusal refusal =
                    economy::investmentOpenRefusal(world, static_cast<int>(trackIndex(menu)))) {
                refuse(world, *refusal);
            } else {
                menu.investStep = Amount;
                core::playEffect(world, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            // The track goes back to the first one, so the screen opens there the next time.
            menu.investTrack = 0;
            menu.screen = MainMenu;
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

void updateAmount(World& world) {
    MenuState& menu = world.menu;
    // Digits are edited before the action is read, so a Confirm in the same frame is tested
    // against the edited amount.
    stepDigitEntry(world, menu.amountDigits, menu.amountDigitPos, pressedCursorKey(world.input, AllCursorKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm: {
            // A refused amount leaves step and digits as they are, so the player can correct the
            // entry instead of typing it again.
            if (const economy::Refusal refusal =
                    economy::investmentRefusal(world, static_cast<int>(trackIndex(menu)), amount(menu))) {
                refuse(world, *refusal);
            } else {
                // investCancelChosen is not set here. It is already false, because each way out of
                // the confirmation step resets it.
                menu.investStep = Confirmation;
                core::playEffect(world, core::Confirm);
            }
            break;
        }
        case Action::Cancel:
            backToTrackChoice(menu);
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// The answer is toggled first, so Confirm in the same frame takes the answer just moved to.
void updateConfirmation(World& world) {
    MenuState& menu = world.menu;
    toggleChoice(world, menu.investCancelChosen, pressedCursorKey(world.input, LeftRightKeys));
    switch (pressedAction(world.input)) {
        case Action::Confirm:
            if (!menu.investCancelChosen) {
                // The payment itself can still be refused although the amount passed the earlier
                // test. It has to run before backToTrackChoice, which clears the digits amount()
                // reads.
                if (const economy::Refusal refusal =
                        economy::invest(world, static_cast<int>(trackIndex(menu)), amount(menu)))
                    refuse(world, *refusal);
                // Reached after a payment and after a refusal alike: the entry is over in both
                // cases.
                backToTrackChoice(menu);
            } else {
                backToTrackChoice(menu);
                core::playEffect(world, core::Cancel);
            }
            break;
        case Action::Cancel:
            menu.investCancelChosen = false;
            menu.investStep = Amount;  // the digits are kept
            core::playEffect(world, core::Cancel);
            break;
        case Action::None: break;
    }
}

// The gauge against the cost of the next level: the planned part (planned plus applied) in Blue,
// the applied part over it in Red, each 2 pixels per percent and at most 200 pixels.
void drawGauge(const World& world, std::size_t track, std::int32_t level) {
    // At level 9 there is no next level to measure against, so no bars are drawn.
    if (level >= TopLevel) return;
    const economy::Facility* next = economy::nextFacility(world, static_cast<int>(track));
    if (!next || next->levelCost <= 0) return;  // a cost of 0 or less is a data error: no bars
    const double cost = next->levelCost;
    const double done = world.shop.investmentDone[track];
    const double planned = world.shop.investmentPlanned[track];
    // The sum is made in double, so two large amounts cannot overflow an integer. With a cost of
    // 2000, 500 applied and 300 planned, this gives 40 and the applied part 25, so the bars are 80
    // and 50 pixels long.
    const double plannedPart = std::clamp((planned + done) / cost * 100.0, 0.0, 100.0);
    const double donePart = std::clamp(done / cost * 100.0, 0.0, 100.0);
    const core::Point start = core::point(world, "INVESTMENT_GAGE_START");
    const std::int32_t height = core::constant(world, "INVESTMENT_GAGE_HEIGHT");
    const std::int32_t bottom = layoutOffset(start.y, 1, height);
    // Blue goes first because it includes the applied part; drawn second it would cover the red
    // bar. The casts drop fractions, so 33.3 percent counts as 33.
    platform::drawBox(start.x, start.y, layoutOffset(start.x, 2, static_cast<std::int32_t>(plannedPart)), bottom,
                      core::Blue, true, 120);
    platform::drawBox(start.x, start.y, layoutOffset(start.x, 2, static_cast<std::int32_t>(donePart)), bottom, core::Red,
                      true, 192);
}

// The line under the gauge that lets the player plan: the next level's cost, the weekly limit
// and the weeks the rest of the level takes when every week brings that limit.
constexpr int PlanLineY = 250;
// The note in the amount window, between the money after investing and the choice pair.
constexpr int OverpaymentNoteY = 322;

std::string planLine(const World& world, std::size_t track) {
    const std::optional<economy::LevelPlan> plan = economy::levelPlan(world, static_cast<int>(track));
    // The cases are tested from the special to the general: no plan at all, nothing left to pay,
    // no usable number of weeks, and last the full line.
    if (!plan) return "これ以上のレベルはありません";
    if (plan->weeksAtLimit == 0) return "このレベルの投資は済んでいます (増築でレベルが上がります)";
    const std::string costs = core::format("次のレベルの費用 %d　週の上限 %d", plan->cost, plan->weeklyLimit);
    if (plan->weeksAtLimit < 0) return costs;
    return costs + core::format("　上限であと%d週", plan->weeksAtLimit);
}

void drawAmountWindow(const World& world, std::size_t track) {
    const MenuState& menu = world.menu;
    const auto& d = menu.amountDigits;
    drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[2], "INVESTMENT_INPUT_WINDOW", Opaque);
    drawAt(world, "INVESTMENT_INPUT_TEXT_TOP", Tracks[track].prefix, core::Font16);
    // Printed from index 7 down to 0, so the entry with index 0 stands at the right end.
    drawAt(world, "INVESTMENT_INPUT_NUMBER_START",
           core::format("%d %d %d %d %d %d %d %d", d[7], d[6], d[5], d[4], d[3], d[2], d[1], d[0]), core::Font20);
    drawDigitBox(world, DigitCursorPoints, menu.amountDigitPos);
    drawAt(world, "INVESTMENT_INPUT_TEXT_BOTTOM", "投資する", core::Font16);
    // Held in 64 bits so that adding the planned money and subtracting from the shop's money below
    // cannot overflow.
    const std::int64_t a = amount(menu);
    drawAt(world, "INVESTMENT_INPUT_PLAN_TOTAL_TEXT", "投資予定総額", core::Font16);
    drawCentred(world, "INVESTMENT_INPUT_PLAN_TOTAL_NUM",
                core::format("%lld", static_cast<long long>(a + world.shop.investmentPlanned[track])), core::Font20);
    const std::int64_t after = world.shop.money - a;
    drawAt(world, "INVESTMENT_INPUT_AFTER_MONEY_TEXT", "投資後の資金", core::Font16);
    drawMoneyAfter(world, "INVESTMENT_INPUT_AFTER_MONEY_NUM", after);

    // Told before the payment is confirmed: the level needs less than the amount, and the rest
    // goes on towards the levels after it.
    const std::optional<economy::LevelPlan> plan = economy::levelPlan(world, static_cast<int>(track));
    // An amount that exactly meets the need draws no note. With 300 still needed and 500 entered
    // the note names 300, and the other 200 is the rest it speaks of.
    if (plan && a > plan->stillNeeded) {
        const core::Point window = core::point(world, "INVESTMENT_INPUT_WINDOW");
        const int width = windowWidth(menu.windowImages[2]);
        core::drawTextCentred(world, core::Point{window.x + width / 2, OverpaymentNoteY},
                              core::format("次のレベルまではあと%lldです。残りは次のレベルへ回ります",
                                           static_cast<long long>(plan->stillNeeded)),
                              core::Red, core::Font16);
    }
}

}  // namespace

void updateInvestmentMenu(World& world) {
    switch (world.menu.investStep) {
        case Amount: updateAmount(world); break;
        case Confirmation: updateConfirmation(world); break;
        // Any step value other than the two above is handled as the track choice.
        default: updateTrackChoice(world); break;
    }
}

void drawInvestmentMenu(const World& world) {
    const MenuState& menu = world.menu;
    const std::size_t track = trackIndex(menu);
    const std::int32_t level = economy::trackLevel(world.shop, static_cast<int>(track));

    // Only the first step dims here. In the later steps drawAmountWindow lays the dim layer over
    // this window instead, so the background is not darkened twice.
    if (menu.investStep == ChooseTrack) drawDimLayer(world, DimAlpha);
    drawWindow(world, menu.windowImages[3], "INVESTMENT_MENU_WINDOW", WindowAlpha);
    const core::Point cursor = core::point(world, "INVESTMENT_CURSOR_START");
    drawCursorImage(
        world, layoutOffset(cursor.x, static_cast<std::int32_t>(track), core::constant(world, "INVESTMENT_CURSOR_WIDTH")),
        cursor.y, CursorAlpha);
    const core::Point text = core::point(world, "INVESTMENT_TEXT_START");
    const std::int32_t textWidth = core::constant(world, "INVESTMENT_TEXT_WIDTH");
    for (int i = 0; i < TrackCount; ++i)
        core::drawText(world, layoutOffset(text.x, i, textWidth), text.y, Tracks[i].label, core::Black, core::Font20);

    drawCentred(world, "INVESTMENT_OVER_TEXT", "投資完了額", core::Font16);
    drawCentred(world, "INVESTMENT_OVER_NUM", core::format("%d", world.shop.investmentDone[track]), core::Font20);
    drawCentred(world, "INVESTMENT_PLAN_TEXT", "投資予定額", core::Font16);
    drawCentred(world, "INVESTMENT_PLAN_NUM", core::format("%d", world.shop.investmentPlanned[track]), core::Font20);
    drawCentred(world, "INVESTMENT_GAGE_0%", "0%", core::Font16);
    drawCentred(world, "INVESTMENT_GAGE_100%", "100%", core::Font16);
    drawGauge(world, track, level);
    // Drawn after the bars, so the gauge image lies over them.
    drawWindow(world, menu.gaugeImage, "INVESTMENT_GAGE", Opaque);
    const core::Point window = core::point(world, "INVESTMENT_MENU_WINDOW");
    core::drawTextCentred(world, core::Point{window.x + windowWidth(menu.windowImages[3]) / 2, PlanLineY},
                          planLine(world, track), core::Black, core::Font16);

    // Null at the top level or when no facility is found; name and effect then both read "無し".
    const economy::Facility* next = level < TopLevel ? economy::nextFacility(world, static_cast<int>(track)) : nullptr;
    drawAt(world, "INVESTMENT_BUILDING_NAME_TEXT", "建築予定施設", core::Font16);
    drawCentred(world, "INVESTMENT_BUILDING_NAME", next ? next->facilityName : std::string("無し"), core::Font20);
    drawAt(world, "INVESTMENT_BUILDING_EFFECT_TEXT", "施設効果", core::Font16);
    drawCentred(world, "INVESTMENT_BUILDING_EFFECT", next ? next->facilityEffect : std::string("無し"), core::Font20);

    // The amount window stays visible during the confirmation, so the player still sees the sums
    // being agreed to. The choice pair has to follow it to lie on top.
    if (menu.investStep >= Amount) drawAmountWindow(world, track);
    if (menu.investStep == Confirmation) drawChoicePair(world, Choice, menu.investCancelChosen, CursorAlpha);
}

}  // namespace menus
