// Where the game's files live: the layout found from the executable's
// folder, the mapping of game file names, saves that land in the state
// folder only, an installed game's content left untouched by image loads,
// and a state folder that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/render_test_support.h"
#include "platform/sys.h"
#include "replay/replay.h"
#include "stage/stagemap.h"
#include "support/scratch_dir.h"
#include "support/test_system.h"

namespace fs = std::filesystem;

namespace {

void makeContent(const fs::path& dir) {
    fs::create_directories(dir / "dat");
    fs::create_directories(dir / "se");
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under dir with its bytes and permission bits.
std::map<std::string, std::string> listing(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        const auto mode = static_cast<unsigned>(entry.symlink_status().permissions()) | (entry.is_directory() ? 0x10000u : 0u);
        files[name] = std::to_string(mode) + ":" + (entry.is_regular_file() ? contents(entry.path()) : "");
    }
    return files;
}

// A path's UTF-8 text by the library's own conversion, not the game's.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Sets or clears an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setEnvironment(name, value);
    }
    ~EnvVar() {
        setEnvironment(name_.c_str(), had_ ? old_.c_str() : nullptr);
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        root = dir.path();
    }
    void TearDown() override { resetGamePaths(); }
    // An installed tree: root/usr/bin and the content where the configured
    // install directories put it (root/usr/share/tovaline by default).
    fs::path install() {
        fs::create_directories(root / "usr" / "bin");
        const fs::path content = installedContentFolder((root / "usr" / "bin/").string());
        makeContent(content);
        return content;
    }
    ScratchDir dir;
    fs::path root;
};

// The content folder follows the install directories, whatever they are:
// games or bin, a deeper program folder, an absolute data folder.
TEST(InstallLayout, ContentFolderFromTheProgramFolder) {
    struct Case {
        const char* exeDir;
        const char* programToContent;
        const char* content;
    };
    const Case cases[] = {
        {"/usr/games/", "../share/tovaline", "/usr/share/tovaline"},
        {"/usr/bin", "../share/tovaline", "/usr/share/tovaline"},
        {"/opt/tv/lib/games/", "../../share/games/tovaline", "/opt/tv/share/games/tovaline"},
        {"/usr/local/games/", "/srv/tovaline", "/srv/tovaline"},
    };
    for (const Case& c : cases) EXPECT_EQ(contentFolderFrom(c.exeDir, c.programToContent), c.content) << c.exeDir;
}

TEST_F(PathsTest, LayoutFollowsWhereTheContentIs) {
    makeContent(root / "portable");
    const fs::path content = install();
    fs::create_directories(root / "both" / "bin");
    makeContent(root / "both" / "bin");
    makeContent(root / "both" / "share" / "tovaline");
    fs::create_directories(root / "half" / "dat");
    fs::create_directories(root / "half" / "bin");
    EnvVar xdg("XDG_DATA_HOME", (root / "xdg").string().c_str());

    struct Case {
        std::string exeDir;
        GameLayout layout;
        std::string contentDir;
        std::string stateDir;
    };
    const Case cases[] = {
        {(root / "portable/").string(), GameLayout::Portable, (root / "portable/").string(),
         (root / "portable/").string()},
        {(root / "usr/bin/").string(), GameLayout::Installed, content.string(), (root / "xdg/tovaline/").string()},
        // Content beside the executable wins.
        {(root / "both/bin/").string(), GameLayout::Portable, (root / "both/bin/").string(),
         (root / "both/bin/").string()},
        // dat/ without se/ is no game folder; neither is nothing at all.
        {(root / "half/").string(), GameLayout::WorkingFolder, "", ""},
        {(root / "half/bin/").string(), GameLayout::WorkingFolder, "", ""},
        {"", GameLayout::WorkingFolder, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setUpGamePaths(c.exeDir, ""), 0) << c.exeDir;
        EXPECT_EQ(gameLayout(), c.layout) << c.exeDir;
        EXPECT_EQ(gameContentDir(), c.contentDir) << c.exeDir;
        EXPECT_EQ(gameStateDir(), c.stateDir) << c.exeDir;
        EXPECT_TRUE(gameSavingEnabled()) << c.exeDir;
        EXPECT_EQ(gameContentWritable(), c.layout != GameLayout::Installed) << c.exeDir;
    }
    // The player's data folder was made on first use, with its replay/.
    EXPECT_TRUE(fs::is_directory(root / "xdg" / "tovaline" / "replay"));

    // Write permission decides nothing: a read-only game folder is still
    // portable, and a writable share folder still installed.
    fs::permissions(root / "portable", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(setUpGamePaths((root / "portable").string(), ""), 0);
    EXPECT_EQ(gameLayout(), GameLayout::Portable);
    fs::permissions(root / "portable", fs::perms::owner_write, fs::perm_options::add);

    // Without XDG_DATA_HOME the folder is under HOME; --data-dir overrides.
    EnvVar noXdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", (root / "home").string().c_str());
    fs::create_directories(root / "home");
    EXPECT_EQ(setUpGamePaths((root / "usr/bin").string(), ""), 0);
    EXPECT_EQ(gameStateDir(), (root / "home/.local/share/tovaline/").string());
    EXPECT_EQ(setUpGamePaths((root / "usr/bin").string(), (root / "saves").string()), 0);
    EXPECT_EQ(gameStateDir(), (root / "saves").string());
    EXPECT_TRUE(fs::is_directory(root / "saves" / "replay"));
    EXPECT_EQ(setUpGamePaths((root / "portable").string(), (root / "saves2").string()), 0);
    EXPECT_EQ(gameLayout(), GameLayout::Portable);
    EXPECT_EQ(gameFilePath("qkconfig.cfg"), (root / "saves2" / "qkconfig.cfg").string());
    EXPECT_EQ(gameFilePath("dat/ch00.dat"), (root / "portable" / "dat/ch00.dat").string());
}

TEST_F(PathsTest, NamesMapToTheContentOrTheStateFolder) {
    // Before any set-up: the working folder, as the tools and tests use it.
    for (const char* name : {"qkconfig.cfg", "replay/tovrpy03.rpy", "dat/ch40.dat", "se/se01.wav"}) {
        EXPECT_EQ(gameFilePath(name), name);
        EXPECT_EQ(gameSavePath(name), name);
        EXPECT_EQ(gameEditablePath(name), name);
    }
    const std::string content = (root / "c").string(), state = (root / "s").string();
    setGamePaths(GameLayout::Installed, content, state);
    // A game file name joined to a folder with the system's separator.
    const auto in = [](const std::string& folder, const char* name) { return (fs::path(folder) / name).string(); };
    const struct {
        const char* name;
        std::string read;
    } cases[] = {
        {"qkconfig.cfg", in(state, "qkconfig.cfg")},
        {"replay/tovrpy03.rpy", in(state, "replay/tovrpy03.rpy")},
        {"dat/ch40.dat", in(content, "dat/ch40.dat")},
        {"dat/tovdemo1.rpy", in(content, "dat/tovdemo1.rpy")},
        {"se/se01.wav", in(content, "se/se01.wav")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gameFilePath(c.name), c.read) << c.name;
        EXPECT_EQ(gameSavePath(c.name), in(state, c.name)) << c.name;
    }
    // An edited stage is read from the state folder once it was saved there.
    fs::remove_all(root / "s" / "dat");
    EXPECT_EQ(gameEditablePath("dat/ch40.dat"), in(content, "dat/ch40.dat"));
    const std::string saved = gameSavePath("dat/ch40.dat");
    EXPECT_TRUE(fs::is_directory(root / "s" / "dat"));
    std::ofstream(saved) << "x";
    EXPECT_EQ(gameEditablePath("dat/ch40.dat"), saved);
}

// Configuration, replay and an edited stage of an installed game go to the
// state folder and are read back from there; the content stays as it was.
TEST_F(PathsTest, InstalledGameSavesOnlyIntoTheStateFolder) {
    const fs::path content = install();
    const fs::path state = root / "state";
    std::ifstream source(std::string(TOVALINE_GAME_DIR) + "/dat/ch40.dat", std::ios::binary);
    ASSERT_TRUE(source);
    std::ofstream(content / "dat" / "ch40.dat", std::ios::binary) << source.rdbuf();
    const auto before = listing(root / "usr");
    ASSERT_EQ(setUpGamePaths((root / "usr" / "bin").string(), state.string()), 0);
    ASSERT_EQ(gameLayout(), GameLayout::Installed);

    setConfigDefaults(true);
    setConfigWord(kCfgTotalGems, 4321);
    ASSERT_EQ(saveConfiguration(), kConfigBytes);
    resetReplayBuffer(20);
    for (int32_t w = 0; w < 50; ++w) appendWord(w);
    ASSERT_TRUE(saveReplay(20, 12345));
    ASSERT_TRUE(loadStage(20));
    ASSERT_TRUE(saveStage(20));

    EXPECT_EQ(listing(root / "usr"), before);
    EXPECT_TRUE(fs::is_regular_file(state / "qkconfig.cfg"));
    EXPECT_TRUE(fs::is_regular_file(state / "replay" / "tovrpy20.rpy"));
    EXPECT_TRUE(fs::is_regular_file(state / "dat" / "ch40.dat"));

    setConfigWord(kCfgTotalGems, 0);
    ASSERT_EQ(loadConfiguration(), kConfigBytes);
    EXPECT_EQ(configWord(kCfgTotalGems), 4321);
    EXPECT_EQ(loadReplay(20), 12345);
    fs::remove(content / "dat" / "ch40.dat");
    EXPECT_TRUE(loadStage(20)) << "the edited copy in the state folder is played";
}

// A game folder and a data folder named in Japanese, as under a Japanese
// user name on Windows: the paths keep every character through the system
// calls, the content is found there, and settings, replays and an edited
// stage are saved in the data folder and read back.
TEST_F(PathsTest, FoldersNamedInJapaneseWork) {
    const fs::path game = root / u8"ゲーム" / u8"トヴァリン";
    const fs::path data = root / u8"セーブ データ";
    EXPECT_EQ(sysPath(utf8(game)), game);
    EXPECT_EQ(sysPathText(game), utf8(game));
    ASSERT_TRUE(sysMakeFolders(utf8(game / "dat")));
    ASSERT_TRUE(sysMakeFolders(utf8(game / "se")));
    ASSERT_TRUE(fs::is_directory(game / "se"));
    fs::copy_file(fs::path(std::string(TOVALINE_GAME_DIR)) / "dat" / "ch40.dat", game / "dat" / "ch40.dat");

    int64_t size = -1;
    EXPECT_EQ(sysPathKind(utf8(game)), SysPathKind::Folder);
    EXPECT_EQ(sysPathKind(utf8(game / "dat" / "ch40.dat"), &size), SysPathKind::File);
    EXPECT_EQ(size, static_cast<int64_t>(fs::file_size(game / "dat" / "ch40.dat")));
    EXPECT_EQ(sysPathKind(utf8(game / u8"無い")), SysPathKind::Missing);
    ASSERT_TRUE(sysEnterFolder(utf8(game)));
    EXPECT_TRUE(fs::equivalent(sysPath(sysAbsolutePath("dat")), game / "dat"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(utf8(game / "dat" / "ch40.dat"), size_t{1} << 20, &bytes));
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), size);

    ASSERT_EQ(setUpGamePaths(utf8(game), utf8(data)), 0);
    EXPECT_EQ(gameLayout(), GameLayout::Portable);
    EXPECT_TRUE(gameSavingEnabled());
    setConfigDefaults(true);
    setConfigWord(kCfgTotalGems, 4321);
    ASSERT_EQ(saveConfiguration(), kConfigBytes);
    resetReplayBuffer(20);
    for (int32_t w = 0; w < 50; ++w) appendWord(w);
    ASSERT_TRUE(saveReplay(20, 12345));
    ASSERT_TRUE(loadStage(20));
    ASSERT_TRUE(saveStage(20));
    EXPECT_TRUE(fs::is_regular_file(data / "qkconfig.cfg"));
    EXPECT_TRUE(fs::is_regular_file(data / "replay" / "tovrpy20.rpy"));
    EXPECT_TRUE(fs::is_regular_file(data / "dat" / "ch40.dat"));

    setConfigWord(kCfgTotalGems, 0);
    ASSERT_EQ(loadConfiguration(), kConfigBytes);
    EXPECT_EQ(configWord(kCfgTotalGems), 4321);
    EXPECT_EQ(loadReplay(20), 12345);
    fs::remove(game / "dat" / "ch40.dat");
    EXPECT_TRUE(loadStage(20)) << "the edited copy in the data folder is played";
}

TEST_F(PathsTest, InstalledImagesLoadWithoutTouchingTheFiles) {
    const fs::path content = install();
    ASSERT_EQ(setUpGamePaths((root / "usr" / "bin").string(), (root / "state").string()), 0);
    const std::vector<uint32_t> pixels(8 * 6, 0x123456);
    ASSERT_TRUE(rtest::writeSheet((content / "dat" / "ch03.dat").string(), 8, 6, pixels, true));
    ASSERT_TRUE(rtest::writeSheet((content / "dat" / "ch02.dat").string(), 8, 6, pixels, false));
    fs::permissions(content / "dat" / "ch03.dat", fs::perms::owner_read | fs::perms::group_read);
    const auto before = listing(root / "usr");
    resetImageCatalogue();
    EXPECT_GT(loadMarkedImage(3), 0);
    EXPECT_GT(loadMarkedImage(2), 0);
    EXPECT_EQ(listing(root / "usr"), before);
    resetImageCatalogue();
}

// An installed game on Linux keeps the player's data where the XDG base
// directory rules put it: $XDG_DATA_HOME only when it is an absolute path,
// else ~/.local/share, with ~ from HOME when that is an absolute path, else
// from the user database. Nothing is ever made at /tovaline.
TEST_F(PathsTest, PlayerDataFolderFollowsTheXdgRules) {
    install();
    const std::string home = (root / "home").string();
    const std::string fromHome = home + "/.local/share/tovaline/";
    const std::string database = homeFromUserDatabase();
    ASSERT_FALSE(database.empty());
    const std::string fromDatabase = (database == "/" ? "" : database) + "/.local/share/tovaline/";
    struct Case {
        const char* xdg;   // null: not set
        const char* home;  // null: not set
        std::string folder;
    };
    const std::string xdg = (root / "xdg").string(), xdgSlash = xdg + "/", homeSlash = home + "/";
    const Case cases[] = {
        {xdg.c_str(), home.c_str(), xdg + "/tovaline/"},
        {xdgSlash.c_str(), home.c_str(), xdg + "/tovaline/"},
        {"", home.c_str(), fromHome},
        {"relative/data", home.c_str(), fromHome},
        {"~/data", home.c_str(), fromHome},
        {nullptr, home.c_str(), fromHome},
        {nullptr, homeSlash.c_str(), fromHome},
        {"", "", fromDatabase},
        {nullptr, "relative/home", fromDatabase},
        {nullptr, nullptr, fromDatabase},
    };
    for (const Case& c : cases) {
        const std::string label = std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                                  " HOME=" + (c.home ? c.home : "(unset)");
        EnvVar x("XDG_DATA_HOME", c.xdg);
        EnvVar h("HOME", c.home);
        EXPECT_EQ(sysPlayerDataFolder(), c.folder) << label;
        // Set up for real only where the folder lies inside this test's own.
        if (c.folder.rfind(root.string(), 0) != 0) continue;
        EXPECT_EQ(setUpGamePaths((root / "usr" / "bin").string(), ""), 0) << label;
        EXPECT_EQ(gameStateDir(), c.folder) << label;
        EXPECT_TRUE(fs::is_directory(fs::path(c.folder) / "replay")) << label;
    }
}

// One copy of the game holds its data folder; a second copy on the same
// folder says so, once, and goes on without saving, leaving the first
// copy's files alone. The folder is free again once the first lets go.
TEST_F(PathsTest, SecondCopyOnOneDataFolderDoesNotSave) {
    install();
    const fs::path state = root / "state";
    ASSERT_EQ(setUpGamePaths((root / "usr" / "bin").string(), state.string()), 0);
    ASSERT_EQ(lockStateFolder(), 0);
    setConfigDefaults(true);
    ASSERT_EQ(saveConfiguration(), kConfigBytes);
    const std::string saved = contents(state / "qkconfig.cfg");

    // The second copy, as another process would find the folder.
    intptr_t other = -1;
    EXPECT_EQ(sysLockFile((state / "tovaline.lock").string(), &other), 0) << "held by the first copy";
    ASSERT_TRUE(unlockStateFolder());
    ASSERT_EQ(sysLockFile((state / "tovaline.lock").string(), &other), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(setUpGamePaths((root / "usr" / "bin").string(), state.string()), 0);
    EXPECT_EQ(lockStateFolder(), -1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("another copy"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(gameSavingEnabled());
    EXPECT_NE(savingOffReason().find("another copy"), std::string::npos);
    setConfigWord(kCfgTotalGems, 77);
    EXPECT_EQ(saveConfiguration(), -1);
    EXPECT_EQ(contents(state / "qkconfig.cfg"), saved);
    EXPECT_FALSE(unlockStateFolder()) << "this copy holds nothing";

    sysUnlockFile(other);
    EXPECT_EQ(setUpGamePaths((root / "usr" / "bin").string(), state.string()), 0);
    EXPECT_EQ(lockStateFolder(), 0);
    EXPECT_TRUE(gameSavingEnabled());

    // A copy that ends having saved nothing (a cancelled first run) takes
    // away the lock file it made, and only that one.
    leaveStateFolderAsFound();
    EXPECT_TRUE(fs::exists(state / "tovaline.lock")) << "it was there before";
    const fs::path fresh = root / "fresh";
    ASSERT_EQ(setUpGamePaths((root / "usr" / "bin").string(), fresh.string()), 0);
    ASSERT_EQ(lockStateFolder(), 0);
    EXPECT_TRUE(fs::exists(fresh / "tovaline.lock"));
    leaveStateFolderAsFound();
    EXPECT_FALSE(fs::exists(fresh / "tovaline.lock"));
}

// A state folder that cannot be made or written: one message, the game goes
// on without saving, and whatever was there stays.
TEST_F(PathsTest, UnusableStateFolderTurnsSavingOff) {
    install();
    std::ofstream(root / "afile") << "precious";
    std::ofstream(root / "homefile") << "precious";
    struct Case {
        const char* label;
        std::string dataDir;
        std::string home;
    };
    const Case cases[] = {
        {"--data-dir on a file", (root / "afile").string(), (root / "home").string()},
        {"--data-dir below a file", (root / "afile" / "saves").string(), (root / "home").string()},
        {"HOME is a file", "", (root / "homefile").string()},
    };
    for (const Case& c : cases) {
        EnvVar noXdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", c.home.c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(setUpGamePaths((root / "usr" / "bin").string(), c.dataDir), -1) << c.label;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("without saving"), std::string::npos) << c.label << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.label << ": " << message;
        EXPECT_FALSE(gameSavingEnabled()) << c.label;
        EXPECT_EQ(saveConfiguration(), -1) << c.label;
        resetReplayBuffer(1);
        EXPECT_FALSE(saveReplay(1, 100)) << c.label;
        EXPECT_EQ(contents(root / "afile"), "precious") << c.label;
        EXPECT_EQ(contents(root / "homefile"), "precious") << c.label;
    }
}

}  // namespace
