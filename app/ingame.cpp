// The in-game scene: which of the menu, the notice window and the town view takes the input each
// frame, the town view's steps, and the drawing of the town with the message lines and the HUD.
#include "app/game.h"

#include <algorithm>
#include <climits>

namespace app {

namespace {

// The town view: the menu opens on Cancel, Tab picks the next speed, Home brings the camera back
// to the shop, then the world runs one frame.
void updateTownView(Game& game) {
    if (cancelPressed(game.input) && !game.events.empty()) {
        game.menu.screen = menus::MainMenu;
        game.menuOpen = true;
        playEffect(game, core::Confirm);
    }
    if (speedPressed(game.input)) {
        game.speedIndex = (game.speedIndex + 1) % static_cast<std::int32_t>(GameSpeeds.size());
        playEffect(game, core::Cursor);
    }
    if (homePressed(game.input)) {
        game.cameraX = ShopCamera.x;
        game.cameraY = ShopCamera.y;
    }
    town::scrollCamera(game);
    runTownWorld(game);
}

// Goods ordered from the menu this frame: the money they took is the week's purchase cost.
void updateMenuCountingOrders(Game& game) {
    const std::size_t ordersBefore = game.shop.orders.size();
    const std::int64_t moneyBefore = game.shop.money;
    menus::updateMenu(game);
    if (game.shop.orders.size() > ordersBefore) ledgerPurchase(game, moneyBefore - game.shop.money);
}

int chosenSpeed(const Game& game) {
    const auto index = static_cast<std::size_t>(game.speedIndex);
    return index < GameSpeeds.size() ? GameSpeeds[index] : 1;
}

void drawSpeed(const Game& game) {
    const int speed = chosenSpeed(game);
    if (speed == 1) return;
    // Beside the date window, in the log's outlined style so that it reads on any ground.
    const core::Point window = point(game, "DATE_WINDOW");
    core::drawOutlinedText(game, window.x + 6, window.y + 60, core::format("早送り ×%d", speed), core::Yellow,
                           core::Font16);
}

// A date field shown 1-based; the stored value is never near the limit, but the sum is kept
// inside the 32-bit range all the same.
int shownDateField(std::int32_t value) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(value) + 1, INT_MAX));
}

void drawDateWindow(const Game& game) {
    const core::Point window = point(game, "DATE_WINDOW");
    platform::drawImage(window.x, window.y, game.dateWindowImage, {.transparent = true, .alpha = 224});
    const core::Point start = point(game, "DATE_START");
    const std::string text = core::format("%4d年目  %2d月  %2d週", shownDateField(game.date.year),
                                    shownDateField(game.date.month), shownDateField(game.date.week));
    drawText(game, start.x, start.y, text, core::Black, core::Font16);
}

void drawMoney(const Game& game) {
    const core::Point start = point(game, "MONEY_START");
    const long long money = game.shop.money;
    drawText(game, start.x, start.y, core::format("資金 %12lld", money), money < 0 ? core::Red : core::Black, core::Font16);
}

void drawEffectWindow(const Game& game) {
    if (game.activeEffect.weeksLeft <= 0) return;
    const core::Point window = point(game, "EFFECT_WINDOW");
    platform::drawImage(window.x, window.y, game.effectWindowImage, {.transparent = true, .alpha = 224});
    const std::string_view name = economy::effectName(game.activeEffect.eventId);
    if (!name.empty()) drawTextCentred(game, point(game, "EFFECT_START"), name, core::Black, core::Font16);
}

}  // namespace

int updatesPerFrame(const Game& game) {
    const bool townRuns = game.scene == InGame && !game.menuOpen && !game.eventWindowOpen &&
                          !game.script.scriptActive && !game.helpOpen && !game.ledger.open &&
                          game.fadeMode == FadeNone;
    return townRuns ? chosenSpeed(game) : 1;
}

void runTownWorld(Game& game) {
    const bool weekEnds = game.date.frameInWeek >= FramesPerWeek - 1;
    economy::advanceCalendar(game);
    if (weekEnds) endOfWeek(game);
    town::updateCustomers(game);
    const bool noticeWasOpen = game.eventWindowOpen;
    economy::updateNoticeTiming(game);
    if (!noticeWasOpen && game.eventWindowOpen) ledgerNotice(game, game.eventWindow.currentId);
}

void updateInGame(Game& game) {
    keepSeasonMusic(game);
    if (game.menuOpen) {
        updateMenuCountingOrders(game);
    } else if (game.eventWindowOpen) {
        economy::updateEventWindow(game);
    } else {
        updateTownView(game);
    }
}

void drawInGame(const Game& game) {
    town::drawTown(game);
    drawMessageLines(game);
    if (game.menuOpen) menus::drawMenu(game);
    if (game.eventWindowOpen) economy::drawEventWindow(game);
    drawDateWindow(game);
    drawMoney(game);
    drawEffectWindow(game);
    drawSpeed(game);
}

}  // namespace app
