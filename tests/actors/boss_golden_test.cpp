// Golden boss fights: a scripted run on each boss arena that defeats the
// boss and clears the stage, recorded with tovaline-replay and kept in
// content/runs. Each must play back to the same frame count, clear time and
// final state checksum as stored, and its script recorded again must give
// the same replay file byte for byte. A change that alters them changes a
// boss's behaviour and must be deliberate (the .expect files say how to
// record them again).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "replay/input_script.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "support/scratch_dir.h"

namespace {

const std::string kRuns = std::string(TOVALINE_SOURCE_DIR) + "/content/runs/";
const std::string kStages = std::string(TOVALINE_SOURCE_DIR) + "/content/stages/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Golden {
    std::string stageFile;
    std::string script;
    std::string expect;
};

Golden readGolden(const std::string& name) {
    Golden g;
    std::istringstream lines(readFile(kRuns + name + ".expect"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "stage-file") g.stageFile = kStages + value;
        else if (key == "script") g.script = kRuns + value;
        else if (key == "expect") g.expect = value;
    }
    return g;
}

std::string outcomeLine(const StageRunOutcome& r, int32_t stored) {
    char line[160];
    std::snprintf(line, sizeof line, "stage=%d frames=%d result=%d clear_ms=%d stored_ms=%d checksum=%016llx", r.stage,
                  r.frames, r.result, r.clearMs, stored, static_cast<unsigned long long>(r.checksum));
    return line;
}

// The headless kit at its default settings with input from a list of raw
// pad words, and a frame limit in case a run never ends.
void startRun(std::vector<uint32_t> pads) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (!kitIsUp()) kitInit(KitSettings{});
    setConfigDefaults(true);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    headlessCloseAtPump(base + 40000);
}

class BossGoldenRun : public ::testing::TestWithParam<const char*> {};

TEST_P(BossGoldenRun, PlaysBackAsStored) {
    const Golden g = readGolden(GetParam());
    ASSERT_FALSE(g.expect.empty()) << GetParam() << ".expect has no expect line";
    startRun({});
    const int32_t stored = loadReplayFile((kRuns + GetParam() + ".rpy").c_str());
    const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, g.stageFile.c_str());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(outcomeLine(r, stored), g.expect);
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.clearMs, stored);
}

TEST_P(BossGoldenRun, ScriptRecordsTheSameFile) {
    const Golden g = readGolden(GetParam());
    std::vector<uint32_t> pads;
    std::string error;
    ASSERT_TRUE(parseInputScript(readFile(g.script), &pads, &error)) << error;
    const std::string bytes = readFile(kRuns + GetParam() + ".rpy");
    ASSERT_GE(bytes.size(), 20u);
    const int32_t stage = static_cast<int32_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                                               static_cast<uint8_t>(bytes[2]) << 16 |
                                               static_cast<uint8_t>(bytes[3]) << 24);
    ScratchDir scratch;
    ASSERT_TRUE(scratch.ok());
    startRun(pads);
    const StageRunOutcome r = runTimeAttackStage(stage, false, g.stageFile.c_str());
    ASSERT_EQ(r.result, 3);
    ASSERT_TRUE(saveReplayFile(scratch.file("again.rpy").c_str(), r.clearMs));
    EXPECT_EQ(readFile(scratch.file("again.rpy")), bytes);
    EXPECT_EQ(outcomeLine(r, r.clearMs), g.expect) << "a live run ends on the same state as its playback";
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossGoldenRun,
                         ::testing::Values("test_boss_radial", "test_boss_machine", "test_boss_flying",
                                           "test_boss_giant", "test_boss_door", "test_boss_twins",
                                           "test_boss_rival"));

}  // namespace
