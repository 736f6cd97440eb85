// The door boss and its decoys on the hatch arena: the hatch sequence and
// its frame counts, how many decoys each emergence releases, the decoys'
// own rules (no box while climbing out, gone for good down a hatch, all
// dead with the boss), the short burst when level with the player, and
// the ledge climb.
#include <gtest/gtest.h>

#include "boss_support.h"

namespace {

using family::ShotRecord;
using family::World;

constexpr int32_t kDoorBoss = 0x2020;
constexpr int32_t kDecoy = 0x2021;
constexpr int32_t kH = 240;

// Steps until the boss is inside a hatch (state reaches H); the frames run.
int untilInHatch(World& w, int boss) {
    return bossfight::framesUntil(w, 2000, [&] { return actor[fState][boss] >= kH; });
}

TEST(DoorBoss, HatchSequenceFrameByFrame) {
    World w;
    // The player stands far above, so the boss never stops to shoot.
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, 0));
    const int boss = World::find(kDoorBoss);
    ASSERT_GE(boss, 0);
    ASSERT_GT(untilInHatch(w, boss), 0);
    const int32_t hx = actor[fPosX][boss];
    const int32_t hy = actor[fPosY][boss];
    EXPECT_EQ(cellAt(hx, hy), 3u) << "it opens the hatch it drops into";
    EXPECT_EQ(actor[fBoxW][boss], 0);
    EXPECT_EQ(actor[fBoxH][boss], 0);
    EXPECT_EQ(actor[fVelX][boss], 0);
    EXPECT_FALSE(w.effectFrames(7).empty());

    w.run(7);  // g = H + 7: still there, invisible
    EXPECT_EQ(actor[fImageNo][boss], 0);
    EXPECT_EQ(actor[fPosX][boss], hx);
    w.step();  // g = H + 8: the hatch closes behind it and it moves
    EXPECT_EQ(cellAt(hx, hy), 6u);
    const int32_t ox = actor[fPosX][boss];
    const int32_t oy = actor[fPosY][boss];
    EXPECT_TRUE(oy == 24 || oy == 152 || oy == 280 || oy == 408) << oy;
    EXPECT_EQ((ox - (oy % 256 == 24 ? 160 : 96)) % 128, 0) << ox;

    w.run(39);  // g = H + 47
    EXPECT_EQ(actor[fImageNo][boss], 0);
    EXPECT_EQ(cellAt(ox, oy), 6u);
    w.step();  // g = H + 48: out it climbs
    EXPECT_EQ(actor[fImageNo][boss], 1080);
    EXPECT_EQ(cellAt(ox, oy), 3u);
    EXPECT_EQ(World::count(kDecoy), 0) << "undamaged, it releases no decoys";
    w.run(11);  // g = H + 59
    EXPECT_EQ(actor[fBoxW][boss], 0);
    w.step();  // g = H + 60: the hatch shuts, the box is back, walking again
    EXPECT_EQ(cellAt(ox, oy), 6u);
    EXPECT_EQ(actor[fBoxW][boss], 48);
    EXPECT_EQ(actor[fBoxH][boss], 72);
    EXPECT_EQ(actor[fState][boss], kH - 1);
    // The cool-down: no hatch for the next 239 frames at least.
    for (int i = 0; i < 239; ++i) {
        w.step();
        ASSERT_LT(actor[fState][boss], kH) << "frame " << i;
    }
}

TEST(DoorBoss, DecoysReleasedByHitPointsLost) {
    struct Case {
        int32_t tier;
        int32_t hp;
        int decoys;
    };
    const Case cases[] = {{0, 160, 0}, {0, 129, 0}, {0, 128, 1}, {0, 97, 1}, {0, 96, 2}, {0, 8, 4},
                          {2, 137, 0}, {2, 136, 1}, {2, 112, 2}, {2, 16, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " hp " << c.hp);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, c.tier));
        const int boss = World::find(kDoorBoss);
        actor[fHp][boss] = c.hp;
        ASSERT_GT(untilInHatch(w, boss), 0);
        w.run(48);
        ASSERT_EQ(actor[fImageNo][boss], 1080);
        EXPECT_EQ(World::count(kDecoy), c.decoys);
        // Each waits in a hatch of its own, staggered by 5 frames, without a box.
        for (int i = 0; i < c.decoys; ++i) {
            const int d = World::find(kDecoy, i);
            EXPECT_EQ(actor[fBoxW][d], 0);
            EXPECT_EQ(actor[fBoxH][d], 0);
            EXPECT_EQ(actor[fHp][d], 1);
            EXPECT_TRUE(actor[fParam1][d] == 1 || actor[fParam1][d] == -1);
            EXPECT_GE(actor[fParam3][d], 0);
            EXPECT_LE(actor[fParam3][d], 120);
            EXPECT_EQ(cellAt(actor[fPosX][d], actor[fPosY][d]), 3u);
        }
    }
}

TEST(DoorBoss, DecoysClimbOutStaggeredAndGetTheirBoxAtTheEnd) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, 0));
    const int boss = World::find(kDoorBoss);
    actor[fHp][boss] = 96;  // two decoys
    ASSERT_GT(untilInHatch(w, boss), 0);
    w.run(48);
    ASSERT_EQ(World::count(kDecoy), 2);
    const int first = World::find(kDecoy, 0);
    const int second = World::find(kDecoy, 1);
    // They started at g = 283 and 278 in the frame they were made; their
    // own updates that frame already counted one.
    const int32_t g0 = actor[fState][first];
    const int32_t g1 = actor[fState][second];
    EXPECT_EQ(g0 - g1, 5);
    const int toOut = kH + 48 - g0;
    w.run(toOut);
    EXPECT_EQ(actor[fImageNo][first], 1080);
    EXPECT_NE(actor[fImageNo][second], 1080);
    w.run(5);
    EXPECT_EQ(actor[fImageNo][second], 1080);
    EXPECT_EQ(actor[fBoxW][first], 0);
    w.run(12 - 5);
    EXPECT_EQ(actor[fBoxW][first], 48) << "a box of its own 12 frames after climbing out";
    EXPECT_EQ(actor[fState][first], kH - 1);
}

TEST(DoorBoss, EveryDecoyDiesWithTheBossGauge) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, 0));
    const int boss = World::find(kDoorBoss);
    actor[fHp][boss] = 64;  // three decoys
    ASSERT_GT(untilInHatch(w, boss), 0);
    w.run(48 + 40);
    ASSERT_EQ(World::count(kDecoy), 3);
    ASSERT_LT(actor[fState][boss], kH);
    // The killing blow: the gauge drops to 0 on the next frame, while the
    // boss still shakes through its hit recovery, and takes every decoy
    // with it in that frame.
    actor[fHp][boss] = 10;
    bossfight::stepStrikingActor(w, boss);
    ASSERT_EQ(actor[fHp][boss], -2);
    EXPECT_EQ(World::count(kDecoy), 3);
    w.step();
    EXPECT_EQ(bossGauge, 0);
    EXPECT_EQ(World::count(kDecoy), 0);
    EXPECT_EQ(actor[fKind][boss], kDoorBoss);
    EXPECT_EQ(w.effectFrames(19).size(), 1u) << "their death sound, once for all";
}

TEST(DoorBoss, ADecoyThatEntersAHatchIsGoneForGood) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, 0));
    const int boss = World::find(kDoorBoss);
    freeSlot(boss);
    // A decoy standing on a closed hatch on the bottom floor.
    const int d = spawnActor(352, 407, 0x21);
    ASSERT_GE(d, 0);
    actor[fParam2][d] = 0;
    w.run(5);
    EXPECT_EQ(actor[fKind][d], kDecoy);
    const int in = bossfight::framesUntil(w, 100, [&] { return actor[fState][d] >= kH; });
    ASSERT_GT(in, 0);
    EXPECT_EQ(cellAt(352, 407), 3u);
    w.run(7);
    EXPECT_EQ(actor[fKind][d], kDecoy);
    w.step();
    EXPECT_EQ(actor[fKind][d], 0);
    EXPECT_EQ(cellAt(352, 407), 6u) << "the hatch shut behind it";
}

TEST(DoorBoss, ShortBurstWhenLevelWithThePlayer) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        // The player on the bottom floor, level with the boss.
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 600, 447, tier));
        const int boss = World::find(kDoorBoss);
        actor[fState][boss] = kH - 1;  // no hatch for now
        // The attack clock starts at 64 and must run out first.
        const int start = bossfight::framesUntil(w, 100, [&] { return actor[fParam2][boss] == 160; });
        ASSERT_GT(start, 0);
        const int at = start - 1;  // frame index of the attack start
        EXPECT_EQ(actor[fParam1][boss], 1) << "it turns to the player";
        EXPECT_EQ(w.effectFrames(11), std::vector<int>{at});
        w.run(40);
        const std::vector<ShotRecord> burst = family::shotsBetween(w.shots, at, at + 40);
        ASSERT_EQ(burst.size(), 3u);
        EXPECT_EQ(burst[0].frame, at + 24);
        EXPECT_EQ(burst[1].frame, at + 28);
        EXPECT_EQ(burst[2].frame, at + 32);
        EXPECT_EQ(burst[0].velX, 12);
        EXPECT_EQ(burst[0].image, tier == 2 ? 80 : 64);
        EXPECT_EQ(burst[0].flags, tier == 2 ? 34 : 2);
    }
}

TEST(DoorBoss, DecoysFireOnlyOnTheHardestTier) {
    for (int32_t tier : {1, 2}) {
        SCOPED_TRACE(tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 600, 447, tier));
        freeSlot(World::find(kDoorBoss));
        const int d = spawnActor(288, 407, 0x21);
        ASSERT_GE(d, 0);
        actor[fState][d] = kH - 1;
        w.run(110);
        if (tier == 2) {
            ASSERT_EQ(w.shots.size(), 3u);
            EXPECT_EQ(w.shots[0].image, 72);
            EXPECT_EQ(w.shots[0].flags, 34);
        } else {
            EXPECT_TRUE(w.shots.empty());
        }
    }
}

TEST(DoorBoss, ClimbsALedgeAfterLongEnoughLow) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_door", 560, 63, 0));
    freeSlot(World::find(kDoorBoss));
    // Walking right on the bottom floor under the gap at the left end of
    // row 5, the low-ground clock nearly full.
    const int b = spawnActor(70, 407, 0x20);
    ASSERT_GE(b, 0);
    actor[fParam1][b] = 1;
    actor[fParam3][b] = 120;
    actor[fState][b] = kH - 1;  // no hatch for a while
    const int jumped = bossfight::framesUntil(w, 60, [&] { return actor[fVelY][b] < 0; });
    ASSERT_GT(jumped, 0);
    EXPECT_EQ(actor[fVelY][b], -8);
    EXPECT_FALSE(w.effectFrames(6).empty());
    const int landed = bossfight::framesUntil(w, 100, [&] { return actor[fVelY][b] == 0 && actor[fPosY][b] < 300; });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(actor[fPosY][b], 279) << "standing on the ledge of row 5";
}

}  // namespace
