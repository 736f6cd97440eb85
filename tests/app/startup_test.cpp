// The whole program on the headless kit: start-up from the configuration,
// the loading screen, the logo sweep, the top-level loop with its mode
// codes, shutdown and relaunch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/colours.h"
#include "app/config.h"
#include "app/loading.h"
#include "app/logo.h"
#include "app/startup.h"
#include "app/toploop.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "menus/title.h"
#include "platform/window_icon.h"
#include "support/scratch_dir.h"

namespace {

// Scripted screens: the title answers codes from a list; every mode records
// its call and answers what the test says.
struct ScreenScript {
    std::vector<int> titleCodes;
    size_t nextTitle = 0;
    int modeResult = 0;
    int optionsResult = 0;
    std::vector<int> demosPlayed;
    std::vector<int> modesRun;
    std::vector<bool> optionsFromTitle;
    std::vector<std::string> notices;  // the title notice at each title visit
};
ScreenScript script;

int fakeTitle() {
    script.notices.push_back(titleNotice());
    // Each title visit is one frame, so the headless clock moves.
    kitProcessMessages();
    kitPresent();
    return script.nextTitle < script.titleCodes.size() ? script.titleCodes[script.nextTitle++] : 4;
}
int fakeNormal() {
    script.modesRun.push_back(0);
    return script.modeResult;
}
int fakeTimeAttack() {
    script.modesRun.push_back(1);
    return script.modeResult;
}
int fakeResult() {
    script.modesRun.push_back(2);
    return script.modeResult;
}
int fakeOptions(bool fromTitle) {
    script.modesRun.push_back(3);
    script.optionsFromTitle.push_back(fromTitle);
    return script.optionsResult;
}
int fakeDemo(int demo) {
    script.modesRun.push_back(5);
    script.demosPlayed.push_back(demo);
    return script.modeResult;
}
int fakeEditor() {
    script.modesRun.push_back(6);
    return script.modeResult;
}

void useScriptedScreens(std::vector<int> titleCodes) {
    script = ScreenScript{};
    script.titleCodes = std::move(titleCodes);
    topLevelScreens = {fakeTitle, fakeNormal, fakeTimeAttack, fakeResult, fakeOptions, fakeDemo, fakeEditor};
}

// A saved configuration in the scratch folder, so start-up asks nothing.
void writeConfig(int32_t screenMode, int32_t colourMode, int32_t frameControl) {
    setConfigDefaults(screenMode >= 1);
    setConfigWord(kCfgColourMode, colourMode);
    setConfigWord(kCfgFrameControl, frameControl);
    ASSERT_EQ(saveConfiguration(), 640);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        headlessReset();
        restoreTopLevelScreens();
        demoNumber = 0;
        relaunchRequested = 0;
    }
    void TearDown() override {
        restoreTopLevelScreens();
        kitShutdown();
        headlessReset();
        headlessSetPresentHook(nullptr);
        headlessSetFrameEndHook(nullptr);
        resetGamePaths();
    }
    ScratchDir dir_;
};

// --- The top-level loop ----------------------------------------------------

TEST_F(StartupTest, TitleTimeOutsPlayTheFourDemosInTurn) {
    useScriptedScreens({5, 5, 5, 5, 5, 5, 4});
    runTopLevelLoop();
    EXPECT_EQ(script.demosPlayed, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(demoNumber, 2);
    EXPECT_EQ(relaunchRequested, 0);
}

TEST_F(StartupTest, EveryModeCodeRunsItsScreenAndComesBack) {
    useScriptedScreens({0, 1, 2, 3, 5, 6, 4});
    runTopLevelLoop();
    EXPECT_EQ(script.modesRun, (std::vector<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(script.optionsFromTitle, (std::vector<bool>{true}));
    EXPECT_EQ(script.nextTitle, 7u);
    EXPECT_EQ(relaunchRequested, 0);
}

TEST_F(StartupTest, LoopEndsOnQuitClosedWindowFailedModeOrUnknownCode) {
    struct Case {
        std::vector<int> titles;
        int modeResult;
        size_t titlesShown;
        const char* what;
    };
    const Case cases[] = {
        {{4, 0}, 0, 1, "QUIT GAME"},
        {{-1, 0}, 0, 1, "window closed on the title"},
        {{0, 0}, -1, 1, "a mode closed the window"},
        {{1, 0}, 2, 1, "a mode ended with another code"},
        {{9, 0}, 0, 1, "a code the loop does not know"},
        {{2, 2, 4}, 0, 3, "modes that return 0 come back"},
    };
    for (const Case& c : cases) {
        useScriptedScreens(c.titles);
        script.modeResult = c.modeResult;
        runTopLevelLoop();
        EXPECT_EQ(script.nextTitle, c.titlesShown) << c.what;
        EXPECT_EQ(relaunchRequested, 0) << c.what;
    }
}

TEST_F(StartupTest, DemoNumberAdvancesEvenWhenTheDemoEndsTheProgram) {
    useScriptedScreens({5, 5});
    script.modeResult = -1;
    runTopLevelLoop();
    EXPECT_EQ(script.demosPlayed, (std::vector<int>{0}));
    EXPECT_EQ(demoNumber, 1);
}

TEST_F(StartupTest, OnlyConfigAskingForARestartRelaunches) {
    useScriptedScreens({3, 0});
    script.optionsResult = 1;
    runTopLevelLoop();
    EXPECT_EQ(relaunchRequested, 1);
    EXPECT_EQ(script.nextTitle, 1u) << "straight to shutdown";

    useScriptedScreens({3, 4});
    relaunchRequested = 0;
    script.optionsResult = 0;
    runTopLevelLoop();
    EXPECT_EQ(relaunchRequested, 0);
    EXPECT_EQ(script.nextTitle, 2u);

    useScriptedScreens({3});
    script.optionsResult = -1;  // options left by closing the window
    runTopLevelLoop();
    EXPECT_EQ(relaunchRequested, 0);
}

// --- The whole program -------------------------------------------------------

TEST_F(StartupTest, FirstRunStartsWindowedWithTheDefaultsAndQuits) {
    useScriptedScreens({4});
    headlessSetMessageBoxAnswer(kKitAnswerNo);
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(headlessInitCount(), 1);
    EXPECT_EQ(headlessShutdownCount(), 1);
    EXPECT_EQ(headlessRelaunchCount(), 0);
    const KitSettings& s = headlessLastSettings();
    EXPECT_TRUE(s.windowed);
    EXPECT_TRUE(s.colour16);
    EXPECT_TRUE(s.vsync);
    EXPECT_EQ(s.caption, "ノルヴァ街道");
    EXPECT_FALSE(headlessCursorShown());
    EXPECT_FALSE(kitIsUp());
    EXPECT_EQ(std::filesystem::file_size(kConfigFileName), 640u);
    // The logo sweep: 64 frames, each shown twice.
    EXPECT_GE(headlessPresentCount(), 128);
    EXPECT_EQ(script.nextTitle, 1u);
}

TEST_F(StartupTest, KitSettingsFollowTheConfiguration) {
    struct Case {
        int32_t screen, colour, frameControl;
        bool windowed, colour16, vsync;
    };
    const Case cases[] = {
        {1, 1, 0, true, true, true},
        {0, 0, 1, false, false, false},
        {0, 1, 0, false, true, true},
        {1, 0, 1, true, false, false},
    };
    for (const Case& c : cases) {
        headlessReset();
        writeConfig(c.screen, c.colour, c.frameControl);
        useScriptedScreens({4});
        ASSERT_EQ(runGame(), 0);
        EXPECT_TRUE(headlessMessageBoxes().empty()) << "a saved file asks nothing";
        EXPECT_EQ(headlessLastSettings().windowed, c.windowed);
        EXPECT_EQ(headlessLastSettings().colour16, c.colour16);
        EXPECT_EQ(headlessLastSettings().vsync, c.vsync);
    }
}

// The window gets the icon the game folder carries; without a usable one
// it gets none, and the game starts all the same.
TEST_F(StartupTest, TheWindowTakesTheGameFoldersIcon) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(TOVALINE_GAME_DIR) / "icon.png";
    ASSERT_TRUE(fs::is_regular_file(shipped)) << "the build's game folder carries " << shipped;
    enum class Icon { Shipped, Missing, Garbage, TooLarge };
    struct Case {
        const char* name;
        Icon icon;
        int side;
    };
    const Case cases[] = {
        {"the shipped icon", Icon::Shipped, 64},
        {"no icon file", Icon::Missing, 0},
        {"a file that is no PNG", Icon::Garbage, 0},
        {"a picture too large for an icon", Icon::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headlessReset();
        fs::remove("icon.png");
        if (c.icon == Icon::Shipped) fs::copy_file(shipped, "icon.png");
        if (c.icon == Icon::Garbage) std::ofstream("icon.png", std::ios::binary) << "\x89PNG but not really";
        if (c.icon == Icon::TooLarge) writeFramebufferPng("icon.png", std::vector<uint32_t>(kScreenW * kScreenH).data());
        writeConfig(1, 0, 0);
        useScriptedScreens({4});
        ASSERT_EQ(runGame(), 0);
        const WindowIcon& icon = windowIcon();
        EXPECT_EQ(icon.w, c.side);
        EXPECT_EQ(icon.h, c.side);
        ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(c.side * c.side));
        // The heroine's portrait: opaque in the middle.
        if (c.side > 0) {
            EXPECT_EQ(icon.pixels[32 * 64 + 32] >> 24, 0xFFu);
        }
    }
}

TEST_F(StartupTest, CancelledFirstRunNeverStartsTheKit) {
    useScriptedScreens({4});
    headlessSetMessageBoxAnswer(kKitAnswerCancel);
    EXPECT_EQ(runGame(), -1);
    EXPECT_EQ(headlessInitCount(), 0);
    EXPECT_EQ(script.nextTitle, 0u);
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

TEST_F(StartupTest, KitFailureShowsTheMessageAndEnds) {
    useScriptedScreens({4});
    writeConfig(1, 1, 0);
    headlessFailNextInit();
    EXPECT_EQ(runGame(), -1);
    ASSERT_EQ(headlessMessageBoxes().size(), 1u);
    EXPECT_EQ(headlessMessageBoxes()[0].text, "DirectX初期化に失敗しました");
    EXPECT_EQ(headlessMessageBoxes()[0].caption, "だめぽ");
    EXPECT_EQ(headlessMessageBoxes()[0].buttons, kKitOk);
    EXPECT_EQ(script.nextTitle, 0u);
    EXPECT_EQ(headlessRelaunchCount(), 0);
}

TEST_F(StartupTest, RestartRequestRelaunchesAfterTheKitIsDown) {
    writeConfig(1, 1, 0);
    useScriptedScreens({3});
    script.optionsResult = 1;
    EXPECT_EQ(runGame(), 0);
    // kitRelaunch refuses while the kit is up, so this one came after shutdown.
    EXPECT_EQ(headlessRelaunchCount(), 1);
    EXPECT_EQ(headlessShutdownCount(), 1);
}

// CONFIG changed the screen mode and frame control, saved, and asked for a
// restart, but the new copy could not be started (its file was removed):
// this one comes back in the mode it started in, says so once on the title,
// and the saved settings wait for the next start.
TEST_F(StartupTest, FailedRelaunchCarriesOnInTheModeThisRunStartedIn) {
    writeConfig(1, 1, 0);  // window, 16-bit, VSYNC
    useScriptedScreens({3, 0, 4});
    topLevelScreens.options = [](bool) {
        script.modesRun.push_back(3);
        setConfigWord(kCfgScreenMode, 0);
        setConfigWord(kCfgFrameControl, 1);
        saveConfiguration();
        return 1;
    };
    headlessFailNextRelaunch();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(), 0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(headlessRelaunchCount(), 0);
    EXPECT_EQ(headlessInitCount(), 2);
    EXPECT_EQ(headlessShutdownCount(), 2);
    EXPECT_TRUE(headlessLastSettings().windowed);
    EXPECT_TRUE(headlessLastSettings().vsync);
    EXPECT_EQ(script.modesRun, (std::vector<int>{3, 0})) << "play went on after the failed restart";
    ASSERT_EQ(script.notices.size(), 3u);
    EXPECT_EQ(script.notices[0], "");
    EXPECT_NE(script.notices[1], "") << "the player is told";
    EXPECT_NE(said.find("cannot start the game again"), std::string::npos) << said;
    EXPECT_TRUE(headlessMessageBoxes().empty());

    setConfigDefaults(true);
    ASSERT_EQ(loadConfiguration(), kConfigBytes);
    EXPECT_EQ(configWord(kCfgScreenMode), 0) << "the new mode waits for the next start";
    EXPECT_EQ(configWord(kCfgFrameControl), 1);
}

// With saving off the title says so in its bottom line, on the first
// visit only; with saving on, the title is exactly as before.
TEST_F(StartupTest, SavingOffIsToldOnTheTitleOnce) {
    struct Frames {
        std::vector<uint32_t> first, second;
    };
    static Frames frames;
    // The real title; START GAME chosen with JUMP runs a stand-in that comes
    // straight back. Frames are kept when the title has faded in.
    const auto run = [] {
        frames = Frames{};
        headlessReset();
        restoreTopLevelScreens();
        topLevelScreens.normalGame = [] { return 0; };
        headlessSetPadSource([](int64_t pump) { return pump >= 150 && pump < 156 ? 0x10u : 0u; });
        headlessSetFrameEndHook([] {
            const int64_t pump = headlessPumpCount();
            if (pump == 140) frames.first.assign(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH);
            if (pump == 260) frames.second.assign(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH);
        });
        headlessCloseAtPump(270);
        testing::internal::CaptureStderr();
        EXPECT_EQ(runGame(), 0);
        return testing::internal::GetCapturedStderr();
    };
    // Both start from the windowed defaults: a first run answered No, and
    // a configuration that is a folder (saving off).
    run();
    EXPECT_TRUE(gameSavingEnabled());
    const Frames saving = frames;
    std::filesystem::remove(kConfigFileName);
    std::filesystem::create_directory(kConfigFileName);
    const std::string said = run();
    EXPECT_FALSE(gameSavingEnabled());
    EXPECT_NE(said.find("without saving"), std::string::npos) << said;
    const Frames notSaving = frames;
    ASSERT_EQ(saving.first.size(), size_t{kScreenW * kScreenH});
    ASSERT_EQ(notSaving.second.size(), size_t{kScreenW * kScreenH});

    const auto rowsDiffer = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kScreenW; ++x)
                if (a[y * kScreenW + x] != b[y * kScreenW + x]) return true;
        return false;
    };
    EXPECT_FALSE(rowsDiffer(saving.first, notSaving.first, 0, 460)) << "only the bottom line changes";
    EXPECT_TRUE(rowsDiffer(saving.first, notSaving.first, 460, kScreenH)) << "the notice shows";
    EXPECT_EQ(saving.second, notSaving.second) << "said once: gone on the next visit";
    EXPECT_EQ(titleNotice(), "");
}

TEST_F(StartupTest, ClosingTheWindowOnTheTitleEndsWithoutRelaunch) {
    writeConfig(1, 1, 0);
    headlessCloseAtPump(150);  // after the logo sweep, on the title
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(headlessPumpCount(), 151);
    EXPECT_EQ(headlessRelaunchCount(), 0);
    EXPECT_EQ(headlessShutdownCount(), 1);
}

TEST_F(StartupTest, ClosingTheWindowDuringTheLogoEndsOnTheTitlesFirstPump) {
    writeConfig(1, 1, 0);
    headlessCloseAtPump(10);
    EXPECT_EQ(runGame(), 0);
    // Eleven pumps of the sweep (the last one saw the close), one of the title.
    EXPECT_EQ(headlessPumpCount(), 12);
    EXPECT_EQ(headlessRelaunchCount(), 0);
}

TEST_F(StartupTest, QuitGameChosenOnTheTitleWithUpAndJump) {
    writeConfig(1, 1, 0);
    // UP and JUMP in one frame: the cursor wraps to QUIT GAME and is chosen.
    headlessSetPadSource([](int64_t frame) { return frame >= 150 && frame < 160 ? 0x8u | 0x10u : 0u; });
    EXPECT_EQ(runGame(), 0);
    EXPECT_GT(headlessPumpCount(), 150);
    EXPECT_LT(headlessPumpCount(), 250);
    EXPECT_EQ(headlessRelaunchCount(), 0);
}

TEST_F(StartupTest, RunGameStartsEveryRunAfresh) {
    writeConfig(1, 1, 0);
    useScriptedScreens({5, 5, 4});
    ASSERT_EQ(runGame(), 0);
    EXPECT_EQ(demoNumber, 2);
    useScriptedScreens({5, 4});
    ASSERT_EQ(runGame(), 0);
    EXPECT_EQ(script.demosPlayed, (std::vector<int>{0})) << "a new program starts at demo 0";
}

// --- The loading screen and the logo ------------------------------------------

TEST_F(StartupTest, LoadingScreenRefreshesAtMostEverySixteenMs) {
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    makeStartupColours();
    loadingBackground = 0;
    lastLoadingRefreshMs = 0;
    ASSERT_EQ(kitMillis(), 0);
    refreshLoadingScreen();
    EXPECT_EQ(headlessPresentCount(), 0) << "0 ms since the last refresh";
    kitWaitPumping(16);
    refreshLoadingScreen();
    EXPECT_EQ(headlessPresentCount(), 1);
    EXPECT_EQ(lastLoadingRefreshMs, 16);

    // The headless present moved the clock on; measure from now.
    struct Case {
        int32_t ago;
        bool refreshes;
    };
    for (Case c : {Case{0, false}, Case{15, false}, Case{16, true}, Case{1000, true}}) {
        int64_t before = headlessPresentCount();
        lastLoadingRefreshMs = kitMillis() - c.ago;
        refreshLoadingScreen();
        EXPECT_EQ(headlessPresentCount() - before, c.refreshes ? 1 : 0) << c.ago << " ms ago";
    }
    // Across the wrap of the 31-bit counter.
    int64_t before = headlessPresentCount();
    lastLoadingRefreshMs = 0x7FFFFFF0;
    refreshLoadingScreen();
    EXPECT_EQ(headlessPresentCount() - before, 1);
}

TEST_F(StartupTest, LoadingScreenShowsTheBackdropOrThePicture) {
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    makeStartupColours();
    EXPECT_EQ(colourLoadingBackdrop, makeColour(63, 0, 127));
    std::vector<uint32_t> shown;
    headlessSetPresentHook([&](const uint32_t* pixels) { shown.push_back(pixels[100 * kScreenW + 320]); });
    loadingBackground = 0;
    lastLoadingRefreshMs = 0;
    kitWaitPumping(16);
    refreshLoadingScreen();

    std::vector<uint32_t> red(kScreenW * kScreenH, 0xFFFF0000u);
    int32_t picture = createImage(kScreenW, kScreenH, red.data());
    ASSERT_GT(picture, 0);
    setLoadingBackground(picture);
    kitWaitPumping(16);
    refreshLoadingScreen();
    deleteImage(picture);
    loadingBackground = 0;

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0x3F007Fu);
    EXPECT_EQ(shown[1] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(StartupTest, LogoSweepFadesInAndOutOverSixtyFourFrames) {
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    setConfigDefaults(true);
    std::vector<uint32_t> corner;
    headlessSetPresentHook([&](const uint32_t* pixels) { corner.push_back(pixels[0] & 0xFFFFFF); });
    EXPECT_EQ(logoSweep(), 0);
    EXPECT_EQ(headlessPumpCount(), 64);
    ASSERT_EQ(corner.size(), 128u);  // shown, then shown again by endFrame
    std::vector<uint32_t> frames;
    for (size_t i = 0; i < corner.size(); i += 2) frames.push_back(corner[i]);
    // The veil is (0, 0, 31) over black: strongest at the ends, gone mid-way.
    EXPECT_GE(frames.front(), 29u);
    EXPECT_LE(frames.front(), 31u);
    EXPECT_EQ(frames[31], 0u) << "frame 32 has off = 0";
    EXPECT_EQ(frames.back(), 31u) << "the last frame is fully veiled";
    for (size_t i = 1; i < 32; ++i) EXPECT_LE(frames[i], frames[i - 1]) << i;
    for (size_t i = 32; i < frames.size(); ++i) EXPECT_GE(frames[i], frames[i - 1]) << i;
}

TEST_F(StartupTest, LogoSweepStopsWhenTheWindowCloses) {
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    setConfigDefaults(true);
    headlessCloseAtPump(5);
    EXPECT_EQ(logoSweep(), -1);
    EXPECT_EQ(headlessPumpCount(), 6);
}

}  // namespace
