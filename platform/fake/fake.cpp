// The fake machine for unit tests: records every request, answers from scripted state.
#include "platform/fake/fake.h"

#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::fake {

// The tables of one font face that give a character's advance: the character map (format 12
// or 4) and the horizontal metrics.
struct FontMetrics {
    // The whole font file; the table offsets below count from its first byte.
    std::string bytes;
    std::size_t cmap = 0;  // the chosen character map subtable
    int cmapFormat = 0;
    std::size_t hmtx = 0;
    int horizontalMetrics = 0;  // entries of hmtx with their own advance
    int unitsPerEm = 0;

    // Font files store numbers high byte first. A read past the end of the bytes gives 0, so a
    // truncated table yields zeros instead of reading outside the string.
    std::uint32_t u16(std::size_t at) const { return at + 2 <= bytes.size() ? (byte(at) << 8) | byte(at + 1) : 0; }
    std::uint32_t u32(std::size_t at) const { return (u16(at) << 16) | u16(at + 2); }
    std::uint32_t glyph(std::uint32_t c) const;
    int advanceUnits(std::uint32_t c) const {
        const auto g = static_cast<int>(glyph(c));
        // Each hmtx entry takes 4 bytes and starts with the advance. Glyphs beyond the last entry
        // share its advance, hence the min. The index needs at least one entry, which
        // readFontMetrics makes sure of.
        return static_cast<int>(u16(hmtx + 4 * static_cast<std::size_t>(std::min(g, horizontalMetrics - 1))));
    }

private:
    std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes[at]); }
};

std::uint32_t FontMetrics::glyph(std::uint32_t c) const {
    if (cmapFormat == 12) {
        // Groups of consecutive characters, in ascending order: a binary search.
        std::size_t low = 0, high = u32(cmap + 12);
        while (low < high) {
            // The groups start 16 bytes into the subtable and take 12 bytes each: first character,
            // last character, glyph of the first character.
            const std::size_t mid = (low + high) / 2, at = cmap + 16 + 12 * mid;
            if (c < u32(at)) {
                high = mid;
            } else if (c > u32(at + 4)) {
                low = mid + 1;
            } else {
                // Glyphs run in step with the characters: in a group from 0x41 that starts at
                // glyph 36, character 0x43 is glyph 38.
                return u32(at + 8) + (c - u32(at));
            }
        }
        return 0;
    }
    // Format 4 holds 16-bit characters only, so anything higher has no glyph here.
    if (c > 0xFFFF) return 0;
    // The table stores twice the number of segments.
    const std::size_t segments = u16(cmap + 6) / 2;
    // Four parallel arrays of 16-bit values follow the 14-byte header. The extra 2 skips the
    // padding word between the ends and the starts.
    const std::size_t ends = cmap + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
    for (std::size_t i = 0; i < segments; ++i) {
        // Segments are ordered by their end, so the first one ending at or after c is the only
        // candidate. If it starts after c, the character falls in a gap and gets glyph 0, the
        // missing glyph.
        if (c > u16(ends + 2 * i)) continue;
        const std::uint32_t start = u16(starts + 2 * i);
        if (c < start) return 0;
        const std::uint32_t delta = u16(deltas + 2 * i), offset = u16(offsets + 2 * i);
        // The sum wraps at 16 bits, which is how a delta expresses a subtraction: 0x41 with delta
        // 0xFFE3 gives 65572, masked to 36.
        if (offset == 0) return (c + delta) & 0xFFFF;
        // A non-zero offset counts in bytes from its own slot in the offsets array, which is why
        // the slot's address is part of the sum.
        const std::uint32_t g = u16(offsets + 2 * i + offset + 2 * (c - start));
        // Glyph 0 means missing and must stay 0, so the delta is added only to real glyphs.
        return g == 0 ? 0 : (g + delta) & 0xFFFF;
    }
    return 0;
}

namespace {

// The one machine behind both the test controls in platform::fake and the platform functions
// below. Image, sound and font handles are indexes into its vectors; nothing here but reset takes
// entries out of them, so a handle keeps its meaning until then.
State gState;

// Face 0's tables; nullptr when the bytes hold no font with the tables measuring needs.
std::shared_ptr<const FontMetrics> readFontMetrics(std::string bytes) {
    auto font = std::make_shared<FontMetrics>();
    font->bytes = std::move(bytes);
    const FontMetrics& f = *font;
    std::size_t face = 0;
    // A collection file lists the offsets of its faces from byte 12; a file with a single font
    // starts with its face at 0.
    if (f.bytes.compare(0, 4, "ttcf") == 0) face = f.u32(12);
    std::size_t head = 0, hhea = 0, cmap = 0;
    const std::uint32_t tables = f.u16(face + 4);
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t entry = face + 12 + 16 * static_cast<std::size_t>(i);
        // Each table record takes 16 bytes after the 12-byte face header. The check must come
        // before substr, which throws when its start lies beyond the string.
        if (entry + 16 > f.bytes.size()) return nullptr;
        const std::string tag = f.bytes.substr(entry, 4);
        const std::size_t at = f.u32(entry + 8);
        if (tag == "head") head = at;
        if (tag == "hhea") hhea = at;
        if (tag == "hmtx") font->hmtx = at;
        if (tag == "cmap") cmap = at;
    }
    // Offset 0 serves as "not found", since the file header lies there and no table can.
    if (!head || !hhea || !font->hmtx || !cmap) return nullptr;
    // These fixed places hold the units per em in head and the number of full metrics entries in
    // hhea.
    font->unitsPerEm = static_cast<int>(f.u16(head + 18));
    font->horizontalMetrics = static_cast<int>(f.u16(hhea + 34));
    // A Unicode map: the full one (format 12) when there is one, else the basic one (format 4).
    const std::uint32_t maps = f.u16(cmap + 2);
    for (std::uint32_t i = 0; i < maps; ++i) {
        const std::size_t record = cmap + 4 + 8 * static_cast<std::size_t>(i);
        const std::uint32_t platformId = f.u16(record), encoding = f.u16(record + 2);
        // Subtable offsets count from the start of cmap, not from the start of the file.
        const std::size_t table = cmap + f.u32(record + 4);
        const int format = static_cast<int>(f.u16(table));
        // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 covers the basic plane
        // and 10 the full range.
        const bool unicode = platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10));
        // Comparing with the format already chosen lets 12 replace 4 whichever comes first, and
        // keeps the first of two maps with equal formats.
        if (!unicode || (format != 12 && format != 4) || format <= font->cmapFormat) continue;
        font->cmap = table;
        font->cmapFormat = format;
    }
    // Later code depends on these checks: textWidth divides by unitsPerEm, advanceUnits indexes
    // entry horizontalMetrics - 1, and glyph treats any format other than 12 as 4.
    if (font->unitsPerEm <= 0 || font->horizontalMetrics <= 0 || font->cmapFormat == 0 ||
        font->hmtx + 4 * static_cast<std::size_t>(font->horizontalMetrics) > f.bytes.size())
        return nullptr;
    return font;
}

// Shift-JIS text as Unicode code points, converted as the SDL backend converts it (iconv's
// CP932); a byte iconv refuses stands for itself.
std::vector<std::uint32_t> codePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    iconv_t converter = iconv_open("UTF-32LE", "CP932");
    // Without a converter each byte becomes its own code point, so measuring and printing still
    // give a result.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (char c : text) out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    for (std::size_t i = 0; i < text.size();) {
        // Converting one character at a time confines a failure to that character. A lead byte at
        // the very end has no partner and goes in alone.
        const std::size_t length =
            isShiftJisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        std::string in(text.substr(i, length));
        char unit[4] = {};
        char* inAt = in.data();
        char* outAt = unit;
        std::size_t inLeft = in.size(), outLeft = sizeof unit;
        // UTF-32 needs all four output bytes, so a call that succeeds but leaves some of them
        // unfilled counts as a refusal too.
        if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) {
            out.push_back(static_cast<unsigned char>(text[i]));
        } else {
            // UTF-32LE puts the low byte first. The unsigned casts keep bytes of 0x80 and above
            // from extending their sign into the higher bits.
            out.push_back(static_cast<unsigned char>(unit[0]) | (static_cast<unsigned char>(unit[1]) << 8) |
                          (static_cast<unsigned char>(unit[2]) << 16) |
                          (static_cast<std::uint32_t>(static_cast<unsigned char>(unit[3])) << 24));
        }
        // Puts the converter back in its initial state, so a refused character cannot affect the
        // next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        i += length;
    }
    iconv_close(converter);
    return out;
}

bool validImage(int h) { return h >= 0 && h < static_cast<int>(gState.images.size()); }
bool validSound(int h) { return h >= 0 && h < static_cast<int>(gState.sounds.size()); }

std::optional<std::string> readRealFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exactly as stored. Only a file that cannot be opened gives
    // nullopt; an empty one gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Width and height from a PNG header (the IHDR chunk follows the 8-byte signature).
bool pngSize(const std::string& bytes, int& w, int& h) {
    // 24 bytes reach the end of the height: signature 8, chunk length 4, chunk type 4, width 4 at
    // offset 16 and height 4 at offset 20. The comparison starts at 1 because the first signature
    // byte is not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return false;
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    w = static_cast<int>(be32(16));
    h = static_cast<int>(be32(20));
    return true;
}

}  // namespace

State& state() { return gState; }

void reset() {
    // Assigns over the same object, so a reference obtained from state() still refers to the
    // machine afterwards, while handles handed out earlier no longer match its entries.
    gState = State{};
    // Seeding with a fixed value makes the random sequence after each reset repeatable.
    seedRandom(0);
}

bool measureTextWithFont(std::string_view dataPath) {
    // Goes through readDataFile, so scripted and hidden files apply to the font too. On either
    // failure the metrics already in use stay in force.
    auto bytes = readDataFile(dataPath);
    if (!bytes) return false;
    auto metrics = readFontMetrics(std::move(*bytes));
    if (!metrics) return false;
    gState.fontMetrics = std::move(metrics);
    return true;
}

std::string textAsUtf8(std::string_view text) {
    std::string out;
    for (std::uint32_t c : codePoints(text)) {
        // The code point's size decides the number of UTF-8 bytes, each continuation byte carrying
        // six bits. U+3042 takes the three-byte branch and becomes E3 81 82.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void finishSound(int sound) {
    // Sounds do not end by themselves here: playing stays true until this call or stopSound, so a
    // test decides when a sound is over.
    if (validSound(sound)) gState.sounds[sound].playing = false;
}

std::vector<Draw> textDraws() {
    // Returns copies in drawing order, which outlast the next clearScreen.
    std::vector<Draw> out;
    for (const Draw& d : gState.draws)
        if (d.kind == Draw::Kind::Text) out.push_back(d);
    return out;
}

bool drewText(std::string_view text) {
    return std::any_of(gState.draws.begin(), gState.draws.end(), [&](const Draw& d) {
        // Compares the whole string byte for byte, so the text must be in the encoding the game
        // passed to drawText, not the UTF-8 of textAsUtf8.
        return d.kind == Draw::Kind::Text && d.text == text;
    });
}

}  // namespace platform::fake

namespace platform {
using fake::gState;

bool init(const Config&) { return true; }
void shutdown() {}

bool processMessages() {
    // Each call consumes one scripted frame, and this is where the keyboard and joypad state
    // change.
    if (!gState.inputScript.empty()) {
        const fake::InputFrame frame = gState.inputScript.front();
        gState.inputScript.pop_front();
        // All keys are released first, so a key held over several frames must be listed in each of
        // them. Key numbers outside 0..255 are ignored.
        gState.keys.fill(false);
        for (int k : frame.keys)
            if (k >= 0 && k < 256) gState.keys[static_cast<std::size_t>(k)] = true;
        gState.joypad = frame.joypad;
        return !frame.closeWindow;
    }
    // Once the script is used up, keys and joypad keep the state of its last frame;
    // closeWhenScriptEnds decides whether the loop goes on.
    return !gState.closeWhenScriptEnds;
}

bool isEscapeDown() { return gState.keys[KeyEscape]; }

void clearScreen() {
    // The list therefore holds just what was drawn since the latest clear, while the counter runs
    // on.
    gState.draws.clear();
    ++gState.clears;
}

void present() { ++gState.presents; }

// The clock stands still, so results do not depend on how fast a test runs.
std::uint64_t millisecondClock() { return 0; }

int loadImage(std::string_view path) {
    const auto bytes = readDataFile(path);
    if (!bytes) return -1;
    fake::Image image;
    image.path = std::string(path);
    // Only the size is taken from the file; the pixels are not decoded. Bytes without a PNG header
    // fail like a missing file.
    if (!fake::pngSize(*bytes, image.width, image.height)) return -1;
    gState.images.push_back(image);
    return static_cast<int>(gState.images.size()) - 1;
}

int createStandInImage(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    // The -1 stands where cutImage stores its parent handle, marking an image that was not cut
    // from another.
    gState.images.push_back(fake::Image{"(stand-in)", -1, 0, 0, width, height});
    return static_cast<int>(gState.images.size()) - 1;
}

// The fake keeps a list of draws, not pixels: the game draws everything directly.
int createCanvas(int, int, bool) { return -1; }
bool drawIntoCanvas(int) { return false; }
void drawToScreen() {}

int cutImage(int image, int x, int y, int w, int h) {
    if (!fake::validImage(image) || w <= 0 || h <= 0) return -1;
    const fake::Image& parent = gState.images[static_cast<std::size_t>(image)];
    // The rectangle must lie wholly inside the parent: in an image 64 wide, x 48 with w 16 is
    // accepted and w 17 is refused.
    if (x < 0 || y < 0 || x + w > parent.width || y + h > parent.height) return -1;
    // The new Image, with its copy of the path, is complete before push_back may move the vector;
    // parent must not be used after this line. The x and y count from the image cut, even if that
    // is itself a cut.
    gState.images.push_back(fake::Image{parent.path, image, x, y, w, h});
    return static_cast<int>(gState.images.size()) - 1;
}

bool imageSize(int image, int& width, int& height) {
    if (!fake::validImage(image)) return false;
    width = gState.images[static_cast<std::size_t>(image)].width;
    height = gState.images[static_cast<std::size_t>(image)].height;
    return true;
}

void drawImage(int x, int y, int image, DrawOptions options) {
    // A failed handle such as -1 leaves no entry, so a test sees a failed load as an absent draw.
    if (!fake::validImage(image)) return;
    fake::Draw d;
    d.kind = fake::Draw::Kind::Image;
    d.x = x;
    d.y = y;
    d.handle = image;
    d.options = options;
    gState.draws.push_back(d);
}

void drawBox(int x1, int y1, int x2, int y2, Colour colour, bool filled, int alpha) {
    fake::Draw d;
    d.kind = fake::Draw::Kind::Box;
    d.x = x1;
    d.y = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.colour = colour;
    d.filled = filled;
    d.options.alpha = alpha;
    gState.draws.push_back(d);
}

bool registerFontFile(std::string_view path) {
    if (gState.fontRegistrationFails) return false;
    // Only the path is noted; the file is not opened, so a missing one still counts as registered.
    gState.registeredFonts.emplace_back(path);
    return true;
}

int createFont(std::string_view, int pixelSize) {
    // The name is ignored, and each call gives a new handle even for a size already made.
    gState.fontSizes.push_back(pixelSize);
    return static_cast<int>(gState.fontSizes.size()) - 1;
}

void drawText(int x, int y, std::string_view text, Colour colour, int font) {
    if (font < 0 || font >= static_cast<int>(gState.fontSizes.size())) return;
    fake::Draw d;
    d.kind = fake::Draw::Kind::Text;
    d.x = x;
    d.y = y;
    d.handle = font;
    d.colour = colour;
    d.text = std::string(text);
    gState.draws.push_back(d);
}

void drawOutlinedText(int x, int y, std::string_view text, Colour colour, Colour outline, int font) {
    const std::size_t before = gState.draws.size();
    drawText(x, y, text, colour, font);
    // drawText adds nothing for an unknown font. Comparing the sizes keeps the outline off an
    // earlier, unrelated draw and avoids back() on an empty list.
    if (gState.draws.size() > before) gState.draws.back().outline = outline;
}

void drawImageWithOutlinedText(int x, int y, int image, int textX, int textY, std::string_view text, Colour colour,
                               Colour outline, int font) {
    // The image goes first so the text lies over it. The text position is relative to the image: x
    // 100 with textX 8 puts it at 108.
    drawImage(x, y, image, {.transparent = true});
    drawOutlinedText(x + textX, y + textY, text, colour, outline, font);
}

void prepareOutlinedText(std::string_view, Colour, Colour, int) {}
void finishPreparedTexts() {}

int textWidth(std::string_view text, int font) {
    if (font < 0 || font >= static_cast<int>(gState.fontSizes.size())) return 0;
    const int size = gState.fontSizes[static_cast<std::size_t>(font)];
    int width = 0;
    if (const fake::FontMetrics* metrics = gState.fontMetrics.get()) {
        const int em = metrics->unitsPerEm;
        // Each character is rounded to the nearest pixel before it is added. With em 1000 and size
        // 20, an advance of 512 gives 10740 / 1000 = 10, so three of them make 30, although 30.72
        // would round to 31.
        for (std::uint32_t c : fake::codePoints(text)) width += (metrics->advanceUnits(c) * size + em / 2) / em;
        return width;
    }
    // Without font metrics a two-byte character is as wide as the font size and a single byte half
    // of it: at size 20, one of each makes 30. A lead byte at the end of the text counts as a
    // single byte.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool lead = isShiftJisLeadByte(c);
        if (lead && i + 1 < text.size()) {
            width += size;
            ++i;
        } else {
            width += size / 2;
        }
    }
    return width;
}

bool fontHasGlyphs(std::string_view, int font) {
    // Checks just the font handle; the text does not affect the answer.
    return font >= 0 && font < static_cast<int>(gState.fontSizes.size());
}

bool soundOutputRunning() { return true; }

int loadSound(std::string_view path, int simultaneousPlays) {
    // The file must be readable, but its content is not looked at.
    if (!readDataFile(path)) return -1;
    fake::Sound s;
    s.path = std::string(path);
    s.simultaneousPlays = simultaneousPlays;
    gState.sounds.push_back(s);
    return static_cast<int>(gState.sounds.size()) - 1;
}

void playSound(int sound) {
    if (!fake::validSound(sound)) return;
    gState.sounds[static_cast<std::size_t>(sound)].playing = true;
    // plays counts per sound, while soundsPlayed keeps the order across sounds. Playing a sound
    // that is already playing counts again in both.
    ++gState.sounds[static_cast<std::size_t>(sound)].plays;
    gState.soundsPlayed.push_back(sound);
}

bool isSoundPlaying(int sound) {
    return fake::validSound(sound) && gState.sounds[static_cast<std::size_t>(sound)].playing;
}

void stopSound(int sound) {
    if (fake::validSound(sound)) gState.sounds[static_cast<std::size_t>(sound)].playing = false;
}

void setSoundVolume(int sound, int volume) {
    if (fake::validSound(sound)) gState.sounds[static_cast<std::size_t>(sound)].volume = volume;
}

void readKeyboard(KeyboardState& keys) { keys = gState.keys; }
std::uint32_t readJoypad() { return gState.joypad; }

std::optional<std::string> readDataFile(std::string_view path) {
    const std::string key(path);
    // The order matters: a path listed as missing hides both the scripted bytes and the real file,
    // and scripted bytes hide the real file.
    if (gState.missingDataFiles.count(key)) return std::nullopt;
    if (auto it = gState.dataFiles.find(key); it != gState.dataFiles.end()) return it->second;
    std::filesystem::path root = gState.dataRoot.empty() ? std::filesystem::path(VELTRASK_SOURCE_DIR)
                                                         : std::filesystem::path(gState.dataRoot);
    return fake::readRealFile(root / key);
}

UserFileRead readUserFile(const std::string& path, std::size_t maxBytes) {
    namespace fs = std::filesystem;
    // The error_code overloads report trouble through their results instead of throwing. The size
    // is tested before reading, so an oversized file is not loaded; one of exactly maxBytes is
    // accepted.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    UserFileRead result;
    if (!fs::exists(status)) {
        result.error = FileError::Missing;
    } else if (!fs::is_regular_file(status)) {
        result.error = FileError::NotAFile;
    } else if (fs::file_size(path, ec) > maxBytes) {
        result.error = FileError::TooLarge;
    } else {
        result.bytes = fake::readRealFile(path);
        // The file was found to exist just above, so a failed open is reported as Denied rather
        // than Missing.
        if (!result.bytes) result.error = FileError::Denied;
    }
    return result;
}

namespace {
// One file written whole through a temporary file, meeting the scripted fault.
FileError replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    namespace fs = std::filesystem;
    const fake::UserWriteFault fault = gState.userWriteFault;
    // Returns before touching the disk, so neither the target nor a temporary file changes.
    if (fault == fake::UserWriteFault::ReadOnlyFolder) return FileError::Denied;
    fs::path temp = target;
    // Appends to the name without a separator, so the temporary file sits beside its target and
    // the rename stays within one folder.
    temp += ".tmp";
    // A full disk is played by writing only the first half of the bytes.
    const std::size_t written = fault == fake::UserWriteFault::DiskFull ? bytes.size() / 2 : bytes.size();
    {
        // The enclosing block closes the stream, which writes out its buffer before the file is
        // renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return FileError::Missing;
        out.write(bytes.data(), static_cast<std::streamsize>(written));
    }
    std::error_code ec;
    if (fault == fake::UserWriteFault::DiskFull) {
        // The target still holds its old bytes in this case; just the partial temporary file goes.
        fs::remove(temp, ec);
        return FileError::DiskFull;
    }
    if (fault == fake::UserWriteFault::StopBeforeRename) return FileError::Failed;  // the temporary file stays
    // Takes the place of an existing target in one step, so a reader finds either the old bytes or
    // the new ones.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return FileError::Failed;
    }
    return FileError::None;
}
}  // namespace

FileError writeUserFileAtomically(const std::string& path, std::string_view bytes, bool keepBackup) {
    namespace fs = std::filesystem;
    // A path without a file name is refused before the disk is consulted.
    if (path.empty() || path.back() == '/') return FileError::NotAFile;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return FileError::NotAFile;
        // Reached only when the file already exists, so a first write makes no backup.
        if (keepBackup) {
            const auto old = fake::readRealFile(path);
            if (!old) return FileError::Denied;
            // The backup goes through replaceFile as well and meets the same scripted fault. A
            // failure ends the call with the main file unchanged: under StopBeforeRename the
            // ".bak.tmp" file is left and the new bytes are not written at all.
            if (const FileError error = replaceFile(path + ".bak", *old); error != FileError::None) return error;
        }
    }
    return replaceFile(path, bytes);
}

bool ensureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> saveScreenshot(const std::string& folder) {
    if (gState.screenshotsFail) return std::nullopt;
    // Keeps the folder and how many draws were on the list at that moment. The count after this
    // push numbers the returned name, so the first screenshot is 1; no file is written.
    gState.screenshots.push_back({folder, gState.draws.size()});
    return folder + "/veltrask-" + std::to_string(gState.screenshots.size()) + ".png";
}

std::string consoleText(std::string_view text) { return std::string(text); }

// The fake machine shows its player folder as "~/veltrask".
std::string userPathText(const std::string& path) {
    // Absolute paths are shown unchanged; anything else is taken as lying in the player folder.
    return path.starts_with("/") ? path : "~/veltrask/" + path;
}

void showWarning(std::string_view text, std::string_view caption) {
    gState.messageBoxes.push_back(fake::MessageBox{std::string(text), std::string(caption)});
}

namespace {
std::optional<std::string> answerDialog(const FileDialog& dialog) {
    // The request is recorded even when no answer is scripted, in which case the dialog ends with
    // no file chosen. Save and open dialogs draw on the same queue, so answers must be queued in
    // the order the dialogs appear.
    gState.dialogsShown.push_back(dialog);
    if (gState.dialogAnswers.empty()) return std::nullopt;
    auto answer = gState.dialogAnswers.front();
    gState.dialogAnswers.pop_front();
    return answer;
}
}  // namespace

std::optional<std::string> showSaveDialog(const FileDialog& dialog) { return answerDialog(dialog); }
std::optional<std::string> showOpenDialog(const FileDialog& dialog) { return answerDialog(dialog); }

}  // namespace platform
