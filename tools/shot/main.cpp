// veltrask-shot: runs the real game offscreen (no display, no audio device) for a number of
// frames with a scripted key sequence and writes chosen frames as 640 x 480 PNG files.
// Help texts stay ASCII: this file compiles its string literals to Shift-JIS.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"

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

constexpr const char* Usage =
    "Usage: veltrask-shot [options]\n"
    "Runs the game without a window and writes chosen frames as 640x480 PNG files.\n"
    "\n"
    "Options:\n"
    "  --frames N          run N frames (default: up to the last --shot)\n"
    "  --seed S            seed of the random generator (default 1)\n"
    "  --keys \"EVENTS\"     key events, separated by blanks (may be repeated)\n"
    "  --keys-file PATH    key events from a file (blanks or new lines between them,\n"
    "                      '#' starts a comment)\n"
    "  --shot F:PATH       write frame F to PATH after it is drawn (may be repeated)\n"
    "  --root DIR          folder holding Data/ (default: the working directory)\n"
    "  --help              this text\n"
    "\n"
    "Frames count from 0. Key events:\n"
    "  F:KEY      KEY goes down at frame F and stays down\n"
    "  F:-KEY     KEY goes up at frame F\n"
    "  F:KEY/N    KEY is held for N frames from frame F (F:z/1 is one press)\n"
    "Keys: z x up down left right esc f1 f12, pad1 pad2 (joypad buttons),\n"
    "      padup paddown padleft padright (joypad directions).\n"
    "\n"
    "Example:\n"
    "  veltrask-shot --seed 1 --keys \"30:z/1 200:x/1\" --shot 120:/tmp/title.png \\\n"
    "                --shot 399:/tmp/town.png\n"
    "Exit status: 0 when every shot was written, 1 when one was not, 2 on a usage error.\n";

struct Key {
    int scanCode = -1;          // a keyboard key, or
    std::uint32_t padBit = 0;   // a joypad bit
};

std::optional<Key> keyNamed(const std::string& name) {
    static const std::map<std::string, Key> keys{
        {"z", {platform::KeyZ, 0}},         {"x", {platform::KeyX, 0}},
        {"up", {platform::KeyUp, 0}},       {"down", {platform::KeyDown, 0}},
        {"left", {platform::KeyLeft, 0}},   {"right", {platform::KeyRight, 0}},
        {"esc", {platform::KeyEscape, 0}},  {"f1", {platform::KeyF1, 0}},
        {"f12", {platform::KeyF12, 0}},     {"pad1", {-1, platform::PadButton1}},
        {"pad2", {-1, platform::PadButton2}}, {"padup", {-1, platform::PadUp}},
        {"paddown", {-1, platform::PadDown}}, {"padleft", {-1, platform::PadLeft}},
        {"padright", {-1, platform::PadRight}},
    };
    const auto found = keys.find(name);
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

struct KeyChange {
    Key key;
    bool down = true;
};

struct Options {
    long frames = -1;
    std::uint64_t seed = 1;
    std::string root;
    std::multimap<long, KeyChange> changes;
    std::multimap<long, std::string> shots;
};

bool parseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 0) return false;
    value = parsed;
    return true;
}

bool parseKeyEvent(const std::string& token, Options& options) {
    const std::size_t colon = token.find(':');
    long frame = 0;
    if (colon == std::string::npos || !parseNumber(token.substr(0, colon), frame)) return false;
    std::string name = token.substr(colon + 1);
    bool down = true;
    if (!name.empty() && name[0] == '-') {
        down = false;
        name.erase(0, 1);
    }
    long hold = 0;
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
        if (!down || !parseNumber(name.substr(slash + 1), hold) || hold == 0) return false;
        name.erase(slash);
    }
    const auto key = keyNamed(name);
    if (!key) return false;
    options.changes.emplace(frame, KeyChange{*key, down});
    if (hold > 0) options.changes.emplace(frame + hold, KeyChange{*key, false});
    return true;
}

bool parseKeyEvents(std::istream& in, Options& options) {
    std::string line;
    while (std::getline(in, line)) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string token;
        while (words >> token) {
            if (!parseKeyEvent(token, options)) {
                std::fprintf(stderr, "veltrask-shot: bad key event '%s'\n", token.c_str());
                return false;
            }
        }
    }
    return true;
}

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
        if (i + 1 >= argc) {
            std::fprintf(stderr, "veltrask-shot: %s needs a value (see --help)\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--frames") {
            ok = parseNumber(value, options.frames);
        } else if (arg == "--seed") {
            long seed = 0;
            ok = parseNumber(value, seed);
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--root") {
            options.root = value;
        } else if (arg == "--keys") {
            std::istringstream in(value);
            ok = parseKeyEvents(in, options);
        } else if (arg == "--keys-file") {
            std::ifstream in(value);
            ok = in && parseKeyEvents(in, options);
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
    if (options.frames < 0) options.frames = options.shots.empty() ? 1 : options.shots.rbegin()->first + 1;
    return 0;
}

void apply(const KeyChange& change, platform::sdl::InputFrame& held) {
    if (change.key.scanCode >= 0) {
        if (change.down)
            held.keys.insert(change.key.scanCode);
        else
            held.keys.erase(change.key.scanCode);
    } else if (change.down) {
        held.joypad |= change.key.padBit;
    } else {
        held.joypad &= ~change.key.padBit;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int parsed = parseArguments(argc, argv, options); parsed != 0) return parsed == 1 ? 0 : 2;
    if (!options.root.empty() && ::chdir(options.root.c_str()) != 0) {
        std::fprintf(stderr, "veltrask-shot: cannot enter %s\n", options.root.c_str());
        return 2;
    }

    // The same platform set-up as the game's own start.
    if (!platform::sdl::initHeadless(app::platformConfig())) {
        std::fprintf(stderr, "veltrask-shot: the platform cannot start\n");
        return 1;
    }
    platform::seedRandom(options.seed);
    app::registerGameFont();

    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    app::loadCommonData(*game);

    int failures = 0;
    platform::sdl::InputFrame held;
    long frame = 0;
    for (; frame < options.frames; ++frame) {
        const auto [firstChange, endChange] = options.changes.equal_range(frame);
        for (auto c = firstChange; c != endChange; ++c) apply(c->second, held);
        platform::sdl::queueInput(held);
        const bool goOn = app::runFrame(*game);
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
            ++frame;
            break;
        }
    }
    for (auto s = options.shots.lower_bound(frame); s != options.shots.end(); ++s) {
        std::fprintf(stderr, "veltrask-shot: frame %ld was never drawn (%s)\n", s->first, s->second.c_str());
        ++failures;
    }
    game.reset();
    platform::shutdown();
    return failures == 0 ? 0 : 1;
}
