// The five-line message log drawn over the town and the caution window shown on refusals.
#include "app/game.h"

namespace app {
namespace {

const platform::Colour* messageColour(std::int32_t index) {
    static constexpr platform::Colour colours[5] = {Black, White, Red, Yellow, Blue};
    return (index >= 0 && index < 5) ? &colours[index] : nullptr;
}

}  // namespace

void addMessage(Game& game, std::string_view text) {
    auto& lines = game.textLines;
    if (!lines[4].empty()) {
        for (std::size_t i = 0; i < 4; ++i) lines[i] = lines[i + 1];
        lines[4] = std::string(text);
        return;
    }
    for (std::string& line : lines) {
        if (line.empty()) {
            line = std::string(text);
            return;
        }
    }
}

void clearMessageLines(Game& game) {
    for (std::string& line : game.textLines) line.clear();
    game.script.textLine = 0;
}

// The lines stand on the town picture with no box behind them: each is ringed in black or white,
// whichever stands out from its colour, so it reads on asphalt, snow and brick alike.
void drawMessageLines(Game& game) {
    if (game.textLines[0].empty()) return;
    const platform::Colour* colour = messageColour(game.textColour);
    if (!colour) return;
    const Point start = point(game, "MESSAGE_START");
    for (int i = 0; i < 5; ++i) {
        const std::string& line = game.textLines[static_cast<std::size_t>(i)];
        if (!line.empty()) drawOutlinedText(game, start.x, start.y + 20 * i, line, *colour, Font16);
    }
    drawPageMark(game, *colour);
}

void showCaution(Game& game, std::string_view text) {
    game.cautionTimer = 60;
    game.cautionText = std::string(text);
    game.cautionVisible = true;
}

void drawCaution(Game& game) {
    const Point window = point(game, "CAUTION_WINDOW");
    platform::drawImage(window.x, window.y, game.cautionWindowImage);
    const int w = textWidth(game, game.cautionText, Font20);
    const Point text = point(game, "CAUTION_TEXT");
    drawText(game, text.x - w / 2, text.y, game.cautionText, Black, Font20);
}

}  // namespace app
