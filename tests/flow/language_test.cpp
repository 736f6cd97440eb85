// The story and the prompts in Japanese and in English: a dialogue caption,
// the closing line of the ending, and the yes/no prompts whose questions end
// in the small font's question mark, each pinned by the hash of its frame.
#include <gtest/gtest.h>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "flow/gamescreen.h"
#include "flow/interlude.h"
#include "flow/playflow.h"
#include "platform/text.h"
#include "support/pinned_frames.h"

namespace {

using namespace flowtest;

struct LanguagePin {
    TextLanguage language;
    const char* name;
    uint64_t hash;
};

class LanguageFlowTest : public FlowTest {
protected:
    // The walk stage with a normal-game player at its start, captured.
    void stage() {
        ASSERT_TRUE(writeStage(0, "test_flow_walk"));
        clearPool();
        makeEntry(0, 1);
        ASSERT_TRUE(createPlayer(0));
        ASSERT_TRUE(loadStage(0));
        restartFromCheckpoint();
        placePlayer();
        // The stage does not cover the whole screen: nothing of an earlier
        // case may show through.
        setBlend(0, 255);
        resetBright();
        fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
        drawGameScreen();
        captureScreen();
    }
    // Runs `body` with the frame of pump `at` pinned; the window closes
    // after it.
    template <typename Body>
    void pinned(const LanguagePin& pin, int64_t at, Body body) {
        freshRun();
        frameClock = FrameClock{};
        setTextLanguage(pin.language);
        headlessCloseAtPump(at + 1);
        FramePins pins;
        pins.at(at, pin.name, pin.hash);
        headlessSetPresentHook([&](const uint32_t* pixels) { pins.see(headlessPumpCount() - 1, pixels); });
        body();
        headlessSetPresentHook(nullptr);
        pins.expectAllSeen();
    }
};

// The final boss's first line (scene 4): one line in Japanese, two in
// English, both saying what the voice says.
TEST_F(LanguageFlowTest, DialogueCaptionInBothLanguages) {
    const LanguagePin pins[] = {
        {TextLanguage::Japanese, "language_caption_ja", 0xb71768c51fc62290ull},
        {TextLanguage::English, "language_caption_en", 0x5795ef02c4978abdull},
    };
    for (const LanguagePin& pin : pins) {
        stage();
        pinned(pin, 80, [] { EXPECT_EQ(runInterlude(kSceneFirstDialogue), -1); });
    }
}

// After NOCTURNE: the closing card with the hint at the hardest difficulty.
TEST_F(LanguageFlowTest, EndingMessageInBothLanguages) {
    const LanguagePin pins[] = {
        {TextLanguage::Japanese, "language_ending_ja", 0xcc088b2d2c47341full},
        {TextLanguage::English, "language_ending_en", 0x27f47855b1974e6dull},
    };
    for (const LanguagePin& pin : pins) {
        stage();
        pinned(pin, 140, [this] {
            // JUMP let go on every odd frame: the seven closing lines pass in 14.
            pad.rule = [](int64_t pump) { return pump < 14 && pump % 2 == 0 ? kJump : 0u; };
            EXPECT_EQ(runDifficultyEnding(1), -1);
        });
    }
}

// The questions of the yes/no prompt end in "?", not in the minus sign that
// shares its code's cell.
TEST_F(LanguageFlowTest, PromptsShowTheQuestionMark) {
    const LanguagePin quit = {TextLanguage::Japanese, "prompt_are_you_sure_ja", 0xcf9c2f80cd4035afull};
    const LanguagePin replay = {TextLanguage::English, "prompt_record_replay_en", 0x5d5142d22597685dull};
    stage();
    pinned(quit, 4, [] { EXPECT_EQ(askYesNo(39, 77), -1); });
    pinned(replay, 4, [] { EXPECT_EQ(askYesNo(31, 95), -1); });
}

}  // namespace
