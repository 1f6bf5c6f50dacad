// Checksums of the real game's pictures, drawn offscreen from the project's own Data/: the town
// at every goods level and season, with and without the placed objects and the road, every
// floor, wall and clerk style at every shop stage, every menu screen over the town, and a
// seeded session driven by key presses from the title into the town with walking customers
// and balloons. Faster drawing must leave every one of these pictures byte for byte as it was.
//
// A second case plays a fixed 8,000-frame key script through the title, the story, the town and
// every menu screen, and checks sampled frames and the bytes of the saves taken on the way: a
// change that only reorganises code must leave all of them as they were.
//
// The expected values live in picture_checksums.txt and session_checksums.txt next to this
// file. After a change that is meant to alter pictures (new art, a new text style), write the
// files anew with
//   VELTRASK_RECORD_CHECKSUMS=1 ctest --test-dir build -R PictureChecksums
// and check the changed pictures before committing them: with VELTRASK_PICTURE_DIR=FOLDER set,
// every picture is also written there as NAME.png.
#include "app/game.h"
#include "app/save.h"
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
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path PictureFile = fs::path(VELTRASK_SOURCE_DIR) / "tests/sdl/picture_checksums.txt";
const fs::path SessionFile = fs::path(VELTRASK_SOURCE_DIR) / "tests/sdl/session_checksums.txt";
const fs::path LedgerFile = fs::path(VELTRASK_SOURCE_DIR) / "tests/sdl/picture_checksums_ledger.txt";

template <typename Bytes>
std::string fnv1a(const Bytes& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const auto b : bytes) {
        h ^= static_cast<std::uint8_t>(b);
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::map<std::string, std::string> readExpected(const fs::path& file) {
    std::map<std::string, std::string> expected;
    std::ifstream in(file);
    std::string name, sum;
    while (in >> name >> sum) expected[name] = sum;
    return expected;
}

class PictureChecksums : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(VELTRASK_SOURCE_DIR) / "Data/Font/meiryo.ttc"))
            << "the game's font is not in place (scripts/setup.sh places it)";
        platform::sdl::setDataRoot(VELTRASK_SOURCE_DIR);
        platform::Config config = app::platformConfig();
        ASSERT_TRUE(platform::sdl::initHeadless(config));
        platform::seedRandom(1);
        app::registerGameFont();
        game = std::make_unique<Game>();
        app::startupInit(*game);
        core::loadCommonData(*game);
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
        taken.emplace_back(name, fnv1a(rgba));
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
    void compareWithFile(const fs::path& file) {
        if (const char* record = std::getenv("VELTRASK_RECORD_CHECKSUMS"); record && *record) {
            std::ofstream out(file);
            for (const auto& [name, sum] : taken) out << name << ' ' << sum << '\n';
            GTEST_SKIP() << "recorded " << taken.size() << " checksums in " << file;
        }
        const auto expected = readExpected(file);
        ASSERT_FALSE(expected.empty()) << "no checksums in " << file;
        for (const auto& [name, sum] : taken) {
            const auto found = expected.find(name);
            if (found == expected.end()) {
                ADD_FAILURE() << "no expected checksum for " << name;
                continue;
            }
            EXPECT_EQ(found->second, sum) << name << " changed";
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

    // The investment screen's plan, and the amount window telling of a payment larger than the
    // level still needs (industry: 300 of the next level applied, 200 planned, 5000 entered).
    game->menu.screen = menus::InvestmentMenu;
    game->menu.investTrack = economy::IndustryTrack;
    game->shop.investmentDone[economy::IndustryTrack] = 300;
    game->shop.investmentPlanned[economy::IndustryTrack] = 200;
    drawTownNow("investment-plan");
    game->menu.investStep = 2;
    game->menu.amountDigits = {0, 0, 0, 5, 0, 0, 0, 0};
    drawTownNow("investment-overpayment");
    game->menu.investStep = 0;
    game->menu.investTrack = 0;
    game->menu.amountDigits = {};
    game->shop.investmentDone = {};
    game->shop.investmentPlanned = {};
    // The colour picker with its sample.
    game->menu.screen = menus::ConfigMenu;
    game->menu.configItem = 3;
    game->menu.configStep = 1;
    for (int colour = 0; colour < 5; ++colour) {
        game->menu.colourChoice = colour;
        drawTownNow("config-colour" + std::to_string(colour));
    }
    game->menu.configItem = 0;
    game->menu.configStep = 0;
    game->menu.colourChoice = 0;
    game->menuOpen = false;
    game->menu.screen = menus::MainMenu;

    // The help overlay over the town; every line inside its window by the real font's widths.
    game->helpOpen = true;
    town::rebuildTownMap(*game);
    platform::clearScreen();
    app::drawInGame(*game);
    app::drawHelp(*game);
    take("help-overlay");
    game->helpOpen = false;
    const app::HelpLayout help = app::helpLayout(*game);
    for (const app::HelpText& t : help.texts) {
        const int w = core::textWidth(*game, t.text, t.font);
        const int left = t.centred ? t.x - w / 2 : t.x;
        EXPECT_GE(left, help.window.x + 4) << t.text;
        EXPECT_LE(left + w, help.window.x + help.window.width - 4) << t.text;
        EXPECT_LE(t.y + 24 + 4 * t.font, help.window.y + help.window.height - 4) << t.text;
    }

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

    // No pixel of a balloon lands in the message log's rows: the balloons alone, over a cleared
    // frame, leave those rows as clear as they were, for figures at every height on the screen.
    for (auto& c : game->crowd.customers) c.commentTimer = 12;
    std::vector<std::uint8_t> clear, balloons;
    platform::clearScreen();
    ASSERT_TRUE(platform::sdl::readFrame(clear));
    const core::ScreenRows band = core::messageBand(*game);
    for (int step = 0; step < 6; ++step) {
        game->cameraY += 40;
        platform::clearScreen();
        town::drawComments(*game);
        ASSERT_TRUE(platform::sdl::readFrame(balloons));
        ASSERT_EQ(balloons.size(), clear.size());
        ASSERT_NE(balloons, clear) << "balloons were drawn";
        constexpr std::ptrdiff_t Row = 640 * 4;
        for (std::ptrdiff_t y = std::max(band.top, 0); y < std::min(band.bottom, 480); ++y)
            ASSERT_TRUE(std::equal(balloons.begin() + y * Row, balloons.begin() + (y + 1) * Row, clear.begin() + y * Row))
                << "a balloon pixel in row " << y;
    }
    compareWithFile(PictureFile);
}

// One tap of a key in the session script; the game sees the key held for one frame.
struct Tap {
    int key;
    int times;
};
// A step of the script that taps Cancel while the menu is open and Confirm while a notice is
// open, one tap at a time, until the town is in control again.
constexpr int BackToTown = -1;

// The key script of the long session after the story: each of the seven menu screens entered
// from the town, worked a little and left again, the town scrolled in between.
std::vector<int> sessionKeys() {
    using namespace platform;
    std::vector<int> keys;
    const std::vector<std::vector<Tap>> screenWork{
        {{KeyZ, 1}, {KeyDown, 2}, {KeyZ, 1}, {KeyUp, 3}, {KeyRight, 1}, {KeyZ, 2}, {KeyLeft, 1}, {KeyZ, 1}},
        {{KeyDown, 1}, {KeyZ, 1}, {KeyUp, 2}, {KeyZ, 1}, {KeyZ, 1}},
        {{KeyDown, 1}, {KeyZ, 1}, {KeyZ, 1}, {KeyLeft, 1}, {KeyZ, 1}},
        {{KeyRight, 1}, {KeyRight, 1}, {KeyDown, 1}, {KeyRight, 3}, {KeyLeft, 1}},
        {{KeyZ, 1}, {KeyDown, 1}, {KeyZ, 1}, {KeyRight, 2}, {KeyZ, 1}, {KeyZ, 1}},
        {{KeyDown, 1}, {KeyZ, 1}, {KeyLeft, 1}, {KeyZ, 1}},
        {{KeyZ, 1}, {KeyRight, 1}, {KeyZ, 1}, {KeyDown, 1}, {KeyZ, 1}, {KeyLeft, 2}, {KeyZ, 1}},
    };
    for (int screen = 0; screen < static_cast<int>(screenWork.size()); ++screen) {
        keys.push_back(BackToTown);
        keys.push_back(KeyX);  // open the menu
        keys.insert(keys.end(), screen, KeyDown);
        keys.push_back(KeyZ);
        for (const Tap& tap : screenWork[static_cast<std::size_t>(screen)]) keys.insert(keys.end(), tap.times, tap.key);
        keys.push_back(BackToTown);
        keys.insert(keys.end(), 3, KeyRight);  // scroll the town a little
    }
    keys.push_back(BackToTown);
    return keys;
}

// The ledger's pages over the town, with 48 weeks of made-up but plausible figures, a page of
// notices and the log; and the HUD's game speed.
TEST_F(PictureChecksums, LedgerPagesAndTheGameSpeed) {
    game->scene = app::InGame;
    for (int i = 0; i < 52; ++i) {
        app::LedgerWeek week;
        week.date = {i / 48, (i / 4) % 12, i % 4, 0};
        week.takings = 4000 + 180 * i + (i % 5) * 900;
        week.purchases = 2500 + 150 * i + (i % 3 == 0 ? 6000 : 0);
        week.money = 30'000 + 900LL * i - (i % 7) * 2000;
        week.popularity = 20 + (i * 7) % 60;
        for (std::size_t g = 0; g < week.unitsSold.size(); ++g)
            week.unitsSold[g] = g < 9 ? static_cast<std::int32_t>((i + 3 * g) % 11) : 0;
        game->ledger.weeks.push_back(week);
        if (game->ledger.weeks.size() > app::LedgerWeeks) game->ledger.weeks.pop_front();
    }
    for (int id : {63, 64, 65, 2, 11, 38, 66, 52}) {
        game->date = {0, id % 12, id % 4, 0};
        app::ledgerNotice(*game, id);
    }
    for (int i = 0; i < 25; ++i) core::addMessage(*game, game->goods[static_cast<std::size_t>(i % 9)].name + "が" + std::to_string(1 + i % 4) + "個売れました");
    game->date = {1, 0, 2, 100};
    game->ledger.open = true;
    for (int page = 0; page < app::ledgerPageCount(*game); ++page) {
        game->ledger.page = page;
        platform::clearScreen();
        app::drawInGame(*game);
        app::drawLedger(*game);
        take("ledger-page" + std::to_string(page));
    }
    game->ledger = app::Ledger{};
    game->ledger.open = true;
    platform::clearScreen();
    app::drawInGame(*game);
    app::drawLedger(*game);
    take("ledger-empty");
    game->ledger.open = false;
    game->speedIndex = 3;
    drawTownNow("town-speed8");
    compareWithFile(LedgerFile);
}

TEST_F(PictureChecksums, LongSessionThroughEveryMenuScreenWithSaves) {
    constexpr int Frames = 8000, NewGameAt = 30, StoryTaps = 24, TapEvery = 12, MenusFrom = 1500;
    const std::vector<int> keys = sessionKeys();
    std::size_t next = 0;
    std::set<int> screensSeen;
    int saves = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        platform::sdl::InputFrame input;
        const int story = frame - NewGameAt, menus = frame - MenusFrom;
        // Z starts a new game; X taps page through the story and close the welcome notice.
        if (frame == NewGameAt) input.keys.insert(platform::KeyZ);
        if (story > 0 && story % 60 == 0 && story / 60 <= StoryTaps) input.keys.insert(platform::KeyX);
        if (menus >= 0 && menus % TapEvery == 0 && next < keys.size()) {
            if (keys[next] != BackToTown) {
                input.keys.insert(keys[next++]);
            } else if (game->menuOpen) {
                input.keys.insert(platform::KeyX);
            } else if (game->eventWindowOpen) {
                input.keys.insert(platform::KeyZ);
            } else {
                ++next;
            }
        }
        platform::sdl::queueInput(input);
        ASSERT_TRUE(app::runFrame(*game)) << "the session ended at frame " << frame;
        if (game->menuOpen) screensSeen.insert(game->menu.screen);
        if (frame % 100 == 0 || (menus >= 0 && menus % TapEvery == 1)) take("frame" + std::to_string(frame));
        if (frame % 2000 == 1999) {
            const std::string bytes = app::serializeSave(*game);
            ASSERT_GE(bytes.size(), app::EmptySaveBytes);
            taken.emplace_back("save" + std::to_string(++saves), fnv1a(bytes));
        }
    }
    ASSERT_EQ(next, keys.size()) << "the script is longer than the session";
    EXPECT_EQ(screensSeen.size(), 8u) << "the script must reach the main menu and all seven screens";
    compareWithFile(SessionFile);
}

}  // namespace
