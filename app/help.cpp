// The help overlay (F1) listing the keys, and screenshots (F12).
#include "app/game.h"

#include <algorithm>

namespace app {
namespace {

// The overlay uses the large screen window: title and hint in its top band, then the keyboard
// keys on the left and the joypad on the right, each a key and its action, and the note on
// saving across the foot of the window. Everything is placed in the 640 x 480 picture, which
// every window size shows scaled whole, so one layout holds for all of them.
constexpr core::Point WindowAt{20, 50};
constexpr int BandHeight = 92;  // the title band of the window image
constexpr int BodyTop = WindowAt.y + BandHeight + 10;
constexpr int RowHeight = 21;
constexpr int KeyboardKeyX = 40, KeyboardActionX = 168;
constexpr int JoypadKeyX = 392, JoypadActionX = 560;
constexpr int NoteY = 398;

struct HelpRow {
    const char* key;
    const char* action;
};

constexpr HelpRow KeyboardRows[] = {
    {"カーソルキー", "移動・町のスクロール"},
    {"Z", "決定・お知らせを閉じる"},
    {"X", "メニュー・戻る"},
    {"Esc", "すぐに終了（今週は未保存）"},
    {"Tab", "速さ ×1/×2/×4/×8"},
    {"Home", "カメラを店に戻す"},
    {"F2", "台帳（履歴とグラフ）"},
    {"F11, Alt+Enter", "全画面の切り替え"},
    {"F9", "キー操作の記録の開始・停止"},
    {"F12", "スクリーンショット"},
    {"F1", "この説明"},
};

constexpr HelpRow JoypadRows[] = {
    {"十字キー・スティック", "移動"},
    {"下のボタン", "決定"},
    {"右のボタン", "戻る"},
    {"右の肩ボタン", "速さ"},
    {"左の肩ボタン", "店へ"},
};

constexpr const char* AutosaveNote = "週の終わりごとに autosave.sav へ自動でセーブします";

void addRows(HelpLayout& layout, int keyX, int actionX, int y, const HelpRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, y += RowHeight) {
        layout.texts.push_back({keyX, y, rows[i].key, core::Black, core::Font16, false});
        layout.texts.push_back({actionX, y, rows[i].action, core::Black, core::Font16, false});
    }
}

}  // namespace

HelpLayout helpLayout(const Game& game) {
    HelpLayout layout;
    int w = 600, h = 380;
    platform::imageSize(game.menu.windowImages[5], w, h);
    layout.window = {WindowAt.x, WindowAt.y, w, h};
    const int centre = WindowAt.x + w / 2;
    layout.texts.push_back({centre, WindowAt.y + 20, "操作説明", core::Black, core::Font24, true});
    layout.texts.push_back({centre, WindowAt.y + 58, "何かキーを押すと閉じます", core::Red, core::Font16, true});
    addRows(layout, KeyboardKeyX, KeyboardActionX, BodyTop, KeyboardRows, std::size(KeyboardRows));
    layout.texts.push_back({JoypadKeyX, BodyTop, "ジョイパッド", core::Blue, core::Font16, false});
    addRows(layout, JoypadKeyX, JoypadActionX, BodyTop + RowHeight, JoypadRows, std::size(JoypadRows));
    layout.texts.push_back({centre, NoteY, AutosaveNote, core::Black, core::Font16, true});
    return layout;
}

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

void drawHelp(const Game& game) {
    if (!game.helpOpen) return;
    const HelpLayout layout = helpLayout(game);
    platform::drawImage(0, 0, game.blackImage, {.alpha = 128});
    platform::drawImage(layout.window.x, layout.window.y, game.menu.windowImages[5], {.transparent = true});
    for (const HelpText& t : layout.texts) {
        if (t.centred) drawTextCentred(game, {t.x, t.y}, t.text, t.colour, t.font);
        else drawText(game, t.x, t.y, t.text, t.colour, t.font);
    }
}

void takeScreenshotOnRequest(Game& game) {
    if (game.input.f12 != 1) return;
    if (const std::optional<std::string> path = platform::saveScreenshot("Save")) {
        addMessage(game, logLineWithPath(game, "スクリーンショットを保存しました: ", platform::userPathText(*path)));
    } else {
        addMessage(game, "スクリーンショットを保存できませんでした");
    }
}

std::string logLineWithPath(const Game& game, std::string_view text, std::string_view path) {
    constexpr std::string_view Cut = "…";
    const int room = core::ScreenWidth - 2 * point(game, "MESSAGE_START").x;
    std::string line = std::string(text) + std::string(path);
    // Drop whole characters from the front of the path until the line fits.
    for (std::size_t from = 0; textWidth(game, line, core::Font16) > room && from < path.size();) {
        from += platform::isShiftJisLeadByte(static_cast<unsigned char>(path[from])) ? 2 : 1;
        line = std::string(text) + std::string(Cut) + std::string(path.substr(std::min(from, path.size())));
    }
    return line;
}

}  // namespace app
