// The gauntlet golden run: a scripted time-attack run over a stage holding
// every marker-placed type of the traps, enemies and turrets families,
// recorded with tovaline-replay into content/runs. Its playback must end on
// the stored frame count, clear time and state checksum, with each type
// left as the run dealt with it; the script recorded again must give the
// same replay file byte for byte. A change that alters them is a change of
// game logic and must be deliberate (the .expect file says how to record
// the run again).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "replay/input_script.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "stage/stagemap.h"
#include "support/scratch_dir.h"

namespace {

const std::string kRuns = std::string(TOVALINE_SOURCE_DIR) + "/content/runs/";
const std::string kStages = std::string(TOVALINE_SOURCE_DIR) + "/content/stages/";
const std::string kName = "test_traps_gauntlet";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string expectedOutcome() {
    std::istringstream lines(readFile(kRuns + kName + ".expect"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("expect ", 0) == 0) return line.substr(7);
    }
    return "";
}

std::string outcomeLine(const StageRunOutcome& r, int32_t stored) {
    char line[160];
    std::snprintf(line, sizeof line, "stage=%d frames=%d result=%d clear_ms=%d stored_ms=%d checksum=%016llx", r.stage,
                  r.frames, r.result, r.clearMs, stored, static_cast<unsigned long long>(r.checksum));
    return line;
}

// The headless kit at its default settings (60 fps) with input from a list
// of raw pad words, and a frame limit in case a run never ends.
void startRun(std::vector<uint32_t> pads) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (!kitIsUp()) kitInit(KitSettings{});
    setConfigDefaults(true);
    setConfigWord(kCfgFrameRate, 0);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    headlessCloseAtPump(base + 40000);
}

int countKind(int32_t kind) {
    int n = 0;
    for (int i = 0; i < kActorSlots; ++i) n += actor[fKind][i] == kind ? 1 : 0;
    return n;
}

int firstOf(int32_t kind) {
    for (int i = 0; i < kActorSlots; ++i) {
        if (actor[fKind][i] == kind) return i;
    }
    return -1;
}

TEST(GauntletGoldenRun, PlaysBackAsStoredAndLeavesEachTypeAsTheRunDealtWithIt) {
    const std::string expect = expectedOutcome();
    ASSERT_FALSE(expect.empty()) << kName << ".expect has no expect line";
    startRun({});
    const int32_t stored = loadReplayFile((kRuns + kName + ".rpy").c_str());
    const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, (kStages + kName + ".txt").c_str());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(outcomeLine(r, stored), expect);
    EXPECT_EQ(r.result, 3);

    // The small enemies on the way were all defeated.
    for (int32_t kind : {0x2002, 0x2004, 0x201C, 0x2005, 0x200D}) {
        EXPECT_EQ(countKind(kind), 0) << std::hex << kind;
    }
    // The turrets and traps are all still there, out of reach.
    for (int32_t kind : {0x2006, 0x2007, 0x2008, 0x2009, 0x2028, 0x200E, 0x2001, 0x2025, 0x2010, 0x201D}) {
        EXPECT_EQ(countKind(kind), 1) << std::hex << kind;
    }
    // The big cannon took one hit from the jump and has been cycling since.
    const int cannon = firstOf(0x202B);
    ASSERT_GE(cannon, 0);
    EXPECT_EQ(actor[fHp][cannon], 56 - 12);
    EXPECT_GT(actor[fParam1][cannon], 300);
    // The expanding rings lived out their 256 frames.
    EXPECT_EQ(countKind(0x201A), 0);
    // The player walked under the barrier: both balls are loose and grown,
    // and the barrier still holds.
    EXPECT_EQ(countKind(0x201E), 2);
    EXPECT_EQ(actor[fParam1][firstOf(0x201E)], 80);
    EXPECT_EQ(countKind(0x201F), 1);
    // The pillar caller settled on its roof; the roller woke and rolls; the
    // ring emitter turned while the goal was in view.
    EXPECT_EQ(actor[fPosY][firstOf(0x202D)], 256 - 88);
    EXPECT_EQ(actor[fState][firstOf(0x2011)], 1);
    EXPECT_GT(actor[fAngle][firstOf(0x2030)], 0);
}

TEST(GauntletGoldenRun, ScriptRecordsTheSameFile) {
    std::vector<uint32_t> pads;
    std::string error;
    ASSERT_TRUE(parseInputScript(readFile(kRuns + kName + ".txt"), &pads, &error)) << error;
    const std::string stored = readFile(kRuns + kName + ".rpy");
    ScratchDir scratch;
    ASSERT_TRUE(scratch.ok());
    startRun(pads);
    const StageRunOutcome r = runTimeAttackStage(1, false, (kStages + kName + ".txt").c_str());
    ASSERT_EQ(r.result, 3);
    ASSERT_TRUE(saveReplayFile(scratch.file("again.rpy").c_str(), r.clearMs));
    EXPECT_EQ(readFile(scratch.file("again.rpy")), stored);
    EXPECT_EQ(outcomeLine(r, r.clearMs), expectedOutcome()) << "a live run ends on the same state as its playback";
}

}  // namespace
