// Fuzz target for image and sound loading through the real (SDL) platform, headless: the first
// byte picks an image or a sound, the rest is written as that data file and loaded, cut, drawn
// and played. Run from a scratch folder: the target writes Data/ there.
#include "platform/platform.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool startPlatform() {
    setenv("VELTRASK_HEADLESS", "1", 1);
    std::filesystem::create_directories("Data/Img");
    std::filesystem::create_directories("Data/Sound");
    platform::Config config;
    config.windowTitle = "veltrask-media-fuzz";
    return platform::init(config);
}

void write(const char* path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = startPlatform();
    static int inputs = 0;
    if (!started) std::abort();
    if (size < 1) return 0;
    // The platform keeps every handle until it shuts down: start it afresh now and then.
    if (++inputs % 500 == 0) {
        platform::shutdown();
        started = startPlatform();
        if (!started) std::abort();
    }
    if ((data[0] & 1) == 0) {
        write("Data/Img/fuzz.png", data + 1, size - 1);
        const int image = platform::loadImage("Data/Img/fuzz.png");
        int w = 0, h = 0;
        if (image >= 0 && !platform::imageSize(image, w, h)) std::abort();
        const int cell = platform::cutImage(image, w / 3, h / 3, w / 2, h / 2);
        platform::clearScreen();
        platform::drawImage(10, 10, image, {.transparent = true});
        platform::drawImage(-5, 400, cell, {.mirrored = true, .alpha = 128});
        platform::present();
    } else {
        write("Data/Sound/fuzz.wav", data + 1, size - 1);
        const int sound = platform::loadSound("Data/Sound/fuzz.wav", 3);
        platform::setSoundVolume(sound, 200);
        platform::playSound(sound);
        platform::stopSound(sound);
    }
    return 0;
}
