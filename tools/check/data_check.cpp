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


struct Report {
    std::vector<Problem> problems;
    void add(std::string file, int line, std::string reason) {
        problems.push_back(Problem{std::move(file), line, std::move(reason)});
    }
};

// The second byte of a double-byte character. The range overlaps ASCII letters and the backslash,
// so such a byte can only be judged together with its lead byte.
bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// A file that can't be read gives an empty string, just as an empty file does, so callers must
// look at `ok` to tell the two apart.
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
    if (!ok) {
        report.add(name, 0, "missing file");
        return;
    }
    int line = 1;
    std::size_t lineBytes = 0;
    bool reportedLong = false;
    if (bytes.starts_with("\xEF\xBB\xBF")) report.add(name, 1, "starts with a UTF-8 byte-order mark");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A CR isn't counted towards the line length, and it does not end the line; the LF branch
        // does that. A lone CR is therefore reported without moving the line number on.
        if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') report.add(name, line, "CR without LF");
            continue;
        }
        if (c == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') report.add(name, line, "line ends with LF only (CR LF required)");
            ++line;
            lineBytes = 0;
            reportedLong = false;
            continue;
        }
        // A valid pair is consumed as a unit and counts as two bytes, one here and one below.
        // After a bad pair only the lead byte is consumed, so a line end that follows a stray lead
        // byte still ends the line.
        if (platform::isShiftJisLeadByte(c)) {
            if (i + 1 >= bytes.size() || !isTrail(static_cast<unsigned char>(bytes[i + 1]))) {
                report.add(name, line, "invalid Shift-JIS (CP932) byte sequence");
            } else {
                ++i;
                ++lineBytes;
            }
        } else if (c >= 0x80 && !(c >= 0xA1 && c <= 0xDF)) {
            // Half-width katakana, 0xA1 to 0xDF, are single bytes and pass; other high bytes that
            // are not lead bytes are reported here.
            report.add(name, line, "invalid Shift-JIS (CP932) byte");
        } else if (c < 0x20 && c != '\t') {
            report.add(name, line, "control character");
        }
        ++lineBytes;
        // The flag limits this to one report per line, however far the line runs on; the next LF
        // clears it.
        if (lineBytes > 1023 && !reportedLong) {
            report.add(name, line, "line longer than 1023 bytes");
            reportedLong = true;
        }
    }
    // An empty file has no last line, so it passes here.
    if (!bytes.empty() && bytes.back() != '\n') report.add(name, line, "last line has no CR LF");
}

// Reads the highest byte first, from at + 3 down to at: the bytes 24 08 00 00 (hex) give 0x0824,
// which is 2084. There is no bounds check, so the caller must know that four bytes are there.
std::uint32_t littleEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 4; k-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// A RIFF wave: its header's size is the file's, and every chunk, "fmt " and "data" among them,
// lies whole inside the file. Empty when whole, else why not.
std::string waveDamage(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return "not a RIFF WAVE file";
    // The size field leaves out the eight bytes of the tag and the field itself, so a file of 2092
    // bytes must say 2084. The sum is made in 64 bits, because a field near the 32-bit limit would
    // otherwise wrap round to a small number.
    if (std::uint64_t{littleEndian32(b, 4)} + 8 != b.size())
        return "the RIFF header says " + std::to_string(std::uint64_t{littleEndian32(b, 4)} + 8) + " bytes, the file holds " +
               std::to_string(b.size()) + " (cut short or padded)";
    bool format = false, data = false;
    for (std::size_t at = 12; at < b.size();) {
        // The subtraction can't wrap because the loop runs only while `at` is below the size. It
        // also guarantees the eight bytes that the id and the size read next.
        if (b.size() - at < 8) return "a chunk header is cut short";
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = littleEndian32(b, at + 4);
        if (at + 8 + size > b.size()) return "the \"" + std::string(id) + "\" chunk is cut short";
        format = format || id == "fmt ";
        data = data || id == "data";
        // Chunks are padded to an even length and the size does not count the pad byte: a chunk of
        // 5 bytes advances by 8 + 5 + 1 = 14. If the last pad byte is absent, `at` ends one past
        // the size and the loop simply stops.
        at += 8 + size + (size & 1);
    }
    return format && data ? std::string() : "the \"fmt \" or \"data\" chunk is missing";
}

// An MP3 stream: after an optional ID3v2 tag, whole MPEG audio frames up to the end of the file
// (or an ID3v1 tag). Empty when whole, else why not.
std::string mp3Damage(std::string_view b) {
    std::size_t at = 0;
    if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
        std::size_t tag = 0;
        // The tag size is stored as four bytes of seven bits each, so 00 00 02 01 means 2 * 128 +
        // 1 = 257.
        for (std::size_t k = 6; k < 10; ++k) tag = (tag << 7) | (static_cast<unsigned char>(b[k]) & 0x7F);
        // The size excludes the ten-byte header, and the footer of another ten bytes when its flag
        // is set. A tag that claims more than the file holds puts `at` past the end, the loop does
        // not run, and the result is that no frame was found.
        at = 10 + tag + ((static_cast<unsigned char>(b[5]) & 0x10) ? 10 : 0);
    }
    std::size_t frames = 0;
    while (at < b.size()) {
        // An ID3v1 tag is exactly the last 128 bytes, so "TAG" at any other distance from the end
        // isn't accepted as one.
        if (b.size() - at == 128 && b.substr(at, 3) == "TAG") break;
        if (b.size() - at < 4) return "the last frame header is cut short";
        const std::size_t length = platform::mpegFrameLength(reinterpret_cast<const std::uint8_t*>(b.data() + at));
        // A length of 0 marks a header that is not a frame. Returning here also keeps the loop
        // from standing still at the same byte.
        if (length == 0) return "no MPEG audio frame at byte " + std::to_string(at);
        if (length > b.size() - at) return "the last frame is cut short (frame " + std::to_string(frames) + ")";
        at += length;
        ++frames;
    }
    return frames > 0 ? std::string() : "holds no MPEG audio frame";
}


// Loads the data tree into a real Game through the game's own loaders, then reads the same files
// again as raw text. The Game serves the checks on fonts, maps and routes; files_ links each table
// file to its schema for the raw checks; everything found goes into report_.
class Checker {
public:
    Checker() : game_(std::make_unique<Game>()) {}

    // The order is needed. Loading fills the Game that the later steps read, and checkRawFiles
    // fills files_, without which checkTables would pass over nothing. Reachability comes last and
    // overwrites the shop state and the working map. The problems are moved out, so a Checker
    // serves for one run.
    std::vector<Problem> run() {
        loadEverything();
        checkRawFiles();
        checkFont();
        checkTables();
        checkMaps();
        checkReachability();
        return std::move(report_.problems);
    }

private:
    Game& game() { return *game_; }

    // Start-up initialisation comes before the common data, and the errors are copied only after
    // both, so that those of either step are included.
    void loadEverything() {
        // The same order as the game's start-up; message boxes of failed files go to stderr.
        app::startupInit(game());
        core::loadCommonData(game());
        // Every data error the loaders found: values out of range, missing or extra fields and
        // rows, layout names the game looks up that the tables lack, images and sounds that do not
        // decode or fit, scripts that do not finish.
        for (const auto& e : game().dataErrors) report_.add(e.file, e.line, platform::consoleText(e.text));
    }

    // ---- raw form of every table, list and script ------------------------------------------
    void checkRawFiles() {
        // Every table of the schema, then the files its tables name, each with its own schema.
        for (const core::TableSchema& table : core::tableSchemas())
            if (table.path.find('*') == std::string_view::npos) files_.emplace(table.path, &table);
        // Repeats until a pass adds no file, since a named file may itself name others. If A names
        // B and B names C, a later pass picks up C, and the last pass finds nothing new. Each path
        // is held once, so files that name each other can't keep the loop going. Each pass walks a
        // copy because files_ grows meanwhile.
        for (std::size_t named = 0; named != files_.size();) {
            named = files_.size();
            for (const auto& [path, table] : std::map(files_))
                for (const auto& row : rawTable(*table, path).rows)
                    for (std::size_t k = 0; k < row.size(); ++k) {
                        // Null for a field beyond the columns of the schema; such a field can't
                        // name a file.
                        const core::ColumnSchema* column = core::columnAt(*table, k);
                        if (column && column->kind == core::FieldKind::File && !row[k].empty())
                            if (const core::TableSchema* file = core::findTable(row[k])) files_.emplace(row[k], file);
                    }
        }
        // Every correction map file says in its header how many patch lines follow (the game
        // counts them against it), so a file that lost or gained lines shows.
        for (const auto& [f, table] : files_) {
            if (!table->patchCountHeader) continue;
            bool read = false;
            const auto lines = core::splitLines(readBytes(f, read));
            if (read && !lines.empty() && !town::patchCount(core::splitFields(lines.front())))
                report_.add(f, 1, "the header names no patch count (patches=N)");
        }
        // Runs after the naming loop so that files reached only through another table are checked
        // as well. This is also where a missing table is reported.
        for (const auto& [f, table] : files_) checkTextForm(report_, f);

        // Despite its name, the list also holds sounds, music and the font. The extension decides
        // the test: pictures are decoded, sounds and music are walked through to their end, and
        // the font is only checked for existence here.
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
        // With an error code the file test does not throw; a path that can't be examined counts as
        // missing.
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
                // The read flag is looked at first, because an unreadable file gives empty bytes,
                // which the format checks would describe as a wrong format.
                if (!read || !damage.empty()) report_.add(f, 0, read ? damage : "cannot be read");
            }
        }
        // These are least sizes: a larger image passes, and falling short in either direction is
        // reported.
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

    // ---- row counts, rules, text fit and glyphs ------------------------------------------------
    // A table file's rows as its loader cuts them (header dropped), each with its file line;
    // blank lines hold no row.
    struct RawTable {
        bool read = false;  // whether the file could be read at all
        std::vector<std::vector<std::string>> rows;
        std::vector<int> lines;
    };
    static RawTable rawTable(const core::TableSchema& table, const std::string& path) {
        RawTable raw;
        const std::vector<std::string> lines = core::splitLines(readBytes(path, raw.read));
        for (std::size_t k = table.hasHeader ? 1 : 0; k < lines.size(); ++k) {
            // A whole-line table keeps its commas as text and has one field per row. A blank line
            // there is still a row, unless the first column names a file; in a comma-separated
            // table a line without fields is skipped.
            std::vector<std::string> fields = table.wholeLines ? std::vector<std::string>{lines[k]} : core::splitFields(lines[k]);
            if (fields.empty() || (table.wholeLines && lines[k].empty() && !table.columns.empty() &&
                                   table.columns[0].kind == core::FieldKind::File))
                continue;
            raw.rows.push_back(std::move(fields));
            raw.lines.push_back(static_cast<int>(k) + 1);
        }
        return raw;
    }

    // A number as the loader reads it: within its range (a missing field as the end nearest 0).
    static std::int64_t value(const core::TableSchema& table, const RawTable& raw, std::size_t row, std::size_t column) {
        const core::Range range = core::fieldRange(table, static_cast<std::size_t>(raw.lines[row] - (table.hasHeader ? 2 : 1)), column);
        const auto& fields = raw.rows[row];
        // Clamping makes the rules below judge the number the game will really use. With a range
        // of 1 to 7, a field of 9 counts as 7 and a missing one as 1. The loaders' own errors
        // cover the value being out of range.
        return std::clamp(column < fields.size() ? core::parseInt(fields[column]) : 0, range.min, range.max);
    }

    void checkTables() {
        for (const auto& [path, table] : files_) {
            const RawTable raw = rawTable(*table, path);
            const bool read = raw.read;
            // A file that could not be read has no rows either; the read flag keeps it from being
            // reported a second time as too short.
            if (read && raw.rows.size() < table->minRows)
                report_.add(path, 0, "holds " + std::to_string(raw.rows.size()) + " rows, the game needs " +
                                         std::to_string(table->minRows));
            for (const core::TableRule& rule : core::tableRules())
                if (rule.table == table->path && read) checkRule(*table, rule, path, raw);
            checkTexts(*table, path, raw);
        }
    }

    // Applies one rule to one table. A rule with several stages is repeated on neighbouring
    // columns, and the report then names the stage.
    void checkRule(const core::TableSchema& table, const core::TableRule& rule, const std::string& path, const RawTable& raw) {
        // A table shorter than the rule expects is judged on the rows it has; checkTables reports
        // the lack of rows.
        const std::size_t last = std::min(rule.lastRow, raw.rows.size());
        auto at = [&](std::size_t row, std::size_t column) { return value(table, raw, row, column); };
        // This kind asks about the column as a whole, so it ignores the row limits and the stages
        // and reports at most once, with no line.
        if (rule.kind == core::RuleKind::HasValue) {
            bool found = false;
            for (std::size_t r = 0; r < raw.rows.size(); ++r) found = found || at(r, rule.column) == rule.range.min;
            if (!found) report_.add(path, 0, std::string(rule.text));
            return;
        }
        std::map<std::string, int> seen;
        for (std::size_t s = 0; s < rule.stages; ++s) {
            const std::string say = (rule.stages > 1 ? "stage " + std::to_string(s) + " " : std::string()) + std::string(rule.text);
            // All three columns move together: with column 4 and other 7, stage 2 compares column
            // 6 with column 9. When a rule has no third column, c means nothing and must not be
            // read.
            const std::size_t a = rule.column + s, b = rule.other + s, c = rule.third + s;
            for (std::size_t r = rule.firstRow; r < last; ++r) {
                const int line = raw.lines[r];
                const std::int64_t v = at(r, a);
                // The first row of the rule's span has no predecessor, so the rules on order skip
                // it.
                const bool follows = r > rule.firstRow;
                switch (rule.kind) {
                    case core::RuleKind::Within:
                        if (v < rule.range.min || v > rule.range.max) report_.add(path, line, say);
                        break;
                    case core::RuleKind::Schedule:
                        // Rows beyond the end of the list of values are free.
                        if (r < rule.values.size() && v != rule.values[r])
                            report_.add(path, line, std::string(core::columnAt(table, a)->name) + " " + std::to_string(v) + " " + say +
                                                        " (row " + std::to_string(r) + " needs " + std::to_string(rule.values[r]) + ")");
                        break;
                    case core::RuleKind::EqualsRow:
                        if (v != static_cast<std::int64_t>(r)) report_.add(path, line, say);
                        break;
                    case core::RuleKind::Rising:
                        // Equal neighbours break this rule but not the next one: 10, 20, 20 is not
                        // rising, yet it is not falling either.
                        if (follows && v <= at(r - 1, a)) report_.add(path, line, say);
                        break;
                    case core::RuleKind::NotFalling:
                        if (follows && v < at(r - 1, a)) report_.add(path, line, say);
                        break;
                    case core::RuleKind::Greater:
                        // The value must exceed the sum, not just reach it: against 40 and 20, 60
                        // is reported and 61 passes.
                        if (v <= at(r, b) + (rule.third == core::NoColumn ? 0 : at(r, c))) report_.add(path, line, say);
                        break;
                    case core::RuleKind::StagesNotFalling:
                        // Compares neighbouring stage columns within one row; stage 0 has nothing
                        // before it.
                        if (s > 0 && v < at(r, a - 1)) report_.add(path, line, say);
                        break;
                    case core::RuleKind::Unique: {
                        // Compares the text as written, not its number. A row too short for the
                        // column falls back to its last field, which exists because rawTable keeps
                        // no row without fields.
                        const std::string& text = raw.rows[r][std::min(a, raw.rows[r].size() - 1)];
                        // A failed emplace leaves the earlier entry in place, so the line in
                        // brackets is the first one that holds the text.
                        if (!seen.emplace(text, line).second) report_.add(path, line, say + " (line " + std::to_string(seen[text]) + ")");
                        break;
                    }
                    // Answered before the loop; the case is here so that the switch names this
                    // kind too.
                    case core::RuleKind::HasValue: break;
                }
            }
        }
    }

    // Every text column: each character has a glyph in the game's font, and a text the game
    // draws fits its window at its font.
    void checkTexts(const core::TableSchema& table, const std::string& path, const RawTable& raw) {
        for (std::size_t r = 0; r < raw.rows.size(); ++r)
            for (std::size_t k = 0; k < raw.rows[r].size(); ++k) {
                const core::ColumnSchema* column = core::columnAt(table, k);
                if (!column || column->kind != core::FieldKind::Text) continue;
                const core::TextLimit limit = column->text;
                // A font column in the same row wins over the schema's fixed font, and Font16
                // serves when neither is given. The column is read through value(), so the index
                // stays within the range of its schema.
                const std::int64_t font = limit.fontColumn >= 0 ? value(table, raw, r, static_cast<std::size_t>(limit.fontColumn))
                                          : limit.font >= 0 ? limit.font : core::Font16;
                const int handle = game().fonts[static_cast<std::size_t>(font)];
                const std::string& text = raw.rows[r][k];
                if (!platform::fontHasGlyphs(text, handle))
                    report_.add(path, raw.lines[r], "a character has no glyph in the game's font");
                // A limit of 0 means that no width is set: w is then 0 and the test below can't
                // fail. A text exactly as wide as its window passes.
                const int w = limit.maxWidth > 0 ? platform::textWidth(text, handle) : 0;
                if (w > limit.maxWidth)
                    report_.add(path, raw.lines[r],
                                "text is " + std::to_string(w) + " px wide, its window holds " + std::to_string(limit.maxWidth));
            }
    }

    void checkFont() {
        // A font cut short or of another script fails every text; it is named once here. The
        // probe is "あア亜" in Shift-JIS (this tool's own strings are not converted).
        const int font = game().fonts[0];
        // A negative handle means that there is no font, and the test stops there without asking
        // it for glyphs.
        if (font < 0 || !platform::fontHasGlyphs("\x82\xa0\x83\x41\x88\x9f", font))
            report_.add("Data/Font/meiryo.ttc", 0, "the font lacks the game's characters (damaged, or not the game's font)");
    }

    // ---- maps and patches ----------------------------------------------------------------------
    void checkPatches(const std::string& what, const std::vector<town::MapPatch>& patches, bool walkLayerAllowed) {
        for (std::size_t k = 0; k < patches.size(); ++k) {
            const auto& p = patches[k];
            const int line = static_cast<int>(k) + 2;
            if (p.x < 0 || p.x >= town::MapSize || p.y < 0 || p.y >= town::MapSize || p.layer < 0 || p.layer >= town::LayerCount)
                report_.add(what, line, "patch outside the map");
            else if (p.layer == 0 && !walkLayerAllowed)
                report_.add(what, line, "decoration or road patch writes the walk layer");
            // Tested apart from the position, so one patch can give two reports. The walk layer is
            // left out because its cells are not tile ids.
            if (p.layer >= 1 && (p.tile < 0 || p.tile >= town::TileCount))
                report_.add(what, line, "tile id " + std::to_string(p.tile) + " outside 0..839");
        }
    }

    void checkMaps() {
        Game& g = game();
        bool ok = false;
        // Line N of the list names the map of goods level N. The name is used only for the
        // reports, so a list that is too short falls back to "map N".
        const auto mapList = core::splitLines(readBytes(core::tables::MapList, ok));
        for (std::size_t level = 0; level < town::LevelCount; ++level) {
            const auto& map = g.townMap.levelMaps[level];
            const std::string file =
                level < mapList.size() ? core::textField(core::splitFields(mapList[level]), 0) : "map " + std::to_string(level);
            // Reported in lines of 100 cells. The rest is skipped for such a map because the
            // checks below index all seven layers.
            if (map.size() < static_cast<std::size_t>(town::LayerCount * town::LayerCells)) {
                report_.add(file, 0, "holds " + std::to_string(map.size() / town::MapSize) + " lines, needs 700 (7 layers of 100)");
                continue;
            }
            // Starts behind the walk layer and stops at the first bad tile, so a damaged map gives
            // one report rather than thousands.
            for (std::size_t i = town::LayerCells; i < static_cast<std::size_t>(town::LayerCount * town::LayerCells); ++i)
                if (map[i] < 0 || map[i] >= town::TileCount) {
                    report_.add(file, static_cast<int>(i / town::MapSize) + 1,
                                "tile id " + std::to_string(map[i]) + " outside 0..839");
                    break;
                }
            const int marker = map[town::LayerCells];
            if (marker < 1 || marker > 4) report_.add(file, town::MapSize + 1, "the season marker (ground cell 0,0) must hold 1..4");
        }
        // Town objects may change where people can walk; the floor, wall and road patches below
        // may not.
        for (std::size_t k = 0; k < g.townObjects.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("object " + std::to_string(k) + " stage " + std::to_string(s), g.townObjects[k].patches[s], true);
        for (std::size_t k = 0; k < g.floorStyles.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("floor " + std::to_string(k) + " stage " + std::to_string(s), g.floorStyles[k].patches[s], false);
        for (std::size_t k = 0; k < g.wallStyles.size(); ++k)
            for (std::size_t s = 0; s < 3; ++s)
                checkPatches("wall " + std::to_string(k) + " stage " + std::to_string(s), g.wallStyles[k].patches[s], false);
        checkPatches(core::tables::Road, g.roadPatches, false);
        checkEveryTileUsed();
    }

    // The tile sheets hold no tile that nothing uses: every id up to the highest one in use
    // appears in a level map, a patch or the season table, or is a ground season code. The
    // winter, spring and autumn forms of a tree appear only in the season table, so a lost row
    // of it shows here.
    void checkEveryTileUsed() {
        Game& g = game();
        std::vector<bool> used(town::TileCount, false);
        // Ids outside the sheets are passed over, as checkMaps has already reported them for maps
        // and patches; without the test they would index outside `used`.
        auto use = [&](std::int32_t tile) {
            if (tile >= 0 && tile < town::TileCount) used[static_cast<std::size_t>(tile)] = true;
        };
        for (std::int32_t code = 1; code <= 4; ++code) use(code);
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
        // The search runs from the back, so the distance from the hit to rend() is the highest
        // used id plus one: if 834 is the highest, inUse is 835. Tiles above it are not expected
        // to be used.
        const auto last = std::find(used.rbegin(), used.rend(), true);
        const auto inUse = static_cast<std::size_t>(used.rend() - last);
        for (std::size_t t = 0; t < inUse; ++t)
            if (!used[t]) {
                report_.add(core::tables::SeasonTiles, 0,
                            "tile " + std::to_string(t) + " of the sheets is used by no map, patch or season row");
                // Only the first gap is named, since one lost row of the season table leaves
                // several tiles unused.
                return;
            }
    }

    // ---- reachability of every walker destination ------------------------------------------------
    // The destinations follow the customers' state machine: spawn -> street lane or entrance row ->
    // entrance -> every browsing point -> register -> entrance lane -> street -> every exit edge.
    void checkReachability() {
        Game& g = game();
        const auto& crowd = g.crowd;
        // routesOfLevel indexes these lists by level and by side and lane without checking, so a
        // table below its least number of rows ends the check here. checkTables has reported it by
        // then.
        const auto fewer = [](const auto& points, const char* table) { return points.size() < core::tableSchema(table).minRows; };
        if (fewer(crowd.spawnPoints, core::tables::Spawn) || fewer(crowd.entrancePoints, core::tables::Entrance) ||
            fewer(crowd.registerPoints, core::tables::Register))
            return;
        // Shared by all levels and placings, so a broken route is reported once, with the first
        // placing in which it failed.
        std::set<std::string> reported;
        for (int level = 0; level < town::LevelCount; ++level) {
            if (g.townMap.levelMaps[static_cast<std::size_t>(level)].size() < static_cast<std::size_t>(town::LayerCount * town::LayerCells)) continue;
            std::set<std::vector<std::int32_t>> walkLayers;
            // Objects are placed in order: a count of 3 means that objects 0, 1 and 2 stand. Both
            // ends are covered, from none to all of them.
            for (int objects = 0; objects <= static_cast<int>(std::min<std::size_t>(g.townObjects.size(), economy::ObjectCount)); ++objects)
                for (int road = 0; road < 2; ++road) {
                    // The shop stage is worked out from the shop state, so the level is set before
                    // it, and the map is rebuilt only when stage, road and objects are all in
                    // place. Rebuilding earlier would test routes on a map of mixed settings.
                    g.shop.goodsLevel = level;
                    economy::recomputeShopStage(g.shop);
                    g.shop.publicLevel = road ? 7 : 0;
                    for (int i = 0; i < economy::ObjectCount; ++i) g.shop.milestoneObjectPlaced[static_cast<std::size_t>(i)] = i < objects;
                    town::rebuildTownMap(g);
                    // The routes depend on the level's points and the walk layer only: a placing
                    // that leaves the walk layer as another one did (the road never changes it)
                    // has nothing new to find.
                    const auto& cells = g.townMap.cells;
                    // The minimum keeps the end inside the vector if the working map holds less
                    // than one layer.
                    const auto walkEnd = cells.begin() + std::min<std::ptrdiff_t>(town::LayerCells, std::ssize(cells));
                    if (!walkLayers.emplace(cells.begin(), walkEnd).second) continue;
                    const std::string where = "goods level " + std::to_string(level) + ", " + std::to_string(objects) +
                                              " objects" + (road ? ", road" : "");
                    routesOfLevel(level, where, reported);
                }
        }
    }

    // Searches the working map, so the answer belongs to the latest rebuildTownMap call.
    bool reach(town::Cell from, town::Cell to) { return town::findPath(game(), from, to); }

    void route(town::Cell from, town::Cell to, const std::string& what, const std::string& where, std::set<std::string>& reported) {
        if (reach(from, to)) return;
        // The key leaves out the placing. The same two cells failing at another level count as the
        // same problem, while another kind of walk between them is reported separately.
        const std::string key = what + " " + std::to_string(from.x) + "," + std::to_string(from.y) + " -> " +
                                std::to_string(to.x) + "," + std::to_string(to.y);
        if (!reported.insert(key).second) return;
        report_.add("Data/Npc", 0, "unreachable: " + key + " (" + where + ")");
    }

    // Covers the way out from one entrance lane cell: up to row 0, or down to the street row of
    // the lane and from there to the other three edges of the map.
    void leaveFrom(town::Cell at, int lane, int entrySide, const std::string& where, std::set<std::string>& reported) {
        // At the entrance lane, leaving: exit side 0 straight up the column, else to the street row.
        route(at, {at.x, 0}, "leave by side 0", where, reported);
        const town::Cell street{at.x, town::StreetRow + lane};
        route(at, street, "leave to the street", where, reported);
        for (int exit = 1; exit < 4; ++exit) {
            (void)entrySide;
            // Side 1 is the last row, side 2 the first column and side 3 the last column. Each
            // edge is reached in a straight line, keeping the column or the row of the street
            // cell.
            const town::Cell edge = exit == 1 ? town::Cell{street.x, town::MapSize - 1} : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
            route(street, edge, "leave by side " + std::to_string(exit), where, reported);
        }
    }

    // Tries each leg of a walk separately from its own start cell, so one blocked leg does not
    // hide the ones after it. The level must be valid for each point list, and the working map
    // must already be built for it.
    void routesOfLevel(int level, const std::string& where, std::set<std::string>& reported) {
        Game& g = game();
        const auto& crowd = g.crowd;
        const auto& entrance = crowd.entrancePoints[static_cast<std::size_t>(level)];
        const auto& reg = crowd.registerPoints[static_cast<std::size_t>(level)];
        const auto& checks = crowd.checkLists[static_cast<std::size_t>(level)];
        for (int side = 0; side < 4; ++side)
            for (int lane = 0; lane < 4; ++lane) {
                // Spawn points lie in blocks of four per side: side 2, lane 1 is entry 9.
                const auto& sp = crowd.spawnPoints[static_cast<std::size_t>(4 * side + lane)];
                const town::Cell spawn{sp.x, sp.y};
                town::Cell atEntrance{};
                if (side == 0 || side == 1) {
                    // The lanes of side 1 are mirrored: lane 0 uses StreetRow + 3 and lane 3 uses
                    // StreetRow. Sides 2 and 3 do the same with StreetColumn.
                    const town::Cell street = side == 0 ? town::Cell{sp.x, town::StreetRow + lane} : town::Cell{sp.x, town::StreetRow + 3 - lane};
                    route(spawn, street, "passer-by to the street", where, reported);
                    for (int exit = 0; exit < 4; ++exit) {
                        if (exit == side) continue;
                        const town::Cell edge = exit == 0 ? town::Cell{street.x, 0} : exit == 1 ? town::Cell{street.x, town::MapSize - 1}
                                              : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
                        route(street, edge, "passer-by to its exit", where, reported);
                    }
                    // This is the point where the shopper turns towards the shop, still in the
                    // spawn column. Side 0 uses the entrance row itself and side 1 the row below
                    // it.
                    atEntrance = side == 0 ? town::Cell{sp.x, entrance.y} : town::Cell{sp.x, entrance.y + 1};
                    route(spawn, atEntrance, "shopper to the entrance row", where, reported);
                } else {
                    const town::Cell street = side == 2 ? town::Cell{town::StreetColumn + lane, sp.y} : town::Cell{town::StreetColumn + 3 - lane, sp.y};
                    route(spawn, street, "walker to the street", where, reported);
                    for (int exit = 0; exit < 4; ++exit) {
                        const town::Cell edge = exit == 0 ? town::Cell{street.x, 0} : exit == 1 ? town::Cell{street.x, town::MapSize - 1}
                                              : exit == 2 ? town::Cell{0, street.y} : town::Cell{town::MapSize - 1, street.y};
                        if (exit != side) route(street, edge, "passer-by to its exit", where, reported);
                    }
                    atEntrance = {street.x, entrance.y + 1};
                    // Unlike on sides 0 and 1, this leg starts at the street cell and not at the
                    // spawn point, whose way to the street was tried above.
                    route(street, atEntrance, "shopper to the entrance", where, reported);
                }
                for (std::size_t k = 0; k < checks.size(); ++k) {
                    const town::Cell point{checks[k].x, checks[k].y};
                    route(atEntrance, point, "shopper to a browsing point", where, reported);
                }
            }
        for (std::size_t k = 0; k < checks.size(); ++k) {
            const town::Cell point{checks[k].x, checks[k].y};
            route(point, {reg.x, reg.y}, "browsing point to the register", where, reported);
            // Each pair is tried in both directions, so three browsing points give six routes.
            for (std::size_t j = 0; j < checks.size(); ++j)
                if (j != k) route(point, {checks[j].x, checks[j].y}, "between browsing points", where, reported);
            for (int lane = 0; lane < 4; ++lane) {
                // The lane shifts the cell to the left, and the row depends on where the walk
                // starts. With the entrance at 50,60 and lane 3, a point on row 52 leads to 47,60
                // and one on row 70 to 47,61.
                const town::Cell out{entrance.x - lane, point.y > entrance.y ? entrance.y + 1 : entrance.y};
                route(point, out, "giving up to the entrance lane", where, reported);
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            // The row is chosen by the same test as for browsing points, here with the register's
            // row. The exits are then tried from each of the four cells.
            const town::Cell out{entrance.x - lane, reg.y > entrance.y ? entrance.y + 1 : entrance.y};
            route({reg.x, reg.y}, out, "register to the entrance lane", where, reported);
            leaveFrom(out, lane, 0, where, reported);
        }
    }

    std::unique_ptr<Game> game_;
    Report report_;
    // Every table file of the tree with its schema, named ones included.
    std::map<std::string, const core::TableSchema*> files_;
};

}  // namespace

// Each call loads the whole tree again with a new Checker. The Data paths are relative, so the
// working directory must be the folder that holds Data. An empty list means that no problem was
// found.
std::vector<Problem> checkDataTree() { return Checker().run(); }

}  // namespace check
