// The config screen: volumes heard while adjusting and restored when backing out, the colour
// choice, the level limits, save and quit behind their confirmation, and the volume marks.
#include "menus_fixture.h"

namespace {

using namespace platform;
using menutest::pressInMenu;
using menutest::takeEffects;

// The values are what menu.configItem holds, and the enum is unscoped so that an Item converts to
// that number when passed to configScreen.
enum Item { Save = 0, Load = 1, Quit = 2, TextColour = 3, Music = 4, Sound = 5 };

// Opens the config screen directly on one item. The step is left as menuGame set it, and tests
// that press KeyZ first rely on that being 0, the step for choosing an item.
std::unique_ptr<Game> configScreen(std::int32_t item) {
    auto game = menutest::menuGame();
    game->menu.screen = menus::ConfigMenu;
    game->menu.configItem = item;
    return game;
}

// The volume every handle of the group holds in the fake machine.
int platformVolume(const Game& game, bool music) {
    const int handle = music ? game.musicHandles[0] : game.soundHandles[0];
    return platform::fake::state().sounds[static_cast<std::size_t>(handle)].volume;
}

TEST(ConfigMenu, VolumeIsHeardWhileAdjustingAndRestoredWhenBackingOut) {
    struct Case {
        const char* name;
        Item item;
        std::vector<std::vector<int>> leave;  // presses after raising the level from 5 to 8
        std::int32_t levelAfter;
        // Only the last entry is compared, with the last effect of all the leaving presses.
        std::vector<int> lastEffects;
    };
    // In the longer lists the first KeyZ goes from adjusting to the confirmation, an arrow moves
    // to 取り消す, and the second KeyZ takes it. KeyRight and KeyLeft both get there because there are
    // two choices.
    const std::vector<Case> cases = {
        {"music: Cancel in adjust", Music, {{KeyX}}, 5, {core::Cancel}},
        {"music: 取り消す in the confirmation", Music, {{KeyZ}, {KeyRight}, {KeyZ}}, 5, {core::Cancel}},
        {"music: Cancel in the confirmation", Music, {{KeyZ}, {KeyX}}, 5, {core::Cancel}},
        {"music: 確定する keeps the level", Music, {{KeyZ}, {KeyZ}}, 8, {core::Confirm}},
        {"sound: Cancel in adjust", Sound, {{KeyX}}, 5, {core::Cancel}},
        {"sound: 取り消す in the confirmation", Sound, {{KeyZ}, {KeyLeft}, {KeyZ}}, 5, {core::Cancel}},
        {"sound: 確定する keeps the level", Sound, {{KeyZ}, {KeyZ}}, 8, {core::Confirm}},
    };
    for (const Case& c : cases) {
        auto game = configScreen(c.item);
        const bool music = c.item == Music;
        std::int32_t& level = music ? game->musicVolume : game->soundVolume;
        level = 5;
        pressInMenu(*game, {KeyZ});
        ASSERT_EQ(game->menu.configStep, 1) << c.name;
        EXPECT_EQ(game->menu.savedVolumeLevel, 5) << c.name;
        for (int i = 0; i < 3; ++i) pressInMenu(*game, {KeyRight});
        EXPECT_EQ(level, 8) << c.name;
        EXPECT_EQ(platformVolume(*game, music), 160) << c.name << ": heard at once";
        // Drops the sounds of entering and adjusting, so the effects read below belong to the
        // leaving presses.
        takeEffects(*game);
        for (const auto& keys : c.leave) pressInMenu(*game, keys);
        EXPECT_EQ(level, c.levelAfter) << c.name;
        // A level counts 20 at the platform: 8 gives 160 and 5 gives 100. Checking it again here
        // shows that backing out resets the playing volume too, not just the stored level.
        EXPECT_EQ(platformVolume(*game, music), c.levelAfter * 20) << c.name;
        const auto effects = takeEffects(*game);
        ASSERT_FALSE(effects.empty()) << c.name;
        EXPECT_EQ(effects.back(), c.lastEffects.back()) << c.name;
        // Either way out clears the working state and leaves the cursor on the same item, so
        // nothing carries over into the next adjustment.
        EXPECT_EQ(game->menu.configStep, 0) << c.name;
        EXPECT_EQ(game->menu.savedVolumeLevel, 0) << c.name;
        EXPECT_FALSE(game->menu.configCancelChosen) << c.name;
        EXPECT_EQ(game->menu.configItem, c.item) << c.name;
    }
}

TEST(ConfigMenu, LevelsStopAtZeroAndTenWithTheCursorSoundAllTheSame) {
    struct Case {
        Item item;
        std::int32_t level;
        int key;
    };
    const std::vector<Case> cases = {
        {Music, 10, KeyRight}, {Music, 0, KeyLeft}, {Sound, 10, KeyRight}, {Sound, 0, KeyLeft}};
    for (const Case& c : cases) {
        auto game = configScreen(c.item);
        // Sets the adjust step directly, so the key under test is the only press and the effects
        // must be exactly one cursor sound.
        game->menu.configStep = 1;
        std::int32_t& level = c.item == Music ? game->musicVolume : game->soundVolume;
        level = c.level;
        pressInMenu(*game, {c.key});
        EXPECT_EQ(level, c.level) << c.item;
        EXPECT_EQ(takeEffects(*game), std::vector<int>{core::Cursor}) << c.item;
    }
}

TEST(ConfigMenu, TheColourChoiceStartsAtTheColourInUse) {
    struct Case {
        const char* name;
        std::int32_t inUse;
        const char* shownFirst;
        std::vector<std::vector<int>> presses;  // after entering the adjust step
        std::int32_t colourAfter;
        const char* shown;  // colour name drawn before leaving
    };
    // The choice wraps over five colours: two to the right of 3 passes 4 and comes to 0, and left
    // of 0 comes to 4. The out-of-range 9 counts as 0, so one to the right gives 1.
    const std::vector<Case> cases = {
        {"confirm without moving", 3, "黄", {{KeyZ}, {KeyZ}}, 3, "黄"},
        {"two to the right", 3, "黄", {{KeyRight}, {KeyRight}, {KeyZ}, {KeyZ}}, 0, "黒"},
        {"left from black wraps to blue", 0, "黒", {{KeyLeft}, {KeyZ}, {KeyZ}}, 4, "青"},
        {"an out-of-range colour starts at black", 9, "黒", {{KeyRight}, {KeyZ}, {KeyZ}}, 1, "白"},
        {"Cancel keeps the colour in use", 3, "黄", {{KeyRight}, {KeyX}}, 3, nullptr},
        {"取り消す keeps the colour in use", 3, "黄", {{KeyRight}, {KeyZ}, {KeyRight}, {KeyZ}}, 3, nullptr},
    };
    for (const Case& c : cases) {
        auto game = configScreen(TextColour);
        game->textColour = c.inUse;
        pressInMenu(*game, {KeyZ});
        ASSERT_EQ(game->menu.configStep, 1) << c.name;
        EXPECT_TRUE(menutest::hasText(menutest::drawMenuFrame(*game), c.shownFirst)) << c.name;
        // Holds back the last press so that the chosen colour can be drawn while the choice is
        // still open; textColour is checked after that press.
        for (std::size_t i = 0; i + 1 < c.presses.size(); ++i) pressInMenu(*game, c.presses[i]);
        if (c.shown) {
            EXPECT_TRUE(menutest::hasText(menutest::drawMenuFrame(*game), c.shown)) << c.name;
        }
        pressInMenu(*game, c.presses.back());
        EXPECT_EQ(game->textColour, c.colourAfter) << c.name;
        EXPECT_EQ(game->menu.configStep, 0) << c.name;
    }
}

TEST(ConfigMenu, SaveAndQuitActWithoutASound) {
    auto game = configScreen(Save);
    pressInMenu(*game, {KeyZ});
    // Save has nothing to adjust, so KeyZ goes past step 1 to the confirmation.
    ASSERT_EQ(game->menu.configStep, 2);
    takeEffects(*game);
    pressInMenu(*game, {KeyZ});  // the fake's dialog answers "cancelled"
    EXPECT_EQ(platform::fake::state().dialogsShown.size(), 1u);
    EXPECT_EQ(game->menu.configStep, 0);
    EXPECT_TRUE(takeEffects(*game).empty());
    EXPECT_FALSE(game->quitRequested);

    auto quitting = configScreen(Quit);
    pressInMenu(*quitting, {KeyZ});
    takeEffects(*quitting);
    pressInMenu(*quitting, {KeyZ});
    EXPECT_TRUE(quitting->quitRequested);
    EXPECT_TRUE(takeEffects(*quitting).empty());

    auto cancelled = configScreen(Quit);
    pressInMenu(*cancelled, {KeyZ});
    // The move to the second choice has to count before KeyZ in the same call; otherwise this
    // would quit like the case above.
    pressInMenu(*cancelled, {KeyRight, KeyZ});
    EXPECT_FALSE(cancelled->quitRequested);
    EXPECT_EQ(cancelled->menu.configStep, 0);
}

TEST(ConfigMenu, VolumeMarksFollowTheLiveLevel) {
    struct Case {
        std::int32_t level;
        std::vector<int> marks;  // 0 empty, 1 half, 2 full
    };
    // Each of the five marks stands for two levels: 5 gives two full marks and a half one, 9 gives
    // four full and a half.
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0, 0}}, {1, {1, 0, 0, 0, 0}}, {2, {2, 0, 0, 0, 0}},
        {5, {2, 2, 1, 0, 0}}, {9, {2, 2, 2, 2, 1}}, {10, {2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        auto game = configScreen(Sound);
        game->menu.configStep = 1;
        game->soundVolume = c.level;
        // Collects the marks in drawing order. The comparison is exact, so a single row of five
        // may use these images in the frame.
        std::vector<int> marks;
        for (const auto& d : menutest::drawMenuFrame(*game))
            for (int m = 0; m < 3; ++m)
                if (d.kind == platform::fake::Draw::Kind::Image &&
                    d.handle == game->menu.gradeImages[static_cast<std::size_t>(m)])
                    marks.push_back(m);
        EXPECT_EQ(marks, c.marks) << c.level;
    }
}

}  // namespace
