// veltrask-sim: plays the game headless at many times real speed, by a player strategy or by a
// recorded key-event file, and reports weekly records, a summary and state checksums.
// Help texts stay ASCII: this file compiles its string literals to Shift-JIS.
#include "tools/sim/sim.h"

#include "platform/fake/fake.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The strategy names listed here have to match the ones sim::strategyNamed accepts, and the option
// rules have to match parseArguments below.
constexpr const char* Usage =
    "Usage: veltrask-sim [options]\n"
    "Plays the game without window or sound, by a strategy or by recorded key events.\n"
    "\n"
    "Options:\n"
    "  --years N            play N game years of 48 weeks (default 1)\n"
    "  --weeks N            play N game weeks instead\n"
    "  --seed S             seed of the random generator (default 1; a replay file's own\n"
    "                       '# seed' line is used when --seed is not given)\n"
    "  --strategy NAME      careful, relaxed, poor, idle, farm or hoard (default careful);\n"
    "                       farm never orders and pays all its money into the tracks, hoard\n"
    "                       fills the free space with orders every week and never invests\n"
    "  --csv FILE           one row per week and the summary as '#' lines\n"
    "  --load FILE.sav      start from a save file instead of a new game\n"
    "  --save FILE.sav      save the game at the end\n"
    "  --standstill MONEY   start at a standstill: no stock, nothing on order, this money\n"
    "  --replay FILE        play key events (the format veltrask-shot --keys-file reads)\n"
    "                       from the title instead of a strategy\n"
    "  --frames N           frames of a replay (default: its last event or '# end' line)\n"
    "  --checksum-every N   print a checksum of the whole game state every N frames\n"
    "  --root DIR           folder holding Data/ (default: the project folder)\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 done, 1 the game ended early or a weekly invariant broke, 2 bad arguments.\n";

// A frames value of -1 means the length is worked out from the replay, and a checksumEvery of 0
// turns the checksums off. standstillMoney is optional because 0 and negative amounts are valid
// starting money. seedGiven tells an explicit "--seed 1" from the default, which a replay's own
// seed may replace.
struct Options {
    std::int64_t weeks = 48;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    sim::Strategy strategy = sim::Strategy::Careful;
    std::string csv, load, save, replay, root;
    std::int64_t frames = -1;
    std::int64_t checksumEvery = 0;
    std::optional<std::int64_t> standstillMoney;
};

// Zero passes, so callers that need a positive number test for it themselves. Trailing characters
// ("12x") and values too large for 64 bits are refused, and value then stays as it was.
bool parseCount(const std::string& text, std::int64_t& value) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    value = parsed;
    return true;
}

// 0: run; 1: help shown; 2: usage error.
int parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 1;
        }
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the leading "--". The short form -h has been handled above and does not reach it.
        if (arg.rfind("--", 0) != 0) {
            std::fprintf(stderr, "veltrask-sim: unexpected argument '%s' (see --help)\n", arg.c_str());
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "veltrask-sim: %s needs a value (see --help)\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        std::int64_t n = 0;
        bool ok = true;
        if (arg == "--years") {
            ok = parseCount(value, n) && n > 0 && n <= 10000;
            o.weeks = n * 48;
        } else if (arg == "--weeks") {
            // --weeks and --years set the same field, so the later one on the command line wins.
            // The ceiling is the same for both: 10000 years of 48 weeks are 480000 weeks.
            ok = parseCount(value, n) && n > 0 && n <= 480000;
            o.weeks = n;
        } else if (arg == "--seed") {
            ok = parseCount(value, n);
            o.seed = static_cast<std::uint64_t>(n);
            o.seedGiven = true;
        } else if (arg == "--strategy") {
            const auto strategy = sim::strategyNamed(value);
            ok = strategy.has_value();
            if (ok) o.strategy = *strategy;
        } else if (arg == "--csv") {
            o.csv = value;
        } else if (arg == "--load") {
            o.load = value;
        } else if (arg == "--save") {
            o.save = value;
        } else if (arg == "--replay") {
            o.replay = value;
        } else if (arg == "--standstill") {
            // parseCount refuses a minus sign, but a standstill may start in debt, so the number
            // is parsed here with its sign and held within MoneyLimit on both sides. The test for
            // an empty value is needed because strtoll would read "" as 0 without an error.
            char* end = nullptr;
            errno = 0;
            const long long money = std::strtoll(value.c_str(), &end, 10);
            ok = !value.empty() && errno == 0 && *end == '\0' && money >= -economy::MoneyLimit &&
                 money <= economy::MoneyLimit;
            o.standstillMoney = money;
        } else if (arg == "--root") {
            o.root = value;
        } else if (arg == "--frames") {
            ok = parseCount(value, o.frames) && o.frames > 0;
        } else if (arg == "--checksum-every") {
            ok = parseCount(value, o.checksumEvery) && o.checksumEvery > 0;
        } else {
            std::fprintf(stderr, "veltrask-sim: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "veltrask-sim: bad value '%s' for %s (see --help)\n", value.c_str(), arg.c_str());
            return 2;
        }
    }
    // The combinations are tested after the loop so that the order of the options does not matter.
    // Periodic checksums are printed by runReplay alone.
    if (o.checksumEvery > 0 && o.replay.empty()) {
        std::fprintf(stderr, "veltrask-sim: --checksum-every goes with --replay (see --help)\n");
        return 2;
    }
    // runReplay does not read the load option, so the pair is refused instead of silently dropping
    // the save file.
    if (!o.replay.empty() && !o.load.empty()) {
        std::fprintf(stderr, "veltrask-sim: a replay starts from the title; --load cannot go with it\n");
        return 2;
    }
    return 0;
}

// Draws a bar on one line of stderr, and only when stderr is a terminal, so redirected output
// stays free of it. Callers pass done from 0 up to total; a total of 0 draws nothing, which also
// keeps the division out of trouble.
class Progress {
public:
    explicit Progress(std::int64_t total) : total_(total), shown_(isatty(STDERR_FILENO) != 0) {}
    void update(std::int64_t done) {
        if (!shown_ || total_ <= 0) return;
        const int percent = static_cast<int>(done * 100 / total_);
        // Redrawing only when the whole percent changes keeps frequent calls cheap. last_ starts
        // at -1 so that 0% is drawn too.
        if (percent == last_) return;
        last_ = percent;
        const int bar = percent * 40 / 100;
        // The bar is always 40 characters wide: the precision cuts the row of # signs to the
        // filled part and the field width pads the empty string with blanks. After 7 of 48 weeks
        // the percent is 14, which gives 5 signs and 35 blanks. The leading \r writes over the
        // previous bar.
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%", bar, "########################################", 40 - bar, "",
                     percent);
        if (percent >= 100) std::fputc('\n', stderr);
    }

private:
    std::int64_t total_;
    bool shown_;
    int last_ = -1;
};

// Fails only when the file cannot be opened; an empty file gives an empty text and succeeds.
// Binary mode leaves the line ends as they are in the file.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Measures processor time, not time on the clock, and takes 60 frames as one second of play: 6000
// frames in 0.5 s are 12000 frames/s, or 200 x real time. A run too short for the clock prints a
// rate of 0 instead of dividing by zero.
void printSpeed(std::int64_t frames, std::clock_t started) {
    const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    const double perSecond = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    std::printf("speed: %lld frames in %.3f s CPU, %.0f frames/s, %.0f x real time\n", static_cast<long long>(frames),
                seconds, perSecond, perSecond / 60.0);
}

// The file is read and parsed before a session is started, so a bad one costs no start-up. The
// loop feeds the fake machine's keys itself and does not go through sim::stepFrame, so no strategy
// acts and no weekly rows or invariants are recorded.
int runReplay(const Options& o) {
    std::string text;
    if (!readFile(o.replay, text)) {
        std::fprintf(stderr, "veltrask-sim: cannot read %s\n", o.replay.c_str());
        return 2;
    }
    std::vector<app::KeyChange> changes;
    std::string bad;
    if (!app::parseKeyEvents(text, changes, bad)) {
        std::fprintf(stderr, "veltrask-sim: bad key event '%s' in %s\n", bad.c_str(), o.replay.c_str());
        return 2;
    }
    // The sort is also what makes changes.back() below the last event in time.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const app::KeyChange& a, const app::KeyChange& b) { return a.frame < b.frame; });
    // An explicit --frames wins. Otherwise the run reaches the last event, and a "# end" line can
    // lengthen it but not shorten it: a last event at frame 300 with "# end 500" gives max(301,
    // 500) = 500. The 6 skips the marker itself, and a marker without a number reads as 0 and
    // changes nothing.
    std::int64_t frames = o.frames;
    if (frames < 0) {
        frames = changes.empty() ? 1 : changes.back().frame + 1;
        if (const std::size_t end = text.find("# end "); end != std::string::npos)
            frames = std::max<std::int64_t>(frames, std::atoll(text.c_str() + end + 6));
    }
    // The order is --seed, then the seed named in the file, then the default still held in o.seed.
    const std::uint64_t seed = o.seedGiven ? o.seed : app::recordedSeed(text).value_or(o.seed);

    // Idle only fills the session's strategy field, which this loop does not consult.
    sim::Session session = sim::startSession(seed, sim::Strategy::Idle, o.root);
    Game& game = *session.game;
    auto& fake = platform::fake::state();
    std::uint32_t joypad = 0;
    std::size_t next = 0;
    Progress progress(frames);
    const std::clock_t started = std::clock();
    std::int64_t frame = 0;
    bool ended = false;
    for (; frame < frames; ++frame) {
        app::applyKeyChanges(changes, next, frame, fake.keys, joypad);
        fake.joypad = joypad;
        if (!app::runFrameWithoutDrawing(game)) {
            ended = true;
            // Counts the frame in which the game ended, so that frame holds the number of frames
            // run when it is printed below.
            ++frame;
            break;
        }
        // Checksums are labelled with the number of finished frames: with N = 100 the first one
        // comes after frames 0 to 99 and says 100.
        if (o.checksumEvery > 0 && (frame + 1) % o.checksumEvery == 0)
            std::printf("frame %lld checksum %016llx\n", static_cast<long long>(frame + 1),
                        static_cast<unsigned long long>(sim::stateChecksum(game)));
        // Runs every 1024 frames. Besides moving the bar it empties the list of played sounds,
        // which would otherwise grow for the whole replay; recordWeek does this for strategy runs.
        if ((frame & 1023) == 0) {
            progress.update(frame);
            fake.soundsPlayed.clear();
        }
    }
    progress.update(frames);
    std::printf("replayed %lld frames with seed %llu%s; final checksum %016llx\n", static_cast<long long>(frame),
                static_cast<unsigned long long>(seed), ended ? " (the game ended)" : "",
                static_cast<unsigned long long>(sim::stateChecksum(game)));
    printSpeed(frame, started);
    if (!o.save.empty() && !sim::writeSave(session, o.save)) {
        std::fprintf(stderr, "veltrask-sim: cannot write %s\n", o.save.c_str());
        return 1;
    }
    return 0;
}

// The session begins either from the save file or by walking from the title into the town. The
// reports and the save are written before goOn is looked at, so a game that ended early still
// leaves its records.
int runStrategy(const Options& o) {
    sim::Session session = sim::startSession(o.seed, o.strategy, o.root);
    if (!o.load.empty()) {
        std::string error;
        if (!sim::loadSave(session, o.load, error)) {
            std::fprintf(stderr, "veltrask-sim: %s: %s\n", o.load.c_str(), error.c_str());
            return 2;
        }
    } else if (!sim::enterTown(session)) {
        std::fprintf(stderr, "veltrask-sim: the town view never came (damaged data?)\n");
        return 1;
    }
    // Applied after loading or entering the town, so it overrides the stock, orders and money that
    // either of them brought.
    if (o.standstillMoney) {
        Game& game = *session.game;
        game.shop.stock = {};
        game.shop.orders.clear();
        game.shop.money = *o.standstillMoney;
    }
    Progress progress(o.weeks);
    // The frames spent on the way into the town are left out of the speed figure.
    const std::int64_t startFrame = session.frame;
    const std::clock_t started = std::clock();
    bool goOn = true;
    // Weeks are played one at a time only so that the bar can move between them.
    for (std::int64_t w = 0; w < o.weeks && goOn; ++w) {
        goOn = sim::playWeeks(session, 1);
        progress.update(w + 1);
    }
    if (!o.csv.empty()) {
        std::ofstream out(o.csv, std::ios::binary);
        out << sim::csvText(session);
        // Testing the stream after the output also catches a file that could not be opened.
        if (!out) {
            std::fprintf(stderr, "veltrask-sim: cannot write %s\n", o.csv.c_str());
            return 1;
        }
    }
    std::printf("seed,%llu\n%s", static_cast<unsigned long long>(o.seed), sim::summaryText(session).c_str());
    for (const std::string& v : session.violations) std::fprintf(stderr, "veltrask-sim: invariant broken, %s\n", v.c_str());
    for (const std::string& v : session.cutDeliveries) std::fprintf(stderr, "veltrask-sim: delivery cut, %s\n", v.c_str());
    printSpeed(session.frame - startFrame, started);
    if (!o.save.empty() && !sim::writeSave(session, o.save)) {
        std::fprintf(stderr, "veltrask-sim: cannot write %s\n", o.save.c_str());
        return 1;
    }
    if (!goOn) {
        std::fprintf(stderr, "veltrask-sim: the game ended early\n");
        return 1;
    }
    // Cut deliveries are kept apart from the invariant violations but fail the run just the same.
    return session.violations.empty() && session.cutDeliveries.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int parsed = parseArguments(argc, argv, options); parsed != 0) return parsed == 1 ? 0 : 2;
    // A replay takes its input from the file alone, so the options for strategy, weeks, CSV and
    // standstill have no effect on it.
    return options.replay.empty() ? runStrategy(options) : runReplay(options);
}
