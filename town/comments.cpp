// Speech balloons: the comment lines, the roll at each cell a walking customer enters, and the
// balloons drawn over the town.
#include "app/game.h"

namespace town {

void loadComments(Game& game) {
    game.balloonImage = app::loadImageOrStandIn(game, "Data/Img/wipe.png", 260, 44);
    const app::LinesText text = app::readLines("Data/Comment/comment_info.csv", false, "コメントデータ読込に失敗しました",
                                               "コメントデータ読込終了エラー");
    game.comments.clear();
    game.comments.reserve(text.lines.size());
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        game.comments.push_back(Comment{static_cast<std::int32_t>(i), text.lines[i]});
    }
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

void drawComments(Game& game) {
    const std::int64_t cameraX = game.cameraX, cameraY = game.cameraY;
    for (const Customer& c : game.crowd.customers) {
        if (c.commentTimer <= 0) continue;
        const TownPixel p = customerPixel(c);
        if (p.x < cameraX - 20 || p.x > cameraX + app::ScreenWidth) continue;
        if (p.y < cameraY - 36 || p.y > cameraY + app::ScreenHeight) continue;
        const Comment* comment = app::checkedAt(game, game.comments, c.commentIndex, "Data/Comment/comment_info.csv");
        if (!comment) continue;
        const int sx = static_cast<int>(p.x - cameraX), sy = static_cast<int>(p.y - cameraY);
        platform::drawImage(sx - 120, sy - 44, game.balloonImage, {.transparent = true});
        const int w = app::textWidth(game, comment->text, app::Font16);
        app::drawText(game, sx + 10 - w / 2, sy - 30, comment->text, app::Black, app::Font16);
    }
}

}  // namespace town
