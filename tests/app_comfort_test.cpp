// Play over long hours: the game speeds and their replays, the camera's key home, the weekly
// autosave on good and failing disks, and the ledger kept beside each save.
#include "app/save.h"
#include "app_support.h"
#include "tools/sim/sim.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder name joins a hash of the source path with the running test's name, so two checkouts,
// or two tests in one, do not share files. It works only inside a running test, as the test info
// is null elsewhere. A second call in the same test wipes what the first one held. Nothing is
// removed at the end, so the files of the last run stay for a look.
fs::path scratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string tree = std::to_string(std::hash<std::string>{}(VELTRASK_SOURCE_DIR));
    const fs::path folder = fs::temp_directory_path() / ("veltrask-comfort-" + tree) / info->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads in binary so that the result can be compared byte for byte with a serialized save. A file
// that cannot be opened reads as an empty string, so a test that needs the file to exist has to
// check that by itself.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The path reaches the game as a queued answer of the fake file dialog, so it has to be pushed
// before the load is called.
bool loadFrom(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::loadGame(game);
}

bool saveTo(Game& game, const fs::path& path) {
    platform::fake::state().dialogAnswers.push_back(path.string());
    return app::saveGame(game);
}

// Counts lines, not hits: each comparison adds 0 or 1, so a line holding the text twice still
// counts once.
int logLinesContaining(const Game& game, std::string_view part) {
    int n = 0;
    for (const std::string& line : game.messageHistory) n += line.find(part) != std::string::npos;
    return n;
}

// A started game with its town running, no fade, the opening done.
std::unique_ptr<Game> townGame() {
    auto game = apptest::sceneGame();
    game->scene = app::InGame;
    return game;
}

// Steps the town directly, one update per call, without going through a frame. Held keys and the
// chosen speed therefore play no part here.
void runWeeks(Game& game, int weeks) {
    for (int i = 0; i < weeks * app::FramesPerWeek; ++i) app::runTownWorld(game);
}

// Frames with the keys held (the keys go up before the next press).
void frames(Game& game, int count, std::initializer_list<int> keys = {}) {
    test::holdKeys(keys);
    // A failed assertion returns from this helper only: the test that called it runs on, and the
    // keys are left held.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(app::runFrameWithoutDrawing(game));
    // The keys go up here, but the game sees that only in its next frame. To press the same key
    // twice, run a frame without keys in between.
    test::holdKeys({});
}

// ---- Speeds ---------------------------------------------------------------------------------------

TEST(GameSpeed, TabCyclesTheSpeedsWhichHoldOnlyWhileTheTownRuns) {
    auto game = townGame();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // The speed is read before the press, so the list starts with the untouched game's 1 and
        // its fifth entry shows the step from 8 back to 1.
        seen.push_back(app::updatesPerFrame(*game));
        frames(*game, 1, {platform::KeyTab});
        frames(*game, 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 8, 1}));

    // The five presses above went through indexes 1, 2, 3, 0 and 1, so the fastest speed has to be
    // set again by hand.
    game->speedIndex = 3;
    struct Case {
        const char* name;
        std::function<void(Game&)> hold;
    };
    const Case cases[] = {
        {"menu", [](Game& g) { g.menuOpen = true; }},
        {"notice", [](Game& g) { g.eventWindowOpen = true; }},
        {"script", [](Game& g) { g.script.scriptActive = true; }},
        {"help", [](Game& g) { g.helpOpen = true; }},
        {"ledger", [](Game& g) { g.ledger.open = true; }},
        {"fade", [](Game& g) { g.fadeMode = app::FadingIn; }},
        {"title", [](Game& g) { g.scene = app::Title; }},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps the holding states from adding up; otherwise a later case
        // could pass because of an earlier one.
        auto held = townGame();
        held->speedIndex = 3;
        c.hold(*held);
        EXPECT_EQ(app::updatesPerFrame(*held), 1) << c.name;
        EXPECT_EQ(held->speedIndex, 3) << c.name << ": the chosen speed comes back afterwards";
    }
    // The control: the same index in a game that nothing holds back does give eight updates.
    EXPECT_EQ(app::updatesPerFrame(*game), 8);

    // The right shoulder does what Tab does; the left shoulder and Home bring the camera home.
    test::holdKeys({}, platform::PadRightShoulder);
    // From x8 one more step wraps to x1, the same turn that Tab made above.
    ASSERT_TRUE(app::runFrameWithoutDrawing(*game));
    EXPECT_EQ(app::updatesPerFrame(*game), 1);
    // Pad value 0 stands for the keyboard's turn with Home; the other value is the pad button
    // itself.
    for (std::uint32_t pad : {0u, platform::PadLeftShoulder}) {
        game->cameraX = 100;
        game->cameraY = 2000;
        // A frame with nothing held lets go of the button from the step before, so what follows is
        // a fresh press.
        test::holdKeys({});
        ASSERT_TRUE(app::runFrameWithoutDrawing(*game));
        if (pad) test::holdKeys({}, pad);
        else test::holdKeys({platform::KeyHome});
        ASSERT_TRUE(app::runFrameWithoutDrawing(*game));
        EXPECT_EQ(game->cameraX, app::ShopCamera.x) << pad;
        EXPECT_EQ(game->cameraY, app::ShopCamera.y) << pad;
    }
}

// Four weeks at x8 and at x1 from the same start, update for update, on the real data: the same
// whole state (notices, customers, prices, log).
TEST(GameSpeed, EightTimesForFourWeeksIsTheSameGameAsOnce) {
    constexpr std::uint64_t Seed = 31;
    sim::Session fast = sim::startSession(Seed, sim::Strategy::Idle);
    ASSERT_TRUE(sim::enterTown(fast));
    fast.game->speedIndex = 3;
    // Entering the town has already run updates, so both sessions count from their own starting
    // value.
    const std::int64_t startFast = fast.game->updatesRun;
    std::int64_t fastFrames = 0;
    // The fourth week can end in the middle of a frame of eight updates, and the rest of that
    // frame still runs. That is why the second session is matched by its number of updates and not
    // by its weeks.
    while (fast.game->ledger.weeks.size() < 4) {
        ASSERT_TRUE(app::runFrameWithoutDrawing(*fast.game));
        ++fastFrames;
    }
    const std::int64_t updates = fast.game->updatesRun - startFast;
    const std::uint64_t fastSum = sim::stateChecksum(*fast.game);
    const std::string fastSave = app::serializeSave(*fast.game);
    const std::deque<app::LedgerWeek> fastWeeks = fast.game->ledger.weeks;
    // At one update per frame the two numbers would be equal. With eight, 8000 updates need 1000
    // frames, well below the limit of 4000, which leaves room for frames slowed by notices.
    EXPECT_LT(fastFrames, updates / 2) << "the town's frames ran eight updates, the notices' one";

    sim::Session once = sim::startSession(Seed, sim::Strategy::Idle);
    ASSERT_TRUE(sim::enterTown(once));
    // This session stays at x1, so it can stop on exactly the same update; running past it would
    // make the checksums differ.
    const std::int64_t startOnce = once.game->updatesRun;
    while (once.game->updatesRun - startOnce < updates) ASSERT_TRUE(app::runFrameWithoutDrawing(*once.game));
    EXPECT_EQ(sim::stateChecksum(*once.game), fastSum);
    EXPECT_EQ(app::serializeSave(*once.game), fastSave);
    // The weeks are compared separately because the save's bytes do not hold them; they go into
    // the file beside it.
    EXPECT_EQ(once.game->ledger.weeks, fastWeeks);
}

// A session with speed changes, Home and the ledger's pages is recorded from start-up as the
// player played it, and its key events replay to the same state.
TEST(GameSpeed, ARecordingWithSpeedChangesReplaysExactly) {
    constexpr std::uint64_t Seed = 77;
    sim::Session played = sim::startSession(Seed, sim::Strategy::Idle);
    Game& game = *played.game;
    game.keyRecorder.seed = Seed;
    ASSERT_TRUE(sim::enterTown(played));
    // If each Tab counts, the five of them take the index through 1, 2, 3, 0 and 1, so the session
    // ends at a speed other than the first. The first Right comes with the ledger closed, the
    // second after F2 has opened it, and X closes it again.
    const int presses[] = {platform::KeyTab, platform::KeyTab, platform::KeyRight, platform::KeyHome, platform::KeyTab,
                           platform::KeyF2,  platform::KeyRight, platform::KeyX,    platform::KeyTab, platform::KeyTab};
    auto& fake = platform::fake::state();
    // The count goes on from the frames spent on entering the town, since the replay starts at
    // frame 0 and has to cover those too.
    std::int64_t frame = played.frame;
    for (int press : presses) {
        // Each press gets 400 frames, with the key down in the first one only, except Right, which
        // is held for 30. The long rest lets the town run on at the new speed before the next key.
        for (int i = 0; i < 400; ++i, ++frame) {
            fake.keys.fill(false);
            if (i == 0) fake.keys[static_cast<std::size_t>(press)] = true;
            if (press == platform::KeyRight && i < 30) fake.keys[platform::KeyRight] = true;
            // The session is played with drawing and replayed without it, so equal states also
            // show that drawing does not change the game.
            ASSERT_TRUE(app::runFrame(game));
        }
    }
    EXPECT_NE(game.speedIndex, 0);
    const std::string text = "# seed " + std::to_string(Seed) + "\n" + game.keyRecorder.events;
    EXPECT_NE(text.find(":tab"), std::string::npos);
    EXPECT_NE(text.find(":home"), std::string::npos);
    EXPECT_NE(text.find(":f2"), std::string::npos);

    std::vector<app::KeyChange> changes;
    std::string bad;
    ASSERT_TRUE(app::parseKeyEvents(text, changes, bad)) << bad;
    // The seed is taken from the text and not from the constant, which shows that the recording
    // alone is enough to repeat the game.
    sim::Session again = sim::startSession(*app::recordedSeed(text), sim::Strategy::Idle);
    std::uint32_t joypad = 0;
    std::size_t next = 0;
    for (std::int64_t f = 0; f < frame; ++f) {
        // The position in the list and the pad's state carry over from frame to frame, so both
        // live outside the loop. The keys go into the same fake machine that the played session
        // used, which is no longer stepped by now.
        app::applyKeyChanges(changes, next, f, fake.keys, joypad);
        ASSERT_TRUE(app::runFrameWithoutDrawing(*again.game));
    }
    EXPECT_EQ(again.game->updatesRun, game.updatesRun);
    EXPECT_EQ(sim::stateChecksum(*again.game), sim::stateChecksum(game));
    EXPECT_EQ(app::serializeSave(*again.game), app::serializeSave(game));
    EXPECT_EQ(again.game->speedIndex, game.speedIndex);
}

TEST(GameSpeed, EveryKeyTheGameReadsHasAName) {
    std::vector<app::KeyChange> changes;
    std::string bad;
    ASSERT_TRUE(app::parseKeyEvents("1:tab 2:home 3:f2 4:f9 5:f11 6:padl 7:padr", changes, bad)) << bad;
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {platform::KeyTab, 0}, {platform::KeyHome, 0}, {platform::KeyF2, 0}, {platform::KeyF9, 0},
        {platform::KeyF11, 0}, {-1, platform::PadLeftShoulder}, {-1, platform::PadRightShoulder}};
    // This has to stop the test when it fails, since the loop below indexes both lists by the
    // expected length.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].scanCode, expected[i].first) << i;
        // A key carries a scan code and no pad bit; a pad button carries -1 and its bit.
        EXPECT_EQ(changes[i].padBit, expected[i].second) << i;
    }
}

// ---- Autosave ---------------------------------------------------------------------------------------

TEST(Autosave, EachWeeksEndWritesALoadableSaveAndKeepsThePreviousOne) {
    const fs::path folder = scratchFolder();
    auto game = townGame();
    game->autosaveFolder = folder.string();
    const fs::path save = folder / "autosave.sav";

    runWeeks(*game, 1);
    ASSERT_TRUE(fs::exists(save));
    EXPECT_FALSE(fs::exists(folder / "autosave.sav.bak"));
    const std::string first = readFile(save);
    const auto firstRecord = app::parseSave(first, *game);
    ASSERT_TRUE(firstRecord.has_value());
    EXPECT_EQ(firstRecord->date.week, 1) << "written at the week's end";
    EXPECT_EQ(firstRecord->date.frameInWeek, 0);
    EXPECT_TRUE(fs::exists(folder / "autosave.sav.ledger"));

    runWeeks(*game, 1);
    // The backup has to be the first week's file unchanged, byte for byte.
    EXPECT_EQ(readFile(folder / "autosave.sav.bak"), first);
    const auto second = app::parseSave(readFile(save), *game);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->date.week, 2);

    auto loaded = townGame();
    ASSERT_TRUE(loadFrom(*loaded, save));
    // Writing the loaded game out again gives the file's own bytes, so loading loses nothing that
    // the save holds.
    EXPECT_EQ(app::serializeSave(*loaded), readFile(save));
    EXPECT_EQ(loaded->ledger.weeks, game->ledger.weeks);
    EXPECT_EQ(platform::fake::state().messageBoxes.size(), 0u);
}

// A full disk is told in one log line, with no box; a good week ends the failure, and the next
// failure is told again.
TEST(Autosave, AFailingDiskIsToldOnceUntilASaveSucceeds) {
    const fs::path folder = scratchFolder();
    auto game = townGame();
    game->autosaveFolder = folder.string();
    auto& fake = platform::fake::state();
    fake.userWriteFault = platform::fake::UserWriteFault::DiskFull;
    runWeeks(*game, 3);
    // Three failing weeks, one line: the second and third stay silent.
    EXPECT_EQ(logLinesContaining(*game, "オートセーブに失敗しました（ディスクの空きが足りません）"), 1);
    EXPECT_TRUE(fake.messageBoxes.empty());
    EXPECT_FALSE(game->cautionVisible);
    EXPECT_FALSE(fs::exists(folder / "autosave.sav"));

    fake.userWriteFault = platform::fake::UserWriteFault::None;
    runWeeks(*game, 1);
    EXPECT_TRUE(fs::exists(folder / "autosave.sav"));
    fake.userWriteFault = platform::fake::UserWriteFault::ReadOnlyFolder;
    runWeeks(*game, 2);
    // This counts the shorter text because the reason differs from the first fault's. The first
    // fault gave one line and these two weeks one more, so 2; a line for each failing week would
    // make 5.
    EXPECT_EQ(logLinesContaining(*game, "オートセーブに失敗しました"), 2);
}

// ---- The ledger -------------------------------------------------------------------------------------

TEST(Ledger, AWeeksRowHoldsItsTakingsPurchasesAndTheShopAtItsEnd) {
    auto game = townGame();
    game->shop.money = 5000;
    game->shop.popularity = 40;
    // The last argument is the sum for the whole sale, not a price per unit: 900 + 300 gives
    // takings of 1200, and 3 + 1 gives four units of goods 2.
    app::ledgerSale(*game, 2, 3, 900);
    app::ledgerSale(*game, 2, 1, 300);
    app::ledgerPurchase(*game, 450);
    // The calendar has already moved on when a week is closed. The finished row therefore carries
    // week 0, the one it covers, while the new running row starts at week 1.
    game->date.week = 1;
    app::endOfWeek(*game);
    ASSERT_EQ(game->ledger.weeks.size(), 1u);
    const app::LedgerWeek& week = game->ledger.weeks[0];
    EXPECT_EQ(week.takings, 1200);
    EXPECT_EQ(week.purchases, 450);
    EXPECT_EQ(week.unitsSold[2], 4);
    EXPECT_EQ(week.date.week, 0);
    EXPECT_EQ(week.money, game->shop.money);
    EXPECT_EQ(game->ledger.running.takings, 0);
    EXPECT_EQ(game->ledger.running.date.week, 1);

    // Together with the week above this makes 61 closed weeks, enough to reach the ledger's limit
    // and show that it grows no further.
    runWeeks(*game, 60);
    EXPECT_EQ(game->ledger.weeks.size(), app::LedgerWeeks);
    EXPECT_LE(game->ledger.notices.size(), app::LedgerNotices);
    EXPECT_LE(game->messageHistory.size(), core::MessageHistoryLines);
}

// Fills the game's ledger and log with values that are hard to store, and returns a copy, so that
// later changes to the game do not touch what a test compares with. Weeks and notices are
// appended, while the log is replaced.
app::Ledger sampleLedger(Game& game) {
    app::Ledger& ledger = game.ledger;
    for (int i = 0; i < 5; ++i) {
        app::LedgerWeek w;
        w.date = {1, i, i % 4, 0};
        w.takings = 1000 * i;
        w.purchases = -3 + i;
        // Below the range of 32 bits, so a narrower type anywhere on the way to the file and back
        // would show.
        w.money = -5'000'000'000LL + i;
        w.popularity = 20 * i;
        w.unitsSold[static_cast<std::size_t>(i)] = 7;
        ledger.weeks.push_back(w);
    }
    ledger.running.date = {1, 5, 1, 0};
    ledger.running.takings = 77;
    ledger.notices.push_back({{0, 0, 0, 0}, "ヴェルトラスクへようこそ"});
    // The double blank and the one at the end would be lost by a reader that splits or trims at
    // blanks.
    ledger.notices.push_back({{1, 2, 3, 0}, "title with  two blanks "});
    game.messageHistory = {"一行目", "second line"};
    return ledger;
}

TEST(Ledger, ItSurvivesSaveAndLoadBesideTheSave) {
    const fs::path path = scratchFolder() / "a.sav";
    auto game = townGame();
    const app::Ledger written = sampleLedger(*game);
    const std::deque<std::string> log = game->messageHistory;
    ASSERT_TRUE(saveTo(*game, path));
    EXPECT_EQ(fs::file_size(path), app::EmptySaveBytes) << "the save's layout does not change";
    ASSERT_TRUE(fs::exists(fs::path(path.string() + ".ledger")));

    auto loaded = townGame();
    ASSERT_TRUE(loadFrom(*loaded, path));
    EXPECT_EQ(loaded->ledger.weeks, written.weeks);
    EXPECT_EQ(loaded->ledger.notices, written.notices);
    EXPECT_EQ(loaded->ledger.running, written.running);
    // Loading may add lines of its own after the restored ones, so only the start of the log is
    // compared. The size check comes first because the comparison reads that many lines.
    ASSERT_GE(loaded->messageHistory.size(), log.size());
    EXPECT_TRUE(std::equal(log.begin(), log.end(), loaded->messageHistory.begin()));
    // The backup ending stays last, so a backed-up save finds the ledger that was backed up with
    // it.
    EXPECT_EQ(app::ledgerPath("x/a.sav.bak"), "x/a.sav.ledger.bak");
}

TEST(Ledger, AMissingOrDamagedLedgerStartsEmptyAndIsToldNeverRefusingTheSave) {
    const fs::path folder = scratchFolder();
    auto source = townGame();
    sampleLedger(*source);
    const std::string good = app::serializeLedger(*source);
    std::string eighteenZeros;
    // One zero for each kind of goods makes the hand-written row complete, so that 101 is the only
    // thing wrong with it.
    for (int i = 0; i < economy::GoodsCount; ++i) eighteenZeros += " 0";
    struct Case {
        const char* name;
        std::optional<std::string> ledger;  // nothing: no file
        const char* told;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "帳簿のファイルがないので"},
        {"not a ledger", std::string("hello\n"), "帳簿のファイルが読めないので"},
        {"cut short", good.substr(0, good.size() / 2), "帳簿のファイルが読めないので"},
        {"empty", std::string(), "帳簿のファイルが読めないので"},
        {"bad number", std::string(good).replace(good.find("week ") + 5, 1, "x"),
         "帳簿のファイルが読めないので"},
        {"popularity out of range", "veltrask ledger 1\nrunning 0 0 0 0 0 0 101" + eighteenZeros + "\n",
         "帳簿のファイルが読めないので"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / (std::string(c.name) + ".sav");
        std::ofstream(path, std::ios::binary) << app::serializeSave(*source);
        // An empty string still creates a file, of no bytes, which is a different case from no
        // file at all. Both streams close at the end of their statements, so the files are
        // complete before the load.
        if (c.ledger) std::ofstream(path.string() + ".ledger", std::ios::binary) << *c.ledger;
        auto game = townGame();
        // The game starts with an old ledger and log, so the empty lists below prove that loading
        // cleared them.
        sampleLedger(*game);
        ASSERT_TRUE(loadFrom(*game, path)) << c.name;
        EXPECT_TRUE(game->ledger.weeks.empty()) << c.name;
        EXPECT_TRUE(game->ledger.notices.empty()) << c.name;
        EXPECT_EQ(logLinesContaining(*game, c.told), 1) << c.name;
        EXPECT_EQ(logLinesContaining(*game, "一行目"), 0) << c.name << ": the old session's lines are gone";
    }
}

TEST(Ledger, F2OpensItArrowsTurnItsPagesAndAnotherKeyClosesIt) {
    auto game = townGame();
    sampleLedger(*game);
    frames(*game, 1, {platform::KeyF2});
    ASSERT_TRUE(game->ledger.open);
    const core::GameDate date = game->date;
    frames(*game, 1);
    EXPECT_EQ(game->date.frameInWeek, date.frameInWeek) << "the game stands still under the ledger";
    frames(*game, 1, {platform::KeyRight});
    EXPECT_EQ(game->ledger.page, 1);
    frames(*game, 1, {platform::KeyLeft});
    // Without this frame the second Left would look like the first one still held. The first goes
    // from page 1 to 0, the second from 0 round to the last page.
    frames(*game, 1);
    frames(*game, 1, {platform::KeyLeft});
    EXPECT_EQ(game->ledger.page, app::ledgerPageCount(*game) - 1) << "pages turn round";
    frames(*game, 1, {platform::KeyF12});
    EXPECT_TRUE(game->ledger.open) << "F12 photographs the ledger";
    frames(*game, 1, {platform::KeyX});
    EXPECT_FALSE(game->ledger.open);
    EXPECT_FALSE(game->menuOpen) << "the closing key does nothing else";
}

}  // namespace
