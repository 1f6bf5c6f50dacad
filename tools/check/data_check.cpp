// The data checker's rules: raw file form, table shapes and orders, text fit and glyphs, maps,
// walker reachability and layout names.
#include "tools/check/data_check.h"

#include "app/game.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace check {
namespace {

namespace fs = std::filesystem;

// The largest buy price (base + range) and sale price of a goods item: an order of 9999 units
// then stays far inside the money limit.
constexpr std::int64_t MaxUnitPrice = 9'999'999;
// The longest delivery time of a goods item: a year.
constexpr int MaxPurchaseWeeks = 48;

struct Report {
    std::vector<Problem> problems;
    void add(std::string file, int line, std::string reason) {
        problems.push_back(Problem{std::move(file), line, std::move(reason)});
    }
};

// The second byte of a two-byte CP932 character. The range leaves out CR and LF, so a lead byte
// cut off by a line end is reported and the line end itself is still seen by checkTextForm.
bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Gives an empty string both for an empty file and for one that could not be read, so a caller
// that must tell them apart has to look at ok.
std::string readBytes(const fs::path& path, bool& ok) {
    // Under the game's own limits: nothing larger than its kind allows is read.
    const auto bytes = platform::readUserFile(path.string(), platform::dataFileLimit(path.string())).bytes;
    ok = bytes.has_value();
    return bytes.value_or(std::string());
}

// Shift-JIS validity, CR LF line ends and the 1023-byte line limit of one text file.
void checkTextForm(Report& report, const std::string& name) {
    bool ok = false;
    const std::string bytes = readBytes(name, ok);
    // With no bytes there is no form to judge, so a missing file gives this one problem and
    // nothing else from here.
    if (!ok) {
        report.add(name, 0, "missing file");
        return;
    }
    int line = 1;
    // Counts the bytes of the current line without its CR and LF: 1023 bytes pass and the 1024th
    // is reported.
    std::size_t lineBytes = 0;
    bool reportedLong = false;
    // This needs its own test because the loop would let the mark through: in CP932, EF BB reads
    // as a two-byte character and BF as a half-width katakana.
    if (bytes.starts_with("\xEF\xBB\xBF")) report.add(name, 1, "starts with a UTF-8 byte-order mark");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A CR does not end the line here. In a proper pair the LF that follows does the counting,
        // and a lone CR is reported while the line number stays the same.
        if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') report.add(name, line, "CR without LF");
            continue;
        }
        if (c == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') report.add(name, line, "line ends with LF only (CR LF required)");
            ++line;
            lineBytes = 0;
            // The length is reported once for each line, so the flag is cleared with the count.
            // Otherwise a second long line would go unreported.
            reportedLong = false;
            continue;
        }
        // When the trail byte is bad or absent, the index stays on the lead byte, so the next byte
        // is judged on its own. A line end after a broken character therefore still advances the
        // line number.
        if (platform::isShiftJisLeadByte(c)) {
            if (i + 1 >= bytes.size() || !isTrail(static_cast<unsigned char>(bytes[i + 1]))) {
                report.add(name, line, "invalid Shift-JIS (CP932) byte sequence");
            } else {
                // Skips the trail byte, which may have the value of an ASCII character and must
                // not be judged as one. This adds one byte to the line and the common step below
                // adds the other, so the character counts as two.
                ++i;
                ++lineBytes;
            }
        } else if (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) {
            // Single bytes A1 to DF are half-width katakana and pass. What arrives here is a high
            // byte that is neither one of those nor a lead byte.
            report.add(name, line, "invalid Shift-JIS (CP932) byte");
        } else if (c < 0x20 && c != '\t') {
            report.add(name, line, "control character");
        }
        ++lineBytes;
        if (lineBytes > 1023 && !reportedLong) {
            report.add(name, line, "line longer than 1023 bytes");
            reportedLong = true;
        }
    }
    // An empty file has no last line and passes. For the others this catches a final line without
    // an LF; a final LF without its CR was already reported in the loop.
    if (!bytes.empty() && bytes.back() != '\n') report.add(name, line, "last line has no CR LF");
}

// Builds the number from the highest byte down: bytes 24 08 00 00 give 0x824, which is 2084. The
// caller must make sure that four bytes exist at the given position, as nothing is checked here.
std::uint32_t littleEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 4; k-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// A RIFF wave: its header's size is the file's, and every chunk, "fmt " and "data" among them,
// lies whole inside the file. Empty when whole, else why not.
std::string waveDamage(std::string_view b) {
    // The length is tested first because the reads at offsets 4 and 8 need those twelve bytes to
    // be there.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return "not a RIFF WAVE file";
    // A RIFF size leaves out the first 8 bytes, so a file of 2092 bytes must say 2084. The sum is
    // made in 64 bits, so a size near the 32-bit limit cannot wrap round to a small number.
    if (std::uint64_t{littleEndian32(b, 4)} + 8 != b.size())
        return "the RIFF header says " + std::to_string(std::uint64_t{littleEndian32(b, 4)} + 8) + " bytes, the file holds " +
               std::to_string(b.size()) + " (cut short or padded)";
    bool format = false, data = false;
    // Chunks start after the 12-byte header. Each turn moves on by at least the 8 bytes of a chunk
    // header, so even chunks of size 0 cannot keep the loop running.
    for (std::size_t at = 12; at < b.size();) {
        if (b.size() - at < 8) return "a chunk header is cut short";
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = littleEndian32(b, at + 4);
        // The size comes from the file, so it is tested before it is used to move on. An end
        // exactly at the file's end is whole.
        if (at + 8 + size > b.size()) return "the \"" + std::string(id) + "\" chunk is cut short";
        format = format || id == "fmt ";
        data = data || id == "data";
        // RIFF chunks start on even offsets, so an odd size is followed by a pad byte: a chunk of
        // 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // The two chunks may come in either order and with others between them; what counts is that
    // both were met.
    return format && data ? std::string() : "the \"fmt \" or \"data\" chunk is missing";
}

// An MP3 stream: after an optional ID3v2 tag, whole MPEG audio frames up to the end of the file
// (or an ID3v1 tag). Empty when whole, else why not.
std::string mp3Damage(std::string_view b) {
    std::size_t at = 0;
    // Without this skip the tag's bytes would be taken for the first frame header. A tag that
    // claims more than the file holds puts the position past the end, so no frame is found and the
    // file is reported as having none.
    if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
        std::size_t tag = 0;
        // The tag size is stored in four bytes of 7 bits each: 00 00 02 01 means 2 * 128 + 1 =
        // 257. It leaves out the tag's own 10-byte header, so the frames start at byte 267, or 277
        // when the footer flag is set.
        for (std::size_t k = 6; k < 10; ++k) tag = (tag << 7) | (static_cast<unsigned char>(b[k]) & 0x7F);
        at = 10 + tag + ((static_cast<unsigned char>(b[5]) & 0x10) ? 10 : 0);
    }
    // Kilobits per second by header index. Indexes 0 and 15 are refused before the lookup, so the
    // column used is 1 to 14 and stays inside the row.
    static constexpr int Bitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers II, III
    };
    // Sampling rates of MPEG 1 in hertz. MPEG 2 uses half and MPEG 2.5 a quarter, which the shift
    // below makes: 44100 becomes 22050 or 11025.
    static constexpr int Rates[3] = {44100, 48000, 32000};
    std::size_t frames = 0;
    while (at < b.size()) {
        // An ID3v1 tag is exactly the last 128 bytes. It has no frame sync, so without this test a
        // tagged file would be reported as damaged.
        if (b.size() - at == 128 && b.substr(at, 3) == "TAG") break;
        if (b.size() - at < 4) return "the last frame header is cut short";
        const auto h1 = static_cast<unsigned char>(b[at + 1]), h2 = static_cast<unsigned char>(b[at + 2]);
        // Version 3 is MPEG 1, 2 is MPEG 2, 0 is MPEG 2.5 and 1 is reserved. The layer is stored
        // in reverse, with 4 here standing for the reserved value. The header FF FB 90 gives
        // version 3, layer 3, bitrate index 9 (128 kbps) and rate index 0 (44100 Hz).
        const int version = (h1 >> 3) & 3, layer = 4 - ((h1 >> 1) & 3), bitrate = h2 >> 4, rate = (h2 >> 2) & 3;
        // After a frame of the wrong length the next position seldom holds a valid header, so
        // damage inside the stream shows up here and not just at the end.
        if (static_cast<unsigned char>(b[at]) != 0xFF || (h1 & 0xE0) != 0xE0 || version == 1 || layer == 4 ||
            bitrate == 0 || bitrate == 15 || rate == 3)
            return "no MPEG audio frame at byte " + std::to_string(at);
        const bool mpeg1 = version == 3;
        const int kbps = Bitrates[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][bitrate];
        const int hz = Rates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int padding = (h2 >> 1) & 1;
        const std::size_t length = layer == 1 ? static_cast<std::size_t>((12 * kbps * 1000 / hz + padding) * 4)
                                              : static_cast<std::size_t>((layer == 3 && !mpeg1 ? 72 : 144) * kbps * 1000 / hz + padding);
        if (length > b.size() - at) return "the last frame is cut short (frame " + std::to_string(frames) + ")";
        at += length;
        ++frames;
    }
    // A file that is empty or holds nothing but tags never enters a frame, and is reported for
    // that.
    return frames > 0 ? std::string() : "holds no MPEG audio frame";
}

// Files whose first line is a header, for mapping table rows back to file lines.
int fileLine(bool header, std::size_t row) { return static_cast<int>(row) + (header ? 2 : 1); }

// How one kind of text is shown. The font is an index into the game's fonts, and a text exactly
// maxWidth pixels wide still fits.
struct TextRule {
    int font;      // core::Font16 / Font20 / Font24
    int maxWidth;  // pixels
};

// Loads the data through the game's own loaders into one Game, then examines the loaded tables,
// with the raw files read again for what the loaders' results do not show. The checks share that
// Game and add to one report; a problem found by one does not stop the others, so a single fault
// may be reported from several sides.
class Checker {
public:
    Checker() : game_(std::make_unique<Game>()) {}

    // Loading comes first because the table, text, map and route checks read the filled Game.
    // Reachability comes last because it overwrites the shop's levels and rebuilds the working
    // map. The problems are moved out at the end, so a Checker is good for one run.
    std::vector<Problem> run() {
        loadEverything();
        checkRawFiles();
        checkTables();
        checkTexts();
        checkMaps();
        checkReachability();
        return std::move(report_.problems);
    }

private:
    Game& game() { return *game_; }

    void loadEverything() {
        // The same order as the game's start-up; message boxes of failed files go to stderr.
        app::startupInit(game());
        // The loaders' errors are copied after both calls, so those of start-up and those of the
        // common data reach the report.
        core::loadCommonData(game());
        // Every data error the loaders found: values out of range, missing or extra fields and
        // rows, layout names the game looks up that the tables lack, images and sounds that do not
        // decode or fit, scripts that do not finish.
        for (const auto& e : game().dataErrors) report_.add(e.file, e.line, platform::consoleText(e.text));
    }

    // ---- raw form of every table, list and script ------------------------------------------
    void checkRawFiles() {
        // A set, so a file named by several tables is checked once. Its sorted order also keeps
        // the report stable and is needed by the set difference below.
        std::set<std::string> files = {
            "Data/Info/const.csv", "Data/Info/point.csv", "Data/Goods/goods_info.csv",
            "Data/Investment/goods_investment.csv", "Data/Investment/industry_investment.csv",
            "Data/Investment/public_investment.csv", "Data/Peerage/peerage_info.csv",
            "Data/Publicity/publicity_info.csv", "Data/Extention/shop_extention_info.csv",
            "Data/Extention/warehouse_extention_info.csv", "Data/Event/event_info.csv",
            "Data/Map/map_info.csv", "Data/Object/object_info.csv",
            "Data/Decoration/Floor/floor_info.csv", "Data/Decoration/Wall/wall_info.csv",
            "Data/Decoration/Clerk/clerk_info.csv", "Data/Decoration/Road/road.csv",
            "Data/Npc/spawn.csv", "Data/Npc/entrance.csv", "Data/List/check_list.csv",
            "Data/Npc/register.csv", "Data/Npc/clerk.csv", "Data/Comment/comment_info.csv",
            "Data/List/script_list.csv", "Data/Ending/ending_info.csv", "Data/Map/season_tiles.csv",
        };
        // Files named inside tables.
        auto addNamed = [&](const std::string& list, bool header, std::size_t firstColumn, std::size_t count,
                            bool wholeLine) {
            bool ok = false;
            const std::string bytes = readBytes(list, ok);
            // Nothing is reported here: each list passed to this helper is itself in the set, so
            // checkTextForm names it as missing.
            if (!ok) return;
            auto lines = core::splitLines(bytes);
            // The header's column titles must not be taken for file names.
            if (header && !lines.empty()) lines.erase(lines.begin());
            for (const auto& l : lines) {
                if (wholeLine) {
                    if (!l.empty()) files.insert(l);
                    continue;
                }
                const auto fields = core::splitFields(l);
                // Columns count from 0, so first column 3 and count 3 take the fourth to sixth
                // fields. A row that is too short gives the names it has.
                for (std::size_t k = 0; k < count; ++k)
                    if (firstColumn + k < fields.size()) files.insert(fields[firstColumn + k]);
            }
        };
        // A copy made before the object, floor and wall tables add their files. The difference
        // between this and the grown set is exactly the correction files they name.
        const std::set<std::string> tables = files;
        addNamed("Data/Object/object_info.csv", true, 3, 3, false);
        addNamed("Data/Decoration/Floor/floor_info.csv", true, 3, 3, false);
        addNamed("Data/Decoration/Wall/wall_info.csv", true, 3, 3, false);
        // Every correction map file says in its header how many patch lines follow (the game
        // counts them against it), so a file that lost or gained lines shows.
        std::set<std::string> patchFiles = {"Data/Decoration/Road/road.csv"};
        // The road file is one of the fixed tables, so the difference leaves it out and it is put
        // in the result by hand beforehand.
        std::set_difference(files.begin(), files.end(), tables.begin(), tables.end(),
                            std::inserter(patchFiles, patchFiles.end()));
        for (const auto& f : patchFiles) {
            bool read = false;
            const auto lines = core::splitLines(readBytes(f, read));
            // A file that could not be read is passed over, since checkTextForm reports it as
            // missing.
            if (read && !lines.empty() && !town::patchCount(core::splitFields(lines.front())))
                report_.add(f, 1, "the header names no patch count (patches=N)");
        }
        // Maps, check lists and scripts join after the patch files were picked out, so they are
        // not asked for a patch count. For the check list the whole line is the name, and the
        // column numbers play no part.
        addNamed("Data/Map/map_info.csv", false, 0, 1, false);
        addNamed("Data/List/check_list.csv", false, 0, 0, true);
        addNamed("Data/List/script_list.csv", false, 1, 1, false);
        // Runs once the set is complete, so the files named inside tables get the same form check
        // as the tables themselves.
        for (const auto& f : files) checkTextForm(report_, f);

        // Holds the sounds, the music and the font as well as the pictures. The font is tested
        // here for its presence; its characters are tested in checkTexts.
        const char* images[] = {
            "Data/Img/title.png", "Data/Img/title_window.png", "Data/Img/title_cursor.png",
            "Data/Img/date_window.png", "Data/Img/effect_window.png", "Data/Img/caution_window.png",
            "Data/Img/black.png", "Data/Img/event_window.png", "Data/Img/menu00.png",
            "Data/Img/menu01.png", "Data/Img/menu02.png", "Data/Img/menu03.png", "Data/Img/menu04.png",
            "Data/Img/menu05.png", "Data/Img/menu06.png", "Data/Img/gage00.png", "Data/Img/cursor00.png",
            "Data/Img/grade.png", "Data/Img/chip00.png", "Data/Img/chip01.png", "Data/Img/npc.png",
            "Data/Img/wipe.png", "Data/Img/icon.png", "Data/Img/message_window.png", "Data/Img/white.png",
            "Data/Img/orenge.png", "Data/Sound/000.wav", "Data/Sound/001.wav",
            "Data/Sound/002.wav", "Data/Sound/003.wav", "Data/Sound/004.wav", "Data/Sound/005.wav",
            "Data/Sound/006.wav", "Data/Music/spring.mp3", "Data/Music/summer.mp3",
            "Data/Music/autumn.mp3", "Data/Music/winter.mp3", "Data/Music/title.mp3",
            "Data/Music/ending.mp3", "Data/Font/meiryo.ttc",
        };
        // With an error code, is_regular_file returns false where it would otherwise throw, so a
        // path that cannot be examined counts as missing and the loop goes on.
        std::error_code ec;
        for (const char* f : images) {
            if (!fs::is_regular_file(f, ec)) {
                report_.add(f, 0, "missing file");
            } else if (std::string_view(f).ends_with(".png") && platform::loadImage(f) < 0) {
                // Also the pictures the game shows only on request (the window icon, spares).
                report_.add(f, 0, "does not decode as a PNG image");
            } else if (std::string_view(f).ends_with(".wav") || std::string_view(f).ends_with(".mp3")) {
                // The sound output opens a file by its head only; a file cut short shows here.
                bool read = false;
                const std::string bytes = readBytes(f, read);
                const std::string damage = std::string_view(f).ends_with(".wav") ? waveDamage(bytes) : mp3Damage(bytes);
                // The read flag is asked first: a failed read leaves no bytes, which the damage
                // tests would describe as a wrong format.
                if (!read || !damage.empty()) report_.add(f, 0, read ? damage : "cannot be read");
            }
        }
        // Smallest sizes, width then height. A larger image passes, while one smaller in either
        // direction is reported.
        const std::pair<const char*, std::pair<int, int>> sizes[] = {
            {"Data/Img/chip00.png", {644, 720}}, {"Data/Img/chip01.png", {644, 720}},
            {"Data/Img/npc.png", {240, 360}},    {"Data/Img/grade.png", {81, 27}},
            {"Data/Img/black.png", {640, 480}},  {"Data/Img/title.png", {640, 480}},
        };
        for (const auto& [file, size] : sizes) {
            const int image = platform::loadImage(file);
            int w = 0, h = 0;
            if (image < 0 || !platform::imageSize(image, w, h)) continue;  // reported as missing above
            if (w < size.first || h < size.second)
                report_.add(file, 0, "image is " + std::to_string(w) + "x" + std::to_string(h) + ", needs at least " +
                                         std::to_string(size.first) + "x" + std::to_string(size.second));
        }
    }

    // ---- row counts and orders ------------------------------------------------------------
    void needRows(const std::string& file, std::size_t have, std::size_t need) {
        // More rows than needed are accepted here, so the checks below loop over the real size of
        // a table, not over the needed one.
        if (have < need)
            report_.add(file, 0, "holds " + std::to_string(have) + " rows, the game needs " + std::to_string(need));
    }

    void checkTables() {
        Game& g = game();
        needRows("Data/Goods/goods_info.csv", g.goods.size(), 18);
        static constexpr int schedule[18] = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9};
        for (std::size_t i = 0; i < g.goods.size() && i < 18; ++i) {
            const auto& goods = g.goods[i];
            if (goods.requiredLevel != schedule[i])
                report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                            "requiredLevel " + std::to_string(goods.requiredLevel) + " breaks the grant schedule (row " +
                                std::to_string(i) + " needs " + std::to_string(schedule[i]) + ")");
            for (int s = 0; s < 3; ++s) {
                const auto su = static_cast<std::size_t>(s);
                // The lowest price of the band is the base less the range. A base of 100 with a
                // range of 99 leaves 1 and passes; a range of 100 leaves 0 and is reported.
                if (goods.priceRange[su] < 1 || goods.basePrice[su] - goods.priceRange[su] < 1)
                    report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                                "stage " + std::to_string(s) + " price band must stay above 0 with a range of at least 1");
                if (goods.priceStep[su] < 0 || goods.purchaseWeeks[su] < 1)
                    report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                                "stage " + std::to_string(s) + " needs priceStep >= 0 and purchaseWeeks >= 1");
                // Compared with the middle of the price band, not its top, so an item may still
                // cost more than it sells for in a dear week.
                if (goods.sellPrice[su] <= goods.basePrice[su])
                    report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                                "stage " + std::to_string(s) + " sells at or below its usual buy price");
                // Bounds that keep every save the game writes loadable and every order's cost
                // far inside the money limit.
                if (std::int64_t{goods.basePrice[su]} + goods.priceRange[su] > MaxUnitPrice ||
                    goods.sellPrice[su] > MaxUnitPrice)
                    report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                                "stage " + std::to_string(s) + " prices above " + std::to_string(MaxUnitPrice));
                if (goods.purchaseWeeks[su] > MaxPurchaseWeeks)
                    report_.add("Data/Goods/goods_info.csv", fileLine(true, i),
                                "stage " + std::to_string(s) + " purchaseWeeks above " + std::to_string(MaxPurchaseWeeks));
            }
        }
        const char* investmentFiles[3] = {"Data/Investment/goods_investment.csv",
                                          "Data/Investment/industry_investment.csv",
                                          "Data/Investment/public_investment.csv"};
        // The file names stand in the same order as the investment tables of the Game, so one
        // index serves both. Changing one order alone would report faults against the wrong file.
        for (std::size_t t = 0; t < 3; ++t) {
            needRows(investmentFiles[t], g.investments[t].size(), 10);
            for (std::size_t k = 0; k < g.investments[t].size(); ++k) {
                const auto& f = g.investments[t][k];
                if (f.level != static_cast<int>(k))
                    report_.add(investmentFiles[t], fileLine(true, k), "level column must equal the row number");
                // Row 0 is exempt from the positive cost and limit; the rows after it are not.
                if (k >= 1 && (f.levelCost <= 0 || f.weeklyLimit <= 0))
                    report_.add(investmentFiles[t], fileLine(true, k), "levelCost and weeklyLimit must be positive");
            }
        }
        needRows("Data/Peerage/peerage_info.csv", g.peerage.size(), 10);
        // The first comparison is row 2 with row 1, so nothing is asked of row 1 against row 0.
        // Equal thresholds are reported as well as falling ones.
        for (std::size_t k = 2; k < g.peerage.size(); ++k)
            if (g.peerage[k].requiredInvestment <= g.peerage[k - 1].requiredInvestment)
                report_.add("Data/Peerage/peerage_info.csv", fileLine(true, k), "title thresholds must rise");
        needRows("Data/Publicity/publicity_info.csv", g.publicity.size(), 6);
        nonDecreasing("Data/Publicity/publicity_info.csv", g.publicity,
                      [](const economy::Publicity& p) { return p.requiredPeerage; });
        needRows("Data/Extention/shop_extention_info.csv", g.shopExtensions.size(), 3);
        needRows("Data/Extention/warehouse_extention_info.csv", g.warehouseExtensions.size(), 10);
        nonDecreasing("Data/Extention/warehouse_extention_info.csv", g.warehouseExtensions,
                      [](const economy::WarehouseExtension& w) { return w.requiredPeerage; });
        // Capacity must rise with every row, while the peerage tested just above may stay equal
        // from one row to the next.
        for (std::size_t k = 1; k < g.warehouseExtensions.size(); ++k)
            if (g.warehouseExtensions[k].capacity <= g.warehouseExtensions[k - 1].capacity)
                report_.add("Data/Extention/warehouse_extention_info.csv", fileLine(true, k), "capacity must rise");
        needRows("Data/Event/event_info.csv", g.events.size(), notice::Count);
        for (std::size_t k = 0; k < g.events.size(); ++k)
            if (g.events[k].displayFrames <= 0)
                report_.add("Data/Event/event_info.csv", fileLine(true, k), "displayFrames must be positive");
        needRows("Data/Comment/comment_info.csv", g.comments.size(), 530);
        needRows("Data/Object/object_info.csv", g.townObjects.size(), 11);
        for (std::size_t k = 1; k < g.townObjects.size(); ++k)
            if (g.townObjects[k].unitsSoldRequired <= g.townObjects[k - 1].unitsSoldRequired)
                report_.add("Data/Object/object_info.csv", fileLine(true, k), "unitsSoldRequired must rise");
        decorations("Data/Decoration/Floor/floor_info.csv", g.floorStyles);
        decorations("Data/Decoration/Wall/wall_info.csv", g.wallStyles);
        decorations("Data/Decoration/Clerk/clerk_info.csv", g.clerkFigures);
        needRows("Data/Ending/ending_info.csv", g.endingEntries.size(), 20);
        // The three tests are independent, so one bad row can give up to three problems, all with
        // the same line.
        for (std::size_t k = 0; k < g.endingEntries.size(); ++k) {
            const auto& e = g.endingEntries[k];
            const int line = fileLine(true, k);
            if (e.number != static_cast<int>(k))
                report_.add("Data/Ending/ending_info.csv", line, "rows must be numbered 0, 1, 2, ... in order");
            if (e.font < 0 || e.font > 2) report_.add("Data/Ending/ending_info.csv", line, "font must be 0..2");
            if (e.frame < 1 || e.frame > 4200)
                report_.add("Data/Ending/ending_info.csv", line, "frame must be within 1..4200");
        }
        // The opening may stand anywhere in the list. An empty list is reported the same way.
        if (g.scripts.empty() || std::none_of(g.scripts.begin(), g.scripts.end(), [](const app::Script& s) { return s.id == 0; }))
            report_.add("Data/List/script_list.csv", 0, "no script with id 0 (the opening)");

        const auto& crowd = g.crowd;
        // Sixteen points are four sides of four lanes; routesOfLevel finds them by 4 * side +
        // lane. The other three files hold one row for each goods level. They have no header, so
        // row k is file line k + 1.
        needRows("Data/Npc/spawn.csv", crowd.spawnPoints.size(), 16);
        needRows("Data/Npc/entrance.csv", crowd.entrancePoints.size(), 10);
        needRows("Data/Npc/register.csv", crowd.registerPoints.size(), 10);
        needRows("Data/Npc/clerk.csv", crowd.clerkPoints.size(), 10);
        for (std::size_t k = 0; k < crowd.clerkPoints.size(); ++k)
            if (crowd.clerkPoints[k].facing != 1 && crowd.clerkPoints[k].facing != 2)
                report_.add("Data/Npc/clerk.csv", static_cast<int>(k) + 1, "facing must be 1 or 2 or the clerk is not drawn");
        for (std::size_t k = 0; k < crowd.checkLists.size(); ++k)
            if (crowd.checkLists[k].size() < 2)
                report_.add("Data/List/check_list.csv", static_cast<int>(k) + 1, "check list holds fewer than two points");
    }

    template <class T, class F>
    void nonDecreasing(const std::string& file, const std::vector<T>& rows, F key) {
        // Comparing neighbours is enough to prove the whole order. Equal values pass. The message
        // speaks of requiredPeerage, so the key passed in must return that field.
        for (std::size_t k = 1; k < rows.size(); ++k)
            if (key(rows[k]) < key(rows[k - 1]))
                report_.add(file, fileLine(true, k), "requiredPeerage must not fall below an earlier row's");
    }

    template <class T>
    void decorations(const std::string& file, const std::vector<T>& rows) {
        needRows(file, rows.size(), 10);
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (rows[k].id != static_cast<int>(k)) report_.add(file, fileLine(true, k), "id must equal the row number");
        if (!rows.empty() && rows[0].requiredPeerage != 0) report_.add(file, 2, "row 0 must be offered from the start");
        nonDecreasing(file, rows, [](const T& r) { return r.requiredPeerage; });
    }

    // ---- text fit and glyphs -----------------------------------------------------------------
    void text(const std::string& file, int line, const std::string& value, TextRule rule) {
        // The font must be a valid index here, as it is not tested. The glyph and width tests both
        // run, so one text can be reported twice.
        const int font = game().fonts[static_cast<std::size_t>(rule.font)];
        if (!platform::fontHasGlyphs(value, font)) report_.add(file, line, "a character has no glyph in the game's font");
        const int w = platform::textWidth(value, font);
        if (w > rule.maxWidth)
            report_.add(file, line,
                        "text is " + std::to_string(w) + " px wide, its window holds " + std::to_string(rule.maxWidth));
    }

    void checkTexts() {
        Game& g = game();
        // A font cut short or of another script fails every text; it is named once here. The
        // probe is "あア亜" in Shift-JIS (this tool's own strings are not converted).
        if (g.fonts[0] < 0 || !platform::fontHasGlyphs("\x82\xa0\x83\x41\x88\x9f", g.fonts[0]))
            report_.add("Data/Font/meiryo.ttc", 0, "the font lacks the game's characters (damaged, or not the game's font)");
        // Widths in pixels of the places where these texts are shown. Rules used for a single
        // column are written at the call.
        const TextRule name20{core::Font20, 120}, long20{core::Font20, 320}, title20{core::Font20, 160};
        for (std::size_t k = 0; k < g.goods.size(); ++k) text("Data/Goods/goods_info.csv", fileLine(true, k), g.goods[k].name, name20);
        const char* investmentFiles[3] = {"Data/Investment/goods_investment.csv",
                                          "Data/Investment/industry_investment.csv",
                                          "Data/Investment/public_investment.csv"};
        for (std::size_t t = 0; t < 3; ++t)
            for (std::size_t k = 0; k < g.investments[t].size(); ++k) {
                text(investmentFiles[t], fileLine(true, k), g.investments[t][k].facilityName, name20);
                text(investmentFiles[t], fileLine(true, k), g.investments[t][k].facilityEffect, long20);
            }
        for (std::size_t k = 0; k < g.peerage.size(); ++k) text("Data/Peerage/peerage_info.csv", fileLine(true, k), g.peerage[k].title, title20);
        for (std::size_t k = 0; k < g.publicity.size(); ++k) {
            const auto& p = g.publicity[k];
            text("Data/Publicity/publicity_info.csv", fileLine(true, k), p.name, name20);
            text("Data/Publicity/publicity_info.csv", fileLine(true, k), p.effectText, {core::Font20, 240});
            text("Data/Publicity/publicity_info.csv", fileLine(true, k), p.explanation, {core::Font20, 480});
        }
        for (std::size_t k = 0; k < g.shopExtensions.size(); ++k) {
            const auto& s = g.shopExtensions[k];
            text("Data/Extention/shop_extention_info.csv", fileLine(true, k), s.purpose, long20);
            for (const auto& c : s.conditionLines) text("Data/Extention/shop_extention_info.csv", fileLine(true, k), c, long20);
        }
        for (std::size_t k = 0; k < g.warehouseExtensions.size(); ++k) {
            text("Data/Extention/warehouse_extention_info.csv", fileLine(true, k), g.warehouseExtensions[k].purpose, long20);
            text("Data/Extention/warehouse_extention_info.csv", fileLine(true, k), g.warehouseExtensions[k].condition, long20);
        }
        for (std::size_t k = 0; k < g.events.size(); ++k) {
            text("Data/Event/event_info.csv", fileLine(true, k), g.events[k].title, {core::Font24, 384});
            for (const auto& l : g.events[k].lines) text("Data/Event/event_info.csv", fileLine(true, k), l, {core::Font16, 384});
        }
        for (std::size_t k = 0; k < g.comments.size(); ++k)
            text("Data/Comment/comment_info.csv", static_cast<int>(k) + 1, g.comments[k].text, {core::Font16, 240});
        for (std::size_t k = 0; k < g.townObjects.size(); ++k)
            text("Data/Object/object_info.csv", fileLine(true, k), g.townObjects[k].name, {core::Font16, 160});
        for (std::size_t k = 0; k < g.floorStyles.size(); ++k)
            text("Data/Decoration/Floor/floor_info.csv", fileLine(true, k), g.floorStyles[k].name, {core::Font20, 100});
        for (std::size_t k = 0; k < g.wallStyles.size(); ++k)
            text("Data/Decoration/Wall/wall_info.csv", fileLine(true, k), g.wallStyles[k].name, {core::Font20, 100});
        for (std::size_t k = 0; k < g.clerkFigures.size(); ++k)
            text("Data/Decoration/Clerk/clerk_info.csv", fileLine(true, k), g.clerkFigures[k].name, {core::Font20, 100});
        for (std::size_t k = 0; k < g.endingEntries.size(); ++k) {
            const auto& e = g.endingEntries[k];
            // A font outside 0 to 2 was already reported by checkTables and would index past the
            // game's fonts, so such an entry is skipped. Entry 18 is left out of the text check as
            // well.
            if (e.number == 18 || e.font < 0 || e.font > 2) continue;
            text("Data/Ending/ending_info.csv", fileLine(true, k), e.text, {e.font, 600});
        }
        // The loaded scripts are known by id, so the list is read again to name the right file. An
        // id that is not found there is reported as "script" and its number.
        const std::map<std::int32_t, std::string> scriptFiles = scriptPaths();
        for (const auto& script : g.scripts) {
            const auto file = scriptFiles.find(script.id);
            const std::string name = file != scriptFiles.end() ? file->second : "script " + std::to_string(script.id);
            // Script lines are tested for glyphs alone; no width is applied to them.
            for (std::size_t k = 0; k < script.lines.size(); ++k) {
                const int font = g.fonts[0];
                if (!platform::fontHasGlyphs(script.lines[k], font))
                    report_.add(name, static_cast<int>(k) + 1, "a character has no glyph in the game's font");
            }
        }
    }

    // The file of each script id, as the script list names it (the first line of an id).
    static std::map<std::int32_t, std::string> scriptPaths() {
        std::map<std::int32_t, std::string> paths;
        bool ok = false;
        for (const auto& line : core::splitLines(readBytes("Data/List/script_list.csv", ok))) {
            const auto fields = core::splitFields(line);
            // A later line with an id already seen is ignored by emplace. Lines with fewer than
            // two fields name no file and are passed over, and a list that cannot be read gives an
            // empty map.
            if (fields.size() >= 2) paths.emplace(core::parseInt(fields[0]), fields[1]);
        }
        return paths;
    }

    // ---- maps and patches ----------------------------------------------------------------------
    void checkPatches(const std::string& what, const std::vector<town::MapPatch>& patches, bool walkLayerAllowed) {
        // The walk layer is 0, and town objects are the callers that may write to it. The tile
        // test stands apart from the position test, so one patch can fail both; it leaves out the
        // walk layer, whose values are not tile ids.
        for (std::size_t k = 0; k < patches.size(); ++k) {
            const auto& p = patches[k];
            const int line = static_cast<int>(k) + 2;
            if (p.x < 0 || p.x >= town::MapSize || p.y < 0 || p.y >= town::MapSize || p.layer < 0 || p.layer >= town::LayerCount)
                report_.add(what, line, "patch outside the map");
            else if (p.layer == 0 && !walkLayerAllowed)
                report_.add(what, line, "decoration or road patch writes the walk layer");
            if (p.layer >= 1 && (p.tile < 0 || p.tile >= town::TileCount))
                report_.add(what, line, "tile id " + std::to_string(p.tile) + " outside 0..839");
        }
    }

    void checkMaps() {
        Game& g = game();
        bool ok = false;
        const auto mapList = core::splitLines(readBytes("Data/Map/map_info.csv", ok));
        if (ok && mapList.size() < 10) report_.add("Data/Map/map_info.csv", 0, "needs ten map files");
        for (std::size_t level = 0; level < town::LevelCount; ++level) {
            const auto& map = g.townMap.levelMaps[level];
            const std::string file =
                level < mapList.size() ? core::textField(core::splitFields(mapList[level]), 0) : "map " + std::to_string(level);
            // The tests below index the full seven layers, so a short map must be left here. The
            // report turns values into lines of 100: 69,900 values are 699 lines.
            if (map.size() < static_cast<std::size_t>(town::LayerCount * town::LayerCells)) {
                report_.add(file, 0, "holds " + std::to_string(map.size() / town::MapSize) + " lines, needs 700 (7 layers of 100)");
                continue;
            }
            // Starts after the walk layer, whose values are not tile ids.
            for (std::size_t i = town::LayerCells; i < static_cast<std::size_t>(town::LayerCount * town::LayerCells); ++i)
                if (map[i] < 0 || map[i] >= town::TileCount) {
                    report_.add(file, static_cast<int>(i / town::MapSize) + 1,
                                "tile id " + std::to_string(map[i]) + " outside 0..839");
                    break;
                }
            const int marker = map[town::LayerCells];
            if (marker < 1 || marker > 4) report_.add(file, town::MapSize + 1, "the season marker (ground cell 0,0) must hold 1..4");
        }
        // Patches are kept in memory without their file name, so the label gives the object and
        // stage instead, and the line counts within that stage's file. Objects may change the walk
        // layer; floors, walls and roads may not.
        for (std::size_t k = 0; k < g.townObjects.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("object " + std::to_string(k) + " stage " + std::to_string(s), g.townObjects[k].patches[s], true);
        for (std::size_t k = 0; k < g.floorStyles.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("floor " + std::to_string(k) + " stage " + std::to_string(s), g.floorStyles[k].patches[s], false);
        for (std::size_t k = 0; k < g.wallStyles.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("wall " + std::to_string(k) + " stage " + std::to_string(s), g.wallStyles[k].patches[s], false);
        checkPatches("Data/Decoration/Road/road.csv", g.roadPatches, false);
        checkEveryTileUsed();
    }

    // The tile sheets hold no tile that nothing uses: every id up to the highest one in use
    // appears in a level map, a patch or the season table, or is a ground season code. The
    // winter, spring and autumn forms of a tree appear only in the season table, so a lost row
    // of it shows here.
    void checkEveryTileUsed() {
        Game& g = game();
        std::vector<bool> used(town::TileCount, false);
        // Ids outside the sheets are ignored, because checkMaps reports them and they would index
        // outside the list.
        auto use = [&](std::int32_t tile) {
            if (tile >= 0 && tile < town::TileCount) used[static_cast<std::size_t>(tile)] = true;
        };
        // These four ids count as used even when no map holds them.
        for (std::int32_t code = 1; code <= 4; ++code) use(code);
        // Starting after the walk layer keeps its values from being counted as tiles. A map too
        // short to have other layers adds nothing.
        for (const auto& map : g.townMap.levelMaps)
            for (std::size_t i = town::LayerCells; i < map.size(); ++i) use(map[i]);
        auto usePatches = [&](const std::vector<town::MapPatch>& patches) {
            for (const auto& p : patches) use(p.tile);
        };
        for (const auto& o : g.townObjects)
            for (const auto& stage : o.patches) usePatches(stage);
        for (const auto* styles : {&g.floorStyles, &g.wallStyles})
            for (const auto& style : *styles)
                for (const auto& stage : style.patches) usePatches(stage);
        usePatches(g.roadPatches);
        for (const auto& row : g.townMap.seasonForms)
            for (const std::int32_t tile : row) use(tile);
        // Searching from the end finds the highest id in use, and the distance from there to the
        // front is that id plus 1. If 834 is the highest, inUse is 835 and ids 0 to 834 are
        // tested.
        const auto last = std::find(used.rbegin(), used.rend(), true);
        const auto inUse = static_cast<std::size_t>(used.rend() - last);
        for (std::size_t t = 0; t < inUse; ++t)
            if (!used[t]) {
                // One gap is enough, since a lost season row leaves several at once. It is
                // reported against the season table, though a map or patch that lost a tile can
                // cause it too.
                report_.add("Data/Map/season_tiles.csv", 0,
                            "tile " + std::to_string(t) + " of the sheets is used by no map, patch or season row");
                return;
            }
    }

    // ---- reachability of every walker destination ------------------------------------------------
    // The destinations follow the customers' state machine: spawn -> street lane or entrance row ->
    // entrance -> every browsing point -> register -> entrance lane -> street -> every exit edge.
    void checkReachability() {
        Game& g = game();
        const auto& crowd = g.crowd;
        // The routes index these tables directly. Short ones were already reported by checkTables,
        // so nothing is added here.
        if (crowd.spawnPoints.size() < 16 || crowd.entrancePoints.size() < 10 || crowd.registerPoints.size() < 10) return;
        // Shared by all levels and placings, so a pair of cells that fails in many of them is
        // reported once, with the first place where it failed.
        std::set<std::string> reported;
        for (int level = 0; level < town::LevelCount; ++level) {
            // An incomplete map was reported by checkMaps and gives no useful routes.
            if (g.townMap.levelMaps[static_cast<std::size_t>(level)].size() < static_cast<std::size_t>(town::LayerCount * town::LayerCells)) continue;
            // Begins empty for each level, since another level brings other points: the same walk
            // layer has to be tried again with them.
            std::set<std::vector<std::int32_t>> walkLayers;
            for (int objects = 0; objects <= static_cast<int>(std::min<std::size_t>(g.townObjects.size(), economy::ObjectCount)); ++objects)
                for (int road = 0; road < 2; ++road) {
                    // The stage is worked out from the goods level, so it is recomputed after that
                    // is set, and the rebuild comes last so that it sees every value. These values
                    // stay in the shared Game afterwards.
                    g.shop.goodsLevel = level;
                    economy::recomputeShopStage(g.shop);
                    g.shop.publicLevel = road ? 7 : 0;
                    // Objects are placed as a growing row, not in every combination: with objects
                    // at 3, numbers 0, 1 and 2 stand and the rest do not.
                    for (int i = 0; i < economy::ObjectCount; ++i) g.shop.milestoneObjectPlaced[static_cast<std::size_t>(i)] = i < objects;
                    town::rebuildTownMap(g);
                    // The routes depend on the level's points and the walk layer only: a placing
                    // that leaves the walk layer as another one did (the road never changes it)
                    // has nothing new to find.
                    const auto& cells = g.townMap.cells;
                    // The walk layer is the first part of the working map. The minimum keeps the
                    // end inside the map if it holds fewer cells.
                    const auto walkEnd = cells.begin() + std::min<std::ptrdiff_t>(town::LayerCells, std::ssize(cells));
                    // The set keeps a whole copy of each walk layer and refuses an equal one, so
                    // the costly path searches run once for each different layer.
                    if (!walkLayers.emplace(cells.begin(), walkEnd).second) continue;
                    const std::string where = "goods level " + std::to_string(level) + ", " + std::to_string(objects) +
                                              " objects" + (road ? ", road" : "");
                    routesOfLevel(level, where, reported);
                }
        }
    }

    // Searches the working map as it was last rebuilt, so the answer belongs to the placing now
    // set up in checkReachability.
    bool reach(town::Cell from, town::Cell to) { return town::findPath(game(), from, to); }

    void route(town::Cell from, town::Cell to, const std::string& what, const std::string& where, std::set<std::string>& reported) {
        if (reach(from, to)) return;
        // The key holds the purpose and both cells but not the level or placing, so the same
        // failure met again later is recognised.
        const std::string key = what + " " + std::to_string(from.x) + "," + std::to_string(from.y) + " -> " +
                                std::to_string(to.x) + "," + std::to_string(to.y);
        if (!reported.insert(key).second) return;
        report_.add("Data/Npc", 0, "unreachable: " + key + " (" + where + ")");
    }

    // Tests the last part of a visit, from a cell at the entrance to each edge of the map. Side 0
    // is reached directly, while sides 1 to 3 are reached by way of the street row of the given
    // lane, in two routes.
    void leaveFrom(town::Cell at, int lane, int entrySide, const std::string& where, std::set<std::string>& reported) {
        // At the entrance lane, leaving: exit side 0 straight up the column, else to the street row.
        route(at, {at.x, 0}, "leave by side 0", where, reported);
        const town::Cell street{at.x, town::StreetRow + lane};
        route(at, street, "leave to the street", where, reported);
        for (int exit = 1; exit < 4; ++exit) {
            (void)entrySide;
            // Side 1 is the last row, side 2 the first column and side 3 the last column. The
            // walker keeps its column on the way to side 1 and its row on the way to sides 2 and
            // 3.
            const town::Cell edge = exit == 1 ? town::Cell{street.x, town::MapSize - 1} : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
            route(street, edge, "leave by side " + std::to_string(exit), where, reported);
        }
    }

    // Tests each leg of a visit on its own, from where the leg before it ends, for one level on
    // the map as now rebuilt. It relies on checkReachability for enough spawn, entrance and
    // register points.
    void routesOfLevel(int level, const std::string& where, std::set<std::string>& reported) {
        Game& g = game();
        const auto& crowd = g.crowd;
        const auto& entrance = crowd.entrancePoints[static_cast<std::size_t>(level)];
        const auto& reg = crowd.registerPoints[static_cast<std::size_t>(level)];
        const auto& checks = crowd.checkLists[static_cast<std::size_t>(level)];
        for (int side = 0; side < 4; ++side)
            for (int lane = 0; lane < 4; ++lane) {
                // Side 2 with lane 3 is point 11.
                const auto& sp = crowd.spawnPoints[static_cast<std::size_t>(4 * side + lane)];
                const town::Cell spawn{sp.x, sp.y};
                town::Cell atEntrance{};
                if (side == 0 || side == 1) {
                    // Walkers from opposite sides use the street lanes in opposite order: lane 0
                    // takes the first street row from side 0 and the fourth from side 1.
                    const town::Cell street = side == 0 ? town::Cell{sp.x, town::StreetRow + lane} : town::Cell{sp.x, town::StreetRow + 3 - lane};
                    route(spawn, street, "passer-by to the street", where, reported);
                    for (int exit = 0; exit < 4; ++exit) {
                        // A passer-by does not leave by the side it came from, so that route is
                        // not asked for.
                        if (exit == side) continue;
                        const town::Cell edge = exit == 0 ? town::Cell{street.x, 0} : exit == 1 ? town::Cell{street.x, town::MapSize - 1}
                                              : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
                        route(street, edge, "passer-by to its exit", where, reported);
                    }
                    // A shopper from side 0 or 1 walks straight from its spawn cell down its own
                    // column, not by the street. Side 0 ends on the entrance row and side 1 on the
                    // row below it.
                    atEntrance = side == 0 ? town::Cell{sp.x, entrance.y} : town::Cell{sp.x, entrance.y + 1};
                    route(spawn, atEntrance, "shopper to the entrance row", where, reported);
                } else {
                    // From sides 2 and 3 the walker keeps its row until it reaches a street
                    // column, with the lanes again in opposite order for the two sides.
                    const town::Cell street = side == 2 ? town::Cell{town::StreetColumn + lane, sp.y} : town::Cell{town::StreetColumn + 3 - lane, sp.y};
                    route(spawn, street, "walker to the street", where, reported);
                    for (int exit = 0; exit < 4; ++exit) {
                        const town::Cell edge = exit == 0 ? town::Cell{street.x, 0} : exit == 1 ? town::Cell{street.x, town::MapSize - 1}
                                              : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
                        if (exit != side) route(street, edge, "passer-by to its exit", where, reported);
                    }
                    // Unlike sides 0 and 1, the shopper turns off from the street cell, so the
                    // route starts there. Both sides end on the row below the entrance.
                    atEntrance = {street.x, entrance.y + 1};
                    route(street, atEntrance, "shopper to the entrance", where, reported);
                }
                // Each arrival cell is tried with every browsing point, as any of them may be the
                // first one visited.
                for (std::size_t k = 0; k < checks.size(); ++k) {
                    const town::Cell point{checks[k].x, checks[k].y};
                    route(atEntrance, point, "shopper to a browsing point", where, reported);
                }
            }
        for (std::size_t k = 0; k < checks.size(); ++k) {
            const town::Cell point{checks[k].x, checks[k].y};
            route(point, {reg.x, reg.y}, "browsing point to the register", where, reported);
            // Both directions of a pair are tried, so three points give six routes.
            for (std::size_t j = 0; j < checks.size(); ++j)
                if (j != k) route(point, {checks[j].x, checks[j].y}, "between browsing points", where, reported);
            for (int lane = 0; lane < 4; ++lane) {
                // The four lanes run to the left from the entrance: for an entrance at x 50 they
                // are 50, 49, 48 and 47. A point below the entrance row leaves by the row beneath
                // it, other points by the entrance row itself.
                const town::Cell out{entrance.x - lane, point.y > entrance.y ? entrance.y + 1 : entrance.y};
                route(point, out, "giving up to the entrance lane", where, reported);
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            const town::Cell out{entrance.x - lane, reg.y > entrance.y ? entrance.y + 1 : entrance.y};
            route({reg.x, reg.y}, out, "register to the entrance lane", where, reported);
            // The way out continues from the cell where the register route ends, so a break
            // between entrance and street shows even when the shop itself is open.
            leaveFrom(out, lane, 0, where, reported);
        }
    }

    // Filled once by loadEverything and shared by all the checks. Its shop levels and working map
    // change during checkReachability.
    std::unique_ptr<Game> game_;
    Report report_;
};

}  // namespace

// Each call loads the data afresh in its own Checker, so results do not carry over. The file names
// are relative, so Data/ is looked for from the current directory. An empty list means that no
// rule was broken.
std::vector<Problem> checkDataTree() { return Checker().run(); }

}  // namespace check
