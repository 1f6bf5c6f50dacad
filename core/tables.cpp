// The reading convention shared by every table under Data/: lines, fields, integers, and the
// warning boxes of a file that cannot be read; plus the once-per-table data error report.
#include "core/services.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace core {
namespace {

// Counts the bytes of a line without its CR LF.
constexpr std::size_t MaxLineBytes = 1023;

bool isSeparator(char c) { return c == '\t' || c == ','; }

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The range takes in ASCII letters and signs from 0x40 up, which is why a scan must step over a
// pair as a whole: 0x41 after a lead byte is not the letter A.
bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Whether a line is well-formed UTF-8 holding a character of three or four bytes (Japanese text
// saved as UTF-8; two-byte UTF-8 characters read as pairs of half-width katakana).
bool looksLikeUtf8(std::string_view line) {
    bool wide = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
        } else if (c >= 0x80) {
            return false;
        }
        // A character cut off by the end of the line is not UTF-8; this test also keeps line[i +
        // k] below within the line.
        if (line.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k)
            if (!isContinuation(static_cast<unsigned char>(line[i + k]))) return false;
        wide = wide || length >= 3;
        i += length;
    }
    // A line of plain ASCII gives false here, since it reads the same in both encodings.
    return wide;
}

// The first fault of one line (without its CR LF) as a data error text, or empty.
std::string lineFault(std::string_view line) {
    // Bytes are tested as Shift-JIS first, and the UTF-8 test runs only when all of them pass.
    // UTF-8 "あ" is E3 81 82: E3 81 passes as a pair, then 82 lacks a trail byte and is reported as
    // byte 3. "ああ" falls into three valid pairs, so only the UTF-8 test catches it.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (platform::isShiftJisLeadByte(c)) {
            if (i + 1 >= line.size() || !isTrailByte(static_cast<unsigned char>(line[i + 1])))
                return format("Shift-JIS (CP932) の文字にならないバイト 0x%02X があります (%zuバイト目)", c, i + 1);
            // Together with the loop's own step this passes over the trail byte, which would
            // otherwise be judged as a character of its own.
            ++i;
        } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
            // These values are neither ASCII, half-width katakana (0xA1 to 0xDF) nor lead bytes.
            return format("Shift-JIS (CP932) の文字にならないバイト 0x%02X があります (%zuバイト目)", c, i + 1);
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return format("制御文字 0x%02X があります (%zuバイト目。文字と数字のほかはタブとカンマだけが使えます)", c, i + 1);
        }
    }
    if (looksLikeUtf8(line)) return "UTF-8 で書かれています (Shift-JIS (CP932) で保存してください)";
    return {};
}

}  // namespace

// The result is a view into the caller's bytes, so it is valid only as long as they are. Faults
// are reported but nothing is repaired or removed except the byte-order mark.
std::string_view checkTextForm(Services& services, std::string_view path, std::string_view bytes) {
    if (bytes.starts_with(ByteOrderMark)) {
        reportDataError(services, path, 1, "先頭に UTF-8 の BOM (EF BB BF) があります (Shift-JIS (CP932) で保存してください)");
        bytes.remove_prefix(ByteOrderMark.size());
    }
    int line = 1;
    for (std::size_t start = 0; start < bytes.size(); ++line) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (const std::string fault = lineFault(bytes.substr(start, end - start)); !fault.empty())
            reportDataError(services, path, line, fault);
        // After a last line without CR LF this goes past the size, which ends the loop; after a
        // final CR LF it equals the size, so no empty line is checked.
        start = end + 2;
    }
    return bytes;
}

// Stricter than parseInt: "+5", " 5" and "5x" are refused here although parseInt reads each as 5.
// Leading zeros pass, so "007" is a number.
bool isNumberText(std::string_view field) {
    const std::string_view digits = field.starts_with('-') ? field.substr(1) : field;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A minus before nothing but zeros is no number one writes on purpose.
    return digits.size() == field.size() || digits.find_first_not_of('0') != std::string_view::npos;
}

std::int32_t numberField(Services& services, std::string_view path, int line, std::size_t column, std::string_view field) {
    // The value is used even when the form is wrong: "12a" is reported and still reads as 12.
    const std::int32_t value = parseInt(field);
    if (!isNumberText(field))
        reportDataError(services, path, line,
                        format("%zu列目の値が数の書き方になっていません (半角の数字と先頭の - だけが使えます。%d として読みます)",
                               column + 1, value));
    return value;
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;  // where the line being cut began
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // Two line ends in a row give an empty line, which is kept so that a row's index still
            // leads to its line in the file.
            lines.emplace_back(bytes.substr(start, i - start));
            i += 2;
            start = i;
            continue;
        }
        // A character is one byte, or a lead byte with its trail byte.
        const std::size_t width = (platform::isShiftJisLeadByte(c) && i + 1 < bytes.size()) ? 2 : 1;
        // The length is tested before the character is added, so a pair is never split: after 1022
        // bytes a two-byte character would make 1024, so the line is cut at 1022 and the pair
        // opens the next one.
        if (i - start + width > MaxLineBytes) {
            lines.emplace_back(bytes.substr(start, i - start));
            start = i;
        }
        i += width;
    }
    // Keeps a last line that has no CR LF; after a final CR LF nothing is left and no empty line
    // is added.
    if (i > start) lines.emplace_back(bytes.substr(start, i - start));
    return lines;
}

namespace {

// Calls found(start, length) for each field of the line, in order.
template <typename Found>
void forEachField(std::string_view line, Found found) {
    // An empty column does not keep its place: "1,,3" gives two fields, and the 3 lands in column
    // 1. checkShape can notice the row being short, but not which column was empty.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        // Without this, separators at the end of a line would yield a field of length 0.
        if (i >= line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) {
            // A trail byte may equal a separator's value only after a lead byte; keep pairs whole.
            i += (platform::isShiftJisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ? 2 : 1;
        }
        found(start, i - start);
    }
}

}  // namespace

std::vector<std::string> splitFields(std::string_view line) {
    // Counted first, so that a long row (a map line of 100 numbers) is made in one allocation.
    std::size_t count = 0;
    forEachField(line, [&](std::size_t, std::size_t) { ++count; });
    std::vector<std::string> fields;
    fields.reserve(count);
    forEachField(line, [&](std::size_t start, std::size_t length) { fields.emplace_back(line.substr(start, length)); });
    return fields;
}

// Reads as far as it can and reports nothing: " -12ab" gives -12 and "ab" gives 0. Loaders that
// must tell bad text from a real 0 pair it with isNumberText.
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
        // Held at 2147483648 after each digit, so a field of any length cannot overflow the 64-bit
        // value. The one extra above INT_MAX is needed for the minus sign: negated, it is exactly
        // INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<std::int32_t>(value);
}

void showErrer(std::string_view text) { platform::showWarning(text, "errer"); }

void reportUnreadableFile(Services& services, std::string_view path) {
    const std::string text = "ファイルがないか、開けません";
    // Stored directly instead of through reportDataError, which would open a box of its own. The
    // path is not marked as reported either.
    services.dataErrors.push_back(DataError{std::string(path), 0, text});
    const std::string line = "データエラー: " + std::string(path) + ": " + text;
    std::fprintf(stderr, "%s\n", platform::consoleText(line).c_str());
}

LinesText readLines(Services& services, std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText) {
    LinesText result;
    const auto bytes = platform::readDataFile(path);
    if (!bytes) {
        // A file that failed to open also fails to close: both messages are shown.
        showErrer(openFailureText);
        showErrer(closeFailureText);
        reportUnreadableFile(services, path);
        return result;
    }
    result.opened = true;
    // The check runs on the whole file before the header is dropped, so faults in the header line
    // are reported too. splitLines copies the text, so the result does not depend on the bytes
    // read.
    result.lines = splitLines(checkTextForm(services, path, *bytes));
    if (hasHeader && !result.lines.empty()) result.lines.erase(result.lines.begin());
    return result;
}

TableText readTable(Services& services, std::string_view path, bool hasHeader, std::string_view openFailureText,
                    std::string_view closeFailureText) {
    TableText result;
    LinesText text = readLines(services, path, hasHeader, openFailureText, closeFailureText);
    result.opened = text.opened;
    result.path = std::string(path);
    result.firstLine = hasHeader ? 2 : 1;
    result.rows.reserve(text.lines.size());
    // A blank line becomes a row without fields and stays in place, which keeps the row indices in
    // step with the file's lines.
    for (const std::string& line : text.lines) result.rows.push_back(splitFields(line));
    return result;
}

std::int32_t intField(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? parseInt(row[column]) : 0;
}

std::string textField(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? row[column] : std::string();
}

// Reports at most one error per field and returns a value inside the range, so callers need no
// check of their own. The range must have min no greater than max.
std::int32_t intField(Services& services, const TableText& table, std::size_t row, std::size_t column, Range range) {
    const int line = table.firstLine + static_cast<int>(row);
    const std::vector<std::string>* fields = row < table.rows.size() ? &table.rows[row] : nullptr;
    if (!fields || column >= fields->size()) {
        reportDataError(services, table.path, line, format("%zu列目の値がありません", column + 1));
        // The end nearest 0: a range of 1 to 9 gives 1, and a range holding 0 gives 0.
        return std::clamp<std::int32_t>(0, range.min, range.max);
    }
    const std::string& field = (*fields)[column];
    const std::int32_t value = parseInt(field);
    if (!isNumberText(field)) {
        // Clamped before reporting, so that the message names the value really used: "12x" in a
        // range of 1 to 9 reads as 9.
        const std::int32_t safe = std::clamp(value, range.min, range.max);
        reportDataError(services, table.path, line,
                        format("%zu列目の値が数の書き方になっていません (半角の数字と先頭の - だけが使えます。%d として読みます)",
                               column + 1, safe));
        return safe;
    }
    if (value >= range.min && value <= range.max) return value;
    const std::int32_t safe = value < range.min ? range.min : range.max;
    reportDataError(services, table.path, line,
                    format("%zu列目の値 %d は使えません (%d〜%d の値にしてください。%d として読みます)", column + 1,
                           value, range.min, range.max, safe));
    return safe;
}

void checkShape(Services& services, const TableText& table, std::size_t columns, std::size_t maxRows) {
    // A headerless file without rows is empty; a header alone may stand for a table of no rows
    // (a correction map with nothing to correct), and its loader knows whether that is enough.
    if (table.opened && table.firstLine == 1 && table.rows.empty())
        reportDataError(services, table.path, 0, "行が一つもありません (ファイルが空です)");
    // Rows past maxRows are checked for their field count as well. A row of no fields, from a
    // blank line, passes both tests.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::size_t have = table.rows[r].size();
        const int line = table.firstLine + static_cast<int>(r);
        if (have > columns)
            reportDataError(services, table.path, line,
                            format("項目が多すぎます (%zu個あります。使うのは%zu個です)", have, columns));
        else if (have > 0 && have < columns)
            reportDataError(services, table.path, line,
                            format("項目が足りません (%zu個あります。%zu個必要です)", have, columns));
    }
    if (table.rows.size() > maxRows)
        reportDataError(services, table.path, table.firstLine + static_cast<int>(maxRows),
                        format("行が多すぎます (%zu行あります。使うのは%zu行までです)", table.rows.size(), maxRows));
}

void reportDataError(Services& services, std::string_view table) {
    // The set is shared with the overload below, so a name reported by either shows no second box.
    // Here a repeat is not stored in dataErrors either.
    if (!services.reportedDataErrors.insert(std::string(table)).second) return;
    const std::string text = "行が足りないか、範囲外の値があります";
    services.dataErrors.push_back(DataError{std::string(table), 0, text});
    showErrer("データエラー: " + std::string(table) + " の" + text);
}

void reportDataError(Services& services, std::string_view file, int line, std::string_view text) {
    // A file damaged throughout (a map of 70,000 numbers) keeps its first errors only.
    constexpr std::size_t MaxKept = 10000, MaxRun = 20;
    auto& kept = services.dataErrors;
    // Once the last 20 kept errors all belong to this file, more from it are dropped until another
    // file's error is kept in between. The size test must come first, because end() - MaxRun would
    // otherwise point before the start.
    const bool longRun = kept.size() >= MaxRun &&
                         std::all_of(kept.end() - MaxRun, kept.end(), [&](const DataError& e) { return e.file == file; });
    if (kept.size() < MaxKept && !longRun) kept.push_back(DataError{std::string(file), line, std::string(text)});
    // Separate from the limits above: a file's first error still opens its box when the list is
    // full.
    if (!services.reportedDataErrors.insert(std::string(file)).second) return;
    const std::string where = line > 0 ? format(" の%d行目: ", line) : std::string(": ");
    showErrer("データエラー: " + std::string(file) + where + std::string(text));
}

}  // namespace core
