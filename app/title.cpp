// The title screen: its music, the two choices and their cursor, and the hand-over to the
// opening script or to a loaded game.
#include "app/game.h"

#include <algorithm>
#include <climits>

namespace app {

void updateTitle(Game& game) {
    const int music = game.musicHandles[core::TitleMusic];
    if (!platform::isSoundPlaying(music)) platform::playSound(music);

    if (upPressed(game.input) || downPressed(game.input)) {
        game.titleChoice = !game.titleChoice;
        playEffect(game, core::Cursor);
    }

    if (confirmPressed(game.input)) {
        if (!game.titleChoice) {
            stopAllMusic(game);
            startScript(game, 0);
            economy::pushNotice(game, notice::NewGame);
        } else if (loadGame(game)) {
            stopAllMusic(game);
            game.scene = InGame;
        }
        playEffect(game, core::Confirm);
    }
}

void drawTitle(const Game& game) {
    platform::drawImage(0, 0, game.titleImage);
    const core::Point window = point(game, "TITLE_WINDOW");
    platform::drawImage(window.x, window.y, game.titleWindowImage);

    core::Point cursor = point(game, "TITLE_CURSOR_START");
    if (game.titleChoice) {
        // Layout values come from the data files; keep the sum inside the 32-bit range.
        const long long y = static_cast<long long>(cursor.y) + constant(game, "TITLE_CURSOR_HEIGHT");
        cursor.y = static_cast<std::int32_t>(std::clamp<long long>(y, INT32_MIN, INT32_MAX));
    }
    platform::drawImage(cursor.x, cursor.y, game.titleCursorImage, {.transparent = true, .alpha = 168});

    const core::Point newGame = point(game, "NEWGAME_START");
    drawText(game, newGame.x, newGame.y, "最初からはじめる", core::Black, core::Font20);
    const core::Point loadGame = point(game, "LOADGAME_START");
    drawText(game, loadGame.x, loadGame.y, "続きからはじめる", core::Black, core::Font20);
}

}  // namespace app
