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
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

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
    // While the sound output is still starting: a wave's checked file, loaded into the mixer when
    // the output runs, and whether a play was asked for meanwhile.
    std::string pendingWave;
    bool pendingPlay = false;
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
// the driver's place once that thread has ended. Until then sounds load, play, stop and change
// volume as if the output ran: a wave is checked and kept, plays and volumes are remembered, and
// all of it is handed to the mixer when it opens. (No device is heard meanwhile: the dummy
// driver only consumes the sound.)
struct DriverQuitting {
    std::thread thread;
    std::atomic<bool> done{false};
    void start() {
        done = false;
        thread = std::thread([this] {
            SDL_AudioQuit();
            done = true;
        });
    }
    void join() {
        if (thread.joinable()) thread.join();
    }
    ~DriverQuitting() { join(); }  // a process ending without shutting down still waits for it
};
DriverQuitting gQuitting;
bool gDummyPending = false;
bool gSubsystem = false;  // SDL's audio subsystem started by us: one stop balances it

int gPendingStream = -1;  // the streamed sound asked to play while the output starts

void mixerOpened();
bool loadWave(Sound& sound, SDL_RWops* stream, int plays);
void play(int handle, Sound& s);

// The sounds loaded and the plays asked for while the output was starting go to the mixer.
void handOverPending() {
    for (std::size_t i = 0; i < gSounds.size(); ++i) {
        Sound& s = gSounds[i];
        if (!s.pendingWave.empty()) {
            const std::string bytes = std::exchange(s.pendingWave, {});
            if (gAudioOpen) loadWave(s, SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                                     static_cast<int>(s.playStarted.size()));
        }
        const bool wanted = s.pendingPlay || gPendingStream == static_cast<int>(i);
        s.pendingPlay = false;
        if (gAudioOpen && wanted) play(static_cast<int>(i), s);
    }
    gPendingStream = -1;
}

// Whether the dummy driver is still to take a stopped driver's place; once the driver has
// stopped, it does so now.
bool startPending() {
    if (!gDummyPending || !gQuitting.done) return gDummyPending;
    gDummyPending = false;
    gQuitting.join();
    if (SDL_AudioInit("dummy") == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0)
        mixerOpened();
    else
        std::fprintf(stderr, "Veltrask: no audio, sounds stay silent: %s\n", SDL_GetError());
    handOverPending();
    return false;
}

// Whether sound output runs (false also while it is still starting).
bool audioOpen() { return !startPending() && gAudioOpen; }

bool validHandle(int handle) { return handle >= 0 && handle < static_cast<int>(gSounds.size()); }

// A sound of a running output; nullptr while the output starts (see pendingSound) or for none.
Sound* findSound(int handle) {
    if (!audioOpen() || !validHandle(handle)) return nullptr;
    return &gSounds[static_cast<std::size_t>(handle)];
}

// A sound while the output is still starting; nullptr once it runs or for no sound.
Sound* pendingSound(int handle) {
    if (!startPending() || !validHandle(handle)) return nullptr;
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

std::uint32_t littleEndian32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// Whether every chunk of a RIFF WAVE stream of `size` bytes lies within it, the RIFF chunk
// itself included, and both the format and the samples are there. The mixer takes a chunk's
// size as the file states it, so a file claiming more than it holds would otherwise load as
// silence or as a warning, depending on how the build's allocator meets the claim.
bool waveChunksFit(SDL_RWops* stream, Sint64 size) {
    std::uint8_t header[8];
    if (SDL_RWseek(stream, 4, RW_SEEK_SET) != 4 || SDL_RWread(stream, header, 1, 4) != 4) return false;
    const Sint64 riffEnd = Sint64{8} + littleEndian32(header);
    if (riffEnd > size) return false;
    bool format = false, samples = false;
    for (Sint64 at = 12; at + 8 <= riffEnd;) {
        if (SDL_RWseek(stream, at, RW_SEEK_SET) != at || SDL_RWread(stream, header, 1, 8) != 8) return false;
        const Sint64 length = littleEndian32(header + 4);
        if (length > riffEnd - at - 8) return false;
        format = format || std::memcmp(header, "fmt ", 4) == 0;
        samples = samples || std::memcmp(header, "data", 4) == 0;
        at += 8 + length + (length & 1);
    }
    return format && samples && SDL_RWseek(stream, 0, RW_SEEK_SET) == 0;
}

// Whether an MP3 stream of `size` bytes holds audio: after its ID3 tags, an MPEG audio frame
// followed by another (or by the end of the file). A file of tags alone would open and play
// nothing.
bool mp3HasFrames(SDL_RWops* stream, Sint64 size) {
    Sint64 at = 0;
    std::uint8_t tag[10];
    while (SDL_RWseek(stream, at, RW_SEEK_SET) == at && SDL_RWread(stream, tag, 1, 10) == 10 &&
           std::memcmp(tag, "ID3", 3) == 0) {
        Sint64 length = 0;
        for (int k = 6; k < 10; ++k) length = length << 7 | (tag[k] & 0x7F);
        at += 10 + length + ((tag[5] & 0x10) ? 10 : 0);
    }
    if (at >= size || SDL_RWseek(stream, at, RW_SEEK_SET) != at) return false;
    // The first frame lies near the start: a decoder skips at most a little padding to find it.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<Sint64>(size - at, 65536)));
    if (SDL_RWread(stream, head.data(), 1, head.size()) != head.size()) return false;
    for (std::size_t i = 0; i + 4 <= head.size(); ++i) {
        const std::size_t length = platform::mpegFrameLength(&head[i]);
        if (length == 0) continue;
        const std::size_t next = i + length;
        if (static_cast<Sint64>(next) == size - at) return true;  // the only frame, up to the end
        if (next + 4 <= head.size() && platform::mpegFrameLength(&head[next]) != 0) return true;
    }
    return false;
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

// Loads a wave into the mixer with `plays` channels of its own at the sound's volume. False
// when the mixer cannot read it or the channels cannot be had.
bool loadWave(Sound& sound, SDL_RWops* stream, int plays) {
    sound.chunk = Mix_LoadWAV_RW(stream, 1);
    if (!sound.chunk) return false;
    if (Mix_AllocateChannels(gChannels + plays) != gChannels + plays) {
        Mix_FreeChunk(sound.chunk);
        sound.chunk = nullptr;
        return false;
    }
    sound.firstChannel = gChannels;
    sound.playStarted.assign(static_cast<std::size_t>(plays), 0);
    gChannels += plays;
    for (int i = 0; i < plays; ++i) Mix_Volume(sound.firstChannel + i, mixerVolume(sound.volume));
    return true;
}

void play(int handle, Sound& s) {
    if (s.streamed) {
        if (!openStream(s)) return;
        Mix_VolumeMusic(mixerVolume(s.volume));
        if (Mix_PlayMusic(s.music, 0) == 0) gStreamOwner = handle;
        return;
    }
    if (!s.chunk) return;
    // A silent channel of the handle, else the one whose play started first.
    std::size_t pick = 0;
    for (std::size_t i = 0; i < s.playStarted.size(); ++i) {
        if (!Mix_Playing(s.firstChannel + static_cast<int>(i))) {
            pick = i;
            break;
        }
        if (s.playStarted[i] < s.playStarted[pick]) pick = i;
    }
    const int channel = s.firstChannel + static_cast<int>(pick);
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mixerVolume(s.volume));
    if (Mix_PlayChannel(channel, s.chunk, 0) == channel) s.playStarted[pick] = ++gPlaySequence;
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
    gQuitting.start();
    gDummyPending = true;
    return true;
}

void restartAudioOnSystemDrivers() {
    stopAudio();
    startAudio(false);
}

bool audioStillStarting() { return gDummyPending; }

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
    gPendingStream = -1;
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
    if (const Sound* s = pendingSound(sound)) return s->streamed ? gPendingStream == sound : s->pendingPlay;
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

// A driver still giving way to the dummy counts as running: the dummy takes over shortly.
bool soundOutputRunning() { return sdl::startPending() || sdl::audioOpen(); }

int loadSound(std::string_view path, int simultaneousPlays) {
    const bool pending = sdl::startPending();
    if (!pending && !sdl::audioOpen()) return -1;
    SDL_RWops* stream = sdl::openDataStream(path);
    if (!stream) return -1;
    // Only the head of the file is read here: a wave is then loaded whole, a compressed track
    // is opened at its first play.
    char head[12] = {};
    const Sint64 size = SDL_RWsize(stream);
    const std::string_view begins(head, SDL_RWread(stream, head, 1, sizeof head));
    sdl::Sound sound;
    const int plays = std::clamp(simultaneousPlays, 1, 16);
    if (sdl::isWave(begins) && !sdl::waveChunksFit(stream, size)) {
        SDL_RWclose(stream);
        std::fprintf(stderr, "Veltrask: sound %.*s refused: a chunk claims more bytes than the file holds\n",
                     static_cast<int>(path.size()), path.data());
        return -1;
    }
    if (size > 0 && size <= 0x7FFFFFFF && sdl::isWave(begins) && SDL_RWseek(stream, 0, RW_SEEK_SET) == 0) {
        if (pending) {
            // Checked as the mixer will read it, and kept until the output runs.
            std::string bytes(static_cast<std::size_t>(size), '\0');
            bytes.resize(SDL_RWread(stream, bytes.data(), 1, bytes.size()));
            SDL_RWclose(stream);
            SDL_AudioSpec spec{};
            Uint8* samples = nullptr;
            Uint32 length = 0;
            if (bytes.empty() || !SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                                 &spec, &samples, &length))
                return -1;
            SDL_FreeWAV(samples);
            sound.pendingWave = std::move(bytes);
            sound.playStarted.assign(static_cast<std::size_t>(plays), 0);
        } else if (!sdl::loadWave(sound, stream, plays)) {
            return -1;
        }
    } else {
        const bool mp3 = begins.starts_with("ID3") || (begins.size() >= 2 && static_cast<unsigned char>(begins[0]) == 0xFF);
        const bool silent = mp3 && size > 0 && !sdl::mp3HasFrames(stream, size);
        SDL_RWclose(stream);
        if (silent)
            std::fprintf(stderr, "Veltrask: sound %.*s refused: it holds no MPEG audio frame\n",
                         static_cast<int>(path.size()), path.data());
        if (silent || size <= 0 || size > 0x7FFFFFFF || !sdl::looksLikeStream(begins)) return -1;
        sound.streamed = true;
        sound.path = std::string(path);
    }
    gSounds.push_back(std::move(sound));
    return static_cast<int>(gSounds.size()) - 1;
}

void playSound(int sound) {
    if (sdl::Sound* s = sdl::pendingSound(sound)) {
        if (s->streamed)
            sdl::gPendingStream = sound;  // one track at a time, as the mixer plays them
        else
            s->pendingPlay = true;
        return;
    }
    if (sdl::Sound* s = sdl::findSound(sound)) sdl::play(sound, *s);
}

bool isSoundPlaying(int sound) { return sdl::activePlays(sound) > 0; }

void stopSound(int sound) {
    if (sdl::Sound* s = sdl::pendingSound(sound)) {
        if (sdl::gPendingStream == sound) sdl::gPendingStream = -1;
        s->pendingPlay = false;
        return;
    }
    sdl::Sound* s = sdl::findSound(sound);
    if (!s) return;
    if (s->streamed) {
        if (sdl::gStreamOwner == sound) Mix_HaltMusic();
        return;
    }
    for (std::size_t i = 0; i < s->playStarted.size(); ++i) Mix_HaltChannel(s->firstChannel + static_cast<int>(i));
}

void setSoundVolume(int sound, int volume) {
    if (sdl::Sound* s = sdl::pendingSound(sound)) {
        s->volume = std::clamp(volume, 0, 255);  // set on its channels when they are made
        return;
    }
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
