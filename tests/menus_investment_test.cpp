// The investment screen: refusals in order with nothing changed, paying in with the planned cap,
// the choice pair and Cancel paths, and the gauge against the next level's cost.
#include "menus_fixture.h"

#include <functional>

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// Puts a fresh game at one step of the investment screen: 0 chooses the track, 1 enters the
// amount, 2 confirms. Tracks are 0 goods, 1 industry and 2 public. The amount is stored in eight
// digits, units first, so 1234 becomes {4, 3, 2, 1, 0, 0, 0, 0}. The new shop holds 5000 money and
// has nothing planned.
std::unique_ptr<Game> investmentScreen(std::int32_t step, std::int32_t track = 0, long long amount = 0) {
    auto game = menutest::menuGame();
    game->menu.screen = menus::InvestmentMenu;
    game->menu.investStep = step;
    game->menu.investTrack = track;
    game->menu.amountDigits = menutest::digitsOf<8>(amount);
    return game;
}

// Row k of every track costs 1000 x k in the fixture.
TEST(InvestmentMenu, RefusalsComeInOrderAndChangeNothing) {
    // Steps 0 and 1 refuse for different reasons: choosing a track fails when it can take nothing
    // at all, and entering an amount fails when that amount is zero, unaffordable or too large for
    // the track.
    struct Case {
        const char* name;
        std::int32_t step, track;
        long long amount;
        std::function<void(Game&)> setup;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"goods full at level 3 waits for the shop", 0, 0, 0,
         [](Game& g) {
             g.shop.goodsLevel = 3;
             // From level 3 the next row is 4 and costs 4000, so the level is fully paid. The
             // goods track then stops until the shop is extended.
             g.shop.investmentDone[0] = 4000;
         },
         "先に増築してください"},
        {"goods full at level 6 waits for the shop", 0, 0, 0,
         [](Game& g) {
             g.shop.goodsLevel = 6;
             // The same stop applies at level 6, where row 7 costs 7000.
             g.shop.investmentDone[0] = 7000;
         },
         "先に増築してください"},
        {"goods at level 9", 0, 0, 0, [](Game& g) { g.shop.goodsLevel = 9; }, "これ以上投資できません"},
        {"public at level 9", 0, 2, 0, [](Game& g) { g.shop.publicLevel = 9; }, "これ以上投資できません"},
        {"amount 0", 1, 1, 0, [](Game&) {}, "数値を設定してください"},
        {"amount over the money", 1, 1, 5001, [](Game&) {}, "資金が足りません"},
        {"amount over what the track can still take", 1, 0, 501,
         [](Game& g) {
             g.shop.goodsLevel = 3;
             // Level 4 costs 4000 and 3500 is applied, so 500 is all the goods track can take
             // before the shop is extended. 501 is one over, and the caution names the remaining
             // amount.
             g.shop.investmentDone[0] = 3500;
         },
         "あと500までしか投資できません"},
        {"planned money already fills the track", 0, 2, 0,
         [](Game& g) {
             g.shop.publicLevel = 8;
             // At level 8 only row 9 is left, at 9000. Money that is planned but not yet applied
             // uses up that room too, so the track refuses although its level is still below the
             // top.
             g.shop.investmentPlanned[2] = 9000;
         },
         "これ以上投資できません"},
    };
    for (const Case& c : cases) {
        auto game = investmentScreen(c.step, c.track, c.amount);
        c.setup(*game);
        game->menu.amountDigitPos = 5;
        const auto menuBefore = menutest::menuFields(game->menu);
        // Saved after the setup because one case fills the planned money itself. No setup touches
        // the money, so the fixed 5000 serves for that check.
        const auto shopPlanned = game->shop.investmentPlanned;
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->cautionText, c.text) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Refusal}) << c.name;
        EXPECT_EQ(menutest::menuFields(game->menu), menuBefore) << c.name;
        EXPECT_EQ(game->shop.money, 5000) << c.name;
        EXPECT_EQ(game->shop.investmentPlanned, shopPlanned) << c.name;
    }
}

TEST(InvestmentMenu, TracksThatAreNotWaitingAcceptMoney) {
    struct Case {
        const char* name;
        std::int32_t track;
        std::function<void(Game&)> setup;
    };
    const std::vector<Case> cases = {
        {"goods at level 3 below the cost", 0,
         [](Game& g) {
             g.shop.goodsLevel = 3;
             // One short of the 4000 that row 4 costs: the goods track waits for the shop only
             // once the cost is fully covered.
             g.shop.investmentDone[0] = 3999;
         }},
        {"industry at level 3 with done equal to row 4", 1,
         [](Game& g) {
             g.shop.industryLevel = 3;
             // The same level and a fully paid row would stop the goods track. Industry does not
             // depend on the shop's extension, so it goes on accepting money.
             g.shop.investmentDone[1] = 4000;
         }},
        {"public at level 8", 2, [](Game& g) { g.shop.publicLevel = 8; }},
    };
    for (const Case& c : cases) {
        auto game = investmentScreen(0, c.track);
        c.setup(*game);
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->menu.investStep, 1) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Confirm}) << c.name;
    }
}

TEST(InvestmentMenu, PayingInTakesTheWholeAmountUpToWhatTheTrackCanTake) {
    struct Case {
        const char* name;
        std::int32_t track;
        long long amount, money;
        std::int32_t plannedBefore, plannedAfter;
        const char* message;
    };
    // The track's room is the cost of its remaining rows less what is already applied or planned.
    // With 44,900 planned, 100 more reaches 45,000 exactly and is still accepted.
    const std::vector<Case> cases = {
        {"all the money", 0, 5000, 5000, 0, 5000, "商品投資に5000投資しました"},
        // Rows 1..9 of a track cost 45,000 together.
        {"exactly what the track can still take", 1, 100, 5000, 44'900, 45'000, "産業投資に100投資しました"},
        {"a large amount into an empty track", 2, 45'000, 100'000'000, 0, 45'000, "公共投資に45000投資しました"},
    };
    for (const Case& c : cases) {
        // Opens in the confirmation with 確定する chosen, so a single Confirm pays.
        auto game = investmentScreen(2, c.track, c.amount);
        game->shop.money = c.money;
        game->shop.investmentPlanned[static_cast<std::size_t>(c.track)] = c.plannedBefore;
        game->menu.amountDigitPos = 3;
        pressInMenu(*game, {KeyZ});
        EXPECT_EQ(game->shop.investmentPlanned[static_cast<std::size_t>(c.track)], c.plannedAfter) << c.name;
        // The full amount leaves the shop's money and is added to the planned money at once; no
        // part is held back or returned.
        EXPECT_EQ(game->shop.money, c.money - c.amount) << c.name;
        EXPECT_EQ(game->textLines[0], c.message) << c.name;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Money}) << c.name;
        // After paying, the screen returns to the track choice with the same track selected, while
        // the amount and its digit position start again from zero.
        EXPECT_EQ(game->menu.investStep, 0) << c.name;
        EXPECT_EQ(game->menu.investTrack, c.track) << c.name;
        EXPECT_EQ(menus::digitValue(game->menu.amountDigits), 0) << c.name;
        EXPECT_EQ(game->menu.amountDigitPos, 0) << c.name;
    }
}

TEST(InvestmentMenu, ChoicePairAndCancelPaths) {
    struct Case {
        const char* name;
        std::int32_t step;
        bool cancelChosen;
        std::vector<int> keys;
        std::int32_t stepAfter;
        long long digitsAfter;
        std::vector<int> effects;
    };
    // Cancel steps back once, so the amount survives from the confirmation but not from the entry
    // window. Confirming 取り消す skips the entry window and clears the amount as well.
    const std::vector<Case> cases = {
        {"取り消す: back to the track choice, digits cleared", 2, true, {KeyZ}, 0, 0, {core::Cancel}},
        {"Cancel in the confirmation keeps the digits", 2, false, {KeyX}, 1, 1234, {core::Cancel}},
        {"Cancel in the amount entry clears them", 1, false, {KeyX}, 0, 0, {core::Cancel}},
        {"Right toggles back to 確定する", 2, true, {KeyRight}, 2, 1234, {core::Cursor}},
    };
    for (const Case& c : cases) {
        // Track 1 is used because it is not the default, so a path that reset the track would be
        // noticed.
        auto game = investmentScreen(c.step, 1, 1234);
        game->menu.investCancelChosen = c.cancelChosen;
        pressInMenu(*game, c.keys);
        EXPECT_EQ(game->menu.investStep, c.stepAfter) << c.name;
        EXPECT_EQ(menus::digitValue(game->menu.amountDigits), c.digitsAfter) << c.name;
        // This holds for the toggle case too, because it starts on 取り消す and Right moves it back.
        EXPECT_FALSE(game->menu.investCancelChosen) << c.name;
        EXPECT_EQ(game->menu.investTrack, 1) << c.name;
        EXPECT_EQ(game->shop.money, 5000) << c.name;
        EXPECT_EQ(game->shop.investmentPlanned[1], 0) << c.name;
        EXPECT_EQ(takeEffects(*game), c.effects) << c.name;
    }
}

// The two filled bars of the gauge: widths of the Blue (planned) and Red (applied) boxes.
struct Bars {
    // A value of -1 means that no such bar was drawn, which differs from a bar drawn with width 0.
    int blue = -1, red = -1;
};
Bars gaugeBars(const std::vector<platform::fake::Draw>& draws) {
    Bars bars;
    for (const auto& d : draws) {
        // Frames and other boxes may share a colour, so a bar has to match in being filled, in
        // colour and in alpha. If several boxes match, the last one drawn counts.
        if (d.kind != platform::fake::Draw::Kind::Box || !d.filled) continue;
        if (d.colour == core::Blue && d.options.alpha == 120) bars.blue = d.x2 - d.x;
        if (d.colour == core::Red && d.options.alpha == 192) bars.red = d.x2 - d.x;
    }
    return bars;
}

TEST(InvestmentMenu, GaugeShowsPlannedAndAppliedAgainstTheNextCost) {
    // The share of the cost is cut to whole percent first and then drawn two wide per percent, up
    // to 200. Applied 500 and planned 1000 give 1500 of 2000, or 75 %, so blue is 150 wide, while
    // red shows the applied 25 % as 50. Cutting after the doubling would turn 0.65 % into a width
    // of 1 instead of 0.
    struct Case {
        const char* name;
        std::int32_t level, done, planned;
        int blue, red;
    };
    // At level 1 the next row costs 2000.
    const std::vector<Case> cases = {
        {"empty", 1, 0, 0, 0, 0},
        {"planned includes applied", 1, 500, 1000, 150, 50},
        {"truncated to whole percent", 1, 13, 0, 0, 0},  // 0.65 % -> 0
        {"planned beyond the cost stops at 200", 1, 1000, 50'000, 200, 100},
        {"applied equal to the cost", 1, 2000, 0, 200, 200},
    };
    for (const Case& c : cases) {
        auto game = investmentScreen(0, 1);
        game->shop.industryLevel = c.level;
        game->shop.investmentDone[1] = c.done;
        game->shop.investmentPlanned[1] = c.planned;
        const Bars bars = gaugeBars(menutest::drawMenuFrame(*game));
        EXPECT_EQ(bars.blue, c.blue) << c.name;
        EXPECT_EQ(bars.red, c.red) << c.name;
    }
}

TEST(InvestmentMenu, AtTheTopLevelNoBarsAndNothingToBuild) {
    auto game = investmentScreen(0, 2);
    game->shop.publicLevel = 9;
    // Money is planned on purpose, so the missing bars come from there being no next cost and not
    // from an empty track.
    game->shop.investmentPlanned[2] = 500;
    const auto draws = menutest::drawMenuFrame(*game);
    const Bars bars = gaugeBars(draws);
    EXPECT_EQ(bars.blue, -1);
    EXPECT_EQ(bars.red, -1);
    // The same text is expected twice, once for the facility and once for the effect, so the draws
    // are counted; a search would be satisfied by one.
    int none = 0;
    for (const auto& d : draws)
        if (d.kind == platform::fake::Draw::Kind::Text && d.text == "無し") ++none;
    EXPECT_EQ(none, 2) << "facility and effect";

    // Below the top the window names the row after the current level, so level 4 shows facility 5
    // and its effect.
    game->shop.publicLevel = 4;
    const auto next = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(next, "公施設5"), nullptr);
    EXPECT_NE(menutest::findText(next, "効果5"), nullptr);
}

TEST(InvestmentMenu, EntryWindowShowsThePlannedTotalAndTheMoneyAfter) {
    auto game = investmentScreen(1, 0, 6000);
    // 99,999,000 + 6000 = 100,005,000 has nine digits, one more than the entry can hold, and must
    // still be shown in full.
    game->shop.investmentPlanned[0] = 99'999'000;
    const auto draws = menutest::drawMenuFrame(*game);
    EXPECT_NE(menutest::findText(draws, "100005000"), nullptr) << "the total is not capped";
    // 5000 - 6000 = -1000. The window shows the shortfall in red while the amount is being
    // entered, before any Confirm refuses it.
    const auto* after = menutest::findText(draws, "-1000");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->colour, core::Red);
    // The digits are stored units first but drawn highest first, with the leading zeros kept.
    EXPECT_NE(menutest::findText(draws, "0 0 0 0 6 0 0 0"), nullptr);
}

// Row k costs 1000 x k with a weekly limit of 500 in the fixture.
TEST(InvestmentMenu, ThePlanLineShowsTheNextCostTheLimitAndTheWeeks) {
    struct Case {
        const char* name;
        std::int32_t track, level, done;
        const char* line;
    };
    // For industry, 3000 - 750 = 2250 is left, and at 500 a week that is 4.5, rounded up to 5
    // weeks. A fully paid goods level and the top level have no weeks to count, so each gets a
    // sentence of its own.
    const Case cases[] = {
        {"industry at level 2, 750 applied", 1, 2, 750, "次のレベルの費用 3000　週の上限 500　上限であと5週"},
        {"goods full before the extension", 0, 3, 4000, "このレベルの投資は済んでいます (増築でレベルが上がります)"},
        {"public at the top", 2, 9, 0, "これ以上のレベルはありません"},
    };
    for (const Case& c : cases) {
        // The conditional below picks the level field itself, not a copy, so the assignment
        // changes the shop: track 0 is goods, 1 is industry and 2 is public.
        auto game = investmentScreen(0, c.track);
        (c.track == 0 ? game->shop.goodsLevel : c.track == 1 ? game->shop.industryLevel : game->shop.publicLevel) =
            c.level;
        game->shop.investmentDone[static_cast<std::size_t>(c.track)] = c.done;
        const auto draws = menutest::drawMenuFrame(*game);
        EXPECT_NE(menutest::findText(draws, c.line), nullptr) << c.name;
    }
}

// The note comes in the amount window, before the payment is confirmed, only when the amount
// is larger than what the level still waits for.
TEST(InvestmentMenu, APaymentLargerThanTheLevelNeedsIsToldBeforeConfirming) {
    // The amount still needed is part of the text, so the search succeeds only when the note is
    // drawn with exactly 1250.
    const std::string note = "次のレベルまではあと1250です。残りは次のレベルへ回ります";
    struct Case {
        const char* name;
        std::int32_t step;
        long long amount;
        bool told;
    };
    // 1251 is the smallest amount that brings the note and 1250 the largest that does not. The
    // note belongs to the entry window as well as the confirmation.
    const Case cases[] = {
        {"entering more than needed", 1, 1251, true},
        {"in the confirmation", 2, 3000, true},
        {"exactly what is needed", 1, 1250, false},
        {"less than needed", 2, 100, false},
    };
    for (const Case& c : cases) {
        auto game = investmentScreen(c.step, 1, c.amount);
        game->shop.industryLevel = 2;
        game->shop.investmentDone[1] = 750;
        game->shop.investmentPlanned[1] = 1000;  // 3000 - 750 - 1000 = 1250 still needed
        const auto draws = menutest::drawMenuFrame(*game);
        const auto* drawn = menutest::findText(draws, note);
        EXPECT_EQ(drawn != nullptr, c.told) << c.name;
        // A failed EXPECT does not end the test, so the colour is read only when there is a draw
        // to read it from.
        if (drawn) {
            EXPECT_EQ(drawn->colour, core::Red) << c.name;
        }
    }
    // Paying in stays as it was: the whole amount, the rest for the levels after.
    auto game = investmentScreen(2, 1, 3000);
    game->shop.industryLevel = 2;
    // Nothing is planned this time, so the level needs 3000 - 750 = 2250. Paying 3000 is more than
    // that, and the 750 left over stays in the planned money.
    game->shop.investmentDone[1] = 750;
    pressInMenu(*game, {KeyZ});
    EXPECT_EQ(game->shop.investmentPlanned[1], 3000);
}

}  // namespace
