// The stage run loop: fade lengths, quitting, the pause decision, closing
// the window, interludes that let play go on, and recording the input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "actors/run_world.h"
#include "flow/runstage.h"
#include "platform/input.h"
#include "platform/kit.h"

using namespace runworld;

namespace {

// Raw pad bits of the default key assignment.
constexpr uint32_t kRight = 0x4, kJump = 0x10, kAttack = 0x20, kPause = 0x1000;

class RunStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        startKit();
        headlessReset();
        setConfigDefaults(true);
        room(30, 10, 7);
        setStageFrameHook([this] {
            fades.push_back(stageLoop.fade);
            if (onFrame) onFrame(stageLoop.frame);
        });
    }
    void TearDown() override { setStageFrameHook(nullptr); }

    // Raw pad word by frame of the run (1 = first frame).
    void input(std::function<uint32_t(int)> byFrame) {
        const int64_t base = headlessPumpCount();
        headlessSetPadSource([byFrame, base](int64_t pump) { return byFrame(static_cast<int>(pump - base + 1)); });
        headlessCloseAtPump(base + 5000);
    }
    int32_t run(int32_t stage = 1) {
        const int32_t r = runStage(stage);
        frames = stageLoop.frame;
        return r;
    }

    std::vector<int32_t> fades;
    std::function<void(int)> onFrame;
    int frames = 0;
};

TEST_F(RunStageTest, FadeInTakesThirtyTwoFrames) {
    placeAt(300, 447);
    input([](int f) { return f <= 100 ? 0u : kPause; });
    run();
    ASSERT_GE(fades.size(), 33u);
    for (int f = 1; f <= 32; ++f) EXPECT_EQ(fades[f - 1], -32 + f) << "frame " << f;
    EXPECT_EQ(fades[32], 0);
}

TEST_F(RunStageTest, ClearOnTheFirstFrameClearsAndClosesTheVeilOverSixteenFramesEach) {
    putCell(4, 6, 63);
    placeAt(4 * 64 + 32, 447);
    input([](int) { return 0u; });
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(frames, 32);
    for (int f = 1; f <= 32; ++f) EXPECT_EQ(fades[f - 1], -32 + 2 * f) << "frame " << f;
}

TEST_F(RunStageTest, ClearFadesOutOverSixteenFrames) {
    putCell(9, 6, 63);
    placeAt(300, 447);
    int cleared = 0;
    onFrame = [&](int f) {
        if (!cleared && stageLoop.result == 3) cleared = f;
    };
    input([](int f) { return f > 40 ? kRight : 0u; });
    EXPECT_EQ(run(), 3);
    ASSERT_GT(cleared, 40);
    EXPECT_EQ(frames - cleared + 1, 16);
}

TEST_F(RunStageTest, PauseInTimeAttackQuitsAfterThirtyFrames) {
    placeAt(300, 447);
    input([](int f) { return f >= 50 ? kPause : 0u; });  // held: one press only
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(frames, 50 + 29);
}

TEST_F(RunStageTest, PauseWithJumpAndAttackQuitsTheNormalGameWithoutTheMenu) {
    placeAt(300, 447, true, 0, 1);
    input([](int f) { return f == 50 ? (kPause | kJump | kAttack) : 0u; });
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(frames, 50 + 29);
}

TEST_F(RunStageTest, QuitDuringTheFadeInIsLost) {
    placeAt(300, 447);
    input([](int f) { return (f == 10 || f >= 200) ? kPause : 0u; });
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(frames, 200 + 29) << "the veil reached 0 and play went on until the second press";
}

// In playback the live PAUSE is compared with the recorded stream, so a live
// PAUSE held down counts as a new press in every frame.
TEST_F(RunStageTest, HeldLivePauseInPlaybackSpeedsTheQuit) {
    placeAt(300, 447);
    playerField(fPlayMode) |= 0x80;
    resetReplayBuffer(1);
    input([](int f) { return f >= 50 ? kPause : 0u; });
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(frames, 50 + 15);
}

TEST_F(RunStageTest, ClosedWindowEndsTheRunAtOnce) {
    placeAt(300, 447);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([](int64_t) { return 0u; });
    headlessCloseAtPump(base + 9);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(fades.size(), 9u) << "the closing frame ends before its fade step";
}

TEST_F(RunStageTest, InterludeThatPlaysOnKeepsTheStageRunning) {
    placeAt(300, 447);
    int32_t resultAfter = 0;
    int32_t fadeAfter = 1;
    onFrame = [&](int f) {
        if (f == 40) setResult(0x8001);  // the card of the final boss's second form
        if (f == 41) {
            resultAfter = stageLoop.result;
            fadeAfter = stageLoop.fade;
        }
    };
    input([](int) { return 0u; });
    const int64_t base = headlessPumpCount();
    headlessCloseAtPump(base + 400);
    run();
    EXPECT_EQ(resultAfter, -1) << "the card's outcome lets play go on";
    EXPECT_EQ(fadeAfter, 0) << "without a fade";
    EXPECT_EQ(playerField(fResult), -1);
    EXPECT_GT(frames, 200) << "the stage ran on until the window closed";
}

TEST_F(RunStageTest, RecordsEveryFrameFromTheThirdWord) {
    placeAt(300, 447);
    input([](int f) { return f >= 60 ? kPause : static_cast<uint32_t>(f % 4 == 0 ? kRight : 0); });
    run(7);
    EXPECT_EQ(replayBuffer.words[0], 7);
    EXPECT_EQ(replayBuffer.words[1], 0);
    EXPECT_EQ(replayBuffer.words[2], 0);
    for (int f = 1; f < 60; ++f) EXPECT_EQ(replayBuffer.words[f + 2], f % 4 == 0 ? 0x4 : 0) << "frame " << f;
    EXPECT_EQ(replayBuffer.cursor, frames + 2);
}

}  // namespace

// A damaged stage file may start the player anywhere in the 32-bit range:
// the run is held a few screens from the map and plays on (the sanitizer
// build catches any arithmetic that overflows on the way), here with the
// chain swung and the player falling.
TEST_F(RunStageTest, StartFarOutsideTheMapIsHeldNearItAndPlaysOn) {
    const struct {
        int32_t x, y;
    } starts[] = {{-100000, INT32_MAX}, {INT32_MAX, 300}, {INT32_MIN, -5000}, {INT32_MAX, INT32_MIN}};
    for (const auto& s : starts) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        placeAt(s.x, s.y);
        EXPECT_GE(pf(fPosX), -4096);
        EXPECT_LE(pf(fPosX), 30 * 64 + 4096);
        EXPECT_GE(pf(fPosY), -4096);
        EXPECT_LE(pf(fPosY), 10 * 64 + 4096);
        input([](int f) { return f < 200 ? (f % 8 < 4 ? kAttack | kRight : kJump) : kPause; });
        EXPECT_EQ(run(), kStageRunning);
        EXPECT_GT(frames, 200);
    }
}
