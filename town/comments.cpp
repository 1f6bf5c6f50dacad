// Speech balloons: the comment lines, the roll at each cell a walking customer enters, and the
// balloons drawn over the town.
#include "app/game.h"

#include <algorithm>

namespace town {

void loadComments(Game& game) {
    game.balloonImage = core::loadImageOrStandIn(game, "Data/Img/wipe.png", 260, 44);
    const core::LinesText text = core::readLines("Data/Comment/comment_info.csv", false, "コメントデータ読込に失敗しました",
                                               "コメントデータ読込終了エラー");
    game.comments.clear();
    game.comments.reserve(text.lines.size());
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        game.comments.push_back(Comment{static_cast<std::int32_t>(i), text.lines[i]});
    }
    // Without a single line every balloon would be a data error of its own, late and far from
    // its cause: it is one now.
    if (game.comments.empty())
        core::reportDataError(game, "Data/Comment/comment_info.csv", 0, "コメントが一行もありません (ファイルがないか、空です)");
}

void commentRoll(Customer& customer) {
    if (customer.commentTimer > 0) {
        customer.commentTimer -= 1;
        if (customer.commentTimer <= 0) customer.commentIndex = 0;
        return;
    }
    if (platform::randomInt(256) == 0) {
        customer.commentTimer = 12;
        customer.commentIndex = platform::randomInt(529);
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
// near an edge still shows its whole balloon.
BalloonPlace placeBalloon(Game& game, int sx, int sy) {
    int w = 260, h = 44;
    platform::imageSize(game.balloonImage, w, h);
    const int x = std::clamp(sx + BalloonLeft, 0, std::max(0, app::ScreenWidth - w));
    const int y = std::clamp(sy + BalloonTop, 0, std::max(0, app::ScreenHeight - h));
    return {x, y};
}

}  // namespace

void drawComments(Game& game) {
    const std::int64_t cameraX = game.cameraX, cameraY = game.cameraY;
    for (const Customer& c : game.crowd.customers) {
        if (c.commentTimer <= 0) continue;
        const TownPixel p = customerPixel(c);
        if (p.x < cameraX - 20 || p.x > cameraX + app::ScreenWidth) continue;
        if (p.y < cameraY - 36 || p.y > cameraY + app::ScreenHeight) continue;
        const Comment* comment = core::checkedAt(game, game.comments, c.commentIndex, "Data/Comment/comment_info.csv");
        if (!comment) continue;
        const int sx = static_cast<int>(p.x - cameraX), sy = static_cast<int>(p.y - cameraY);
        const BalloonPlace at = placeBalloon(game, sx, sy);
        platform::drawImage(at.x, at.y, game.balloonImage, {.transparent = true});
        const int w = core::textWidth(game, comment->text, core::Font16);
        core::drawOutlinedText(game, at.x + BalloonTextX - w / 2, at.y + BalloonTextY, comment->text, core::Black,
                              core::Font16);
    }
}

}  // namespace town
