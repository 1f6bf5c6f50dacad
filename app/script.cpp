// The script player: the script table, starting a script, and the one step per frame that
// writes text into the message lines, waits for a key, fades the screen and switches scenes.
#include "app/game.h"

#include <algorithm>
#include <set>

namespace app {
namespace {

constexpr std::string_view ListPath = core::tables::ScriptList;
constexpr std::size_t WrapAfterBytes = 38;
constexpr int MaxEmptyLinesSkipped = 256;
// Steps a key press may take at once to finish the page: far more than five text lines, yet
// bounded for a script that never stops.
constexpr int MaxStepsTypedAtOnce = 4096;
// The page mark: "▼" right after the last text, shown for 20 frames, hidden for 12.
constexpr std::string_view PageMark = "▼";
constexpr int PageMarkShown = 20, PageMarkCycle = 32;

// Tags at which typing stops: a wait for the player, a new page, a fade, a switch or the end.
constexpr std::string_view StopTags[] = {"[l]",           "[p]",          "[feed_out]", "[feed_in]",
                                         "[change_script]", "[change_game_scene]", "[end]"};

// Logged once when a script runs off its end (or cannot run at all) and is ended by the player.
constexpr std::string_view ScriptCutShortMessage = "スクリプトが途中で終了しました";

// A story page waits for Cancel or Confirm: either key (or button) turns it, and either finishes
// the text being typed.
bool turnsPage(const core::InputState& input) { return cancelPressed(input) || confirmPressed(input); }

bool tagAt(std::string_view line, std::size_t pos, std::string_view tag) {
    return pos <= line.size() && line.substr(pos).starts_with(tag);
}

// The second field of a tag line (cut at tabs and commas), as an integer; 0 when missing.
std::int32_t secondField(std::string_view line) { return core::intField(core::splitFields(line), 1); }

const Script* currentScript(const Game& game) {
    const auto index = game.script.scriptIndex;
    if (index < 0 || index >= static_cast<std::int32_t>(game.scripts.size())) return nullptr;
    return &game.scripts[static_cast<std::size_t>(index)];
}

const std::string* currentLine(const Game& game) {
    const Script* script = currentScript(game);
    if (!script) return nullptr;
    const auto line = game.script.scriptLine;
    if (line < 0 || line >= static_cast<std::int32_t>(script->lines.size())) return nullptr;
    return &script->lines[static_cast<std::size_t>(line)];
}

void resetCursor(ScriptCursor& cursor) {
    cursor.scriptIndex = 0;
    cursor.scriptLine = 0;
    cursor.scriptPos = 0;
    cursor.scriptActive = false;
    cursor.waitFrames = 0;
}

// Ends a script whose cursor has nowhere valid to go: like "[end]", and the screen is brought
// back from any fade so that the game is never left behind a black overlay with no script to
// lift it. The player is told once in the log.
void endScriptCutShort(Game& game) {
    resetCursor(game.script);
    clearMessageLines(game);
    game.fadeMode = FadeNone;
    game.fadeAlpha = 0;
    addMessage(game, ScriptCutShortMessage);
}

std::string& currentTextLine(Game& game) {
    auto& line = game.script.textLine;
    if (line < 0 || line > 4) line = 0;  // textLine only ever holds 0..4
    return game.textLines[static_cast<std::size_t>(line)];
}

void newTextLine(Game& game) {
    auto& lines = game.textLines;
    game.script.textLine += 1;
    if (game.script.textLine >= 5) {
        for (std::size_t i = 0; i < 4; ++i) lines[i] = lines[i + 1];
        lines[4].clear();
        game.script.textLine = 4;
    }
}

void nextScriptLine(ScriptCursor& cursor) {
    cursor.scriptLine += 1;
    cursor.scriptPos = 0;
}

// Steps over empty lines, at most 256 of them. False when the script ran out of lines.
bool skipEmptyLines(Game& game, const Script& script) {
    auto& cursor = game.script;
    cursor.scriptPos = 0;
    const auto count = static_cast<std::int32_t>(script.lines.size());
    for (int skipped = 0; skipped < MaxEmptyLinesSkipped; ++skipped) {
        if (cursor.scriptLine >= count) return false;
        if (!script.lines[static_cast<std::size_t>(cursor.scriptLine)].empty()) return true;
        cursor.scriptLine += 1;
    }
    if (cursor.scriptLine >= count) return false;
    if (script.lines[static_cast<std::size_t>(cursor.scriptLine)].empty())
        core::showErrer("スクリプトが正常に終了できませんでした");
    return true;
}

enum class Outcome { Continue, Ended, CutShort };

Outcome fade(Game& game, FadeMode during, FadeMode after) {
    game.fadeMode = during;
    game.fadeAlpha += 10;
    if (game.fadeAlpha >= 256) {
        game.fadeAlpha = 0;
        game.fadeMode = after;
        nextScriptLine(game.script);
    }
    return Outcome::Continue;
}

// One tag or one character of the current line.
Outcome stepOnce(Game& game, const Script& script, const std::string& line) {
    auto& cursor = game.script;
    const std::string_view text = line;
    const auto p = static_cast<std::size_t>(cursor.scriptPos < 0 ? 0 : cursor.scriptPos);

    if (tagAt(text, p, "[window_on]") || tagAt(text, p, "[window_off]")) {
        nextScriptLine(cursor);
        return Outcome::Continue;
    }
    if (tagAt(text, p, "[l]")) {
        cursor.waitFrames += 1;
        if (turnsPage(game.input)) {
            cursor.scriptPos += 3;
            cursor.waitFrames = 0;
        }
        return Outcome::Continue;
    }
    if (tagAt(text, p, "[r]")) {
        newTextLine(game);
        cursor.scriptPos += 3;
        return Outcome::Continue;
    }
    if (tagAt(text, p, "[p]")) {
        clearMessageLines(game);
        cursor.scriptPos += 3;
        return Outcome::Continue;
    }
    if (tagAt(text, p, "[feed_out]")) return fade(game, FadingOut, FullBlack);
    if (tagAt(text, p, "[feed_in]")) return fade(game, FadingIn, FadeNone);
    if (tagAt(text, p, "[change_script]")) {
        startScript(game, secondField(text));
        return cursor.scriptActive ? Outcome::Continue : Outcome::Ended;
    }
    if (tagAt(text, p, "[change_game_scene]")) {
        nextScriptLine(cursor);
        game.scene = secondField(text);
        return Outcome::Continue;
    }
    if (tagAt(text, p, "[end]")) {
        resetCursor(cursor);
        clearMessageLines(game);
        return Outcome::Ended;
    }
    if (text.empty()) return skipEmptyLines(game, script) ? Outcome::Continue : Outcome::CutShort;
    if (p >= text.size()) {
        nextScriptLine(cursor);
        return Outcome::Continue;
    }

    const auto c = static_cast<unsigned char>(text[p]);
    if (platform::isShiftJisLeadByte(c)) {
        // A lead byte with no trail byte left on the line would split a character.
        if (p + 1 >= text.size()) return Outcome::CutShort;
        currentTextLine(game).append(text.substr(p, 2));
        cursor.scriptPos += 2;
    } else if (c == '@') {
        nextScriptLine(cursor);
    } else if (c == '\t') {
        cursor.scriptPos += 1;
    } else {
        currentTextLine(game).push_back(static_cast<char>(c));
        cursor.scriptPos += 1;
    }
    return Outcome::Continue;
}

// Whether the cursor stands in text being typed, short of any stop tag.
bool isTyping(const Game& game) {
    if (!game.script.scriptActive) return false;
    const std::string* line = currentLine(game);
    if (!line) return false;
    const auto p = static_cast<std::size_t>(std::max(0, game.script.scriptPos));
    for (std::string_view tag : StopTags)
        if (tagAt(*line, p, tag)) return false;
    return true;
}

// One step and the moves after it. False when the script ended or was cut short.
bool stepAndMoveOn(Game& game) {
    const Script* script = currentScript(game);
    const std::string* line = currentLine(game);
    if (!script || !line) {
        endScriptCutShort(game);
        return false;
    }

    const Outcome outcome = stepOnce(game, *script, *line);
    if (outcome == Outcome::CutShort) {
        endScriptCutShort(game);
        return false;
    }
    if (outcome == Outcome::Ended || !game.script.scriptActive) return false;

    // After every step: move to the next line at the end of this one, and wrap long text lines.
    const std::string* after = currentLine(game);
    if (after && game.script.scriptPos >= static_cast<std::int32_t>(after->size())) {
        nextScriptLine(game.script);
        after = currentLine(game);
    }
    if (currentTextLine(game).size() > WrapAfterBytes) newTextLine(game);
    if (!after) {
        endScriptCutShort(game);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The tags after which the player never reads the rest of the line: it moves to the next line,
// starts another script or stops. Those taking a value take it as the line's second field.
struct LineEndingTag {
    std::string_view tag;
    std::size_t values;
};
constexpr LineEndingTag LineEndingTags[] = {{"[window_on]", 0},     {"[window_off]", 0},
                                            {"[feed_out]", 0},      {"[feed_in]", 0},
                                            {"[change_script]", 1}, {"[change_game_scene]", 1},
                                            {"[end]", 0}};

// The first line-ending tag of a line as the player meets it (a comment mark ends the line),
// or nullptr; `at` is where it begins.
const LineEndingTag* lineEndingTag(std::string_view line, std::size_t& at) {
    for (std::size_t p = 0; p < line.size();) {
        for (const LineEndingTag& t : LineEndingTags)
            if (tagAt(line, p, t.tag)) {
                at = p;
                return &t;
            }
        const auto c = static_cast<unsigned char>(line[p]);
        if (c == '@') return nullptr;
        p += platform::isShiftJisLeadByte(c) ? 2 : 1;
    }
    return nullptr;
}

// A script must finish by "[end]" or hand over with "[change_script]", may switch only to the
// scenes that exist, and holds nothing the player never reaches: no text after a tag that ends
// its line, no value too many, no line after its finish. Each is reported by file and line.
void checkScript(Game& game, const std::string& path, const std::vector<std::string>& lines) {
    std::size_t finishLine = lines.size();
    for (std::size_t i = 0; i < lines.size() && finishLine == lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int lineNumber = static_cast<int>(i) + 1;
        std::size_t at = 0;
        const LineEndingTag* tag = lineEndingTag(line, at);
        if (!tag) continue;
        if (tag->tag == "[end]" || tag->tag == "[change_script]") finishLine = i;
        const std::size_t extra = core::splitFields(line.substr(at + tag->tag.size())).size();
        if (extra != tag->values)
            reportDataError(game, path, lineNumber,
                            core::format("%.*s の後ろの値の数が違います (%zu個あります。使うのは%zu個です)",
                                         static_cast<int>(tag->tag.size()), tag->tag.data(), extra, tag->values));
        const std::vector<std::string> fields = core::splitFields(line);
        if (tag->values > 0 && fields.size() > 1) core::numberField(game, path, lineNumber, 1, fields[1]);
        if (tag->tag == "[change_game_scene]") {
            const std::int32_t target = secondField(line);
            if (target != Title && target != InGame && target != EndingRoll)
                reportDataError(game, path, lineNumber,
                                core::format("[change_game_scene] の場面番号 %d はありません (0、2、3 のどれかです)", target));
        }
    }
    if (lines.empty()) {
        reportDataError(game, path, 0, "スクリプトの中身がありません");
        return;
    }
    if (finishLine == lines.size()) {
        reportDataError(game, path, static_cast<int>(lines.size()), "スクリプトの終わりに [end] がありません");
        return;
    }
    for (std::size_t i = finishLine + 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '@') {
            reportDataError(game, path, static_cast<int>(i) + 1,
                            "[end] か [change_script] の後ろの行です (この行は読まれません)");
            break;
        }
}

}  // namespace

bool loadScripts(Game& game) {
    // The platform reads a file whole: a file that cannot be read was not opened, or could not
    // be closed. As with the tables, a failed read shows both the open and the close message.
    const core::TableSchema& listSchema = core::tableSchema(ListPath);
    const core::TableSchema& scriptSchema = core::tableSchema(listSchema.columns[1].names);
    const auto list = platform::readDataFile(ListPath);
    if (!list) {
        core::showErrer(listSchema.openFailure);
        core::showErrer(listSchema.closeFailure);
        core::reportUnreadableFile(game, ListPath);
        return false;
    }
    const std::vector<std::string> listLines = core::splitLines(core::checkTextForm(game, ListPath, *list));
    if (std::all_of(listLines.begin(), listLines.end(), [](const std::string& l) { return core::splitFields(l).empty(); }))
        reportDataError(game, ListPath, 0, "スクリプトが一つも書かれていません (ファイルが空です)");
    std::set<std::int32_t> ids;
    for (std::size_t n = 0; n < listLines.size(); ++n) {
        const std::vector<std::string> fields = core::splitFields(listLines[n]);
        if (fields.empty()) continue;  // a blank list line names no script
        // A list line is an id (0..9999) and a path; the first line of an id is the one started.
        const int line = static_cast<int>(n) + 1;
        const std::int32_t id = core::numberField(game, ListPath, line, 0, fields.front());
        const core::Range idRange = listSchema.columns[0].range;
        if (fields.size() != core::fieldCount(listSchema))
            reportDataError(game, ListPath, line,
                            core::format("項目の数が違います (%zu個あります。使うのは%zu個です)", fields.size(), core::fieldCount(listSchema)));
        else if (id < idRange.min || id > idRange.max)
            reportDataError(game, ListPath, line, core::format("番号 %d は使えません (%d〜%d の値にしてください)", id, idRange.min, idRange.max));
        else if (!ids.insert(id).second)
            reportDataError(game, ListPath, line, core::format("番号 %d のスクリプトは前の行にもあります (この行は使われません)", id));
        const std::string path = core::textField(fields, 1);
        const auto bytes = platform::readDataFile(path);
        if (!bytes) {
            core::showErrer(scriptSchema.openFailure);
            core::showErrer(path);
            core::showErrer(scriptSchema.closeFailure);
            core::reportUnreadableFile(game, path);
            return false;
        }
        Script script{id, core::splitLines(core::checkTextForm(game, path, *bytes))};
        checkScript(game, path, script.lines);
        game.scripts.push_back(std::move(script));
    }
    return true;
}

void startScript(Game& game, std::int32_t id) {
    resetCursor(game.script);
    for (std::size_t i = 0; i < game.scripts.size(); ++i) {
        if (game.scripts[i].id == id) {
            game.script.scriptIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (game.scripts.empty()) {
        endScriptCutShort(game);
        return;
    }
    game.script.scriptActive = true;
}

void stepScript(Game& game) {
    if (!game.script.scriptActive) return;
    const bool finishPage = turnsPage(game.input) && isTyping(game);
    if (!stepAndMoveOn(game)) return;
    for (int i = 0; finishPage && i < MaxStepsTypedAtOnce && isTyping(game); ++i)
        if (!stepAndMoveOn(game)) return;
}

bool scriptWaitsForCancel(const Game& game) {
    if (!game.script.scriptActive) return false;
    const std::string* line = currentLine(game);
    return line && tagAt(*line, static_cast<std::size_t>(std::max(0, game.script.scriptPos)), "[l]");
}

void drawPageMark(const Game& game, platform::Colour colour) {
    if (!scriptWaitsForCancel(game) || game.script.waitFrames % PageMarkCycle >= PageMarkShown) return;
    const std::int32_t row = std::clamp(game.script.textLine, 0, 4);
    // After the text of the current line, or at the end of the line above when it is empty.
    std::int32_t markRow = row;
    while (markRow > 0 && game.textLines[static_cast<std::size_t>(markRow)].empty()) --markRow;
    const std::string& text = game.textLines[static_cast<std::size_t>(markRow)];
    const core::Point start = point(game, "MESSAGE_START");
    const int x = start.x + textWidth(game, text, core::Font16) + 4;
    drawOutlinedText(game, x, start.y + 20 * markRow, PageMark, colour, core::Font16);
}

void clearMessageLines(Game& game) {
    for (std::string& line : game.textLines) line.clear();
    game.script.textLine = 0;
}

void drawMessageLines(const Game& game) {
    if (const platform::Colour* colour = core::drawMessageLines(game)) drawPageMark(game, *colour);
}

}  // namespace app
