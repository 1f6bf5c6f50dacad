// The town's costs: the route search against the plain linked-list search on the same searches
// over the real town map, and one in-game frame of the real game with 200 customers on screen,
// their balloons and all six layers, in the offscreen software renderer.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"
#include "tests/town_path_reference.h"

#include <benchmark/benchmark.h>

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

// The real game after start-up and common data, offscreen, seeded.
std::unique_ptr<Game> startRealGame() {
    platform::sdl::setDataRoot(VELTRASK_SOURCE_DIR);
    if (!platform::sdl::initHeadless(gameConfig())) return nullptr;
    platform::seedRandom(1);
    platform::registerFontFile("Data/Font/meiryo.ttc");
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    app::loadCommonData(*game);
    return game;
}

struct Searches {
    std::vector<std::int32_t> cells;  // the working map of goods level 0
    std::vector<std::pair<town::Cell, town::Cell>> pairs;
};

// Random pairs of walkable cells of the real town (most of them far apart, as customers'
// routes from an edge to the shop are).
const Searches& townSearches() {
    static const Searches searches = [] {
        Searches s;
        auto game = startRealGame();
        if (!game) return s;
        s.cells = game->townMap.cells;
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

void BM_TownPathSearch(benchmark::State& state) {
    const Searches& s = townSearches();
    if (s.pairs.empty()) {
        state.SkipWithError("no town map");
        return;
    }
    const bool reference = state.range(0) != 0;
    town::PathSearch fast;
    test::ReferencePathSearch plain;
    std::vector<town::Cell> route;
    std::deque<town::Cell> taken;
    std::int64_t steps = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : s.pairs) {
            if (reference) {
                plain.find(s.cells, from, to, route);
                steps += static_cast<std::int64_t>(route.size());
            } else {
                taken.clear();
                if (town::findPath(fast, s.cells, from, to)) town::takeRoute(fast, taken);
                steps += static_cast<std::int64_t>(taken.size());
            }
        }
    }
    state.SetLabel(reference ? "plain linked lists" : "game (heap)");
    state.counters["searches"] = benchmark::Counter(static_cast<double>(s.pairs.size()) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.counters["steps/search"] =
        static_cast<double>(steps) / (static_cast<double>(s.pairs.size()) * static_cast<double>(state.iterations()));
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

void BM_TownInGameFrame(benchmark::State& state) {
    auto game = startRealGame();
    if (!game) {
        state.SkipWithError("the offscreen platform cannot start");
        return;
    }
    game->scene = app::InGame;
    game->date.frameInWeek = 1;
    const std::vector<town::Customer> crowd = crowdOnScreen(*game);
    if (crowd.size() < 200) {
        state.SkipWithError("no walkable cells in view");
        return;
    }
    game->crowd.customers = crowd;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Keep the scene as it was set up: the full crowd, no notice window.
        if (frames % 200 == 0) {
            state.PauseTiming();
            game->crowd.customers = crowd;
            game->eventQueue.clear();
            game->eventWindowOpen = false;
            state.ResumeTiming();
        }
        app::runFrame(*game);
        ++frames;
    }
    state.SetLabel(std::to_string(game->crowd.customers.size()) + " customers at the end");
    game.reset();
    platform::shutdown();
    platform::sdl::setDataRoot(".");
}
BENCHMARK(BM_TownInGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace
