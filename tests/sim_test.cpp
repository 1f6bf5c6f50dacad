// The headless session on the committed data: a session recorded with F9 through the menus
// replays to the same state, drawn or not; popularity settles without campaigns; a shop at a
// standstill sells again within four weeks.
#include "test_support.h"
#include "tools/sim/sim.h"

#include "app/save.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int KeyF9 = 67;

// Runs in a fresh temporary folder (recordings go to Save/ under the working directory).
class InTempFolder {
public:
    InTempFolder() : before_(std::filesystem::current_path()) {
        folder_ = std::filesystem::temp_directory_path() / ("veltrask-sim-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~InTempFolder() {
        std::filesystem::current_path(before_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder() const { return folder_; }

private:
    std::filesystem::path before_, folder_;
};

// Keys held in each frame of the played session: presses on the title and through the opening,
// then the goods screen: open the menu, choose goods, one unit of the first good, confirm.
struct Press {
    std::int64_t frame;
    int key;
};

std::vector<std::uint64_t> replay(const std::string& text, bool drawn, std::int64_t frames, std::string& save) {
    std::vector<app::KeyChange> changes;
    std::string bad;
    EXPECT_TRUE(app::parseKeyEvents(text, changes, bad)) << bad;
    const auto seed = app::recordedSeed(text);
    EXPECT_TRUE(seed.has_value());
    sim::Session s = sim::startSession(seed.value_or(0), sim::Strategy::Idle);
    std::vector<std::uint64_t> sums;
    std::uint32_t joypad = 0;
    std::size_t next = 0;
    auto& fake = platform::fake::state();
    for (std::int64_t f = 0; f < frames; ++f) {
        app::applyKeyChanges(changes, next, f, fake.keys, joypad);
        fake.joypad = joypad;
        if (drawn) {
            app::runFrame(*s.game);
        } else {
            app::runFrameWithoutDrawing(*s.game);
        }
        if ((f + 1) % 100 == 0) sums.push_back(sim::stateChecksum(*s.game));
    }
    save = app::serializeSave(*s.game);
    return sums;
}

TEST(Replay, ARecordedSessionThroughTheMenusReplaysExactly) {
    InTempFolder temp;
    constexpr std::uint64_t Seed = 4242;
    sim::Session played = sim::startSession(Seed, sim::Strategy::Idle);
    Game& game = *played.game;
    game.keyRecorder.seed = Seed;

    auto& fake = platform::fake::state();
    std::int64_t frame = 0;
    std::int64_t orderFrame = -1;
    int step = 0;
    // One key per press, held for one frame, a press every 20 frames; F9 starts the recording
    // at once and ends it after the last press.
    const int townKeys[] = {platform::KeyX, platform::KeyZ, platform::KeyZ, platform::KeyUp, platform::KeyZ,
                            platform::KeyZ, platform::KeyX, platform::KeyX};
    std::int64_t end = -1;
    for (; frame < 20000 && (end < 0 || frame <= end); ++frame) {
        fake.keys.fill(false);
        if (frame == 1) fake.keys[KeyF9] = true;
        const bool due = frame % 20 == 10;
        const bool inTown = game.scene == app::InGame && !game.script.scriptActive;
        if (due && game.scene == app::Title) fake.keys[platform::KeyZ] = true;
        if (due && game.script.scriptActive) fake.keys[platform::KeyX] = true;
        if (due && inTown && game.eventWindowOpen && step == 0) fake.keys[platform::KeyZ] = true;
        if (due && inTown && !game.eventWindowOpen && step < static_cast<int>(std::size(townKeys)))
            fake.keys[static_cast<std::size_t>(townKeys[step++])] = true;
        if (orderFrame < 0 && !game.shop.orders.empty()) orderFrame = frame;
        if (step == static_cast<int>(std::size(townKeys)) && end < 0) end = frame + 300;
        if (frame == end) fake.keys[KeyF9] = true;
        ASSERT_TRUE(app::runFrame(game));
    }
    ASSERT_GE(orderFrame, 0) << "the played session ordered through the goods screen";
    const std::string original = app::serializeSave(game);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp.folder() / "Save")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# seed 4242"), std::string::npos);

    std::string drawnSave, quickSave;
    const auto drawnSums = replay(text.str(), true, frame, drawnSave);
    const auto quickSums = replay(text.str(), false, frame, quickSave);
    EXPECT_EQ(drawnSums, quickSums) << "drawing changes nothing";
    EXPECT_EQ(quickSave, original) << "the replay reaches the recorded state";
}

TEST(Replay, KeyEventTextRoundTrips) {
    std::vector<app::KeyChange> changes;
    std::string bad;
    ASSERT_TRUE(app::parseKeyEvents("# seed 9\n3:z/2 5:-x\n7:padup # comment\n", changes, bad));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].frame, 3);
    EXPECT_EQ(changes[1].frame, 5);
    EXPECT_FALSE(changes[1].down);
    EXPECT_EQ(changes[3].padBit, platform::PadUp);
    EXPECT_EQ(app::recordedSeed("# seed 9\n"), 9u);
    for (const char* wrong : {"3:q", "x:z", "3:-z/2", "3:z/0", "3"}) {
        std::vector<app::KeyChange> none;
        EXPECT_FALSE(app::parseKeyEvents(wrong, none, bad)) << wrong;
        EXPECT_EQ(bad, wrong);
    }
}

TEST(Balance, PopularitySettlesWithoutCampaigns) {
    sim::Session s = sim::startSession(3, sim::Strategy::Relaxed);
    ASSERT_TRUE(sim::enterTown(s));
    ASSERT_TRUE(sim::playWeeks(s, 3 * 48));
    double sum = 0;
    int lowest = 100;
    for (std::size_t w = 48; w < s.rows.size(); ++w) {
        sum += s.rows[w].popularity;
        lowest = std::min(lowest, s.rows[w].popularity);
    }
    EXPECT_GE(sum / static_cast<double>(s.rows.size() - 48), 30.0);
    EXPECT_GT(lowest, 0);
    EXPECT_TRUE(s.violations.empty()) << s.violations.front();
    EXPECT_TRUE(s.cutDeliveries.empty()) << s.cutDeliveries.front();
}

// A player who does nothing still sells within four weeks of a standstill, and owes any debt;
// money planned and not applied comes back first.
TEST(Balance, AShopAtAStandstillSellsAgainWithinFourWeeks) {
    const struct {
        const char* name;
        std::int64_t money;
        std::int32_t planned;
    } cases[] = {
        {"no money", 0, 0},
        {"in debt", -250'000, 0},
        {"money planned but not applied", 0, 3'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Session s = sim::startSession(5, sim::Strategy::Idle);
        ASSERT_TRUE(sim::enterTown(s));
        Game& game = *s.game;
        game.shop.stock = {};
        game.shop.orders.clear();
        game.shop.money = c.money;
        game.shop.investmentPlanned[economy::IndustryTrack] = c.planned;
        ASSERT_FALSE(sim::playerCanAct(game));
        ASSERT_TRUE(sim::playWeeks(s, 4));
        if (c.planned > 0) {
            // The money the week did not apply comes back: enough to order, so no goods on credit.
            EXPECT_GT(s.rows.front().refund, 0);
            EXPECT_EQ(s.rows.front().relief, 0);
            EXPECT_EQ(game.shop.investmentPlanned[economy::IndustryTrack], 0);
            EXPECT_TRUE(sim::playerCanAct(game));
        } else {
            EXPECT_GT(s.rows.front().relief, 0);
            EXPECT_GE(s.summary.firstSaleWeek, 1);
            EXPECT_LE(s.summary.firstSaleWeek, 4);
        }
        if (c.money < 0) { EXPECT_LT(s.rows.front().money, c.money) << "the debt is still owed, and the goods too"; }
        EXPECT_TRUE(s.violations.empty());
        EXPECT_TRUE(s.cutDeliveries.empty());
    }
}

}  // namespace
