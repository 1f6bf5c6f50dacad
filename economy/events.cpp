// Notices: the table, the queue, the window with its countdown and drawing, and the fourteen
// random events with their draws and effects.
#include "economy/economy_internal.h"

#include <string>

namespace economy {

// Loads the notice texts and carries each notice from queue to screen. pushNotice queues ids;
// updateNoticeTiming, once the pause has run out, has openNextNotice take the front one, set its
// countdown and, for a random event, apply the effect at that moment. updateEventWindow then
// counts down, closes the window and sets the pause before the next. A random event is drawn ahead
// of time, as an id and a number of weeks, and changes the shop only when its notice opens.
void loadEventTable(Economy& game) {
    game.eventWindow.windowImage = core::loadImageOrStandIn(game, "Data/Img/event_window.png", 440, 340);
    const core::TableText table = core::readTable(game, EventTable, true, "イベント情報ファイル読込に失敗しました",
                                                "イベント情報ファイル終了エラー");
    game.events.clear();
    core::checkShape(game, table, 10, notice::Count);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        GameEvent event;
        event.id = core::intField(game, table, r, 0, IdRange);
        event.reservedNumber = core::intField(game, table, r, 1, IdRange);
        // A notice stays up at most ten minutes.
        event.displayFrames = core::intField(game, table, r, 2, {1, 36'000});
        event.title = core::textField(row, 3);
        // Columns 4 to 9 fill the six lines, the last of the 10 columns asked for above.
        for (std::size_t i = 0; i < 6; ++i) event.lines[i] = core::textField(row, 4 + i);
        // Notices are looked up later by position in this vector, not by event.id, so the order of
        // the rows matters.
        game.events.push_back(std::move(event));
    }
    if (table.opened) requireRows(game, game.events, notice::Count, EventTable);
}

// Ids join at the back, so notices pushed together appear in that order, one window at a time.
void pushNotice(Economy& game, int id) { game.eventQueue.push_back(id); }

namespace {

// randomInt includes its bound, so the wait is 4 to 14 weeks and both the first and the last event
// can come up. A second call replaces the wait as well as the event.
void drawRandomEventOnce(Economy& game) {
    game.weeksToNextRandomEvent = 4 + platform::randomInt(10);
    game.nextRandomEventId = notice::FirstRandomEvent + platform::randomInt(notice::LastRandomEvent - notice::FirstRandomEvent);
}

// Draws goods indices 0..17 until one is on sale. -1 (and a data error) when none is, which
// only a damaged catalogue allows.
int drawUnlockedGoods(Economy& game) {
    // Without this test the loop below would never end. Callers must check for -1 before using the
    // result as a stock index.
    if (unlockedGoodsCount(game) == 0) {
        core::reportDataError(game, GoodsTable);
        return -1;
    }
    // Drawing again on a locked item leaves the unlocked ones with equal chances wherever they
    // sit; with 3 of 18 on sale it takes six tries on average.
    for (;;) {
        const int g = platform::randomInt(GoodsCount - 1);
        if (isUnlocked(game, g)) return g;
    }
}

std::string goodsName(Economy& game, int goodsIndex) {
    const Goods* goods = goodsAt(game, goodsIndex);
    return goods ? goods->name : std::string();
}

// Timed events go through the one game.activeEffect and are felt wherever isEffectActive is asked;
// the others change the shop at once.
void applyRandomEvent(Economy& game, int id) {
    ShopState& shop = game.shop;
    switch (id) {
        case notice::Boom:
            startTimedEffect(game.activeEffect, notice::Boom);
            core::addMessage(game, "好景気が始まりました");
            break;
        case notice::PopularityUp:
            changePopularity(shop, 20);
            core::addMessage(game, "人気が大幅に上がりました");
            break;
        case notice::Reward: {
            // Reward and Levy use the same amount by title: 1000 at title 0, 200000 at title 9.
            const std::int32_t amount = titleAmount(shop.peerage);
            addMoney(shop, amount);
            core::addMessage(game, "報奨金により資金が" + std::to_string(amount) + "増えました");
            break;
        }
        case notice::Peddler:
            startTimedEffect(game.activeEffect, notice::Peddler);
            core::addMessage(game, "謎の行商人が現れました");
            break;
        case notice::BigSale: {
            // The draw comes first so that a failed one leaves the running effect as it was.
            const int g = drawUnlockedGoods(game);
            if (g < 0) break;
            startTimedEffect(game.activeEffect, notice::BigSale);
            // effectiveBuyPrice compares this index, so the price is halved for this item alone.
            game.activeEffect.goodsIndex = g;
            core::addMessage(game, goodsName(game, g) + "の仕入価格が大幅に下がっています");
            break;
        }
        case notice::Levy: {
            const std::int32_t amount = titleAmount(shop.peerage);
            subtractMoney(shop, amount);
            core::addMessage(game, "臨時徴収により資金が" + std::to_string(amount) + "減りました");
            break;
        }
        case notice::Fire:
            // The loop ends at the first locked item, so it counts on unlocked goods forming an
            // unbroken run from index 0.
            for (int k = 0; k < GoodsCount && isUnlocked(game, k); ++k) {
                std::int32_t& stock = shop.stock[static_cast<std::size_t>(k)];
                // Each item loses 1 to 10 units but stops at 0: a stock of 4 with a loss of 7
                // becomes 0.
                const std::int64_t left = static_cast<std::int64_t>(stock) - (1 + platform::randomInt(9));
                stock = left < 0 ? 0 : static_cast<std::int32_t>(left);
            }
            core::addMessage(game, "火事で商品が燃えてしまいました");
            break;
        case notice::Rats: {
            const int g = drawUnlockedGoods(game);
            if (g < 0) break;
            // Integer division rounds what is left down: 7 becomes 3 and 1 becomes 0.
            shop.stock[static_cast<std::size_t>(g)] /= 2;
            core::addMessage(game, "ネズミに" + goodsName(game, g) + "をかじられました");
            break;
        }
        case notice::Plague:
            startTimedEffect(game.activeEffect, notice::Plague);
            core::addMessage(game, "疫病が蔓延しています");
            break;
        case notice::PopularityDown:
            changePopularity(shop, -20);
            core::addMessage(game, "人気が大幅に下がりました");
            break;
        case notice::Quarrel:
            core::addMessage(game, "お客と喧嘩しました");
            break;
        case notice::ClownDay:
            startTimedEffect(game.activeEffect, notice::ClownDay);
            core::addMessage(game, "ピエロデーが始まりました");
            break;
        case notice::PopularityDip:
            changePopularity(shop, -5);
            core::addMessage(game, "人気が少し下がりました");
            break;
        case notice::TaxMeasure:
            addMoney(shop, 5000);
            core::addMessage(game, "税金対策により資金が5000増えました");
            break;
        default:
            break;
    }
}

}  // namespace

void drawNextRandomEvent(Economy& game) {
    drawRandomEventOnce(game);
    const int id = game.nextRandomEventId;
    const bool fireGuarded = id == notice::Fire && game.shop.publicLevel >= 2;
    const bool plagueGuarded = id == notice::Plague && game.shop.publicLevel >= 6;
    // The second draw stands even if it repeats the event. At public level 2, with fourteen
    // events, fire drops from 1 in 14 to about 1 in 26.
    if ((fireGuarded || plagueGuarded) && platform::randomInt(1) == 0) drawRandomEventOnce(game);
}

void openNextNotice(Economy& game) {
    // front() on an empty queue is undefined, so this test must come first.
    if (game.eventQueue.empty()) return;
    EventWindow& window = game.eventWindow;
    window.currentId = game.eventQueue.front();
    game.eventQueue.pop_front();
    // A notice without a row shows an empty window that closes on the next frame.
    const GameEvent* row = core::checkedAt(game, game.events, window.currentId, EventTable);
    window.countdown = row ? row->displayFrames : 0;
    // The effect lands as the window opens, even if the id has no row. Other ids only show their
    // text.
    if (window.currentId >= notice::FirstRandomEvent && window.currentId <= notice::LastRandomEvent)
        applyRandomEvent(game, window.currentId);
}

void updateEventWindow(Economy& game) {
    EventWindow& window = game.eventWindow;
    decrementSaturating(window.countdown);
    // The window closes when the countdown falls below 0. From 60 it stays through sixty updates,
    // 59 down to 0, and the next one closes it; confirming closes it at once.
    if (!core::confirmPressed(game.input) && window.countdown >= 0) return;
    // The ending waits until this notice is closed, and the id has to be tested before it is reset
    // below.
    if (window.currentId == notice::HighestTitle) {
        core::stopAllMusic(game);
        startEndingRoll(game);
    }
    window.currentId = 0;
    window.countdown = 0;
    window.pause = NoticePauseFrames;
    game.eventWindowOpen = false;
}

void drawEventWindow(Economy& game) {
    const EventWindow& window = game.eventWindow;
    platform::drawImage(100, 60, window.windowImage, {.transparent = true, .alpha = 224});
    if (const GameEvent* row = core::checkedAt(game, game.events, window.currentId, EventTable)) {
        core::drawTextCentred(game, core::point(game, "EVENT_TITLE_START"), row->title, core::Black, core::Font24);
        const core::Point text = core::point(game, "EVENT_TEXT_START");
        const std::int64_t lineHeight = core::constant(game, "EVENT_TEXT_HEIGHT");
        for (std::size_t i = 0; i < row->lines.size(); ++i) {
            // Line i sits i line heights below the start: from y 100 with a height of 20, the
            // third line is at 140.
            const int y = saturate32(text.y + static_cast<std::int64_t>(i) * lineHeight);
            core::drawText(game, text.x, y, row->lines[i], core::Black, core::Font16);
        }
    }
    const core::Point time = core::point(game, "EVENT_TIME_TEXT");
    // Frames are shown as seconds at 60 to the second. Adding 1 keeps the text from reaching 0
    // while the window is up: 60 shows 2, 59 down to 0 show 1.
    core::drawText(game, time.x, time.y, core::format("%s%2d%s", "あと残り", window.countdown / 60 + 1, "秒で閉じる"),
                  core::Black, core::Font16);
}

// This does not look at eventWindowOpen, so it must run only while no window is up; otherwise a
// queued id would replace the notice on screen. When the pause goes from 1 to 0, the next notice
// opens in the same call.
void updateNoticeTiming(Economy& game) {
    EventWindow& window = game.eventWindow;
    if (window.pause > 0) window.pause -= 1;
    if (game.eventQueue.empty() || window.pause > 0) return;
    openNextNotice(game);
    game.eventWindowOpen = true;
    core::playEffect(game, core::EventNotice);
}

}  // namespace economy
