// The five-line message log and the caution window shown on refusals.
#include "core/services.h"

namespace core {

const platform::Colour* messageColour(std::int32_t index) {
    static constexpr platform::Colour colours[5] = {Black, White, Red, Yellow, Blue};
    return (index >= 0 && index < 5) ? &colours[index] : nullptr;
}

void addMessage(Services& services, std::string_view text) {
    // Rendered ahead on another thread: ready when the line is first drawn a little later.
    if (const platform::Colour* colour = messageColour(services.textColour))
        prepareOutlinedText(services, text, *colour, Font16);
    services.messageHistory.emplace_back(text);
    if (services.messageHistory.size() > MessageHistoryLines) services.messageHistory.pop_front();
    auto& lines = services.textLines;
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

// The lines stand on the town picture with no box behind them: each is ringed in black or white,
// whichever stands out from its colour, so it reads on asphalt, snow and brick alike.
const platform::Colour* drawMessageLines(const Services& services) {
    if (services.textLines[0].empty()) return nullptr;
    const platform::Colour* colour = messageColour(services.textColour);
    if (!colour) return nullptr;
    const Point start = point(services, "MESSAGE_START");
    for (int i = 0; i < 5; ++i) {
        const std::string& line = services.textLines[static_cast<std::size_t>(i)];
        if (!line.empty()) drawOutlinedText(services, start.x, start.y + 20 * i, line, *colour, Font16);
    }
    return colour;
}

ScreenRows messageBand(const Services& services) {
    const int top = point(services, "MESSAGE_START").y;
    // Five lines 20 pixels apart; a line of the 16-pixel font draws at most 24 pixels high, and
    // the ring adds a pixel on each side.
    return {top - 1, top + 20 * 4 + 24 + 1};
}

void showCaution(Services& services, std::string_view text) {
    services.cautionTimer = 60;
    services.cautionText = std::string(text);
    services.cautionVisible = true;
}

void drawCaution(const Services& services) {
    const Point window = point(services, "CAUTION_WINDOW");
    platform::drawImage(window.x, window.y, services.cautionWindowImage);
    const int w = textWidth(services, services.cautionText, Font20);
    const Point text = point(services, "CAUTION_TEXT");
    drawText(services, text.x - w / 2, text.y, services.cautionText, Black, Font20);
}

}  // namespace core
