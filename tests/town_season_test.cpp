// The trees of the real town through the year: after every season change, and after loading a
// game saved in winter, each tile of the season table on the working map is in the form of the
// current season, in every layer.
#include "app/save.h"
#include "app_support.h"

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Counts the season-table tiles of the working map, failing on any not in the season's form.
int expectOnlyFormsOf(const Game& game, int season, const std::string& what) {
    const town::TownMap& map = game.townMap;
    int forms = 0;
    for (std::size_t i = town::LayerCells; i < map.cells.size(); ++i) {
        const std::int32_t tile = map.cells[i];
        if (tile < 0 || tile >= town::TileCount) continue;
        const std::int32_t row = map.seasonRowOf[static_cast<std::size_t>(tile)];
        if (row < 0) continue;
        ++forms;
        const std::int32_t wanted = map.seasonForms[static_cast<std::size_t>(row)][static_cast<std::size_t>(season - 1)];
        if (tile != wanted) {
            ADD_FAILURE() << what << ": layer " << i / town::LayerCells << " cell " << i % town::LayerCells << " holds tile "
                          << tile << ", the season's form is " << wanted;
            break;
        }
    }
    return forms;
}

// A new game of the real town at goods level 3 with every town object placed (the avenue's
// trees come from an object patch), rebuilt in the given month of its first year.
std::unique_ptr<Game> townInMonth(int month) {
    auto game = apptest::sceneGame();
    game->shop.goodsLevel = 3;
    game->shop.milestoneObjectPlaced.fill(true);
    game->date.month = month;
    town::rebuildTownMap(*game);
    return game;
}

TEST(TownSeasonForms, EverySeasonChangeAndALoadShowOnlyThatSeasonsTrees) {
    auto game = townInMonth(0);
    ASSERT_EQ(game->townMap.seasonRowOf.size(), static_cast<std::size_t>(town::TileCount));
    ASSERT_GT(expectOnlyFormsOf(*game, 4, "a new game in January"), 100);

    struct Case {
        const char* name;
        int month, season;
    };
    for (const Case c : {Case{"spring", 2, 1}, Case{"summer", 5, 2}, Case{"autumn", 8, 3}, Case{"winter", 11, 4}}) {
        // The calendar runs frame by frame into the month (its season change repaints).
        while (game->date.month != c.month) economy::advanceCalendar(*game);
        EXPECT_GT(expectOnlyFormsOf(*game, c.season, c.name), 100) << c.name;
    }

    // Saved in December, loaded into a game standing in summer: the loaded town is the one
    // played into winter.
    const std::string tree = std::to_string(std::hash<std::string>{}(VELTRASK_SOURCE_DIR));
    const fs::path folder = fs::temp_directory_path() / ("veltrask-season-" + tree);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "winter.sav";
    platform::fake::state().dialogAnswers.push_back(path.string());
    ASSERT_TRUE(app::saveGame(*game));
    ASSERT_EQ(fs::file_size(path), 7346u);

    auto loaded = townInMonth(6);
    platform::fake::state().dialogAnswers.push_back(path.string());
    ASSERT_TRUE(app::loadGame(*loaded));
    EXPECT_GT(expectOnlyFormsOf(*loaded, 4, "loaded into winter"), 100);
    EXPECT_EQ(loaded->townMap.cells, game->townMap.cells);
    fs::remove_all(folder);
}

}  // namespace
