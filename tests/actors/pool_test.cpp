// The actor pool: allocation, spawning, the shared rules of the update
// (touch, hit, guard, push-out, boss gauge, dying) and the dispatch table.
#include <gtest/gtest.h>

#include <cstring>

#include "actors/actor_types.h"
#include "actors/behaviours.h"
#include "actors/player.h"
#include "actors/pool.h"
#include "actors/run_world.h"
#include "particles/particles.h"
#include "platform/random.h"

using namespace runworld;

namespace {

// Active, but no type of its own: the shared rules run without a behaviour.
constexpr int32_t kPlainKind = 0x2000 + 60;

// Callers that expect a change take this count before the action and compare the difference, so
// particles already alive do not disturb the result.
int countParticles(int32_t kind) {
    int n = 0;
    for (int i = 0; i < kParticleSlots; ++i) n += particle[pKind][i] == kind;
    return n;
}

class PoolTest : public ::testing::Test {
protected:
    // Floor row 7 puts the floor's top at 7 * 64 = 448, so the player stands with its foot line at
    // 447. The room holds no marker cells, so the tests add their own actors.
    void SetUp() override {
        startKit();
        room(30, 10, 7);
        placeAt(320, 447);
    }
    // A plain actor with a 40 x 40 box at (x, y).
    int plain(int32_t x, int32_t y, int32_t hp, int32_t touchDamage = 0, int32_t flags = 0) {
        // allocSlot only finds a free slot; writing the kind is what claims it. The result is used
        // unchecked, which relies on the pool being nearly empty after SetUp.
        int slot = allocSlot();
        actor[fKind][slot] = kPlainKind;
        actor[fPosX][slot] = x;
        actor[fPosY][slot] = y;
        actor[fBoxW][slot] = 40;
        actor[fBoxH][slot] = 40;
        actor[fHp][slot] = hp;
        actor[fTouchDamage][slot] = touchDamage;
        actor[fFlags][slot] = flags;
        actor[fDeathSound][slot] = 2;
        return slot;
    }
    // Puts the chain's point on (x, y), as in the middle of a swing.
    void pointAt(int32_t x, int32_t y) {
        // Counter 10 lies within the outward swing and a nonzero fHp marks the attack as running.
        // The point is stored relative to the player, so call this once the player is in place. It
        // then stays put as long as only updateActors runs, because updatePlayer would move it on.
        pf(fParam1) = 10;
        pf(fHp) = 1;
        pf(fParam2) = x - pf(fPosX);
        pf(fParam3) = y - pf(fPosY);
    }
};

TEST_F(PoolTest, AllocationSkipsTheReservedSlotsAndWraps) {
    clearPool();
    EXPECT_EQ(spawnActor(0, 0, 1), 4);
    EXPECT_EQ(spawnActor(0, 0, 1), 5);
    // Fills the whole range open to allocation and frees only slot 4, so a search from 509 has to
    // wrap to succeed.
    for (int i = 4; i <= 509; ++i) actor[fKind][i] = kPlainKind;
    actor[fKind][4] = 0;
    allocCursor = 509;
    EXPECT_EQ(allocSlot(), 4) << "509 is taken, so the search wraps to 4";
    actor[fKind][4] = kPlainKind;
    allocCursor = 200;
    EXPECT_EQ(spawnActor(0, 0, 1), -1);
    EXPECT_EQ(allocCursor, 200) << "a failed search leaves the cursor";
    for (int reserved : {0, 1, 2, 3, 510, 511}) EXPECT_EQ(actor[fKind][reserved], 0);
}

TEST_F(PoolTest, TypeIndexOutsideTheTableSpawnsNothing) {
    clearPool();
    // Valid indexes run from 1 to 49. The last value is a full kind, 0x2000 + 4, which must not be
    // taken for index 4.
    for (int32_t t : {0, 50, -3, 0x2004}) EXPECT_EQ(spawnActor(10, 10, t), -1) << t;
    EXPECT_EQ(allocSlot(), 4) << "no slot was used";
}

TEST_F(PoolTest, SpawnCopiesTheTemplate) {
    int slot = spawnActor(100, 200, 4);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(actor[fKind][slot], 0x2004);
    EXPECT_EQ(actor[fHomeX][slot], 100);
    EXPECT_EQ(actor[fHomeY][slot], 200);
    EXPECT_EQ(actor[fImageNo][slot], 782);
    EXPECT_EQ(actor[fParam1][slot], 8);
    EXPECT_EQ(actor[fFlags][slot], 4);
    EXPECT_EQ(actor[fBoxH][slot], 80);
    EXPECT_EQ(actor[fHp][slot], 20);
    EXPECT_EQ(actor[fDrawHalfH][slot], 48);
    EXPECT_EQ(actor[fAge][slot], 0);
}

TEST_F(PoolTest, BossSpawnSetsTheGaugeAndAMarker) {
    const int markers = countParticles(7);
    int slot = spawnActor(300, 300, 0x12);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(bossGauge, 20);
    EXPECT_EQ(bossGaugeFull, 20);
    EXPECT_EQ(countParticles(7), markers + 1);
}

TEST_F(PoolTest, AimedShotSpeedsFromTheSinglePrecisionAngle) {
    // A full turn is 1024 steps, so 256 points straight down. Speeds are in 1/256 pixel: 512 gives
    // a whole-pixel speed of 2, and the start position is kept in fAreaW and fAreaH at the same
    // scale.
    int down = spawnAimedShot(100, 50, 256, 512, 1, 2, 3, 0);
    ASSERT_GE(down, 0);
    EXPECT_EQ(actor[fFineVelX][down], 0) << "cos of the rounded right angle is a hair below 0";
    EXPECT_EQ(actor[fFineVelY][down], 512);
    EXPECT_EQ(actor[fVelY][down], 2);
    EXPECT_EQ(actor[fFlags][down], 0x2000);
    EXPECT_EQ(actor[fAreaW][down], 100 * 256);
    EXPECT_EQ(actor[fAreaH][down], 50 * 256);
    // 640 steps are 225 degrees, up and to the left: 1000 * cos is about -707.1, cut to -707.
    // Dividing by 256 gives -2.76, which also drops its fraction toward zero and becomes -2.
    int diagonal = spawnAimedShot(0, 0, 640, 1000, 0, 0, 0, 2);
    EXPECT_EQ(actor[fFineVelX][diagonal], -707);
    EXPECT_EQ(actor[fFineVelY][diagonal], -707);
    EXPECT_EQ(actor[fVelX][diagonal], -2);
    EXPECT_EQ(actor[fFlags][diagonal], 0x2002);
}

TEST_F(PoolTest, KilledActorShakesTwentyFramesBeforeItsBurst) {
    int slot = plain(500, 407, 12);
    pointAt(500, 407);
    const int sparks = countParticles(1);
    updateActors();
    EXPECT_EQ(actor[fHp][slot], 0) << "12 damage at tier 0";
    EXPECT_EQ(actor[fHitTimer][slot], 20);
    EXPECT_EQ(countParticles(1), sparks + 16) << "the hit's sparks";
    // The first update landed the hit and set the timer to 20. These twenty updates count it down
    // to 0, and only the next one frees the slot. The chain's point stays on the actor throughout,
    // but a recovering actor takes no further hit.
    for (int f = 0; f < 20; ++f) {
        updateActors();
        ASSERT_EQ(actor[fKind][slot], kPlainKind) << "still shaking after " << f + 1 << " frames";
    }
    updateActors();
    EXPECT_EQ(actor[fKind][slot], 0);
    EXPECT_EQ(countParticles(1), sparks + 16 + 32) << "the death burst";
}

TEST_F(PoolTest, HitDamageIsEightAboveTheEasiestTier) {
    pf(fTier) = 1;
    int slot = plain(500, 407, 12);
    pointAt(500, 407);
    updateActors();
    EXPECT_EQ(actor[fHp][slot], 4);
}

TEST_F(PoolTest, TouchWithOneHitPointCostsThatPoint) {
    // The box is centred on its position, so it spans x 310 to 350 and overlaps the player at 320.
    int slot = plain(pf(fPosX) + 10, pf(fPosY) - 30, 1, 4);
    updateActors();
    EXPECT_EQ(pf(fAux7), 18) << "4 damage halved at tier 0";
    EXPECT_EQ(pf(fHomeX), 1) << "the player turns toward the actor on its right";
    EXPECT_EQ(actor[fHp][slot], 0);
    EXPECT_EQ(actor[fHitTimer][slot], 20);
    EXPECT_EQ(actor[fVelX][slot], 4) << "pushed away from the player";
}

TEST_F(PoolTest, RecoveringActorNeitherHurtsNorIsHitButAges) {
    // Both the touch and the chain's point would apply here; the running hit timer alone holds
    // them off.
    int slot = plain(pf(fPosX) + 10, pf(fPosY) - 30, 8, 4);
    actor[fHitTimer][slot] = 5;
    pointAt(pf(fPosX) + 10, pf(fPosY) - 30);
    updateActors();
    EXPECT_EQ(pf(fAux7), 20);
    EXPECT_EQ(actor[fHp][slot], 8);
    EXPECT_EQ(actor[fHitTimer][slot], 4);
    EXPECT_EQ(actor[fAge][slot], 1);
}

TEST_F(PoolTest, GuardedAreaTakesTheHitWithoutDamage) {
    // The point lies in the body box and in the guarded area alike, so this also shows that the
    // guard wins over the ordinary hit.
    int slot = plain(500, 407, 12, 0, kActGuarded);
    actor[fAreaW][slot] = 40;
    actor[fAreaH][slot] = 40;
    pointAt(500, 407);
    updateActors();
    EXPECT_EQ(actor[fHp][slot], 12);
    EXPECT_EQ(actor[fGuardHits][slot], 1);
    EXPECT_EQ(actor[fHitTimer][slot], 20);
}

TEST_F(PoolTest, BossWithTooFewHitPointsForTheGaugeDiesAtOnce) {
    int slot = plain(500, 300, 7, 0, kActBoss);
    updateActors();
    EXPECT_EQ(actor[fHp][slot], -1) << "set to 0, and its long death starts in the same frame";
    EXPECT_EQ(bossGauge, 0);
}

TEST_F(PoolTest, BossExplodesFor120FramesThenLeavesTheGoal) {
    int slot = plain(500, 300, 0, 0, kActBoss);
    // A boss counts its death in fHp itself, one down per update: from 0 to -120 here, and the
    // update after that frees the slot.
    for (int f = 0; f < 120; ++f) {
        updateActors();
        updateParticles();
    }
    ASSERT_EQ(actor[fHp][slot], -120);
    ASSERT_EQ(actor[fKind][slot], kPlainKind) << "-120 still explodes";
    updateActors();
    EXPECT_EQ(actor[fKind][slot], 0);
    int goals = 0;
    for (int i = 0; i < kParticleSlots; ++i) {
        // The goal is an item particle with item number 5, released 80 pixels above the boss's
        // centre: 300 - 80 = 220.
        if (particle[pKind][i] == 3 && particle[pFlags][i] == 5) {
            ++goals;
            EXPECT_EQ(particle[pX][i], 500);
            EXPECT_EQ(particle[pY][i], 220);
        }
    }
    EXPECT_EQ(goals, 1);
}

TEST_F(PoolTest, DyingOrbStrikesItsBossOnlyWhenTheSlotHoldsAnActor) {
    // The boss is allocated first and so gets the lower slot. The orb's strike then comes after
    // the boss's own update, and the new hit timer still reads its full 20.
    int boss = plain(700, 300, 40);
    int orb = spawnActor(600, 300, 0x24);
    actor[fHp][orb] = 0;
    // A dying orb reads the slot number of its boss from fAreaW; the strike costs that actor 8 hit
    // points.
    actor[fAreaW][orb] = boss;
    updateActors();
    EXPECT_EQ(actor[fKind][orb], 0);
    EXPECT_EQ(actor[fHp][boss], 32);
    EXPECT_EQ(actor[fState][boss], 7);
    EXPECT_EQ(actor[fHitTimer][boss], 20) << "struck after its own update in this frame";

    // Two values just outside the pool, one far outside, the player's own slot and a free one: the
    // orb must die normally with each and strike nothing.
    for (int32_t target : {-1, 512, 100000, playerSlot, 300}) {
        int other = spawnActor(600, 300, 0x24);
        actor[fHp][other] = 0;
        actor[fAreaW][other] = target;
        const int32_t playerHp = pf(fHp);
        updateActors();
        EXPECT_EQ(actor[fKind][other], 0) << target;
        EXPECT_EQ(pf(fHp), playerHp);
        EXPECT_EQ(pf(fState), 0);
        if (target == 300) {
            EXPECT_EQ(actor[fHp][300], 0) << "a free slot stays untouched";
        }
    }
}

TEST_F(PoolTest, PushOutMovesTheActorOutOfWalls) {
    // The box reaches from x 20 to 60, inside wall column 0, which covers 0 to 63. Pushed out, its
    // left edge sits at 64 and its centre at 84.
    int slot = plain(40, 300, 10, 0, kActPushOut);  // its left edge is inside the left wall
    updateActors();
    EXPECT_EQ(actor[fPosX][slot], 64 + 20) << "the box's left edge just clear of the wall";
}

TEST_F(PoolTest, PlatformIsSolidInsideItsOpenBounds) {
    // The solid area starts at the centre minus the draw half sizes, (100, 200), and is 64 wide
    // and high. Its edges at 100 and 164 across and 264 below do not count as inside.
    int slot = plain(132, 232, 999999, 0, kActPlatform);
    actor[fDrawHalfW][slot] = 32;
    actor[fDrawHalfH][slot] = 32;
    actor[fAreaW][slot] = 64;
    actor[fAreaH][slot] = 64;
    EXPECT_TRUE(actorPlatformAt(101, 201));
    EXPECT_TRUE(actorPlatformAt(163, 263));
    EXPECT_FALSE(actorPlatformAt(100, 230));
    EXPECT_FALSE(actorPlatformAt(164, 230));
    EXPECT_FALSE(actorPlatformAt(130, 264));
    EXPECT_TRUE(isSolidAt(130, 230));
}

// Compares the generator after drawActors with one advanced by the given number of draws from the
// same seed. The range 9 is arbitrary, since only the number of draws matters.
bool generatorAfterDraws(int draws) {
    RandomState expected;
    seedRandom(3);
    for (int i = 0; i < draws; ++i) randomInt(9);
    saveRandomState(&expected);
    seedRandom(3);
    drawActors();
    RandomState after;
    saveRandomState(&after);
    return after.index == expected.index && std::memcmp(after.words, expected.words, sizeof after.words) == 0;
}

TEST_F(PoolTest, DrawingDrawsTwoNumbersForEachDyingActorAndSixteenForAnOrb) {
    // The actors with 0 and -3 hit points count as dying and draw two numbers each; the living one
    // between them draws none, which makes 4.
    plain(500, 300, 0);
    plain(600, 300, 5);
    plain(700, 300, -3);
    EXPECT_TRUE(generatorAfterDraws(4));
    spawnActor(400, 300, 0x24);
    EXPECT_TRUE(generatorAfterDraws(4 + 16));
}

TEST(ActorDispatchTest, EveryTypeIndexHasABehaviourAndTheRestAreTurrets) {
    for (int t = 1; t <= 49; ++t) EXPECT_NE(actorBehaviour(t), nullptr) << t;
    for (int t : {6, 7, 8, 9, 0x28}) EXPECT_EQ(actorBehaviour(t), &actTurret) << t;
    EXPECT_EQ(actorBehaviour(0x25), &actCrusher);
    EXPECT_EQ(actorBehaviour(0x2F), &actTwinMachine);
    EXPECT_EQ(actorBehaviour(0), nullptr);
    EXPECT_EQ(actorBehaviour(50), nullptr);
    EXPECT_EQ(templateImage(0x2B), 17439);
    EXPECT_EQ(templateImage(50), 0);
}

}  // namespace
