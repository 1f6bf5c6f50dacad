// The ending roll: lines entering at their frames and rising, the line that stops, the parade,
// the music, and the return to the town with the game as it was.
#include "app_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lies past frame 4201, where the roll ends, so an entry with this frame does not enter. The yOf
// helper below also returns it for a line that is not on screen, as no line's y comes near it.
constexpr std::int32_t Never = 100000;

// Twenty entries numbered by position that never enter, with the given (number, frame) changed.
std::vector<app::EndingEntry> entries(std::initializer_list<std::pair<std::int32_t, std::int32_t>> frames) {
    // The entry's number equals its position, so an override such as {19, 10} can use the number
    // as the index. The fonts cycle through 0, 1 and 2, which are all drawable, so a test that
    // wants a bad font has to set one itself.
    std::vector<app::EndingEntry> out;
    for (std::int32_t n = 0; n < 20; ++n) out.push_back({n, Never, n % 3, "line" + std::to_string(n)});
    for (const auto& [number, frame] : frames) out[static_cast<std::size_t>(number)].frame = frame;
    return out;
}

std::unique_ptr<Game> rollingGame(std::vector<app::EndingEntry> table) {
    auto game = apptest::sceneGame();
    game->endingEntries = std::move(table);
    game->scene = app::EndingRoll;
    return game;
}

// Keeps the order of the list, so comparing the result with a LineList checks which lines are on
// screen, where they are and in which order they entered.
std::vector<std::pair<std::int32_t, std::int32_t>> linesOf(const Game& game) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& l : game.endingLines) out.emplace_back(l.number, l.y);
    return out;
}

using LineList = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(EndingRoll, LinesEnterAtTheirFramesRiseAndLeave) {
    auto game = rollingGame(entries({{0, 1}, {1, 1}, {2, 0}, {3, -5}, {4, 4201}, {5, 3}, {19, 10}}));
    game->shop.money = 123456;
    game->date = {3, 4, 1, 200};
    game->crowd.customers.resize(2);

    // A line has already risen once in the update that brings it in, so it is first seen at 499.
    app::updateEnding(*game);
    EXPECT_EQ(linesOf(*game), (LineList{{0, 499}, {1, 499}})) << "same frame: both, in table order";
    app::updateEnding(*game);
    app::updateEnding(*game);
    EXPECT_EQ(linesOf(*game), (LineList{{0, 497}, {1, 497}, {5, 499}}));

    // Line 19 enters at frame 10 and stops 280 frames later at y 220.
    int update = 3;
    auto yOf = [&](std::int32_t number) {
        for (const auto& l : game->endingLines)
            if (l.number == number) return l.y;
        return Never;
    };
    while (update < 10 + 278) {
        app::updateEnding(*game);
        ++update;
    }
    EXPECT_EQ(yOf(19), 221);
    app::updateEnding(*game);
    ++update;
    // The 280 counts the update in which the line entered: updates 10 to 289.
    EXPECT_EQ(yOf(19), 220) << "280 updates after it entered";

    // Line 0 entered at frame 1 and is gone 551 updates later.
    while (update < 550) {
        app::updateEnding(*game);
        ++update;
    }
    EXPECT_EQ(yOf(0), -50);
    app::updateEnding(*game);
    EXPECT_EQ(yOf(0), Never);
    ++update;

    while (update < 4200) {
        app::updateEnding(*game);
        ++update;
        // Checked after each update, since a line that entered and left again would not show in
        // the final list. ASSERT stops at the first failure instead of repeating it for thousands
        // of updates.
        ASSERT_EQ(yOf(2), Never);
        ASSERT_EQ(yOf(3), Never);
        ASSERT_EQ(yOf(4), Never);
    }
    EXPECT_EQ(linesOf(*game), (LineList{{19, 220}})) << "line 19 stays until the end";
    EXPECT_EQ(game->scene, app::EndingRoll);

    app::updateEnding(*game);  // frame 4201: the entry of that frame is never shown
    EXPECT_EQ(game->scene, app::InGame);
    EXPECT_EQ(game->endingFrame, 0);
    EXPECT_TRUE(game->endingLines.empty());
    // Money, date and customers were set before the roll began. Finding them unchanged, the frame
    // within the week included, shows that 4201 updates of the roll neither ran the town's clock
    // nor reset the game.
    EXPECT_EQ(game->shop.money, 123456);
    EXPECT_EQ(game->date.month, 4);
    EXPECT_EQ(game->date.frameInWeek, 200);
    EXPECT_EQ(game->crowd.customers.size(), 2u);
    EXPECT_EQ(game->fadeMode, app::FadingIn) << "the town fades in from the roll's black";
    EXPECT_EQ(game->fadeAlpha, 0);
    // No frame loop runs here to carry the fade to its end, so it is cleared by hand before the
    // scene is set back to the roll.
    game->fadeMode = app::FadeNone;

    // A second roll starts from frame 0 with an empty list.
    game->scene = app::EndingRoll;
    app::updateEnding(*game);
    EXPECT_EQ(game->endingFrame, 1);
    EXPECT_EQ(linesOf(*game), (LineList{{0, 499}, {1, 499}}));
}

// Run by the frame loop: the last roll frame is black, the town then shows through an overlay
// that lightens every frame and is gone 26 frames later, with the town running underneath.
TEST(EndingRoll, TheTownFadesInAfterTheRoll) {
    auto game = rollingGame(entries({}));
    // One frame short of the end, so the first runFrame below performs the change to the town.
    game->endingFrame = 4200;
    auto& fake = platform::fake::state();
    ASSERT_TRUE(app::runFrame(*game));
    EXPECT_EQ(game->scene, app::InGame);
    std::vector<int> overlay;  // the black overlay's alpha in each frame; 0 when none is drawn
    // Takes the last black picture of the frame, because the roll also draws that picture as its
    // background and the fade overlay comes after the scene.
    auto lastBlack = [&] {
        int alpha = 0;
        for (const auto& d : fake.draws)
            if (d.kind == platform::fake::Draw::Kind::Image && d.handle == game->blackImage) alpha = d.options.alpha;
        return alpha;
    };
    overlay.push_back(lastBlack());
    // With the frame before the loop this gives 28 values, indexes 0 to 27, so the frames after
    // the fade has finished are looked at too.
    for (int frame = 0; frame < 27; ++frame) {
        ASSERT_TRUE(app::runFrame(*game));
        overlay.push_back(lastBlack());
    }
    EXPECT_EQ(overlay.front(), 246);
    // Sorted when read backwards means that no value is higher than the one before it. Equal
    // neighbours pass, which the zeros at the end need.
    EXPECT_TRUE(std::is_sorted(overlay.rbegin(), overlay.rend())) << "lightens without a step back";
    // From 246 the overlay loses 10 a frame: 246 - 24 * 10 = 6. The next step finds nothing left
    // to draw.
    EXPECT_EQ(overlay[24], 6);
    EXPECT_EQ(overlay[25], 0) << "the 26th frame completes the fade";
    EXPECT_EQ(game->fadeMode, app::FadeNone);
    EXPECT_EQ(game->scene, app::InGame);
}

TEST(EndingRoll, EndingMusicIsRestartedOnlyBeforeFrame3000AndStopsAtTheEnd) {
    auto game = rollingGame(entries({}));
    const int music = game->musicHandles[core::EndingMusic];
    // Reads the counter afresh on each call, so the same lambda gives the count before and after
    // an update.
    auto plays = [&] { return platform::fake::state().sounds[static_cast<std::size_t>(music)].plays; };
    app::updateEnding(*game);
    EXPECT_TRUE(apptest::isPlaying(music));
    EXPECT_EQ(plays(), 1);
    while (game->endingFrame < 2998) app::updateEnding(*game);
    EXPECT_EQ(plays(), 1) << "not restarted while it plays";
    // Makes the music look as if it had run out. An update at frame 2999 then starts it again,
    // while the same situation at frame 3000 leaves it silent.
    platform::fake::finishSound(music);
    app::updateEnding(*game);  // frame 2999
    EXPECT_EQ(plays(), 2);
    platform::fake::finishSound(music);
    app::updateEnding(*game);  // frame 3000
    EXPECT_EQ(plays(), 2);
    // The music ran out above and the roll no longer restarts it, so it is started by hand to give
    // the end of the roll something to stop.
    platform::playSound(music);
    while (game->scene == app::EndingRoll) app::updateEnding(*game);
    EXPECT_FALSE(apptest::isPlaying(music));
}

TEST(EndingRoll, DrawsOverBlackWithTheParadeAndCentredWhiteText) {
    auto game = rollingGame(entries({}));
    game->endingEntries[18].text = "見えない";
    game->endingEntries[7] = {7, Never, 2, "ABCD"};
    game->endingLines = {{7, 300}, {18, 150}};
    ASSERT_EQ(game->crowd.npcCells.size(), 120u);
    platform::clearScreen();
    app::drawEnding(*game);
    const auto& draws = platform::fake::state().draws;
    // One background, one text and ten parade figures. The checks below go by position, so this
    // size has to hold before any of them is read.
    ASSERT_EQ(draws.size(), 12u);
    EXPECT_EQ(draws[0].handle, game->blackImage);
    EXPECT_EQ(std::make_pair(draws[0].x, draws[0].y), std::make_pair(0, 0));
    EXPECT_EQ(draws[0].options.alpha, 255);

    EXPECT_EQ(draws[1].text, "ABCD");
    EXPECT_EQ(draws[1].handle, game->fonts[core::Font24]);
    EXPECT_EQ(draws[1].colour, core::White);
    EXPECT_EQ(std::make_pair(draws[1].x, draws[1].y), std::make_pair(320 - 48 / 2, 300));  // 4 x 12 px
    for (int k = 0; k < 10; ++k) {
        const auto& d = draws[static_cast<std::size_t>(2 + k)];
        // The 120 cells are taken in ten groups of 12, and the third cell of each group is drawn:
        // 2, 14, 26 and so on up to 110.
        EXPECT_EQ(d.handle, game->crowd.npcCells[static_cast<std::size_t>(k * 12 + 2)]) << k;
        // The figures stand 20 pixels apart, from x 220 to 220 + 20 * 9 = 400.
        EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(220 + 20 * k, 150)) << k;
        EXPECT_TRUE(d.options.transparent);
    }
    EXPECT_FALSE(platform::fake::drewText("見えない"));
}

// The loader keeps fonts within 0..2 (reporting a value outside); an entry given another font
// after loading is skipped by the drawing, which reports nothing.
TEST(EndingRoll, AnEntryWithAnUnknownFontIsNotDrawn) {
    auto game = rollingGame(entries({}));
    game->endingEntries[3].font = 5;
    game->endingLines = {{3, 100}, {4, 120}};
    for (int i = 0; i < 3; ++i) {
        platform::clearScreen();
        app::drawEnding(*game);
    }
    EXPECT_FALSE(platform::fake::drewText("line3"));
    EXPECT_TRUE(platform::fake::drewText("line4"));
    EXPECT_TRUE(platform::fake::state().messageBoxes.empty());
}

TEST(EndingRoll, LoadsTheEntriesAfterTheHeader) {
    test::resetMachine();
    auto& fake = platform::fake::state();
    // The first line is the header and is dropped. The blank line at the end must not become a
    // third entry, and the space in "x y" stays part of the text because fields are split at
    // commas and tabs.
    fake.dataFiles["Data/Ending/ending_info.csv"] = "number,frame,font,text\r\n0,60,2,題名\r\n1,100,0,x y\r\n\r\n";
    Game game;
    app::loadEndingEntries(game);
    ASSERT_EQ(game.endingEntries.size(), 2u);
    EXPECT_EQ(game.endingEntries[0].frame, 60);
    EXPECT_EQ(game.endingEntries[0].font, 2);
    EXPECT_EQ(game.endingEntries[0].text, "題名");
    EXPECT_EQ(game.endingEntries[1].text, "x y");

    // Starts again with a fresh machine, so the boxes collected below come from this load alone. A
    // missing file leaves the table empty and shows the reading message first, then the closing
    // one.
    test::resetMachine();
    platform::fake::state().missingDataFiles.insert("Data/Ending/ending_info.csv");
    Game missing;
    app::loadEndingEntries(missing);
    EXPECT_TRUE(missing.endingEntries.empty());
    std::vector<std::string> boxes;
    for (const auto& b : platform::fake::state().messageBoxes) boxes.push_back(b.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"エンディング情報ファイル読込に失敗しました", "エンディング情報ファイル終了エラー"}));
}

}  // namespace
