// The three investment tracks with their facility tables, the title table, and the publicity
// campaigns.
#include "economy/economy_internal.h"

#include <algorithm>

namespace economy {
namespace {

}  // namespace

// Loads the facility, title and publicity tables and works out from them where the shop stands and
// what comes next. Row numbers serve as levels throughout: the row after the current level or
// title describes the next one. Money paid into a track leaves the shop at once but is only added
// to investmentPlanned; progress is measured by investmentDone, which nothing here raises. The
// query functions leave the state alone, while payInvestment and runCampaign change it. Facility
// and title pointers handed out point into the loaded tables and end with the next load.
void loadInvestmentTables(Economy& economy) {
    for (std::size_t t = 0; t < 3; ++t) {
        // The position in InvestmentTables is also the track number, so its order has to match
        // GoodsTrack, IndustryTrack and PublicTrack.
        const core::TableSchema& schema = core::tableSchema(InvestmentTables[t]);
        const core::TableText table = core::readTable(economy, schema);
        auto& rows = economy.investments[t];
        rows.clear();
        core::checkShape(economy, table, schema);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            Facility facility;
            facility.level = core::intField(economy, table, r, schema, 0);
            facility.levelCost = core::intField(economy, table, r, schema, 1);
            facility.weeklyLimit = core::intField(economy, table, r, schema, 2);
            facility.facilityName = core::textField(row, 3);
            facility.facilityEffect = core::textField(row, 4);
            rows.push_back(std::move(facility));
        }
        core::requireRows(economy, table.opened, rows.size(), schema);
    }
}

// An unknown track yields 0, which looks like a real level; the callers here therefore test
// validTrack first.
int trackLevel(const ShopState& shop, int track) {
    switch (track) {
        case GoodsTrack: return shop.goodsLevel;
        case IndustryTrack: return shop.industryLevel;
        case PublicTrack: return shop.publicLevel;
        default: return 0;
    }
}

const Facility* nextFacility(const Economy& economy, int track) {
    if (!validTrack(track)) return nullptr;
    const int level = trackLevel(economy.shop, track);
    // Level 9 is the highest, so nothing follows it. Callers get the same null for a bad track or
    // a missing row.
    if (level >= 9) return nullptr;
    return rowAt(economy.investments[static_cast<std::size_t>(track)], static_cast<long long>(level) + 1);
}

double investmentProgress(const Economy& economy, int track) {
    if (!validTrack(track)) return 0.0;
    // Asked before nextFacility, whose null at level 9 would otherwise show a finished track as
    // 0.0.
    if (trackLevel(economy.shop, track) >= 9) return 1.0;
    const Facility* next = nextFacility(economy, track);
    if (!next) return 0.0;
    // A cost of 0 or less counts as met and keeps the division below away from zero.
    if (next->levelCost <= 0) return 1.0;
    // Held as a double so that the quotient keeps its fraction: 300 of 400 gives 0.75.
    const double done = economy.shop.investmentDone[static_cast<std::size_t>(track)];
    return std::clamp(done / next->levelCost, 0.0, 1.0);
}

std::vector<const Facility*> builtFacilities(const Economy& economy, int track) {
    std::vector<const Facility*> built;
    if (!validTrack(track)) return built;
    const int level = trackLevel(economy.shop, track);
    // Compares the level written in the row, not the row's position, so a level 0 row is included
    // from the start.
    for (const Facility& facility : economy.investments[static_cast<std::size_t>(track)])
        if (facility.level <= level) built.push_back(&facility);
    return built;
}

// Works out what the next level still takes. With cost 1000, 300 done, 200 planned and a weekly
// limit of 250, 700 are left to apply, 500 are still to be paid in, and applying them takes (700 +
// 249) / 250 = 3 weeks.
std::optional<LevelPlan> levelPlan(const Economy& economy, int track) {
    if (!validTrack(track)) return std::nullopt;
    const int level = trackLevel(economy.shop, track);
    const auto& rows = economy.investments[static_cast<std::size_t>(track)];
    if (level < 0 || level >= 9 || static_cast<std::size_t>(level) + 1 >= rows.size()) return std::nullopt;
    const Facility& next = rows[static_cast<std::size_t>(level) + 1];
    const auto t = static_cast<std::size_t>(track);
    // Subtracted in 64 bits, and never below 0 when more has been done than the level costs.
    const std::int64_t toApply = std::max<std::int64_t>(std::int64_t{next.levelCost} - economy.shop.investmentDone[t], 0);
    LevelPlan plan;
    plan.cost = next.levelCost;
    plan.weeklyLimit = next.weeklyLimit;
    // Planned money is already paid, so it lowers what is still needed, but not the weeks, since
    // it has yet to be applied.
    plan.stillNeeded = std::max<std::int64_t>(toApply - std::max(economy.shop.investmentPlanned[t], 0), 0);
    if (toApply == 0) plan.weeksAtLimit = 0;
    else if (next.weeklyLimit <= 0) plan.weeksAtLimit = -1;
    else plan.weeksAtLimit = static_cast<std::int32_t>((toApply + next.weeklyLimit - 1) / next.weeklyLimit);
    return plan;
}

void payInvestment(Economy& economy, int track, std::int32_t amount) {
    // Refusing amounts of 0 or less keeps a negative payment from adding to the shop's money.
    if (!validTrack(track) || amount <= 0) return;
    subtractMoney(economy.shop, amount);
    std::int32_t& planned = economy.shop.investmentPlanned[static_cast<std::size_t>(track)];
    // Added in 64 bits so that the sum cannot overflow before the clamp; checkCounters demands the
    // same range of 0 to PlannedLimit.
    planned = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(planned) + amount, 0, PlannedLimit));
}

// ---- Titles ----------------------------------------------------------------------------------

void loadPeerageTable(Economy& economy) {
    const core::TableSchema& schema = core::tableSchema(core::tables::Peerage);
    const core::TableText table = core::readTable(economy, schema);
    economy.peerage.clear();
    core::checkShape(economy, table, schema);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        Peerage peerage;
        peerage.id = core::intField(economy, table, r, schema, 0);
        peerage.title = core::textField(row, 1);
        peerage.requiredInvestment = core::intField(economy, table, r, schema, 2);
        economy.peerage.push_back(std::move(peerage));
    }
    core::requireRows(economy, table.opened, economy.peerage.size(), schema);
}

// Gives an empty string when the table has no row for the shop's title.
std::string currentTitle(const Economy& economy) {
    const Peerage* row = rowAt(economy.peerage, economy.shop.peerage);
    return row ? row->title : std::string();
}

std::int32_t titleAmount(int peerage) {
    static constexpr std::int32_t amounts[10] = {1000, 2000, 4000, 7500, 13000, 18000, 25000, 50000, 100000, 200000};
    // Guards the array index; a title outside 0 to 9 is worth 0, while title 3 gives 7500.
    if (peerage < 0 || peerage > 9) return 0;
    return amounts[peerage];
}

// Summed in 64 bits because the tracks' 32-bit totals together can exceed the 32-bit range.
std::int64_t totalInvested(const ShopState& shop) {
    std::int64_t sum = 0;
    for (const std::int32_t total : shop.investmentTotal) sum += total;
    return sum;
}

const Peerage* nextTitle(const Economy& economy) {
    const std::int32_t next = economy.shop.peerage + 1;
    // Null covers three cases: a negative title, the highest title 9, and a table too short to
    // hold the next row.
    if (economy.shop.peerage < 0 || next > 9 || static_cast<std::size_t>(next) >= economy.peerage.size()) return nullptr;
    return &economy.peerage[static_cast<std::size_t>(next)];
}

// ---- Publicity -------------------------------------------------------------------------------

void loadPublicityTable(Economy& economy) {
    const core::TableSchema& schema = core::tableSchema(core::tables::Publicity);
    const core::TableText table = core::readTable(economy, schema);
    economy.publicity.clear();
    core::checkShape(economy, table, schema);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        Publicity campaign;
        campaign.id = core::intField(economy, table, r, schema, 0);
        campaign.name = core::textField(row, 1);
        campaign.cost = core::intField(economy, table, r, schema, 2);
        campaign.popularityGain = core::intField(economy, table, r, schema, 3);
        campaign.requiredPeerage = core::intField(economy, table, r, schema, 4);
        campaign.effectText = core::textField(row, 5);
        campaign.explanation = core::textField(row, 6);
        economy.publicity.push_back(std::move(campaign));
    }
    core::requireRows(economy, table.opened, economy.publicity.size(), schema);
}

// Looks only at the title. Whether the money suffices and whether publicityUsedThisMonth is
// already set is for the caller to ask.
bool campaignAvailable(const Economy& economy, int row) {
    const Publicity* campaign = rowAt(economy.publicity, row);
    return campaign && campaign->requiredPeerage <= economy.shop.peerage;
}

void runCampaign(Economy& economy, int row) {
    const Publicity* campaign = core::checkedAt(economy, economy.publicity, row, core::tables::Publicity);
    // Leaves before anything is charged, so a bad row neither costs money nor uses up the month's
    // campaign.
    if (!campaign) return;
    subtractMoney(economy.shop, campaign->cost);
    changePopularity(economy.shop, campaign->popularityGain);
    // Only set here, not tested: a second call in the same month would charge and raise popularity
    // again.
    economy.shop.publicityUsedThisMonth = true;
    core::playEffect(economy, core::Money);
    core::addMessage(economy, "宣伝「" + campaign->name + "」を実行しました");
}

}  // namespace economy
