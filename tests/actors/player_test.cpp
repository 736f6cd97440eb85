// The player character: movement states, collision, cells under the body,
// the chain attack, damage, items, lives and the camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "actors/player.h"
#include "actors/pool.h"
#include "actors/run_world.h"
#include "particles/item_table.h"
#include "particles/particles.h"
#include "platform/input.h"
#include "stage/stagemap.h"

using namespace runworld;

namespace {

constexpr int32_t kFloorY = 447;  // foot line on a floor whose top is y 448

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        startKit();
        room(30, 10, 7);
    }
    // Stands the player at x on the floor and lets it settle for a frame.
    void stand(int32_t x, int32_t tier = 0) {
        placeAt(x, kFloorY, false, tier);
        frame(0);
    }
};

TEST_F(PlayerTest, JumpLeavesTheGroundOnTheSixthFrameAndStopsWhenReleased) {
    stand(320);
    for (int f = 1; f <= 5; ++f) {
        frame(kInJump);
        EXPECT_EQ(pf(fState), 4) << "frame " << f;
        EXPECT_GE(pf(fPosY), kFloorY) << "still crouching on frame " << f;
    }
    frame(kInJump);
    EXPECT_LT(pf(fPosY), kFloorY) << "take-off on the sixth frame";
    EXPECT_EQ(pf(fVelY), -8);
    frames(kInJump, 3);
    ASSERT_LT(pf(fVelY), 0);
    const int32_t y = pf(fPosY);
    frame(0);  // JUMP released mid-rise
    EXPECT_EQ(pf(fVelY), 0);
    EXPECT_EQ(pf(fState), 5);
    EXPECT_EQ(pf(fPosY), y) << "the rise stops at once";
}

TEST_F(PlayerTest, SpeedsNeverExceedTwelve) {
    room(12, 40, 38);
    placeAt(300, 100);
    int32_t fastest = 0;
    for (int f = 0; f < 80; ++f) {
        frame(kInDown);
        ASSERT_LE(std::abs(pf(fVelY)), 12) << "frame " << f;
        fastest = std::max(fastest, pf(fVelY));
    }
    EXPECT_EQ(fastest, 12);
}

TEST_F(PlayerTest, CrouchThenTwoFramesOfJumpStartsASlideOnTheSecond) {
    stand(320);
    frames(kInDown, 3);
    ASSERT_EQ(pf(fState), 2);
    frame(kInDown | kInJump);
    EXPECT_EQ(pf(fState), 2) << "the first frame of JUMP only arms the slide";
    frame(kInDown | kInJump);
    EXPECT_EQ(pf(fState), 9);
    EXPECT_EQ(pf(fVelX), 12) << "16 pixels a frame, clamped to 12";
}

TEST_F(PlayerTest, AttackPointSwingsNinePixelsAFrameThenReturnsSixteen) {
    stand(200);
    frames(kInRight, 5);
    ASSERT_EQ(pf(fVelX), 3);
    frame(kInRight | kInAttack);
    ASSERT_EQ(pf(fState), 6);
    EXPECT_EQ(pf(fFlags), 9) << "swing step: speed 3 plus 6 facing right";
    EXPECT_EQ(pf(fParam1), 2);
    EXPECT_EQ(pf(fParam2), -16);
    EXPECT_EQ(pf(fParam3), -40);
    int32_t previous = pf(fParam2);
    for (int n = 3; n <= 29; ++n) {
        frame(kInRight);
        ASSERT_EQ(pf(fParam1), n);
        const int32_t expectedStep = (n >= 4 && n <= 23) ? 9 : 0;
        EXPECT_EQ(pf(fParam2) - previous, expectedStep) << "counter " << n;
        previous = pf(fParam2);
    }
    EXPECT_EQ(previous, -16 + 20 * 9);
    int returning = 0;
    while (pf(fParam1) != 0 && returning < 40) {
        frame(kInRight);
        EXPECT_EQ(pf(fParam2) - previous, -16);
        previous = pf(fParam2);
        ++returning;
    }
    EXPECT_EQ(returning, 9) << "164 back to 20, below 32";
    EXPECT_EQ(pf(fHp), 0) << "the attack is over once the point is back";
}

struct DamageCase {
    int32_t tier, amount, loss;
};

class DamageTest : public PlayerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, LossIsHalvedOnTheEasiestTierExceptAFullBar) {
    const DamageCase c = GetParam();
    stand(320, c.tier);
    damagePlayer(c.amount);
    EXPECT_EQ(pf(fAux7), 20 - c.loss);
}

INSTANTIATE_TEST_SUITE_P(Tiers, DamageTest,
                         ::testing::Values(DamageCase{0, 1, 1}, DamageCase{0, 3, 1}, DamageCase{0, 4, 2},
                                           DamageCase{0, 19, 9}, DamageCase{0, 20, 20}, DamageCase{0, 0, 0},
                                           DamageCase{1, 4, 4}, DamageCase{2, 1, 1}, DamageCase{2, 20, 20}));

TEST_F(PlayerTest, KnockBackDependsOnTierAndAGrazeOnlySparks) {
    stand(320, 0);
    damagePlayer(1);
    EXPECT_EQ(pf(fState), 0) << "a graze does not hurt-stagger";
    damagePlayer(4);
    EXPECT_EQ(pf(fState), 11);
    EXPECT_EQ(pf(fVelX), -2);
    EXPECT_EQ(pf(fVelY), -6);
    stand(320, 1);
    damagePlayer(4);
    EXPECT_EQ(pf(fVelX), -6);
    EXPECT_EQ(pf(fVelY), -4);
}

TEST_F(PlayerTest, DamageCellKillsAndTheLastLifeWaitsForJump) {
    putCell(6, 6, kTileDamage);
    stand(6 * 64 + 32);
    EXPECT_EQ(pf(fAux7), 0) << "a damage cell costs a full bar";
    frame(0);
    EXPECT_EQ(pf(fState), 10);
    EXPECT_EQ(pf(fImageNo), 1);
    frame(0);
    EXPECT_EQ(pf(fImageNo), 0) << "the last life goes at the second dying frame";
    EXPECT_EQ(frames(kInJump, 1), -1) << "too early to confirm";
    frames(0, 60);
    EXPECT_EQ(frame(kInJump), 1) << "game over confirmed";
}

TEST_F(PlayerTest, RunningOutOfTimeKillsAtFullHealth) {
    stand(320);
    pf(fTimeLeft) = 0;
    frame(0);
    EXPECT_EQ(pf(fState), 10);
    EXPECT_EQ(pf(fAux7), 20);
}

TEST_F(PlayerTest, ClockAddsThirtyButNeverAboveThreeHundred) {
    stand(320);
    const int32_t cases[][2] = {{100, 130}, {285, 300}, {300, 300}, {310, 310}};
    for (const auto& c : cases) {
        pf(fTimeLeft) = c[0];
        applyItem(4);
        EXPECT_EQ(pf(fTimeLeft), c[1]) << "from " << c[0];
    }
}

TEST_F(PlayerTest, NinetyNineLivesNeverFall) {
    putCell(8, 6, kTileDamage);
    placeAt(320, kFloorY, true, 0, 8);
    ASSERT_EQ(pf(fImageNo), 99);
    EXPECT_TRUE(giveUpLife());
    EXPECT_EQ(pf(fImageNo), 99);
    pf(fPosX) = 8 * 64 + 32;
    frames(0, 70);
    EXPECT_EQ(pf(fState), 0) << "back at the restart point";
    EXPECT_EQ(pf(fImageNo), 99);
}

TEST_F(PlayerTest, GiveUpLifeRefusesTheLastLifeOnlyInTheNormalGame) {
    placeAt(320, kFloorY, true, 0, 0);
    ASSERT_EQ(pf(fImageNo), 1);
    EXPECT_FALSE(giveUpLife());
    placeAt(320, kFloorY, false);
    pf(fAux7) = 5;
    EXPECT_TRUE(giveUpLife());
    EXPECT_EQ(pf(fAux7), 20);
    EXPECT_EQ(pf(fDeathsThisRun), 1);
}

// Keys taken and doors opened before a checkpoint stay so after a lost
// life; a key taken after it comes back.
TEST_F(PlayerTest, CheckpointCarriesKeysAndDoorsAcrossALostLife) {
    putCell(3, 6, 36);                  // key of kind 0
    putCell(5, 6, 56 | kTileWall);      // its door
    putCell(7, 6, 7);                   // checkpoint
    putCell(9, 6, 37);                  // key of kind 1, after the checkpoint
    putCell(11, 6, kTileDamage);        // a damaging cell
    placeAt(96, kFloorY, true, 0, 1);   // three lives
    ASSERT_EQ(pf(fImageNo), 3);
    int guard = 0;
    while (pf(fState) != 10 && guard++ < 400) frame(kInRight);
    ASSERT_EQ(pf(fState), 10) << "walked into the damage cell";
    EXPECT_EQ(liveCell(5, 6) & kTileGraphicMask, 48u) << "door opened";
    EXPECT_EQ(headerWord(kHdrKeyCount + 1), 1);
    EXPECT_EQ(pf(fAux34), 7 * 64 + 32) << "restart at the checkpoint's centre";
    frames(0, 61);
    EXPECT_EQ(pf(fState), 0);
    EXPECT_EQ(pf(fImageNo), 2);
    EXPECT_EQ(pf(fPosX), 7 * 64 + 32);
    EXPECT_EQ(liveCell(3, 6), 0u) << "the first key stays taken";
    EXPECT_EQ(liveCell(5, 6), 48u) << "the door stays open";
    EXPECT_EQ(liveCell(9, 6), 37u) << "the key taken after the checkpoint is back";
    EXPECT_EQ(headerWord(kHdrKeyCount + 0), 0);
    EXPECT_EQ(headerWord(kHdrKeyCount + 1), 0);
}

struct BreakCase {
    uint32_t graphic;
    bool wallLeft, wallRight, wallAbove;
    uint32_t rubble;
};

class BreakTest : public PlayerTest, public ::testing::WithParamInterface<BreakCase> {};

// The chain's point is put straight into the cell at (10, 5).
TEST_P(BreakTest, BrokenCellLeavesRubbleShapedByItsNeighbours) {
    const BreakCase c = GetParam();
    putCell(10, 5, c.graphic | kTileWall | kTileBreak);
    putCell(9, 5, c.wallLeft ? (kTileWall | 0x10) : 0);
    putCell(11, 5, c.wallRight ? (kTileFake | 0x10) : 0);
    putCell(10, 4, c.wallAbove ? (kTileWall | 0x10) : 0);
    stand(320);
    pf(fParam1) = 5;
    pf(fHp) = 1;
    pf(fParam2) = 10 * 64 + 20 - pf(fPosX);
    pf(fParam3) = 5 * 64 + 20 - pf(fPosY);
    frame(0);
    EXPECT_EQ(liveCell(10, 5), c.rubble);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BreakTest,
                         ::testing::Values(BreakCase{0x12, false, false, true, 50}, BreakCase{0x12, true, false, true, 49},
                                           BreakCase{0x12, true, true, true, 51}, BreakCase{0x12, false, true, true, 51},
                                           BreakCase{0x12, true, true, false, 47}, BreakCase{8, false, false, true, 50},
                                           BreakCase{55, false, false, false, 47}, BreakCase{7, true, true, true, 0},
                                           BreakCase{56, false, false, true, 0}));

TEST_F(PlayerTest, BrokenCellReleasesItsItemOnlyForKindsInTheTable) {
    const uint32_t gemBlock = 0x12 | kTileWall | kTileBreak | kTileItem | (1u << 24);
    const uint32_t strayBlock = 0x12 | kTileWall | kTileBreak | kTileItem | (9u << 24);
    for (uint32_t word : {gemBlock, strayBlock}) {
        putCell(10, 5, word);
        stand(320);
        pf(fParam1) = 5;
        pf(fHp) = 1;
        pf(fParam2) = 10 * 64 + 20 - pf(fPosX);
        pf(fParam3) = 5 * 64 + 20 - pf(fPosY);
        frame(0);
        int items = 0;
        for (int i = 0; i < kParticleSlots; ++i) {
            if (particle[pKind][i] != 3) continue;
            ++items;
            EXPECT_EQ(particle[pFlags][i], 1);
            EXPECT_EQ(particle[pX][i], 10 * 64 + 32 - 16);
            EXPECT_EQ(particle[pY][i], 5 * 64 + 32 - 32);
        }
        EXPECT_EQ(items, word == gemBlock ? 1 : 0);
    }
}

TEST_F(PlayerTest, KeysOpenTheirOwnDoorsOnly) {
    putCell(6, 6, 57 | kTileWall);  // a door of kind 1
    stand(5 * 64 + 20);
    setHeaderWord(kHdrKeyCount + 0, 1);
    frames(kInRight, 10);
    EXPECT_EQ(liveCell(6, 6) & kTileGraphicMask, 57u) << "a key of kind 0 does not fit";
    setHeaderWord(kHdrKeyCount + 1, 1);
    frames(kInRight, 2);
    EXPECT_EQ(liveCell(6, 6), 48u);
    EXPECT_EQ(headerWord(kHdrKeyCount + 1), 0);
    EXPECT_EQ(headerWord(kHdrKeyCount + 0), 1);
}

// A stage file may hold any key count; one more key at the top keeps it
// there (and the key is still taken).
TEST_F(PlayerTest, KeyCountAtTheTopStaysThere) {
    putCell(6, 6, 36);  // a key of kind 0
    stand(5 * 64 + 20);
    setHeaderWord(kHdrKeyCount + 0, INT32_MAX);
    frames(kInRight, 30);
    EXPECT_EQ(liveCell(6, 6), 0u);
    EXPECT_EQ(headerWord(kHdrKeyCount + 0), INT32_MAX);
}

TEST_F(PlayerTest, GoalCellEndsTheStage) {
    putCell(8, 6, 63);
    stand(8 * 64 + 32 - 60);
    int32_t r = -1;
    for (int f = 0; f < 40 && r < 0; ++f) r = frame(kInRight);
    EXPECT_EQ(r, 3);
}

TEST_F(PlayerTest, CameraKeepsThePlayerBetweenTwoHundredFortyAndFourHundred) {
    stand(300);
    frames(kInRight, 60);
    EXPECT_EQ(pf(fPosX) - headerWord(kHdrCameraX), 400);
    EXPECT_EQ(pf(fGuardHits), headerWord(kHdrCameraX));
    frames(kInLeft, 120);
    EXPECT_EQ(headerWord(kHdrCameraX), 0) << "clamped at the map's left edge";
}

// A stage file can start the camera at any height; a player far above a
// camera far below the map brings it back into the map on the first frame.
TEST_F(PlayerTest, CameraStartedFarOutsideTheMapComesBackInside) {
    liveMap[kHdrCameraY] = checkpointMap[kHdrCameraY] = pristineMap[kHdrCameraY] = INT32_MAX;
    placeAt(96, -8192);
    frame(0);
    EXPECT_GE(headerWord(kHdrCameraY), 0);
    EXPECT_LE(headerWord(kHdrCameraY), 10 * 64 - 480);
    EXPECT_EQ(pf(fAux33), headerWord(kHdrCameraY));
}

// The same for a camera word at the bottom of the range: the jump back
// into the map is measured without overflowing.
TEST_F(PlayerTest, CameraWordAtTheBottomOfTheRangeComesBackInside) {
    room(30, 20, 17);
    stand(300);
    placeAt(300, 17 * 64 - 1);
    setHeaderWord(kHdrCameraY, INT32_MIN);
    pf(fAux33) = 0;
    frame(0);
    EXPECT_EQ(headerWord(kHdrCameraY), 0);
    EXPECT_EQ(pf(fAux33), 0);
}

// Sideways too: a camera word at either end of the range scrolls back to
// where the player stands, without overflowing on the way.
TEST_F(PlayerTest, CameraWordAtEitherEndOfTheRangeScrollsBackToThePlayer) {
    const struct {
        int32_t word;
        int32_t expected;  // the player at x 300: screen x 240 keeps it at 60
    } cases[] = {{INT32_MIN, 0}, {INT32_MAX, 60}};
    for (const auto& c : cases) {
        room(30, 10, 7);
        stand(300);
        setHeaderWord(kHdrCameraX, c.word);
        pf(fGuardHits) = c.word;
        frame(0);
        EXPECT_EQ(headerWord(kHdrCameraX), c.expected) << c.word;
        EXPECT_EQ(pf(fGuardHits), c.expected) << c.word;
    }
}

// Stage 53 scrolls right on its own from age 30 and drags the player along.
TEST_F(PlayerTest, ChaseStageScrollsAndPushesThePlayer) {
    room(60, 10, 7, 53);
    placeAt(200, kFloorY);
    frames(0, 29);
    EXPECT_EQ(headerWord(kHdrCameraX), 0);
    frames(0, 200);
    EXPECT_EQ(headerWord(kHdrCameraX), 200);
    EXPECT_EQ(pf(fPosX) - headerWord(kHdrCameraX), 16) << "held at screen x 16";
}

// Stage 55 climbs: from age 90 the camera rises a pixel every 3 frames (at
// 480 and below) and the player falling out of the bottom loses health.
TEST_F(PlayerTest, ClimbStageRaisesTheCamera) {
    room(12, 40, 26, 55);
    liveMap[kHdrCameraY] = checkpointMap[kHdrCameraY] = pristineMap[kHdrCameraY] = 1344;
    placeAt(300, 26 * 64 - 1);
    frames(0, 89);
    EXPECT_EQ(headerWord(kHdrCameraY), 1344);
    frames(0, 30);
    EXPECT_EQ(headerWord(kHdrCameraY), 1334) << "ages 90-119: ten rises";
    EXPECT_EQ(pf(fAux33), 1334);
}

}  // namespace
