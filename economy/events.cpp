// Notices: the table, the queue, the window with its countdown and drawing, and the fourteen
// random events with their draws and effects.
#include "economy/economy_internal.h"

#include <string>

namespace economy {

// Carries a notice from its id in the queue to a window that closes itself. updateNoticeTiming
// waits out the pause and opens the front id, and a random event takes effect at that moment, not
// when it is drawn or when the window closes. updateEventWindow then counts the window down,
// closes it and sets the next pause, while drawEventWindow only reads the state.
// rollNextRandomEvent merely stores the next id and its waiting weeks; it queues nothing. The
// steps share eventQueue, eventWindow and the eventWindowOpen flag.
void loadEventTable(Economy& economy) {
    economy.eventWindow.windowImage = core::loadImageOrStandIn(economy, "Data/Img/event_window.png", 440, 340);
    const core::TableSchema& schema = core::tableSchema(core::tables::Events);
    const core::TableText table = core::readTable(economy, schema);
    economy.events.clear();
    core::checkShape(economy, table, schema);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        GameEvent event;
        event.id = core::intField(economy, table, r, schema, 0);
        event.reservedNumber = core::intField(economy, table, r, schema, 1);
        event.displayFrames = core::intField(economy, table, r, schema, 2);
        event.title = core::textField(row, 3);
        for (std::size_t i = 0; i < 6; ++i) event.lines[i] = core::textField(row, 4 + i);
        economy.events.push_back(std::move(event));
    }
    core::requireRows(economy, table.opened, economy.events.size(), schema);
}

// Ids are shown in the order they were added, and an id queued twice is shown twice.
void pushNotice(Economy& economy, int id) { economy.eventQueue.push_back(id); }

namespace {

void rollRandomEventOnce(Economy& economy) {
    // randomInt includes its upper bound, so the wait is 4 to 14 weeks.
    economy.weeksToNextRandomEvent = 4 + platform::randomInt(10);
    economy.nextRandomEventId = notice::FirstRandomEvent + platform::randomInt(notice::LastRandomEvent - notice::FirstRandomEvent);
}

// Draws goods indices 0..17 until one is on sale. -1 (and a data error) when none is, which
// only a damaged catalogue allows.
int pickUnlockedGoods(Economy& economy) {
    // Without this test the loop below would never end when nothing is unlocked.
    if (unlockedGoodsCount(economy) == 0) {
        core::reportDataError(economy, core::tables::Goods);
        return -1;
    }
    for (;;) {
        // Drawing again after a locked index favours no unlocked goods over another. With 3 of 18
        // unlocked, it takes about six draws on average.
        const int g = platform::randomInt(GoodsCount - 1);
        if (isUnlocked(economy, g)) return g;
    }
}

std::string goodsName(Economy& economy, int goodsIndex) {
    const Goods* goods = checkedGoodsAt(economy, goodsIndex);
    return goods ? goods->name : std::string();
}

// The timed events only start their effect here; the others change the shop at once. The title and
// goods are read as they stand when the window opens.
void applyRandomEvent(Economy& economy, int id) {
    ShopState& shop = economy.shop;
    switch (id) {
        case notice::Boom:
            startTimedEffect(economy.activeEffect, notice::Boom);
            core::addMessage(economy, "好景気が始まりました");
            break;
        case notice::PopularityUp:
            changePopularity(shop, 20);
            core::addMessage(economy, "人気が大幅に上がりました");
            break;
        case notice::Reward: {
            const std::int32_t amount = titleAmount(shop.peerage);
            addMoney(shop, amount);
            core::addMessage(economy, "報奨金により資金が" + std::to_string(amount) + "増えました");
            break;
        }
        case notice::Peddler:
            startTimedEffect(economy.activeEffect, notice::Peddler);
            core::addMessage(economy, "謎の行商人が現れました");
            break;
        case notice::BigSale: {
            const int g = pickUnlockedGoods(economy);
            // The window stays open, but no effect starts and no log line is written.
            if (g < 0) break;
            startTimedEffect(economy.activeEffect, notice::BigSale);
            // startTimedEffect is given only the id, so the goods is stored separately, and after
            // the start so that nothing done there can replace it.
            economy.activeEffect.goodsIndex = g;
            core::addMessage(economy, goodsName(economy, g) + "の仕入価格が大幅に下がっています");
            break;
        }
        case notice::Levy: {
            const std::int32_t amount = titleAmount(shop.peerage);
            // There is no check against the money in hand, so a levy can leave the shop in debt,
            // and orderOpenRefusal then blocks new orders.
            subtractMoney(shop, amount);
            core::addMessage(economy, "臨時徴収により資金が" + std::to_string(amount) + "減りました");
            break;
        }
        case notice::Fire:
            // Runs from index 0 and ends at the first goods that is not unlocked.
            for (int k = 0; k < GoodsCount && isUnlocked(economy, k); ++k) {
                std::int32_t& stock = shop.stock[static_cast<std::size_t>(k)];
                // Each goods loses its own draw of 1 to 10 units. A stock of 4 with a loss of 7
                // gives -3, which is stored as 0.
                const std::int64_t left = static_cast<std::int64_t>(stock) - (1 + platform::randomInt(9));
                stock = left < 0 ? 0 : static_cast<std::int32_t>(left);
            }
            core::addMessage(economy, "火事で商品が燃えてしまいました");
            break;
        case notice::Rats: {
            const int g = pickUnlockedGoods(economy);
            if (g < 0) break;
            // Whole-number halving rounds down: 7 leaves 3 and 1 leaves 0.
            shop.stock[static_cast<std::size_t>(g)] /= 2;
            core::addMessage(economy, "ネズミに" + goodsName(economy, g) + "をかじられました");
            break;
        }
        case notice::Plague:
            startTimedEffect(economy.activeEffect, notice::Plague);
            core::addMessage(economy, "疫病が蔓延しています");
            break;
        case notice::PopularityDown:
            changePopularity(shop, -20);
            core::addMessage(economy, "人気が大幅に下がりました");
            break;
        case notice::Quarrel:
            core::addMessage(economy, "お客と喧嘩しました");
            break;
        case notice::ClownDay:
            startTimedEffect(economy.activeEffect, notice::ClownDay);
            core::addMessage(economy, "ピエロデーが始まりました");
            break;
        case notice::PopularityDip:
            changePopularity(shop, -5);
            core::addMessage(economy, "人気が少し下がりました");
            break;
        case notice::TaxMeasure:
            addMoney(shop, 5000);
            core::addMessage(economy, "税金対策により資金が5000増えました");
            break;
        default:
            break;
    }
}

}  // namespace

void rollNextRandomEvent(Economy& economy) {
    rollRandomEventOnce(economy);
    const int id = economy.nextRandomEventId;
    const bool fireGuarded = id == notice::Fire && economy.shop.publicLevel >= 2;
    const bool plagueGuarded = id == notice::Plague && economy.shop.publicLevel >= 6;
    // The guard works half the time and redraws once, replacing the waiting weeks too. The second
    // draw stands even if it is the same event, so the guard makes it rarer but does not rule it
    // out.
    if ((fireGuarded || plagueGuarded) && platform::randomInt(1) == 0) rollRandomEventOnce(economy);
}

void openNextNotice(Economy& economy) {
    if (economy.eventQueue.empty()) return;
    EventWindow& window = economy.eventWindow;
    window.currentId = economy.eventQueue.front();
    economy.eventQueue.pop_front();
    // A notice without a row shows an empty window that closes on the next frame.
    const GameEvent* row = core::checkedAt(economy, economy.events, window.currentId, core::tables::Events);
    window.countdown = row ? row->displayFrames : 0;
    // Other notices only show their text. As the effect is applied on opening, closing the window
    // early does not avoid it.
    if (window.currentId >= notice::FirstRandomEvent && window.currentId <= notice::LastRandomEvent)
        applyRandomEvent(economy, window.currentId);
}

void updateEventWindow(Economy& economy) {
    EventWindow& window = economy.eventWindow;
    decrementSaturating(window.countdown);
    // The window closes when the countdown drops below 0, so a notice of 120 frames closes on the
    // 121st update unless the player confirms sooner.
    if (!core::confirmPressed(economy.input) && window.countdown >= 0) return;
    // Has to be read before currentId is cleared below.
    if (window.currentId == notice::HighestTitle) {
        core::stopAllMusic(economy);
        startEndingRoll(economy);
    }
    window.currentId = 0;
    window.countdown = 0;
    window.pause = NoticePauseFrames;
    economy.eventWindowOpen = false;
}

void drawEventWindow(const Economy& economy) {
    const EventWindow& window = economy.eventWindow;
    platform::drawImage(100, 60, window.windowImage, {.transparent = true, .alpha = 224});
    // When the row is missing, the frame and the time line are still drawn.
    if (const GameEvent* row = rowAt(economy.events, window.currentId)) {
        core::drawTextCentred(economy, core::point(economy, "EVENT_TITLE_START"), row->title, core::Black, core::Font24);
        const core::Point text = core::point(economy, "EVENT_TEXT_START");
        const std::int64_t lineHeight = core::constant(economy, "EVENT_TEXT_HEIGHT");
        for (std::size_t i = 0; i < row->lines.size(); ++i) {
            const int y = saturate32(text.y + static_cast<std::int64_t>(i) * lineHeight);
            core::drawText(economy, text.x, y, row->lines[i], core::Black, core::Font16);
        }
    }
    const core::Point time = core::point(economy, "EVENT_TIME_TEXT");
    // Counts 60 frames as a second and adds 1, so 119 shows 2, and 59 down to 0 show 1.
    core::drawText(economy, time.x, time.y, core::format("%s%2d%s", "あと残り", window.countdown / 60 + 1, "秒で閉じる"),
                  core::Black, core::Font16);
}

void updateNoticeTiming(Economy& economy) {
    EventWindow& window = economy.eventWindow;
    // The pause runs down even with an empty queue, so a notice queued later may open at once. A
    // pause of 1 reaches 0 here and the notice opens in the same frame.
    if (window.pause > 0) window.pause -= 1;
    if (economy.eventQueue.empty() || window.pause > 0) return;
    openNextNotice(economy);
    economy.eventWindowOpen = true;
    core::playEffect(economy, core::EventNotice);
}

}  // namespace economy
