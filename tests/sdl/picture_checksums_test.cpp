// Checksums of the real game's pictures, drawn offscreen from the project's own Data/: the town
// at every goods level and season, with and without the placed objects and the road, every
// floor, wall and clerk style at every shop stage, every menu screen over the town, and a
// seeded session driven by key presses from the title into the town with walking customers
// and balloons. Faster drawing must leave every one of these pictures byte for byte as it was.
//
// The expected values live in picture_checksums.txt next to this file. After a change that is
// meant to alter pictures (new art, a new text style), write the file anew with
//   VELTRASK_RECORD_CHECKSUMS=1 ctest --test-dir build -R PictureChecksums
// and check the changed pictures before committing it: with VELTRASK_PICTURE_DIR=FOLDER set,
// every picture is also written there as NAME.png.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ChecksumFile = fs::path(VELTRASK_SOURCE_DIR) / "tests/sdl/picture_checksums.txt";

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::map<std::string, std::string> readExpected() {
    std::map<std::string, std::string> expected;
    std::ifstream in(ChecksumFile);
    std::string name, sum;
    while (in >> name >> sum) expected[name] = sum;
    return expected;
}

class PictureChecksums : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(VELTRASK_SOURCE_DIR) / "Data/Font/meiryo.ttc"))
            GTEST_SKIP() << "the game's font is not in place (scripts/setup.sh places it)";
        platform::sdl::setDataRoot(VELTRASK_SOURCE_DIR);
        platform::Config config = app::platformConfig();
        ASSERT_TRUE(platform::sdl::initHeadless(config));
        platform::seedRandom(1);
        app::registerGameFont();
        game = std::make_unique<Game>();
        app::startupInit(*game);
        app::loadCommonData(*game);
    }

    void TearDown() override {
        game.reset();
        platform::shutdown();
        platform::sdl::setDataRoot(".");
    }

    // Records the checksum of the frame just drawn under `name`.
    void take(const std::string& name) {
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(platform::sdl::readFrame(rgba));
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv1a(rgba)));
        taken.emplace_back(name, text);
        if (const char* folder = std::getenv("VELTRASK_PICTURE_DIR"); folder && *folder) {
            EXPECT_TRUE(platform::sdl::saveFramePng((fs::path(folder) / (name + ".png")).string())) << name;
        }
    }

    // The in-game picture of the current state, drawn without an update.
    void drawTownNow(const std::string& name) {
        town::rebuildTownMap(*game);
        platform::clearScreen();
        app::drawInGame(*game);
        take(name);
    }

    // Camera that shows a cell of the map near the middle of the screen.
    void lookAt(int cellX, int cellY) {
        const int px = 320 + 24 * (cellX + cellY), py = 1428 + 12 * (cellY - cellX);
        game->cameraX = std::clamp(px - 320, 0, town::CameraMaxX);
        game->cameraY = std::clamp(py - 240, 0, town::CameraMaxY);
    }

    // Compares everything taken with the file, or writes the file when asked to record.
    void compareWithFile() {
        if (const char* record = std::getenv("VELTRASK_RECORD_CHECKSUMS"); record && *record) {
            std::ofstream out(ChecksumFile);
            for (const auto& [name, sum] : taken) out << name << ' ' << sum << '\n';
            GTEST_SKIP() << "recorded " << taken.size() << " checksums in " << ChecksumFile;
        }
        const auto expected = readExpected();
        ASSERT_FALSE(expected.empty()) << "no checksums in " << ChecksumFile;
        for (const auto& [name, sum] : taken) {
            const auto found = expected.find(name);
            if (found == expected.end()) {
                ADD_FAILURE() << "no expected checksum for " << name;
                continue;
            }
            EXPECT_EQ(found->second, sum) << "the picture " << name << " changed";
        }
    }

    std::unique_ptr<Game> game;
    std::vector<std::pair<std::string, std::string>> taken;
};

// The shop's cells: where the first floor style changes the map.
town::Cell shopCell(const Game& game) {
    for (const auto& style : game.floorStyles) {
        for (const auto& stage : style.patches) {
            if (!stage.empty()) return town::Cell{stage.front().x, stage.front().y};
        }
    }
    return town::Cell{50, 50};
}

TEST_F(PictureChecksums, TownAtEveryLevelSeasonAndDecorationMenusAndADrivenSession) {
    game->scene = app::InGame;
    const town::Cell shop = shopCell(*game);
    const int seasonMonths[4] = {0, 2, 5, 8};  // winter, spring, summer, autumn

    for (int level = 0; level < town::LevelCount; ++level) {
        for (const int month : seasonMonths) {
            game->shop = economy::ShopState{};
            economy::newGameShopState(game->shop);
            game->shop.goodsLevel = level;
            game->date.month = month;
            game->cameraX = 2120;
            game->cameraY = 1250;
            drawTownNow("level" + std::to_string(level) + "-month" + std::to_string(month) + "-start");

            game->shop.shopStage = level % 3;
            game->shop.publicLevel = 7;
            game->shop.milestoneObjectPlaced.fill(true);
            lookAt(shop.x, shop.y);
            drawTownNow("level" + std::to_string(level) + "-month" + std::to_string(month) + "-shop-objects-road");
        }
    }

    game->shop = economy::ShopState{};
    economy::newGameShopState(game->shop);
    game->date.month = 5;
    lookAt(shop.x, shop.y);
    for (int stage = 0; stage < 3; ++stage) {
        game->shop.shopStage = stage;
        for (int i = 0; i < static_cast<int>(game->floorStyles.size()); ++i) {
            game->shop.floorStyle = i;
            drawTownNow("stage" + std::to_string(stage) + "-floor" + std::to_string(i));
        }
        game->shop.floorStyle = 0;
        for (int i = 0; i < static_cast<int>(game->wallStyles.size()); ++i) {
            game->shop.wallStyle = i;
            drawTownNow("stage" + std::to_string(stage) + "-wall" + std::to_string(i));
        }
        game->shop.wallStyle = 0;
        for (int i = 0; i < static_cast<int>(game->clerkFigures.size()); ++i) {
            game->shop.clerkStyle = i;
            drawTownNow("stage" + std::to_string(stage) + "-clerk" + std::to_string(i));
        }
        game->shop.clerkStyle = 0;
    }

    // Every menu screen at its first step over the town (the dimmed town below).
    game->menuOpen = true;
    for (int screen = menus::MainMenu; screen <= menus::ConfigMenu; ++screen) {
        game->menu.screen = screen;
        drawTownNow("menu" + std::to_string(screen));
    }
    game->menuOpen = false;
    game->menu.screen = menus::MainMenu;

    // A seeded session from a fresh start: the title, a new game, its story and the first game
    // weeks of the town with customers walking in and buying, the fade overlays included.
    TearDown();
    SetUp();
    for (int frame = 0; frame < 4800; ++frame) {
        platform::sdl::InputFrame input;
        // Z starts a new game; X taps page through the story and close the welcome notice.
        if (frame == 30) input.keys.insert(platform::KeyZ);
        if (frame >= 200 && frame <= 1400 && frame % 60 == 20) input.keys.insert(platform::KeyX);
        platform::sdl::queueInput(input);
        ASSERT_TRUE(app::runFrame(*game)) << "the session ended at frame " << frame;
        if (frame % 120 == 0) take("session-frame" + std::to_string(frame));
    }

    // A crowd in view in every figure, facing and step, half of them with a balloon.
    std::vector<town::Cell> visible;
    for (int y = 0; y < town::MapSize; ++y) {
        for (int x = 0; x < town::MapSize; ++x) {
            const int px = 320 + 24 * (x + y) - game->cameraX, py = 1428 + 12 * (y - x) - game->cameraY;
            if (px >= 0 && px < 620 && py >= 40 && py < 440 && town::isWalkable(*game, x, y)) visible.push_back({x, y});
        }
    }
    ASSERT_FALSE(visible.empty());
    game->crowd.customers.clear();
    for (int i = 0; i < 120; ++i) {
        town::Customer c;
        const town::Cell at = visible[static_cast<std::size_t>(i * 37) % visible.size()];
        c.cellX = at.x;
        c.cellY = at.y;
        c.kind = i % 10;
        c.facing = i % 4;
        c.animFrame = i % 6;
        c.walking = i % 3 != 0;
        c.offsetX = (i % 5) * 2 - 4;
        c.offsetY = (i % 7) - 3;
        if (i % 2 == 0) {
            c.commentTimer = 12;
            c.commentIndex = (i * 7) % static_cast<int>(game->comments.size());
        }
        game->crowd.customers.push_back(std::move(c));
    }
    town::sortCustomers(game->crowd.customers);
    platform::clearScreen();
    app::drawInGame(*game);
    take("crowd-with-balloons");
    compareWithFile();
}

}  // namespace
