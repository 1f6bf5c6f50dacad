// The seven sound effects and six music tracks, and the rules that choose the music.
#include "core/services.h"

namespace core {
namespace {

// Indexed by the SoundEffect values, so the order is fixed: Money is 3 and plays 003.wav. The
// count must match soundHandles, whose size bounds the loading loop.
constexpr const char* EffectFiles[7] = {
    "Data/Sound/000.wav", "Data/Sound/001.wav", "Data/Sound/002.wav", "Data/Sound/003.wav",
    "Data/Sound/004.wav", "Data/Sound/005.wav", "Data/Sound/006.wav",
};
// In MusicTrack order, the seasons first, because seasonTrack computes an index into the handles
// loaded from here.
constexpr const char* MusicFiles[6] = {
    "Data/Music/spring.mp3", "Data/Music/summer.mp3", "Data/Music/autumn.mp3",
    "Data/Music/winter.mp3", "Data/Music/title.mp3",  "Data/Music/ending.mp3",
};
constexpr int SimultaneousPlays = 3;

// A sound that cannot be read or decoded stays silent (its handle plays nothing); the player
// is told which file it is.
int loadSoundOrSilence(Services& services, const char* path) {
    const int handle = platform::loadSound(path, SimultaneousPlays);
    if (handle < 0 && platform::soundOutputRunning())
        reportDataError(services, path, 0, "音声ファイルを読み込めません (ないか、壊れています)。この音は鳴りません");
    return handle;
}

}  // namespace

void loadSoundEffects(Services& services) {
    for (std::size_t i = 0; i < services.soundHandles.size(); ++i) {
        services.soundHandles[i] = loadSoundOrSilence(services, EffectFiles[i]);
        // Levels are scaled by 20, so the default level 5 sets 100.
        platform::setSoundVolume(services.soundHandles[i], services.soundVolume * 20);
    }
}

void loadMusic(Services& services) {
    for (std::size_t i = 0; i < services.musicHandles.size(); ++i) {
        services.musicHandles[i] = loadSoundOrSilence(services, MusicFiles[i]);
        platform::setSoundVolume(services.musicHandles[i], services.musicVolume * 20);
    }
}

void playEffect(const Services& services, int effect) {
    if (effect < 0 || effect >= static_cast<int>(services.soundHandles.size())) return;
    platform::playSound(services.soundHandles[static_cast<std::size_t>(effect)]);
}

void stopAllMusic(const Services& services) {
    for (int handle : services.musicHandles)
        if (platform::isSoundPlaying(handle)) platform::stopSound(handle);
}

void setEffectVolume(const Services& services, int level) {
    for (int handle : services.soundHandles) platform::setSoundVolume(handle, level * 20);
}

void setMusicVolume(const Services& services, int level) {
    for (int handle : services.musicHandles) platform::setSoundVolume(handle, level * 20);
}

// The month is 0-based: month 9 is Autumn (3), less Spring (1), giving track 2, AutumnMusic; month
// 0 is Winter and gives 3.
int seasonTrack(int month) { return SpringMusic + (seasonOfMonth(month) - Spring); }

// Starts the track only when it is silent, so repeated calls do not restart it. Other tracks are
// left alone; silencing the last season's music is the job of stopAllMusic.
void keepSeasonMusic(const Services& services) {
    const int handle = services.musicHandles[static_cast<std::size_t>(seasonTrack(services.date.month))];
    if (!platform::isSoundPlaying(handle)) platform::playSound(handle);
}

}  // namespace core
