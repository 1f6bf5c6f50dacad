// Data formats every backend and the data checker read alike: the MPEG audio frame header.
#include "platform/platform.h"

namespace platform {

std::size_t mpegFrameLength(const std::uint8_t* h) {
    static constexpr int Bitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers II, III
    };
    static constexpr int Rates[3] = {44100, 48000, 32000};
    const int version = (h[1] >> 3) & 3, layer = 4 - ((h[1] >> 1) & 3), bitrate = h[2] >> 4, rate = (h[2] >> 2) & 3;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || layer == 4 || bitrate == 0 || bitrate == 15 ||
        rate == 3)
        return 0;
    const bool mpeg1 = version == 3;
    const int kbps = Bitrates[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][bitrate];
    const int hz = Rates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    if (layer == 1) return static_cast<std::size_t>((12 * kbps * 1000 / hz + padding) * 4);
    return static_cast<std::size_t>((layer == 3 && !mpeg1 ? 72 : 144) * kbps * 1000 / hz + padding);
}

}  // namespace platform
