// The seven sound effects and six music tracks, and the rules that choose the music.
#include "app/game.h"

namespace app {
namespace {

constexpr const char* EffectFiles[7] = {
    "Data/Sound/000.wav", "Data/Sound/001.wav", "Data/Sound/002.wav", "Data/Sound/003.wav",
    "Data/Sound/004.wav", "Data/Sound/005.wav", "Data/Sound/006.wav",
};
constexpr const char* MusicFiles[6] = {
    "Data/Music/spring.mp3", "Data/Music/summer.mp3", "Data/Music/autumn.mp3",
    "Data/Music/winter.mp3", "Data/Music/title.mp3",  "Data/Music/ending.mp3",
};
constexpr int SimultaneousPlays = 3;

// A sound that cannot be read or decoded stays silent (its handle plays nothing); the player
// is told which file it is.
int loadSoundOrSilence(Game& game, const char* path) {
    const int handle = platform::loadSound(path, SimultaneousPlays);
    if (handle < 0 && platform::soundOutputRunning())
        reportDataError(game, path, 0, "音声ファイルを読み込めません (ないか、壊れています)。この音は鳴りません");
    return handle;
}

}  // namespace

void loadSoundEffects(Game& game) {
    for (std::size_t i = 0; i < game.soundHandles.size(); ++i) {
        game.soundHandles[i] = loadSoundOrSilence(game, EffectFiles[i]);
        platform::setSoundVolume(game.soundHandles[i], game.soundVolume * 20);
    }
}

void loadMusic(Game& game) {
    for (std::size_t i = 0; i < game.musicHandles.size(); ++i) {
        game.musicHandles[i] = loadSoundOrSilence(game, MusicFiles[i]);
        platform::setSoundVolume(game.musicHandles[i], game.musicVolume * 20);
    }
}

void playEffect(Game& game, int effect) {
    if (effect < 0 || effect >= static_cast<int>(game.soundHandles.size())) return;
    platform::playSound(game.soundHandles[static_cast<std::size_t>(effect)]);
}

void stopAllMusic(Game& game) {
    for (int handle : game.musicHandles)
        if (platform::isSoundPlaying(handle)) platform::stopSound(handle);
}

void setEffectVolume(Game& game, int level) {
    for (int handle : game.soundHandles) platform::setSoundVolume(handle, level * 20);
}

void setMusicVolume(Game& game, int level) {
    for (int handle : game.musicHandles) platform::setSoundVolume(handle, level * 20);
}

// The music tracks Spring..Winter follow the order of the seasons.
int seasonTrack(int month) { return Spring + (core::seasonOfMonth(month) - core::Spring); }

void keepSeasonMusic(Game& game) {
    const int handle = game.musicHandles[static_cast<std::size_t>(seasonTrack(game.date.month))];
    if (!platform::isSoundPlaying(handle)) platform::playSound(handle);
}

}  // namespace app
