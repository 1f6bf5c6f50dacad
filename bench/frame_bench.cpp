// Cost of one software-rendered offscreen frame (clear, 6 layers of 300 colour-keyed 46 x 24
// tiles, 20 texts, present) and the start-up time to the first frame of the real game.
#include "app/game.h"
#include "platform/sdl/sdl_extras.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Measures the renderer on a made-up scene, then the real game's way from platform start to its
// first frame. The made-up scene comes from a temporary data root; its tiles, font and texts are
// prepared before the timed loop, so the loop covers clearing, drawing and presenting. Both
// benchmarks point the platform at a data root before starting it headless. After a full run they
// shut it down and set the root back to ".", so that the next run starts it anew.
const char* const SystemFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

platform::Config gameConfig() {
    platform::Config config;
    config.windowTitle = "Veltrask";
    config.iconPath = "Data/Img/icon.png";
    config.archiveExtension = "dat";
    return config;
}

// A data root with a sheet of 14 x 30 isometric tiles (a diamond on pure green) and the font.
struct BenchData {
    fs::path root;
    BenchData() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/veltrask-bench-XXXXXX";
        root = ::mkdtemp(pattern) ? pattern : "/tmp";
        fs::create_directories(root / "Data/Img");
        fs::create_directories(root / "Data/Font");
        // 14 columns of 46 and 30 rows of 24 fill the sheet exactly, which gives 420 tiles.
        const int w = 644, h = 720;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Position within the tile. The test below is multiplied through by 23 * 12 = 276
                // to stay in integers: (0, 12) gives 276 and is inside, (0, 0) gives 552 and is
                // outside.
                const int tx = x % 46, ty = y % 24;
                // Inside the diamond |tx - 23| / 23 + |ty - 12| / 12 <= 1.
                const bool inside = std::abs(tx - 23) * 12 + std::abs(ty - 12) * 23 <= 23 * 12;
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                // The cast wraps at 256, so x = 300 gives 44.
                p[0] = inside ? static_cast<std::uint8_t>(x) : 0;
                // Green stays within 100 to 199 inside the diamond, so no inside pixel can match
                // the pure green key.
                p[1] = inside ? static_cast<std::uint8_t>(100 + y % 100) : 255;
                p[2] = inside ? 60 : 0;
                p[3] = 255;
            }
        }
        platform::sdl::writePng((root / "Data/Img/chip.png").string(), w, h, rgba);
        std::error_code ec;
        // With the error code a failed link does not throw, so the benchmark still runs where the
        // system font is absent.
        fs::create_symlink(SystemFont, root / "Data/Font/meiryo.ttc", ec);
    }
    ~BenchData() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_SoftwareFrame(benchmark::State& state) {
    // Static, so the sheet is written once and shared by every call of this function.
    static BenchData data;
    platform::sdl::setDataRoot(data.root.string());
    if (!platform::sdl::initHeadless(gameConfig())) {
        state.SkipWithError("the offscreen platform cannot start");
        return;
    }
    platform::registerFontFile("Data/Font/meiryo.ttc");
    const int font = platform::createFont("メイリオ", 16);
    const int sheet = platform::loadImage("Data/Img/chip.png");
    std::vector<int> tiles;
    // Tile i sits in column i % 14 and row i / 14: tile 15 is cut at (46, 24).
    for (int i = 0; i < 420; ++i) tiles.push_back(platform::cutImage(sheet, 46 * (i % 14), 24 * (i / 14), 46, 24));
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) texts.push_back(core::format("資金 %12lld 第%d週", 5000LL * (i + 1), i + 1));
    const bool changingText = state.range(0) != 0;

    // Makes the changing texts new in every iteration: frame 3 draws 30 and 31, frame 4 draws 40
    // and 41.
    long long frame = 0;
    for (auto _ : state) {
        platform::clearScreen();
        for (int layer = 0; layer < 6; ++layer) {
            for (int i = 0; i < 300; ++i) {
                // Columns step by 24, less than a tile's width of 46, so neighbours overlap; odd
                // layers shift by 12. For i = 29 on layer 1, x is 24 - 23 + 12 = 13 and y is 48 +
                // 6 - 12 = 42.
                const int x = 24 * (i % 28) - 23 + (layer % 2) * 12;
                const int y = 12 * (i / 28) * 4 + layer * 6 - 12;
                // Stepping by 7 walks through 60 tiles before repeating, and the layer number
                // shifts the start, so no two layers share a tile.
                platform::drawImage(x, y, tiles[static_cast<std::size_t>((i * 7 + layer) % 420)], {.transparent = true});
            }
        }
        for (int i = 0; i < 20; ++i) {
            // With changing text, two texts per frame are new (a running money count, a clock).
            const std::string& text = texts[static_cast<std::size_t>(i)];
            if (changingText && i < 2)
                platform::drawText(8, 8 + 22 * i, core::format("資金 %12lld", frame * 10 + i), core::Black, font);
            else
                platform::drawText(8, 8 + 22 * i, text, core::Black, font);
        }
        platform::present();
        ++frame;
    }
    state.SetLabel(changingText ? "2 of 20 texts new each frame" : "same 20 texts each frame");
    platform::shutdown();
    platform::sdl::setDataRoot(".");
}
BENCHMARK(BM_SoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Platform start, font registration, start-up initialisation, common data and one frame, from
// the project's own Data/ (a file still missing there only prints its warning).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        platform::sdl::setDataRoot(VELTRASK_SOURCE_DIR);
        if (!platform::sdl::initHeadless(app::platformConfig())) {
            state.SkipWithError("the offscreen platform cannot start");
            return;
        }
        // A fixed seed in each iteration keeps the work the same from one to the next.
        platform::seedRandom(1);
        if (!platform::registerFontFile("Data/Font/meiryo.ttc")) core::showErrer("フォント読込エラー");
        auto game = std::make_unique<Game>();
        app::startupInit(*game);
        core::loadCommonData(*game);
        app::runFrame(*game);
        // Teardown is not timed. The game goes before the platform it was started on.
        state.PauseTiming();
        game.reset();
        platform::shutdown();
        platform::sdl::setDataRoot(".");
        state.ResumeTiming();
    }
}
// Wall-clock time also counts waiting for files, which CPU time would miss.
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
