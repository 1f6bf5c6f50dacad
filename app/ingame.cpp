// The in-game scene: which of the menu, the notice window and the town view takes the input each
// frame, the town view's steps, and the drawing of the town with the message lines and the HUD.
#include "app/game.h"

#include <algorithm>
#include <climits>

namespace app {

namespace {

// The town view: the menu opens on Cancel, then the world runs one frame.
void updateTownView(Game& game) {
    if (cancelPressed(game.input) && !game.events.empty()) {
        game.menu.screen = menus::MainMenu;
        game.menuOpen = true;
        playEffect(game, core::Confirm);
    }
    town::scrollCamera(game);
    economy::advanceCalendar(game);
    town::updateCustomers(game);
    economy::updateNoticeTiming(game);
}

// A date field shown 1-based; the stored value is never near the limit, but the sum is kept
// inside the 32-bit range all the same.
int shownDateField(std::int32_t value) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(value) + 1, INT_MAX));
}

void drawDateWindow(Game& game) {
    const core::Point window = point(game, "DATE_WINDOW");
    platform::drawImage(window.x, window.y, game.dateWindowImage, {.transparent = true, .alpha = 224});
    const core::Point start = point(game, "DATE_START");
    const std::string text = core::format("%4d年目  %2d月  %2d週", shownDateField(game.date.year),
                                    shownDateField(game.date.month), shownDateField(game.date.week));
    drawText(game, start.x, start.y, text, core::Black, core::Font16);
}

void drawMoney(Game& game) {
    const core::Point start = point(game, "MONEY_START");
    const long long money = game.shop.money;
    drawText(game, start.x, start.y, core::format("資金 %12lld", money), money < 0 ? core::Red : core::Black, core::Font16);
}

void drawEffectWindow(Game& game) {
    if (game.activeEffect.weeksLeft <= 0) return;
    const core::Point window = point(game, "EFFECT_WINDOW");
    platform::drawImage(window.x, window.y, game.effectWindowImage, {.transparent = true, .alpha = 224});
    const std::string_view name = economy::effectName(game.activeEffect.eventId);
    if (!name.empty()) drawTextCentred(game, point(game, "EFFECT_START"), name, core::Black, core::Font16);
}

}  // namespace

void updateInGame(Game& game) {
    keepSeasonMusic(game);
    if (game.menuOpen) {
        menus::updateMenu(game);
    } else if (game.eventWindowOpen) {
        economy::updateEventWindow(game);
    } else {
        updateTownView(game);
    }
}

void drawInGame(Game& game) {
    town::drawTown(game);
    drawMessageLines(game);
    if (game.menuOpen) menus::drawMenu(game);
    if (game.eventWindowOpen) economy::drawEventWindow(game);
    drawDateWindow(game);
    drawMoney(game);
    drawEffectWindow(game);
}

}  // namespace app
