// The options screen driven with scripted pads: the restart answer for the
// start-up settings (and none when they were changed back), the in-game
// form with its locked lines, the PLAYER REST choices by gem count, the
// key-assignment box (single buttons only, defaults, any button closing),
// the volume bars, the SE VOLUME sample, the save on leaving and none on a
// closed window.
#include <gtest/gtest.h>

#include <vector>

#include "flow/flow_fixture.h"
#include "support/pinned_frames.h"
#include "menus/options.h"
#include "platform/mixer.h"

namespace {

using namespace flowtest;

constexpr int64_t kFirstInputFrame = 32;  // after the fade-in from the title
constexpr int64_t kFadeOut = 32;

class OptionsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        mixerStop(effectHandle[9]);
    }
};

// Taps from frame 32, then ATTACK (cursor to EXIT) and JUMP (leave).
struct RelaunchCase {
    const char* name;
    std::vector<uint32_t> taps;
    int result;
    int word;
    int32_t value;
};

const RelaunchCase kRelaunchCases[] = {
    {"SCREEN MODE changed", {kDown, kDown, kLeft}, 1, kCfgScreenMode, 0},
    {"SCREEN MODE changed and back", {kDown, kDown, kLeft, kRight}, 0, kCfgScreenMode, 1},
    {"SCREEN MODE has no third value", {kDown, kDown, kRight}, 0, kCfgScreenMode, 1},
    {"COLOUR MODE changed", {kDown, kDown, kDown, kLeft}, 1, kCfgColourMode, 0},
    {"FRAME RATE takes effect at once", {kDown, kDown, kDown, kDown, kRight}, 0, kCfgFrameRate, 1},
    {"FRAME CONTROL changed (up from EXIT)", {kUp, kUp, kUp, kUp, kUp, kUp, kRight}, 1, kCfgFrameControl, 1},
    {"PLAY VOICE", {kUp, kUp, kUp, kUp, kUp, kRight}, 0, kCfgPlayVoice, 1},
    {"BGM VOLUME one step down", {kUp, kUp, kUp, kUp, kLeft}, 0, kCfgBgmVolume, 99},
    {"SE VOLUME cannot pass 100", {kUp, kUp, kUp, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
                                   kRight, kRight, kRight, kRight},
     0, kCfgSeVolume, 100},
    {"RIGHT and LEFT together at 100: only LEFT acts", {kUp, kUp, kUp, kUp, kRight | kLeft}, 0, kCfgBgmVolume, 99},
};

TEST_F(OptionsTest, RestartAnswerForTheStartUpSettings) {
    for (const RelaunchCase& c : kRelaunchCases) {
        SCOPED_TRACE(c.name);
        freshRun();
        setConfigDefaults(true);
        std::filesystem::remove(kConfigFileName);
        MenuScript s(kFirstInputFrame);
        for (uint32_t w : c.taps) s.tap(w);
        s.tap(kAttack).tap(kJump);
        const int64_t release = s.next() - 1;
        s.into(pad);
        EXPECT_EQ(runOptionsMenu(true), c.result);
        EXPECT_EQ(headlessPumpCount(), release + kFadeOut);
        EXPECT_EQ(configWord(c.word), c.value);
        const std::vector<int32_t> saved = savedConfig();
        ASSERT_EQ(saved.size(), 160u);
        EXPECT_EQ(saved[c.word], c.value);
    }
}

// One step per press: holding RIGHT does not repeat.
TEST_F(OptionsTest, HoldingRightDoesNotRepeat) {
    MenuScript s(kFirstInputFrame);
    s.tap(kUp, 4).hold(kRight, 20).idle(1).tap(kAttack).tap(kJump);
    s.into(pad);
    setConfigWord(kCfgBgmVolume, 50);
    EXPECT_EQ(runOptionsMenu(true), 0);
    EXPECT_EQ(configWord(kCfgBgmVolume), 51);
}

TEST_F(OptionsTest, PlayerRestOffersMoreLivesWithMoreGems) {
    struct Case {
        int32_t gems;
        uint32_t tap;
        int times;
        int32_t choice;
    };
    const Case cases[] = {
        {0, kRight, 5, 2},     // 1, 3, 5
        {49, kRight, 5, 2},
        {50, kRight, 5, 3},    // and 7
        {4999, kRight, 10, 7},
        {5000, kRight, 10, 8}, // all nine, up to 99 lives
        {0, kLeft, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        freshRun();
        setConfigDefaults(true);
        setConfigWord(kCfgTotalGems, c.gems);
        MenuScript s(kFirstInputFrame);
        s.tap(kDown).tap(c.tap, c.times).tap(kAttack).tap(kJump);
        s.into(pad);
        EXPECT_EQ(runOptionsMenu(true), 0);
        EXPECT_EQ(configWord(kCfgPlayerRest), c.choice);
    }
}

// From the pause menu: no fade, the cursor skips items 0-4 both ways, and
// EXIT leaves at the end of the frame of the release.
TEST_F(OptionsTest, InGameFormSkipsTheLockedLines) {
    captureScreen();
    MenuScript s(0);
    s.tap(kUp, 6);           // 9, 8, 7, 6, 5, then past 4 to EXIT
    s.tap(kDown).tap(kRight);  // past 0 to PLAY VOICE: OFF
    s.tap(kDown, 6);         // 6, 7, 8, 9, 10, past 0 to 5
    s.tap(kUp).tap(kJump);   // past 4 to EXIT, leave
    const int64_t release = s.next() - 1;
    s.into(pad);
    EXPECT_EQ(runOptionsMenu(false), 0);
    EXPECT_EQ(headlessPumpCount(), release + 1);
    EXPECT_EQ(configWord(kCfgPlayVoice), 1);
    EXPECT_EQ(configWord(kCfgScreenMode), 1);
    EXPECT_EQ(configWord(kCfgPlayerRest), 1);
    EXPECT_EQ(savedConfig().size(), 160u);
}

TEST_F(OptionsTest, AssigningSingleButtonsOnly) {
    MenuScript s(kFirstInputFrame);
    s.tap(kUp).tap(kJump);   // KEY ASSIGN: the box opens on its EXIT
    s.tap(kUp, 4);           // JUMP
    s.tap(0x80 | kLeft);     // a direction with the button: nothing
    s.tap(kJump | kAttack);  // two buttons: nothing
    s.tap(0x2000 | 0x4000);  // two buttons no menu knows: nothing
    s.tap(0x80);             // JUMP is now button 0x80
    s.tap(kDown, 2);
    const int64_t boxFrame = s.next() + 1;
    s.tap(0x8000);           // PAUSE is now button 0x8000
    s.tap(kDown, 2);         // EXIT of the box
    s.tap(kAttack);          // any button closes it
    s.tap(kAttack);          // the main list: cursor to EXIT
    s.tap(kJump);            // the old JUMP button no longer confirms
    s.tap(0x80);             // the new one does
    const int64_t release = s.next() - 1;
    s.into(pad);
    headlessSetPresentHook([&](const uint32_t*) {
        if (headlessPumpCount() - 1 == boxFrame) dumpFrame("options_key_box");
    });
    EXPECT_EQ(runOptionsMenu(true), 0);
    EXPECT_EQ(headlessPumpCount(), release + kFadeOut);
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[kCfgJumpKey], 0x80);
    EXPECT_EQ(saved[kCfgAttackKey], 0x20);
    EXPECT_EQ(saved[kCfgPauseKey], 0x8000);
}

TEST_F(OptionsTest, DefaultSettingRestoresTheButtons) {
    setConfigWord(kCfgJumpKey, 0x400);
    setConfigWord(kCfgAttackKey, 0x800);
    setConfigWord(kCfgPauseKey, 0x100);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp).tap(0x400);   // KEY ASSIGN with the assigned JUMP
    s.tap(kUp);              // DEFAULT SETTING
    s.tap(0x2000);           // a button no menu knows is never "released"
    s.tap(0x800);            // the assigned ATTACK: defaults back
    s.tap(kDown).tap(kAttack).tap(kAttack).tap(kJump);  // close, EXIT, leave
    s.into(pad);
    EXPECT_EQ(runOptionsMenu(true), 0);
    EXPECT_EQ(configWord(kCfgJumpKey), 0x10);
    EXPECT_EQ(configWord(kCfgAttackKey), 0x20);
    EXPECT_EQ(configWord(kCfgPauseKey), 0x1000);
}

// The bars: volume v fills v one-pixel columns two pixels apart inside the
// frame; 0 none, 100 the whole frame. Compared frame against frame.
TEST_F(OptionsTest, VolumeBars) {
    auto barRow = [&](int32_t volume) {
        freshRun();
        setConfigWord(kCfgSeVolume, volume);
        std::vector<uint32_t> row;
        headlessSetPresentHook([&](const uint32_t* pixels) {
            if (headlessPumpCount() - 1 != kFirstInputFrame) return;
            for (int x = 236; x < 444; ++x) row.push_back(pixels[(128 + 24 * 7 + 8) * kScreenW + x]);
        });
        headlessCloseAtPump(kFirstInputFrame + 1);
        EXPECT_EQ(runOptionsMenu(true), -1);
        headlessSetPresentHook(nullptr);
        return row;
    };
    const std::vector<uint32_t> none = barRow(0), one = barRow(1), full = barRow(100);
    ASSERT_EQ(none.size(), 208u);
    auto at = [](const std::vector<uint32_t>& row, int x) { return row[static_cast<size_t>(x - 236)]; };
    EXPECT_NE(at(one, 240), at(none, 240));
    EXPECT_EQ(at(one, 242), at(none, 242));
    EXPECT_NE(at(full, 438), at(none, 438));
    for (int x = 239; x < 440; x += 2) EXPECT_EQ(at(full, x), at(none, x)) << "gap at " << x;
    EXPECT_EQ(at(full, 440), at(none, 440));
    for (int m = 0; m < 100; ++m) EXPECT_EQ(at(full, 240 + 2 * m), at(one, 240)) << m;
}

// On SE VOLUME the effects take the new volume and the sample plays; on the
// other lines neither. A closed window returns -1 and saves nothing.
TEST_F(OptionsTest, SampleOnSeVolumeAndNoSaveWhenClosed) {
    struct Case {
        std::vector<uint32_t> taps;
        bool sample;
    };
    const Case cases[] = {{{kUp, kUp, kUp}, true}, {{kDown, kDown, kDown, kDown, kDown, kDown, kDown}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        freshRun();
        mixerStop(effectHandle[9]);
        setConfigWord(kCfgSeVolume, 90);
        applyEffectVolume();
        const int32_t loud = effectVolume(9);
        std::filesystem::remove(kConfigFileName);
        MenuScript s(kFirstInputFrame);
        for (uint32_t w : c.taps) s.tap(w);
        s.tap(kLeft, 10);  // SE VOLUME 80, or BGM VOLUME 90
        s.into(pad);
        headlessCloseAtPump(s.next() + 40);
        EXPECT_EQ(runOptionsMenu(true), -1);
        EXPECT_EQ(effectPlaying(9), c.sample);
        if (c.sample) {
            EXPECT_EQ(configWord(kCfgSeVolume), 80);
            EXPECT_LT(effectVolume(9), loud);
        } else {
            EXPECT_EQ(configWord(kCfgBgmVolume), 90);
            EXPECT_EQ(effectVolume(9), loud);
        }
        EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
    }
    setConfigWord(kCfgSeVolume, 90);
    applyEffectVolume();
}

// The options screen from the title and from a paused game, pinned whole.
TEST_F(OptionsTest, ScreensArePinned) {
    setConfigWord(kCfgTotalGems, 600);
    setConfigWord(kCfgSeVolume, 37);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp, 2);  // LANGUAGE
    const int64_t titleFrame = s.next() - 1;
    s.tap(kAttack).tap(kJump);
    s.into(pad);
    FramePins pins;
    pins.at(titleFrame, "options_title", 0x0c3c856e5fdd8faaull);
    headlessSetPresentHook([&](const uint32_t* pixels) { pins.see(headlessPumpCount() - 1, pixels); });
    EXPECT_EQ(runOptionsMenu(true), 0);
    pins.expectAllSeen();

    freshRun();
    captureScreen();
    MenuScript g(0);
    g.tap(kUp, 4);  // BGM VOLUME
    const int64_t gameFrame = g.next() - 1;
    g.tap(kAttack).tap(kJump);
    g.into(pad);
    FramePins gamePins;
    gamePins.at(gameFrame, "options_in_game", 0xc80ac386f9f5459eull);
    headlessSetPresentHook([&](const uint32_t* pixels) { gamePins.see(headlessPumpCount() - 1, pixels); });
    EXPECT_EQ(runOptionsMenu(false), 0);
    gamePins.expectAllSeen();
}

}  // namespace
