// The InputWord mapping, the ReplayBuffer and the frame pacing of endFrame,
// on the headless kit (virtual clock: 16, 16, 17 ms per present or blank).
#include <gtest/gtest.h>

#include <vector>

#include "app/config.h"
#include "platform/input.h"
#include "platform/kit.h"

namespace {

// Scripted pads and a virtual clock drive the code, so the expected values can be worked out by
// hand. Raw button bits pass through the assignment words of the configuration into one logical
// word per frame, which inputStep stores in the replay buffer and streamWord reads back at the
// cursor. The pacing tests call endFrame repeatedly and then compare presents, blanks and meter
// values. Configuration, replayBuffer, frameClock and the kit are global state, so SetUp restores
// the configuration, clock and kit, while tests that use the buffer reset it themselves.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        setConfigDefaults(true);
        frameClock = FrameClock{};
    }
};

struct MappingCase {
    uint32_t raw;
    int32_t expected;
    const char* what;
};

TEST_F(InputTest, DefaultAssignmentMapsRawButtonsToLogicalBits) {
    // Each assignment word is a mask of raw bits that drives one logical bit, so one button may
    // set two: Esc (0x1000) gives 0x40 and 0x1000, together 0x1040. The last row sets every raw
    // bit and still lacks 0x200, hence 0x1FFF - 0x200 = 0x1DFF.
    const MappingCase cases[] = {
        {0x0, 0x0, "nothing"},
        {0x1, 0x1, "down"},
        {0x2 | 0x4, 0x6, "left and right together"},
        {0xF, 0xF, "all directions"},
        {0x10, 0x10, "Z: JUMP"},
        {0x20, 0x20, "X: ATTACK"},
        {0x40, 0x0, "C is not assigned by default"},
        {0x80, 0x80, "A: spare 0x80"},
        {0x100, 0x100, "S: spare 0x100"},
        {0x200, 0x0, "D: word 8 is 0, so 0x200 never comes"},
        {0x400, 0x400, "Q: word 10 drives 0x400"},
        {0x800, 0x800, "W: word 9 drives 0x800"},
        {0x1000, 0x40 | 0x1000, "Esc: PAUSE and spare 0x1000"},
        {0x10 | 0x1000, 0x10 | 0x40 | 0x1000, "Z with Esc"},
        {0x2000, 0x0, "Space is not assigned"},
        {0x8000000, 0x0, "button 23 is not assigned"},
        {0xFFFFFFFF, 0x1DFF, "everything: all bits but 0x200"},
    };
    for (const MappingCase& c : cases) EXPECT_EQ(mapRawToInputWord(c.raw), c.expected) << c.what;
}

TEST_F(InputTest, AssignmentWordsNineAndTenAreCrossed) {
    // The word numbers and the logical bits run in opposite order here: word 9 feeds 0x800 and
    // word 10 feeds 0x400. Sorting them would swap the two functions.
    setConfigWord(9, 0x2000);   // Space
    setConfigWord(10, 0x40);    // C
    EXPECT_EQ(mapRawToInputWord(0x2000), 0x800);
    EXPECT_EQ(mapRawToInputWord(0x40), 0x400);
    EXPECT_EQ(mapRawToInputWord(0x800), 0x0);  // W lost its word
    EXPECT_EQ(mapRawToInputWord(0x400), 0x0);
}

TEST_F(InputTest, ReassignedJumpAnswersOnlyToItsNewButton) {
    setConfigWord(kCfgJumpKey, 0x8000);
    EXPECT_EQ(mapRawToInputWord(0x8000), 0x10);
    EXPECT_EQ(mapRawToInputWord(0x10), 0x0);
    // This replaces the 0x8000 set above. The mask matches when at least one of its bits is down,
    // so 0x40 alone is enough for JUMP.
    setConfigWord(kCfgJumpKey, 0x10 | 0x40);  // several raw bits: any of them
    EXPECT_EQ(mapRawToInputWord(0x40), 0x10);
}

// Menus take Enter and Space as JUMP; the game's own word never does, and a
// key KEY ASSIGN gave a function keeps only that function.
TEST_F(InputTest, EnterAndSpaceConfirmInMenusOnly) {
    // One row compares the menu word with the game word for the same raw buttons, after at most
    // one change to the assignment.
    struct MenuCase {
        int word;  // assignment word changed first (0: defaults)
        int32_t value;
        uint32_t raw;
        int32_t menu, game;
        const char* what;
    };
    const MenuCase cases[] = {
        {0, 0, kRawEnterKey, 0x10, 0x0, "Enter"},
        {0, 0, kRawSpaceKey, 0x10, 0x0, "Space"},
        {0, 0, 0x10, 0x10, 0x10, "Z as before"},
        {0, 0, kRawEnterKey | 0x8, 0x18, 0x8, "Enter with up"},
        {kCfgAttackKey, 0x2000, kRawSpaceKey, 0x20, 0x20, "Space made ATTACK: no confirm besides"},
        {kCfgJumpKey, 0x2000, kRawSpaceKey, 0x10, 0x10, "Space made JUMP"},
        {kCfgJumpKey, 0x2000, 0x10, 0x0, 0x0, "Z no longer JUMP"},
        {9, 0x2000, kRawSpaceKey, 0x800, 0x800, "Space given a spare word"},
    };
    for (const MenuCase& c : cases) {
        // Without fresh defaults, a row would inherit the change of the row before: Space would
        // still be ATTACK when the next row makes it JUMP, and the result would be 0x30 instead of
        // 0x10.
        setConfigDefaults(true);
        if (c.word) setConfigWord(c.word, c.value);
        EXPECT_EQ(menuInputWord(c.raw), c.menu) << c.what;
        EXPECT_EQ(mapRawToInputWord(c.raw), c.game) << c.what;
    }
}

TEST_F(InputTest, AllFourDevicesCombineByOr) {
    headlessSetDevicePadSource(0, [](int64_t) { return 0x2u; });          // keyboard: left
    headlessSetDevicePadSource(1, [](int64_t) { return 0x4u; });          // pad 2: right
    headlessSetDevicePadSource(3, [](int64_t) { return 0x10u; });         // pad 4: button 0
    EXPECT_EQ(readRawPads(), 0x16u);
    EXPECT_EQ(readInputWord(), 0x2 | 0x4 | 0x10);
    // Removing the keyboard's script takes bit 0x2 out of the combined word, while pads 2 and 4
    // keep theirs. Esc's raw bit from pad 3 then adds both 0x40 and 0x1000.
    headlessSetDevicePadSource(0, nullptr);
    headlessSetDevicePadSource(2, [](int64_t) { return 0x1000u; });       // pad 3: button 8
    EXPECT_EQ(readInputWord(), 0x4 | 0x10 | 0x40 | 0x1000);
}

TEST_F(InputTest, ResetReplayBufferLeavesStageZeroAndCursorTwo) {
    // The buffer is filled with junk first, so a word, flag or cursor that the reset forgets shows
    // up below.
    for (int32_t& w : replayBuffer.words) w = 77;
    replayBuffer.overflow = true;
    replayBuffer.cursor = 1234;
    resetReplayBuffer(17);
    EXPECT_EQ(replayBuffer.words[0], 17);
    EXPECT_EQ(replayBuffer.words[1], 0);
    EXPECT_EQ(replayBuffer.cursor, 2);
    EXPECT_FALSE(replayBuffer.overflow);
    for (int i = 2; i < kReplayWords; ++i) ASSERT_EQ(replayBuffer.words[i], 0) << i;
}

TEST_F(InputTest, RecordingThenPlaybackGivesTheSameWordsFromWordThree) {
    const uint32_t script[] = {0x0, 0x10, 0x14, 0x1000, 0x20, 0x0, 0x8};
    // The script is indexed by the kit's frame number, which kitProcessMessages advances. Leaving
    // out that call in the loop would record the first word seven times.
    headlessSetPadSource([&](int64_t frame) { return frame < 7 ? script[frame] : 0u; });
    resetReplayBuffer(5);
    std::vector<int32_t> recorded;
    for (int frame = 0; frame < 7; ++frame) {
        inputStep(false);
        recorded.push_back(streamWord());
        EXPECT_EQ(streamWord(), mapRawToInputWord(script[frame]));
        kitProcessMessages();  // next frame
    }
    // inputStep moves the cursor before it writes. From cursor 2 the first recorded word therefore
    // lands in word 3, and word 2 keeps the 0 from the reset.
    EXPECT_EQ(replayBuffer.words[2], 0);
    for (int frame = 0; frame < 7; ++frame) EXPECT_EQ(replayBuffer.words[3 + frame], recorded[frame]);

    // Playback: the live pads say something else; the stream does not care.
    headlessSetPadSource([](int64_t) { return 0x20u; });
    // Only the cursor goes back, because resetReplayBuffer would also erase the recording.
    // Playback advances first as well, so it starts reading at word 3.
    replayBuffer.cursor = 2;
    for (int frame = 0; frame < 7; ++frame) {
        inputStep(true);
        EXPECT_EQ(streamWord(), recorded[frame]) << frame;
    }
}

TEST_F(InputTest, CursorWrapsAt36000AndSetsOverflow) {
    resetReplayBuffer(3);
    // 35997 frames fit after the three leading words.
    for (int i = 0; i < kReplayWords - 3; ++i) inputStep(false);
    // Starting at 2, 35997 steps lead to 35999, the last valid index. Overflow is set by the wrap
    // itself, not by reaching the end.
    EXPECT_EQ(replayBuffer.cursor, kReplayWords - 1);
    EXPECT_FALSE(replayBuffer.overflow);
    // A non-zero button makes the wrapped write visible: word 0 changes from stage 3 to 0x10.
    headlessSetPadSource([](int64_t) { return 0x10u; });
    inputStep(false);
    EXPECT_EQ(replayBuffer.cursor, 0);
    EXPECT_TRUE(replayBuffer.overflow);
    EXPECT_EQ(replayBuffer.words[0], 0x10);  // written over the stage number

    // appendWord works the other way round from inputStep: it writes at the cursor and then
    // advances. The last slot therefore receives 99 before the cursor wraps to 0.
    replayBuffer.cursor = kReplayWords - 1;
    replayBuffer.overflow = false;
    appendWord(99);
    EXPECT_EQ(replayBuffer.words[kReplayWords - 1], 99);
    EXPECT_EQ(replayBuffer.cursor, 0);
    EXPECT_TRUE(replayBuffer.overflow);
}

TEST_F(InputTest, CursorOutsideTheBufferIsFoldedBackNotUsed) {
    resetReplayBuffer(0);
    for (int32_t bad : {-1, kReplayWords, 1 << 30}) {
        // A bad cursor counts as 0 before it is used. appendWord then writes word 0 and ends at 1,
        // and inputStep advances from 0 to 1. It is set again before each call so that each
        // function meets the bad value itself.
        replayBuffer.cursor = bad;
        EXPECT_EQ(streamWord(), replayBuffer.words[0]);
        replayBuffer.cursor = bad;
        appendWord(5);
        EXPECT_EQ(replayBuffer.cursor, 1);
        replayBuffer.cursor = bad;
        inputStep(true);
        EXPECT_EQ(replayBuffer.cursor, 1);
    }
}

TEST_F(InputTest, ThirtyFpsSkipsEverySecondFrameFromAReset) {
    setConfigWord(kCfgFrameRate, 1);
    // With the parity left at 1 the first frame would be a skipped one. The reset must clear it so
    // that a new screen begins with a drawn frame.
    frameClock.skipParity = 1;  // whatever the previous screen left
    resetFrameClock();
    std::vector<bool> skipped;
    for (int i = 0; i < 6; ++i) {
        skipped.push_back(isSkipFrame());
        endFrame();
    }
    EXPECT_EQ(skipped, (std::vector<bool>{false, true, false, true, false, true}));

    setConfigWord(kCfgFrameRate, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(isSkipFrame());
        endFrame();
    }
}

// TIMER: every frame is presented, and the frame's clock reading is kept.
TEST_F(InputTest, TimerPacingPresentsEveryFrame) {
    setConfigWord(kCfgFrameControl, 1);
    setConfigWord(kCfgFrameRate, 1);
    resetFrameClock();
    for (int i = 0; i < 7; ++i) {
        endFrame();
        // The virtual clock moves on each present, so equality shows that the reading was taken
        // after the present, not before.
        EXPECT_EQ(frameClock.lastPresentMs, kitMillis());
    }
    EXPECT_EQ(headlessPresentCount(), 7);
    EXPECT_EQ(headlessVBlankCount(), 0);
}

// The settings and the totals expected after ten frames. As the labels show, screenMode 0 is full
// screen and 1 a window.
struct PacingCase {
    int32_t frameControl, frameRate, screenMode;
    int64_t presents, vblanks;
    const char* what;
};

TEST_F(InputTest, SkippedFramesPresentOrWaitByFrameControl) {
    // At 30FPS under VSYNC, five of the ten frames are drawn and five skipped. One blank per
    // skipped frame gives 5 in a window, two give 10 in full screen.
    const PacingCase cases[] = {
        {0, 0, 1, 10, 0, "VSYNC 60FPS: every frame presented"},
        {0, 1, 1, 5, 5, "VSYNC 30FPS window: skipped frames wait one blank"},
        {0, 1, 0, 5, 10, "VSYNC 30FPS full screen: skipped frames wait two blanks"},
        {1, 1, 1, 10, 0, "TIMER 30FPS: presented every frame"},
        {1, 0, 0, 10, 0, "TIMER 60FPS"},
    };
    for (const PacingCase& c : cases) {
        // The present and blank counts must start from zero for each row. The configuration needs
        // no defaults here, since each row sets all three words that matter.
        headlessReset();
        setConfigWord(kCfgFrameControl, c.frameControl);
        setConfigWord(kCfgFrameRate, c.frameRate);
        setConfigWord(kCfgScreenMode, c.screenMode);
        resetFrameClock();
        for (int i = 0; i < 10; ++i) endFrame();
        EXPECT_EQ(headlessPresentCount(), c.presents) << c.what;
        EXPECT_EQ(headlessVBlankCount(), c.vblanks) << c.what;
        EXPECT_EQ(frameClock.lastPresentMs, kitMillis()) << c.what;
        EXPECT_EQ(frameClock.frameCount, 10) << c.what;
    }
}

TEST_F(InputTest, MeterShowsZeroUntilSixtyDrawnFramesThenTheRate) {
    resetFrameClock();
    // The meter holds hundredths of a frame per second, rounded down: 60 frames in 963 ms are 60 *
    // 100000 / 963 = 6230, that is 62.30.
    for (int i = 0; i < 59; ++i) endFrame();
    EXPECT_EQ(frameClock.meterValue, 0);
    endFrame();
    // The 60th measurement sees 59 presents: 19 x 49 ms + 16 + 16 = 963 ms.
    EXPECT_EQ(frameClock.meterValue, 6230);
    // The measurement restarts the count and the time. It happens before that frame's own present,
    // so the next window spans 60 presents instead of 59.
    EXPECT_EQ(frameClock.meterFrames, 0);
    for (int i = 0; i < 60; ++i) endFrame();
    // A full window of 60 presents: 20 x 49 ms = 980 ms.
    EXPECT_EQ(frameClock.meterValue, 6122);
}

TEST_F(InputTest, MeterCountsOnlyDrawnFramesAtThirtyFps) {
    setConfigWord(kCfgFrameRate, 1);
    resetFrameClock();
    // Odd frames are drawn, so frame 119 is number (119 + 1) / 2 = 60. The meter then gives 60 *
    // 100000 / 1927 = 3113.
    for (int i = 0; i < 119; ++i) endFrame();
    EXPECT_EQ(frameClock.meterFrames, 0);  // the 119th frame was the 60th drawn
    // Every frame took one blank: 118 of them are 39 x 49 ms + 16 = 1927 ms.
    EXPECT_EQ(frameClock.meterValue, 3113);
}

TEST_F(InputTest, MeterSurvivesAStandingClock) {
    // Sixty drawn frames with no time passing must not divide by zero.
    setConfigWord(kCfgFrameControl, 1);
    frameClock = FrameClock{};
    // With 59 frames counted and the window starting now, the next endFrame measures at once over
    // 0 ms.
    frameClock.meterFrames = 59;
    frameClock.meterStartMs = kitMillis();
    endFrame();
    EXPECT_GT(frameClock.meterValue, 0);
}

}  // namespace
