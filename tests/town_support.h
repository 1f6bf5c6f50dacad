// Small purpose-built town data for the town tests: fake PNG headers, map files, point files and
// a Game with the town loaded from them (no other subsystem's data involved).
#pragma once

#include "test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// The bytes of a PNG file as far as the fake machine reads them (signature and IHDR size).
inline std::string fakePng(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    }
    bytes += std::string(5, '\0');
    return bytes;
}

// Seven layers: the walk layer open, the ground layer painted with `ground`, every other layer
// holding `tile`.
inline std::vector<std::int32_t> openTownCells(std::int32_t ground = 1, std::int32_t tile = 5) {
    std::vector<std::int32_t> cells(town::LayerCount * town::LayerCells, tile);
    std::fill(cells.begin(), cells.begin() + town::LayerCells, 0);
    std::fill(cells.begin() + town::LayerCells, cells.begin() + 2 * town::LayerCells, ground);
    return cells;
}

// A map file: 100 values a line, CR LF.
inline std::string mapFileText(const std::vector<std::int32_t>& cells) {
    std::string text;
    text.reserve(cells.size() * 3);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += std::to_string(cells[i]);
        text += (i % 100 == 99) ? "\r\n" : ",";
    }
    return text;
}

inline std::string linesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

inline std::string pointsText(const std::vector<town::TownPoint>& points) {
    std::string text;
    for (const auto& p : points) {
        text += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.facing) + "\r\n";
    }
    return text;
}

// The points of the fixture town (the same at every goods level).
inline constexpr town::TownPoint FixtureEntrance{50, 60, 0};
inline constexpr town::TownPoint FixtureRegister{52, 55, 2};
inline constexpr town::TownPoint FixtureClerk{53, 55, 1};
inline const std::vector<town::TownPoint> FixtureCheckPoints{{48, 52, 0}, {50, 50, 1}, {52, 52, 3}};

// Spawn points: side 0 on row 0, side 1 on row 99, side 2 on column 0, side 3 on column 99.
inline std::vector<town::TownPoint> fixtureSpawnPoints() {
    std::vector<town::TownPoint> points;
    for (int lane = 0; lane < 4; ++lane) points.push_back({40 + lane, 0, 1});
    for (int lane = 0; lane < 4; ++lane) points.push_back({45 + lane, 99, 0});
    for (int lane = 0; lane < 4; ++lane) points.push_back({0, 50 + lane, 3});
    for (int lane = 0; lane < 4; ++lane) points.push_back({99, 55 + lane, 2});
    return points;
}

// The fixture's season table: one tree piece (tiles no fixture map uses) in its four forms.
inline constexpr const char* FixtureSeasonTable = "spring,summer,autumn,winter\r\n831,832,833,834\r\n";

// Installs the whole town data set: images, ten copies of `cells` as level maps, empty style and
// object correction files, the point files and `commentCount` comments "c0", "c1", ...
inline void installTownData(const std::vector<std::int32_t>& cells = openTownCells(), int commentCount = 530) {
    auto& files = platform::fake::state().dataFiles;
    files["Data/Img/chip00.png"] = fakePng(644, 720);
    files["Data/Img/chip01.png"] = fakePng(644, 720);
    files["Data/Img/npc.png"] = fakePng(240, 360);
    files["Data/Img/wipe.png"] = fakePng(260, 40);
    for (int i = 0; i < 7; ++i) files["Data/Sound/00" + std::to_string(i) + ".wav"] = "RIFF";
    std::vector<std::string> maps, checkLists;
    const std::string mapText = mapFileText(cells);
    for (int i = 0; i < 10; ++i) {
        const std::string path = "Data/Map/m" + std::to_string(i) + ".csv";
        files[path] = mapText;
        maps.push_back(path);
        const std::string list = "Data/List/c" + std::to_string(i) + ".csv";
        files[list] = pointsText(FixtureCheckPoints);
        checkLists.push_back(list);
    }
    files["Data/Map/map_info.csv"] = linesText(maps);
    files["Data/List/check_list.csv"] = linesText(checkLists);
    files["Data/Npc/spawn.csv"] = pointsText(fixtureSpawnPoints());
    files["Data/Npc/entrance.csv"] = pointsText(std::vector<town::TownPoint>(10, FixtureEntrance));
    files["Data/Npc/register.csv"] = pointsText(std::vector<town::TownPoint>(10, FixtureRegister));
    files["Data/Npc/clerk.csv"] = pointsText(std::vector<town::TownPoint>(10, FixtureClerk));

    const std::string header = "layer,x,y,tile\r\n";
    std::string objects = "id,name,units\r\n", floors = "id,name,peerage\r\n", walls = floors;
    for (int i = 0; i < 11; ++i) {
        objects += std::to_string(i) + ",obj" + std::to_string(i) + "," + std::to_string(100 * (i + 1));
        for (int s = 0; s < 3; ++s) {
            const std::string path = "Data/Object/o" + std::to_string(i) + "_" + std::to_string(s) + ".csv";
            files[path] = header;
            objects += "," + path;
        }
        objects += "\r\n";
    }
    for (int i = 0; i < 3; ++i) {
        floors += std::to_string(i) + ",floor" + std::to_string(i) + ",0";
        walls += std::to_string(i) + ",wall" + std::to_string(i) + ",0";
        for (int s = 0; s < 3; ++s) {
            const std::string suffix = std::to_string(i) + "_" + std::to_string(s) + ".csv";
            files["Data/Decoration/Floor/f" + suffix] = header;
            files["Data/Decoration/Wall/w" + suffix] = header;
            floors += ",Data/Decoration/Floor/f" + suffix;
            walls += ",Data/Decoration/Wall/w" + suffix;
        }
        floors += "\r\n";
        walls += "\r\n";
    }
    files["Data/Object/object_info.csv"] = objects;
    files["Data/Decoration/Floor/floor_info.csv"] = floors;
    files["Data/Decoration/Wall/wall_info.csv"] = walls;
    files["Data/Decoration/Clerk/clerk_info.csv"] = "id,name,peerage,spare\r\n0,a,0,0\r\n1,b,0,0\r\n";
    files["Data/Decoration/Road/road.csv"] = header;
    files["Data/Map/season_tiles.csv"] = FixtureSeasonTable;

    std::vector<std::string> comments;
    for (int i = 0; i < commentCount; ++i) comments.push_back("c" + std::to_string(i));
    files["Data/Comment/comment_info.csv"] = linesText(comments);
}

// Runs the town's loaders in start-up order over the installed files and rebuilds the map.
inline void loadTown(Game& game) {
    town::loadTownMap(game);
    town::loadComments(game);
    town::loadTownObjects(game);
    town::loadDecorations(game);
    town::loadCustomerData(game);
    game.crowd.nextEntrySide = 0;
    town::clearCustomers(game);
    town::rebuildTownMap(game);
}

// A fresh fake machine and a Game whose town comes from the fixture (shop state of a new game
// as far as the town reads it: every level 0, popularity 70).
inline std::unique_ptr<Game> loadTownGame(const std::vector<std::int32_t>& cells) {
    resetMachine();
    installTownData(cells);
    auto game = std::make_unique<Game>();
    game->fonts = {platform::createFont("font", 16), platform::createFont("font", 20), platform::createFont("font", 24)};
    game->shop.popularity = 70;
    game->shop.salesBeforePopularityDrop = 10;
    core::loadSoundEffects(*game);
    loadTown(*game);
    return game;
}

// The same, for the open fixture map: loaded once, then the machine and the Game are copied,
// which is what loading again would produce (loading draws no random numbers).
inline std::unique_ptr<Game> townGame() {
    struct Loaded {
        platform::fake::State machine;
        std::unique_ptr<Game> game;
    };
    static const Loaded loaded = [] {
        Loaded l;
        l.game = loadTownGame(openTownCells());
        l.machine = platform::fake::state();
        return l;
    }();
    resetMachine();
    platform::fake::state() = loaded.machine;
    return std::make_unique<Game>(*loaded.game);
}

inline std::unique_ptr<Game> townGame(const std::vector<std::int32_t>& cells) { return loadTownGame(cells); }

// A catalogue of 18 goods "g0".."g17": the first `unlocked` ones on sale at goods level 0, each
// selling for `price` at shop stage 0 (2 x and 3 x at the later stages).
inline void setGoods(Game& game, int unlocked, int price) {
    game.goods.assign(18, economy::Goods{});
    for (int i = 0; i < 18; ++i) {
        auto& g = game.goods[static_cast<std::size_t>(i)];
        g.id = i;
        g.name = std::string("g").append(std::to_string(i));
        g.requiredLevel = i < unlocked ? 0 : 1;
        g.sellPrice = {price, 2 * price, 3 * price};
    }
    game.shop.goodsLevel = 0;
}

// The sound effects played since the machine was reset, by effect id.
inline std::vector<int> effectsPlayed(const Game& game) {
    std::vector<int> effects;
    for (int handle : platform::fake::state().soundsPlayed) {
        for (std::size_t i = 0; i < game.soundHandles.size(); ++i) {
            if (game.soundHandles[i] == handle) effects.push_back(static_cast<int>(i));
        }
    }
    return effects;
}

// Which tile id a drawn image handle shows (its cut rectangle in one of the two chip sheets).
inline int tileIdOfImage(const Game& game, int handle) {
    const auto& tiles = game.townMap.tileImages;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i] == handle) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace test
