// Saving and loading the running game: the file dialogs, the byte layout written field by field,
// the checks a file must pass before it is applied, and the atomic write that keeps the previous
// file as a backup.
#include "app/save.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

// What a field is called in a refusal, in the player's words: "資金", "注文 2 の数量". Put into
// words only when a check fails.
struct Field {
    Field(const char* what, long long itemIndex = -1, const char* memberName = nullptr)
        : name(what), index(itemIndex), member(memberName) {}

    const char* name;
    long long index;  // 0-based; shown counted from 1
    const char* member;

    std::string text() const {
        std::string out = name;
        if (index >= 0) out += " " + std::to_string(index + 1) + " ";
        if (member) out += std::string("の") + member;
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
    std::string_view rest() const { return bytes_.substr(pos_); }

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
        refusal_ = name.text() + "の値 " + std::to_string(value) + " がこのゲームではありえない値です";
    }
    void refuse(std::string reason) {
        if (!failed()) refusal_ = std::move(reason);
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

constexpr long long I32Max = INT32_MAX;
constexpr int LevelMax = 9;
constexpr int MapMax = town::MapSize - 1;
constexpr int CommentRows = 530;
constexpr int SideMax = 3;
constexpr long long OrderQuantityMax = 9999;

bool isTimedEffectId(std::int32_t id) { return id == 0 || notice::isTimedEvent(id); }

const economy::Goods* goodsRow(const Game& game, std::size_t index) {
    return index < game.goods.size() ? &game.goods[index] : nullptr;
}

// The longest delivery an order of this goods item can have been given: the purchase time of
// any shop stage (public works only shorten it), and 1 for the peddler's deliveries.
long long longestDelivery(const Game& tables, std::int32_t goodsIndex) {
    long long weeks = 1;
    if (const economy::Goods* goods = goodsRow(tables, static_cast<std::size_t>(goodsIndex)))
        for (std::int32_t w : goods->purchaseWeeks) weeks = std::max<long long>(weeks, w);
    return weeks;
}

// The buy prices a goods item's history can hold: 0 (a week still to come), or a price inside
// the band of any shop stage (the stage may have changed during the year; the start-up history
// holds the stage-0 base price, which lies inside its band).
struct PriceBand {
    long long low = 0, high = 0;
    bool holds(std::int32_t price) const { return price == 0 || (price >= low && price <= high); }
};
PriceBand priceBand(const Game& tables, std::size_t goodsIndex) {
    PriceBand band;
    const economy::Goods* goods = goodsRow(tables, goodsIndex);
    if (!goods) return band;  // stored as zeros
    band.low = LLONG_MAX;
    band.high = LLONG_MIN;
    for (std::size_t s = 0; s < 3; ++s) {
        band.low = std::min(band.low, std::min<long long>(goods->basePrice[0],
                                                          std::int64_t{goods->basePrice[s]} - goods->priceRange[s]));
        band.high = std::max(band.high, std::max<long long>(goods->basePrice[0],
                                                            std::int64_t{goods->basePrice[s]} + goods->priceRange[s]));
    }
    return band;
}

// A goods item's stock never exceeds the largest warehouse (a delivery fills up to the
// capacity) or the 10 units a level rise hands out.
long long largestStock(const Game& tables) {
    long long most = 10;
    for (const economy::WarehouseExtension& row : tables.warehouseExtensions) most = std::max<long long>(most, row.capacity);
    return most;
}

// The money applied to a track's next level stops at that level's cost.
long long largestLevelCost(const Game& tables, std::size_t track) {
    long long most = 0;
    for (const economy::Facility& row : tables.investments[track]) most = std::max<long long>(most, row.levelCost);
    return most;
}

void readShop(Reader& r, economy::ShopState& shop, const Game& tables) {
    shop.peerage = r.i32("爵位", 0, LevelMax);
    shop.goodsLevel = r.i32("商品レベル", 0, LevelMax);
    shop.industryLevel = r.i32("産業レベル", 0, LevelMax);
    shop.publicLevel = r.i32("公共レベル", 0, LevelMax);
    shop.shopStage = r.i32("店の規模", 0, 2);
    shop.money = r.i64("資金", -economy::MoneyLimit, economy::MoneyLimit);
    for (std::size_t i = 0; i < shop.stock.size(); ++i) shop.stock[i] = r.i32({"在庫", static_cast<long long>(i)}, 0, largestStock(tables));
    for (std::size_t i = 0; i < shop.unitsSold.size(); ++i)
        shop.unitsSold[i] = r.i32({"販売数", static_cast<long long>(i)}, 0, I32Max);
    shop.popularity = r.i32("人気", 0, 100);
    shop.salesBeforePopularityDrop = r.i32("人気が下がるまでの販売数", 0, 10);
    shop.warehouseStage = r.i32("倉庫の規模", 0, LevelMax);
    shop.floorStyle = r.anyI32();
    r.check(withinTable(shop.floorStyle, tables.floorStyles.size()), "床の模様", shop.floorStyle);
    shop.wallStyle = r.anyI32();
    r.check(withinTable(shop.wallStyle, tables.wallStyles.size()), "壁の模様", shop.wallStyle);
    shop.clerkStyle = r.i32("店員の姿", 0, LevelMax);
    r.check(withinTable(shop.clerkStyle, tables.clerkFigures.size()), "店員の姿", shop.clerkStyle);
    shop.publicityUsedThisMonth = r.boolean("今月の宣伝");
    for (std::size_t i = 0; i < shop.milestoneObjectPlaced.size(); ++i)
        shop.milestoneObjectPlaced[i] = r.boolean({"町の建物", static_cast<long long>(i)});
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentDone[i] = r.i32({"投資済みの額", static_cast<long long>(i)}, 0, largestLevelCost(tables, i));
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentPlanned[i] = r.i32({"投資予定の額", static_cast<long long>(i)}, 0, economy::PlannedLimit);
    for (std::size_t i = 0; i < 3; ++i)
        shop.investmentTotal[i] = r.i32({"投資の総額", static_cast<long long>(i)}, 0, I32Max);  // saturates
    for (std::size_t i = 0; i < 2; ++i)
        shop.reservedTotals[i] = r.i64({"予備の合計", static_cast<long long>(i)}, LLONG_MIN, LLONG_MAX);
    shop.salesThisMonth = r.i32("今月の売上", 0, I32Max);
    shop.salesLastMonth = r.i32("先月の売上", 0, I32Max);
    shop.salesThisYear = r.i32("今年の売上", 0, I32Max);
    shop.salesLastYear = r.i32("去年の売上", 0, I32Max);

    const std::int32_t orders = r.i32("注文の数", 0, economy::MaxOrders);
    shop.orders.clear();
    if (!r.room(orders, 12)) return;
    for (std::int32_t i = 0; i < orders; ++i) {
        economy::GoodsOrder order;
        order.goodsIndex = r.i32({"注文", i, "商品"}, 0, economy::GoodsCount - 1);
        order.quantity = r.i32({"注文", i, "数量"}, 1, OrderQuantityMax);
        order.weeksLeft = r.i32({"注文", i, "届くまでの週数"}, 0, longestDelivery(tables, order.goodsIndex));
        shop.orders.push_back(order);
    }
}

std::size_t checkListSize(const Game& tables, std::int32_t goodsLevel) {
    const auto level = static_cast<std::size_t>(goodsLevel);
    return level < tables.crowd.checkLists.size() ? tables.crowd.checkLists[level].size() : 0;
}

bool adjacent(town::Cell a, town::Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

void readCustomer(Reader& r, town::Customer& c, long long index, const Game& tables, std::int32_t goodsLevel) {
    c.kind = r.i32({"客", index, "姿"}, 0, 9);
    c.state = r.i32({"客", index, "行動"}, town::New, town::ToEdge);
    c.cellX = r.i32({"客", index, "位置"}, 0, MapMax);
    c.cellY = r.i32({"客", index, "位置"}, 0, MapMax);
    c.offsetX = r.i32({"客", index, "位置"}, -town::TileHeight, town::TileHeight);
    c.offsetY = r.i32({"客", index, "位置"}, -town::TileHeight, town::TileHeight);
    c.facing = r.i32({"客", index, "向き"}, town::UpLeft, town::UpRight);
    c.entrySide = r.i32({"客", index, "来た方角"}, 0, SideMax);
    c.exitSide = r.i32({"客", index, "帰る方角"}, 0, SideMax);
    c.lane = r.i32({"客", index, "歩く列"}, 0, 3);
    c.checkPointIndex = r.anyI32();
    r.check(withinTable(c.checkPointIndex, checkListSize(tables, goodsLevel)), {"客", index, "見ている棚"},
            c.checkPointIndex);
    c.leaving = r.boolean({"客", index, "帰り道"});
    c.walking = r.boolean({"客", index, "歩き"});
    c.animFrame = r.i32({"客", index, "動き"}, 0, 5);
    c.animTimer = r.i32({"客", index, "動き"}, 0, 3);
    c.stepTimer = r.i32({"客", index, "歩み"}, 0, 3);
    c.waitTimer = r.i32({"客", index, "待ち時間"}, 0, 120);
    c.commentIndex = r.i32({"客", index, "ひとこと"}, 0, CommentRows - 1);
    r.check(withinTable(c.commentIndex, tables.comments.size()), {"客", index, "ひとこと"}, c.commentIndex);
    c.commentTimer = r.i32({"客", index, "ひとことの時間"}, 0, 12);
    const std::int32_t cells = r.i32({"客", index, "道順の長さ"}, 0, MaxRouteCells);
    if (!r.room(cells, 8)) return;
    // A route is a chain of neighbouring cells that starts next to the customer.
    town::Cell previous{c.cellX, c.cellY};
    for (std::int32_t i = 0; i < cells && !r.failed(); ++i) {
        town::Cell cell;
        cell.x = r.i32({"客", index, "道順"}, 0, MapMax);
        cell.y = r.i32({"客", index, "道順"}, 0, MapMax);
        if (!r.failed() && !adjacent(previous, cell))
            r.refuse("客 " + std::to_string(index + 1) + " の道順がつながっていません");
        previous = cell;
        c.route.push_back(cell);
    }
}

void readGoods(Reader& r, SavedGoodsPrices& g, long long index, const PriceBand& band) {
    for (std::size_t j = 0; j < g.weeklyBuyPrice.size(); ++j) {
        g.weeklyBuyPrice[j] = r.anyI32();
        r.check(band.holds(g.weeklyBuyPrice[j]), {"商品", index, "仕入れ値"}, g.weeklyBuyPrice[j]);
        g.lastYearBuyPrice[j] = r.anyI32();
        r.check(band.holds(g.lastYearBuyPrice[j]), {"商品", index, "去年の仕入れ値"}, g.lastYearBuyPrice[j]);
    }
    g.trendFalling = r.boolean({"商品", index, "値動き"});
    g.trendWeeksLeft = r.i32({"商品", index, "値動き"}, 0, 4);
}

// The bytes after the customers' records: the next entry side, the goods' price histories, the
// timed effect and the next random event.
constexpr std::size_t TailBytes = 4 + economy::GoodsCount * (economy::WeeksPerYear * 8 + 1 + 4) + 3 * 4 + 2 * 4;
constexpr std::size_t CustomerBytes = 74;          // a record without its route
constexpr std::size_t RouteLengthAt = 70;          // where a record's route length is
constexpr std::size_t RouteCellBytes = 8;

// The number of customers' records in `records` (the bytes from the first record to the end of
// the file), found by walking them by their route lengths up to where the tail begins; nothing
// when the records do not end exactly there (the field checks then name what is wrong).
std::optional<long long> customerRecords(std::string_view records) {
    long long count = 0;
    while (records.size() > TailBytes) {
        if (records.size() - TailBytes < CustomerBytes || count >= MaxSavedCustomers) return std::nullopt;
        std::uint32_t cells = 0;
        for (std::size_t i = 0; i < 4; ++i)
            cells |= static_cast<std::uint32_t>(static_cast<unsigned char>(records[RouteLengthAt + i])) << (8 * i);
        if (cells > static_cast<std::uint32_t>(MaxRouteCells)) return std::nullopt;
        const std::size_t size = CustomerBytes + RouteCellBytes * cells;
        if (records.size() - TailBytes < size) return std::nullopt;
        records.remove_prefix(size);
        ++count;
    }
    if (records.size() != TailBytes) return std::nullopt;
    return count;
}

// The state of a record held to the invariants the rules keep: the first broken one, in the
// player's words, or nothing.
std::optional<std::string> brokenInvariant(const Game& tables, const SaveRecord& record) {
    economy::Economy trial = tables;
    trial.shop = record.shop;
    trial.date = record.date;
    trial.activeEffect = record.activeEffect;
    for (std::size_t i = 0; i < record.goods.size() && i < trial.goods.size(); ++i) {
        trial.goods[i].weeklyBuyPrice = record.goods[i].weeklyBuyPrice;
        trial.goods[i].lastYearBuyPrice = record.goods[i].lastYearBuyPrice;
    }
    if (std::optional<economy::BrokenInvariant> broken = economy::firstBrokenInvariant(trial))
        return std::move(broken->reason);
    return std::nullopt;
}

// Every route cell must be walkable on the town map of the saved state: the map changes its
// walkable cells only with the goods level and the town objects, and both clear the crowd.
bool routesWalkable(const Game& tables, const SaveRecord& record) {
    if (std::none_of(record.customers.begin(), record.customers.end(),
                     [](const town::Customer& c) { return !c.route.empty(); }))
        return true;
    Game trial = tables;
    trial.shop = record.shop;
    trial.date = record.date;
    town::rebuildTownMap(trial);
    for (const town::Customer& c : record.customers)
        for (const town::Cell& cell : c.route)
            if (!town::isWalkable(trial, cell.x, cell.y)) return false;
    return true;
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

std::string readFailure(platform::FileError error) {
    switch (error) {
        case platform::FileError::Missing: return "ファイルが見つかりません";
        case platform::FileError::NotAFile: return "普通のファイルではありません（フォルダーなど）";
        case platform::FileError::TooLarge: return "セーブファイルにしては大きすぎます";
        case platform::FileError::Denied: return "ファイルを読む許可がありません";
        default: return "ファイルを読めませんでした";
    }
}

std::string writeFailure(platform::FileError error) {
    switch (error) {
        case platform::FileError::Missing: return "保存先のフォルダーがありません";
        case platform::FileError::NotAFile: return "同じ名前のフォルダーなどがあります";
        case platform::FileError::Denied: return "書き込みが許可されていません";
        case platform::FileError::DiskFull: return "ディスクの空きが足りません";
        default: return "書き込めませんでした";
    }
}

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The refusal box; it points to the backup when that one would load.
void refuseLoad(const Game& game, const std::string& path, std::string_view reason) {
    std::string text = "セーブファイルを読み込めませんでした。\n" + std::string(reason);
    if (!endsWith(path, ".bak")) {
        const platform::UserFileRead backup = platform::readUserFile(path + ".bak", MaxSaveBytes);
        if (backup.bytes && checkSave(*backup.bytes, game).record)
            text += "\n一つ前のセーブがバックアップ（名前の最後が .bak のファイル）に残っています。"
                    "ロードの画面で選ぶと読み込めます。";
    }
    platform::showWarning(text, "errer");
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
    SaveCheck result;
    if (bytes.size() > MaxSaveBytes) {
        result.refusal = "セーブファイルにしては大きすぎます";
        return result;
    }
    Reader r(bytes);
    SaveRecord rec;
    rec.textColour = r.i32("文字の色", 0, 4);
    rec.musicVolume = r.i32("音楽の音量", 0, 10);
    rec.soundVolume = r.i32("効果音の音量", 0, 10);
    rec.cameraX = r.i32("町の表示位置", 0, town::CameraMaxX);
    rec.cameraY = r.i32("町の表示位置", 0, town::CameraMaxY);
    rec.date.year = r.i32("年", 0, 9998);
    rec.date.month = r.i32("月", 0, 11);
    rec.date.week = r.i32("週", 0, 3);
    rec.date.frameInWeek = r.i32("週の経過時間", 0, app::FramesPerWeek - 1);
    readShop(r, rec.shop, tables);

    const std::int32_t customers = r.i32("町にいる客の数", 0, MaxSavedCustomers);
    // A count that does not match the records would read every later field from the wrong place.
    if (const std::optional<long long> records = customerRecords(r.rest()); records && !r.failed() && *records != customers)
        r.refuse("町にいる客の数 " + std::to_string(customers) + " が客の記録の数 " + std::to_string(*records) +
                 " と合いません");
    if (r.room(customers, CustomerBytes)) {
        rec.customers.resize(static_cast<std::size_t>(customers));
        for (std::size_t i = 0; i < rec.customers.size() && !r.failed(); ++i)
            readCustomer(r, rec.customers[i], static_cast<long long>(i), tables, rec.shop.goodsLevel);
    }
    rec.nextEntrySide = r.i32("次の客の来る方角", 0, SideMax);
    for (std::size_t i = 0; i < rec.goods.size(); ++i)
        readGoods(r, rec.goods[i], static_cast<long long>(i), priceBand(tables, i));

    rec.activeEffect.eventId = r.anyI32();
    r.check(isTimedEffectId(rec.activeEffect.eventId), "続いている出来事", rec.activeEffect.eventId);
    rec.activeEffect.goodsIndex = r.i32("続いている出来事の商品", 0, economy::GoodsCount - 1);
    rec.activeEffect.weeksLeft = r.i32("続いている出来事の残り週数", 0, 4);
    rec.nextRandomEventId = r.i32("次の出来事", notice::FirstRandomEvent, notice::LastRandomEvent);
    rec.weeksToNextRandomEvent = r.i32("次の出来事までの週数", 0, 14);

    if (r.failed()) {
        result.refusal = r.refusal();
    } else if (!r.atEnd()) {
        result.refusal = "ファイルの末尾に余分なデータがあります";
    } else if (std::optional<std::string> broken = brokenInvariant(tables, rec)) {
        result.refusal = std::move(*broken);
    } else if (!routesWalkable(tables, rec)) {
        result.refusal = "客の道順が町の通れない場所を通っています";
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

    if (const platform::FileError error = platform::writeUserFileAtomically(*path, serializeSave(game), true);
        error != platform::FileError::None) {
        // The write never replaces the file half-done: the previous save, if any, is still whole.
        const std::string reason = writeFailure(error);
        addMessage(game, "セーブに失敗（" + reason + "）。前のセーブはそのままです");  // fits one line
        showCaution(game, reason);
        return false;
    }
    // The ledger goes beside the save; a ledger that cannot be written costs only the history.
    if (writeLedger(game, *path) != platform::FileError::None) addMessage(game, "帳簿は保存できませんでした");
    addMessage(game, "セーブが完了しました");
    return true;
}

void autosave(Game& game) {
    if (game.autosaveFolder.empty()) return;
    const std::string path = game.autosaveFolder + "/autosave.sav";
    platform::FileError error = platform::ensureFolder(game.autosaveFolder) ? platform::FileError::None
                                                                            : platform::FileError::Missing;
    if (error == platform::FileError::None) error = platform::writeUserFileAtomically(path, serializeSave(game), true);
    if (error == platform::FileError::None) error = writeLedger(game, path);
    if (error == platform::FileError::None) {
        game.autosaveFailing = false;
    } else if (!game.autosaveFailing) {
        // Told once: the next weeks try again in silence until a save succeeds.
        game.autosaveFailing = true;
        addMessage(game, "オートセーブに失敗しました（" + writeFailure(error) + "）");
    }
}

bool loadGame(Game& game) {
    platform::ensureFolder("Save");
    platform::FileDialog dialog = saveFileDialog("ファイルを開く", game.loadFileName);
    // The backups are offered too: a save refused after a crash or damage still has a way back.
    dialog.filterPattern = "*.sav *.sav.bak";
    dialog.mustExist = true;
    const std::optional<std::string> path = platform::showOpenDialog(dialog);
    if (!path) return false;
    game.loadFileName = *path;

    const platform::UserFileRead file = platform::readUserFile(*path, MaxSaveBytes);
    if (!file.bytes) {
        refuseLoad(game, *path, readFailure(file.error));
        return false;
    }
    SaveCheck check = checkSave(*file.bytes, game);
    if (!check.record) {
        refuseLoad(game, *path, check.refusal);
        return false;
    }

    applySaveRecord(game, std::move(*check.record));
    // The next save replaces the file the game came from (a loaded backup's own file).
    game.saveFileName = endsWith(*path, ".bak") ? path->substr(0, path->size() - 4) : *path;
    town::rebuildTownMap(game);
    stopAllMusic(game);
    setEffectVolume(game, game.soundVolume);
    setMusicVolume(game, game.musicVolume);
    clearMessageLines(game);
    readLedger(game, *path);
    addMessage(game, "ロードが完了しました");
    return true;
}

}  // namespace app
