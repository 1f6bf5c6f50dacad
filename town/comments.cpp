// Speech balloons: the comment lines, the roll at each cell a walking customer enters, and the
// balloons drawn over the town.
#include "town/town.h"

#include <algorithm>

namespace town {

namespace {

constexpr const char* CommentFile = core::tables::Comments;

// A comment is text: Shift-JIS characters without control bytes (a tab is allowed).
bool isCommentText(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (platform::isShiftJisLeadByte(c)) {
            const auto trail = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
            if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
            ++i;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) {
            return false;
        }
    }
    return true;
}

}  // namespace

void loadComments(Town& town) {
    town.balloonImage = core::loadImageOrStandIn(town, "Data/Img/wipe.png", 260, 44);
    const core::TableSchema& schema = core::tableSchema(CommentFile);
    const core::LinesText text = core::readLines(town, schema);
    town.comments.clear();
    town.comments.reserve(text.lines.size());
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (isCommentText(text.lines[i])) {
            town.comments.push_back(Comment{static_cast<std::int32_t>(i), text.lines[i]});
            continue;
        }
        // Bytes that are no text would show as noise in a balloon: the line stays, empty.
        core::reportDataError(town, CommentFile, line, "文字として読めないバイトがあります (このコメントは空として読みます)");
        town.comments.push_back(Comment{static_cast<std::int32_t>(i), std::string()});
    }
    // Without a single line every balloon would be a data error of its own, late and far from
    // its cause: it is one now. So is a table shorter or longer than the comment roll draws from.
    const auto count = static_cast<int>(town.comments.size());
    const auto rows = static_cast<int>(schema.maxRows);
    if (count == 0)
        core::reportDataError(town, CommentFile, 0, "コメントが一行もありません (ファイルがないか、空です)");
    else if (count != rows)
        core::reportDataError(town, CommentFile, std::min(count, rows) + 1,
                             core::format("コメントは%d行です (%d行あります。%s)", rows, count,
                                         count < rows ? "足りない行のコメントは出ません" : "余りの行は使いません"));
}

void commentRoll(Customer& customer) {
    if (customer.commentTimer > 0) {
        customer.commentTimer -= 1;
        if (customer.commentTimer <= 0) customer.commentIndex = 0;
        return;
    }
    if (platform::randomInt(256) == 0) {
        customer.commentTimer = 12;
        customer.commentIndex = platform::randomInt(CommentCount - 1);
    }
}

namespace {

// The balloon's top-left corner sits at (-120, -44) from the figure's point and its text is
// centred on x = 130 of the balloon, 14 pixels below its top.
constexpr int BalloonLeft = -120, BalloonTop = -44, BalloonTextX = 130, BalloonTextY = 14;

struct BalloonPlace {
    int x, y;
};

// Above the figure, pushed inward where it would cross an edge of the screen, so that a figure
// near an edge still shows its whole balloon; and never in the message log's band: a balloon
// that would reach into it stands on the band's top edge instead (or below it, where the band
// leaves room under it and the balloon is nearer that way).
BalloonPlace placeBalloon(const Town& town, int sx, int sy) {
    int w = 260, h = 44;
    platform::imageSize(town.balloonImage, w, h);
    const int x = std::clamp(sx + BalloonLeft, 0, std::max(0, core::ScreenWidth - w));
    int y = std::clamp(sy + BalloonTop, 0, std::max(0, core::ScreenHeight - h));
    const core::ScreenRows band = core::messageBand(town);
    if (y < band.bottom && y + h > band.top) {
        const int above = band.top - h, below = band.bottom;
        const bool roomBelow = below + h <= core::ScreenHeight;
        y = (roomBelow && below - y < y - above) || above < 0 ? below : above;
    }
    return {x, y};
}

}  // namespace

void prepareCommentTexts(Town& town) {
    for (const Comment& comment : town.comments) {
        if (!comment.text.empty()) core::prepareOutlinedText(town, comment.text, core::Black, core::Font16);
    }
}

void drawComments(const Town& town) {
    const std::int64_t cameraX = town.cameraX, cameraY = town.cameraY;
    for (const Customer& c : town.crowd.customers) {
        if (c.commentTimer <= 0) continue;
        const TownPixel p = customerPixel(c);
        if (p.x < cameraX - 20 || p.x > cameraX + core::ScreenWidth) continue;
        if (p.y < cameraY - 36 || p.y > cameraY + core::ScreenHeight) continue;
        const Comment* comment = rowAt(town.comments, c.commentIndex);
        if (!comment) continue;
        const int sx = static_cast<int>(p.x - cameraX), sy = static_cast<int>(p.y - cameraY);
        const BalloonPlace at = placeBalloon(town, sx, sy);
        const int w = core::textWidth(town, comment->text, core::Font16);
        core::drawImageWithOutlinedText(town, at.x, at.y, town.balloonImage, BalloonTextX - w / 2, BalloonTextY,
                                        comment->text, core::Black, core::Font16);
    }
}

}  // namespace town
