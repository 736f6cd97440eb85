// Golden boss fights: a scripted run on each boss arena that defeats the
// boss and clears the stage, recorded with tovaline-replay and kept in
// content/runs. A change that alters them changes a boss's behaviour.
#include <gtest/gtest.h>

#include "support/golden_runs.h"

namespace {

class BossGoldenRun : public ::testing::TestWithParam<const char*> {};

TEST_P(BossGoldenRun, PlaysBackAsStored) { golden::expectPlaysBackAsStored(golden::readGolden(GetParam())); }

TEST_P(BossGoldenRun, ScriptRecordsTheSameFile) {
    golden::expectScriptRecordsTheSameFile(golden::readGolden(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossGoldenRun,
                         ::testing::Values("test_boss_radial", "test_boss_machine", "test_boss_flying",
                                           "test_boss_giant", "test_boss_door", "test_boss_twins",
                                           "test_boss_rival"));

}  // namespace
