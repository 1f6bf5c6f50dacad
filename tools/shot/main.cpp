// veltrask-shot: runs the real game offscreen (no display, no audio device) for a number of
// frames with a scripted key sequence and writes chosen frames as 640 x 480 PNG files.
// Help texts stay ASCII: this file compiles its string literals to Shift-JIS.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The defaults, the seed precedence and the exit statuses told here are carried out by
// parseArguments and main, so a change there needs the same change in this text.
constexpr const char* Usage =
    "Usage: veltrask-shot [options]\n"
    "Runs the game without a window and writes chosen frames as 640x480 PNG files.\n"
    "\n"
    "Options:\n"
    "  --frames N          run N frames (default: up to the last --shot)\n"
    "  --seed S            seed of the random generator (default 1)\n"
    "  --keys \"EVENTS\"     key events, separated by blanks (may be repeated)\n"
    "  --keys-file PATH    key events from a file (blanks or new lines between them,\n"
    "                      '#' starts a comment; a '# seed S' line of an F9 recording\n"
    "                      sets the seed unless --seed is given)\n"
    "  --shot F:PATH       write frame F to PATH after it is drawn (may be repeated)\n"
    "  --root DIR          folder holding Data/ (default: the working directory)\n"
    "  --draw-every N      draw only every Nth frame, the frames on which a key is\n"
    "                      down or has just gone up and the shots; the others are\n"
    "                      updated without drawing (default 1: every frame)\n"
    "  --help              this text\n"
    "\n"
    "Frames count from 0. Key events:\n"
    "  F:KEY      KEY goes down at frame F and stays down\n"
    "  F:-KEY     KEY goes up at frame F\n"
    "  F:KEY/N    KEY is held for N frames from frame F (F:z/1 is one press)\n"
    "Keys: z x up down left right esc tab home f1 f2 f9 f11 f12,\n"
    "      pad1 pad2 (joypad buttons), padl padr (shoulder buttons),\n"
    "      padup paddown padleft padright (joypad directions).\n"
    "\n"
    "Example:\n"
    "  veltrask-shot --seed 1 --keys \"30:z/1 200:x/1\" --shot 120:/tmp/title.png \\\n"
    "                --shot 399:/tmp/town.png\n"
    "Exit status: 0 when every shot was written, 1 when one was not, 2 on a usage error.\n";

// A frames value of -1 means the option was not given, and parseArguments replaces it before it
// returns 0. The multimap lets one frame go to several paths and keeps the shots in frame order,
// which the default frame count and the closing check in main both use.
struct Options {
    long frames = -1;
    long drawEvery = 1;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string root;
    std::vector<app::KeyChange> changes;
    std::multimap<long, std::string> shots;
};

// Takes a whole decimal number from 0 up and leaves value untouched on failure. "12x" is refused
// because the parse stops at the x, and "" is refused first because strtol would read it as 0.
// errno has to be cleared beforehand, since strtol sets it on overflow but does not reset it on
// success.
bool parseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 0) return false;
    value = parsed;
    return true;
}

bool parseKeyEvents(const std::string& text, Options& options) {
    std::string bad;
    if (app::parseKeyEvents(text, options.changes, bad)) return true;
    std::fprintf(stderr, "veltrask-shot: bad key event '%s'\n", bad.c_str());
    return false;
}

// Splits at the first colon, so the path may hold more of them: "120:/tmp/a:b.png" gives frame 120
// and the path "/tmp/a:b.png". An empty path or an empty frame number is refused.
bool parseShot(const std::string& text, Options& options) {
    const std::size_t colon = text.find(':');
    long frame = 0;
    if (colon == std::string::npos || !parseNumber(text.substr(0, colon), frame) || colon + 1 == text.size())
        return false;
    options.shots.emplace(frame, text.substr(colon + 1));
    return true;
}

// 0: run; 1: help shown; 2: usage error.
int parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 1;
        }
        // Each option other than help takes a value, so this test comes before the option's name
        // is looked at.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "veltrask-shot: %s needs a value (see --help)\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--frames") {
            ok = parseNumber(value, options.frames);
        } else if (arg == "--seed") {
            // The seed goes through parseNumber as a long, so a negative one is refused before the
            // cast could turn it into a huge unsigned number.
            long seed = 0;
            ok = parseNumber(value, seed);
            options.seed = static_cast<std::uint64_t>(seed);
            options.seedGiven = true;
        } else if (arg == "--draw-every") {
            ok = parseNumber(value, options.drawEvery) && options.drawEvery > 0;
        } else if (arg == "--root") {
            options.root = value;
        } else if (arg == "--keys") {
            ok = parseKeyEvents(value, options);
        } else if (arg == "--keys-file") {
            // The file is read while the arguments are parsed, before main enters the --root
            // folder, so a relative path starts at the folder the tool was called from.
            std::ifstream in(value, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ok = in && parseKeyEvents(text.str(), options);
            // A recording names its seed; --seed (before or after) still wins.
            if (const auto recorded = app::recordedSeed(text.str()); ok && recorded && !options.seedGiven)
                options.seed = *recorded;
        } else if (arg == "--shot") {
            ok = parseShot(value, options);
        } else {
            std::fprintf(stderr, "veltrask-shot: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "veltrask-shot: bad value '%s' for %s (see --help)\n", value.c_str(), arg.c_str());
            return 2;
        }
    }
    // Events may come from several options in any order, while main walks the list once with a
    // running index. The stable sort keeps events of the same frame in the order they were given,
    // so "10:z 10:-z" does not swap its press and its release.
    std::stable_sort(options.changes.begin(), options.changes.end(),
                     [](const app::KeyChange& a, const app::KeyChange& b) { return a.frame < b.frame; });
    // Frames count from 0, so shots at 120 and 399 give 400 frames, 0 to 399. Without a shot a
    // single frame is run.
    if (options.frames < 0) options.frames = options.shots.empty() ? 1 : options.shots.rbegin()->first + 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int parsed = parseArguments(argc, argv, options); parsed != 0) return parsed == 1 ? 0 : 2;
    // The folder is changed before the platform, the font and the common data are set up, so that
    // their relative paths start at the folder holding Data/.
    if (!options.root.empty() && ::chdir(options.root.c_str()) != 0) {
        std::fprintf(stderr, "veltrask-shot: cannot enter %s\n", options.root.c_str());
        return 2;
    }

    // The same platform set-up as the game's own start.
    if (!platform::sdl::initHeadless(app::platformConfig())) {
        std::fprintf(stderr, "veltrask-shot: the platform cannot start\n");
        return 1;
    }
    // Seeding comes before the game is created and started, so random numbers drawn during
    // start-up would also follow from the seed.
    platform::seedRandom(options.seed);
    app::registerGameFont();

    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    town::prepareCommentTexts(*game);

    int failures = 0;
    // These two hold the state of the keys and the joypad from frame to frame; applyKeyChanges
    // only brings in what changes, so they must not be cleared inside the loop.
    platform::KeyboardState keys{};
    std::uint32_t joypad = 0;
    std::size_t nextChange = 0;
    long frame = 0;
    bool keyDownBefore = false;
    for (; frame < options.frames; ++frame) {
        app::applyKeyChanges(options.changes, nextChange, frame, keys, joypad);
        // The input frame is built anew each time and lists the keys that are down now, not the
        // ones that changed.
        platform::sdl::InputFrame held;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (keys[k]) held.keys.insert(static_cast<int>(k));
        held.joypad = joypad;
        platform::sdl::queueInput(held);
        const bool keyDown = !held.keys.empty() || held.joypad != 0;
        // With --draw-every 10 and a key held on frames 23 and 24, frames 20, 23, 24, 25 and 30
        // are drawn; 25 comes in through keyDownBefore. Counting the shots makes sure a frame to
        // be written has been drawn.
        const bool drawn = keyDown || keyDownBefore || frame % options.drawEvery == 0 || options.shots.count(frame) != 0;
        keyDownBefore = keyDown;
        const bool goOn = drawn ? app::runFrame(*game) : app::runFrameWithoutDrawing(*game);
        // Shots are written after the frame has run and before the end of the game is looked at,
        // so a shot of the game's last frame is still taken.
        const auto [firstShot, endShot] = options.shots.equal_range(frame);
        for (auto s = firstShot; s != endShot; ++s) {
            if (platform::sdl::saveFramePng(s->second)) {
                std::printf("frame %ld -> %s\n", frame, s->second.c_str());
            } else {
                std::fprintf(stderr, "veltrask-shot: cannot write %s\n", s->second.c_str());
                ++failures;
            }
        }
        if (!goOn) {
            std::printf("the game ended in frame %ld\n", frame);
            // The break skips the loop's own increment. Counting here keeps the closing check from
            // reporting this frame's shots, which have just been handled.
            ++frame;
            break;
        }
    }
    // What remains are shots past the end of the run, either because the game ended or because
    // --frames was too small: --frames 100 with a shot at 120 lands here and makes the exit status
    // 1.
    for (auto s = options.shots.lower_bound(frame); s != options.shots.end(); ++s) {
        std::fprintf(stderr, "veltrask-shot: frame %ld was never drawn (%s)\n", s->first, s->second.c_str());
        ++failures;
    }
    // The game is destroyed while the platform is still up, so nothing it releases can come after
    // the shutdown.
    game.reset();
    platform::shutdown();
    return failures == 0 ? 0 : 1;
}
