// Fuzz target for the map and patch loader: the first byte picks a level map or one of the
// patch files (object, floor, wall, road), the rest stands in for it; the working map is then
// rebuilt, drawn, searched for paths and walked by customers for a bounded number of frames.
#include "tests/fuzz/fuzz_game.h"

namespace {

constexpr const char* PatchFiles[] = {
    "Data/Object/obj00_s0.csv",
    "Data/Decoration/Floor/floor00_s0.csv",
    "Data/Decoration/Wall/wall00_s0.csv",
    "Data/Decoration/Road/road.csv",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Game& base = fuzzgame::baseGame();
    const std::uint8_t pick = data[0] % 5;
    const std::string_view keys(reinterpret_cast<const char*>(data + 1), 1);
    const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    auto game = std::make_unique<Game>(base);
    game->reportedDataErrors.clear();
    if (pick == 0) {
        fuzzgame::replaceFile("Data/Map/fuzz.csv", file);
        platform::fake::state().dataFiles["Data/Map/map_info.csv"] = "Data/Map/fuzz.csv\r\n";
        town::loadTownMap(*game);
    } else {
        fuzzgame::replaceFile(PatchFiles[pick - 1], file);
        town::loadTownObjects(*game);
        town::loadDecorations(*game);
        game->shop.milestoneObjectPlaced.fill(true);
        game->shop.publicLevel = 9;
    }
    game->shop.goodsLevel = 0;
    economy::recomputeShopStage(game->shop);
    town::rebuildTownMap(*game);
    for (int x = 0; x < town::MapSize; x += 33)
        for (int y = 0; y < town::MapSize; y += 33) town::findPath(*game, {x, y}, {town::MapSize - 1 - y, x});
    for (int i = 0; i < 8; ++i) town::spawnCustomer(*game);
    fuzzgame::exercise(*game, keys, 12);
    return 0;
}
