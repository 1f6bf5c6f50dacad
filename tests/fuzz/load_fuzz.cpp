// Fuzz target for the save-file checks: any bytes are either refused or give a record that,
// applied and written again, reproduces the very same bytes.
#include "app/save.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Tables of the sizes the checks consult: three floor and wall styles, four clerks, five
// browsing points per goods level, the full comment table and the 18 goods.
std::unique_ptr<Game> makeTables() {
    auto game = std::make_unique<Game>();
    game->floorStyles.resize(3);
    game->wallStyles.resize(3);
    game->clerkFigures.resize(4);
    for (auto& list : game->crowd.checkLists) list.resize(5);
    game->comments.resize(530);
    game->goods.resize(economy::GoodsCount);
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<Game> tables = makeTables();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    app::SaveCheck check = app::checkSave(bytes, *tables);
    if (!check.record) {
        if (check.refusal.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    auto game = makeTables();
    app::applySaveRecord(*game, std::move(*check.record));
    if (app::serializeSave(*game) != bytes) std::abort();
    return 0;
}
