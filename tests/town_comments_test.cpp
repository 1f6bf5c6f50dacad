// Speech balloons: the comment table, the roll counted in cell arrivals, and where balloons and
// their texts are drawn.
#include "town_support.h"

namespace {

using town::Customer;
using Draw = platform::fake::Draw;

// A seed whose first draw 0..256 is `wantZero ? 0 : not 0`.
std::uint64_t seedWithFirstRoll(bool wantZero) {
    // Seeds are tried from 1 upward with no limit, since a roll over 0..256 soon gives either
    // answer. The probing itself seeds the generator and takes one draw, so a caller must seed
    // again with the returned value before running the code under test.
    for (std::uint64_t seed = 1;; ++seed) {
        platform::seedRandom(seed);
        if ((platform::randomInt(256) == 0) == wantZero) return seed;
    }
}

// A walking figure at cell (10, 10), town pixel (814, 1408), showing comment 1.
Customer figureWithBalloon() {
    // The offsets stay at their defaults, so callers can put the figure at any screen point (sx,
    // sy) by setting the camera to (814 - sx, 1408 - sy). A cell lies at town pixel (334 + 24 * (x
    // + y), 1408 + 12 * (y - x)): for (10, 10) that is 334 + 480 = 814 and 1408.
    Customer cu;
    cu.cellX = 10;
    cu.cellY = 10;
    cu.commentTimer = 2;
    cu.commentIndex = 1;
    return cu;
}

TEST(CommentRoll, TimerCountsDownThenARollMayStartABalloon) {
    struct Case {
        const char* name;
        int timer, index;
        bool rollHits;
        int timerAfter;
        bool indexKept;
    };
    // The second case uses a seed whose roll would hit on purpose. If the arrival that ends a
    // balloon also rolled, the timer would come out as 12 instead of 0.
    const std::vector<Case> cases = {
        {"running balloon counts down", 5, 33, false, 4, true},
        {"last arrival ends it", 1, 33, true, 0, false},  // no roll on the arrival that ends it
        {"no balloon, roll misses", 0, 0, false, 0, true},
        {"no balloon, roll hits", 0, 0, true, 12, false},
    };
    for (const auto& c : cases) {
        const std::uint64_t seed = seedWithFirstRoll(c.rollHits);
        platform::seedRandom(seed);
        // The test takes the same two draws as commentRoll, first the roll and then the index over
        // 0..529, and seeds again so that the function sees the identical sequence. Changing the
        // order or the range of the draws in the function breaks the match on drawnIndex.
        platform::randomInt(256);
        const int drawnIndex = platform::randomInt(529);
        platform::seedRandom(seed);
        Customer cu;
        cu.commentTimer = c.timer;
        cu.commentIndex = c.index;
        town::commentRoll(cu);
        EXPECT_EQ(cu.commentTimer, c.timerAfter) << c.name;
        if (c.indexKept) EXPECT_EQ(cu.commentIndex, c.index) << c.name;
        else if (c.timerAfter == 0) EXPECT_EQ(cu.commentIndex, 0) << c.name;
        else EXPECT_EQ(cu.commentIndex, drawnIndex) << c.name;
    }
}

TEST(CommentRoll, BalloonLastsTwelveCellsAndWaitsOutStops) {
    auto game = test::townGame();
    std::deque<town::Cell> route;
    // The route runs from (50, 49) to (50, 38), exactly as many cells as the timer holds. The
    // balloon therefore ends on the last arrival, where no new roll is made, and the result
    // doesn't depend on the generator.
    for (int k = 1; k <= 12; ++k) route.push_back({50, 50 - k});
    Customer cu;
    cu.cellX = 50;
    cu.cellY = 50;
    cu.state = town::Browsing;
    cu.walking = true;
    cu.facing = town::UpLeft;
    cu.route = route;
    cu.checkPointIndex = 0;
    cu.commentTimer = 12;
    cu.commentIndex = 99;
    game->crowd.customers = {cu};
    // Frame 1 is not a multiple of a spawn interval, so no newcomer joins the list and
    // customers[0] stays the figure being watched.
    game->date.frameInWeek = 1;
    for (int cell = 1; cell <= 12; ++cell) {
        for (int f = 0; f < 24; ++f) town::updateCustomers(*game);
        EXPECT_EQ(game->crowd.customers[0].commentTimer, 12 - cell) << cell;
        EXPECT_EQ(game->crowd.customers[0].commentIndex, cell < 12 ? 99 : 0) << cell;
    }
    // Standing at the browsing point the balloon does not run down.
    EXPECT_FALSE(game->crowd.customers[0].walking);
    game->crowd.customers[0].commentTimer = 4;
    // The run stops one frame short of the 120 a customer stands at a browsing point. One more
    // frame and it would choose a new destination and could start walking again.
    for (int f = 0; f < 119; ++f) town::updateCustomers(*game);
    EXPECT_EQ(game->crowd.customers[0].commentTimer, 4);
}

TEST(CommentDrawing, BalloonAndCentredTextAboveTheFigure) {
    struct Case {
        const char* name;
        std::string text;
        int textWidth;  // the fake's width: 8 px per byte, 16 per double-byte character at 16 px
    };
    const std::vector<Case> cases = {
        {"short", "abc", 24},
        {"double-byte", "いらっしゃい", 96},
        {"empty line", "", 0},
        {"percent sign drawn literally", "50%d", 32},
    };
    for (const auto& c : cases) {
        auto game = test::townGame();
        game->comments[5].text = c.text;
        game->cameraX = 700;
        game->cameraY = 1000;
        Customer cu;
        cu.cellX = 20;
        cu.cellY = 10;  // town pixel (334 + 720 + 4, 1408 - 120 + 2)
        cu.offsetX = 4;
        cu.offsetY = 2;
        cu.commentTimer = 3;
        cu.commentIndex = 5;
        game->crowd.customers = {cu, Customer{}};  // the second has no balloon
        auto& fake = platform::fake::state();
        fake.draws.clear();
        town::drawComments(*game);
        ASSERT_EQ(fake.draws.size(), 2u) << c.name;
        // The figure's point is (358, 290), so the balloon starts at (238, 246). The text is
        // centred on x = 368, ten pixels right of the figure, which is the middle of a 260 px wide
        // balloon: "abc" at 24 px starts at 356. An empty comment still gives a text draw, so two
        // draws are expected in every case.
        const int sx = 1058 - 700, sy = 1290 - 1000;
        EXPECT_EQ(fake.draws[0].kind, Draw::Kind::Image);
        EXPECT_EQ(fake.draws[0].handle, game->balloonImage);
        EXPECT_EQ(std::make_pair(fake.draws[0].x, fake.draws[0].y), std::make_pair(sx - 120, sy - 44)) << c.name;
        EXPECT_TRUE(fake.draws[0].options.transparent);
        EXPECT_EQ(fake.draws[1].kind, Draw::Kind::Text);
        EXPECT_EQ(fake.draws[1].text, c.text);
        EXPECT_EQ(fake.draws[1].colour, core::Black);
        EXPECT_EQ(fake.draws[1].outline, core::White) << c.name << ": ringed to read on any picture";
        EXPECT_EQ(fake.draws[1].handle, game->fonts[core::Font16]);
        EXPECT_EQ(std::make_pair(fake.draws[1].x, fake.draws[1].y), std::make_pair(sx + 10 - c.textWidth / 2, sy - 30))
            << c.name;
    }
}

// A figure at the edge of the view still shows its whole balloon, with the text inside it.
TEST(CommentDrawing, BalloonsStayInsideTheScreenNearEveryEdge) {
    auto game = test::townGame();
    game->comments[1].text = "いらっしゃい";  // 96 px wide in the fake
    const Customer cu = figureWithBalloon();
    struct Case {
        const char* name;
        int sx, sy;  // the figure's point on the screen
    };
    // The outermost points, -20 and 640 across and -36 and 480 down, are the last at which a
    // figure still counts as in view. One pixel further and there would be no draws to check.
    const Case cases[] = {
        {"half off the left", -20, 200}, {"at the left", 0, 200},     {"near the left", 100, 200},
        {"at the right", 640, 200},      {"near the right", 560, 200}, {"above the top", 300, -36},
        {"at the top", 300, 20},         {"at the bottom", 300, 480},  {"top-left corner", -20, -36},
        {"bottom-right corner", 640, 480},
    };
    for (const Case& c : cases) {
        game->cameraX = 814 - c.sx;
        game->cameraY = 1408 - c.sy;
        game->crowd.customers = {cu};
        auto& fake = platform::fake::state();
        fake.draws.clear();
        town::drawComments(*game);
        ASSERT_EQ(fake.draws.size(), 2u) << c.name;
        const Draw& balloon = fake.draws[0];
        const Draw& text = fake.draws[1];
        EXPECT_GE(balloon.x, 0) << c.name;
        EXPECT_GE(balloon.y, 0) << c.name;
        EXPECT_LE(balloon.x + 260, 640) << c.name;
        EXPECT_LE(balloon.y + 44, 480) << c.name;
        EXPECT_GE(text.x, balloon.x) << c.name;
        EXPECT_LE(text.x + 96, balloon.x + 260) << c.name;
        EXPECT_EQ(text.y, balloon.y + 14) << c.name;
        // Only the edge it would cross moves the balloon: otherwise it stays over the figure.
        if (c.sx - 120 >= 0 && c.sx + 140 <= 640) {
            EXPECT_EQ(balloon.x, c.sx - 120) << c.name;
        }
        const core::ScreenRows band = core::messageBand(*game);
        // The balloon wants the rows from sy - 44 to sy. Its height is checked only where those
        // rows fit on the screen and stay clear of the message band, because otherwise it is moved
        // on purpose.
        if (c.sy - 44 >= 0 && c.sy <= 480 && (c.sy <= band.top || c.sy - 44 >= band.bottom)) {
            EXPECT_EQ(balloon.y, c.sy - 44) << c.name;
        }
    }
}

// The message log is drawn over the town at the foot of the screen: a balloon of a figure at any
// height, at any place across, stands clear of the log's rows, as near the figure as it can.
TEST(CommentDrawing, NoBalloonReachesIntoTheMessageLogsBand) {
    auto game = test::townGame();
    game->comments[1].text = "いらっしゃい";
    game->layoutPoints.insert_or_assign("MESSAGE_START", core::Point{12, 348});  // as the game's own table
    const core::ScreenRows band = core::messageBand(*game);
    int w = 260, h = 44;
    platform::imageSize(game->balloonImage, w, h);
    ASSERT_LT(band.top, band.bottom);
    // Without this room the later checks would contradict each other: a balloon pushed to band.top
    // - h would have a negative y, while the sweep also demands y >= 0.
    ASSERT_GE(band.top, h) << "a balloon fits above the band";
    const Customer cu = figureWithBalloon();
    // The sweep covers the full range of heights at which a figure is in view, 259 of them, each
    // at seven places across, so both edges of the band are crossed in small steps.
    for (int sy = -36; sy <= 480; sy += 2) {
        for (const int sx : {-20, 0, 12, 150, 320, 500, 640}) {
            game->cameraX = 814 - sx;
            game->cameraY = 1408 - sy;
            game->crowd.customers = {cu};
            auto& fake = platform::fake::state();
            fake.draws.clear();
            town::drawComments(*game);
            ASSERT_EQ(fake.draws.size(), 2u) << sx << "," << sy;
            const Draw& balloon = fake.draws[0];
            EXPECT_TRUE(balloon.y + h <= band.top || balloon.y >= band.bottom) << sx << "," << sy;
            EXPECT_GE(balloon.y, 0) << sx << "," << sy;
            EXPECT_LE(balloon.y + h, 480) << sx << "," << sy;
            // This is a strict overlap test, so a balloon that just touches the band stays where
            // it is. One that overlaps must sit on the upper edge even when the figure stands low
            // in the band and the space below might be nearer.
            if (sy - 44 < band.bottom && sy - 44 + h > band.top) {
                EXPECT_EQ(balloon.y, band.top - h) << sx << "," << sy << ": on the band's top edge";
            }
        }
    }
}

TEST(CommentDrawing, FiguresOutsideTheViewShowNoBalloon) {
    auto game = test::townGame();
    const Customer cu = figureWithBalloon();
    struct Case {
        int cameraX, cameraY;
        bool drawn;
    };
    // 21 px left of the view: the balloon would still reach 99 px into the screen.
    for (const Case c : {Case{834, 1300, true}, Case{835, 1300, false}, Case{700, 1445, false}, Case{700, 927, false}}) {
        // With the figure at town pixel (814, 1408), the four cameras put it at x = -20, x = -21,
        // y = -37 and y = 481 on the screen. The last three are each one pixel past the limit, so
        // the figure's own point decides, not whether part of the balloon would show.
        game->cameraX = c.cameraX;
        game->cameraY = c.cameraY;
        game->crowd.customers = {cu};
        platform::fake::state().draws.clear();
        town::drawComments(*game);
        EXPECT_EQ(platform::fake::state().draws.empty(), !c.drawn) << c.cameraX << "," << c.cameraY;
    }
}

// A comment table shorter than the roll's 530 lines is reported by its loader; the drawing skips
// an index beyond it and reports nothing.
TEST(CommentDrawing, IndexBeyondTheTableDrawsNothing) {
    auto game = test::townGame();
    game->comments.resize(100);
    Customer cu;
    cu.cellX = 50;
    cu.cellY = 50;
    cu.commentTimer = 2;
    cu.commentIndex = 300;
    game->crowd.customers = {cu, cu};
    game->cameraX = 2120;
    game->cameraY = 1250;
    platform::fake::state().draws.clear();
    town::drawComments(*game);
    town::drawComments(*game);
    EXPECT_TRUE(platform::fake::state().draws.empty());
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

TEST(CommentLoading, EveryLineIsACommentEmptyOnesIncluded) {
    test::resetMachine();
    test::installTownData();
    // The file is set after installTownData so that this text is the one loaded. A comment's index
    // is its position in the file, so dropping the empty line would shift those after it. The
    // comma and the tab belong to the text, and the final line break adds no fourth comment.
    platform::fake::state().dataFiles["Data/Comment/comment_info.csv"] = "first, with comma\r\n\r\n\tthird\r\n";
    Game game;
    town::loadComments(game);
    ASSERT_EQ(game.comments.size(), 3u);
    EXPECT_EQ(game.comments[0].text, "first, with comma");
    EXPECT_EQ(game.comments[1].text, "");
    EXPECT_EQ(game.comments[2].text, "\tthird");
    EXPECT_EQ(game.comments[2].index, 2);
    EXPECT_GE(game.balloonImage, 0);
}

}  // namespace
