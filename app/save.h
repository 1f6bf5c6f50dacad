// The save file: its byte layout, the record read from it, and the checks a file must pass
// before anything of it reaches the running game.
#pragma once

#include "app/game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A game with no orders and no customers saves to exactly this many bytes; each order adds 12,
// each customer 74 plus 8 per route cell.
inline constexpr std::size_t EmptySaveBytes = 7346;

// Bounds of the counted lists, the most the game itself can reach: the crowd never grows past
// its cap, and a route visits each map cell at most once, never its start cell.
inline constexpr std::int32_t MaxSavedCustomers = town::MaxCustomers;
inline constexpr std::int32_t MaxRouteCells = town::LayerCells - 1;
// The largest file those bounds allow; anything larger is refused before it is read.
inline constexpr std::size_t MaxSaveBytes = EmptySaveBytes + 12 * economy::MaxOrders +
                                            std::size_t{MaxSavedCustomers} * (74 + 8 * std::size_t{MaxRouteCells});

// The live price fields of one goods item, as stored.
struct SavedGoodsPrices {
    std::array<std::int32_t, economy::WeeksPerYear> weeklyBuyPrice{};
    std::array<std::int32_t, economy::WeeksPerYear> lastYearBuyPrice{};
    bool trendFalling = false;
    std::int32_t trendWeeksLeft = 0;
};

// Everything a save file holds, in file order.
struct SaveRecord {
    std::int32_t textColour = 0, musicVolume = 0, soundVolume = 0;
    std::int32_t cameraX = 0, cameraY = 0;
    core::GameDate date;
    economy::ShopState shop;
    std::vector<town::Customer> customers;
    std::int32_t nextEntrySide = 0;
    std::array<SavedGoodsPrices, economy::GoodsCount> goods{};
    economy::ActiveEffect activeEffect;
    std::int32_t nextRandomEventId = 0, weeksToNextRandomEvent = 0;
};

// The bytes of a save of the running game.
std::string serializeSave(const Game& game);

// Reads and checks a whole file against the layout and the game's tables: styles, check lists,
// comments, buy prices inside the goods' bands, deliveries no longer than a purchase time, and
// routes of neighbouring cells over walkable ground. On refusal `record` is empty and `refusal` says why, in the player's language.
struct SaveCheck {
    std::optional<SaveRecord> record;
    std::string refusal;
};
SaveCheck checkSave(std::string_view bytes, const Game& tables);
inline std::optional<SaveRecord> parseSave(std::string_view bytes, const Game& tables) {
    return checkSave(bytes, tables).record;
}

// Puts a checked record into the running game (the fields only; loadGame does the rest).
void applySaveRecord(Game& game, SaveRecord record);

}  // namespace app
