// A small purpose-built economy for the economy tests: every table installed as a data file
// override and read through its loader, so the tests do not depend on the game's content.
#pragma once

#include "test_support.h"

#include <string>
#include <vector>

namespace econtest {

// Goods k: requiredLevel by the grant schedule; base prices 100 + 10k, 200 + 10k, 300 + 10k per
// stage; band +-10, +-20, +-30; steps 3, 4, 5; sell prices 150 + 10k, 250 + 10k, 350 + 10k;
// purchase weeks 3, 2, 5.

inline std::string goodsCsv() {
    std::string csv = "id,name,level,b0,b1,b2,r0,r1,r2,s0,s1,s2,p0,p1,p2,w0,w1,w2\r\n";
    for (int k = 0; k < 18; ++k) {
        csv += std::to_string(k) + ",品" + std::to_string(k) + "," + std::to_string(core::goodsGrantSchedule()[static_cast<std::size_t>(k)]);
        for (int s = 0; s < 3; ++s) csv += "," + std::to_string(100 * (s + 1) + 10 * k);
        csv += ",10,20,30,3,4,5";
        for (int s = 0; s < 3; ++s) csv += "," + std::to_string(150 + 100 * s + 10 * k);
        csv += ",3,2,5\r\n";
    }
    return csv;
}

// Every track: row k costs 1000 x k with a weekly limit of 500.
inline std::string investmentCsv(const char* prefix) {
    std::string csv = "level,cost,limit,name,effect\r\n";
    for (int k = 0; k < 10; ++k)
        csv += std::to_string(k) + "," + std::to_string(1000 * k) + ",500," + prefix + std::to_string(k) + ",効果" +
               std::to_string(k) + "\r\n";
    return csv;
}

// Title k needs 10,000 x k applied.
inline std::string peerageCsv() {
    std::string csv = "id,title,required\r\n";
    for (int k = 0; k < 10; ++k) csv += std::to_string(k) + ",爵位" + std::to_string(k) + "," + std::to_string(10000 * k) + "\r\n";
    return csv;
}

// Campaign k costs 100 x (k + 1), gains 5 x (k + 1) and needs title k.
inline std::string publicityCsv() {
    std::string csv = "id,name,cost,gain,peerage,effect,explanation\r\n";
    for (int k = 0; k < 6; ++k)
        csv += std::to_string(k) + ",宣伝" + std::to_string(k) + "," + std::to_string(100 * (k + 1)) + "," +
               std::to_string(5 * (k + 1)) + "," + std::to_string(k) + ",効果,説明\r\n";
    return csv;
}

inline std::string shopExtensionCsv() {
    return "id,reserved,cost,purpose,c1,c2,c3\r\n"
           "0,7,20000,広げる,条件A,条件B,条件C\r\n"
           "1,7,120000,建て替える,条件D,条件E,条件F\r\n"
           "2,7,0,終わり,-,-,-\r\n";
}

// Warehouse stage w: capacity 100 + 50w; extending from w costs 1000 x (w + 1) and needs title w.
inline std::string warehouseCsv() {
    std::string csv = "id,peerage,cost,capacity,purpose,condition\r\n";
    for (int w = 0; w < 10; ++w)
        csv += std::to_string(w) + "," + std::to_string(w) + "," + std::to_string(1000 * (w + 1)) + "," +
               std::to_string(100 + 50 * w) + ",目的,条件\r\n";
    return csv;
}

// Notice n: 600 frames, title "題n", lines "文n-i".
inline std::string eventCsv() {
    std::string csv = "id,reserved,frames,title,l1,l2,l3,l4,l5,l6\r\n";
    for (int n = 0; n < notice::Count; ++n) {
        csv += std::to_string(n) + ",0,600,題" + std::to_string(n);
        for (int i = 0; i < 6; ++i) csv += ",文" + std::to_string(n) + "-" + std::to_string(i);
        csv += "\r\n";
    }
    return csv;
}

// The start of a PNG file: enough for the fake to know the image and its size.
inline std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    return bytes;
}

inline void installTables() {
    auto& files = platform::fake::state().dataFiles;
    files["Data/Goods/goods_info.csv"] = goodsCsv();
    files["Data/Investment/goods_investment.csv"] = investmentCsv("商館");
    files["Data/Investment/industry_investment.csv"] = investmentCsv("工房");
    files["Data/Investment/public_investment.csv"] = investmentCsv("広場");
    files["Data/Peerage/peerage_info.csv"] = peerageCsv();
    files["Data/Publicity/publicity_info.csv"] = publicityCsv();
    files["Data/Extention/shop_extention_info.csv"] = shopExtensionCsv();
    files["Data/Extention/warehouse_extention_info.csv"] = warehouseCsv();
    files["Data/Event/event_info.csv"] = eventCsv();
    files["Data/Img/event_window.png"] = pngHeader(440, 300);
}

// A Game on a fresh fake machine (seed 0) with the tables above, a new-game shop, the start-up
// price history, eleven milestone objects (object i needs 100 x (i + 1) units sold), three fonts
// the seven sound effects and the six music tracks, and an empty notice queue.
inline std::unique_ptr<Game> makeGame() {
    test::resetMachine();
    installTables();
    auto& files = platform::fake::state().dataFiles;
    for (const char* track : {"spring", "summer", "autumn", "winter", "title", "ending"})
        files[std::string("Data/Music/") + track + ".mp3"] = "music";
    auto game = std::make_unique<Game>();
    economy::loadGoodsCatalogue(*game);
    economy::loadInvestmentTables(*game);
    economy::loadPeerageTable(*game);
    economy::loadPublicityTable(*game);
    economy::loadExtensionTables(*game);
    economy::loadEventTable(*game);
    economy::newGameShopState(game->shop);
    economy::initPriceHistory(*game);
    for (int i = 0; i < 11; ++i) {
        town::TownObject object;
        object.id = i;
        object.name = "物" + std::to_string(i);
        object.unitsSoldRequired = 100 * (i + 1);
        game->townObjects.push_back(object);
    }
    for (int i = 0; i < 3; ++i) game->fonts[static_cast<std::size_t>(i)] = platform::createFont("f", 16 + 4 * i);
    for (int i = 0; i < 7; ++i) files["Data/Sound/00" + std::to_string(i) + ".wav"] = "sound";
    core::loadSoundEffects(*game);
    core::loadMusic(*game);
    game->weeksToNextRandomEvent = 1000;
    game->nextRandomEventId = notice::Quarrel;
    return game;
}

// The message log's filled lines, oldest first.
inline std::vector<std::string> messages(const Game& game) {
    std::vector<std::string> lines;
    for (const std::string& line : game.textLines)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

inline std::vector<int> queue(const Game& game) { return {game.eventQueue.begin(), game.eventQueue.end()}; }

// Runs frames of the calendar until exactly `weeks` week changes have happened.
inline void runWeeks(Game& game, int weeks) {
    for (int w = 0; w < weeks; ++w) {
        game.date.frameInWeek = app::FramesPerWeek - 1;
        economy::advanceCalendar(game);
    }
}

}  // namespace econtest
