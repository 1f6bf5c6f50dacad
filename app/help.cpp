// The help overlay (F1) listing the keys in a notice-style window, and screenshots (F12).
#include "app/game.h"

namespace app {
namespace {

// The window sits where notices do: title and hint in its top band, then the rows of key and
// action in two columns, clear of the seal in the lower left corner.
constexpr core::Point WindowAt{100, 60};
constexpr int WindowWidth = 440;
constexpr int KeyColumn = 146;
constexpr int ActionColumn = 316;
constexpr int RowHeight = 21;

struct HelpRow {
    const char* key;
    const char* action;
};

constexpr HelpRow KeyboardRows[] = {
    {"カーソルキー", "移動・町のスクロール"},
    {"Z", "決定・お知らせを閉じる"},
    {"X", "メニュー・戻る"},
    {"Esc", "すぐに終了（セーブなし）"},
    {"F11, Alt+Enter", "全画面の切り替え"},
    {"F9", "キー操作の記録の開始・停止"},
    {"F12", "スクリーンショット"},
    {"F1", "この説明"},
};

constexpr HelpRow JoypadRows[] = {
    {"十字キー・スティック", "移動"},
    {"下のボタン", "決定"},
    {"右のボタン", "戻る"},
};

// Draws the rows from y down; the y below the last one.
int drawRows(Game& game, int y, const HelpRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, y += RowHeight) {
        drawText(game, KeyColumn, y, rows[i].key, core::Black, core::Font16);
        drawText(game, ActionColumn, y, rows[i].action, core::Black, core::Font16);
    }
    return y;
}

}  // namespace

bool updateHelp(Game& game) {
    if (game.helpOpen) {
        // F12 photographs the overlay rather than closing it.
        if (game.input.anyPressed && game.input.f12 != 1) game.helpOpen = false;
        return true;
    }
    if (game.input.f1 == 1) {
        game.helpOpen = true;
        return true;
    }
    return false;
}

void drawHelp(Game& game) {
    if (!game.helpOpen) return;
    platform::drawImage(0, 0, game.blackImage, {.alpha = 128});
    platform::drawImage(WindowAt.x, WindowAt.y, game.eventWindow.windowImage, {.transparent = true});
    const int centre = WindowAt.x + WindowWidth / 2;
    drawTextCentred(game, {centre, WindowAt.y + 12}, "操作説明", core::Black, core::Font24);
    drawTextCentred(game, {centre, WindowAt.y + 42}, "何かキーを押すと閉じます", core::Red, core::Font16);
    const int y = drawRows(game, WindowAt.y + 72, KeyboardRows, std::size(KeyboardRows));
    drawText(game, KeyColumn - 12, y + 2, "ジョイパッド", core::Blue, core::Font16);
    drawRows(game, y + 2 + RowHeight, JoypadRows, std::size(JoypadRows));
}

void takeScreenshotOnRequest(Game& game) {
    if (game.input.f12 != 1) return;
    if (platform::saveScreenshot("Save")) {
        addMessage(game, "スクリーンショットを保存しました");
    } else {
        addMessage(game, "スクリーンショットを保存できませんでした");
    }
}

}  // namespace app
