// Where the SDL backend finds the data and keeps the player's files: the choice between a game
// run from its source folder and an installed one, user paths taken from the player's folder,
// the installed font link, screenshots, and joypads plugged in and pulled out while running.
#include "platform/platform.h"
#include "platform/sdl/sdl_extras.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Parent folders are made first, since opening an output stream never creates them. The stream is
// a temporary, so it is flushed and closed at the end of the statement and the bytes are on disk
// when the function returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads in binary so that line endings survive. A missing file gives an empty string rather than
// an error, so comparing with non-empty text then simply fails.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own temporary folder. The backend's data and user roots outlive a test, so
// they are put back afterwards; otherwise the next test would start with roots pointing into a
// deleted tree.
class SdlFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrask-folders-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, which is why pattern is a writable
        // array and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // The platform is shut down before the folder it was reading from and writing to is
        // removed.
        platform::shutdown();
        platform::sdl::setDataRoot(".");
        platform::sdl::setUserRoot(".");
        std::error_code ec;
        // With an error code passed in, a failed removal does not throw, so leftovers cannot turn
        // a passing test into a failing one.
        fs::remove_all(root, ec);
    }
    // An installed tree under root/prefix: bin/ and share/veltrask/Data.dat holding one table.
    void makeInstalledTree() {
        fs::create_directories(root / "prefix/bin");
        const fs::path archive = root / "prefix/share/veltrask/Data.dat";
        fs::create_directories(archive.parent_path());
        // The archive is an ordinary zip whose entry is named without the leading Data/, yet the
        // tests read it as Data/Info/const.csv. The doubled backslashes leave \r\n for Python to
        // interpret, so the stored table ends in a real CR LF.
        const std::string command = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                                    "z.writestr('Info/const.csv','INSTALLED,1\\r\\n'); z.close()\" " +
                                    archive.string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The extension has to match the Data.dat written by makeInstalledTree. Tests set the data
    // root before calling this.
    void startOffscreen() {
        platform::Config config;
        config.archiveExtension = "dat";
        ASSERT_TRUE(platform::sdl::initHeadless(config));
    }
    fs::path root;
};

// The environment values are passed in as plain strings, so the process's own variables play no
// part and folders such as /x/data need not exist.
TEST_F(SdlFolders, AnInstalledGameUsesItsShareFolderAndTheXdgDataFolder) {
    makeInstalledTree();
    fs::create_directories(root / "build");
    fs::create_directories(root / "folder-install/bin");
    fs::create_directories(root / "folder-install/share/veltrask/Data/Info");
    const std::string bin = (root / "prefix/bin").string();
    // Roots are compared as text, so the expected value keeps the "/../" unresolved; a normalised
    // path to the same folder would not match.
    const std::string share = bin + "/../share/veltrask";
    struct Case {
        const char* name;
        std::string executableFolder, xdg, home;
        platform::sdl::Folders expected;
    };
    // For example, bin with "rel" and "/home/p" skips the relative value and falls back to
    // /home/p/.local/share/veltrask; with both strings empty the user root becomes ".". Without
    // installed data beside the executable, both roots are "." whatever the environment says.
    const Case cases[] = {
        {"installed, XDG_DATA_HOME set", bin, "/x/data", "/home/p", {share, "/x/data/veltrask", true}},
        {"installed, XDG_DATA_HOME unset", bin, "", "/home/p", {share, "/home/p/.local/share/veltrask", true}},
        {"installed, relative XDG_DATA_HOME is ignored", bin, "rel", "/home/p",
         {share, "/home/p/.local/share/veltrask", true}},
        {"installed, no home at all", bin, "", "", {share, ".", true}},
        {"installed data as a folder", (root / "folder-install/bin").string(), "/x", "/h",
         {(root / "folder-install/bin/../share/veltrask").string(), "/x/veltrask", true}},
        {"a build folder: the working directory", (root / "build").string(), "/x/data", "/home/p", {".", ".", false}},
        {"executable unknown", "", "/x/data", "/home/p", {".", ".", false}},
    };
    for (const Case& c : cases) {
        const auto got = platform::sdl::chooseFolders(c.executableFolder, c.xdg, c.home);
        EXPECT_EQ(got.dataRoot, c.expected.dataRoot) << c.name;
        EXPECT_EQ(got.userRoot, c.expected.userRoot) << c.name;
        EXPECT_EQ(got.installed, c.expected.installed) << c.name;
    }
}

TEST_F(SdlFolders, SavesGoToThePlayersFolderCreatedOnFirstUseAndDataComeFromTheInstall) {
    makeInstalledTree();
    // The home is left empty and root/xdg is not created here, so its later appearance can only
    // come from the platform calls.
    const auto folders = platform::sdl::chooseFolders((root / "prefix/bin").string(), (root / "xdg").string(), "");
    ASSERT_TRUE(platform::sdl::setDataRoot(folders.dataRoot));
    platform::sdl::setUserRoot(folders.userRoot);
    startOffscreen();

    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), "INSTALLED,1\r\n");
    EXPECT_FALSE(fs::exists(root / "xdg")) << "nothing is made before it is needed";
    ASSERT_TRUE(platform::ensureFolder("Save"));
    EXPECT_TRUE(fs::is_directory(root / "xdg/veltrask/Save"));
    // The last argument asks for a backup. The first write has nothing to keep; the second moves
    // "first" into a.sav.bak before "second" takes its place.
    ASSERT_EQ(platform::writeUserFileAtomically("Save/a.sav", "first", true), platform::FileError::None);
    ASSERT_EQ(platform::writeUserFileAtomically("Save/a.sav", "second", true), platform::FileError::None);
    EXPECT_EQ(readFile(root / "xdg/veltrask/Save/a.sav"), "second");
    EXPECT_EQ(readFile(root / "xdg/veltrask/Save/a.sav.bak"), "first");
    EXPECT_EQ(platform::readUserFile("Save/a.sav"), "second");
    EXPECT_FALSE(fs::exists("Save/a.sav.bak")) << "the working directory is left alone";

    // Absolute paths (what the file dialogs answer) are taken as they are.
    const std::string elsewhere = (root / "elsewhere.sav").string();
    ASSERT_EQ(platform::writeUserFileAtomically(elsewhere, "abs", false), platform::FileError::None);
    EXPECT_EQ(platform::readUserFile(elsewhere), "abs");
}

TEST_F(SdlFolders, FromTheSourceFolderUserPathsStayRelativeToTheWorkingDirectory) {
    fs::create_directories(root / "Data");
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    platform::sdl::setUserRoot(".");
    startOffscreen();
    // The working directory belongs to the whole process. The checks before it is restored are
    // EXPECTs because a failing ASSERT would return early and leave later tests standing in a
    // folder that TearDown deletes.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    EXPECT_TRUE(platform::ensureFolder("Save"));
    EXPECT_EQ(platform::writeUserFileAtomically("Save/b.sav", "here", false), platform::FileError::None);
    fs::current_path(before);
    EXPECT_EQ(readFile(root / "Save/b.sav"), "here");
}

TEST_F(SdlFolders, TheInstalledFontLinkToTheSystemFontRegisters) {
    const char* systemFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    ASSERT_TRUE(fs::exists(systemFont)) << "no " << systemFont << " (scripts/setup.sh installs it)";
    makeInstalledTree();
    const fs::path share = root / "prefix/share/veltrask";
    fs::create_directories(share / "Data/Font");
    // A real Data folder now stands beside Data.dat: the font exists only in the folder and the
    // table only in the archive, so both sources must be searched.
    fs::create_symlink(systemFont, share / "Data/Font/meiryo.ttc");
    ASSERT_TRUE(platform::sdl::setDataRoot(share.string()));
    startOffscreen();
    EXPECT_EQ(platform::readDataFile("Data/Info/const.csv"), "INSTALLED,1\r\n") << "the archive still wins";
    EXPECT_TRUE(platform::registerFontFile("Data/Font/meiryo.ttc"));
}

TEST_F(SdlFolders, ScreenshotsAreNumberedPngFilesInThePlayersFolder) {
    fs::create_directories(root / "Data");
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    platform::sdl::setUserRoot((root / "user").string());
    startOffscreen();
    platform::drawBox(0, 0, 640, 480, {0, 0, 255}, true);
    testing::internal::CaptureStderr();
    const auto first = platform::saveScreenshot("Save");
    // Capturing ends before the next ASSERT, so an early return cannot leave stderr redirected.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (root / "user/Save/veltrask-0001.png").string());
    EXPECT_NE(said.find(*first), std::string::npos) << "the log names the file";

    // Images are looked up under the data root while the screenshot went to the user root, so the
    // data root is moved there.
    ASSERT_TRUE(platform::sdl::setDataRoot((root / "user").string()));  // read the PNG back
    const int image = platform::loadImage("Save/veltrask-0001.png");
    int w = 0, h = 0;
    ASSERT_TRUE(platform::imageSize(image, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // With 0001 removed and 0002 occupied, the next two shots must be 0001 and 0003: the lowest
    // free number is used, not a running counter.
    fs::remove(*first);
    writeFile(root / "user/Save/veltrask-0002.png", "taken");
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::saveScreenshot("Save"), (root / "user/Save/veltrask-0001.png").string()) << "a free number";
    EXPECT_EQ(platform::saveScreenshot("Save"), (root / "user/Save/veltrask-0003.png").string());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(root / "user/Save/veltrask-0002.png"), "taken") << "never overwritten";
}

TEST_F(SdlFolders, ASecondPadTakesOverWhenTheFirstIsPulledOut) {
    fs::create_directories(root / "Data");
    ASSERT_TRUE(platform::sdl::setDataRoot(root.string()));
    startOffscreen();
    platform::sdl::readRealJoypads();
    const int first = platform::sdl::attachVirtualPad();
    // Only the first attach may skip the test; once it has worked, a later failure is a real one.
    if (first < 0) GTEST_SKIP() << "SDL cannot make virtual joypads here";
    ASSERT_TRUE(platform::processMessages());
    ASSERT_TRUE(platform::sdl::setVirtualPad(first, platform::PadButton1 | platform::PadUp));
    ASSERT_TRUE(platform::processMessages());
    EXPECT_EQ(platform::readJoypad(), platform::PadButton1 | platform::PadUp) << "a controller layout";

    const int second = platform::sdl::attachVirtualPad();
    ASSERT_GE(second, 0);
    // The two pads hold different buttons, so the reading shows which one is in use; a merged
    // reading would contain all four bits.
    ASSERT_TRUE(platform::sdl::setVirtualPad(second, platform::PadButton2 | platform::PadLeft));
    ASSERT_TRUE(platform::processMessages());
    EXPECT_EQ(platform::readJoypad(), platform::PadButton1 | platform::PadUp) << "the first pad stays in use";

    ASSERT_TRUE(platform::sdl::detachVirtualPad(first));
    ASSERT_TRUE(platform::processMessages());
    EXPECT_EQ(platform::readJoypad(), platform::PadButton2 | platform::PadLeft) << "the second takes over";

    // With no pad left the reading must drop to zero instead of keeping the last buttons held.
    ASSERT_TRUE(platform::sdl::detachVirtualPad(second));
    ASSERT_TRUE(platform::processMessages());
    EXPECT_EQ(platform::readJoypad(), 0u);

    const int again = platform::sdl::attachVirtualPad();
    ASSERT_GE(again, 0);
    // PadDown has not been used before, so a stale state from either earlier pad cannot pass for
    // this one.
    ASSERT_TRUE(platform::sdl::setVirtualPad(again, platform::PadDown));
    ASSERT_TRUE(platform::processMessages());
    EXPECT_EQ(platform::readJoypad(), platform::PadDown) << "a pad plugged in later is picked up";
}

}  // namespace
