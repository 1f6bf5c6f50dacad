// Notices and random events: each event's effect and message with its draws, the fire and
// plague redraws, the notice window's countdown, seconds text, pause, drawing and the ending.
#include "economy_support.h"

#include <functional>

namespace {

using econtest::messages;

// Opens the notice `id` after reseeding, so that a case can replay the draws it expects.
void openWithSeed(Game& game, int id, std::uint64_t seed) {
    // The queue is emptied first so that the pushed id is the one opened. The message lines are
    // cleared too, so messages() afterwards holds just what this notice wrote.
    game.eventQueue.clear();
    economy::pushNotice(game, id);
    app::clearMessageLines(game);
    // Seeding comes last before the opening, so the first number drawn after it belongs to the
    // notice. A draw slipped in between would shift every replay in the checks.
    platform::seedRandom(seed);
    economy::openNextNotice(game);
}

// Draws goods 0..17 until one of the first `unlocked` comes up, as the events must.
int replayGoodsDraw(int unlocked) {
    // Both ends of randomInt's range count, so 17 covers all 18 goods. Rejected draws are used up
    // as well: with 5 unlocked, draws of 11, 8 and 3 return 3 and leave the generator three steps
    // on. The loop needs `unlocked` to be at least 1, or it never returns.
    for (;;) {
        const int g = platform::randomInt(17);
        if (g < unlocked) return g;
    }
}

struct EventCase {
    const char* name;
    int id;
    // May be null when the new-game shop already suits the case; the runner tests it before
    // calling, since calling an empty std::function throws.
    std::function<void(Game&)> setUp;
    // Checks the game after the event, with the generator reseeded to the same seed.
    std::function<void(Game&, const std::string&)> check;
};

// The expected values build on the shop makeGame() sets up: money 5000, popularity 70 and goods
// level 0, at which goods 0..4 are on sale. The same case runs under three seeds, so a check must
// hold for whatever is drawn.
TEST(RandomEvents, EachEventsEffectAndMessage) {
    const std::vector<EventCase> cases = {
        {"boom", notice::Boom, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_TRUE(economy::isEffectActive(g.activeEffect, notice::Boom)) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"好景気が始まりました"}) << n;
         }},
        {"popularity up to the cap", notice::PopularityUp, [](Game& g) { g.shop.popularity = 90; },
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.popularity, 100) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"人気が大幅に上がりました"}) << n;
         }},
        {"reward by title", notice::Reward, [](Game& g) { g.shop.peerage = 3; },
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.money, 5000 + 7500) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"報奨金により資金が7500増えました"}) << n;
         }},
        {"peddler", notice::Peddler, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_TRUE(economy::isEffectActive(g.activeEffect, notice::Peddler)) << n;
             // The test goods table gives purchase weeks of 3, 2 and 5, so a lead of 1 can come
             // from the peddler's effect but not from the table.
             EXPECT_EQ(economy::orderLeadWeeks(g, 17), 1) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"謎の行商人が現れました"}) << n;
         }},
        {"big sale on an unlocked goods item", notice::BigSale, [](Game& g) { g.shop.goodsLevel = 1; },
         [](Game& g, const std::string& n) {
             // Goods level 1 puts 7 goods on sale. The replay starts from the same seed as the
             // event, so it rejects the same locked goods and ends on the same index.
             const int expected = replayGoodsDraw(7);
             EXPECT_TRUE(economy::isEffectActive(g.activeEffect, notice::BigSale)) << n;
             EXPECT_EQ(g.activeEffect.goodsIndex, expected) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"品" + std::to_string(expected) + "の仕入価格が大幅に下がっています"})
                 << n;
         }},
        {"levy into the negative", notice::Levy, [](Game& g) { g.shop.peerage = 9; },
         [](Game& g, const std::string& n) {
             // Money has no floor at zero here: 5000 - 200000 leaves -195000.
             EXPECT_EQ(g.shop.money, 5000 - 200000) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"臨時徴収により資金が200000減りました"}) << n;
         }},
        {"fire burns the goods on sale", notice::Fire, [](Game& g) { g.shop.stock.fill(5); },
         [](Game& g, const std::string& n) {
             for (int k = 0; k < 18; ++k) {
                 // One draw is made for each of the five goods on sale, in index order, and none
                 // for the locked ones; the conditional keeps the replay in step. The loss is 1 to
                 // 10 units: a draw of 2 burns 3 of the 5 and leaves 2, while a draw of 4 or more
                 // leaves 0.
                 const int expected = k < 5 ? std::max(0, 5 - (1 + platform::randomInt(9))) : 5;
                 EXPECT_EQ(g.shop.stock[static_cast<std::size_t>(k)], expected) << n << " goods " << k;
             }
             EXPECT_EQ(messages(g), std::vector<std::string>{"火事で商品が燃えてしまいました"}) << n;
         }},
        {"rats halve one goods item", notice::Rats, [](Game& g) { g.shop.stock.fill(7); },
         [](Game& g, const std::string& n) {
             const int eaten = replayGoodsDraw(5);
             // Halving rounds down, so 7 units become 3; the other goods keep all 7.
             for (int k = 0; k < 18; ++k)
                 EXPECT_EQ(g.shop.stock[static_cast<std::size_t>(k)], k == eaten ? 3 : 7) << n << " goods " << k;
             EXPECT_EQ(messages(g), std::vector<std::string>{"ネズミに品" + std::to_string(eaten) + "をかじられました"}) << n;
         }},
        {"plague", notice::Plague, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_TRUE(economy::isEffectActive(g.activeEffect, notice::Plague)) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"疫病が蔓延しています"}) << n;
         }},
        {"popularity down to the floor", notice::PopularityDown, [](Game& g) { g.shop.popularity = 15; },
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.popularity, 0) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"人気が大幅に下がりました"}) << n;
         }},
        {"quarrel changes nothing", notice::Quarrel, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.money, 5000) << n;
             EXPECT_EQ(g.shop.popularity, 70) << n;
             // No weeks left means that the quarrel started no lasting effect.
             EXPECT_EQ(g.activeEffect.weeksLeft, 0) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"お客と喧嘩しました"}) << n;
         }},
        {"clown day", notice::ClownDay, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_TRUE(economy::isEffectActive(g.activeEffect, notice::ClownDay)) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"ピエロデーが始まりました"}) << n;
         }},
        {"popularity dips", notice::PopularityDip, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.popularity, 65) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"人気が少し下がりました"}) << n;
         }},
        {"tax measure", notice::TaxMeasure, [](Game& g) { g.shop.money = economy::MoneyLimit - 1; },
         [](Game& g, const std::string& n) {
             // One below the limit plus 5000 is cut to the limit, yet the message still names the
             // full 5000.
             EXPECT_EQ(g.shop.money, economy::MoneyLimit) << n;
             EXPECT_EQ(messages(g), std::vector<std::string>{"税金対策により資金が5000増えました"}) << n;
         }},
        {"a notice that is no event changes nothing", 37, nullptr,
         [](Game& g, const std::string& n) {
             EXPECT_EQ(g.shop.money, 5000) << n;
             EXPECT_TRUE(messages(g).empty()) << n;
             // The window itself opens as for any notice, with the 600 frames that the test event
             // table gives each row; just the shop and the message log stay untouched.
             EXPECT_EQ(g.eventWindow.currentId, 37) << n;
             EXPECT_EQ(g.eventWindow.countdown, 600) << n;
         }},
    };
    for (const EventCase& c : cases) {
        for (std::uint64_t seed : {3u, 4u, 5u}) {
            // Events change stock, money and popularity, so each seed needs a game of its own.
            auto game = econtest::makeGame();
            if (c.setUp) c.setUp(*game);
            openWithSeed(*game, c.id, seed);
            // Opening the notice has used up draws. Seeding again rewinds the generator so that
            // the check can draw the same numbers.
            platform::seedRandom(seed);
            c.check(*game, std::string(c.name) + " seed " + std::to_string(seed));
        }
    }
}

TEST(RandomEvents, FireStopsAtTheFirstLockedGoodsItem) {
    auto game = econtest::makeGame();
    // The shop is at goods level 0, so a required level of 5 locks goods 2. The fire ends there
    // instead of skipping it, which is why the unlocked goods 3 and 4 must keep their stock.
    game->goods[2].requiredLevel = 5;  // goods 3 and 4 are on sale but come after it
    // A fire takes 1 to 10 units per item, so 20 can't run out and any burnt item shows as less
    // than 20.
    game->shop.stock.fill(20);
    openWithSeed(*game, notice::Fire, 1);
    EXPECT_LT(game->shop.stock[0], 20);
    EXPECT_LT(game->shop.stock[1], 20);
    for (int k = 2; k < 18; ++k) EXPECT_EQ(game->shop.stock[static_cast<std::size_t>(k)], 20) << k;
}

TEST(RandomEvents, SalesAndRatsNeverPickLockedGoods) {
    for (int level : {0, 3, 8}) {
        // Goods on sale at levels 0, 3 and 8. At level 8 just goods 17 is locked, so a draw that
        // ignored the lock would show in only about one seed in 18.
        const int unlocked = level == 0 ? 5 : (level == 3 ? 10 : 17);
        for (std::uint64_t seed = 0; seed < 60; ++seed) {
            auto game = econtest::makeGame();
            game->shop.goodsLevel = level;
            openWithSeed(*game, notice::BigSale, seed);
            EXPECT_LT(game->activeEffect.goodsIndex, unlocked) << level << "/" << seed;
        }
    }
}

TEST(RandomEvents, ABigSaleWithNothingOnSaleIsADataErrorNotAHang) {
    auto game = econtest::makeGame();
    // The shop stays at level 0, so no goods item qualifies and redrawing until one does would
    // never end. The event must give up with one message box and start no sale.
    for (auto& goods : game->goods) goods.requiredLevel = 3;
    openWithSeed(*game, notice::BigSale, 1);
    EXPECT_FALSE(economy::isEffectActive(game->activeEffect, notice::BigSale));
    EXPECT_EQ(platform::fake::state().messageBoxes.size(), 1u);
}

// The draw of the next random event replayed: weeks, id, and for a guarded fire or plague a
// coin and on 0 both values once more.
std::pair<int, int> replayNextEvent(int publicLevel) {
    // Gives 4 to 14 weeks. Weeks are drawn before the id, in separate statements, because swapping
    // the two would hand each the other's random number.
    int weeks = 4 + platform::randomInt(10);
    int id = notice::FirstRandomEvent + platform::randomInt(notice::LastRandomEvent - notice::FirstRandomEvent);
    // The coin is drawn only for a guarded event. An unguarded roll therefore uses two draws, a
    // guarded one three, or five when it is redrawn.
    if ((id == notice::Fire && publicLevel >= 2) || (id == notice::Plague && publicLevel >= 6)) {
        if (platform::randomInt(1) == 0) {
            weeks = 4 + platform::randomInt(10);
            // The second pair stands without another coin, so a redrawn fire can come up as fire
            // again.
            id = notice::FirstRandomEvent + platform::randomInt(notice::LastRandomEvent - notice::FirstRandomEvent);
        }
    }
    return {weeks, id};
}

TEST(RandomEvents, FireAndPlagueAreRedrawnHalfTheTimeByPublicLevel) {
    struct Case {
        int publicLevel;
        bool fireGuarded, plagueGuarded;
    };
    // The levels sit on both sides of each threshold: 1 and 2 for fire, 5 and 6 for plague.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {5, true, false}, {6, true, true}, {9, true, true}};
    for (const Case& c : cases) {
        int fireDrawn = 0, plagueDrawn = 0, fireKept = 0, plagueKept = 0;
        auto game = econtest::makeGame();
        game->shop.publicLevel = c.publicLevel;
        for (std::uint64_t seed = 0; seed < 3000; ++seed) {
            platform::seedRandom(seed);
            // Throws away the weeks draw so that the next number is the id as first drawn, before
            // any redraw. The seed is then set twice more, once for the replay and once for the
            // real roll.
            platform::randomInt(10);
            const int first = notice::FirstRandomEvent + platform::randomInt(notice::LastRandomEvent - notice::FirstRandomEvent);
            platform::seedRandom(seed);
            const auto expected = replayNextEvent(c.publicLevel);
            platform::seedRandom(seed);
            economy::rollNextRandomEvent(*game);
            ASSERT_EQ(game->weeksToNextRandomEvent, expected.first) << c.publicLevel << "/" << seed;
            ASSERT_EQ(game->nextRandomEventId, expected.second) << c.publicLevel << "/" << seed;
            if (first == notice::Fire) {
                ++fireDrawn;
                if (game->nextRandomEventId == notice::Fire) ++fireKept;
            }
            if (first == notice::Plague) {
                ++plagueDrawn;
                if (game->nextRandomEventId == notice::Plague) ++plagueKept;
            }
        }
        // Too few samples would make the ratio checks below meaningless.
        ASSERT_GT(fireDrawn, 100);
        ASSERT_GT(plagueDrawn, 100);
        if (c.fireGuarded) {
            // The coin keeps about half, and a redraw adds a few that land on fire again. With 210
            // fires drawn, the bounds accept 71 to 156 kept.
            EXPECT_LT(fireKept, fireDrawn * 3 / 4) << "fire at public level " << c.publicLevel;
            EXPECT_GT(fireKept, fireDrawn / 3) << "fire at public level " << c.publicLevel;
        } else {
            EXPECT_EQ(fireKept, fireDrawn) << "fire at public level " << c.publicLevel;
        }
        if (c.plagueGuarded) {
            EXPECT_LT(plagueKept, plagueDrawn * 3 / 4) << "plague at public level " << c.publicLevel;
        } else {
            EXPECT_EQ(plagueKept, plagueDrawn) << "plague at public level " << c.publicLevel;
        }
    }
}

// ---- The notice window ----------------------------------------------------------------------

void pressConfirm(Game& game) { test::press(game, {platform::KeyZ}); }
// Feeds one input snapshot with no key down, so an earlier press no longer counts for the window.
void releaseKeys(Game& game) { test::snapshot(game, {}); }

// Returns the last text of one fresh drawing of the window, which is the seconds line, or an empty
// string if no text was drawn. It discards the draws recorded so far.
std::string secondsText(Game& game) {
    platform::fake::state().draws.clear();
    economy::drawEventWindow(game);
    const auto texts = platform::fake::textDraws();
    return texts.empty() ? std::string() : texts.back().text;
}

TEST(NoticeWindow, CountsDownAndClosesByItself) {
    auto game = econtest::makeGame();
    economy::pushNotice(*game, 5);
    economy::pushNotice(*game, 7);
    economy::updateNoticeTiming(*game);
    ASSERT_TRUE(game->eventWindowOpen);
    EXPECT_EQ(game->eventWindow.currentId, 5);
    EXPECT_EQ(econtest::queue(*game), std::vector<int>{7});
    EXPECT_EQ(platform::fake::state().soundsPlayed, std::vector<int>{game->soundHandles[core::EventNotice]});
    // The text shows whole seconds left plus one: 600 / 60 + 1 = 11. One frame later 599 / 60 + 1
    // gives 10.
    EXPECT_EQ(secondsText(*game), "あと残り11秒で閉じる");
    releaseKeys(*game);
    economy::updateEventWindow(*game);
    EXPECT_EQ(secondsText(*game), "あと残り10秒で閉じる");
    // Starts at 2 because the update above was frame 1. After 541 updates 59 frames remain, the
    // first count to show 1, padded to two places. After 600 the countdown is 0 and the window is
    // still open; the next update closes it.
    for (int frame = 2; frame <= 600; ++frame) {
        economy::updateEventWindow(*game);
        ASSERT_TRUE(game->eventWindowOpen) << frame;
        if (frame == 541) { EXPECT_EQ(secondsText(*game), "あと残り 1秒で閉じる"); }
    }
    EXPECT_EQ(game->eventWindow.countdown, 0);
    economy::updateEventWindow(*game);
    EXPECT_FALSE(game->eventWindowOpen) << "closed 601 frames after opening";
    EXPECT_EQ(game->eventWindow.currentId, 0);
    EXPECT_EQ(game->eventWindow.countdown, 0);
    EXPECT_EQ(game->eventWindow.pause, 120);
    EXPECT_EQ(game->scene, app::Title) << "an ordinary notice leaves the scene alone";

    // The pause runs down in updateNoticeTiming: 119 calls leave the window shut and the 120th
    // opens the waiting notice.
    for (int frame = 1; frame < 120; ++frame) {
        economy::updateNoticeTiming(*game);
        ASSERT_FALSE(game->eventWindowOpen) << frame;
    }
    economy::updateNoticeTiming(*game);
    EXPECT_TRUE(game->eventWindowOpen) << "the second notice 120 frames after the first closed";
    EXPECT_EQ(game->eventWindow.currentId, 7);
}

TEST(NoticeWindow, ConfirmClosesAndOnlyTheHighestTitleEndsTheGame) {
    for (int id : {9, 10, 11}) {
        auto game = econtest::makeGame();
        game->scene = app::InGame;
        // All tracks are started so that the ending can be seen to stop every one, while the
        // notices on either side of id 10 leave them playing.
        for (int handle : game->musicHandles) platform::playSound(handle);
        economy::pushNotice(*game, id);
        economy::updateNoticeTiming(*game);
        pressConfirm(*game);
        economy::updateEventWindow(*game);
        EXPECT_FALSE(game->eventWindowOpen) << id;
        EXPECT_EQ(game->eventWindow.pause, 120) << id;
        const bool ending = id == 10;
        EXPECT_EQ(game->scene, ending ? app::EndingRoll : app::InGame) << id;
        for (int handle : game->musicHandles) EXPECT_EQ(platform::isSoundPlaying(handle), !ending) << id;
    }
}

TEST(NoticeWindow, AHeldConfirmDoesNotClose) {
    auto game = econtest::makeGame();
    economy::pushNotice(*game, 4);
    economy::updateNoticeTiming(*game);
    // No window update runs between the press and the next snapshot, so the window first sees the
    // key when it is already held.
    pressConfirm(*game);
    test::snapshot(*game, {platform::KeyZ});  // held: counter 2
    economy::updateEventWindow(*game);
    EXPECT_TRUE(game->eventWindowOpen);
}

TEST(NoticeWindow, DrawsImageTitleLinesAndSeconds) {
    auto game = econtest::makeGame();
    game->layoutPoints["EVENT_TITLE_START"] = {320, 80};
    game->layoutPoints["EVENT_TEXT_START"] = {130, 120};
    game->layoutPoints["EVENT_TIME_TEXT"] = {400, 330};
    game->constants["EVENT_TEXT_HEIGHT"] = 22;
    economy::pushNotice(*game, 5);
    economy::openNextNotice(*game);
    // Not a multiple of 60, to show the rounding: 125 / 60 + 1 = 3 seconds.
    game->eventWindow.countdown = 125;
    platform::fake::state().draws.clear();
    economy::drawEventWindow(*game);
    const auto& draws = platform::fake::state().draws;
    // One image, the title, six text lines and the seconds, in that order; the indexes below rely
    // on it.
    ASSERT_EQ(draws.size(), 9u);
    EXPECT_EQ(draws[0].kind, platform::fake::Draw::Kind::Image);
    EXPECT_EQ(draws[0].handle, game->eventWindow.windowImage);
    EXPECT_GE(draws[0].handle, 0);
    EXPECT_EQ(std::make_pair(draws[0].x, draws[0].y), std::make_pair(100, 60));
    EXPECT_TRUE(draws[0].options.transparent);
    EXPECT_EQ(draws[0].options.alpha, 224);
    // "題5": one double-byte and one single-byte character at 24 px are 36 px wide.
    EXPECT_EQ(draws[1].text, "題5");
    // The title's layout point is its centre, so half of the 36 px is taken off: x is 302. The
    // text lines and the seconds start at their points instead.
    EXPECT_EQ(std::make_pair(draws[1].x, draws[1].y), std::make_pair(320 - 18, 80));
    EXPECT_EQ(draws[1].handle, game->fonts[2]);
    for (int i = 0; i < 6; ++i) {
        const auto& line = draws[static_cast<std::size_t>(2 + i)];
        EXPECT_EQ(line.text, "文5-" + std::to_string(i));
        // Lines step down by the configured text height, from y 120 for the first to 230 for the
        // sixth.
        EXPECT_EQ(std::make_pair(line.x, line.y), std::make_pair(130, 120 + 22 * i));
        EXPECT_EQ(line.handle, game->fonts[0]);
    }
    EXPECT_EQ(draws[8].text, "あと残り 3秒で閉じる");
    EXPECT_EQ(std::make_pair(draws[8].x, draws[8].y), std::make_pair(400, 330));
    for (std::size_t i = 1; i < draws.size(); ++i) EXPECT_EQ(draws[i].colour, core::Black);
}

TEST(NoticeWindow, ANoticeWithoutARowOpensEmptyAndClosesNextFrame) {
    auto game = econtest::makeGame();
    // The test event table has rows for ids below notice::Count only, and 200 has none.
    economy::pushNotice(*game, 200);
    economy::updateNoticeTiming(*game);
    EXPECT_TRUE(game->eventWindowOpen);
    EXPECT_EQ(game->eventWindow.countdown, 0);
    EXPECT_EQ(platform::fake::state().messageBoxes.size(), 1u) << "reported once";
    platform::fake::state().draws.clear();
    economy::drawEventWindow(*game);
    EXPECT_EQ(platform::fake::textDraws().size(), 1u) << "only the seconds";
    // With no key down, the close that follows must come from the countdown being 0 and not from
    // Confirm.
    releaseKeys(*game);
    economy::updateEventWindow(*game);
    EXPECT_FALSE(game->eventWindowOpen);
    // Neither drawing nor closing the window reports the missing row again.
    EXPECT_EQ(platform::fake::state().messageBoxes.size(), 1u);
}

}  // namespace
