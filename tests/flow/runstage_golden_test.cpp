// Golden runs: scripted runs over the test stages, recorded with
// tovaline-replay and kept in content/runs (see support/golden_runs.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit.h"
#include "platform/render.h"
#include "support/golden_runs.h"

namespace {

using namespace golden;

class TestStageRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TestStageRunTest, PlaysBackAsStored) { expectPlaysBackAsStored(readGolden(GetParam())); }

TEST_P(TestStageRunTest, ScriptRecordsTheSameFile) { expectScriptRecordsTheSameFile(readGolden(GetParam())); }

// The run finder plays without writing pixels; every draw call still runs,
// so the game must end on the same state, and the screen stays untouched.
TEST_P(TestStageRunTest, PlaysBackAsStoredWithoutPixels) {
    const Golden g = readGolden(GetParam());
    startRun(g.fps30, {});
    std::fill(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH, 0x123456u);
    renderSkipPixels = true;
    int32_t stored = 0;
    const StageRunOutcome r = playBack(g, &stored);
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
    int32_t stored = 0;
    const StageRunOutcome r = playBack(g, &stored);
    EXPECT_NE(outcomeLine(r, r.clearMs), g.expect);
}

}  // namespace
