// Interludes over a frozen stage: the boss form title cards, the dialogue
// chains with their voices and music, the camera pan of the final boss's
// appearance, what time attack skips, the ending chain's white-out, and
// scene numbers without content.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "flow/gamescreen.h"
#include "flow/interlude.h"

namespace {

using namespace flowtest;

class InterludeTest : public FlowTest {
protected:
    // The walk stage loaded and started, with a normal-game player (or a
    // time-attack one) standing at its start; the picture captured.
    void stage(bool timeAttack = false) {
        ASSERT_TRUE(writeStage(0, "test_flow_walk"));
        clearPool();
        makeEntry(0, 1);
        ASSERT_TRUE(timeAttack ? createPlayerTimeAttack(0) : createPlayer(0));
        ASSERT_TRUE(loadStage(0));
        restartFromCheckpoint();
        placePlayer();
        drawGameScreen();
        captureScreen();
    }
    // JUMP on every even frame, so it is let go on every odd one.
    void mashJump(int64_t until = kSafetyPump) {
        pad.rule = [until](int64_t pump) { return pump < until && pump % 2 == 0 ? kJump : 0u; };
    }
    // Dumps the given frames and notes on every frame which voices play.
    void dumpAt(std::vector<std::pair<int64_t, std::string>> frames) {
        heard.clear();
        headlessSetPresentHook([this, frames](const uint32_t*) {
            for (const auto& [pump, name] : frames)
                if (headlessPumpCount() - 1 == pump) dumpFrame(name);
            for (int v = 0; v < kVoiceCount; ++v)
                if (voicePlayCount(v) > 0) heard.insert(v);
        });
    }
    void watchVoices() { dumpAt({}); }
    // Each voice was heard during the interlude and is silent after it.
    void expectPlayedAndStopped(std::initializer_list<int> voices) {
        for (int voice : voices) {
            EXPECT_TRUE(heard.count(voice)) << "voice " << voice << " never played";
            EXPECT_EQ(voicePlayCount(voice), 0) << "voice " << voice << " still playing";
        }
    }
    std::set<int> heard;
};

// Cards last 121 frames whatever is pressed, in time attack as well.
TEST_F(InterludeTest, FormTitleCards) {
    const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& [scene, timeAttack] : cases) {
        {
            SCOPED_TRACE(scene * 10 + timeAttack);
            freshRun();
            stage(timeAttack);
            mashJump();
            setResult(0x8000 + scene);
            if (scene == 1 && !timeAttack) dumpAt({{60, "interlude_form_card"}});
            EXPECT_EQ(runInterlude(scene), -1);
            headlessSetPresentHook(nullptr);
            EXPECT_EQ(playerField(fResult), -1);
            EXPECT_EQ(headlessPumpCount(), 121);
        }
    }
}

// Scenes 4 to 7 run past their frame limits (359, 359, 299, 359) without
// input, so 361, 361, 301 and 361 frames; scene 5 opens with a 70-frame pan
// that reads no input.
TEST_F(InterludeTest, AppearanceChainRunsToItsLimitsAndPans) {
    stage();
    playMusic(1);
    const int32_t cameraBefore = headerWord(kHdrCameraX);
    dumpAt({{40, "interlude_dialogue_4"}, {361 + 40, "interlude_dialogue_5_after_pan"},
            {722 + 150, "interlude_dialogue_6_drifting"}});
    const int64_t presentsBefore = headlessPresentCount();
    EXPECT_EQ(runInterlude(kSceneFirstDialogue), -1);
    EXPECT_EQ(headlessPumpCount(), 361 + 361 + 301 + 361);
    EXPECT_EQ(headlessPresentCount() - presentsBefore, 361 + 361 + 301 + 361 + 70);
    EXPECT_EQ(headerWord(kHdrCameraX), cameraBefore + 160);
    EXPECT_EQ(playerField(fGuardHits), cameraBefore + 160);  // the player's camera copy
    EXPECT_EQ(currentMusic, 7);
    expectPlayedAndStopped({12, 19, 13, 20});
    EXPECT_EQ(playerField(fResult), -1);
}

TEST_F(InterludeTest, JumpReleaseMovesToTheNextScene) {
    stage();
    mashJump();
    watchVoices();
    EXPECT_EQ(runInterlude(kSceneFirstDialogue), -1);
    EXPECT_EQ(headlessPumpCount(), 8);
    expectPlayedAndStopped({12, 19, 13, 20});
}

// The boss's defeat clears the stage and its line plays on.
TEST_F(InterludeTest, DefeatSceneClearsTheStage) {
    stage();
    mashJump();
    EXPECT_EQ(runInterlude(kSceneBossDefeated), 3);
    EXPECT_EQ(playerField(fResult), 3);
    EXPECT_EQ(headlessPumpCount(), 2);
    EXPECT_GT(voicePlayCount(27), 0);
}

// In time attack the appearance only changes the music and pans; every
// other dialogue ends at once.
TEST_F(InterludeTest, TimeAttackSkipsDialogue) {
    struct Case {
        int32_t scene;
        int64_t presents;
        int32_t music, pan;
    };
    const Case cases[] = {{4, 70, 7, 160}, {5, 70, 1, 160}, {6, 0, 1, 0}, {8, 0, 1, 0}, {10, 0, 1, 0}, {16, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        freshRun();
        stage(true);
        playMusic(1);
        setResult(0x8000 + c.scene);
        const int32_t cameraBefore = headerWord(kHdrCameraX);
        EXPECT_EQ(runInterlude(c.scene), -1);
        EXPECT_EQ(playerField(fResult), -1);
        EXPECT_EQ(headlessPumpCount(), 0);
        EXPECT_EQ(headlessPresentCount(), c.presents);
        EXPECT_EQ(currentMusic, c.music);
        EXPECT_EQ(headerWord(kHdrCameraX), cameraBefore + c.pan);
    }
}

// The ending chain's last scene pales its speaker and, at its frame 90,
// plays effect 25 and stops the music; its voice plays on.
TEST_F(InterludeTest, EndingChainWhitesOutAndStopsTheMusic) {
    stage();
    playMusic(3);
    mashJump(12);           // scenes 10 to 15 on one release each
    pad.at(111, kJump);     // scene 16 let go on its frame 100
    dumpAt({{12 + 60, "interlude_ending_16"}});
    EXPECT_EQ(runInterlude(kSceneEndingChain), -1);
    EXPECT_EQ(headlessPumpCount(), 113);
    EXPECT_EQ(currentMusic, -1);
    EXPECT_GT(effectPlayCount(25), 0);
    EXPECT_GT(voicePlayCount(17), 0);
    for (int voice : {14, 29, 15, 30, 16, 31}) EXPECT_EQ(voicePlayCount(voice), 0) << voice;
}

TEST_F(InterludeTest, ScenesWithoutContentEndAtOnce) {
    stage();
    for (int32_t scene : {-1, 18, 19, 200, 255, 0x7FFF}) {
        SCOPED_TRACE(scene);
        setResult(0x8000);
        EXPECT_EQ(runInterlude(scene), -1);
        EXPECT_EQ(playerField(fResult), -1);
    }
    EXPECT_EQ(headlessPumpCount(), 0);
    EXPECT_EQ(headlessPresentCount(), 0);
}

TEST_F(InterludeTest, ClosedWindowLeavesTheResult) {
    stage();
    setResult(0x8004);
    headlessCloseAtPump(30);
    EXPECT_EQ(runInterlude(kSceneFirstDialogue), -1);
    EXPECT_EQ(playerField(fResult), 0x8004);
    EXPECT_EQ(headlessPumpCount(), 31);
}

}  // namespace
