// The ending roll: credit lines rising over black at the frames of ending_info.csv, the parade
// of customer figures, the ending music and the return to the town, which fades in from black.
#include "app/game.h"

#include <algorithm>
#include <set>

namespace app {
namespace {

constexpr std::int32_t ParadeLine = 18;   // draws the ten customer figures instead of its text
constexpr std::int32_t StoppingLine = 19;  // stops rising at y = StopY
constexpr std::int32_t StopY = 220;
constexpr std::int32_t EntryY = 500;
constexpr std::int32_t RemoveBelowY = -50;
constexpr std::int32_t MusicUntilFrame = 3000;
constexpr std::int32_t LastFrame = 4200;
constexpr std::int32_t FadeStep = 10;  // the fade-in's pace, as a script's "[feed_in]"

const EndingEntry* entryNumbered(const Game& game, std::int32_t number) {
    const auto& entries = game.endingEntries;
    // Rows are numbered by their position; look there first, then anywhere.
    if (number >= 0 && number < static_cast<std::int32_t>(entries.size()) &&
        entries[static_cast<std::size_t>(number)].number == number)
        return &entries[static_cast<std::size_t>(number)];
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const EndingEntry& e) { return e.number == number; });
    return it == entries.end() ? nullptr : &*it;
}

void drawParade(const Game& game, int y) {
    const auto& cells = game.crowd.npcCells;
    for (int kind = 0; kind < 10; ++kind) {
        // Third walking frame of each figure; a sheet that failed to load draws nothing.
        const std::size_t cell = static_cast<std::size_t>(kind) * 12 + 2;
        if (cell < cells.size())
            platform::drawImage(220 + 20 * kind, y, cells[cell], {.transparent = true});
    }
}

}  // namespace

void loadEndingEntries(Game& game) {
    // Entries are numbered rows of the roll.
    const core::TableSchema& schema = core::tableSchema(core::tables::Ending);
    const core::TableText table = core::readTable(game, schema);
    checkShape(game, table, schema);
    std::set<std::int32_t> numbers;
    for (std::size_t r = 0; r < table.rows.size() && r < schema.maxRows; ++r) {
        if (table.rows[r].empty()) continue;  // a blank record line holds no entry
        game.endingEntries.push_back(EndingEntry{core::intField(game, table, r, schema, 0),
                                                 core::intField(game, table, r, schema, 1),
                                                 core::intField(game, table, r, schema, 2),
                                                 core::textField(table.rows[r], 3)});
        // The roll draws the first entry of a number; a later one is never shown.
        if (!numbers.insert(game.endingEntries.back().number).second)
            reportDataError(game, table.path, table.firstLine + static_cast<int>(r),
                            core::format("番号 %d の行は前にもあります (この行は使われません)", game.endingEntries.back().number));
    }
    if (table.opened && game.endingEntries.empty())
        reportDataError(game, table.path, 0, "エンディングの行が一つもありません (ファイルが空です)");
}

void updateEnding(Game& game) {
    game.endingFrame += 1;
    for (const EndingEntry& entry : game.endingEntries)
        if (entry.frame == game.endingFrame) game.endingLines.push_back(EndingLine{entry.number, EntryY});

    for (auto it = game.endingLines.begin(); it != game.endingLines.end();) {
        if (!(it->number == StoppingLine && it->y <= StopY)) it->y -= 1;
        it = it->y < RemoveBelowY ? game.endingLines.erase(it) : std::next(it);
    }

    const int music = game.musicHandles[core::EndingMusic];
    if (game.endingFrame < MusicUntilFrame && !platform::isSoundPlaying(music)) platform::playSound(music);

    if (game.endingFrame > LastFrame) {
        game.endingFrame = 0;
        game.endingLines.clear();
        stopAllMusic(game);
        game.scene = InGame;
        game.fadeMode = FadingIn;  // the town comes up out of the roll's black
        game.fadeAlpha = 0;
    }
}

void continueFadeIn(Game& game) {
    if (game.fadeMode != FadingIn || game.scene != InGame) return;
    game.fadeAlpha += FadeStep;
    if (game.fadeAlpha >= 256) {
        game.fadeAlpha = 0;
        game.fadeMode = FadeNone;
    }
}

void drawEnding(const Game& game) {
    platform::drawImage(0, 0, game.blackImage);
    for (const EndingLine& line : game.endingLines) {
        if (line.number == ParadeLine) {
            drawParade(game, line.y);
            continue;
        }
        const EndingEntry* entry = entryNumbered(game, line.number);
        if (!entry) continue;
        if (entry->font < 0 || entry->font > 2) continue;  // the loader keeps fonts within 0..2
        const int width = textWidth(game, entry->text, entry->font);
        drawText(game, 320 - width / 2, line.y, entry->text, core::White, entry->font);
    }
}

}  // namespace app
