// The pause menu: its cursor and confirmations driven directly, and inside
// a normal game started from the title: AREA RETRY answered YES restarts
// the stage from its pristine copy with the life lost, NO plays on, and
// QUIT GAME saves and goes back to the title.
#include <gtest/gtest.h>

#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "flow/pause.h"
#include "menus/title.h"

namespace {

using namespace flowtest;

class PauseTest : public FlowTest {};

struct PauseCase {
    const char* name;
    std::vector<uint32_t> words;  // from the menu's first frame on
    int expected;
    int64_t frames;               // pumps the menu and its question took
};

const PauseCase kPauseCases[] = {
    {"JUMP held as the menu opens: its release continues", {kJump, 0}, kPauseContinue, 2},
    {"QUIT GAME answered YES", {0, kUp, 0, kJump, 0, kUp, 0, kJump, 0}, kPauseQuit, 9},
    {"QUIT GAME answered NO", {0, kUp, 0, kJump, 0, kDown, 0, kJump, 0}, kPauseContinue, 9},
    {"AREA RETRY answered YES", {0, kDown, 0, kJump, 0, kUp, 0, kJump, 0}, kPauseRetry, 9},
    {"held DOWN moves once", {kDown, kDown, kDown, kDown, 0, kJump, 0, kUp, 0, kJump, 0}, kPauseRetry, 11},
    {"UP and DOWN together: both apply", {kUp | kDown, 0, kJump, 0}, kPauseContinue, 4},
    // The options screen opens on its EXIT line: JUMP let go leaves it at
    // once; the menu stays open on CONFIG, so DOWN wraps to QUIT GAME.
    {"UP wraps from QUIT GAME to CONFIG, which comes back to the menu",
     {kUp, 0, kUp, 0, kJump, 0, kJump, 0, 0, kDown, 0, kJump, 0, kUp, 0, kJump, 0}, kPauseQuit, 17},
    {"ATTACK and PAUSE do nothing", {kAttack, 0, kPause, 0, kAttack | kPause, 0, kJump, 0}, kPauseContinue, 8},
};

TEST_F(PauseTest, CursorAndConfirmations) {
    for (const PauseCase& c : kPauseCases) {
        SCOPED_TRACE(c.name);
        freshRun();
        pad.sequence(0, c.words);
        EXPECT_EQ(runPauseMenu(), c.expected);
        EXPECT_EQ(headlessPumpCount(), c.frames);
    }
}

TEST_F(PauseTest, ClosedWindow) {
    headlessCloseAtPump(3);
    EXPECT_EQ(runPauseMenu(), -1);
    // Closed during the question: it answers like YES.
    freshRun();
    pad.sequence(0, {0, kDown, 0, kJump, 0});
    headlessCloseAtPump(7);
    EXPECT_EQ(runPauseMenu(), kPauseRetry);
}

// --- In a game ------------------------------------------------------------

int titleCalls = 0;
int titleThenClose() {
    // The second visit to the title ends the test with a closed window.
    if (++titleCalls == 2) headlessCloseAtPump(headlessPumpCount());
    return runTitleMenu();
}
int firstEntry() { return 0; }

constexpr int kKeyColumn = 3, kKeyRow = 6;

class PauseInGameTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_TRUE(writeStage(0, "test_flow_walk"));
        makeEntry(0, 1);
        titleCalls = 0;
        topLevelScreens.title = titleThenClose;
        playFlowScreens.entry = firstEntry;
        stageLoop = StageLoopState{};
    }
    static int32_t keyCell() { return liveMap[mapCellIndex(liveMap, kKeyColumn, kKeyRow)] & 0xFFFF; }
};

TEST_F(PauseInGameTest, RetryRestoresThePristineStageNoPlaysOnQuitSaves) {
    int runs = 0;
    bool retried = false, answeredNo = false, quit = false;
    int32_t livesAtNo = -1;
    struct Snapshot {
        int32_t keyCell, keysHeld, checkpointKeys, lives, deaths, posX;
    } run2{};
    std::vector<int32_t> livesAfterNo;
    int64_t pauseShownAt = -1, questionShownAt = -1;

    pad.at(32, kJump);  // START GAME on the title
    pad.rule = [&](int64_t pump) -> uint32_t {
        if (pump < 64) return 0;
        if (runs <= 1 && !retried) {
            // Walk right over the key and through the checkpoint, which
            // keeps the key taken; then retry.
            if (checkpointMap[kHdrKeyCount] < 1) return kRight;
            retried = true;
            pad.sequence(pump + 1, {0, kDown, 0, kJump, 0, kUp, 0, kJump, 0});
            pauseShownAt = pump + 3;
            questionShownAt = pump + 7;
            return kPause;
        }
        if (runs == 2 && stageLoop.frame >= 60 && !answeredNo) {
            answeredNo = true;
            livesAtNo = playerField(fImageNo);
            pad.sequence(pump + 1, {0, kDown, 0, kJump, 0, kDown, 0, kJump, 0});
            return kPause;
        }
        if (runs == 2 && stageLoop.frame >= 100 && !quit) {
            quit = true;
            pad.sequence(pump + 1, {0, kUp, 0, kJump, 0, kUp, 0, kJump, 0});
            return kPause;
        }
        return 0;
    };
    setStageFrameHook([&] {
        if (stageLoop.frame == 1) {
            ++runs;
            if (runs == 2)
                run2 = {keyCell(), headerWord(kHdrKeyCount), checkpointMap[kHdrKeyCount], playerField(fImageNo),
                        playerField(fDeathsThisRun), playerField(fPosX)};
        }
        if (answeredNo && !quit) livesAfterNo.push_back(playerField(fImageNo));
    });
    headlessSetPresentHook([&](const uint32_t*) {
        const int64_t pump = headlessPumpCount() - 1;
        if (pump == pauseShownAt) dumpFrame("pause_menu_area_retry");
        if (pump == questionShownAt) dumpFrame("pause_are_you_sure");
    });

    runTopLevelLoop();

    ASSERT_TRUE(retried);
    EXPECT_EQ(runs, 2);  // one retry; NO and QUIT GAME started no run
    // The retried stage came back from its pristine copy: key in place, no
    // key held, and the checkpoint forgotten; the life stays lost.
    EXPECT_EQ(run2.keyCell, 36);
    EXPECT_EQ(run2.keysHeld, 0);
    EXPECT_EQ(run2.checkpointKeys, 0);
    EXPECT_EQ(run2.lives, 2);
    EXPECT_EQ(run2.deaths, 1);
    EXPECT_EQ(run2.posX, 96);
    // NO played on with every life.
    EXPECT_TRUE(answeredNo);
    EXPECT_EQ(livesAtNo, 2);
    ASSERT_FALSE(livesAfterNo.empty());
    for (int32_t lives : livesAfterNo) EXPECT_EQ(lives, 2);
    // QUIT GAME went back to the title after saving the run.
    EXPECT_TRUE(quit);
    EXPECT_EQ(titleCalls, 2);
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[25], 1);           // entry 0 played once
    EXPECT_EQ(saved[kCfgDeaths], 2);   // the default 1 and the retry
    EXPECT_GT(saved[kCfgPlayTime], 0);
    EXPECT_EQ(saved[kCfgPlayTime], configWord(kCfgPlayTime));
}

// With a single life left AREA RETRY is refused after its YES: play goes on.
TEST_F(PauseInGameTest, RetryRefusedOnTheLastLife) {
    setConfigWord(kCfgPlayerRest, 0);  // one life
    int runs = 0;
    bool asked = false;
    std::vector<int32_t> resultsAfter;
    pad.at(32, kJump);
    pad.rule = [&](int64_t pump) -> uint32_t {
        if (pump < 64 || runs < 1) return 0;
        if (!asked && stageLoop.frame >= 40) {
            asked = true;
            pad.sequence(pump + 1, {0, kDown, 0, kJump, 0, kUp, 0, kJump, 0});
            return kPause;
        }
        // Then leave at once with PAUSE, JUMP and ATTACK together.
        if (asked && stageLoop.frame == 60) return kPause | kJump | kAttack;
        return 0;
    };
    setStageFrameHook([&] {
        if (stageLoop.frame == 1) ++runs;
        if (asked) resultsAfter.push_back(stageLoop.result);
    });
    runTopLevelLoop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(playerField(fImageNo), 1);
    ASSERT_FALSE(resultsAfter.empty());
    EXPECT_EQ(resultsAfter.front(), -1);
    EXPECT_EQ(titleCalls, 2);
}

}  // namespace
