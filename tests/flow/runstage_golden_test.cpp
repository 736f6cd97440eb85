// Golden runs: scripted runs over the test stages, recorded with
// tovaline-replay and kept in content/runs. Each must play back to the same
// frame count, clear time and final state checksum as stored, and its
// script recorded again must give the same replay file, byte for byte. A
// change that alters them is a change of game logic and must be deliberate
// (the .expect files say how to record them again).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/render.h"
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
    std::string name;
    std::string stageFile;
    std::string script;
    bool fps30 = false;
    std::string expect;
};

Golden readGolden(const std::string& name) {
    Golden g;
    g.name = name;
    std::istringstream lines(readFile(kRuns + name + ".expect"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "stage-file") g.stageFile = kStages + value;
        else if (key == "script") g.script = kRuns + value;
        else if (key == "fps30") g.fps30 = value == "yes";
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

// The headless kit at its default settings, input from a list of raw pad
// words (frame 1 first), and a frame limit in case a run never ends.
void startRun(bool fps30, std::vector<uint32_t> pads) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (!kitIsUp()) kitInit(KitSettings{});
    setConfigDefaults(true);
    setConfigWord(kCfgFrameRate, fps30 ? 1 : 0);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    headlessCloseAtPump(base + 40000);
}

class TestStageRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TestStageRunTest, PlaysBackAsStored) {
    const Golden g = readGolden(GetParam());
    ASSERT_FALSE(g.expect.empty()) << g.name << ".expect has no expect line";
    startRun(g.fps30, {});
    const int32_t stored = loadReplayFile((kRuns + g.name + ".rpy").c_str());
    const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, g.stageFile.c_str());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(outcomeLine(r, stored), g.expect);
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.clearMs, stored);
}

TEST_P(TestStageRunTest, ScriptRecordsTheSameFile) {
    const Golden g = readGolden(GetParam());
    std::vector<uint32_t> pads;
    std::string error;
    ASSERT_TRUE(parseInputScript(readFile(g.script), &pads, &error)) << error;
    const std::vector<uint8_t> stored = [&] {
        std::string bytes = readFile(kRuns + g.name + ".rpy");
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }();
    ASSERT_GE(stored.size(), 20u);
    const int32_t stage = static_cast<int32_t>(stored[0] | stored[1] << 8 | stored[2] << 16 | stored[3] << 24);

    ScratchDir scratch;
    ASSERT_TRUE(scratch.ok());
    startRun(g.fps30, pads);
    const StageRunOutcome r = runTimeAttackStage(stage, false, g.stageFile.c_str());
    ASSERT_EQ(r.result, 3);
    ASSERT_TRUE(saveReplayFile(scratch.file("again.rpy").c_str(), r.clearMs));
    const std::string again = readFile(scratch.file("again.rpy"));
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), stored);
    EXPECT_EQ(outcomeLine(r, r.clearMs), g.expect) << "a live run ends on the same state as its playback";
}

// The run finder plays without writing pixels; every draw call still runs,
// so the game must end on the same state, and the screen stays untouched.
TEST_P(TestStageRunTest, PlaysBackAsStoredWithoutPixels) {
    const Golden g = readGolden(GetParam());
    startRun(g.fps30, {});
    const int32_t stored = loadReplayFile((kRuns + g.name + ".rpy").c_str());
    std::fill(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH, 0x123456u);
    renderSkipPixels = true;
    const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, g.stageFile.c_str());
    renderSkipPixels = false;
    EXPECT_EQ(outcomeLine(r, stored), g.expect);
    int32_t touched = 0;
    for (int32_t i = 0; i < kScreenW * kScreenH; ++i) touched += kitFramebuffer()[i] != 0x123456u;
    EXPECT_EQ(touched, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, TestStageRunTest, ::testing::Values("test_course", "test_flames", "test_flames_30fps"));

// The same replay under the other frame rate draws the generator differently
// (the snow and the flames are drawn only on drawn frames), so it ends on
// another state: a replay plays true only under its own setting.
TEST(TestStageRunFrameRateTest, ThirtyFpsReplayDiffersAtSixty) {
    const Golden g = readGolden("test_flames_30fps");
    startRun(false, {});
    loadReplayFile((kRuns + g.name + ".rpy").c_str());
    const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, g.stageFile.c_str());
    EXPECT_NE(outcomeLine(r, r.clearMs), g.expect);
}

}  // namespace
