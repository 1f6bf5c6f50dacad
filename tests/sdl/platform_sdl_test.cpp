// The SDL backend, run offscreen: images and boxes read back pixel by pixel, fonts and text
// placement, sounds on the dummy audio driver, scripted input, data files from the folder and
// from the archive, user files written atomically, and the file dialogs through a stand-in
// zenity. Every test works in a temporary data root of its own.
#include "app/app.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_extras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Colour;
using platform::DrawOptions;

namespace {

const char* const SystemFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255}, Black{0, 0, 0};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::string fromUtf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class SdlPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrask-sdl-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "Data/Img");
        ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
        platform::Config config;
        config.windowTitle = "Veltrask";
        config.archiveExtension = "dat";
        ASSERT_TRUE(platform::sdl::initHeadless(config));
    }

    void TearDown() override {
        platform::shutdown();
        platform::sdl::setDataRoot(".");
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    // Writes a PNG under Data/Img/ whose pixels come from `colourAt`.
    void writeImage(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colourAt) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb c = colourAt(x, y);
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                         static_cast<std::uint8_t>(c.b), 255});
            }
        }
        EXPECT_TRUE(platform::sdl::writePng((root / "Data/Img" / name).string(), w, h, rgba));
    }

    // The same, loaded.
    int makeImage(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colourAt) {
        writeImage(name, w, h, colourAt);
        return platform::loadImage("Data/Img/" + name);
    }

    void fillScreen(Rgb c) {
        platform::drawBox(0, 0, 640, 480, Colour{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)}, true);
    }

    // Checks an image's size, then draws it alone over white at (x, y) and reads the frame back.
    void drawAloneOverWhite(int image, int w, int h, int x, int y, DrawOptions options = {}) {
        int width = 0, height = 0;
        ASSERT_TRUE(platform::imageSize(image, width, height));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        platform::clearScreen();
        fillScreen(White);
        platform::drawImage(x, y, image, options);
        grabFrame();
    }

    void grabFrame() { ASSERT_TRUE(platform::sdl::readFrame(frame)); }

    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 4;
        return Rgb{frame[i], frame[i + 1], frame[i + 2]};
    }

    void installSystemFont() {
        ASSERT_TRUE(fs::exists(SystemFont)) << "no " << SystemFont << " (scripts/setup.sh installs it)";
        fs::create_directories(root / "Data/Font");
        fs::create_symlink(SystemFont, root / "Data/Font/meiryo.ttc");
        ASSERT_TRUE(platform::registerFontFile("Data/Font/meiryo.ttc"));
    }

    fs::path root;
    std::vector<std::uint8_t> frame;
};

// ---- Start-up and the frame ---------------------------------------------------------------

TEST_F(SdlPlatform, OffscreenFrameStartsBlackAndIsSavedAs640x480Png) {
    EXPECT_TRUE(platform::sdl::isHeadless());
    EXPECT_TRUE(platform::processMessages());
    platform::clearScreen();
    platform::drawBox(10, 10, 20, 20, {255, 0, 0}, true);
    platform::present();
    grabFrame();
    EXPECT_EQ(at(0, 0), Black);
    EXPECT_EQ(at(639, 479), Black);
    EXPECT_EQ(at(15, 15), Red);

    ASSERT_TRUE(platform::sdl::saveFramePng((root / "Data/Img/shot.png").string()));
    const int shot = platform::loadImage("Data/Img/shot.png");
    int w = 0, h = 0;
    ASSERT_TRUE(platform::imageSize(shot, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The capture holds what was drawn.
    platform::clearScreen();
    platform::drawImage(0, 0, shot);
    grabFrame();
    EXPECT_EQ(at(15, 15), Red);
    EXPECT_EQ(at(25, 25), Black);
}

TEST_F(SdlPlatform, InitAgainAfterShutdownWorks) {
    platform::shutdown();
    platform::Config config;
    ASSERT_TRUE(platform::sdl::initHeadless(config));
    EXPECT_GE(makeImage("a.png", 2, 2, [](int, int) { return Red; }), 0);
}

// ---- Images -------------------------------------------------------------------------------

TEST_F(SdlPlatform, LoadImageGivesItsSizeAndRefusesBadFiles) {
    const int image = makeImage("tiles.png", 46, 24, [](int, int) { return Red; });
    int w = 0, h = 0;
    ASSERT_TRUE(platform::imageSize(image, w, h));
    EXPECT_EQ(w, 46);
    EXPECT_EQ(h, 24);

    const std::string png = readFile(root / "Data/Img/tiles.png");
    writeFile(root / "Data/Img/truncated.png", png.substr(0, png.size() / 2));
    writeFile(root / "Data/Img/garbage.png", "this is not a picture");
    writeFile(root / "Data/Img/empty.png", "");
    for (const char* path : {"Data/Img/missing.png", "Data/Img/truncated.png", "Data/Img/garbage.png",
                             "Data/Img/empty.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::loadImage(path), -1);
    }
    EXPECT_FALSE(platform::imageSize(-1, w, h));
    EXPECT_FALSE(platform::imageSize(image + 100, w, h));
    platform::drawImage(0, 0, -1);  // does nothing
    platform::drawImage(0, 0, image + 100);
}

// Each PNG colour type decodes to the same colours: palette with transparency, grey, grey with
// alpha, 8-bit RGB and 16-bit RGBA. The files are written by a short script, not by libpng.
TEST_F(SdlPlatform, EveryPngColourTypeDecodesToTheSameColours) {
    const std::string script = R"(
import struct, sys, zlib
def png(path, ctype, depth, rows, extra=b''):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\x00' + r for r in rows)
    ihdr = struct.pack('>IIBBBBB', 2, 1, depth, ctype, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + extra + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
d = sys.argv[1]
# Pixel 0 is (200, 100, 50) or grey 200, pixel 1 is the key colour or grey 0.
png(d + '/rgb8.png', 2, 8, [bytes([200, 100, 50, 0, 255, 0])])
png(d + '/grey8.png', 0, 8, [bytes([200, 0])])
png(d + '/greyalpha8.png', 4, 8, [bytes([200, 255, 0, 255])])
png(d + '/rgba16.png', 6, 16, [bytes([200, 200, 100, 100, 50, 50, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255])])
plte = struct.pack('>I', 6) + b'PLTE' + bytes([200, 100, 50, 0, 255, 0])
plte += struct.pack('>I', zlib.crc32(b'PLTE' + bytes([200, 100, 50, 0, 255, 0])))
trns = struct.pack('>I', 2) + b'tRNS' + bytes([255, 255]) + struct.pack('>I', zlib.crc32(b'tRNS' + bytes([255, 255])))
png(d + '/palette8.png', 3, 8, [bytes([0, 1])], plte + trns)
)";
    writeFile(root / "make_png.py", script);
    ASSERT_EQ(run("python3 " + (root / "make_png.py").string() + " " + (root / "Data/Img").string()), 0);

    struct Case {
        const char* file;
        Rgb first, second;
    };
    const Case cases[] = {
        {"rgb8.png", {200, 100, 50}, Green},     {"grey8.png", {200, 200, 200}, Black},
        {"greyalpha8.png", {200, 200, 200}, Black}, {"rgba16.png", {200, 100, 50}, Green},
        {"palette8.png", {200, 100, 50}, Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int image = platform::loadImage(std::string("Data/Img/") + c.file);
        ASSERT_GE(image, 0);
        platform::clearScreen();
        fillScreen(Blue);
        platform::drawImage(0, 0, image);
        grabFrame();
        EXPECT_EQ(at(0, 0), c.first);
        EXPECT_EQ(at(1, 0), c.second);
    }
}

TEST_F(SdlPlatform, CutImagesShowTheirRectangleOfTheParent) {
    // Column x has red = 10 * x, row y has blue = 10 * y.
    const int sheet = makeImage("sheet.png", 20, 10, [](int x, int y) { return Rgb{10 * x, 0, 10 * y}; });
    struct Case {
        int x, y, w, h;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 20, 10, true},  {5, 2, 4, 3, true},   {16, 7, 4, 3, true},  {17, 7, 4, 3, false},
        {16, 8, 4, 3, false},  {-1, 0, 4, 3, false}, {0, -1, 4, 3, false}, {0, 0, 0, 3, false},
        {0, 0, 4, -3, false},  {0, 0, 21, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const int cut = platform::cutImage(sheet, c.x, c.y, c.w, c.h);
        if (!c.valid) {
            EXPECT_EQ(cut, -1);
            continue;
        }
        drawAloneOverWhite(cut, c.w, c.h, 100, 100);
        EXPECT_EQ(at(100, 100), (Rgb{10 * c.x, 0, 10 * c.y}));
        EXPECT_EQ(at(100 + c.w - 1, 100 + c.h - 1), (Rgb{10 * (c.x + c.w - 1), 0, 10 * (c.y + c.h - 1)}));
        EXPECT_EQ(at(100 + c.w, 100), White);
        EXPECT_EQ(at(100, 100 + c.h), White);
    }
    // A cut of a cut counts from the inner rectangle.
    const int inner = platform::cutImage(platform::cutImage(sheet, 5, 2, 10, 6), 3, 1, 2, 2);
    platform::clearScreen();
    platform::drawImage(0, 0, inner);
    grabFrame();
    EXPECT_EQ(at(0, 0), (Rgb{80, 0, 30}));
    EXPECT_EQ(platform::cutImage(-1, 0, 0, 1, 1), -1);
}

// Images named at start-up are decoded on a worker; each still loads as it would unnamed: in any
// order, twice, larger than the worker's memory, or when the worker cannot decode it.
// Once the platform has started, blocks up to 32 MB come from the heap's reserve (kept in huge
// pages) instead of mappings of their own; VELTRASK_NO_HUGE_HEAP=1 leaves malloc as it was.
TEST_F(SdlPlatform, LargeBlocksComeFromTheHeapReserve) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the checking allocator keeps a heap of its own";
#endif
    const char* off = std::getenv("VELTRASK_NO_HUGE_HEAP");
    if (off && std::strcmp(off, "1") == 0) GTEST_SKIP() << "the reserve is switched off";
    void* block = std::malloc(std::size_t{20} << 20);
    ASSERT_NE(block, nullptr);
    const bool inHeap = block < ::sbrk(0);
    std::free(block);
    EXPECT_TRUE(inHeap);
}

TEST_F(SdlPlatform, ColourKeyHidesPureGreenOnlyWhenTransparentIsAsked) {
    // Left half pure green, right half red; a column of almost-green (0, 254, 0) at x = 1.
    const int image = makeImage("keyed.png", 8, 4, [](int x, int) {
        if (x == 1) return Rgb{0, 254, 0};
        return x < 4 ? Green : Red;
    });
    platform::clearScreen();
    fillScreen(Blue);
    platform::drawImage(10, 10, image, DrawOptions{.transparent = true});
    platform::drawImage(10, 20, image);
    grabFrame();
    EXPECT_EQ(at(10, 10), Blue);
    EXPECT_EQ(at(13, 13), Blue);
    EXPECT_EQ(at(11, 10), (Rgb{0, 254, 0}));
    EXPECT_EQ(at(14, 10), Red);
    EXPECT_EQ(at(10, 20), Green);
    EXPECT_EQ(at(14, 20), Red);

    // A cut of the sheet keys the same way.
    const int cut = platform::cutImage(image, 2, 0, 4, 4);
    platform::clearScreen();
    fillScreen(Blue);
    platform::drawImage(0, 0, cut, DrawOptions{.transparent = true});
    grabFrame();
    EXPECT_EQ(at(0, 0), Blue);
    EXPECT_EQ(at(2, 0), Red);
}

TEST_F(SdlPlatform, MirroredDrawFlipsLeftAndRight) {
    // Column 0 red, column 5 blue, the rest white; keyed green in row 1 of column 0.
    const int image = makeImage("arrow.png", 6, 3, [](int x, int y) {
        if (x == 0) return y == 1 ? Green : Red;
        return x == 5 ? Blue : White;
    });
    platform::clearScreen();
    platform::drawImage(100, 50, image, DrawOptions{.mirrored = true});
    platform::drawImage(200, 50, image, DrawOptions{.transparent = true, .mirrored = true});
    grabFrame();
    EXPECT_EQ(at(100, 50), Blue);
    EXPECT_EQ(at(105, 50), Red);
    EXPECT_EQ(at(105, 51), Green);
    EXPECT_EQ(at(102, 50), White);
    EXPECT_EQ(at(205, 51), Black);  // keyed out, the cleared screen shows
    EXPECT_EQ(at(205, 50), Red);
}

TEST_F(SdlPlatform, AlphaBlendsImagesAndBoxesWithWhatIsBelow) {
    const int black = makeImage("black.png", 4, 4, [](int, int) { return Black; });
    struct Case {
        int alpha;
        int expected;  // the grey level over white
    };
    const Case cases[] = {{255, 0}, {128, 127}, {64, 191}, {0, 255}, {256, 0}, {-5, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        platform::clearScreen();
        fillScreen(White);
        platform::drawImage(0, 0, black, DrawOptions{.alpha = c.alpha});
        platform::drawBox(10, 0, 14, 4, {0, 0, 0}, true, c.alpha);
        grabFrame();
        for (int x : {0, 10}) {
            EXPECT_NEAR(at(x, 0).r, c.expected, 2);
            EXPECT_EQ(at(x, 0).r, at(x, 0).b);
        }
    }
    // A keyed, mirrored and half-transparent draw combines all three.
    const int keyed = makeImage("half.png", 2, 1, [](int x, int) { return x == 0 ? Green : Black; });
    platform::clearScreen();
    fillScreen(White);
    platform::drawImage(0, 0, keyed, DrawOptions{.transparent = true, .mirrored = true, .alpha = 128});
    grabFrame();
    EXPECT_NEAR(at(0, 0).r, 127, 2);
    EXPECT_EQ(at(1, 0), White);
}

TEST_F(SdlPlatform, BoxesCoverFromTheFirstCornerUpToTheSecond) {
    platform::clearScreen();
    platform::drawBox(10, 10, 20, 15, {255, 255, 255}, true);
    platform::drawBox(50, 50, 60, 55, {255, 0, 0}, false);
    platform::drawBox(90, 90, 80, 80, {0, 0, 255}, true);  // corners given the other way round
    platform::drawBox(200, 200, 200, 210, {255, 0, 0}, true);  // empty
    grabFrame();
    EXPECT_EQ(at(10, 10), White);
    EXPECT_EQ(at(19, 14), White);
    EXPECT_EQ(at(20, 14), Black);
    EXPECT_EQ(at(19, 15), Black);
    // Outline: the edges are drawn, the inside is not, the far corner is exclusive.
    EXPECT_EQ(at(50, 50), Red);
    EXPECT_EQ(at(59, 54), Red);
    EXPECT_EQ(at(55, 52), Black);
    EXPECT_EQ(at(60, 54), Black);
    EXPECT_EQ(at(59, 55), Black);
    EXPECT_EQ(at(80, 80), Blue);
    EXPECT_EQ(at(200, 200), Black);
}

// ---- Text ---------------------------------------------------------------------------------

TEST_F(SdlPlatform, GameFaceComesFromTheRegisteredFileAndFullWidthCharactersAreSizeWide) {
    installSystemFont();
    const std::string threeKana = "\x82\xa0\x82\xa2\x82\xa4";  // "あいう"
    int previous = 0;
    for (int size : {16, 20, 24}) {
        SCOPED_TRACE(size);
        const int font = platform::createFont("メイリオ", size);
        ASSERT_GE(font, 0);
        EXPECT_EQ(platform::textWidth(threeKana, font), 3 * size);
        const int ascii = platform::textWidth("Money 5000", font);
        EXPECT_GT(ascii, previous);
        previous = ascii;
        EXPECT_EQ(platform::textWidth("", font), 0);
    }
    EXPECT_EQ(platform::textWidth(threeKana, -1), 0);
}

TEST_F(SdlPlatform, UnknownFacesAndFailedRegistrationFallBackToASystemFont) {
    ASSERT_TRUE(fs::exists(SystemFont)) << "no " << SystemFont << " (scripts/setup.sh installs it)";
    writeFile(root / "Data/Font/broken.ttc", "not a font at all");
    EXPECT_FALSE(platform::registerFontFile("Data/Font/broken.ttc"));
    EXPECT_FALSE(platform::registerFontFile("Data/Font/missing.ttc"));
    const int font = platform::createFont("メイリオ", 20);
    ASSERT_GE(font, 0);
    EXPECT_EQ(platform::textWidth("\x82\xa0", font), 20);
    EXPECT_GE(platform::createFont("No Such Face", 16), 0);
    EXPECT_EQ(platform::createFont("メイリオ", 0), -1);
}

// The layout of every screen relies on this: a text drawn at y puts the em box of its
// full-width characters from y to y + size and starts at x.
TEST_F(SdlPlatform, TextInkStaysInsideTheEmBoxBelowThePoint) {
    installSystemFont();
    const std::string text = "\x8d\x91\x89\xa4";  // "国王"
    for (int size : {16, 20, 24}) {
        SCOPED_TRACE(size);
        const int font = platform::createFont("メイリオ", size);
        platform::clearScreen();
        fillScreen(White);
        platform::drawText(100, 100, text, {0, 0, 0}, font);
        grabFrame();
        int top = 480, bottom = -1, left = 640, right = -1;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (at(x, y).r > 128) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_GE(bottom, 0) << "nothing drawn";
        EXPECT_GE(top, 100);
        EXPECT_LE(bottom, 100 + size - 1);
        EXPECT_LE(top, 100 + size / 4);  // the glyphs fill most of the box
        EXPECT_GE(bottom, 100 + size * 3 / 4);
        EXPECT_GE(left, 100);
        EXPECT_LE(right, 100 + 2 * size - 1);
    }
}

TEST_F(SdlPlatform, TextColourAndTheTextCacheAfterEviction) {
    installSystemFont();
    const int font = platform::createFont("メイリオ", 24);
    platform::clearScreen();
    platform::drawText(0, 0, "\x81\xa1", {255, 0, 0}, font);  // "■"
    grabFrame();
    EXPECT_EQ(at(12, 12), Red);
    const std::vector<std::uint8_t> first = frame;

    // Many other texts push the first out of the cache; drawing it again gives the same pixels.
    for (int i = 0; i < 1500; ++i) platform::drawText(300, 300, "n" + std::to_string(i), {0, 0, 255}, font);
    platform::clearScreen();
    platform::drawText(0, 0, "\x81\xa1", {255, 0, 0}, font);
    grabFrame();
    EXPECT_EQ(frame, first);
    // The same text in another colour is another entry.
    platform::clearScreen();
    platform::drawText(0, 0, "\x81\xa1", {0, 0, 255}, font);
    grabFrame();
    EXPECT_EQ(at(12, 12), Blue);
}

// A balloon with its text, drawn as one pair, gives the pixels of the image and the text drawn in
// turn: composed when the text lies on the image's opaque middle, drawn as two where it does not.
TEST_F(SdlPlatform, AnImageWithOutlinedTextDrawsTheSamePixelsAsTheTwoDrawsInTurn) {
    installSystemFont();
    const int font = platform::createFont("メイリオ", 16);
    // A keyed border two pixels wide and a shaded opaque middle, with a keyed notch on its edge.
    const int balloon = makeImage("balloon.png", 120, 40, [](int x, int y) {
        const bool border = x < 2 || y < 2 || x >= 118 || y >= 38 || (y < 6 && x > 50 && x < 60);
        return border ? Rgb{0, 255, 0} : Rgb{200 + x / 4, 180 + y, 150};
    });
    const int backdrop = makeImage("backdrop.png", 640, 480, [](int x, int y) { return Rgb{x % 256, y % 256, (x + y) % 256}; });
    ASSERT_GE(balloon, 0);
    ASSERT_GE(backdrop, 0);
    const std::string line = "\x8d\x91\x89\xa4\x82\xa0 ok";  // "国王あ ok"
    struct Case {
        const char* name;
        int x, y, textX, textY;
        std::string text;
        platform::Colour colour;
    } cases[] = {
        {"text inside the middle", 100, 100, 10, 12, line, core::Black},
        {"the same again, from the cache", 300, 200, 10, 12, line, core::Black},
        {"another colour", 300, 200, 10, 12, line, core::White},
        {"text over the keyed notch", 100, 100, 40, 0, line, core::Black},
        {"text reaching past the right edge", 100, 100, 90, 12, line, core::Red},
        {"text wholly outside", 100, 100, 130, 50, line, core::Black},
        {"partly off the screen", -30, -10, 10, 12, line, core::Black},
        {"no text", 100, 100, 10, 12, "", core::Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        platform::drawImageWithOutlinedText(c.x, c.y, balloon, c.textX, c.textY, c.text, c.colour,
                                            core::outlineColour(c.colour), font);
        grabFrame();
        const std::vector<std::uint8_t> paired = frame;
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        platform::drawImage(c.x, c.y, balloon, {.transparent = true});
        platform::drawOutlinedText(c.x + c.textX, c.y + c.textY, c.text, c.colour, core::outlineColour(c.colour), font);
        grabFrame();
        EXPECT_TRUE(frame == paired);
    }
    // Many other pairs push the first out of its cache; drawn again it is still the same.
    for (int i = 0; i < 600; ++i) platform::drawImageWithOutlinedText(0, 0, balloon, 10, 12, std::to_string(i), core::Black, core::White, font);
    platform::clearScreen();
    platform::drawImage(0, 0, backdrop);
    platform::drawImageWithOutlinedText(100, 100, balloon, 10, 12, line, core::Black, core::White, font);
    grabFrame();
    const std::vector<std::uint8_t> again = frame;
    platform::clearScreen();
    platform::drawImage(0, 0, backdrop);
    platform::drawImage(100, 100, balloon, {.transparent = true});
    platform::drawOutlinedText(110, 112, line, core::Black, core::White, font);
    grabFrame();
    EXPECT_TRUE(frame == again);
}

// A transparent canvas copies only the parts drawn into: whatever is drawn, wherever, shows when
// the canvas is drawn, exactly as opaque drawing straight onto the screen shows it.
TEST_F(SdlPlatform, ATransparentCanvasShowsEverythingDrawnIntoItWhereverItLies) {
    installSystemFont();
    const int font = platform::createFont("メイリオ", 16);
    const int backdrop = makeImage("backdrop.png", 640, 480, [](int x, int y) { return Rgb{x % 256, y % 256, (x * y) % 256}; });
    const int tile = makeImage("tile.png", 40, 30, [](int x, int y) { return Rgb{255 - x, 100 + y, 60}; });
    const int balloon = makeImage("balloon.png", 120, 40, [](int x, int y) {
        return x < 2 || y < 2 || x >= 118 || y >= 38 ? Rgb{0, 255, 0} : Rgb{230, 230, 200};
    });
    const int canvas = platform::createCanvas(640, 480, false);
    ASSERT_GE(canvas, 0);
    const std::string text = "\x8d\x91\x89\xa4";  // "国王"
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"a box inside one cell", [] { platform::drawBox(40, 40, 60, 60, {255, 0, 0}, true); }},
        {"a box across cell edges", [] { platform::drawBox(31, 63, 97, 130, {0, 0, 255}, true); }},
        {"a box outline", [] { platform::drawBox(200, 100, 330, 250, {255, 255, 0}, false); }},
        {"a box partly off the top left", [] { platform::drawBox(-50, -20, 10, 5, {0, 255, 255}, true); }},
        {"a box partly off the bottom right", [] { platform::drawBox(600, 470, 700, 500, {255, 0, 255}, true); }},
        {"an image partly off the left", [&] { platform::drawImage(-15, 300, tile); }},
        {"an image on the last row and column", [&] { platform::drawImage(620, 455, tile); }},
        {"the whole target cleared", [] { platform::clearScreen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::drawIntoCanvas(canvas));
        c.draw();
        platform::drawToScreen();
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        platform::drawImage(0, 0, canvas);
        grabFrame();
        const std::vector<std::uint8_t> throughCanvas = frame;
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        c.draw();
        if (std::string_view(c.name) == "the whole target cleared") fillScreen(Black);
        grabFrame();
        EXPECT_TRUE(frame == throughCanvas);
    }
    // Text edges are blended into the canvas's alpha, so a canvas does not give the screen's
    // pixels there: only the presence of text and balloon is checked.
    ASSERT_TRUE(platform::drawIntoCanvas(canvas));
    platform::drawOutlinedText(500, 200, text, core::Red, core::White, font);
    platform::drawImageWithOutlinedText(300, 300, balloon, 10, 10, text, core::Black, core::White, font);
    platform::drawToScreen();
    platform::clearScreen();
    platform::drawImage(0, 0, canvas);
    grabFrame();
    int lit = 0;
    for (int y = 195; y < 225; ++y)
        for (int x = 495; x < 540; ++x) lit += at(x, y) == Black ? 0 : 1;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(at(410, 335), (Rgb{230, 230, 200}));
}

// A large blended fill (the dim layer) drawn again over the same picture comes from memory with
// the same pixels; over a picture changed in one pixel it is blended anew.
TEST_F(SdlPlatform, ARepeatedDimOverTheSamePictureGivesTheSamePixelsAndAChangedPictureIsDimmedAnew) {
    const int backdrop = makeImage("backdrop.png", 640, 480, [](int x, int y) { return Rgb{x % 256, y % 256, (x ^ y) % 256}; });
    const auto dimmed = [&](bool changed) {
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        if (changed) platform::drawBox(100, 100, 101, 101, {255, 255, 255}, true);
        platform::drawBox(0, 0, 640, 480, {0, 0, 0}, true, 168);
        grabFrame();
        return frame;
    };
    const std::vector<std::uint8_t> first = dimmed(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dimmed(false) == first) << "repeat " << i;

    // The one pixel, dimmed by a fill too small to be remembered.
    platform::clearScreen();
    platform::drawBox(100, 100, 101, 101, {255, 255, 255}, true);
    platform::drawBox(100, 100, 101, 101, {0, 0, 0}, true, 168);
    grabFrame();
    const Rgb expected = at(100, 100);
    for (int i = 0; i < 3; ++i) {
        frame = dimmed(true);
        EXPECT_EQ(at(100, 100), expected) << "repeat " << i;
        EXPECT_EQ(at(101, 100), (Rgb{first[(100 * 640 + 101) * 4], first[(100 * 640 + 101) * 4 + 1], first[(100 * 640 + 101) * 4 + 2]}));
    }
    EXPECT_TRUE(dimmed(false) == first);
}

// Outlined text: the fill lands on exactly the pixels plain text fills, and every message colour,
// drawn on a background of its own colour where it would vanish, stands out by its ring.
TEST_F(SdlPlatform, OutlinedTextKeepsItsFillAndEveryMessageColourReadsAgainstItsRing) {
    installSystemFont();
    const std::string text = "\x8d\x91\x89\xa4\x82\xa0";  // "国王あ"
    const int font = platform::createFont("メイリオ", 16);
    const auto toColour = [](Rgb c) { return Colour{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)}; };
    const Rgb grey{128, 128, 128};

    platform::clearScreen();
    fillScreen(grey);
    platform::drawText(100, 100, text, toColour(Red), font);
    grabFrame();
    const std::vector<std::uint8_t> plain = frame;
    platform::clearScreen();
    fillScreen(grey);
    platform::drawOutlinedText(100, 100, text, toColour(Red), toColour(Black), font);
    grabFrame();
    int solid = 0, ring = 0;
    for (int y = 90; y < 130; ++y) {
        for (int x = 90; x < 160; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 4;
            const Rgb before{plain[i], plain[i + 1], plain[i + 2]};
            if (before == Red) {
                ++solid;
                EXPECT_EQ(at(x, y), Red) << x << "," << y;
            } else if (before == grey && at(x, y) == Black) {
                ++ring;
            }
        }
    }
    EXPECT_GT(solid, 30);
    EXPECT_GT(ring, 60) << "a ring of the outline colour around the glyphs";

    const platform::Colour colours[] = {core::Black, core::White, core::Red, core::Yellow, core::Blue};
    for (const platform::Colour colour : colours) {
        SCOPED_TRACE(testing::Message() << int(colour.r) << "," << int(colour.g) << "," << int(colour.b));
        const Rgb fill{colour.r, colour.g, colour.b};
        platform::clearScreen();
        fillScreen(fill);
        platform::drawOutlinedText(100, 100, text, colour, core::outlineColour(colour), font);
        grabFrame();
        // The ring as drawn: the commonest pixel that differs from the background.
        std::map<std::tuple<int, int, int>, int> changed;
        for (int y = 90; y < 130; ++y)
            for (int x = 90; x < 160; ++x)
                if (const Rgb p = at(x, y); !(p == fill)) ++changed[{p.r, p.g, p.b}];
        ASSERT_FALSE(changed.empty()) << "the text vanished into its background";
        const auto commonest = std::max_element(changed.begin(), changed.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r, g, b] = commonest->first;
        const double ratio = core::contrastRatio(colour, Colour{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        RecordProperty("contrast", std::to_string(ratio));
        EXPECT_GE(ratio, 4.5) << "ring (" << r << ", " << g << ", " << b << ")";
        EXPECT_GT(commonest->second, 60);
    }
}

TEST_F(SdlPlatform, GlyphCoverageOfShiftJisTexts) {
    installSystemFont();
    const int font = platform::createFont("メイリオ", 16);
    struct Case {
        const char* name;
        std::string text;
        bool covered;
    };
    const Case cases[] = {
        {"ascii", "Veltrask 123", true},
        {"kana and kanji", "\x82\xa0\x83\x41\x8d\x91", true},      // あア国
        {"half-width kana", "\xb1\xb2", true},                     // ｱｲ
        {"circled digit", "\x87\x40", true},                       // ①
        {"user-defined area", "\xf0\x40", false},                  // private use, no glyph
        {"lead byte alone", "\x82", false},
        {"lead byte and a bad trail byte", "\x82\x20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::fontHasGlyphs(c.text, font), c.covered);
    }
    EXPECT_FALSE(platform::fontHasGlyphs("a", -1));
}

// ---- Sound --------------------------------------------------------------------------------

// One second of silence as a 16-bit mono WAV file.
std::string silentWave(int seconds) {
    const std::uint32_t rate = 22050, dataBytes = rate * 2 * static_cast<std::uint32_t>(seconds);
    std::string out;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char(v >> (8 * i))); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

TEST_F(SdlPlatform, AFourthPlayOfAThreePlaySoundCutsTheOldest) {
    writeFile(root / "Data/Sound/long.wav", silentWave(5));
    const int sound = platform::loadSound("Data/Sound/long.wav", 3);
    const int other = platform::loadSound("Data/Sound/long.wav", 1);
    ASSERT_GE(sound, 0);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(platform::isSoundPlaying(sound));
    platform::playSound(sound);
    platform::playSound(sound);
    EXPECT_EQ(platform::sdl::activePlays(sound), 2);
    platform::playSound(sound);
    platform::playSound(sound);
    EXPECT_EQ(platform::sdl::activePlays(sound), 3);
    platform::playSound(other);
    EXPECT_EQ(platform::sdl::activePlays(other), 1);
    EXPECT_EQ(platform::sdl::activePlays(sound), 3);  // handles do not share channels

    platform::setSoundVolume(sound, 300);  // clamped, no effect on the plays
    platform::setSoundVolume(sound, -1);
    platform::stopSound(sound);
    EXPECT_FALSE(platform::isSoundPlaying(sound));
    EXPECT_TRUE(platform::isSoundPlaying(other));
    platform::stopSound(other);
    EXPECT_FALSE(platform::isSoundPlaying(other));
}

TEST_F(SdlPlatform, MusicStreamsFromCompressedDataAndOneTrackPlaysAtATime) {
    // An MP3 made by the lame encoder from a WAV file (scripts/setup.sh installs lame).
    writeFile(root / "in.wav", silentWave(3));
    const std::string mp3 = (root / "Data/Music/a.mp3").string();
    fs::create_directories(root / "Data/Music");
    ASSERT_EQ(run("lame --quiet " + (root / "in.wav").string() + " " + mp3 + " >/dev/null 2>&1"), 0)
        << "the lame encoder failed (scripts/setup.sh installs it)";
    fs::copy_file(mp3, root / "Data/Music/b.mp3");
    const int a = platform::loadSound("Data/Music/a.mp3", 3);
    const int b = platform::loadSound("Data/Music/b.mp3", 3);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    platform::playSound(a);
    EXPECT_TRUE(platform::isSoundPlaying(a));
    platform::playSound(b);
    EXPECT_FALSE(platform::isSoundPlaying(a));
    EXPECT_TRUE(platform::isSoundPlaying(b));
    platform::stopSound(a);  // not playing: b goes on
    EXPECT_TRUE(platform::isSoundPlaying(b));
    platform::stopSound(b);
    EXPECT_FALSE(platform::isSoundPlaying(b));
}

// Where a system driver opens no device (a machine without a sound card), the dummy driver
// takes its place once that driver has stopped on its own thread; sounds loaded, played and
// stopped meanwhile behave as they do on a running output and reach the mixer afterwards.
TEST_F(SdlPlatform, SoundUsedWhileTheOutputStartsReachesTheMixer) {
    writeFile(root / "Data/Sound/long.wav", silentWave(5));
    writeFile(root / "Data/Sound/garbage.wav", "RIFF....WAVE but nothing else");
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);  // with a sound card, the output simply runs at once
    platform::sdl::restartAudioOnSystemDrivers();
    ::unsetenv("SDL_AUDIODRIVER");
    const int effect = platform::loadSound("Data/Sound/long.wav", 2);
    const int quiet = platform::loadSound("Data/Sound/long.wav", 1);
    ASSERT_GE(effect, 0);
    ASSERT_GE(quiet, 0);
    EXPECT_EQ(platform::loadSound("Data/Sound/garbage.wav", 1), -1);
    EXPECT_TRUE(platform::soundOutputRunning());
    platform::setSoundVolume(effect, 100);
    platform::playSound(effect);
    platform::playSound(quiet);
    platform::stopSound(quiet);
    EXPECT_TRUE(platform::isSoundPlaying(effect));
    EXPECT_FALSE(platform::isSoundPlaying(quiet));

    for (int i = 0; i < 300 && platform::sdl::audioStillStarting(); ++i) {
        platform::isSoundPlaying(effect);  // any use hands over once the driver has stopped
        ::usleep(10000);
    }
    ASSERT_FALSE(platform::sdl::audioStillStarting());
    EXPECT_EQ(platform::sdl::activePlays(effect), 1);
    EXPECT_EQ(platform::sdl::activePlays(quiet), 0);
    platform::playSound(effect);
    EXPECT_EQ(platform::sdl::activePlays(effect), 2);  // its two channels were made
    platform::stopSound(effect);
    EXPECT_FALSE(platform::isSoundPlaying(effect));
}

TEST_F(SdlPlatform, BadSoundFilesGiveTheFailureHandle) {
    writeFile(root / "Data/Sound/garbage.wav", "RIFF....WAVE but nothing else");
    writeFile(root / "Data/Music/garbage.mp3", std::string(4000, '\x17'));
    // Claims the mixer would take at their word: a data chunk or a RIFF chunk past the end.
    std::string wave = silentWave(1);
    wave.replace(40, 4, "\xf0\xff\xff\xff");
    writeFile(root / "Data/Sound/data_past_end.wav", wave);
    wave = silentWave(1);
    wave.replace(4, 4, std::string("\0\0\0\x10", 4));
    writeFile(root / "Data/Sound/riff_past_end.wav", wave);
    writeFile(root / "Data/Sound/cut_short.wav", silentWave(1).substr(0, 30000));
    // Tags alone, or tags followed by no MPEG frame, play nothing.
    const std::string tag = std::string("ID3\x04\0\0\0\0\x08\0", 10) + std::string(1024, '\0');
    writeFile(root / "Data/Music/tag_only.mp3", tag);
    writeFile(root / "Data/Music/tag_and_garbage.mp3", tag + std::string(4000, '\x17'));
    for (const char* path : {"Data/Sound/missing.wav", "Data/Sound/garbage.wav", "Data/Music/garbage.mp3",
                             "Data/Sound/data_past_end.wav", "Data/Sound/riff_past_end.wav",
                             "Data/Sound/cut_short.wav", "Data/Music/tag_only.mp3",
                             "Data/Music/tag_and_garbage.mp3"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::loadSound(path, 3), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        if (std::string_view(path).find("past_end") != std::string_view::npos ||
            std::string_view(path).find("tag_") != std::string_view::npos) {
            EXPECT_NE(said.find(path), std::string::npos) << said;
        }
    }
    platform::playSound(-1);
    platform::stopSound(-1);
    platform::setSoundVolume(-1, 100);
    EXPECT_FALSE(platform::isSoundPlaying(-1));
}

// ---- Input --------------------------------------------------------------------------------

TEST_F(SdlPlatform, ScriptedInputIsTakenOneFramePerMessagePump) {
    platform::sdl::queueInput({{platform::KeyZ, platform::KeyUp}, platform::PadButton2, false});
    platform::sdl::queueInput({{platform::KeyEscape}, 0, false});
    platform::sdl::queueInput({{}, 0, true});
    platform::KeyboardState keys{};

    ASSERT_TRUE(platform::processMessages());
    platform::readKeyboard(keys);
    EXPECT_TRUE(keys[platform::KeyZ]);
    EXPECT_TRUE(keys[platform::KeyUp]);
    EXPECT_FALSE(keys[platform::KeyX]);
    EXPECT_EQ(platform::readJoypad(), platform::PadButton2);
    EXPECT_FALSE(platform::isEscapeDown());

    ASSERT_TRUE(platform::processMessages());
    platform::readKeyboard(keys);
    EXPECT_FALSE(keys[platform::KeyZ]);
    EXPECT_TRUE(platform::isEscapeDown());
    EXPECT_EQ(platform::readJoypad(), 0u);

    EXPECT_FALSE(platform::processMessages());  // the window was closed
    EXPECT_EQ(platform::sdl::queuedInputFrames(), 0u);
}

TEST_F(SdlPlatform, KeysStayHeldWhenTheScriptRunsDry) {
    platform::sdl::queueInput({{platform::KeyX}, 0, false});
    ASSERT_TRUE(platform::processMessages());
    ASSERT_TRUE(platform::processMessages());
    platform::KeyboardState keys{};
    platform::readKeyboard(keys);
    EXPECT_TRUE(keys[platform::KeyX]);
}

// SIGTERM ends start-up (and a tool that runs no frames) at once, as by default; once frames
// run, it ends the frame loop at its next message pump, whatever the frame was doing.
TEST_F(SdlPlatform, TerminationSignalsEndTheFrameLoop) {
    const auto handler = [] {
        struct sigaction now {};
        ::sigaction(SIGTERM, nullptr, &now);
        return now.sa_handler;
    };
    EXPECT_EQ(handler(), SIG_DFL) << "before the first frame";
    ASSERT_TRUE(platform::processMessages());
    EXPECT_NE(handler(), SIG_DFL);
    ASSERT_EQ(::raise(SIGTERM), 0);  // the test process lives on: the handler only notes it
    EXPECT_FALSE(platform::processMessages());
    EXPECT_FALSE(platform::processMessages());
    platform::shutdown();
    EXPECT_EQ(handler(), SIG_DFL) << "after shutdown";
    platform::Config config;
    ASSERT_TRUE(platform::sdl::initHeadless(config));
    EXPECT_TRUE(platform::processMessages()) << "a new run starts afresh";
}

// ---- Data files ---------------------------------------------------------------------------

TEST_F(SdlPlatform, DataFilesComeFromTheFolderAndFromTheArchiveThatStandsInForIt) {
    writeFile(root / "Data/Info/const.csv", "FOLDER,1\r\n");
    writeFile(root / "Data/Info/only_in_folder.csv", "folder only\r\n");
    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), "FOLDER,1\r\n");
    EXPECT_EQ(platform::readDataFile("Data\\Info\\const.csv"), "FOLDER,1\r\n");
    EXPECT_EQ(platform::readDataFile("./Data/Info/const.csv"), "FOLDER,1\r\n");
    EXPECT_FALSE(platform::readDataFile("Data/Info/missing.csv"));
    EXPECT_FALSE(platform::readDataFile("Data/Info"));  // a folder is not a file

    // The archive holds the folder's contents; made with python's zipfile module.
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('Info/const.csv', 'ARCHIVE,2\\r\\n' * 100)\n"
        "    z.writestr('Img/only_in_archive.txt', 'archive only')\n";
    writeFile(root / "make_zip.py", script);
    ASSERT_EQ(run("python3 " + (root / "make_zip.py").string() + " " + (root / "Data.dat").string()), 0);
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));  // mounts the new archive

    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "ARCHIVE,2\r\n";
    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), expected);
    EXPECT_EQ(platform::readDataFile("Data/Img/only_in_archive.txt"), "archive only");
    EXPECT_EQ(platform::readDataFile("Data/Info/only_in_folder.csv"), "folder only\r\n");
}

// Music tracks are read from their files while they play (only the head at loading); from an
// archive they are read whole first. Fonts are read whole, from the folder or the archive.
// Tracks that change on disk after loading stay silent, never crash.
TEST_F(SdlPlatform, FontsAndMusicComeFromTheArchiveAndTracksMayChangeOnDisk) {
    ASSERT_TRUE(fs::exists(SystemFont)) << "no " << SystemFont << " (scripts/setup.sh installs it)";
    writeFile(root / "in.wav", silentWave(2));
    fs::create_directories(root / "staging");
    ASSERT_EQ(run("lame --quiet " + (root / "in.wav").string() + " " + (root / "staging/a.mp3").string() +
                  " >/dev/null 2>&1"),
              0)
        << "the lame encoder failed (scripts/setup.sh installs it)";
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.write(sys.argv[2], 'Font/zipped.ttc')\n"
        "    z.write(sys.argv[3], 'Music/zipped.mp3', zipfile.ZIP_DEFLATED)\n";
    writeFile(root / "make_zip.py", script);
    ASSERT_EQ(run("python3 " + (root / "make_zip.py").string() + " " + (root / "Data.dat").string() + " " +
                  SystemFont + " " + (root / "staging/a.mp3").string()),
              0);
    fs::create_directories(root / "Data/Music");
    fs::copy_file(root / "staging/a.mp3", root / "Data/Music/gone.mp3");
    fs::copy_file(root / "staging/a.mp3", root / "Data/Music/spoilt.mp3");
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));  // mounts the new archive

    ASSERT_TRUE(platform::registerFontFile("Data/Font/zipped.ttc"));
    const int font = platform::createFont("メイリオ", 20);
    ASSERT_GE(font, 0);
    EXPECT_EQ(platform::textWidth("\x82\xa0\x82\xa2", font), 40);  // "あい"
    const int zipped = platform::loadSound("Data/Music/zipped.mp3", 1);
    ASSERT_GE(zipped, 0);
    platform::playSound(zipped);
    EXPECT_TRUE(platform::isSoundPlaying(zipped));
    platform::stopSound(zipped);

    // Changed on disk after loading: a track removed, a track overwritten with garbage.
    const int gone = platform::loadSound("Data/Music/gone.mp3", 1);
    const int spoilt = platform::loadSound("Data/Music/spoilt.mp3", 1);
    ASSERT_GE(gone, 0);
    ASSERT_GE(spoilt, 0);
    fs::remove(root / "Data/Music/gone.mp3");
    writeFile(root / "Data/Music/spoilt.mp3", std::string(5000, '\x17'));
    for (int track : {gone, spoilt}) {
        platform::playSound(track);
        EXPECT_FALSE(platform::isSoundPlaying(track));
    }
}

TEST_F(SdlPlatform, AnArchiveThatIsNotAZipLeavesTheFolderInUse) {
    writeFile(root / "Data/Info/const.csv", "FOLDER,1\r\n");
    writeFile(root / "Data.dat", "not a zip");
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), "FOLDER,1\r\n");
}

// ---- User files ---------------------------------------------------------------------------

TEST_F(SdlPlatform, AtomicWriteReplacesTheFileAndKeepsTheOldOneAsBackup) {
    const std::string path = (root / "Save/a.sav").string();
    ASSERT_TRUE(platform::ensureFolder((root / "Save").string()));
    EXPECT_FALSE(platform::readUserFile(path));

    ASSERT_EQ(platform::writeUserFileAtomically(path, "first", true), platform::FileError::None);
    EXPECT_EQ(platform::readUserFile(path), "first");
    EXPECT_FALSE(fs::exists(path + ".bak"));  // nothing to keep yet

    ASSERT_EQ(platform::writeUserFileAtomically(path, "second", true), platform::FileError::None);
    EXPECT_EQ(platform::readUserFile(path), "second");
    EXPECT_EQ(platform::readUserFile(path + ".bak"), "first");

    ASSERT_EQ(platform::writeUserFileAtomically(path, std::string(200000, 'x'), false), platform::FileError::None);
    EXPECT_EQ(platform::readUserFile(path)->size(), 200000u);
    EXPECT_EQ(platform::readUserFile(path + ".bak"), "first");  // untouched without keepBackup
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    ASSERT_EQ(platform::writeUserFileAtomically(path, "", false), platform::FileError::None);
    EXPECT_EQ(platform::readUserFile(path), "");
}

TEST_F(SdlPlatform, AFailedWriteLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        bool keepBackup;
        std::function<bool(const fs::path& folder)> breakIt;  // false: cannot be arranged here
    };
    const Case cases[] = {
        {"temporary file blocked by a folder with content", false,
         [](const fs::path& folder) { return fs::create_directories(folder / "a.sav.tmp/inside"); }},
        {"backup blocked by a folder with content", true,
         [](const fs::path& folder) {
             fs::create_directories(folder / "a.sav.bak/inside");
             return true;
         }},
        {"folder not writable", false,
         [](const fs::path& folder) {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return ::access(folder.c_str(), W_OK) != 0;  // the superuser writes anyway
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / ("Save" + std::to_string(n++));
        const std::string path = (folder / "a.sav").string();
        ASSERT_TRUE(platform::ensureFolder(folder.string()));
        ASSERT_EQ(platform::writeUserFileAtomically(path, "old content", false), platform::FileError::None);
        if (!c.breakIt(folder)) {
            fs::permissions(folder, fs::perms::owner_all);
            continue;
        }
        EXPECT_NE(platform::writeUserFileAtomically(path, "new content", c.keepBackup), platform::FileError::None);
        EXPECT_EQ(platform::readUserFile(path), "old content");
        fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST_F(SdlPlatform, OnlyRegularFilesWithinTheLimitAreReadAndPipesNeverBlock) {
    writeFile(root / "small.sav", "12345");
    fs::create_directories(root / "folder.sav");
    ASSERT_EQ(::mkfifo((root / "pipe.sav").c_str(), 0600), 0);
    std::ofstream(root / "huge.sav").close();
    fs::resize_file(root / "huge.sav", 1'000'000'000);  // sparse: no disk space, never read

    struct Case {
        const char* file;
        std::size_t limit;
        platform::FileError error;
    };
    const Case cases[] = {
        {"small.sav", 5, platform::FileError::None},
        {"small.sav", 4, platform::FileError::TooLarge},
        {"huge.sav", 100'000'000, platform::FileError::TooLarge},
        {"folder.sav", 100, platform::FileError::NotAFile},
        {"pipe.sav", 100, platform::FileError::NotAFile},
        {"missing.sav", 100, platform::FileError::Missing},
        {"small.sav/below", 100, platform::FileError::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const platform::UserFileRead read = platform::readUserFile((root / c.file).string(), c.limit);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes.has_value(), c.error == platform::FileError::None);
    }
    EXPECT_EQ(platform::readUserFile((root / "small.sav").string(), 5).bytes, "12345");

    // Saving over something that is not a regular file leaves it alone, and never waits on a pipe.
    for (const char* target : {"folder.sav", "pipe.sav"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(platform::writeUserFileAtomically((root / target).string(), "new", true), platform::FileError::NotAFile);
        EXPECT_FALSE(fs::is_regular_file(root / target));
        EXPECT_FALSE(fs::exists(root / (std::string(target) + ".bak")));
    }
    EXPECT_EQ(platform::writeUserFileAtomically((root / "no folder/a.sav").string(), "x", true),
              platform::FileError::Missing);
}

// A temporary file left behind by an earlier save, whatever it is, never stops the next save.
TEST_F(SdlPlatform, AStaleTemporaryFileOfAnyKindIsReplaced) {
    const std::map<std::string, std::function<void(const fs::path&)>> stale = {
        {"file", [](const fs::path& p) { writeFile(p, "half a save"); }},
        {"link to nowhere", [](const fs::path& p) { fs::create_symlink("/nonexistent/veltrask", p); }},
        {"link to a file", [this](const fs::path& p) {
             writeFile(root / "elsewhere", "not to be written");
             fs::create_symlink(root / "elsewhere", p);
         }},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"empty folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    int n = 0;
    for (const auto& [kind, make] : stale) {
        SCOPED_TRACE(kind);
        const fs::path folder = root / ("Save" + std::to_string(n++));
        ASSERT_TRUE(platform::ensureFolder(folder.string()));
        const std::string path = (folder / "a.sav").string();
        ASSERT_EQ(platform::writeUserFileAtomically(path, "old", false), platform::FileError::None);
        make(path + ".tmp");
        make(path + ".bak.tmp");
        EXPECT_EQ(platform::writeUserFileAtomically(path, "new", true), platform::FileError::None);
        EXPECT_EQ(platform::readUserFile(path), "new");
        EXPECT_EQ(platform::readUserFile(path + ".bak"), "old");
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    }
    EXPECT_EQ(readFile(root / "elsewhere"), "not to be written");
}

// The kilobytes of memory in use before `work` and the most in use while it ran, from the
// system's own count; empty where the high-water mark cannot be reset first (earlier tests
// would then count).
std::optional<std::pair<long, long>> residentKbBeforeAndPeak(const std::function<void()>& work) {
    const auto field = [](const char* name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
        return -1L;
    };
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    const long before = field("VmRSS:");
    work();
    if (!reset || before <= 0) return std::nullopt;
    return std::pair{before, field("VmHWM:")};
}

TEST_F(SdlPlatform, SavingOverAGigabyteFileKeepsItAsBackupWithoutReadingIt) {
    const fs::path folder = root / "Save";
    ASSERT_TRUE(platform::ensureFolder(folder.string()));
    const std::string path = (folder / "a.sav").string();
    std::ofstream(path).close();
    fs::resize_file(path, 1'000'000'000);  // sparse: no disk space
    const auto memory = residentKbBeforeAndPeak([&] {
        EXPECT_EQ(platform::writeUserFileAtomically(path, "new", true), platform::FileError::None);
    });
    EXPECT_EQ(platform::readUserFile(path), "new");
    EXPECT_EQ(fs::file_size(path + ".bak"), 1'000'000'000u);
    if (!memory) GTEST_SKIP() << "the peak memory cannot be reset here (/proc/self/clear_refs)";
    EXPECT_LT(memory->second - memory->first, 64 * 1024) << "kB more in use while saving";
}

// Where the file system cannot give the old file a second name, it is copied a piece at a time.
TEST_F(SdlPlatform, TheBackupCopyHoldsOnlyAPieceOfTheFileAtATime) {
    const fs::path folder = root / "Save";
    ASSERT_TRUE(platform::ensureFolder(folder.string()));
    const std::string path = (folder / "a.sav").string();
    std::string piece(1 << 20, '\0');
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 7 + i / 251);
    // Large enough that holding the file would show through whatever else the process faults in
    // meanwhile (the platform's own threads).
    constexpr int Pieces = 128;
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < Pieces; ++i) out << static_cast<char>(i) << piece;
    }
    writeFile(path + ".bak", "an older backup");
    const auto memory = residentKbBeforeAndPeak([&] {
        EXPECT_EQ(platform::sdl::copyAsBackup(path, path + ".bak"), platform::FileError::None);
    });
    ASSERT_EQ(fs::file_size(path + ".bak"), fs::file_size(path));
    std::ifstream original(path, std::ios::binary), copy(path + ".bak", std::ios::binary);
    std::string a(piece.size() + 1, '\0'), b = a;
    for (int i = 0; i < Pieces; ++i) {
        original.read(a.data(), static_cast<std::streamsize>(a.size()));
        copy.read(b.data(), static_cast<std::streamsize>(b.size()));
        ASSERT_TRUE(a == b) << "piece " << i;
    }
    EXPECT_FALSE(fs::exists(path + ".bak.tmp"));
    if (!memory) GTEST_SKIP() << "the peak memory cannot be reset here (/proc/self/clear_refs)";
    EXPECT_LT(memory->second - memory->first, 64 * 1024) << "kB more in use while copying 128 MB";
}

// Data files: only regular files are opened, and none larger than its kind allows is read; a
// refused file reads as unreadable, and the platform says which and why. A pipe with no writer
// is never waited on (this test would hang).
TEST_F(SdlPlatform, DataFilesThatAreNoFilesOrTooLargeAreRefusedUnread) {
    const fs::path data = root / "Data";
    fs::create_directories(data / "Info");
    fs::create_directories(data / "Sound");
    fs::create_directories(data / "Font");
    fs::create_directories(data / "Script");
    ASSERT_EQ(::mkfifo((data / "Info/pipe.csv").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((data / "Sound/pipe.wav").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((data / "Font/pipe.ttc").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", data / "Info/zero.csv");
    fs::create_symlink("/dev/zero", data / "Img/zero.png");
    fs::create_directories(data / "Info/folder.csv");
    const auto sparse = [&](const char* name, std::uintmax_t size) {
        std::ofstream(data / name).close();
        fs::resize_file(data / name, size);
    };
    const std::uint64_t MiB = 1 << 20;
    sparse("Info/big.csv", platform::dataFileLimit("x.csv") + 1);
    sparse("Script/big.txt", platform::dataFileLimit("x.txt") + 1);
    sparse("Img/big.png", platform::dataFileLimit("x.png") + 1);
    sparse("Sound/big.wav", platform::dataFileLimit("x.wav") + 1);
    sparse("Font/big.ttc", platform::dataFileLimit("x.ttc") + 1);
    sparse("Info/at_limit.csv", platform::dataFileLimit("x.csv"));
    EXPECT_GE(platform::dataFileLimit("x.ttc"), 64 * MiB) << "room for the usual Japanese system fonts";

    struct Case {
        const char* path;
        const char* why;  // in the platform's line
    };
    const Case cases[] = {
        {"Data/Info/pipe.csv", "not a regular file"}, {"Data/Sound/pipe.wav", "not a regular file"},
        {"Data/Font/pipe.ttc", "not a regular file"}, {"Data/Info/zero.csv", "not a regular file"},
        {"Data/Img/zero.png", "not a regular file"},  {"Data/Info/folder.csv", "not a regular file"},
        {"Data/Info/big.csv", "more than"},           {"Data/Script/big.txt", "more than"},
        {"Data/Img/big.png", "more than"},            {"Data/Sound/big.wav", "more than"},
        {"Data/Font/big.ttc", "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string_view path(c.path);
        testing::internal::CaptureStderr();
        if (path.ends_with(".ttc")) {
            EXPECT_FALSE(platform::registerFontFile(path));
        } else if (path.ends_with(".wav")) {
            EXPECT_EQ(platform::loadSound(path, 1), -1);
        } else if (path.ends_with(".png")) {
            EXPECT_EQ(platform::loadImage(path), -1);
        }
        EXPECT_FALSE(platform::readDataFile(path));
        const std::string said = testing::internal::GetCapturedStderr();
        const std::size_t line = said.find(std::string(c.path) + " refused: ");
        EXPECT_NE(line, std::string::npos) << said;
        EXPECT_NE(said.find(c.why, line), std::string::npos) << said;
    }
    EXPECT_EQ(platform::readDataFile("Data/Info/at_limit.csv")->size(), platform::dataFileLimit("x.csv"));
}

// A picture is refused by the size it declares, before any pixel is decoded: a small file may
// declare a gigabyte of pixels.
TEST_F(SdlPlatform, PicturesDeclaringMoreThanTheLargestSideAreRefused) {
    writeImage("largest.png", platform::MaxPictureSide, 1, [](int, int) { return Red; });
    writeImage("wide.png", platform::MaxPictureSide + 1, 1, [](int, int) { return Red; });
    writeImage("tall.png", 1, platform::MaxPictureSide + 1, [](int, int) { return Red; });
    // A header declaring 16384 x 16384 pixels, the rows cut short after it.
    std::string huge = readFile(root / "Data/Img/wide.png");
    huge.replace(16, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));
    writeFile(root / "Data/Img/huge.png", huge);

    const int largest = platform::loadImage("Data/Img/largest.png");
    int w = 0, h = 0;
    ASSERT_TRUE(platform::imageSize(largest, w, h));
    EXPECT_EQ(w, platform::MaxPictureSide);
    for (const char* path : {"Data/Img/wide.png", "Data/Img/tall.png", "Data/Img/huge.png"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::loadImage(path), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(path) + " refused: declares"), std::string::npos) << said;
    }
}

// The same rules hold inside the archive: an entry is refused by the length the archive
// declares for it, before it is unpacked.
TEST_F(SdlPlatform, ArchiveEntriesLargerThanTheirKindAllowsAreRefused) {
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('Info/const.csv', 'ARCHIVE,2\\r\\n')\n"
        "    z.writestr('Info/big.csv', bytes(int(sys.argv[2]) + 1))\n";
    writeFile(root / "make_zip.py", script);
    ASSERT_EQ(run("python3 " + (root / "make_zip.py").string() + " " + (root / "Data.dat").string() + " " +
                  std::to_string(platform::dataFileLimit("x.csv"))),
              0);
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), "ARCHIVE,2\r\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::readDataFile("Data/Info/big.csv"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Data/Info/big.csv refused: "), std::string::npos) << said;
}

TEST_F(SdlPlatform, EnsureFolderMakesParentsAndFailsThroughAFile) {
    const fs::path nested = root / "one/two/three";
    EXPECT_TRUE(platform::ensureFolder(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(platform::ensureFolder(nested.string()));  // already there
    EXPECT_TRUE(platform::ensureFolder(nested.string() + "/"));
    writeFile(root / "plain", "x");
    EXPECT_FALSE(platform::ensureFolder((root / "plain/below").string()));
    EXPECT_FALSE(platform::ensureFolder(""));
}

// ---- Dialogs ------------------------------------------------------------------------------

// A stand-in zenity on PATH records its arguments and answers as told.
class SdlDialogs : public SdlPlatform {
protected:
    void SetUp() override {
        SdlPlatform::SetUp();
        bin = root / "bin";
        fs::create_directories(bin);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        SdlPlatform::TearDown();
    }
    void fakeZenity(const std::string& answer, int status) {
        writeFile(bin / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                      (root / "args").string() + "\"\nprintf '%s\\n' '" + answer + "'\nexit " +
                                      std::to_string(status) + "\n");
        fs::permissions(bin / "zenity", fs::perms::owner_all);
    }
    std::vector<std::string> arguments() {
        std::vector<std::string> lines;
        std::ifstream in(root / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    platform::FileDialog saveDialog() {
        platform::FileDialog d;
        d.title = "\x95\xdb\x91\xb6";  // "保存"
        d.filterDescription = "*.sav(sav\x83\x74\x83\x40\x83\x43\x83\x8b)";  // "*.sav(savファイル)"
        d.filterPattern = "*.sav";
        d.defaultExtension = "sav";
        d.initialFolder = "Save";
        d.initialName = "last.sav";
        d.confirmOverwrite = true;
        return d;
    }
    fs::path bin;
    std::string oldPath;
};

TEST_F(SdlDialogs, SaveDialogPassesItsSettingsAsArgumentsWithoutAShell) {
    fakeZenity("/home/p/my game; rm -rf x", 0);
    const auto chosen = platform::showSaveDialog(saveDialog());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, "/home/p/my game; rm -rf x.sav");  // spaces and ';' are just characters
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const std::vector<std::string> expected{
        "--file-selection",
        fromUtf8(u8"--title=保存"),
        "--save",
        "--confirm-overwrite",
        fromUtf8(u8"--file-filter=*.sav(savファイル) | *.sav"),
        std::string("--filename=") + cwd + "/Save/last.sav",
    };
    EXPECT_EQ(arguments(), expected);
}

TEST_F(SdlDialogs, AnInstalledGameOpensTheDialogInThePlayersFolder) {
    fakeZenity("", 1);
    platform::sdl::setUserRoot((root / "user").string());
    EXPECT_FALSE(platform::showSaveDialog(saveDialog()));
    platform::sdl::setUserRoot(".");
    const auto args = arguments();
    const std::string expected = "--filename=" + (root / "user/Save/last.sav").string();
    EXPECT_NE(std::find(args.begin(), args.end(), expected), args.end());
}

TEST_F(SdlDialogs, AnswersAndTheDefaultExtension) {
    struct Case {
        const char* answer;
        int status;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"/s/game.sav", 0, "/s/game.sav"},
        {"/s/game", 0, "/s/game.sav"},
        {"/s/game.backup", 0, "/s/game.backup"},
        {"/s.d/game", 0, "/s.d/game.sav"},
        {"/s/.hidden", 0, "/s/.hidden.sav"},
        {"/s/game.sav", 1, std::nullopt},  // cancelled
        {"", 0, std::nullopt},
        {"/s/game.sav", 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fakeZenity(c.answer, c.status);
        platform::FileDialog open = saveDialog();
        open.mustExist = true;
        EXPECT_EQ(platform::showOpenDialog(open), c.chosen);
        const auto args = arguments();
        EXPECT_EQ(std::count(args.begin(), args.end(), "--save"), 0);
    }
}

TEST_F(SdlDialogs, TheDialogsOpenOnTheFileChosenLast) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char* folder;
        const char* lastName;
        std::string start;
    };
    const Case cases[] = {
        {"Save", "", std::string(cwd) + "/Save/"},  // the folder, no name chosen
        {"Save", "last.sav", std::string(cwd) + "/Save/last.sav"},
        {"Save", "/home/p/games/last.sav", "/home/p/games/last.sav"},  // the full path a dialog gave
        {"/srv/saves", "b.sav", "/srv/saves/b.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastName);
        platform::FileDialog d = saveDialog();
        d.initialFolder = c.folder;
        d.initialName = c.lastName;
        EXPECT_EQ(platform::sdl::dialogStartPath(d), c.start);
    }
    fakeZenity("/home/p/games/last.sav", 0);
    platform::FileDialog d = saveDialog();
    d.initialName = "/home/p/games/last.sav";
    ASSERT_TRUE(platform::showSaveDialog(d));
    const auto args = arguments();
    EXPECT_EQ(std::count(args.begin(), args.end(), "--filename=/home/p/games/last.sav"), 1);
}

TEST_F(SdlDialogs, ChildrenGetAUtf8LocaleWhenTheGameHasNone) {
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"PATH=/bin", "LANG=C"}, {"PATH=/bin", "LANG=C", "LC_ALL=C.UTF-8"}},
        {{"LC_ALL=POSIX", "LANG=ja_JP.UTF-8"}, {"LANG=ja_JP.UTF-8", "LC_ALL=C.UTF-8"}},
        {{"LANG=ja_JP.UTF-8"}, {"LANG=ja_JP.UTF-8"}},
        {{"LC_ALL=", "LC_CTYPE=en_US.utf8"}, {"LC_ALL=", "LC_CTYPE=en_US.utf8"}},
        {{}, {"LC_ALL=C.UTF-8"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage = c.env;
        std::vector<char*> env;
        for (std::string& e : storage) env.push_back(e.data());
        env.push_back(nullptr);
        EXPECT_EQ(platform::sdl::utf8Environment(env.data()), c.expected);
    }
}

TEST_F(SdlDialogs, WarningsGoThroughZenityAsPlainUtf8Text) {
    writeFile(bin / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (root / "args").string() +
                                  "\"\nprintf '%s\\n' \"$LC_ALL\" > \"" + (root / "locale").string() + "\"\nexit 0\n");
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    const char* lcAll = std::getenv("LC_ALL");
    const std::string oldLcAll = lcAll ? lcAll : "";
    ::setenv("LC_ALL", "C", 1);
    const std::string text = fromUtf8(u8"セーブファイルを読み込めませんでした。\n<b>&");
    EXPECT_TRUE(platform::sdl::showZenityWarning(text, "errer"));
    ::setenv("LC_ALL", oldLcAll.c_str(), 1);
    const std::vector<std::string> expected{"--warning", "--no-markup", "--title=errer",
                                            "--text=" + fromUtf8(u8"セーブファイルを読み込めませんでした。"), "<b>&"};
    EXPECT_EQ(arguments(), expected);  // one argument; the recorder splits it at the line break
    std::ifstream in(root / "locale");
    std::string locale;
    std::getline(in, locale);
    EXPECT_EQ(locale, "C.UTF-8");
}

TEST_F(SdlDialogs, MissingZenityIsACancelWithAWarning) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::showSaveDialog(saveDialog()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("zenity"), std::string::npos);
}

// Texts rendered ahead on the worker thread give the very pixels and widths of texts rendered as
// they are drawn, drawn alone or over a balloon; a platform shut down while texts are still being
// rendered ahead stops cleanly.
TEST_F(SdlPlatform, TextsRenderedAheadDrawTheSamePixelsAndWidthsAsTextsRenderedWhenDrawn) {
    installSystemFont();
    // Two fonts of one size: the first renders as it draws, the second has its texts made ahead.
    const int asDrawn = platform::createFont("メイリオ", 16);
    const int ahead = platform::createFont("メイリオ", 16);
    ASSERT_GE(ahead, 0);
    const int balloon = makeImage("balloon.png", 120, 40, [](int x, int y) {
        return x < 2 || y < 2 || x >= 118 || y >= 38 ? Rgb{0, 255, 0} : Rgb{230, 230, 200 + x / 2};
    });
    const int backdrop = makeImage("backdrop.png", 640, 480, [](int x, int y) { return Rgb{x % 256, y % 256, (x ^ y) % 256}; });
    ASSERT_GE(balloon, 0);
    const std::vector<std::string> texts = {"\x8d\x91\x89\xa4\x82\xa0 ok", "\x82\xa9\x82\xc8", "Wide text that runs past the balloon"};
    for (const std::string& text : texts) platform::prepareOutlinedText(text, core::Black, core::White, ahead);
    platform::prepareOutlinedText("\x8d\x91", core::Red, core::outlineColour(core::Red), ahead);
    platform::finishPreparedTexts();

    const auto draw = [&](int font, const std::string& text, platform::Colour colour) {
        platform::clearScreen();
        platform::drawImage(0, 0, backdrop);
        platform::drawImageWithOutlinedText(100, 100, balloon, 10, 12, text, colour, core::outlineColour(colour), font);
        platform::drawOutlinedText(300, 300, text, colour, core::outlineColour(colour), font);
        grabFrame();
        return frame;
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::textWidth(text, ahead), platform::textWidth(text, asDrawn));
        EXPECT_TRUE(draw(ahead, text, core::Black) == draw(asDrawn, text, core::Black));
    }
    EXPECT_TRUE(draw(ahead, "\x8d\x91", core::Red) == draw(asDrawn, "\x8d\x91", core::Red));
    // A text not asked for ahead is rendered as it is drawn; so is one asked for and drawn at once,
    // before the worker may have finished it.
    EXPECT_TRUE(draw(ahead, "\x89\xa4", core::Black) == draw(asDrawn, "\x89\xa4", core::Black));
    platform::prepareOutlinedText("\x82\xa0\x82\xa2", core::Black, core::White, ahead);
    EXPECT_TRUE(draw(ahead, "\x82\xa0\x82\xa2", core::Black) == draw(asDrawn, "\x82\xa0\x82\xa2", core::Black));

    for (int i = 0; i < 300; ++i) platform::prepareOutlinedText(std::to_string(i), core::Black, core::White, ahead);
    // The fixture shuts the platform down with most of these still waiting.
}

}  // namespace
