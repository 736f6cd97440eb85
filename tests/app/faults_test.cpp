// The whole program under faults, from start-up to shutdown on the headless
// kit: image, sound and music files missing or damaged, a game folder that
// cannot be written, a disk that fills up on save, and the window closed in
// every screen. The game plays on where it can, never leaves a file half
// written, and ends cleanly (saving nothing) when the window goes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "actors/player.h"
#include "app/config.h"
#include "app/startup.h"
#include "app/toploop.h"
#include "editor/editor.h"
#include "flow/flow_fixture.h"
#include "flow/playflow.h"
#include "flow/runstage.h"
#include "menus/entry.h"
#include "menus/options.h"
#include "menus/result.h"
#include "menus/timeattack.h"
#include "menus/title.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "support/test_system.h"

namespace {

namespace fs = std::filesystem;
using flowtest::kAttack;
using flowtest::kDown;
using flowtest::kJump;
using flowtest::kLeft;
using flowtest::kPause;
using flowtest::kRight;
using flowtest::kUp;

using Bytes = std::vector<uint8_t>;

// A folder's permission bits: 0755 when writable, else 0555.
void setFolderWritable(const std::string& folder, bool writable) {
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    std::error_code ignored;
    fs::permissions(folder, writable ? readable | fs::perms::owner_write : readable, ignored);
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file under the folder with its bytes: what a run wrote shows as a
// difference.
std::map<std::string, Bytes> snapshot(const std::string& folder) {
    std::map<std::string, Bytes> files;
    std::error_code error;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, error))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readBytes(e.path().string());
    return files;
}

// --- Which screen runs ---------------------------------------------------------
//
// The game's own screens, each wrapped so the test knows which one runs and
// since which frame: input is scripted per visit of a screen ("title#2" is
// the second visit of the title), counted in frames from the visit's start,
// and the window can be closed a number of frames into a chosen visit.

struct Visit {
    std::string key;
    int64_t start = 0;
};

struct ScreenLog {
    std::map<std::string, int> visits;
    Visit now;
    std::vector<Visit> outer;  // the visits that opened the one now running
    std::vector<std::pair<std::string, int>> results;  // screen visit, what it returned
    std::map<std::string, std::map<int64_t, uint32_t>> taps;
    std::map<std::string, uint32_t> held;  // a word held for the whole visit
    std::string closeIn;
    int64_t closeAfter = 0;
    int lastStageFrame = 0;
    int32_t lastStageResult = 0;
    bool closeAfterStageEnds = false;
    std::map<std::string, Bytes> filesAtClosingScreen;  // the folder when the screen to close opened
};
ScreenLog screens;

// The screens that returned, in order, for failure messages.
std::string trail() {
    std::string t;
    for (const auto& [key, result] : screens.results) t += key + "=" + std::to_string(result) + " ";
    return t + "(stage frames " + std::to_string(screens.lastStageFrame) + ")";
}

// A visit starts with the pump of its first frame.
void enterScreen(const std::string& name, int64_t start) {
    const int visit = ++screens.visits[name];
    screens.outer.push_back(screens.now);
    screens.now = {name + "#" + std::to_string(visit), start};
    if (screens.closeIn == screens.now.key) {
        headlessCloseAtPump(start + screens.closeAfter);
        screens.filesAtClosingScreen = snapshot(".");
    }
}
void enterScreen(const std::string& name) { enterScreen(name, headlessPumpCount()); }

// The named screen returns: the visits it opened (stage runs, which have
// no wrapper) end with it.
int leaveScreen(const std::string& name, int result) {
    while (screens.now.key.rfind(name + "#", 0) != 0 && !screens.outer.empty()) {
        screens.now = screens.outer.back();
        screens.outer.pop_back();
    }
    screens.results.push_back({screens.now.key, result});
    if (!screens.outer.empty()) {
        screens.now = screens.outer.back();
        screens.outer.pop_back();
    }
    return result;
}

int wrappedNormalGame() {
    const int r = runNormalGame();
    screens.results.push_back({"normal game", r});
    return r;
}
int wrappedTimeAttack() {
    const int r = runTimeAttack();
    screens.results.push_back({"time attack", r});
    return r;
}
int wrappedDemo(int demo) {
    enterScreen("demo");
    return leaveScreen("demo", runDemo(demo));
}
int wrappedTitle() {
    enterScreen("title");
    return leaveScreen("title", runTitleMenu());
}
int wrappedEntry() {
    enterScreen("entry");
    return leaveScreen("entry", runEntryScreen());
}
int wrappedTimeAttackMenu() {
    enterScreen("tamenu");
    return leaveScreen("tamenu", runTimeAttackMenu());
}
int wrappedResult() {
    enterScreen("result");
    return leaveScreen("result", runGameResult());
}
int wrappedOptions(bool fromTitle) {
    enterScreen("options");
    return leaveScreen("options", runOptionsMenu(fromTitle));
}
int wrappedEditor() {
    enterScreen("editor");
    return leaveScreen("editor", runStageEditor());
}
int wrappedPicker() {
    enterScreen("picker");
    return leaveScreen("picker", runStagePicker());
}

void stageFrame() {
    if (stageLoop.frame == 1) enterScreen("stage", headlessPumpCount() - 1);  // the frame just ended
    screens.lastStageFrame = stageLoop.frame;
    screens.lastStageResult = stageLoop.result;
    // The flow goes on into the next screen (an interlude) once the stage
    // has faded out; close the window 20 frames into it.
    if (screens.closeAfterStageEnds && stageLoop.fade >= 31) {
        headlessCloseAtPump(headlessPumpCount() + 20);
        screens.filesAtClosingScreen = snapshot(".");
    }
}

// Result of the visit, or 99 when it never returned.
int resultOf(const std::string& key) {
    for (const auto& [k, r] : screens.results)
        if (k == key) return r;
    return 99;
}

uint32_t scriptedPad(int64_t pump) {
    const int64_t frame = pump - screens.now.start;
    uint32_t word = 0;
    auto held = screens.held.find(screens.now.key);
    if (held != screens.held.end()) word |= held->second;
    auto script = screens.taps.find(screens.now.key);
    if (script != screens.taps.end()) {
        auto tap = script->second.find(frame);
        if (tap != script->second.end()) word |= tap->second;
    }
    return word;
}

// Taps (one frame held, one free) from a frame of a screen visit on.
void taps(const std::string& key, int64_t from, const std::vector<uint32_t>& words) {
    for (uint32_t w : words) {
        screens.taps[key][from] = w;
        from += 2;
    }
}

// Title items: START GAME, TIME ATTACK, GAME RESULT, CONFIG, QUIT GAME; the
// title reads input from its 32nd frame, after the fade-in.
constexpr int64_t kTitleInput = 32;
constexpr int64_t kMenuInput = 32;  // entry and options screens fade in as well
std::vector<uint32_t> titleChoice(int item) {
    std::vector<uint32_t> words(static_cast<size_t>(item), kDown);
    words.push_back(kJump);
    return words;
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        headlessSetMessageBoxAnswer(kKitAnswerNo);
        setImageFolder("");  // the game's own folder, the working directory
        screens = ScreenLog{};
        resetTimeAttackCursor();  // a new process starts with it on the first cell
        topLevelScreens = {wrappedTitle,   wrappedNormalGame, wrappedTimeAttack, wrappedResult,
                           wrappedOptions, wrappedDemo,       wrappedEditor};
        playFlowScreens = {wrappedEntry, wrappedTimeAttackMenu};
        stageEditorScreens.picker = wrappedPicker;
        setStageFrameHook(stageFrame);
        headlessSetPadSource(scriptedPad);
        setFolderWritable(dir.path(), true);
        std::error_code ignored;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path(), ignored)) fs::remove_all(e.path(), ignored);
        fs::create_directories("dat");
        fs::create_directories("se");
        fs::create_directories("replay");
    }
    void TearDown() override {
        setStageFrameHook(nullptr);
        restoreTopLevelScreens();
        restorePlayFlowScreens();
        restoreStageEditorScreens();
        kitShutdown();
        releaseSounds();
        resetImageCatalogue();
        headlessReset();
        resetGamePaths();  // saving back on for the next test
        setFolderWritable(dir.path(), true);
    }

    // A configuration file as a player who has cleared ETUDE has it: entry
    // 0 resumes at stage 0, every ETUDE time-attack stage is open.
    static void writePlayedConfig() {
        setConfigDefaults(true);
        for (int k = 0; k < 8; ++k) setConfigWord(entryNameWord(0, k), k < 3 ? k : -1);
        setConfigWord(entryProgressWord(0), 0x001);
        setConfigWord(kCfgClearedBits, 0x1F);
        ASSERT_EQ(saveConfiguration(), kConfigBytes);
    }

    // The build's image sheets, copied so that loading them touches only
    // our copies; false when the build has none.
    static bool copyArt() {
        int copied = 0;
        for (int sheet = 0; sheet < kSheetCount; ++sheet) {
            const std::string name = sheetPath(sheet);
            std::error_code error;
            if (!name.empty() && fs::copy_file(std::string(TOVALINE_GAME_DIR) + "/" + name, name, error)) ++copied;
        }
        return copied > 0;
    }

    static constexpr int64_t kSafetyPump = 30000;
    ScratchDir dir;
};

// --- Missing and damaged content ----------------------------------------------------

// Title -> START GAME -> entry 0 -> stage 0 played for a while and left with
// PAUSE, JUMP and ATTACK together -> the run is saved -> title -> QUIT GAME.
void scriptANormalGame() {
    taps("title#1", kTitleInput, titleChoice(0));
    taps("entry#1", kMenuInput, {kJump, kJump});  // START GAME, then entry 0
    screens.held["stage#1"] = kRight;
    screens.taps["stage#1"][150] = kPause | kJump | kAttack;
    taps("title#2", kTitleInput, titleChoice(4));
}

TEST_F(FaultTest, GameStartsAndPlaysWithMissingOrDamagedContent) {
    struct Case {
        const char* name;
        bool art;                                  // the build's image sheets
        std::vector<std::pair<std::string, Bytes>> files;  // written over or beside them
    };
    const Bytes garbage = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 9, 9, 9};
    const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};  // a signature and no more
    const Case cases[] = {
        {"no image, sound or music file at all", false, {}},
        {"images but no sound or music", true, {}},
        {"damaged sheets: fonts, tiles and the loading picture",
         true,
         {{"dat/ch01.dat", garbage}, {"dat/ch11.dat", png}, {"dat/ch19.dat", {}}}},
        {"damaged and empty sound files",
         false,
         {{"se/se01.wav", garbage}, {"se/se22.ogg", {'O', 'g', 'g', 'S', 0}}, {"se/vo_r11.wav", {}},
          {"dat/chbgm0.ogg", garbage}, {"dat/chbgm1.ogg", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.art && !copyArt()) {
            ADD_FAILURE() << "the build has no image sheets in " << TOVALINE_GAME_DIR;
            continue;
        }
        for (const auto& [path, bytes] : c.files) writeBytes(path, bytes);
        ASSERT_TRUE(flowtest::writeStage(0, "test_flow_walk"));
        writePlayedConfig();
        scriptANormalGame();

        EXPECT_EQ(runGame(), 0);
        EXPECT_EQ(headlessShutdownCount(), 1);
        EXPECT_EQ(resultOf("entry#1"), 0);
        EXPECT_GE(screens.lastStageFrame, 150) << "the stage was played";
        EXPECT_EQ(resultOf("title#2"), kModeQuit);
        // The run was accounted and saved: the entry's play count went up.
        const std::vector<int32_t> saved = flowtest::savedConfig();
        ASSERT_EQ(saved.size(), 160u);
        EXPECT_EQ(saved[entryPlaysWord(0)], 1);
        EXPECT_GT(saved[kCfgPlayTime], 0);
        if (!c.art) {
            EXPECT_EQ(imageHandle(1536 + 10), 0) << "nothing was loaded, so nothing is cut";
        }
        TearDown();
    }
}

TEST_F(FaultTest, MissingSheetLeavesItsImagesEmptyAndTheRestDraw) {
    if (!copyArt()) GTEST_SKIP() << "the build has no image sheets";
    fs::remove(sheetPath(1));  // the fonts and the small sprites
    loadImageCatalogue();
    EXPECT_EQ(imageHandle(176), -1) << "a cut from a sheet that did not load";
    EXPECT_GT(imageHandle(1536 + 10), 0) << "a map tile of another sheet";
    int w = 0, h = 0;
    EXPECT_FALSE(imageSize(176, &w, &h));
    drawImage(0, 0, 176);  // draws nothing and does not fail
    resetImageCatalogue();
}

// --- Saving when the disk or the folder refuses ----------------------------------------

// A file name that can not be created: the temporary file of a save is
// already a folder (even root can not open a folder for writing).
// The temporary file a save of this process writes before it renames it.
std::string temporaryOf(const std::string& path) { return path + "." + std::to_string(currentProcessId()) + ".tmp"; }
void blockSave(const std::string& path) { fs::create_directories(temporaryOf(path)); }
// A disk that is full: the temporary file of a save is /dev/full, where
// every write fails with "no space left".
bool fillDisk(const std::string& path) {
    std::error_code error;
    fs::create_symlink("/dev/full", temporaryOf(path), error);
    return !error && fs::exists("/dev/full");
}

TEST_F(FaultTest, ConfigurationIsReplacedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool (*fault)(const std::string&);
    };
    const Case cases[] = {
        {"folder refuses the file", [](const std::string& p) {
             blockSave(p);
             return true;
         }},
        {"disk full", fillDisk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConfigDefaults(true);
        setConfigWord(kCfgTotalGems, 77);
        ASSERT_EQ(saveConfiguration(), kConfigBytes);
        const Bytes before = readBytes(kConfigFileName);
        if (!c.fault(kConfigFileName)) GTEST_SKIP() << "no /dev/full here";

        setConfigWord(kCfgTotalGems, 78);
        EXPECT_EQ(saveConfiguration(), -1);
        EXPECT_EQ(readBytes(kConfigFileName), before) << "the old file stays whole";
        EXPECT_EQ(configWord(kCfgTotalGems), 78) << "play goes on with the record in memory";

        // Loading at start-up saves at once; that save fails too, and the
        // game still starts with what it read.
        EXPECT_EQ(loadConfiguration(), kConfigBytes);
        EXPECT_EQ(configWord(kCfgTotalGems), 77);
        EXPECT_EQ(readBytes(kConfigFileName), before);
        std::error_code ignored;
        fs::remove_all(temporaryOf(kConfigFileName), ignored);
        fs::remove(kConfigFileName, ignored);
    }
}

TEST_F(FaultTest, ReplayAndStageSavesFailWholeOnAFullDisk) {
    // A replay of stage 5 on disk, then a new run whose save meets a full disk.
    resetReplayBuffer(5);
    for (int i = 0; i < 50; ++i) appendWord(4);
    ASSERT_TRUE(saveReplay(5, 1000));
    char name[64];
    replayFileName(5, name, sizeof name);
    const Bytes before = readBytes(name);
    if (!fillDisk(name)) GTEST_SKIP() << "no /dev/full here";
    resetReplayBuffer(5);
    for (int i = 0; i < 80; ++i) appendWord(1);
    EXPECT_FALSE(saveReplay(5, 2000));
    EXPECT_EQ(readBytes(name), before);
    EXPECT_EQ(loadReplay(5), 1000);

    // The editor's save of a stage file.
    newMap(12, 9);
    ASSERT_TRUE(saveStage(0));
    stageFileName(0, name, sizeof name);
    const Bytes stageBefore = readBytes(name);
    ASSERT_TRUE(fillDisk(name));
    setCellAt(100, 100, kTileWall | 3);
    EXPECT_FALSE(saveStage(0));
    EXPECT_EQ(readBytes(name), stageBefore);

    // No replay folder at all: the save is refused, nothing is made.
    fs::remove_all("replay");
    resetReplayBuffer(6);
    appendWord(4);
    EXPECT_FALSE(saveReplay(6, 100));
    EXPECT_FALSE(fs::exists("replay"));
}

// A game folder in which nothing can be created: as an ordinary user a
// folder without write permission; as root (who may write anywhere) /proc,
// which holds none of the game's files either.
std::string unwritableFolder(const std::string& scratch) {
    setFolderWritable(scratch, false);
    const std::string probe = scratch + "/probe";
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return scratch;
    std::fclose(f);
    std::remove(probe.c_str());
    setFolderWritable(scratch, true);
    return "/proc";
}

TEST_F(FaultTest, UnwritableGameFolderStartsPlaysAndQuits) {
    ASSERT_TRUE(flowtest::writeStage(0, "test_flow_walk"));
    writePlayedConfig();
    const std::string folder = unwritableFolder(dir.path());
    std::error_code moved;
    fs::current_path(folder, moved);
    ASSERT_FALSE(moved);
    const auto before = snapshot(folder == "/proc" ? dir.path() : folder);
    const bool ownFolder = folder != "/proc";
    // With the game's files (own folder): a game is played and its save
    // fails; without them (/proc): the first-run question, then the title.
    if (ownFolder) scriptANormalGame();
    else taps("title#1", kTitleInput, titleChoice(4));

    const int result = runGame();
    fs::current_path(dir.path(), moved);
    ASSERT_FALSE(moved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(headlessShutdownCount(), 1);
    if (ownFolder) {
        EXPECT_GE(screens.lastStageFrame, 150) << "play went on";
        EXPECT_EQ(resultOf("title#2"), kModeQuit);
        EXPECT_EQ(configWord(entryPlaysWord(0)), 1) << "the record in memory moved on";
    } else {
        EXPECT_EQ(headlessMessageBoxes().size(), 1u) << "no configuration file: the first-run question";
        EXPECT_EQ(resultOf("title#1"), kModeQuit);
    }
    setFolderWritable(dir.path(), true);
    EXPECT_EQ(snapshot(dir.path()), before) << "nothing was written";
}

// A normal game whose end-of-run save fails: the game goes back to the
// title and the file on disk is the one from before the run, whole.
TEST_F(FaultTest, SaveFailingAtTheEndOfARunKeepsTheOldFileAndPlayGoesOn) {
    struct Case {
        const char* name;
        bool diskFullFromStageStart;  // else the folder refuses the file all along
    };
    const Case cases[] = {{"folder refuses the file", false}, {"disk full while playing", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(flowtest::writeStage(0, "test_flow_walk"));
        writePlayedConfig();
        static Bytes fileAtStageStart;
        fileAtStageStart.clear();
        if (c.diskFullFromStageStart) {
            if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
            setStageFrameHook([] {
                stageFrame();
                if (stageLoop.frame != 1) return;
                fileAtStageStart = readBytes(kConfigFileName);
                fillDisk(kConfigFileName);
            });
        } else {
            fileAtStageStart = readBytes(kConfigFileName);
            blockSave(kConfigFileName);
        }
        scriptANormalGame();

        EXPECT_EQ(runGame(), 0);
        EXPECT_GE(screens.lastStageFrame, 150);
        EXPECT_EQ(resultOf("normal game"), 0) << trail();
        EXPECT_EQ(resultOf("title#2"), kModeQuit) << "back on the title after the failed save";
        EXPECT_EQ(configWord(entryPlaysWord(0)), 1) << "the record in memory moved on";
        ASSERT_FALSE(fileAtStageStart.empty());
        EXPECT_EQ(readBytes(kConfigFileName), fileAtStageStart) << "the old file, whole";
        TearDown();
    }
}

TEST_F(FaultTest, UnreadableFilesAreRefusedAsMissing) {
    // Folders where the game expects files: reading them gives nothing.
    fs::create_directories(kConfigFileName);
    fs::create_directories("dat/ch20.dat");
    fs::create_directories("replay/tovrpy07.rpy");
    fs::create_directories("dat/tovdemo1.rpy");
    fs::create_directories("se/se01.wav");

    // A folder is no configuration, but neither is it a first run: the
    // defaults are played in a window without asking, saving is off and
    // the folder is left alone.
    setConfigWord(kCfgBgmVolume, 5);
    headlessSetMessageBoxAnswer(kKitAnswerNo);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadConfiguration(), kConfigBytes);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headlessMessageBoxes().size(), 0u);
    EXPECT_FALSE(gameSavingEnabled());
    EXPECT_EQ(configWord(kCfgScreenMode), 1);
    EXPECT_EQ(configWord(kCfgBgmVolume), 100);
    EXPECT_EQ(configWord(kCfgJumpKey), 0x10);
    EXPECT_EQ(configWord(kCfgPauseKey), 0x1000);
    EXPECT_EQ(saveConfiguration(), -1);
    EXPECT_TRUE(fs::is_directory(kConfigFileName));

    EXPECT_FALSE(loadStage(0));
    EXPECT_EQ(currentStage, -1);
    EXPECT_EQ(loadReplay(7), -1);
    EXPECT_EQ(loadDemo(1), -1);
    EXPECT_EQ(replayBuffer.cursor, 2);
    EXPECT_EQ(fileSize("dat/ch20.dat"), -1);

    // A normal game whose first stage can not be read ends the program.
    setConfigWord(entryProgressWord(0), 0x001);
    playFlowScreens.entry = [] { return 0; };
    EXPECT_EQ(runNormalGame(), -1);
}

// --- The window closed in every screen -----------------------------------------------

struct CloseCase {
    const char* name;
    void (*script)();    // input up to the screen, and where to close
    const char* screen;  // the visit or flow that passes -1 up
    void (*check)();     // the screen did what the script asked before the close
};

const CloseCase kCloseCases[] = {
    {"title",
     [] {
         screens.closeIn = "title#1";
         screens.closeAfter = 40;
         taps("title#1", kTitleInput, {kDown, kDown});
     },
     "title#1",
     nullptr},
    {"entry screen, half way through a new entry",
     [] {
         taps("title#1", kTitleInput, titleChoice(0));
         // REGIST NEU ENTRY, the empty entry 1, ETUDE, a letter of the name.
         taps("entry#1", kMenuInput, {kDown, kJump, kDown, kJump, kJump, kRight, kJump});
         screens.closeIn = "entry#1";
         screens.closeAfter = kMenuInput + 20;
     },
     "entry#1",
     [] { EXPECT_EQ(configWord(entryProgressWord(1)), 1) << "entry 1 made in memory"; }},
    {"options, after changing the screen mode and the music volume",
     [] {
         taps("title#1", kTitleInput, titleChoice(3));
         // From EXIT down to SCREEN MODE: FULL; on to BGM VOLUME: two down.
         taps("options#1", kMenuInput, {kDown, kDown, kLeft, kDown, kDown, kDown, kDown, kDown, kLeft, kLeft});
         screens.closeIn = "options#1";
         screens.closeAfter = kMenuInput + 24;
     },
     "options#1",
     [] {
         EXPECT_EQ(configWord(kCfgScreenMode), 0);
         EXPECT_EQ(configWord(kCfgBgmVolume), 98);
     }},
    {"time-attack menu",
     [] {
         taps("title#1", kTitleInput, titleChoice(1));
         taps("tamenu#1", 0, {kDown, kRight});
         screens.closeIn = "tamenu#1";
         screens.closeAfter = 30;
     },
     "tamenu#1",
     [] { EXPECT_EQ(taRow, 1); }},
    {"game result screen",
     [] {
         taps("title#1", kTitleInput, titleChoice(2));
         screens.closeIn = "result#1";
         screens.closeAfter = 50;
     },
     "result#1",
     nullptr},
    {"stage run of a normal game",
     [] {
         taps("title#1", kTitleInput, titleChoice(0));
         taps("entry#1", kMenuInput, {kJump, kJump});
         screens.held["stage#1"] = kRight;
         screens.closeIn = "stage#1";
         screens.closeAfter = 100;
     },
     "normal game",
     [] {
         EXPECT_EQ(screens.lastStageFrame, 100);
         EXPECT_GT(playerField(fPosX), 200) << "the player walked";
     }},
    {"pause menu",
     [] {
         taps("title#1", kTitleInput, titleChoice(0));
         taps("entry#1", kMenuInput, {kJump, kJump});
         screens.taps["stage#1"][60] = kPause;
         screens.closeIn = "stage#1";
         screens.closeAfter = 80;  // twenty frames into the menu
     },
     "normal game",
     [] { EXPECT_EQ(screens.lastStageFrame, 60) << "the frame of the PAUSE press opened the menu and never ended"; }},
    {"time-attack result after a cleared stage",
     [] {
         taps("title#1", kTitleInput, titleChoice(1));
         taps("tamenu#1", 0, {kJump, kJump});
         screens.closeAfterStageEnds = true;
     },
     "time attack",
     [] { EXPECT_EQ(screens.lastStageResult, kStageCleared); }},
    {"demo on the idle title",
     [] {
         // No input on the title: after its idle time the first demo plays.
         flowtest::writeWords("dat/tovdemo0.rpy", {0, 5000, 0, 4, 4, 4, 4, 4, 4, 4, 4});
         screens.closeIn = "demo#1";
         screens.closeAfter = 60;
     },
     "demo#1",
     [] { EXPECT_GE(screens.lastStageFrame, 50) << "the demo was playing"; }},
    {"stage picker of the editor",
     [] {
         screens.taps["title#1"][kTitleInput + 8] = kAttack;
         screens.closeIn = "picker#1";
         screens.closeAfter = 10;
     },
     "picker#1",
     [] { EXPECT_EQ(resultOf("editor#1"), 0) << "a picker left without a stage leaves the editor"; }},
    {"editor, with the map changed",
     [] {
         screens.taps["title#1"][kTitleInput + 8] = kAttack;
         taps("picker#1", 0, {kJump, kJump});
         screens.closeIn = "editor#1";
         screens.closeAfter = 120;
         headlessSetMouseSource([](int64_t pump) {
             // The BREAK attribute button, then a fresh press on the map.
             const int64_t frame = screens.now.key == "editor#1" ? pump - screens.now.start : -1;
             if (frame == 40) return HeadlessMouse{40, 295 + 24 * 6, 1};
             if (frame == 41) return HeadlessMouse{40, 295 + 24 * 6, 0};
             return HeadlessMouse{200, 150, frame == 44 ? 1 : 0};
         });
     },
     "editor#1",
     [] {
         // The live map is no longer the stage file's (which stays as it was).
         EXPECT_NE(std::memcmp(liveMap, pristineMap, sizeof liveMap), 0);
     }},
};

TEST_F(FaultTest, WindowClosedInEveryScreenEndsTheProgramSavingNothing) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(flowtest::writeStage(0, "test_flow_walk"));
        ASSERT_TRUE(flowtest::writeStage(1, "test_flow_goal"));
        writePlayedConfig();
        // Time attack and the editor play stage 0 from the menu's first
        // cell; the cleared-stage case plays the goal stage there.
        if (std::string(c.name).rfind("time-attack result", 0) == 0) {
            ASSERT_TRUE(flowtest::writeStage(0, "test_flow_goal"));
        }
        c.script();

        EXPECT_EQ(runGame(), 0) << "the program ends normally after the closed window";
        EXPECT_EQ(headlessShutdownCount(), 1);
        EXPECT_EQ(headlessRelaunchCount(), 0);
        EXPECT_EQ(resultOf(c.screen), -1) << c.screen << " passes the closed window up; " << trail();
        // A screen that can not tell a closed window from backing out (the
        // time-attack menu, and so the editor's picker) goes back to the
        // title, which ends the program on its first frame.
        for (const auto& [key, result] : screens.results)
            if (key.rfind("title#", 0) == 0 && key != "title#1") {
                EXPECT_EQ(result, -1) << key << "; " << trail();
            }
        // Whatever the screens before it saved (the entry screen saves when
        // it is left), nothing was written from the screen that was closed on.
        ASSERT_FALSE(screens.filesAtClosingScreen.empty()) << "the screen to close was never reached; " << trail();
        EXPECT_EQ(snapshot("."), screens.filesAtClosingScreen) << "a file was written";
        if (c.check) c.check();
        TearDown();
    }
}

}  // namespace
