// Fullscreen in a real window on an X server without a window manager (a private Xvfb): the
// picture fills the screen scaled by a whole number and centred, and turning fullscreen off
// gives back the windowed picture pixel for pixel; and the file dialog takes the keyboard and
// gives it back. The screen is read from the X server, so
// what is checked is what a player sees. Skipped when Xvfb is not installed.
#include "platform/sdl/sdl_extras.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

constexpr int ScreenW = 1400, ScreenH = 1000;  // whole-number scale 2: 1280 x 960, centred

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A picture with distinct pixels everywhere: any shift, crop or wrong scale shows.
Rgb patternAt(int x, int y) { return Rgb{(x * 7) & 255, (y * 5) & 255, ((x / 16 + y / 16) * 40) & 255}; }

void drawPattern() {
    platform::clearScreen();
    for (int y = 0; y < 480; y += 8) {
        for (int x = 0; x < 640; x += 8) {
            const Rgb c = patternAt(x, y);
            platform::drawBox(x, y, x + 8, y + 8,
                              platform::Colour{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)}, true);
        }
    }
}

class FullscreenWithoutWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "Xvfb is not installed (scripts/setup.sh installs it)";
        // A display of each test's own: the server takes a free number and writes it once it
        // listens, so tests run side by side (and other X servers of the machine) never meet.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string stem = "/tmp/veltrask-xvfb-" + std::to_string(::getpid()) + "-" + test;
        pidFile = stem + ".pid";
        displayFile = stem + ".display";
        fs::remove(displayFile);
        std::system(("Xvfb -displayfd 1 -screen 0 " + std::to_string(ScreenW) + "x" + std::to_string(ScreenH) +
                     "x24 -br -nolisten tcp >" + displayFile + " 2>/dev/null & echo $! > " + pidFile)
                        .c_str());
        std::string number;
        for (int i = 0; i < 100 && number.empty(); ++i) {
            std::ifstream in(displayFile);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (written.ends_with('\n')) number = written.substr(0, written.size() - 1);
            else ::usleep(50'000);
        }
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        displayName = ":" + number;
        savedHeadless = std::getenv("VELTRASK_HEADLESS") ? std::getenv("VELTRASK_HEADLESS") : "";
        unsetenv("VELTRASK_HEADLESS");
        setenv("DISPLAY", displayName.c_str(), 1);
        for (int i = 0; i < 100 && !xDisplay; ++i) {
            xDisplay = XOpenDisplay(displayName.c_str());
            if (!xDisplay) ::usleep(50'000);
        }
        ASSERT_NE(xDisplay, nullptr);
        platform::Config config;
        config.windowTitle = "Veltrask";
        ASSERT_TRUE(platform::init(config));
        ASSERT_FALSE(platform::sdl::isHeadless()) << "no window could be opened";
    }

    void TearDown() override {
        platform::shutdown();
        if (xDisplay) XCloseDisplay(xDisplay);
        std::system(("kill $(cat " + pidFile + ") 2>/dev/null; rm -f " + pidFile + " " + displayFile).c_str());
        if (!savedHeadless.empty()) setenv("VELTRASK_HEADLESS", savedHeadless.c_str(), 1);
    }

    // A few frames of the pattern, so that the window's changes have reached the X server.
    void showFrames() {
        for (int i = 0; i < 10; ++i) {
            platform::processMessages();
            drawPattern();
            platform::present();
        }
        XSync(xDisplay, False);
    }

    // The whole X screen as the player sees it.
    std::vector<Rgb> grabScreen() {
        XImage* image = XGetImage(xDisplay, DefaultRootWindow(xDisplay), 0, 0, ScreenW, ScreenH, AllPlanes, ZPixmap);
        std::vector<Rgb> pixels;
        if (!image) return pixels;
        pixels.reserve(static_cast<std::size_t>(ScreenW) * ScreenH);
        for (int y = 0; y < ScreenH; ++y) {
            for (int x = 0; x < ScreenW; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.push_back(Rgb{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)});
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // Where the 640 x 480 picture stands on the screen at scale 1: the window's position.
    bool findPicture(const std::vector<Rgb>& screen, int& left, int& top) {
        for (top = 0; top + 480 <= ScreenH; ++top) {
            for (left = 0; left + 640 <= ScreenW; ++left) {
                if (at(screen, left, top) == patternAt(0, 0) && at(screen, left + 639, top + 479) == patternAt(632, 472) &&
                    at(screen, left + 8, top) == patternAt(8, 0) && at(screen, left, top + 8) == patternAt(0, 8))
                    return true;
            }
        }
        return false;
    }

    static Rgb at(const std::vector<Rgb>& screen, int x, int y) {
        return screen[static_cast<std::size_t>(y) * ScreenW + static_cast<std::size_t>(x)];
    }

    Display* xDisplay = nullptr;
    std::string displayName, pidFile, displayFile;
    std::string savedHeadless;
};

TEST_F(FullscreenWithoutWindowManager, FillsTheScreenScaledByTwoAndComesBackPixelForPixel) {
    showFrames();
    const std::vector<Rgb> windowed = grabScreen();
    int left = 0, top = 0;
    if (const char* dump = std::getenv("VELTRASK_DUMP_SCREEN")) {
        std::vector<std::uint8_t> rgba;
        for (const Rgb& c : windowed) rgba.insert(rgba.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        platform::sdl::writePng(dump, ScreenW, ScreenH, rgba);
    }
    ASSERT_TRUE(findPicture(windowed, left, top)) << "the windowed picture is not on the screen";
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(windowed, left + x, top + y), patternAt(x & ~7, y & ~7)) << x << "," << y;
    }

    platform::sdl::toggleFullscreen();
    ASSERT_TRUE(platform::sdl::isFullscreen());
    showFrames();
    const std::vector<Rgb> full = grabScreen();
    const int offsetX = (ScreenW - 1280) / 2, offsetY = (ScreenH - 960) / 2;
    for (int y = 0; y < ScreenH; ++y) {
        for (int x = 0; x < ScreenW; ++x) {
            const bool inside = x >= offsetX && x < offsetX + 1280 && y >= offsetY && y < offsetY + 960;
            const Rgb expected = inside ? patternAt(((x - offsetX) / 2) & ~7, ((y - offsetY) / 2) & ~7) : Rgb{};
            ASSERT_EQ(at(full, x, y), expected) << "fullscreen at " << x << "," << y;
        }
    }

    platform::sdl::toggleFullscreen();
    ASSERT_FALSE(platform::sdl::isFullscreen());
    showFrames();
    const std::vector<Rgb> back = grabScreen();
    ASSERT_TRUE(back == windowed) << "the windowed picture did not come back as it was";
}

// The dim layer under a menu is blended once and then copied from memory while the picture
// below stays the same: in the window and fullscreen, every frame shows what the first showed.
TEST_F(FullscreenWithoutWindowManager, ADimRepeatedOverTheSamePictureShowsTheSameEveryFrame) {
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
        if (fullscreen) platform::sdl::toggleFullscreen();
        showFrames();
        const std::vector<Rgb> undimmed = grabScreen();
        std::vector<std::vector<Rgb>> shots;
        for (int i = 0; i < 5; ++i) {
            platform::processMessages();
            drawPattern();
            platform::drawBox(0, 0, 640, 480, {0, 0, 0}, true, 168);
            platform::present();
            XSync(xDisplay, False);
            shots.push_back(grabScreen());
        }
        EXPECT_FALSE(shots[1] == undimmed) << "the dim did not show";
        for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_TRUE(shots[i] == shots[1]) << "frame " << i;
    }
}

// A window starts the system's audio. Where that opens no device (no sound card, as on a build
// machine) start-up goes on while the driver stops, and sound still loads and plays on SDL's
// dummy driver; elsewhere it plays on the device.
TEST_F(FullscreenWithoutWindowManager, SoundLoadsAndPlaysWhicheverAudioDriverOpened) {
    char pattern[] = "/tmp/veltrask-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "Data/Sound");
    const std::string wave = (root / "Data/Sound/a.wav").string();
    ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 -b 16 " + wave + " trim 0.0 2.0 >/dev/null 2>&1").c_str()), 0)
        << "sox failed (scripts/setup.sh installs it)";
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    const int sound = platform::loadSound("Data/Sound/a.wav", 1);
    EXPECT_TRUE(platform::soundOutputRunning());
    EXPECT_GE(sound, 0);
    platform::playSound(sound);
    EXPECT_TRUE(platform::isSoundPlaying(sound));
    platform::sdl::setDataRoot(".");
    fs::remove_all(root);
}

}  // namespace

namespace {

// The process named by a top-level window's _NET_WM_PID, or 0.
pid_t windowProcess(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && items == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The process whose top-level window holds the keyboard on this display, or 0: the focus
// window is followed up to the root's child, whose _NET_WM_PID names its process.
pid_t focusedProcess(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window rootWindow = DefaultRootWindow(display);
    if (focus == 0 || focus == PointerRoot || focus == rootWindow) return 0;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == rootWindow || parent == 0) break;
        focus = parent;
    }
    return windowProcess(display, focus);
}

// Any other process's window shown on the display (the dialog), or 0.
pid_t otherShownProcess(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    pid_t found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        const pid_t pid = windowProcess(display, children[i]);
        if (pid > 0 && pid != ::getpid()) found = pid;
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

// Nobody hands the keyboard to a new window without a window manager: the game gives it to the
// file dialog once the dialog shows, and takes it back for its own window when the dialog ends.
TEST_F(FullscreenWithoutWindowManager, TheFileDialogGetsTheKeyboardAndTheGameWindowGetsItBack) {
    if (std::system("command -v zenity >/dev/null 2>&1") != 0) GTEST_SKIP() << "zenity is not installed";
    drawPattern();
    platform::present();
    std::atomic<pid_t> dialogProcess{0};
    std::thread watcher([&] {
        Display* display = XOpenDisplay(displayName.c_str());
        if (!display) return;
        // Up to 20 s for the dialog to start and take the keyboard; then it is closed.
        pid_t dialogShown = 0;
        for (int i = 0; i < 400 && dialogProcess == 0; ++i) {
            const pid_t pid = focusedProcess(display);
            if (pid > 0 && pid != ::getpid()) dialogProcess = pid;
            else ::usleep(50'000);
        }
        // Closed in any case, so that a dialog that never got the keyboard ends the test too.
        for (int i = 0; i < 200 && dialogProcess == 0 && dialogShown == 0; ++i) {
            dialogShown = otherShownProcess(display);
            if (dialogShown == 0) ::usleep(50'000);
        }
        XCloseDisplay(display);
        if (dialogProcess > 0) ::kill(dialogProcess, SIGTERM);
        else if (dialogShown > 0) ::kill(dialogShown, SIGTERM);
    });
    platform::FileDialog dialog;
    dialog.title = "open";
    dialog.filterPattern = "*.sav";
    dialog.initialFolder = fs::temp_directory_path().string();
    const auto chosen = platform::showOpenDialog(dialog);
    watcher.join();
    EXPECT_FALSE(chosen.has_value()) << "the dialog was closed, not answered";
    ASSERT_GT(dialogProcess.load(), 0) << "the dialog never got the keyboard";
    pid_t back = 0;
    for (int i = 0; i < 40 && back != ::getpid(); ++i) {
        XSync(xDisplay, False);
        back = focusedProcess(xDisplay);
        if (back != ::getpid()) ::usleep(50'000);
    }
    EXPECT_EQ(back, ::getpid()) << "the game's window has the keyboard again";
}
