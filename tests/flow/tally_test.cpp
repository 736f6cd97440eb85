// The "AREA COMPLETED" tally and the time-attack result, run as interludes
// with scripted pads: the rank from the rows, the extra life at "S" and
// "SS", the best records of each area, the hardest difficulty's short
// tally, and the time-attack "NEW RECORD" with the replay question.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "flow/interlude.h"
#include "replay/replay.h"

namespace {

using namespace flowtest;

constexpr int32_t kArea1LimitMs = (30 + 24 + 42 + 70 + 13) * 1000;  // stages 0-3 and 30 seconds

class TallyTest : public FlowTest {
protected:
    // A normal-game player on stage n of difficulty d with 3 lives, whose
    // area took lap milliseconds.
    void player(int32_t n, int32_t d, int32_t lap) {
        clearPool();
        makeEntry(0, 256 * d + n);
        ASSERT_TRUE(createPlayer(0));
        playerField(fTier) = d;
        playerField(fStageNo) = n;
        playerField(fImageNo) = 3;
        playerField(fStartMs) = 1000;
        playerField(fFinishMs) = 1000 + lap;
        playerField(fResult) = 0x8009;
    }
    // Runs the tally, letting JUMP go on frame `release` (pressed the frame
    // before); returns the outcome.
    int32_t runTally(int64_t release = 242) {
        const int64_t start = headlessPumpCount();
        pad.at(start + release - 1, kJump);
        return runInterlude(kSceneTally);
    }
};

struct RankCase {
    const char* name;
    int32_t stage, lap, gems, diamonds, meat, deaths;
    int32_t points;
};

const RankCase kRankCases[] = {
    {"lap under the limit and no miss: A", 2, 100000, 0, 0, 0, 0, 4},
    {"and six diamonds: SS", 2, 100000, 0, 6, 0, 0, 6},
    {"and three diamonds: S", 2, 100000, 0, 3, 0, 0, 5},
    {"lap one millisecond short of the limit still counts", 3, kArea1LimitMs - 1, 0, 0, 0, 0, 4},
    {"lap at the limit does not", 3, kArea1LimitMs, 0, 0, 0, 0, 3},
    {"gems never count", 1, kArea1LimitMs, 500, 2, 9, 1, 0},
    {"over the limit, three diamonds, misses: D", 5, 900000, 0, 3, 0, 2, 1},
    {"five diamonds are one point, six are two", 6, 900000, 0, 5, 0, 1, 1},
    {"area 5 with no meat: 2", 17, 900000, 0, 9, 0, 1, 2},
    {"area 5 with one meat: 2", 16, 900000, 0, 0, 1, 1, 2},
    {"area 5 with two meat: 1", 17, 900000, 0, 0, 2, 1, 1},
    {"area 5 with three meat: 1", 17, 900000, 0, 0, 3, 1, 1},
    {"area 5 with four meat: 0", 17, 900000, 0, 0, 4, 1, 0},
};

// Over an empty record the rank is stored whenever it has a point, so the
// stored rank shows what the rows gave; S and SS add a life.
TEST_F(TallyTest, RankFromTheRows) {
    for (const RankCase& c : kRankCases) {
        SCOPED_TRACE(c.name);
        freshRun();
        setConfigDefaults(true);
        player(c.stage, 0, c.lap);
        playerField(fGemsTaken) = c.gems;
        playerField(fDiamondsTaken) = c.diamonds;
        playerField(fMeatTaken) = c.meat;
        playerField(fDeathsThisRun) = c.deaths;
        EXPECT_EQ(runTally(), 3);
        EXPECT_EQ(playerField(fResult), 3);
        const int s = c.stage / 4;
        EXPECT_EQ(configWord(65 + 2 * s), c.points);
        EXPECT_EQ(configWord(64 + 2 * s), c.points > 0 ? c.lap : 0);
        EXPECT_EQ(playerField(fImageNo), c.points > 4 ? 4 : 3);
        EXPECT_EQ(configWord(kCfgClearedBits), 1 << s);
    }
}

struct RecordCase {
    const char* name;
    int32_t oldLap, oldPoints;
    int32_t lap, diamonds, deaths;  // under the limit: 1 + diamonds + no miss
    bool replaced;
};

const RecordCase kRecordCases[] = {
    {"better rank, slower lap", 50000, 4, 60000, 3, 0, true},
    {"same rank, better lap", 50000, 4, 40000, 0, 0, true},
    {"same rank, same lap", 50000, 4, 50000, 0, 0, false},
    {"same rank, slower lap", 50000, 4, 60000, 0, 0, false},
    {"worse rank, better lap", 50000, 4, 10000, 0, 1, false},
};

TEST_F(TallyTest, BestRecordsReplacedOnlyByBetterRankOrEqualRankAndLap) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        freshRun();
        setConfigDefaults(true);
        setConfigWord(64 + 2 * 7, c.oldLap);   // area slot 7: NOCTURNE area 3
        setConfigWord(65 + 2 * 7, c.oldPoints);
        player(29, 1, c.lap);
        playerField(fDiamondsTaken) = c.diamonds;
        playerField(fDeathsThisRun) = c.deaths;
        EXPECT_EQ(runTally(), 3);
        const int32_t points = 1 + (c.diamonds > 2 ? 1 : 0) + (c.deaths == 0 ? 3 : 0);
        EXPECT_EQ(configWord(64 + 2 * 7), c.replaced ? c.lap : c.oldLap);
        EXPECT_EQ(configWord(65 + 2 * 7), c.replaced ? points : c.oldPoints);
        EXPECT_EQ(configWord(kCfgClearedBits), 1 << 7);
    }
}

// JUMP counts only when let go after frame 240, the frame the records are
// written on; held through 240 and let go on 241, it ends the tally there.
TEST_F(TallyTest, LeftOnTheFirstReleaseAfterTheRecords) {
    player(2, 0, 100000);
    pad.rule = [](int64_t pump) { return pump < 241 ? kJump : 0u; };
    EXPECT_EQ(runInterlude(kSceneTally), 3);
    EXPECT_EQ(headlessPumpCount(), 242);
    EXPECT_EQ(configWord(65), 4);

    freshRun();
    player(2, 0, 100000);
    pad.at(239, kJump);  // let go on frame 240: too early
    pad.at(300, kJump);  // let go on 301
    EXPECT_EQ(runInterlude(kSceneTally), 3);
    EXPECT_EQ(headlessPumpCount(), 302);
}

// The hardest difficulty shows only the title from frame 200 on: no rows,
// no rank and no life, but the stage's own cleared bit.
TEST_F(TallyTest, HardestDifficultyOnlyMarksTheStage) {
    player(45, 2, 1000);
    playerField(fDiamondsTaken) = 9;
    pad.at(40, kJump);  // let go on frame 41, which is frame 241 of the tally
    EXPECT_EQ(runInterlude(kSceneTally), 3);
    EXPECT_EQ(headlessPumpCount(), 42);
    EXPECT_EQ(configWord(kCfgClearedBits), 1 << 15);
    EXPECT_EQ(playerField(fImageNo), 3);
    for (int s = 0; s < 10; ++s) EXPECT_EQ(configWord(65 + 2 * s), 0);
}

TEST_F(TallyTest, ClosedWindowBeforeFrame240KeepsNoRecord) {
    player(2, 0, 100000);
    headlessCloseAtPump(200);
    EXPECT_EQ(runInterlude(kSceneTally), -1);
    EXPECT_EQ(playerField(fResult), 0x8009);
    EXPECT_EQ(configWord(kCfgClearedBits), 0);
    EXPECT_EQ(configWord(65), 0);
}

TEST_F(TallyTest, DumpTally) {
    player(37, 1, 100000);
    playerField(fGemsTaken) = 123;
    playerField(fMeatTaken) = 1;
    headlessSetPresentHook([](const uint32_t*) {
        if (headlessPumpCount() == 251) dumpFrame("tally_area5_ss");
    });
    EXPECT_EQ(runTally(260), 3);
    EXPECT_EQ(configWord(65 + 2 * 9), 6);
}

// --- Time-attack result ---------------------------------------------------

class TimeAttackResultTest : public FlowTest {
protected:
    // A time-attack player of stage 23 whose run took `frames` frames.
    void player(int32_t code, int32_t frames) {
        clearPool();
        ASSERT_TRUE(createPlayerTimeAttack(code));
        playerField(fAge) = frames;
        playerField(fResult) = 3;
        resetReplayBuffer(23);
        // As a run records: frame k's word lands in word k + 2.
        for (int k = 1; k <= frames; ++k) {
            advanceCursor();
            replayBuffer.words[replayBuffer.cursor] = k % 3 == 0 ? 0x4 : 0;
        }
    }
    // The "NEW RECORD" area of each frame from e = 40 on, where the fade-in
    // is over: it blinks when drawn.
    // Frames from 71 on are the replay question's: it must be drawn over
    // the frozen stage (here one flat grey), so the rows of the lap time,
    // which the question leaves alone, are flat.
    void watchRecordArea() {
        questionFrames = 0;
        questionOverResult = false;
        headlessSetPresentHook([this](const uint32_t* pixels) {
            const int64_t e = headlessPumpCount() - 1;
            if (e >= 71) {
                ++questionFrames;
                for (int i = 240 * kScreenW; i < 256 * kScreenW; ++i)
                    if (pixels[i] != pixels[240 * kScreenW]) questionOverResult = true;
            }
            if (e < 40 || e > 59) return;
            uint64_t h = 1469598103934665603ull;
            for (int y = 256; y < 272; ++y)
                for (int x = 320; x < 460; ++x) h = (h ^ pixels[y * kScreenW + x]) * 1099511628211ull;
            areaHashes.push_back(h);
        });
    }
    bool blinked() const {
        for (uint64_t h : areaHashes)
            if (h != areaHashes.front()) return true;
        return false;
    }
    std::vector<uint64_t> areaHashes;
    int questionFrames = 0;
    bool questionOverResult = false;
};

constexpr int kStageBestWord = 94 + 18 * 1 + 3;  // NOCTURNE, stage 23

struct ResultCase {
    const char* name;
    int32_t code;          // 23 live, 123 playback
    int32_t storedBest;
    uint32_t answer;       // kUp "YES", kDown "NO"
    bool newRecord, replaySaved, asked;
};

const ResultCase kResultCases[] = {
    {"first time: new record, saved on YES", 23, 0, kUp, true, true, true},
    {"faster than the best: new record, NO saves nothing", 23, 99999, kDown, true, false, true},
    {"slower than the best: no record", 23, 1000, kUp, false, true, true},
    {"equal to the best: no record", 23, clearTimeMs(600), kDown, false, false, true},
    {"playback: nothing stored, no question", 123, 0, kUp, false, false, false},
};

TEST_F(TimeAttackResultTest, NewRecordAndTheReplayQuestion) {
    for (const ResultCase& c : kResultCases) {
        SCOPED_TRACE(c.name);
        freshRun();
        setConfigDefaults(true);
        std::filesystem::remove("replay/tovrpy23.rpy");
        areaHashes.clear();
        setConfigWord(kStageBestWord, c.storedBest);
        player(c.code, 600);
        // The play flow's capture of the frozen stage.
        std::fill_n(kitFramebuffer(), kScreenW * kScreenH, 0x00808080u);
        captureScreen();
        const int32_t t = clearTimeMs(600);
        // JUMP let go on frame 70; then the answer and its confirmation.
        pad.sequence(69, {kJump, 0, c.answer, 0, kJump, 0});
        watchRecordArea();
        EXPECT_EQ(runInterlude(kSceneTimeAttackResult), 3);
        headlessSetPresentHook(nullptr);
        EXPECT_EQ(configWord(kStageBestWord), c.newRecord ? t : c.storedBest);
        EXPECT_EQ(blinked(), c.newRecord);
        EXPECT_EQ(headlessPumpCount(), c.asked ? 76 : 71);
        EXPECT_EQ(questionFrames, c.asked ? 5 : 0);
        EXPECT_FALSE(questionOverResult) << "the question shows the result screen behind it";
        const std::vector<int32_t> file = readWords("replay/tovrpy23.rpy");
        EXPECT_EQ(!file.empty(), c.replaySaved);
        if (c.replaySaved) {
            // Stage, time, 0, 599 frames, the end tag over frame 600, two zeros.
            ASSERT_EQ(file.size(), 605u);
            EXPECT_EQ(file[0], 23);
            EXPECT_EQ(file[1], t);
            EXPECT_EQ(file[602], kReplayEndTag);
        }
        if (c.code == 23 && c.newRecord && c.answer == kUp) dumpFrame("timeattack_replay_question");
    }
}

}  // namespace
