// Replay files as the game writes and reads them: a time-attack run saved
// from its tally holds one word per frame and plays back through the
// tovaline-replay tool; files that are missing, short, garbage or larger
// than the buffer are offered from the time-attack menu only when they
// hold a time, play only the stage of the menu's cell, and never crash;
// demos naming no stage of the game play nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "menus/timeattack.h"
#include "replay/replay.h"
#include "support/test_system.h"

namespace {

using namespace flowtest;

constexpr int kStage = 3;  // ETUDE "AREA 1BOSS"

enum class Phase { Menu, Stage };
Phase phase = Phase::Menu;
int64_t menuOpenedAt = 0;
std::vector<int> menuCodes;

int menuProbe() {
    phase = Phase::Menu;
    menuOpenedAt = headlessPumpCount();
    const int code = runTimeAttackMenu();
    menuCodes.push_back(code);
    phase = Phase::Stage;
    return code;
}

// Garbage words from a fixed sequence.
std::vector<int32_t> garbage(size_t count, uint32_t seed) {
    std::vector<int32_t> words(count);
    for (int32_t& w : words) {
        seed = seed * 1664525u + 1013904223u;
        w = static_cast<int32_t>(seed);
    }
    return words;
}

int runTool(const std::string& args) {
    const std::string tool = TOVALINE_REPLAY_TOOL;
    if (!std::filesystem::exists(tool)) return -2;
    return runProgram(tool, args, nullptr);
}

class ReplayFilesTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_TRUE(writeStage(kStage, "test_flow_walk"));
        setConfigWord(kCfgClearedBits, 1);
        resetTimeAttackCursor();
        taRow = kStage;
        playFlowScreens.timeAttackMenu = menuProbe;
        phase = Phase::Menu;
        menuCodes.clear();
        setStageFrameHook([this] {
            if (stageLoop.frame == 1) {
                stageOver = false;
                stagesRun.push_back(currentStage);
                playModes.push_back(playerField(fPlayMode));
                live.assign(1, 0);
            }
            live.push_back(stageLoop.live);
            lastFrame = stageLoop.frame;
            if (stageLoop.fade >= 31) stageOver = true;
        });
    }
    // Each menu visit taps its buttons from the frame the menu opened; in a
    // stage the player walks right (or holds PAUSE from frame `quitAt`),
    // and once the stage is over UP and JUMP answer the tally's question.
    void drive(std::vector<std::vector<uint32_t>> visits, int32_t quitAt = -1) {
        pad.rule = [this, visits, quitAt](int64_t pump) -> uint32_t {
            if (phase == Phase::Menu) {
                const size_t visit = menuCodes.size();
                const int64_t offset = pump - menuOpenedAt;
                if (visit >= visits.size() || offset % 2 != 0) return 0;
                const size_t tap = static_cast<size_t>(offset / 2);
                return tap < visits[visit].size() ? visits[visit][tap] : 0;
            }
            if (!stageOver) return quitAt > 0 && stageLoop.frame >= quitAt ? kPause : kRight;
            const uint32_t answerYes[4] = {kUp, 0, kJump, 0};
            return answerYes[pump % 4];
        };
    }

    bool stageOver = false;
    std::vector<int32_t> stagesRun, playModes;
    std::vector<int32_t> live;  // live words of the last run by frame, from 1
    int32_t lastFrame = 0;
};

TEST_F(ReplayFilesTest, SavedRunHoldsEveryFrameAndPlaysBackThroughTheTool) {
    drive({{kJump, kJump}, {kAttack}});
    EXPECT_EQ(runTimeAttack(), 0);
    ASSERT_EQ(menuCodes, (std::vector<int>{kStage, -1}));
    ASSERT_GT(lastFrame, 10);

    const std::vector<int32_t> file = readWords("replay/tovrpy03.rpy");
    const size_t n = static_cast<size_t>(lastFrame);
    ASSERT_EQ(file.size(), n + 5);
    EXPECT_EQ(file[0], kStage);
    EXPECT_GT(file[1], 0);
    EXPECT_EQ(file[1], configWord(kCfgStageBest + kStage));
    EXPECT_EQ(file[2], 0);
    for (size_t k = 1; k < n; ++k) ASSERT_EQ(file[k + 2], live[k]) << "frame " << k;
    EXPECT_EQ(file[n + 2], kReplayEndTag);
    EXPECT_EQ(file[n + 3], 0);
    EXPECT_EQ(file[n + 4], 0);

    const std::string stageSource = std::string(TOVALINE_SOURCE_DIR) + "/content/stages/test_flow_walk.txt";
    const int status = runTool("play " + dir.file("replay/tovrpy03.rpy") + " --game-dir " + TOVALINE_GAME_DIR +
                               " --stage-file " + stageSource);
    if (status == -2) GTEST_SKIP() << "tovaline-replay not built";
    EXPECT_EQ(status, 0);
}

// What the menu offers for each kind of file in the cell's replay slot:
// RIGHT on the PLAY line asks for the replay; without a time above 0 the
// live run is chosen instead. A playback always plays the cell's stage,
// whatever word 0 of the file says, and ends by a live PAUSE.
TEST_F(ReplayFilesTest, BrokenFilesAreOfferedSafely) {
    struct Case {
        const char* name;
        std::vector<int32_t> words;
        bool offered;
    };
    std::vector<int32_t> wrongStage = garbage(400, 7);
    wrongStage[0] = 77;
    wrongStage[1] = 5000;
    std::vector<int32_t> larger = garbage(50000, 11);  // 200 000 bytes
    larger[0] = -1;
    larger[1] = 1;
    std::vector<int32_t> negative = garbage(300, 3);
    negative[1] = -7;
    const Case cases[] = {
        {"no file", {}, false},
        {"empty file", {}, false},
        {"negative time", negative, false},
        {"a word 0 naming another stage", wrongStage, true},
        {"larger than the buffer", larger, true},
        {"nothing but end tags", std::vector<int32_t>(900, kReplayEndTag), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        std::filesystem::remove("replay/tovrpy03.rpy");
        if (std::string(c.name) != "no file") writeWords("replay/tovrpy03.rpy", c.words);
        stagesRun.clear();
        playModes.clear();
        menuCodes.clear();
        phase = Phase::Menu;
        drive({{kJump, kRight, kJump}, {kAttack}}, 120);
        EXPECT_EQ(runTimeAttack(), 0);
        ASSERT_EQ(menuCodes.size(), 2u);
        EXPECT_EQ(menuCodes[0], c.offered ? kStage + 100 : kStage);
        EXPECT_EQ(stagesRun, std::vector<int32_t>{kStage});
        EXPECT_EQ(playModes, std::vector<int32_t>{c.offered ? 0x82 : 0x02});
        // Quit by the live PAUSE, then the fade. A live PAUSE counts only
        // when the previous recorded word has none, so a file of end tags
        // (which carry the PAUSE bit) plays on until its words run out.
        EXPECT_GE(lastFrame, 120);
        EXPECT_LT(lastFrame, 1000);
    }
}

// The tag of a run whose last frame fills the buffer's final word would
// wrap the buffer: such a run is refused like an overflowed one, and the
// stage's earlier replay stays as it was.
TEST_F(ReplayFilesTest, RefusedSavesKeepTheEarlierFile) {
    const std::vector<int32_t> earlier = {kStage, 4321, 0, kReplayEndTag, 0, 0};
    writeWords("replay/tovrpy03.rpy", earlier);
    for (int frames : {35997, 36100}) {
        SCOPED_TRACE(frames);
        resetReplayBuffer(kStage);
        for (int k = 0; k < frames; ++k) inputStep(false);
        EXPECT_FALSE(saveReplay(kStage, 999));
        EXPECT_EQ(readWords("replay/tovrpy03.rpy"), earlier);
    }
    resetReplayBuffer(kStage);
    for (int k = 0; k < 35996; ++k) inputStep(false);
    EXPECT_TRUE(saveReplay(kStage, 999));
    EXPECT_EQ(readWords("replay/tovrpy03.rpy").size(), 36001u);
}

// Demos whose stage word names no stage of the game play nothing; a demo
// file larger than the buffer plays its stage from the buffer's words.
TEST_F(ReplayFilesTest, DemosNamingNoStagePlayNothing) {
    for (int32_t stage : {60, 99, -1, kReplayEndTag}) {
        SCOPED_TRACE(stage);
        stagesRun.clear();
        writeWords("dat/tovdemo1.rpy", {stage, 100, 0, kRight, kRight, kReplayEndTag, 0, 0});
        EXPECT_EQ(runDemo(1), 0);
        EXPECT_TRUE(stagesRun.empty());
    }
    std::filesystem::remove("dat/tovdemo1.rpy");
    EXPECT_EQ(runDemo(1), 0);
    EXPECT_TRUE(stagesRun.empty());

    std::vector<int32_t> large(40000, kRight);
    large[0] = kStage;
    large[1] = 1;
    large[2] = 0;
    writeWords("dat/tovdemo2.rpy", large);
    freshRun();
    pad.rule = [](int64_t) { return stageLoop.frame >= 90 ? kPause : 0u; };
    EXPECT_EQ(runDemo(2), 0);
    EXPECT_EQ(stagesRun, std::vector<int32_t>{kStage});
    EXPECT_EQ(playModes.back(), 0x82);
    EXPECT_GE(lastFrame, 90);
    EXPECT_LT(lastFrame, 90 + 32);
}

}  // namespace
