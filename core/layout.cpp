// Named constants and screen points, the three fonts, the common images and text helpers.
#include "core/services.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace core {
namespace {

// A name given a second time: its first line wins, so this line is never used.
void reportRepeatedName(Services& services, const TableText& table, std::size_t row) {
    reportDataError(services, table.path, table.firstLine + static_cast<int>(row),
                    format("名前 %s は前の行にもあります (この行は使われません)", table.rows[row][0].c_str()));
}

}  // namespace

// Constants and points load first, then fonts, then images, and failures are reported without
// stopping the load. The check for missing names runs last because it needs both maps filled.
void loadCommonData(Services& services) {
    const TableSchema& constSchema = tableSchema(tables::Const);
    const TableText consts = readTable(services, constSchema);
    checkShape(services, consts, constSchema);
    for (std::size_t r = 0; r < consts.rows.size(); ++r) {
        // An empty row has no cell 0 to serve as a name, so it is skipped before rows[r][0] is
        // touched.
        if (consts.rows[r].empty()) continue;
        // the first line of a name wins
        if (!services.constants.emplace(consts.rows[r][0], intField(services, consts, r, constSchema, 1)).second)
            reportRepeatedName(services, consts, r);
    }
    const TableSchema& pointSchema = tableSchema(tables::Points);
    const TableText points = readTable(services, pointSchema);
    checkShape(services, points, pointSchema);
    for (std::size_t r = 0; r < points.rows.size(); ++r) {
        if (points.rows[r].empty()) continue;
        // emplace leaves an existing entry alone and returns false in second, which keeps the
        // first line of a name and triggers the report.
        if (!services.layoutPoints
                 .emplace(points.rows[r][0],
                          Point{intField(services, points, r, pointSchema, 1), intField(services, points, r, pointSchema, 2)})
                 .second)
            reportRepeatedName(services, points, r);
    }
    // The index in FontPixelSizes is the font number callers pass later, so fonts[i] has to keep
    // the same order.
    for (std::size_t i = 0; i < FontPixelSizes.size(); ++i) services.fonts[i] = platform::createFont("メイリオ", FontPixelSizes[i]);
    // A font that opens but cannot measure its own face's letters is as good as none.
    for (const int font : services.fonts) {
        // The handle is tested first, so a negative one is not measured. One report covers all the
        // sizes, since they share a face; the loop stops at the first failure.
        if (font < 0 || platform::textWidth("あ", font) <= 0) {
            reportDataError(services, "Data/Font/meiryo.ttc", 0, "フォントを読み込めません (ないか、壊れています)");
            break;
        }
    }

    services.titleImage = loadImageOrStandIn(services, "Data/Img/title.png", 640, 480);
    services.titleWindowImage = loadImageOrStandIn(services, "Data/Img/title_window.png", 200, 96);
    services.titleCursorImage = loadImageOrStandIn(services, "Data/Img/title_cursor.png", 184, 34);
    services.dateWindowImage = loadImageOrStandIn(services, "Data/Img/date_window.png", 190, 54);
    services.effectWindowImage = loadImageOrStandIn(services, "Data/Img/effect_window.png", 124, 34);
    services.cautionWindowImage = loadImageOrStandIn(services, "Data/Img/caution_window.png", 420, 56);
    services.blackImage = loadImageOrStandIn(services, "Data/Img/black.png", 640, 480);
    reportMissingLayoutNames(services, consts.opened, points.opened);
}

void reportMissingLayoutNames(Services& services, bool constantsOpened, bool pointsOpened) {
    if (constantsOpened)
        for (const std::string_view name : constantNames())
            if (!services.constants.count(name))
                reportDataError(services, tables::Const, 0,
                                format("定数 %.*s がありません (0 として読みます)", static_cast<int>(name.size()), name.data()));
    if (pointsOpened)
        for (const std::string_view name : layoutPointNames())
            if (!services.layoutPoints.count(name))
                reportDataError(services, tables::Points, 0,
                                format("位置 %.*s がありません ((0, 0) として読みます)", static_cast<int>(name.size()),
                                       name.data()));
}

int loadImageOrStandIn(Services& services, std::string_view path, int width, int height, bool cells) {
    const int image = platform::loadImage(path);
    if (image < 0) {
        reportDataError(services, path, 0, "画像を読み込めません (ないか、PNG 画像として壊れています)");
        return platform::createStandInImage(width, height);
    }
    int w = 0, h = 0;
    // Size matters only when cells is set. Either side being short is enough to reject the image,
    // while a larger one passes; if the size cannot be read, the loaded image is kept.
    if (cells && platform::imageSize(image, w, h) && (w < width || h < height)) {
        reportDataError(services, path, 0,
                        format("画像が小さすぎます (%dx%d です。%dx%d 必要です)", w, h, width, height));
        return platform::createStandInImage(width, height);
    }
    return image;
}

namespace {
// Records a looked-up name missing from its list when the services ask for it.
void noteIfUnlisted(const Services& services, std::span<const std::string_view> names, std::string_view name) {
    // The set is reached through a pointer, which lets a const Services be written to here; a null
    // pointer turns the recording off.
    if (services.unlistedLayoutNames && std::find(names.begin(), names.end(), name) == names.end())
        services.unlistedLayoutNames->insert(std::string(name));
}
}  // namespace

// A name not in the map reads as 0, the value the load-time report announces. The lookup is noted
// before the search, so names absent from constantNames() are recorded even when the table defines
// them.
std::int32_t constant(const Services& services, std::string_view name) {
    noteIfUnlisted(services, constantNames(), name);
    const auto found = services.constants.find(name);
    return found != services.constants.end() ? found->second : 0;
}

Point point(const Services& services, std::string_view name) {
    noteIfUnlisted(services, layoutPointNames(), name);
    const auto found = services.layoutPoints.find(name);
    return found != services.layoutPoints.end() ? found->second : Point{};
}

namespace {
// A font number outside 0..2 becomes -1 instead of indexing past the array.
int fontHandle(const Services& services, int font) {
    return (font >= 0 && font < 3) ? services.fonts[static_cast<std::size_t>(font)] : -1;
}
}  // namespace

void drawText(const Services& services, int x, int y, std::string_view text, platform::Colour colour, int font) {
    platform::drawText(x, y, text, colour, fontHandle(services, font));
}

int textWidth(const Services& services, std::string_view text, int font) {
    return platform::textWidth(text, fontHandle(services, font));
}

void drawTextCentred(const Services& services, Point p, std::string_view text, platform::Colour colour, int font) {
    // The width must be measured in the font that draws the text. Half of it is taken in whole
    // pixels: for p.x 320 and width 101 the text starts at 270.
    const int w = textWidth(services, text, font);
    drawText(services, p.x - w / 2, p.y, text, colour, font);
}

namespace {
// The relative luminance of an sRGB colour: each channel is made linear before weighting. The
// weights add up to 1, so the result runs from 0 for black to 1 for white.
double relativeLuminance(platform::Colour c) {
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
}  // namespace

// The order of the arguments does not matter, since the lighter colour always goes on top. The
// 0.05 keeps the divisor above zero and gives a range of 1 to 21.
double contrastRatio(platform::Colour a, platform::Colour b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pure red has luminance 0.2126: about 5.3 against pure black and 4.0 against pure white, so it
// gets a black ring. Pure blue, at 0.0722, gets a white one. A tie goes to black.
platform::Colour outlineColour(platform::Colour colour) {
    return contrastRatio(colour, Black) >= contrastRatio(colour, White) ? Black : White;
}

void drawOutlinedText(const Services& services, int x, int y, std::string_view text, platform::Colour colour, int font) {
    platform::drawOutlinedText(x, y, text, colour, outlineColour(colour), fontHandle(services, font));
}

void drawImageWithOutlinedText(const Services& services, int x, int y, int image, int textX, int textY,
                               std::string_view text, platform::Colour colour, int font) {
    platform::drawImageWithOutlinedText(x, y, image, textX, textY, text, colour, outlineColour(colour),
                                        fontHandle(services, font));
}

// Derives the ring colour and font handle exactly as drawOutlinedText does, so that what is
// prepared matches what is drawn later.
void prepareOutlinedText(const Services& services, std::string_view text, platform::Colour colour, int font) {
    platform::prepareOutlinedText(text, colour, outlineColour(colour), fontHandle(services, font));
}

std::string format(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the length the full text would need, which can exceed the buffer. The
    // result is therefore cut to 1023 bytes, so text of unbounded length should be appended
    // directly instead.
    return std::string(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

}  // namespace core
