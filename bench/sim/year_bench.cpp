// A game year (48 weeks, 172,800 frames) played headless by the careful strategy, with the real
// walking customers and nothing drawn: the first year from a new game, and the sixth year, when
// the town is busy. The goal is at most 0.25 s of CPU time a year.
#include "tools/sim/sim.h"

#include <benchmark/benchmark.h>

namespace {

void playYear(benchmark::State& state) {
    const std::int64_t yearsBefore = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        sim::Session session = sim::startSession(1, sim::Strategy::Careful);
        if (!sim::enterTown(session) || !sim::playWeeks(session, yearsBefore * 48)) {
            state.SkipWithError("the session could not start");
            break;
        }
        const std::int64_t frameBefore = session.frame;
        state.ResumeTiming();
        sim::playWeeks(session, 48);
        state.PauseTiming();
        state.counters["frames"] = static_cast<double>(session.frame - frameBefore);
        state.counters["customers"] = static_cast<double>(session.game->crowd.customers.size());
        state.ResumeTiming();
    }
}
BENCHMARK(playYear)->Arg(0)->Arg(5)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
