// Sounds through SDL2_mixer.
// - WAV files become decoded chunks. A handle owns `simultaneousPlays` mixer channels of its
//   own; a play takes a silent channel, or cuts the oldest play short when all of them sound.
// - Every other format (the MP3 music) is read from its file and decoded while it plays, as a
//   mixer music stream. The mixer has one music stream, so a play of one such handle stops
//   another that is playing; the game plays one track at a time. A stream is opened at its
//   first play, so start-up only reads the head of each file and checks it.
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace platform::sdl {
namespace {

struct Sound {
    // Chunk sounds.
    Mix_Chunk* chunk = nullptr;
    int firstChannel = 0;
    std::vector<std::uint64_t> playStarted;  // per channel: sequence number of its last play
    // Streamed sounds: the data file is read by the stream as it plays.
    bool streamed = false;
    std::string path;
    Mix_Music* music = nullptr;  // opened at the first play
    bool streamFailed = false;
    int volume = 255;
};

std::vector<Sound> gSounds;
bool gAudioOpen = false;
int gChannels = 0;
std::uint64_t gPlaySequence = 0;
int gStreamOwner = -1;  // the handle whose stream is loaded into the mixer's music player

// A system driver that started but opened no device is stopped on a thread of its own: SDL's
// ALSA driver waits up to a tenth of a second for its device-watching thread to end, and
// start-up need not wait for that. The audio subsystem stays counted as started meanwhile (the
// thread stops only the driver, whose state nothing else touches), and SDL's dummy driver takes
// the driver's place when sound is first used (loading the first sound, at the latest).
struct DriverQuitting {
    std::thread thread;
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~DriverQuitting() { join(); }  // a process ending without shutting down still waits for it
};
DriverQuitting gQuitting;
bool gDummyPending = false;
bool gSubsystem = false;  // SDL's audio subsystem started by us: one stop balances it

void mixerOpened();

// Whether sound output runs, once a pending start has finished.
bool audioOpen() {
    if (gDummyPending) {
        gDummyPending = false;
        gQuitting.join();
        if (SDL_AudioInit("dummy") == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0)
            mixerOpened();
        else
            std::fprintf(stderr, "Veltrask: no audio, sounds stay silent: %s\n", SDL_GetError());
    }
    return gAudioOpen;
}

Sound* findSound(int handle) {
    if (!audioOpen() || handle < 0 || handle >= static_cast<int>(gSounds.size())) return nullptr;
    return &gSounds[static_cast<std::size_t>(handle)];
}

int mixerVolume(int volume) { return (std::clamp(volume, 0, 255) * MIX_MAX_VOLUME + 127) / 255; }

bool isWave(std::string_view bytes) {
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

// Whether the bytes begin like a compressed stream the mixer can open: an ID3 tag or an MPEG
// audio frame, an Ogg page, a FLAC stream.
bool looksLikeStream(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    return bytes.compare(0, 3, "ID3") == 0 || (b0 == 0xFF && (b1 & 0xE0) == 0xE0) || bytes.compare(0, 4, "OggS") == 0 ||
           bytes.compare(0, 4, "fLaC") == 0;
}

// Opens a streamed sound's mixer stream at its first play. False when it cannot be opened;
// the handle then stays silent.
bool openStream(Sound& s) {
    if (s.music) return true;
    if (!s.streamed || s.streamFailed) return false;
    SDL_RWops* stream = openDataStream(s.path);
    s.music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    s.streamFailed = s.music == nullptr;
    return s.music != nullptr;
}

// What follows the mixer's opening on any driver.
void mixerOpened() {
    gAudioOpen = true;
    Mix_Init(MIX_INIT_MP3);
    gChannels = 0;
    Mix_AllocateChannels(0);
}

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        gSubsystem = true;
        mixerOpened();
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// SDL's dummy driver consumes the sound at the real rate without any device.
bool openDummy() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

}  // namespace

bool startAudio(bool dummyOnly) {
    gAudioOpen = false;
    if (dummyOnly || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return openDummy();
    gSubsystem = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        mixerOpened();
        return true;
    }
    gQuitting.thread = std::thread([] { SDL_AudioQuit(); });
    gDummyPending = true;
    return true;
}

void stopAudio() {
    if (gDummyPending) {  // nothing was ever played: the dummy need not open
        gDummyPending = false;
        gQuitting.join();
    }
    if (gAudioOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (Sound& s : gSounds) {
        if (s.chunk) Mix_FreeChunk(s.chunk);
        if (s.music) Mix_FreeMusic(s.music);
    }
    gSounds.clear();
    gStreamOwner = -1;
    gChannels = 0;
    if (gAudioOpen) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (gSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gSubsystem = false;
    gAudioOpen = false;
}

int activePlays(int sound) {
    const Sound* s = findSound(sound);
    if (!s) return 0;
    if (s->streamed) return gStreamOwner == sound && Mix_PlayingMusic() ? 1 : 0;
    int playing = 0;
    for (std::size_t i = 0; i < s->playStarted.size(); ++i)
        if (Mix_Playing(s->firstChannel + static_cast<int>(i))) ++playing;
    return playing;
}

}  // namespace platform::sdl

namespace platform {
using sdl::gSounds;

bool soundOutputRunning() { return sdl::audioOpen(); }

int loadSound(std::string_view path, int simultaneousPlays) {
    if (!sdl::audioOpen()) return -1;
    SDL_RWops* stream = sdl::openDataStream(path);
    if (!stream) return -1;
    // Only the head of the file is read here: a wave is then loaded whole, a compressed track
    // is opened at its first play.
    char head[12] = {};
    const Sint64 size = SDL_RWsize(stream);
    const std::string_view begins(head, SDL_RWread(stream, head, 1, sizeof head));
    sdl::Sound sound;
    if (size > 0 && size <= 0x7FFFFFFF && sdl::isWave(begins) && SDL_RWseek(stream, 0, RW_SEEK_SET) == 0) {
        sound.chunk = Mix_LoadWAV_RW(stream, 1);
        if (!sound.chunk) return -1;
        const int plays = std::clamp(simultaneousPlays, 1, 16);
        if (Mix_AllocateChannels(sdl::gChannels + plays) != sdl::gChannels + plays) {
            Mix_FreeChunk(sound.chunk);
            return -1;
        }
        sound.firstChannel = sdl::gChannels;
        sound.playStarted.assign(static_cast<std::size_t>(plays), 0);
        sdl::gChannels += plays;
    } else {
        SDL_RWclose(stream);
        if (size <= 0 || size > 0x7FFFFFFF || !sdl::looksLikeStream(begins)) return -1;
        sound.streamed = true;
        sound.path = std::string(path);
    }
    gSounds.push_back(std::move(sound));
    return static_cast<int>(gSounds.size()) - 1;
}

void playSound(int sound) {
    sdl::Sound* s = sdl::findSound(sound);
    if (!s) return;
    if (s->streamed) {
        if (!sdl::openStream(*s)) return;
        Mix_VolumeMusic(sdl::mixerVolume(s->volume));
        if (Mix_PlayMusic(s->music, 0) == 0) sdl::gStreamOwner = sound;
        return;
    }
    // A silent channel of the handle, else the one whose play started first.
    std::size_t pick = 0;
    for (std::size_t i = 0; i < s->playStarted.size(); ++i) {
        if (!Mix_Playing(s->firstChannel + static_cast<int>(i))) {
            pick = i;
            break;
        }
        if (s->playStarted[i] < s->playStarted[pick]) pick = i;
    }
    const int channel = s->firstChannel + static_cast<int>(pick);
    Mix_HaltChannel(channel);
    Mix_Volume(channel, sdl::mixerVolume(s->volume));
    if (Mix_PlayChannel(channel, s->chunk, 0) == channel) s->playStarted[pick] = ++sdl::gPlaySequence;
}

bool isSoundPlaying(int sound) { return sdl::activePlays(sound) > 0; }

void stopSound(int sound) {
    sdl::Sound* s = sdl::findSound(sound);
    if (!s) return;
    if (s->streamed) {
        if (sdl::gStreamOwner == sound) Mix_HaltMusic();
        return;
    }
    for (std::size_t i = 0; i < s->playStarted.size(); ++i) Mix_HaltChannel(s->firstChannel + static_cast<int>(i));
}

void setSoundVolume(int sound, int volume) {
    sdl::Sound* s = sdl::findSound(sound);
    if (!s) return;
    s->volume = std::clamp(volume, 0, 255);
    if (s->streamed) {
        if (sdl::gStreamOwner == sound) Mix_VolumeMusic(sdl::mixerVolume(s->volume));
        return;
    }
    for (std::size_t i = 0; i < s->playStarted.size(); ++i)
        Mix_Volume(s->firstChannel + static_cast<int>(i), sdl::mixerVolume(s->volume));
}

}  // namespace platform
