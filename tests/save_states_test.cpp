// A save is held to the state the rules can reach: every save a careful game writes is accepted,
// at any moment of it; each field of saves from several moments of that game, set around and
// beyond its limits, is either refused or gives a state that plays on for two weeks with the
// invariants holding, saves again and loads again.
#include "test_support.h"
#include "tools/sim/sim.h"

#include "app/save.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A field of a save: where it is, how wide, and its kind of values.
enum class Kind { Bool, I32, I64, Price };
struct Field {
    std::size_t at;
    std::size_t size;
    Kind kind;
    std::string name;
    int slot = -1;       // a price field's week slot
    bool probed = true;  // customers after the first and route cells after the fourth are left as they are
};

std::int64_t readNumber(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    if (size == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<std::int64_t>(v);  // a flag byte, or a 64-bit field
}

std::string withNumber(std::string bytes, const Field& f, std::int64_t value) {
    for (std::size_t i = 0; i < f.size; ++i)
        bytes[f.at + i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The fields of a save in file order, walked by its counts.
std::vector<Field> fieldsOf(const std::string& bytes) {
    std::vector<Field> fields;
    std::size_t at = 0;
    bool probed = true;
    auto add = [&](Kind kind, const std::string& name, int count = 1) {
        const std::size_t size = kind == Kind::Bool ? 1 : kind == Kind::I64 ? 8 : 4;
        for (int i = 0; i < count; ++i) {
            Field f{at, size, kind, count > 1 ? name + " " + std::to_string(i) : name};
            f.slot = kind == Kind::Price ? i / 2 : -1;
            f.probed = probed && !(name == "route" && i >= 4);
            fields.push_back(f);
            at += size;
        }
    };
    add(Kind::I32, "header", 9);
    add(Kind::I32, "levels and stage", 5);
    add(Kind::I64, "money");
    add(Kind::I32, "stock", economy::GoodsCount);
    add(Kind::I32, "units sold", economy::GoodsCount);
    add(Kind::I32, "popularity, styles", 6);
    add(Kind::Bool, "publicity used");
    add(Kind::Bool, "milestone object", economy::ObjectCount);
    add(Kind::I32, "investment", 9);
    add(Kind::I64, "reserved", 2);
    add(Kind::I32, "sales", 4);
    const auto orders = readNumber(bytes, at, 4);
    add(Kind::I32, "order count");
    add(Kind::I32, "order", static_cast<int>(3 * orders));
    const auto customers = readNumber(bytes, at, 4);
    add(Kind::I32, "customer count");
    for (std::int64_t c = 0; c < customers; ++c) {
        probed = c == 0;
        add(Kind::I32, "customer", 11);
        add(Kind::Bool, "customer flags", 2);
        add(Kind::I32, "customer timers", 6);
        const auto cells = readNumber(bytes, at, 4);
        add(Kind::I32, "route length");
        add(Kind::I32, "route", static_cast<int>(2 * cells));
    }
    probed = true;
    add(Kind::I32, "next entry side");
    for (int k = 0; k < economy::GoodsCount; ++k) {
        add(Kind::Price, "prices of goods " + std::to_string(k), 2 * economy::WeeksPerYear);
        add(Kind::Bool, "trend");
        add(Kind::I32, "trend weeks");
    }
    add(Kind::I32, "effect and next event", 5);
    EXPECT_EQ(at, bytes.size());
    return fields;
}

// Values around and beyond the limits a field of this kind may have, and around its own value.
std::vector<std::int64_t> probes(const Field& f, std::int64_t value) {
    switch (f.kind) {
        case Kind::Bool: return {0, 1, 2, 255};
        case Kind::I64:
            return {value - 1, value + 1, 0, -1, economy::MoneyLimit, economy::MoneyLimit + 1, -economy::MoneyLimit,
                    -economy::MoneyLimit - 1, LLONG_MAX, LLONG_MIN};
        case Kind::Price: return {0, value - 1, value + 1, -1, INT32_MAX};
        case Kind::I32: break;
    }
    return {value - 1, value + 1, 0, -1, 1, 2, 3, 4, 7, 9, 10, 11, 12, 48, 100, 101, 150, 801, 9999, 10000,
            economy::PlannedLimit + 1, INT32_MAX, INT32_MIN};
}

// The price slots probed: this week's, the weeks either side and both ends of the year.
bool slotProbed(int slot, const std::string& save) {
    const auto month = readNumber(save, 24, 4), week = readNumber(save, 28, 4);
    const std::int64_t current = month * 4 + week;
    return slot == current || slot + 1 == current || slot == current + 1 || slot == 0 || slot == 47;
}

struct Moment {
    std::string name;
    std::string bytes;
};

// A careful game from its start: saves taken at the start, right after the first goods level
// rise, during the first timed event, right after the first shop extension, in the last frame of
// the first year and the first of the second; and after a standstill the merchants' guild ends.
// Every save written on the way (one each 600 frames) must be accepted.
std::vector<Moment> carefulMoments(const std::string& root) {
    std::vector<Moment> moments;
    sim::Session s = sim::startSession(11, sim::Strategy::Careful, root);
    EXPECT_TRUE(sim::enterTown(s));
    Game& game = *s.game;
    moments.push_back({"start", app::serializeSave(game)});
    bool rise = false, event = false, extension = false, yearEnd = false, newYear = false;
    for (std::int64_t frame = 0; frame < 200 * 3600 && !(rise && event && extension && newYear); ++frame) {
        const int level = game.shop.goodsLevel, stage = game.shop.shopStage, year = game.date.year;
        if (!sim::stepFrame(s)) break;
        auto take = [&](bool& taken, const char* name) {
            if (taken) return;
            taken = true;
            moments.push_back({name, app::serializeSave(game)});
        };
        if (game.shop.goodsLevel != level && game.shop.shopStage == stage) take(rise, "after a goods level rise");
        if (game.shop.shopStage != stage) take(extension, "after the shop extension");
        if (game.activeEffect.weeksLeft > 0) take(event, "during a timed event");
        if (game.date.month == 11 && game.date.week == 3 && game.date.frameInWeek == app::FramesPerWeek - 1)
            take(yearEnd, "in the last frame of a year");
        if (game.date.year != year) take(newYear, "in the first frame of a year");
        if (frame % 600 == 0) {
            const app::SaveCheck check = app::checkSave(app::serializeSave(game), game);
            EXPECT_TRUE(check.record) << "week " << s.weeksPlayed << ": " << platform::consoleText(check.refusal);
        }
    }
    EXPECT_TRUE(s.violations.empty()) << s.violations.front();

    // A standstill: nothing in stock or on order and no money; the guild's advance ends it.
    sim::Session still = sim::startSession(5, sim::Strategy::Idle, root);
    EXPECT_TRUE(sim::enterTown(still));
    still.game->shop.stock = {};
    still.game->shop.orders.clear();
    still.game->shop.money = 0;
    sim::playWeeks(still, 1);
    moments.push_back({"after a standstill", app::serializeSave(*still.game)});
    return moments;
}

// Runs in a fresh temporary folder (the saves go to files there).
class InTempFolder {
public:
    InTempFolder() : before_(std::filesystem::current_path()) {
        folder_ = std::filesystem::temp_directory_path() / ("veltrask-save-property-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~InTempFolder() {
        std::filesystem::current_path(before_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path before_, folder_;
};

// Loads the bytes as the title's continue does into a game at the town, plays two weeks
// carefully, saves and loads the save again. Empty when all went well, else what failed.
std::string playsOn(const Game& town, const std::string& bytes) {
    {
        std::ofstream out("probe.sav", std::ios::binary);
        out << bytes;
    }
    sim::Session s;
    s.strategy = sim::Strategy::Careful;
    s.summary.titleWeek.fill(-1);
    s.game = std::make_unique<Game>(town);
    std::string error;
    if (!sim::loadSave(s, "probe.sav", error)) return "not loaded: " + error;
    if (!sim::playWeeks(s, 2)) return "the game ended";
    if (!s.violations.empty()) return "after two weeks: " + s.violations.front();
    if (!sim::writeSave(s, "again.sav")) return "not saved again";
    sim::Session again;
    again.game = std::make_unique<Game>(town);
    if (!sim::loadSave(again, "again.sav", error)) return "its own save refused";
    if (app::serializeSave(*again.game) != app::serializeSave(*s.game)) return "the save loads to another state";
    return {};
}

// How many accepted probes of each save play two weeks (evenly spread over the fields); every
// other accepted probe is loaded, held to the invariants and saved to the same bytes. The
// environment variable VELTRASK_SAVE_PROBES_PLAYED raises it (0: every accepted probe plays).
std::size_t playedPerSave() {
    const char* text = std::getenv("VELTRASK_SAVE_PROBES_PLAYED");
    return text ? static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) : 40;
}

TEST(SaveStates, SavesOfACarefulGameAreAcceptedAndAcceptedProbesPlayOn) {
    InTempFolder folder;
    const std::string root = VELTRASK_SOURCE_DIR;
    // The moments first: each session starts the fake machine afresh, the tables' one comes last.
    const std::vector<Moment> moments = carefulMoments(root);
    ASSERT_EQ(moments.size(), 7u);  // every moment was reached
    sim::Session base = sim::startSession(1, sim::Strategy::Idle, root);
    ASSERT_TRUE(sim::enterTown(base));
    const Game& tables = *base.game;
    const std::unique_ptr<Game> town = std::make_unique<Game>(tables);

    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        const app::SaveCheck own = app::checkSave(m.bytes, tables);
        ASSERT_TRUE(own.record) << platform::consoleText(own.refusal);
        ASSERT_EQ(playsOn(*town, m.bytes), "");

        struct Probe {
            const Field* field;
            std::int64_t value;
            std::string bytes;
        };
        std::vector<Probe> accepted;
        const std::vector<Field> fields = fieldsOf(m.bytes);
        for (const Field& f : fields) {
            if (!f.probed || (f.kind == Kind::Price && !slotProbed(f.slot, m.bytes))) continue;
            const std::int64_t value = readNumber(m.bytes, f.at, f.size);
            for (const std::int64_t probe : probes(f, value)) {
                if (probe == value) continue;
                std::string bytes = withNumber(m.bytes, f, probe);
                app::SaveCheck check = app::checkSave(bytes, tables);
                if (!check.record) continue;
                Game loaded = tables;
                app::applySaveRecord(loaded, std::move(*check.record));
                const std::vector<economy::BrokenInvariant> broken = economy::brokenInvariants(loaded);
                EXPECT_TRUE(broken.empty()) << f.name << " set to " << probe << ": " << economy::invariantName(broken.front().which);
                EXPECT_EQ(app::serializeSave(loaded), bytes) << f.name << " set to " << probe;
                accepted.push_back({&f, probe, std::move(bytes)});
            }
        }
        EXPECT_FALSE(accepted.empty());
        const std::size_t budget = playedPerSave();
        const std::size_t step = budget == 0 ? 1 : std::max<std::size_t>(1, accepted.size() / budget);
        std::size_t played = 0;
        for (std::size_t i = 0; i < accepted.size(); i += step, ++played) {
            const Probe& p = accepted[i];
            EXPECT_EQ(playsOn(*town, p.bytes), "") << p.field->name << " at byte " << p.field->at << " set to " << p.value;
        }
        std::printf("save states: %s: %zu probes accepted, %zu played two weeks\n", m.name.c_str(), accepted.size(), played);
    }
}

// The refusals name the broken invariant: a goods level the shop stage cannot have, stock of a
// goods item not yet offered, a 0 in this week's price, and a customer count that does not match
// the records.
TEST(SaveStates, ARefusalNamesTheBrokenInvariant) {
    auto game = test::startedGame();
    const std::string good = app::serializeSave(*game);
    ASSERT_TRUE(app::checkSave(good, *game).record);
    const std::vector<Field> fields = fieldsOf(good);
    auto fieldNamed = [&](const std::string& name) {
        return *std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
    };
    const Field price = *std::find_if(fields.begin(), fields.end(), [](const Field& f) { return f.kind == Kind::Price; });
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"goods level 9 at stage 0", withNumber(good, fieldNamed("levels and stage 1"), 9), "商品レベル 9 は店の規模 0"},
        {"stock of a locked goods item", withNumber(good, fieldNamed("stock 17"), 5), "まだ扱えない商品なのに在庫"},
        {"a 0 in this week's price", withNumber(good, price, 0), "第1週 の仕入れ値がありません"},
        {"stock beyond the warehouse", withNumber(good, fieldNamed("stock 0"), 149), "在庫の合計"},
        {"one customer counted, none recorded", withNumber(good, fieldNamed("customer count"), 1), "町にいる客の数 1 が客の記録の数 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const app::SaveCheck check = app::checkSave(c.bytes, *game);
        ASSERT_FALSE(check.record);
        EXPECT_NE(check.refusal.find(c.reason), std::string::npos) << platform::consoleText(check.refusal);
    }
}

}  // namespace
