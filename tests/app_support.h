// Fixtures for the application-frame tests: a started game whose sounds, music and common images
// all load from small stand-ins, with fixed layout points, plus helpers for frames and sounds.
#pragma once

#include "test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace apptest {

// The bytes of a PNG file as far as the fake machine reads them (signature and IHDR size).
inline std::string fakePng(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    bytes += std::string(5, '\0');
    return bytes;
}

inline const char* const SoundFiles[] = {
    "Data/Sound/000.wav",    "Data/Sound/001.wav",    "Data/Sound/002.wav",    "Data/Sound/003.wav",
    "Data/Sound/004.wav",    "Data/Sound/005.wav",    "Data/Sound/006.wav",    "Data/Music/spring.mp3",
    "Data/Music/summer.mp3", "Data/Music/autumn.mp3", "Data/Music/winter.mp3", "Data/Music/title.mp3",
    "Data/Music/ending.mp3",
};
inline const char* const CommonImages[] = {
    "Data/Img/title.png",         "Data/Img/title_window.png",   "Data/Img/title_cursor.png",
    "Data/Img/date_window.png",   "Data/Img/effect_window.png",  "Data/Img/caution_window.png",
    "Data/Img/black.png",
};

// Layout of the HUD and the title used by the scene tests.
inline const char* const PointsCsv =
    "TITLE_WINDOW,100,200\r\nTITLE_CURSOR_START,110,210\r\nNEWGAME_START,130,212\r\n"
    "LOADGAME_START,130,252\r\nDATE_WINDOW,400,10\r\nDATE_START,410,20\r\nMONEY_START,410,40\r\n"
    "EFFECT_WINDOW,10,10\r\nEFFECT_START,60,20\r\nMESSAGE_START,20,380\r\n";
inline const char* const ConstCsv = "TITLE_CURSOR_HEIGHT,40\r\n";

// Installs the stand-ins on the (already reset) fake machine.
inline void installMedia() {
    auto& fake = platform::fake::state();
    for (const char* path : SoundFiles) fake.dataFiles[path] = "sound";
    for (const char* path : CommonImages) fake.dataFiles[path] = fakePng(640, 480);
    fake.dataFiles["Data/Img/npc.png"] = fakePng(240, 360);  // the customer figures
    fake.dataFiles["Data/Info/point.csv"] = PointsCsv;
    fake.dataFiles["Data/Info/const.csv"] = ConstCsv;
}

// A started game (every other table from the committed Data/) with the stand-ins above.
inline std::unique_ptr<Game> sceneGame() {
    test::resetMachine();
    installMedia();
    auto game = std::make_unique<Game>();
    app::startupInit(*game);
    core::loadCommonData(*game);
    platform::fake::state().messageBoxes.clear();
    return game;
}

inline bool isPlaying(int handle) { return platform::isSoundPlaying(handle); }

// Sounds played since `from` (an index into the fake's play record), as handles.
inline std::vector<int> soundsSince(std::size_t from) {
    const auto& played = platform::fake::state().soundsPlayed;
    return std::vector<int>(played.begin() + static_cast<std::ptrdiff_t>(from), played.end());
}

inline std::vector<std::string> lines(const Game& game) {
    return std::vector<std::string>(game.textLines.begin(), game.textLines.end());
}

}  // namespace apptest
