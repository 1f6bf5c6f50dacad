// Saving and loading the running game: the file dialogs, the byte layout written field by field,
// the checks a file must pass before it is applied, and the atomic write that keeps the previous
// file as a backup.
#include "app/save.h"

#include <climits>

namespace app {
namespace {

// ---- Writing -----------------------------------------------------------------------------

class Writer {
public:
    void i32(std::int32_t value) { bytes(static_cast<std::uint32_t>(value), 4); }
    void i64(std::int64_t value) { bytes(static_cast<std::uint64_t>(value), 8); }
    void boolean(bool value) { out_.push_back(value ? '\1' : '\0'); }
    std::string take() { return std::move(out_); }

private:
    void bytes(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) out_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    std::string out_;
};

void writeCustomer(Writer& w, const town::Customer& c) {
    for (std::int32_t v : {c.kind, c.state, c.cellX, c.cellY, c.offsetX, c.offsetY, c.facing, c.entrySide,
                           c.exitSide, c.lane, c.checkPointIndex})
        w.i32(v);
    w.boolean(c.leaving);
    w.boolean(c.walking);
    for (std::int32_t v : {c.animFrame, c.animTimer, c.stepTimer, c.waitTimer, c.commentIndex, c.commentTimer})
        w.i32(v);
    w.i32(static_cast<std::int32_t>(c.route.size()));
    for (const town::Cell& cell : c.route) {
        w.i32(cell.x);
        w.i32(cell.y);
    }
}

// ---- Reading -----------------------------------------------------------------------------

// The name of a field in a refusal: "name", "name[index]" or "name[index].member"; put into
// words only when a check fails.
struct Field {
    Field(const char* fieldName, long long fieldIndex = -1, const char* memberName = nullptr)
        : name(fieldName), index(fieldIndex), member(memberName) {}

    const char* name;
    long long index;
    const char* member;

    std::string text() const {
        std::string out = name;
        if (index >= 0) out += "[" + std::to_string(index) + "]";
        if (member) out += std::string(".") + member;
        return out;
    }
};

// Reads fields in order; the first failure is kept and every later read yields 0.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool failed() const { return !refusal_.empty(); }
    const std::string& refusal() const { return refusal_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    std::int32_t i32(const Field& name, long long low, long long high) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4)));
        check(value >= low && value <= high, name, value);
        return value;
    }
    std::int32_t anyI32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(take(4))); }
    std::int64_t i64(const Field& name, long long low, long long high) {
        const auto value = static_cast<std::int64_t>(take(8));
        check(value >= low && value <= high, name, value);
        return value;
    }
    bool boolean(const Field& name) {
        const auto value = static_cast<long long>(take(1));
        check(value == 0 || value == 1, name, value);
        return value == 1;
    }
    // Whether `count` elements of `size` bytes each can still follow (refuses a short file
    // before anything is allocated for it).
    bool room(long long count, std::size_t size) {
        if (failed()) return false;
        if (static_cast<unsigned long long>(count) * size > bytes_.size() - pos_) {
            refuseShort();
            return false;
        }
        return true;
    }
    void check(bool ok, const Field& name, long long value) {
        if (ok || failed()) return;
        refusal_ = name.text() + " の値 " + std::to_string(value) + " が範囲外です";
    }

private:
    std::uint64_t take(std::size_t count) {
        if (failed()) return 0;
        if (bytes_.size() - pos_ < count) {
            refuseShort();
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += count;
        return value;
    }
    void refuseShort() { refusal_ = "ファイルが途中で終わっています"; }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string refusal_;
};

// A style or table row: 0 (the new-game value) is always accepted, anything else must be a row
// of the table.
bool withinTable(std::int32_t value, std::size_t rows) {
    return value == 0 || (value > 0 && static_cast<std::size_t>(value) < rows);
}

constexpr long long I32Min = INT32_MIN;
constexpr long long I32Max = INT32_MAX;
constexpr int LevelMax = 9;
constexpr int MapMax = town::MapSize - 1;
constexpr int CommentRows = 530;
constexpr int SideMax = 3;
// Generous bounds on counters the rules only ever raise a little at a time; they keep later
// sums (a delivery, an instalment) inside 32 bits.
constexpr long long StockMax = 999'999'999;
constexpr long long InvestmentDoneMax = 999'999'999;
constexpr long long InvestmentTotalMax = 2'000'000'000;
constexpr long long OrderWeeksMax = 999;

bool isTimedEffectId(std::int32_t id) { return id == 0 || id == 38 || id == 41 || id == 42 || id == 46 || id == 49; }

void readShop(Reader& r, economy::ShopState& shop, const Game& tables) {
    shop.peerage = r.i32("peerage", 0, LevelMax);
    shop.goodsLevel = r.i32("goodsLevel", 0, LevelMax);
    shop.industryLevel = r.i32("industryLevel", 0, LevelMax);
    shop.publicLevel = r.i32("publicLevel", 0, LevelMax);
    shop.shopStage = r.i32("shopStage", 0, 2);
    shop.money = r.i64("money", -economy::MoneyLimit, economy::MoneyLimit);
    for (std::size_t i = 0; i < shop.stock.size(); ++i) shop.stock[i] = r.i32({"stock", static_cast<long long>(i)}, 0, StockMax);
    for (std::size_t i = 0; i < shop.unitsSold.size(); ++i)
        shop.unitsSold[i] = r.i32({"unitsSold", static_cast<long long>(i)}, 0, I32Max);
    shop.popularity = r.i32("popularity", 0, 100);
    shop.salesBeforePopularityDrop = r.i32("salesBeforePopularityDrop", 0, 10);
    shop.warehouseStage = r.i32("warehouseStage", 0, LevelMax);
    shop.floorStyle = r.anyI32();
    r.check(withinTable(shop.floorStyle, tables.floorStyles.size()), "floorStyle", shop.floorStyle);
    shop.wallStyle = r.anyI32();
    r.check(withinTable(shop.wallStyle, tables.wallStyles.size()), "wallStyle", shop.wallStyle);
    shop.clerkStyle = r.i32("clerkStyle", 0, LevelMax);
    r.check(withinTable(shop.clerkStyle, tables.clerkFigures.size()), "clerkStyle", shop.clerkStyle);
    shop.publicityUsedThisMonth = r.boolean("publicityUsedThisMonth");
    for (std::size_t i = 0; i < shop.milestoneObjectPlaced.size(); ++i)
        shop.milestoneObjectPlaced[i] = r.boolean({"milestoneObjectPlaced", static_cast<long long>(i)});
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentDone[i] = r.i32({"investmentDone", static_cast<long long>(i)}, 0, InvestmentDoneMax);
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentPlanned[i] = r.i32({"investmentPlanned", static_cast<long long>(i)}, 0, economy::PlannedLimit);
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentTotal[i] = r.i32({"investmentTotal", static_cast<long long>(i)}, 0, InvestmentTotalMax);
    for (std::size_t i = 0; i < 2; ++i)
        shop.reservedTotals[i] = r.i64({"reservedTotals", static_cast<long long>(i)}, LLONG_MIN, LLONG_MAX);
    shop.salesThisMonth = r.i32("salesThisMonth", 0, I32Max);
    shop.salesLastMonth = r.i32("salesLastMonth", 0, I32Max);
    shop.salesThisYear = r.i32("salesThisYear", 0, I32Max);
    shop.salesLastYear = r.i32("salesLastYear", 0, I32Max);

    const std::int32_t orders = r.i32("orders", 0, economy::MaxOrders);
    shop.orders.clear();
    if (!r.room(orders, 12)) return;
    for (std::int32_t i = 0; i < orders; ++i) {
        
        economy::GoodsOrder order;
        order.goodsIndex = r.i32({"orders", i, "goodsIndex"}, 0, economy::GoodsCount - 1);
        order.quantity = r.i32({"orders", i, "quantity"}, 1, 9999);
        order.weeksLeft = r.i32({"orders", i, "weeksLeft"}, 0, OrderWeeksMax);
        shop.orders.push_back(order);
    }
}

std::size_t checkListSize(const Game& tables, std::int32_t goodsLevel) {
    const auto level = static_cast<std::size_t>(goodsLevel);
    return level < tables.crowd.checkLists.size() ? tables.crowd.checkLists[level].size() : 0;
}

void readCustomer(Reader& r, town::Customer& c, long long index, const Game& tables, std::int32_t goodsLevel) {
    c.kind = r.i32({"customers", index, "kind"}, 0, 9);
    c.state = r.i32({"customers", index, "state"}, town::New, town::ToEdge);
    c.cellX = r.i32({"customers", index, "cellX"}, 0, MapMax);
    c.cellY = r.i32({"customers", index, "cellY"}, 0, MapMax);
    c.offsetX = r.i32({"customers", index, "offsetX"}, -town::TileHeight, town::TileHeight);
    c.offsetY = r.i32({"customers", index, "offsetY"}, -town::TileHeight, town::TileHeight);
    c.facing = r.i32({"customers", index, "facing"}, town::UpLeft, town::UpRight);
    c.entrySide = r.i32({"customers", index, "entrySide"}, 0, SideMax);
    c.exitSide = r.i32({"customers", index, "exitSide"}, 0, SideMax);
    c.lane = r.i32({"customers", index, "lane"}, 0, 3);
    c.checkPointIndex = r.anyI32();
    r.check(withinTable(c.checkPointIndex, checkListSize(tables, goodsLevel)), {"customers", index, "checkPointIndex"},
            c.checkPointIndex);
    c.leaving = r.boolean({"customers", index, "leaving"});
    c.walking = r.boolean({"customers", index, "walking"});
    c.animFrame = r.i32({"customers", index, "animFrame"}, 0, 5);
    c.animTimer = r.i32({"customers", index, "animTimer"}, 0, 3);
    c.stepTimer = r.i32({"customers", index, "stepTimer"}, 0, 3);
    c.waitTimer = r.i32({"customers", index, "waitTimer"}, 0, 120);
    c.commentIndex = r.i32({"customers", index, "commentIndex"}, 0, CommentRows - 1);
    r.check(withinTable(c.commentIndex, tables.comments.size()), {"customers", index, "commentIndex"}, c.commentIndex);
    c.commentTimer = r.i32({"customers", index, "commentTimer"}, 0, 12);
    const std::int32_t cells = r.i32({"customers", index, "route"}, 0, MaxRouteCells);
    if (!r.room(cells, 8)) return;
    for (std::int32_t i = 0; i < cells && !r.failed(); ++i) {
        town::Cell cell;
        cell.x = r.i32({"customers", index, "route.x"}, 0, MapMax);
        cell.y = r.i32({"customers", index, "route.y"}, 0, MapMax);
        c.route.push_back(cell);
    }
}

void readGoods(Reader& r, SavedGoodsPrices& g, long long index) {
    for (std::size_t j = 0; j < g.weeklyBuyPrice.size(); ++j) {
        g.weeklyBuyPrice[j] = r.i32({"goods", index, "weeklyBuyPrice"}, I32Min, I32Max);
        g.lastYearBuyPrice[j] = r.i32({"goods", index, "lastYearBuyPrice"}, I32Min, I32Max);
    }
    g.trendFalling = r.boolean({"goods", index, "trendFalling"});
    g.trendWeeksLeft = r.i32({"goods", index, "trendWeeksLeft"}, 0, 4);
}

const economy::Goods* goodsRow(const Game& game, std::size_t index) {
    return index < game.goods.size() ? &game.goods[index] : nullptr;
}

platform::FileDialog saveFileDialog(std::string title, const std::string& lastName) {
    platform::FileDialog dialog;
    dialog.title = std::move(title);
    dialog.filterDescription = "*.sav(savファイル)";
    dialog.filterPattern = "*.sav";
    dialog.defaultExtension = "sav";
    dialog.initialFolder = "Save";
    dialog.initialName = lastName;
    return dialog;
}

void refuseLoad(std::string_view reason) {
    platform::showWarning("セーブファイルを読み込めませんでした。\n" + std::string(reason), "errer");
}

}  // namespace

std::string serializeSave(const Game& game) {
    Writer w;
    w.i32(game.textColour);
    w.i32(game.musicVolume);
    w.i32(game.soundVolume);
    w.i32(game.cameraX);
    w.i32(game.cameraY);
    w.i32(game.date.year);
    w.i32(game.date.month);
    w.i32(game.date.week);
    w.i32(game.date.frameInWeek);

    const economy::ShopState& shop = game.shop;
    for (std::int32_t v : {shop.peerage, shop.goodsLevel, shop.industryLevel, shop.publicLevel, shop.shopStage})
        w.i32(v);
    w.i64(shop.money);
    for (std::int32_t v : shop.stock) w.i32(v);
    for (std::int32_t v : shop.unitsSold) w.i32(v);
    for (std::int32_t v : {shop.popularity, shop.salesBeforePopularityDrop, shop.warehouseStage, shop.floorStyle,
                           shop.wallStyle, shop.clerkStyle})
        w.i32(v);
    w.boolean(shop.publicityUsedThisMonth);
    for (bool placed : shop.milestoneObjectPlaced) w.boolean(placed);
    for (std::int32_t v : shop.investmentDone) w.i32(v);
    for (std::int32_t v : shop.investmentPlanned) w.i32(v);
    for (std::int32_t v : shop.investmentTotal) w.i32(v);
    for (std::int64_t v : shop.reservedTotals) w.i64(v);
    for (std::int32_t v : {shop.salesThisMonth, shop.salesLastMonth, shop.salesThisYear, shop.salesLastYear}) w.i32(v);

    w.i32(static_cast<std::int32_t>(shop.orders.size()));
    for (const economy::GoodsOrder& order : shop.orders) {
        w.i32(order.goodsIndex);
        w.i32(order.quantity);
        w.i32(order.weeksLeft);
    }
    w.i32(static_cast<std::int32_t>(game.crowd.customers.size()));
    for (const town::Customer& customer : game.crowd.customers) writeCustomer(w, customer);
    w.i32(game.crowd.nextEntrySide);

    // Every one of the 18 goods is stored; a row missing from the catalogue is stored as zeros.
    for (std::size_t i = 0; i < economy::GoodsCount; ++i) {
        const economy::Goods* goods = goodsRow(game, i);
        for (std::size_t j = 0; j < economy::WeeksPerYear; ++j) {
            w.i32(goods ? goods->weeklyBuyPrice[j] : 0);
            w.i32(goods ? goods->lastYearBuyPrice[j] : 0);
        }
        w.boolean(goods && goods->trendFalling);
        w.i32(goods ? goods->trendWeeksLeft : 0);
    }

    w.i32(game.activeEffect.eventId);
    w.i32(game.activeEffect.goodsIndex);
    w.i32(game.activeEffect.weeksLeft);
    w.i32(game.nextRandomEventId);
    w.i32(game.weeksToNextRandomEvent);
    return w.take();
}

SaveCheck checkSave(std::string_view bytes, const Game& tables) {
    Reader r(bytes);
    SaveRecord rec;
    rec.textColour = r.i32("textColour", 0, 4);
    rec.musicVolume = r.i32("musicVolume", 0, 10);
    rec.soundVolume = r.i32("soundVolume", 0, 10);
    rec.cameraX = r.i32("cameraX", 0, town::CameraMaxX);
    rec.cameraY = r.i32("cameraY", 0, town::CameraMaxY);
    rec.date.year = r.i32("year", 0, 9998);
    rec.date.month = r.i32("month", 0, 11);
    rec.date.week = r.i32("week", 0, 3);
    rec.date.frameInWeek = r.i32("frameInWeek", 0, app::FramesPerWeek - 1);
    readShop(r, rec.shop, tables);

    const std::int32_t customers = r.i32("customers", 0, MaxSavedCustomers);
    if (r.room(customers, 74)) {
        rec.customers.resize(static_cast<std::size_t>(customers));
        for (std::size_t i = 0; i < rec.customers.size() && !r.failed(); ++i)
            readCustomer(r, rec.customers[i], static_cast<long long>(i), tables, rec.shop.goodsLevel);
    }
    rec.nextEntrySide = r.i32("nextEntrySide", 0, SideMax);
    for (std::size_t i = 0; i < rec.goods.size(); ++i) readGoods(r, rec.goods[i], static_cast<long long>(i));

    rec.activeEffect.eventId = r.anyI32();
    r.check(isTimedEffectId(rec.activeEffect.eventId), "activeEffect.eventId", rec.activeEffect.eventId);
    rec.activeEffect.goodsIndex = r.i32("activeEffect.goodsIndex", 0, economy::GoodsCount - 1);
    rec.activeEffect.weeksLeft = r.i32("activeEffect.weeksLeft", 0, 4);
    rec.nextRandomEventId = r.i32("nextRandomEventId", 38, 51);
    rec.weeksToNextRandomEvent = r.i32("weeksToNextRandomEvent", 0, 14);

    SaveCheck result;
    if (r.failed()) {
        result.refusal = r.refusal();
    } else if (!r.atEnd()) {
        result.refusal = "ファイルの末尾に余分なデータがあります";
    } else {
        result.record = std::move(rec);
    }
    return result;
}

void applySaveRecord(Game& game, SaveRecord record) {
    game.textColour = record.textColour;
    game.musicVolume = record.musicVolume;
    game.soundVolume = record.soundVolume;
    game.cameraX = record.cameraX;
    game.cameraY = record.cameraY;
    game.date = record.date;
    game.shop = std::move(record.shop);
    town::clearCustomers(game);
    game.crowd.customers = std::move(record.customers);
    game.crowd.nextEntrySide = record.nextEntrySide;
    for (std::size_t i = 0; i < record.goods.size() && i < game.goods.size(); ++i) {
        economy::Goods& goods = game.goods[i];
        const SavedGoodsPrices& saved = record.goods[i];
        goods.weeklyBuyPrice = saved.weeklyBuyPrice;
        goods.lastYearBuyPrice = saved.lastYearBuyPrice;
        goods.trendFalling = saved.trendFalling;
        goods.trendWeeksLeft = saved.trendWeeksLeft;
    }
    game.activeEffect = record.activeEffect;
    game.nextRandomEventId = record.nextRandomEventId;
    game.weeksToNextRandomEvent = record.weeksToNextRandomEvent;
}

bool saveGame(Game& game) {
    platform::ensureFolder("Save");
    platform::FileDialog dialog = saveFileDialog("名前を付けて保存", game.saveFileName);
    dialog.confirmOverwrite = true;
    const std::optional<std::string> path = platform::showSaveDialog(dialog);
    if (!path) return false;
    game.saveFileName = *path;

    if (!platform::writeUserFileAtomically(*path, serializeSave(game), true)) {
        // The previous file, if any, is still whole: the write never replaces it half-done.
        addMessage(game, "セーブに失敗しました");
        showCaution(game, "セーブに失敗しました");
        return false;
    }
    addMessage(game, "セーブが完了しました");
    return true;
}

bool loadGame(Game& game) {
    platform::ensureFolder("Save");
    platform::FileDialog dialog = saveFileDialog("ファイルを開く", game.loadFileName);
    dialog.mustExist = true;
    const std::optional<std::string> path = platform::showOpenDialog(dialog);
    if (!path) return false;
    game.loadFileName = *path;

    const std::optional<std::string> bytes = platform::readUserFile(*path);
    if (!bytes) {
        refuseLoad("ファイルを開けませんでした");
        return false;
    }
    SaveCheck check = checkSave(*bytes, game);
    if (!check.record) {
        refuseLoad(check.refusal);
        return false;
    }

    applySaveRecord(game, std::move(*check.record));
    town::rebuildTownMap(game);
    stopAllMusic(game);
    setEffectVolume(game, game.soundVolume);
    setMusicVolume(game, game.musicVolume);
    clearMessageLines(game);
    addMessage(game, "ロードが完了しました");
    return true;
}

}  // namespace app
