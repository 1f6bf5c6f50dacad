// Named constants and screen points, the three fonts, the common images and text helpers.
#include "app/game.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace app {

// Loads the tables, fonts and images used across the game, and wraps the platform's text calls so
// that callers pass a font index instead of a handle. loadCommonData has to run before the
// lookups: constant and point enter a default for a name they don't find, and the load would not
// replace such an entry. The outline helpers choose black or white by contrast with the text
// colour.
void loadCommonData(Game& game) {
    const TableText consts = readTable("Data/Info/const.csv", false, "定数情報ファイル読込に失敗しました",
                                       "定数情報ファイル終了エラー");
    for (const auto& row : consts.rows) {
        if (row.empty()) continue;
        game.constants.emplace(row[0], intField(row, 1));  // the first line of a name wins
    }
    const TableText points = readTable("Data/Info/point.csv", false, "位置情報ファイル読込に失敗しました",
                                       "位置情報ファイル読込終了エラー");
    for (const auto& row : points.rows) {
        if (row.empty()) continue;
        game.layoutPoints.emplace(row[0], Point{intField(row, 1), intField(row, 2)});
    }
    const int sizes[3] = {16, 20, 24};
    for (int i = 0; i < 3; ++i) game.fonts[static_cast<std::size_t>(i)] = platform::createFont("メイリオ", sizes[i]);

    game.titleImage = platform::loadImage("Data/Img/title.png");
    game.titleWindowImage = platform::loadImage("Data/Img/title_window.png");
    game.titleCursorImage = platform::loadImage("Data/Img/title_cursor.png");
    game.dateWindowImage = platform::loadImage("Data/Img/date_window.png");
    game.effectWindowImage = platform::loadImage("Data/Img/effect_window.png");
    game.cautionWindowImage = platform::loadImage("Data/Img/caution_window.png");
    game.blackImage = platform::loadImage("Data/Img/black.png");
}

// An unknown name is entered with 0 and keeps that value from then on, so a misspelt name gives no
// error.
std::int32_t constant(Game& game, std::string_view name) {
    return game.constants.try_emplace(std::string(name), 0).first->second;
}

Point point(Game& game, std::string_view name) {
    return game.layoutPoints.try_emplace(std::string(name), Point{}).first->second;
}

namespace {
// An index outside 0 to 2 becomes handle -1 instead of a read past the array.
int fontHandle(const Game& game, int font) {
    return (font >= 0 && font < 3) ? game.fonts[static_cast<std::size_t>(font)] : -1;
}
}  // namespace

void drawText(Game& game, int x, int y, std::string_view text, platform::Colour colour, int font) {
    platform::drawText(x, y, text, colour, fontHandle(game, font));
}

int textWidth(Game& game, std::string_view text, int font) {
    return platform::textWidth(text, fontHandle(game, font));
}

// Centres across only: p.x is the middle of the text, while p.y is passed on unchanged.
void drawTextCentred(Game& game, Point p, std::string_view text, platform::Colour colour, int font) {
    const int w = textWidth(game, text, font);
    drawText(game, p.x - w / 2, p.y, text, colour, font);
}

namespace {
double relativeLuminance(platform::Colour c) {
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
}  // namespace

double contrastRatio(platform::Colour a, platform::Colour b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A tie goes to black. White text scores 21 against black and 1 against white, so its outline is
// black.
platform::Colour outlineColour(platform::Colour colour) {
    return contrastRatio(colour, Black) >= contrastRatio(colour, White) ? Black : White;
}

void drawOutlinedText(Game& game, int x, int y, std::string_view text, platform::Colour colour, int font) {
    platform::drawOutlinedText(x, y, text, colour, outlineColour(colour), fontHandle(game, font));
}

std::string format(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the length the whole text needed, not what it stored, so longer text ends
    // after 1023 bytes.
    return std::string(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

}  // namespace app
