// Fuzz target for the table reader and every table loader: the first byte picks a table, the
// rest stands in for its file, which that table's loader reads (parsing and range checks) into
// a copy of the game loaded from the committed data. Nothing is played: what the loaders let
// through is played by the monkey and the damaged-data run.
#include "tests/fuzz/fuzz_game.h"

namespace {

struct TableKind {
    const char* path;
    void (*load)(Game&);
};

void loadCommon(Game& g) {
    g.constants.clear();
    g.layoutPoints.clear();
    core::loadCommonData(g);
}
void loadGoods(Game& g) {
    economy::loadGoodsCatalogue(g);
    economy::initPriceHistory(g);
}
void loadPeerage(Game& g) { economy::loadPeerageTable(g); }
void loadPublicity(Game& g) { economy::loadPublicityTable(g); }
void loadInvestments(Game& g) { economy::loadInvestmentTables(g); }
void loadExtensions(Game& g) { economy::loadExtensionTables(g); }
void loadEvents(Game& g) {
    economy::loadEventTable(g);
    for (int id = 0; id < 72; id += 7) economy::pushNotice(g, id);
}
void loadObjects(Game& g) {
    town::loadTownObjects(g);
    g.shop.milestoneObjectPlaced.fill(true);
}
void loadDecorations(Game& g) { town::loadDecorations(g); }
void loadCustomers(Game& g) { town::loadCustomerData(g); }
void loadComments(Game& g) { town::loadComments(g); }
void loadEnding(Game& g) {
    g.endingEntries.clear();
    app::loadEndingEntries(g);
}

constexpr TableKind Kinds[] = {
    {core::tables::Const, loadCommon},
    {core::tables::Points, loadCommon},
    {core::tables::Goods, loadGoods},
    {core::tables::GoodsInvestment, loadInvestments},
    {core::tables::IndustryInvestment, loadInvestments},
    {core::tables::PublicInvestment, loadInvestments},
    {core::tables::Peerage, loadPeerage},
    {core::tables::Publicity, loadPublicity},
    {core::tables::ShopExtension, loadExtensions},
    {core::tables::Warehouse, loadExtensions},
    {core::tables::Events, loadEvents},
    {core::tables::Objects, loadObjects},
    {core::tables::Floors, loadDecorations},
    {core::tables::Walls, loadDecorations},
    {core::tables::Clerks, loadDecorations},
    {core::tables::Spawn, loadCustomers},
    {core::tables::Entrance, loadCustomers},
    {core::tables::Register, loadCustomers},
    {core::tables::ClerkPoints, loadCustomers},
    {core::tables::CheckList, loadCustomers},
    {"Data/List/check0.csv", loadCustomers},
    {core::tables::Comments, loadComments},
    {core::tables::Ending, loadEnding},
};
constexpr std::size_t KindCount = sizeof Kinds / sizeof Kinds[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const TableKind& kind = Kinds[data[0] % KindCount];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    Game& game = fuzzgame::freshGame();
    fuzzgame::replaceFile(kind.path, file);
    kind.load(game);
    return 0;
}
