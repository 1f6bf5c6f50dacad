// The town's costs, each printed next to its goal: the route search against the plain
// linked-list search on random pairs and on routes recorded from real customers; in-game frames
// of the real game in the offscreen software renderer (200 customers on screen with balloons,
// a menu open and the log full; and normal play), as percentiles of per-frame CPU time; and
// one update of 2,000 customers loaded at once.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"
#include "tests/town_path_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

platform::Config gameConfig() {
    platform::Config config;
    config.windowTitle = "Veltrask";
    config.iconPath = "Data/Img/icon.png";
    config.archiveExtension = "dat";
    return config;
}

// CPU time of the calling thread in seconds.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The software renderer's floor: clearing and one full-screen copy take about 50 us.
constexpr double FloorMs = 0.050;

void reportAgainstGoal(benchmark::State& state, const std::string& name, double value, double goal) {
    state.counters[name] = value;
    state.counters[name + "_goal"] = goal;
    state.counters[name + "_ratio"] = value / goal;
}

// The real game after start-up and common data, offscreen, seeded.
std::unique_ptr<Game> startRealGame() {
    platform::sdl::setDataRoot(VELTRASK_SOURCE_DIR);
    if (!platform::sdl::initHeadless(gameConfig())) return nullptr;
    platform::seedRandom(1);
    platform::registerFontFile("Data/Font/meiryo.ttc");
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    town::prepareCommentTexts(*game);
    return game;
}

// The real game for one benchmark, shut down with the platform at the end of the scope.
struct RealGame {
    std::unique_ptr<Game> game = startRealGame();
    ~RealGame() {
        if (!game) return;
        game.reset();
        platform::shutdown();
        platform::sdl::setDataRoot(".");
    }
};

// The started game, or nullptr with the benchmark marked as skipped.
Game* gameFor(benchmark::State& state, RealGame& real) {
    if (!real.game) state.SkipWithError("the offscreen platform cannot start");
    return real.game.get();
}

// Per-frame CPU time in milliseconds of `count` frames of the real game.
std::vector<double> timeFrames(Game& game, int count, const std::function<void(int)>& beforeFrame) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(count));
    for (int frame = 0; frame < count; ++frame) {
        beforeFrame(frame);
        const double t0 = threadCpuSeconds();
        app::runFrame(game);
        ms.push_back((threadCpuSeconds() - t0) * 1000);
    }
    return ms;
}

struct Searches {
    std::vector<std::int32_t> cells;  // the working map of goods level 0
    std::vector<std::pair<town::Cell, town::Cell>> pairs;          // random walkable pairs
    std::vector<std::pair<town::Cell, town::Cell>> customerPairs;  // recorded from customers
};

// Customers of a real session at a busy public level: every walk a customer is on is recorded
// as (the cell it stands on as it sets off or enters a cell, its destination).
std::vector<std::pair<town::Cell, town::Cell>> recordCustomerSearches(Game& game) {
    std::vector<std::pair<town::Cell, town::Cell>> pairs;
    game.scene = app::InGame;
    game.shop.publicLevel = 9;
    for (int frame = 0; frame < 20000 && pairs.size() < 400; ++frame) {
        game.date.frameInWeek = frame % 3600;
        town::updateCustomers(game);
        for (const town::Customer& c : game.crowd.customers) {
            if (!c.walking || c.route.empty() || c.offsetX != 0 || c.offsetY != 0 || c.stepTimer != 0) continue;
            const std::pair<town::Cell, town::Cell> pair{town::Cell{c.cellX, c.cellY}, c.route.back()};
            if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
        }
    }
    return pairs;
}

// Random pairs of walkable cells of the real town (most of them far apart, as customers'
// routes from an edge to the shop are), and the searches of real customers.
const Searches& townSearches() {
    static const Searches searches = [] {
        Searches s;
        auto game = startRealGame();
        if (!game) return s;
        s.cells = game->townMap.cells;
        s.customerPairs = recordCustomerSearches(*game);
        game.reset();
        platform::shutdown();
        std::vector<town::Cell> walkable;
        for (int y = 0; y < town::MapSize; ++y) {
            for (int x = 0; x < town::MapSize; ++x) {
                if (s.cells.size() >= town::LayerCells && s.cells[static_cast<std::size_t>(y * 100 + x)] == 0) {
                    walkable.push_back({x, y});
                }
            }
        }
        if (walkable.empty()) return s;
        std::mt19937 rng(5);
        std::uniform_int_distribution<std::size_t> pick(0, walkable.size() - 1);
        for (int i = 0; i < 40; ++i) s.pairs.emplace_back(walkable[pick(rng)], walkable[pick(rng)]);
        return s;
    }();
    return searches;
}

// Both searches on the same pairs, timed in turn; the speed-up is the plain search's time over
// the game's (goal: at least 30 times).
void BM_TownPathSearch(benchmark::State& state) {
    const Searches& s = townSearches();
    const auto& pairs = state.range(0) == 0 ? s.pairs : s.customerPairs;
    if (pairs.empty()) {
        state.SkipWithError("no town map or no customer routes");
        return;
    }
    town::PathSearch fast;
    test::ReferencePathSearch plain;
    std::vector<town::Cell> route;
    std::deque<town::Cell> taken;
    std::int64_t steps = 0, searches = 0;
    double fastSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        for (const auto& [from, to] : pairs) {
            taken.clear();
            if (town::findPath(fast, s.cells, 1, from, to)) town::takeRoute(fast, taken);
            steps += static_cast<std::int64_t>(taken.size());
        }
        const double t1 = threadCpuSeconds();
        for (const auto& [from, to] : pairs) plain.find(s.cells, from, to, route);
        const double t2 = threadCpuSeconds();
        fastSeconds += t1 - t0;
        plainSeconds += t2 - t1;
        searches += static_cast<std::int64_t>(pairs.size());
    }
    state.SetLabel(state.range(0) == 0 ? "random walkable pairs" : "pairs recorded from customers");
    const auto n = static_cast<double>(searches);
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["steps/search"] = static_cast<double>(steps) / n;
    state.counters["game_us/search"] = fastSeconds * 1e6 / n;
    state.counters["plain_us/search"] = plainSeconds * 1e6 / n;
    reportAgainstGoal(state, "speedup", plainSeconds / fastSeconds, 30.0);
}
BENCHMARK(BM_TownPathSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 customers walking within the start view, every other one with a balloon.
std::vector<town::Customer> crowdOnScreen(Game& game) {
    std::vector<town::Customer> crowd;
    std::mt19937 rng(11);
    std::vector<town::Cell> visible;
    for (int y = 0; y < town::MapSize; ++y) {
        for (int x = 0; x < town::MapSize; ++x) {
            const long long px = 334 + 24 * (x + y) - game.cameraX, py = 1408 + 12 * (y - x) - game.cameraY;
            if (px >= 0 && px < 620 && py >= 40 && py < 440 && town::isWalkable(game, x, y)) visible.push_back({x, y});
        }
    }
    if (visible.empty()) return crowd;
    std::uniform_int_distribution<std::size_t> pick(0, visible.size() - 1);
    while (crowd.size() < 200) {
        const town::Cell from = visible[pick(rng)], to = visible[pick(rng)];
        town::Customer c;
        c.kind = static_cast<int>(crowd.size() % 10);
        c.cellX = from.x;
        c.cellY = from.y;
        c.state = town::Browsing;  // on arrival it stops and later chooses among the shop's points
        if (!town::findPath(game, from, to)) continue;
        town::takeRoute(game, c.route);
        if (c.route.empty()) continue;
        c.walking = true;
        c.facing = c.route.front().y < from.y ? town::UpLeft
                   : c.route.front().y > from.y ? town::DownRight
                   : c.route.front().x < from.x ? town::DownLeft
                                                : town::UpRight;
        if (crowd.size() % 2 == 0) {
            c.commentTimer = 12;
            c.commentIndex = static_cast<int>(crowd.size());
        }
        crowd.push_back(std::move(c));
    }
    town::sortCustomers(crowd);
    return crowd;
}

struct Percentiles {
    double median = 0, p99 = 0, worst = 0;
};

Percentiles percentiles(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
    return Percentiles{at(0.5), at(0.99), ms.back()};
}

void reportFrames(benchmark::State& state, const std::vector<double>& ms, double medianGoal, double p99Goal, double worstGoal) {
    const Percentiles p = percentiles(ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    reportAgainstGoal(state, "median_ms", p.median, medianGoal);
    reportAgainstGoal(state, "p99_ms", p.p99, p99Goal);
    reportAgainstGoal(state, "worst_ms", p.worst, worstGoal);
    state.counters["median_floor_ratio"] = p.median / FloorMs;
    state.counters["p99_floor_ratio"] = p.p99 / FloorMs;
    state.counters["worst_floor_ratio"] = p.worst / FloorMs;
    // Which frame was the worst (0 is the first drawn frame): a start-up cost or a hitch.
    state.counters["worst_frame"] = static_cast<double>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    // The first frame renders every text and composes every balloon it shows for the first time.
    if (ms.size() > 1) {
        const auto worst = std::max_element(ms.begin() + 1, ms.end());
        state.counters["worst_after_first_ms"] = *worst;
        state.counters["worst_after_first_frame"] = static_cast<double>(worst - ms.begin());
    }
}

// Each frame's least CPU time over a few runs of the same seeded session, each in a freshly
// started game; empty when the session could not run. This machine's host now and then holds a
// thread for milliseconds while its CPU clock runs on (user time with no page fault and no
// switch, at another frame in every run), while a frame's own work is the same in every run.
// The first run is kept as it came too: its first frame is the only cold one.
struct SessionFrames {
    std::vector<double> least, first;
};
SessionFrames leastOfRuns(int runs, const std::function<std::vector<double>()>& session) {
    SessionFrames frames;
    for (int run = 0; run < runs; ++run) {
        const std::vector<double> ms = session();
        if (ms.empty()) return {};
        if (run == 0) {
            frames.first = frames.least = ms;
            continue;
        }
        for (std::size_t i = 0; i < std::min(ms.size(), frames.least.size()); ++i)
            frames.least[i] = std::min(frames.least[i], ms[i]);
    }
    return frames;
}

// The busiest frames' figures, of the least times (goals: p99 1.67 ms, worst 3 ms), with the
// first run's own worst; and the two halves apart: the town moving under 200 customers, and the
// menu over it.
void reportBusiestFrames(benchmark::State& state, const SessionFrames& frames) {
    const std::vector<double>& ms = frames.least;
    reportFrames(state, ms, 1.67, 1.67, 3.0);
    const Percentiles first = percentiles(frames.first);
    state.counters["first_run_worst_ms"] = first.worst;
    state.counters["first_run_worst_frame"] =
        static_cast<double>(std::max_element(frames.first.begin(), frames.first.end()) - frames.first.begin());
    state.counters["first_run_frame0_ms"] = frames.first.front();
    const Percentiles moving = percentiles({ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2)});
    const Percentiles menu = percentiles({ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end()});
    state.counters["moving_median_ms"] = moving.median;
    state.counters["moving_p99_ms"] = moving.p99;
    state.counters["menu_median_ms"] = menu.median;
    state.counters["menu_p99_ms"] = menu.p99;
}

// The busiest session run three times and its figures printed; `failure` says what could not be
// set up when the session returns nothing.
void timeBusiestSessions(benchmark::State& state, const std::function<std::vector<double>()>& session,
                         const char* failure) {
    SessionFrames frames;
    for (auto _ : state) frames = leastOfRuns(3, session);
    if (frames.least.empty()) {
        state.SkipWithError(failure);
        return;
    }
    reportBusiestFrames(state, frames);
}

// The busiest in-game frames, the scene set up at once: 200 customers walking in view, half with
// balloons, the log full, from the very first frame drawn; the first half of the 3,600 frames
// with the town moving, the second half with the menu open over it. Per-frame CPU time of update
// and drawing.
void BM_TownBusiestFrames(benchmark::State& state) {
    const auto session = []() -> std::vector<double> {
        RealGame real;
        if (!real.game) return {};
        Game& game = *real.game;
        game.scene = app::InGame;
        game.date.frameInWeek = 1;
        const std::vector<town::Customer> crowd = crowdOnScreen(game);
        if (crowd.size() < 200) return {};
        for (int i = 0; i < 5; ++i) core::addMessage(game, core::format("パンが%d個売れました(残り%d個)", i + 1, 90 - i));
        // The game shows its title and story for seconds before the first town frame, long enough
        // for the balloon texts rendered ahead to be ready: so are they here.
        platform::finishPreparedTexts();
        return timeFrames(game, 3600, [&](int frame) {
            if (frame % 200 != 0) return;
            // Keep the scene as it was set up: the full crowd, no notice window.
            game.crowd.customers = crowd;
            game.eventQueue.clear();
            game.eventWindowOpen = false;
            game.menuOpen = frame >= 1800;
        });
    };
    timeBusiestSessions(state, session, "the platform or the crowd could not be set up");
}
BENCHMARK(BM_TownBusiestFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// A new game driven by key presses from the title through the story until the town runs (25
// seconds of game time); false when it did not get there.
bool driveIntoTown(Game& game) {
    for (int frame = 0; frame < 1500; ++frame) {
        platform::sdl::InputFrame input;
        if (frame == 30) input.keys.insert(platform::KeyZ);
        const bool inTown = game.scene == app::InGame && !game.script.scriptActive;
        if (frame >= 60 && frame % 12 == 0 && !inTown) input.keys.insert(platform::KeyX);
        platform::sdl::queueInput(input);
        app::runFrame(game);
    }
    platform::sdl::queueInput({});
    return game.scene == app::InGame && !game.script.scriptActive && !game.menuOpen;
}

// The busiest scene reached as a player reaches it: a new game driven through the title and the
// story into the running town, where the crowd then arrives two customers a frame (every other
// one speaking) and is kept at 200 with the log full, the menu open for the second half. Timed
// over the 3,600 frames from the crowd's first arrival.
void BM_TownBusiestDrivenSession(benchmark::State& state) {
    const auto session = []() -> std::vector<double> {
        RealGame real;
        if (!real.game) return {};
        Game& game = *real.game;
        if (!driveIntoTown(game)) return {};
        const std::vector<town::Customer> crowd = crowdOnScreen(game);
        if (crowd.size() < 200) return {};
        for (int i = 0; i < 5; ++i) core::addMessage(game, core::format("パンが%d個売れました(残り%d個)", i + 1, 90 - i));
        game.crowd.customers.clear();
        constexpr int ArrivingFrames = 100;
        return timeFrames(game, 3600, [&](int frame) {
            if (frame < ArrivingFrames) {
                for (int i = 0; i < 2; ++i) game.crowd.customers.push_back(crowd[static_cast<std::size_t>(2 * frame + i)]);
            } else if (frame % 200 == 0) {
                game.crowd.customers = crowd;  // the scene as it was set up
            }
            game.eventQueue.clear();
            game.eventWindowOpen = false;
            game.menuOpen = frame >= 1800;
        });
    };
    timeBusiestSessions(state, session, "the platform, the drive into the town or the crowd failed");
}
BENCHMARK(BM_TownBusiestDrivenSession)->Unit(benchmark::kMillisecond)->Iterations(1);

// Normal play: a new game driven by key presses through the story into the town, then 3,600
// frames of the town with its customers (goal: median 0.8 ms).
void BM_TownNormalPlayFrames(benchmark::State& state) {
    RealGame real;
    Game* game = gameFor(state, real);
    if (!game) return;
    std::vector<double> ms;
    for (auto _ : state) {
        if (!driveIntoTown(*game)) {
            state.SkipWithError("the drive did not reach the running town");
            return;
        }
        ms = timeFrames(*game, 3600, [](int) {});
    }
    state.counters["customers_at_end"] = static_cast<double>(game->crowd.customers.size());
    state.counters["menu_open_at_end"] = game->menuOpen ? 1 : 0;
    reportFrames(state, ms, 0.8, 1.67, 3.0);
}
BENCHMARK(BM_TownNormalPlayFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// 2,000 customers as a save file may hold them (in no particular order, all walking), updated
// frame after frame: the cost of one update against the 16.7 ms of a frame.
void BM_Update2000Customers(benchmark::State& state) {
    RealGame real;
    Game* game = gameFor(state, real);
    if (!game) return;
    game->scene = app::InGame;
    game->date.frameInWeek = 1;
    std::vector<town::Customer> crowd;
    while (crowd.size() < 2000) {
        for (const town::Customer& c : crowdOnScreen(*game)) crowd.push_back(c);
    }
    crowd.resize(2000);
    std::shuffle(crowd.begin(), crowd.end(), std::mt19937(3));
    std::int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (frames % 100 == 0) {
            state.PauseTiming();
            game->crowd.customers = crowd;
            state.ResumeTiming();
        }
        const double t0 = threadCpuSeconds();
        town::updateCustomers(*game);
        seconds += threadCpuSeconds() - t0;
        ++frames;
    }
    reportAgainstGoal(state, "update_ms", seconds * 1000 / static_cast<double>(frames), 1000.0 / 60);
    state.SetLabel(std::to_string(game->crowd.customers.size()) + " customers at the end");
}
BENCHMARK(BM_Update2000Customers)->Unit(benchmark::kMillisecond);

}  // namespace
