// The play flows end to end on the headless kit: the title and the entry
// screen into the first stage, backing out, the ending after the last stage
// of each difficulty, the area counters, the demos on the idle title, and
// time attack with its record, replay and playback.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "flow/playflow.h"
#include "menus/entry.h"
#include "menus/title.h"
#include "replay/replay.h"

namespace {

using namespace flowtest;

// --- Start stage ------------------------------------------------------------

TEST(NormalGameStartStage, FromTheEntryProgress) {
    struct Case {
        int32_t progress, stage;
    };
    const Case cases[] = {
        {0x001, 0},    // a new ETUDE entry
        {0x101, 20},   // a new NOCTURNE entry
        {0x200, 40},   // a new KNIGHTMARE entry
        {0x11A, 24},   // NOCTURNE, area 2's third stage: the area's first stage
        {0x22D, 45},   // KNIGHTMARE resumes at the stage itself
        {0x011, 16},   // area 5's depth: area 5
        {0x211, 57},
        {0x212, 57},   // past the difficulty's last stage: never beyond it
        {0x23B, 57},   // stage 59
        {0x02F, 4},    // a stage of another block counts within its block of 20
        {0x000, -1},   // empty entry
        {-5, -1},
        {0x300, -1},   // no such difficulty
    };
    for (const Case& c : cases) EXPECT_EQ(normalGameStartStage(c.progress), c.stage) << std::hex << c.progress;
}

// --- Title, entry screen and the first stage ------------------------------------

int titleCalls = 0;
int32_t millisAtSecondTitle = -1;
int titleThenClose() {
    if (++titleCalls == 2) {
        millisAtSecondTitle = kitMillis();
        headlessCloseAtPump(headlessPumpCount());
    }
    return runTitleMenu();
}

class PlayFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        titleCalls = 0;
        millisAtSecondTitle = -1;
        stageLoop = StageLoopState{};
    }
    // Stages started: the stage number of each run's first frame.
    void watchStages() {
        setStageFrameHook([this] {
            if (stageLoop.frame == 1) stagesRun.push_back(currentStage);
        });
    }
    std::vector<int32_t> stagesRun;
};

constexpr int64_t kTitleStartPress = 32;
constexpr int64_t kTitleFrames = 64;  // START GAME pressed on its first input frame

TEST_F(PlayFlowTest, TitleEntryCreationStartsTheFirstStage) {
    ASSERT_TRUE(writeStage(20, "test_flow_walk"));
    pad.at(kTitleStartPress, kJump);
    MenuScript entry(kTitleFrames + 32);
    entry.tap(kDown).tap(kJump).tap(kJump);           // REGIST NEU ENTRY on entry 0
    entry.tap(kDown).tap(kJump);                      // NOCTURNE
    entry.tap(kRight).tap(kJump).tap(kUp).tap(kJump); // "V", "O"
    entry.tap(kLeft).tap(kDown).tap(kJump);           // the end cell
    entry.tap(kUp).tap(kJump).tap(kJump);             // START GAME with entry 0
    entry.into(pad);
    const int64_t entryFrame = kTitleFrames + 48;  // "V" typed, the cursor on "O"
    headlessSetPresentHook([&](const uint32_t*) {
        const int64_t pump = headlessPumpCount() - 1;
        if (pump == 20) dumpFrame("flow_title");
        if (pump == entryFrame) dumpFrame("flow_entry_naming");
    });
    int32_t tier = -1, entrySlot = -1, lives = -1, playMode = -1;
    setStageFrameHook([&] {
        if (stageLoop.frame == 1) {
            stagesRun.push_back(currentStage);
            tier = playerField(fTier);
            entrySlot = playerField(fEntrySlot);
            lives = playerField(fImageNo);
            playMode = playerField(fPlayMode);
        }
        if (stageLoop.frame == 40) {
            dumpFrame("flow_first_stage");
            headlessCloseAtPump(headlessPumpCount());
        }
    });

    runTopLevelLoop();

    EXPECT_EQ(stagesRun, std::vector<int32_t>{20});
    EXPECT_EQ(tier, 1);
    EXPECT_EQ(entrySlot, 0);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(playMode, 0x01);
    // In memory the run has raised the progress and counted the play ...
    EXPECT_EQ(configWord(entryProgressWord(0)), 256 + 20);
    EXPECT_EQ(configWord(entryPlaysWord(0)), 1);
    // ... while the file holds what the entry screen saved as it was left
    // (the closed window saved nothing more).
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[entryProgressWord(0)], 257);
    EXPECT_EQ(saved[entryPlaysWord(0)], 0);
    EXPECT_EQ(saved[entryNameWord(0, 0)], 21);
    EXPECT_EQ(saved[entryNameWord(0, 1)], 14);
    EXPECT_EQ(saved[entryNameWord(0, 2)], -1);
}

TEST_F(PlayFlowTest, BackingOutOfTheEntryScreenStartsNoRun) {
    topLevelScreens.title = titleThenClose;
    pad.at(kTitleStartPress, kJump);
    MenuScript(kTitleFrames + 32).tap(kAttack).into(pad);
    watchStages();

    runTopLevelLoop();

    EXPECT_TRUE(stagesRun.empty());
    EXPECT_EQ(titleCalls, 2);
    // The entry screen's save as it was left is the last write: its seed is
    // the clock of that moment, which is when the title came back.
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[kCfgScrambleSeed], millisAtSecondTitle);
    EXPECT_EQ(saved[kCfgPlayTime], 0);
    for (int e = 0; e < kEntryCount; ++e) EXPECT_EQ(saved[entryPlaysWord(e)], 0);
    EXPECT_EQ(playPeriodStart, 0);
}

// --- The end of a difficulty --------------------------------------------------

int firstEntry() { return 0; }

struct EndingCase {
    int32_t progress;
    std::vector<int32_t> stages;
};

// Every stage here is cleared on its first frame; the stage after the
// difficulty's last one exists too, and is never entered.
TEST_F(PlayFlowTest, LastStageOfADifficultyEndsTheRunWithTheEnding) {
    const EndingCase cases[] = {{0x010, {16, 17}}, {0x111, {36, 37}}, {0x211, {57}}};
    std::set<uint64_t> cardHashes;
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.progress);
        freshRun();
        setConfigDefaults(true);
        stagesRun.clear();
        for (int32_t stage : c.stages) ASSERT_TRUE(writeStage(stage, "test_flow_goal"));
        ASSERT_TRUE(writeStage(c.stages.back() + 1, "test_flow_goal"));
        makeEntry(0, c.progress);
        playFlowScreens.entry = firstEntry;
        watchStages();
        // JUMP let go every 50 frames: each dialogue scene, then the card.
        pad.rule = [](int64_t pump) { return pump % 50 == 48 ? kJump : 0u; };
        int cardFrames = 0;
        uint64_t cardHash = 0;
        const int tier = c.progress >> 8;
        headlessSetPresentHook([&](const uint32_t* pixels) {
            if (pixels[5 * kScreenW + 5] != 0x00003Fu) return;  // the card's backdrop
            if (++cardFrames != 40) return;
            uint64_t h = 1469598103934665603ull;
            for (int i = 160 * kScreenW; i < 280 * kScreenW; ++i) h = (h ^ pixels[i]) * 1099511628211ull;
            cardHash = h;
            dumpFrame("ending_card_" + std::to_string(tier));
        });

        EXPECT_EQ(runNormalGame(), 0);
        headlessSetPresentHook(nullptr);

        EXPECT_EQ(stagesRun, c.stages);
        EXPECT_GT(cardFrames, 40);
        cardHashes.insert(cardHash);
        const std::vector<int32_t> saved = savedConfig();
        ASSERT_EQ(saved.size(), 160u);
        EXPECT_EQ(saved[entryProgressWord(0)], 256 * tier + c.stages.back());
        EXPECT_EQ(saved[entryPlaysWord(0)], 1);
        EXPECT_GT(saved[kCfgPlayTime], 0);
    }
    // Each difficulty closes with a line of its own.
    EXPECT_EQ(cardHashes.size(), 3u);
}

// A new area starts the tally's counters afresh; within an area they run on.
TEST_F(PlayFlowTest, CountersRestartWithEachArea) {
    struct Case {
        int32_t progress, first, second;
        bool reset;
    };
    const Case cases[] = {{0x203, 43, 44, true}, {0x201, 41, 42, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        freshRun();
        setConfigDefaults(true);
        ASSERT_TRUE(writeStage(c.first, "test_flow_goal"));
        ASSERT_TRUE(writeStage(c.second, "test_flow_walk"));
        makeEntry(0, c.progress);
        playFlowScreens.entry = firstEntry;
        int32_t startMs = -1;
        std::vector<int32_t> seen;
        setStageFrameHook([&] {
            if (currentStage == c.first && stageLoop.frame == 1) {
                startMs = playerField(fStartMs);
                playerField(fGemsTaken) = 5;
                playerField(fDiamondsTaken) = 2;
                playerField(fMeatTaken) = 1;
                playerField(fDeathsThisRun) = 2;
            }
            if (currentStage == c.second && stageLoop.frame == 1)
                seen = {playerField(fGemsTaken), playerField(fDiamondsTaken), playerField(fMeatTaken),
                        playerField(fDeathsThisRun), playerField(fStartMs)};
        });
        // Leave the second stage with PAUSE, JUMP and ATTACK together.
        pad.rule = [&](int64_t) { return currentStage == c.second && stageLoop.frame == 40 ? kPause | kJump | kAttack : 0u; };
        EXPECT_EQ(runNormalGame(), 0);
        ASSERT_EQ(seen.size(), 5u);
        if (c.reset) {
            EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0, 0, seen[4]}));
            EXPECT_GT(seen[4], startMs);
        } else {
            EXPECT_EQ(seen, (std::vector<int32_t>{5, 2, 1, 2, startMs}));
        }
    }
}

TEST_F(PlayFlowTest, FailuresEndTheProgramWithoutSaving) {
    playFlowScreens.entry = firstEntry;
    // No stage file for the entry's stage.
    makeEntry(0, 0x105);
    EXPECT_EQ(runNormalGame(), -1);
    EXPECT_TRUE(savedConfig().empty());
    // The window closed in the middle of a stage.
    freshRun();
    ASSERT_TRUE(writeStage(24, "test_flow_walk"));  // 0x105 starts at area 2 of NOCTURNE
    headlessCloseAtPump(50);
    EXPECT_EQ(runNormalGame(), -1);
    EXPECT_TRUE(savedConfig().empty());
}

// --- Demos on the idle title ------------------------------------------------------

std::vector<int> demosAsked;
std::vector<int64_t> demoPumps;
int recordedDemo(int n) {
    demosAsked.push_back(n);
    demoPumps.push_back(headlessPumpCount());
    if (demosAsked.size() == 5) headlessCloseAtPump(headlessPumpCount());
    return runDemo(n);
}

TEST_F(PlayFlowTest, IdleTitlePlaysTheDemosInTurn) {
    ASSERT_TRUE(writeStage(0, "test_flow_goal"));
    ASSERT_TRUE(writeStage(5, "test_flow_goal"));
    writeWords("dat/tovdemo0.rpy", {0, 1234, 0, 0, 0, kReplayEndTag, 0, 0});
    writeWords("dat/tovdemo2.rpy", {5, 1234, 0, 0, 0, kReplayEndTag, 0, 0});
    writeWords("dat/tovdemo3.rpy", {77, 1234, 0, 0, 0, kReplayEndTag, 0, 0});  // no stage of the game
    demosAsked.clear();
    demoPumps.clear();
    topLevelScreens.demo = recordedDemo;
    std::vector<int32_t> modes;
    setStageFrameHook([&] {
        if (stageLoop.frame == 1) {
            stagesRun.push_back(currentStage);
            modes.push_back(playerField(fPlayMode));
        }
    });

    runTopLevelLoop();

    EXPECT_EQ(demosAsked, (std::vector<int>{0, 1, 2, 3, 0}));
    ASSERT_FALSE(demoPumps.empty());
    EXPECT_EQ(demoPumps[0], 618);  // 601 idle frames, then a 17-frame fade
    EXPECT_EQ(stagesRun, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(modes, (std::vector<int32_t>{0x82, 0x82}));
    EXPECT_TRUE(savedConfig().empty());  // demos save nothing
    EXPECT_GT(configWord(kCfgPlayTime), 0);
}

// --- Time attack -------------------------------------------------------------------

std::vector<int> menuCodes;
size_t nextMenuCode = 0;
int scriptedMenu() {
    if (nextMenuCode >= menuCodes.size()) return -1;
    const int code = menuCodes[nextMenuCode++];
    if (code >= 100) loadReplay(code % 100);  // as the menu does when its selection changes
    return code;
}

class TimeAttackFlowTest : public PlayFlowTest {
protected:
    void SetUp() override {
        PlayFlowTest::SetUp();
        ASSERT_TRUE(writeStage(3, "test_flow_walk"));
        playFlowScreens.timeAttackMenu = scriptedMenu;
        nextMenuCode = 0;
    }
    // Walks right until the stage is over, then holds nothing but UP and
    // JUMP in turn: JUMP let go leaves the result, UP then JUMP answer YES.
    void walkThenAnswerYes() {
        stageOver = false;
        setStageFrameHook([this] {
            if (stageLoop.frame == 1) {
                stagesRun.push_back(currentStage);
                voiceAtStart = voicePlayCount(34);
            }
            if (stageLoop.result == 3) clearAge = playerField(fAge);
            if (stageLoop.fade >= 31) stageOver = true;
        });
        pad.rule = [this](int64_t pump) -> uint32_t {
            if (!stageOver) return kRight;
            const uint32_t pattern[4] = {kUp, 0, kJump, 0};
            return pattern[pump % 4];
        };
    }
    bool stageOver = false;
    int32_t clearAge = -1;
    int voiceAtStart = -1;
};

TEST_F(TimeAttackFlowTest, ClearedRunStoresTheRecordAndSavesTheReplay) {
    menuCodes = {3};
    walkThenAnswerYes();
    EXPECT_EQ(runTimeAttack(), 0);

    ASSERT_GT(clearAge, 0);
    const int32_t t = clearTimeMs(clearAge);
    EXPECT_EQ(stagesRun, std::vector<int32_t>{3});
    EXPECT_GT(voiceAtStart, 0);
    EXPECT_EQ(configWord(kCfgStageBest + 3), t);
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[kCfgStageBest + 3], t);
    EXPECT_GT(saved[kCfgPlayTime], 0);
    const std::vector<int32_t> replay = readWords("replay/tovrpy03.rpy");
    ASSERT_GT(replay.size(), 5u);
    EXPECT_EQ(replay[0], 3);
    EXPECT_EQ(replay[1], t);
    EXPECT_EQ(currentMusic, 0);

    // Played back, the run reaches the goal on the same frame; nothing is
    // stored and no question is asked.
    setConfigWord(kCfgStageBest + 3, t + 5000);
    const std::vector<int32_t> replayBefore = replay;
    menuCodes = {103};
    nextMenuCode = 0;
    stagesRun.clear();
    const int32_t liveAge = clearAge;
    clearAge = -1;
    stopVoice(32);
    walkThenAnswerYes();
    EXPECT_EQ(runTimeAttack(), 0);
    EXPECT_EQ(stagesRun, std::vector<int32_t>{3});
    EXPECT_EQ(clearAge, liveAge);
    EXPECT_EQ(configWord(kCfgStageBest + 3), t + 5000);
    EXPECT_EQ(voicePlayCount(32), 0);  // the yes/no prompt's voice
    EXPECT_EQ(readWords("replay/tovrpy03.rpy"), replayBefore);
}

// PAUSE quits a time-attack run at once; the play time is still kept and
// the configuration saved before the menu comes back.
TEST_F(TimeAttackFlowTest, QuitRunStillSaves) {
    menuCodes = {3};
    watchStages();
    pad.rule = [](int64_t) { return stageLoop.frame == 40 ? kPause : 0u; };
    EXPECT_EQ(runTimeAttack(), 0);
    EXPECT_EQ(stagesRun, std::vector<int32_t>{3});
    EXPECT_EQ(nextMenuCode, 1u);
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_GT(saved[kCfgPlayTime], 0);
    EXPECT_EQ(saved[kCfgStageBest + 3], 0);
    EXPECT_FALSE(std::filesystem::exists("replay/tovrpy03.rpy"));
}

TEST_F(TimeAttackFlowTest, CodesNamingNoStageGoBack) {
    for (int code : {60, 99, 160, 250, 1000}) {
        SCOPED_TRACE(code);
        menuCodes = {code};
        nextMenuCode = 0;
        watchStages();
        EXPECT_EQ(runTimeAttack(), 0);
        EXPECT_TRUE(stagesRun.empty());
    }
}

}  // namespace
