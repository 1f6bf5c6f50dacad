// Key events as text, shared by the recorder (F9), the shot tool and the simulator's replay.
#include "app/game.h"

#include <charconv>

namespace app {
namespace {

// Turns key changes into text tokens such as 12:z and back again, for keyboard keys and joypad
// buttons alike. One name table serves both directions, so the parser can read what the recorder
// wrote. recordFrameKeys compares the current keys with those kept from the call before and adds
// the differences to the recorder's text, which F9 can write to a file. For replay, parseKeyEvents
// fills a list of changes, which must be in frame order before applyKeyChanges steps through it.
struct KeyName {
    const char* name;
    int scanCode;
    std::uint32_t padBit;
};
// A scan code of -1 marks a joypad entry, which is matched by its bit instead. Changes within one
// frame are recorded in table order.
constexpr KeyName KeyNames[] = {
    {"z", platform::KeyZ, 0},         {"x", platform::KeyX, 0},
    {"up", platform::KeyUp, 0},       {"down", platform::KeyDown, 0},
    {"left", platform::KeyLeft, 0},   {"right", platform::KeyRight, 0},
    {"esc", platform::KeyEscape, 0},  {"f1", platform::KeyF1, 0},
    {"f12", platform::KeyF12, 0},     {"f2", platform::KeyF2, 0},
    {"f9", platform::KeyF9, 0},       {"f11", platform::KeyF11, 0},
    {"tab", platform::KeyTab, 0},     {"home", platform::KeyHome, 0},
    {"pad1", -1, platform::PadButton1},
    {"pad2", -1, platform::PadButton2}, {"padup", -1, platform::PadUp},
    {"paddown", -1, platform::PadDown}, {"padleft", -1, platform::PadLeft},
    {"padright", -1, platform::PadRight}, {"padl", -1, platform::PadLeftShoulder},
    {"padr", -1, platform::PadRightShoulder},
};

// from_chars alone would accept -5 and stop quietly at the x of 12x, so the end and the sign are
// checked as well. A number too large for 64 bits comes back as an error.
bool parseCount(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// Accepts frame:name, frame:-name and frame:name/hold. For example, 30:z/5 gives a press at frame
// 30 and a release at frame 35. Nothing is pushed until the name is found, so a refused token
// leaves the list as it was.
bool parseKeyEvent(std::string_view token, std::vector<KeyChange>& changes) {
    const std::size_t colon = token.find(':');
    std::int64_t frame = 0;
    if (colon == std::string_view::npos || !parseCount(token.substr(0, colon), frame)) return false;
    std::string_view name = token.substr(colon + 1);
    bool down = true;
    if (!name.empty() && name[0] == '-') {
        down = false;
        name.remove_prefix(1);
    }
    std::int64_t hold = 0;
    if (const std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        // A hold belongs to a press and must last at least one frame, so 30:-z/5 and 30:z/0 are
        // refused. Past this point a hold of 0 means that none was given.
        if (!down || !parseCount(name.substr(slash + 1), hold) || hold == 0) return false;
        name = name.substr(0, slash);
    }
    for (const KeyName& key : KeyNames) {
        if (name != key.name) continue;
        changes.push_back(KeyChange{frame, key.scanCode, key.padBit, down});
        if (hold > 0) changes.push_back(KeyChange{frame + hold, key.scanCode, key.padBit, false});
        return true;
    }
    return false;
}

void appendEvent(KeyRecorder& recorder, const KeyName& key, bool down) {
    recorder.events += std::to_string(recorder.frame) + (down ? ":" : ":-") + key.name;
    recorder.events += '\n';
}

}  // namespace

// Stops at the first bad token and hands it back in `bad`; changes from the tokens before it stay
// in the list.
bool parseKeyEvents(std::string_view text, std::vector<KeyChange>& changes, std::string& bad) {
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Comments are cut off before the line is split, which is how the seed and end lines of a
        // recording are passed over.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::size_t pos = 0;
        while (pos < line.size()) {
            const std::size_t start = line.find_first_not_of(" \t\r", pos);
            if (start == std::string_view::npos) break;
            std::size_t end = line.find_first_of(" \t\r", start);
            if (end == std::string_view::npos) end = line.size();
            const std::string_view token = line.substr(start, end - start);
            if (!parseKeyEvent(token, changes)) {
                bad = std::string(token);
                return false;
            }
            pos = end;
        }
    }
    return true;
}

std::optional<std::uint64_t> recordedSeed(std::string_view text) {
    constexpr std::string_view Marker = "# seed ";
    const std::size_t at = text.find(Marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(at + Marker.size());
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), seed);
    // A marker without digits, or with a number beyond 64 bits, gives no seed rather than 0, which
    // is itself a possible seed.
    if (error != std::errc{} || end == rest.data()) return std::nullopt;
    return seed;
}

void applyKeyChanges(const std::vector<KeyChange>& changes, std::size_t& next, std::int64_t frame,
                     platform::KeyboardState& keys, std::uint32_t& joypad) {
    // The caller keeps `next` between frames. The loop stops at the first later entry, so order
    // matters: 5:z/10 followed by 6:x parses as frames 5, 15, 6, and unsorted the press of x would
    // wait until frame 15.
    for (; next < changes.size() && changes[next].frame <= frame; ++next) {
        const KeyChange& c = changes[next];
        if (c.scanCode >= 0 && c.scanCode < static_cast<int>(keys.size())) {
            keys[static_cast<std::size_t>(c.scanCode)] = c.down;
        } else if (c.down) {
            joypad |= c.padBit;
        } else {
            joypad &= ~c.padBit;
        }
    }
}

void recordFrameKeys(Game& game) {
    KeyRecorder& recorder = game.keyRecorder;
    platform::KeyboardState keys{};
    platform::readKeyboard(keys);
    const std::uint32_t joypad = platform::readJoypad();
    for (const KeyName& key : KeyNames) {
        if (key.scanCode >= 0) {
            const auto code = static_cast<std::size_t>(key.scanCode);
            if (keys[code] != recorder.keys[code]) appendEvent(recorder, key, keys[code]);
        } else if ((joypad & key.padBit) != (recorder.joypad & key.padBit)) {
            appendEvent(recorder, key, (joypad & key.padBit) != 0);
        }
    }
    recorder.keys = keys;
    recorder.joypad = joypad;

    const bool f9 = keys[platform::KeyF9];
    // Acts on the press alone; otherwise holding F9 down would toggle the recording frame after
    // frame.
    if (f9 && !recorder.f9Down) {
        if (!recorder.recording) {
            recorder.recording = true;
            addMessage(game, "キー操作の記録を始めました (ファイルには起動時からの操作が入ります)");
        } else {
            recorder.recording = false;
            const std::string name = "keys_" + std::to_string(recorder.seed) + "_" + std::to_string(recorder.frame) + ".txt";
            // The events grow in each call, even with recording off, and are not cleared here, so
            // a second file repeats the first one's events and goes on from there.
            const std::string text = "# veltrask key events from start-up\n# seed " + std::to_string(recorder.seed) +
                                     "\n" + recorder.events + "# end " + std::to_string(recorder.frame) + "\n";
            const bool written = platform::ensureFolder("Save") &&
                                 platform::writeUserFileAtomically("Save/" + name, text, false) ==
                                     platform::FileError::None;
            addMessage(game, written ? logLineWithPath(game, "起動時からのキー操作を記録しました: ",
                                                       platform::userPathText("Save/" + name))
                                     : std::string("キー操作を記録できませんでした"));
        }
    }
    recorder.f9Down = f9;
    recorder.frame += 1;
}

}  // namespace app
