// Fuzz target for the map and patch loader: the first byte picks a level map or one of the
// patch files (object, floor, wall, road), the rest stands in for it; it is loaded and the
// working map rebuilt from it, which places every patch the shop's stage and levels call for.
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
    if (size < 1) return 0;
    const std::uint8_t pick = data[0] % 5;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    Game& game = fuzzgame::freshGame();
    if (pick == 0) {
        fuzzgame::replaceFile("Data/Map/fuzz.csv", file);
        platform::fake::state().dataFiles[core::tables::MapList] = "Data/Map/fuzz.csv\r\n";
        town::loadTownMap(game);
    } else {
        fuzzgame::replaceFile(PatchFiles[pick - 1], file);
        town::loadTownObjects(game);
        town::loadDecorations(game);
        game.shop.milestoneObjectPlaced.fill(true);
        game.shop.publicLevel = 9;
    }
    game.shop.goodsLevel = 0;
    economy::recomputeShopStage(game.shop);
    town::rebuildTownMap(game);
    return 0;
}
