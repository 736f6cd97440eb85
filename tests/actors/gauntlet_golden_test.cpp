// The gauntlet golden run: a scripted time-attack run over a stage holding
// every marker-placed type of the traps, enemies and turrets families,
// recorded with tovaline-replay into content/runs. Its playback must end as
// stored, with each type left as the run dealt with it (see
// support/golden_runs.h).
#include <gtest/gtest.h>

#include <string>

#include "actors/pool.h"
#include "support/golden_runs.h"

namespace {

using namespace golden;

const std::string kName = "test_traps_gauntlet";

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
    ASSERT_NO_FATAL_FAILURE(expectPlaysBackAsStored(readGolden(kName)));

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

TEST(GauntletGoldenRun, ScriptRecordsTheSameFile) { expectScriptRecordsTheSameFile(readGolden(kName)); }

}  // namespace
