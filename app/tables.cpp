// The reading convention shared by every table under Data/: lines, fields, integers, and the
// warning boxes of a file that cannot be read; plus the once-per-table data error report.
#include "app/game.h"

#include <climits>

namespace app {
namespace {

// Longer lines are not cut short: splitLines carries the rest over into a further entry.
constexpr std::size_t MaxLineBytes = 1023;

// The Shift-JIS lead byte ranges. The gap 0xA0 to 0xDF holds single-byte half-width katakana,
// which must not swallow the byte after them.
bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isSeparator(char c) { return c == '\t' || c == ','; }

}  // namespace

// Only the pair CR LF ends a line; a lone CR or LF stays in the text. Blank lines are kept as
// empty strings, but a final CR LF adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it must be cleared before reuse.
            line.clear();
            i += 2;
            continue;
        }
        // A character is one byte, or a lead byte with its trail byte.
        const std::size_t width = (isLeadByte(c) && i + 1 < bytes.size()) ? 2 : 1;
        // Testing the whole character keeps pairs together: at 1022 bytes a two-byte character
        // would make 1024, so it starts the next entry.
        if (line.size() + width > MaxLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line.append(bytes.substr(i, width));
        i += width;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// A run of separators counts as one, so empty fields vanish and later columns move left: "5,,7"
// gives "5" and "7", with 7 in column 1.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) {
            // A trail byte may equal a separator's value only after a lead byte; keep pairs whole.
            i += (isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ? 2 : 1;
        }
        fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

// Never fails: reading stops at the first non-digit, so "12x" gives 12 and "x" gives 0.
std::int32_t parseInt(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i] - '0');
        // Capping after each digit keeps the next multiplication from overflowing. The cap is one
        // above INT_MAX so that -2147483648 survives negation; a positive value is brought down to
        // INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<std::int32_t>(value);
}

void showErrer(std::string_view text) { platform::showWarning(text, "errer"); }

LinesText readLines(std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText) {
    LinesText result;
    const auto bytes = platform::readDataFile(path);
    if (!bytes) {
        // A file that failed to open also fails to close: both messages are shown.
        showErrer(openFailureText);
        showErrer(closeFailureText);
        return result;
    }
    result.opened = true;
    result.lines = splitLines(*bytes);
    // Erasing from an empty vector is undefined, hence the check for an empty file.
    if (hasHeader && !result.lines.empty()) result.lines.erase(result.lines.begin());
    return result;
}

TableText readTable(std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText) {
    TableText result;
    LinesText text = readLines(path, hasHeader, openFailureText, closeFailureText);
    result.opened = text.opened;
    result.rows.reserve(text.lines.size());
    // A blank line becomes an empty row, so row indexes still match line positions.
    for (const std::string& line : text.lines) result.rows.push_back(splitFields(line));
    return result;
}

// A missing column reads as 0, just like a written 0.
std::int32_t intField(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? parseInt(row[column]) : 0;
}

std::string textField(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? row[column] : std::string();
}

void reportDataError(Game& game, std::string_view table) {
    // The insert fails for a table already recorded, which limits the warning to one per name.
    if (!game.reportedDataErrors.insert(std::string(table)).second) return;
    showErrer("データエラー: " + std::string(table) + " の行が足りないか範囲外を指しています");
}

}  // namespace app
