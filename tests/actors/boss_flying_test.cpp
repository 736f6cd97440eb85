// The flying boss and the radial boss on their test arenas: the flying
// boss's four attacks and their lengths, its shots in each, the way it
// picks a direction from a standstill; the radial boss's circle of shots,
// its link to its minions, and the long boss death both end in.
#include <gtest/gtest.h>

#include "boss_support.h"

namespace {

using bossfight::Span;
using bossfight::stateSpans;
using family::ShotRecord;
using family::World;

constexpr int32_t kFlyingBoss = 0x2014;
constexpr int32_t kRadialBoss = 0x2031;
constexpr int32_t kSoldier = 0x2004;
constexpr int32_t kFine = 0x2000;

std::vector<int> framesOf(const std::vector<ShotRecord>& shots) {
    std::vector<int> out;
    for (const ShotRecord& s : shots) out.push_back(s.frame);
    return out;
}

TEST(FlyingBoss, FourAttacksLast241_241_181_121Frames) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_flying", 200, 447, tier, 384));
        const int boss = World::find(kFlyingBoss);
        ASSERT_GE(boss, 0);
        const std::vector<Span> spans = stateSpans(w, boss, 241 + 241 + 181 + 121 + 10);
        const std::vector<Span> expected = {{0, 241}, {1, 241}, {2, 181}, {3, 121}, {0, 10}};
        EXPECT_EQ(spans, expected);
        // Each new attack is announced; the dive ends with sound effect 4.
        EXPECT_EQ(w.effectFrames(3), (std::vector<int>{240, 481, 662}));
        const std::vector<int> fours = w.effectFrames(4);
        ASSERT_FALSE(fours.empty());
        EXPECT_EQ(fours.front(), 0) << "it sets off on its first frame";
        EXPECT_NE(std::find(fours.begin(), fours.end(), 783), fours.end());
    }
}

// Frames with the camera kept on the boss, so that no shot leaves the
// active window at once.
void followBoss(World& w, int boss, int frames) {
    for (int i = 0; i < frames; ++i) {
        w.setCamera(actor[fPosX][boss] - 320, 0);
        w.step();
    }
}

TEST(FlyingBoss, ShotsOfEachAttack) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_flying", 1100, 447, 0, 640));
    const int boss = World::find(kFlyingBoss);
    ASSERT_GE(boss, 0);
    followBoss(w, boss, 711);
    const int32_t toPlayer = actor[fPosX][boss] < 1100 ? 1 : -1;
    followBoss(w, boss, 784 - 711);

    // Drops: every 16 frames, straight up under gravity.
    const std::vector<ShotRecord> drops = family::shotsBetween(w.shots, 0, 241);
    EXPECT_EQ(framesOf(drops), family::everyNth(15, 239, 16));
    for (const ShotRecord& s : drops) {
        EXPECT_EQ(s.velX, 0);
        EXPECT_EQ(s.gravity, 1);
        EXPECT_EQ(s.image, 64);
        EXPECT_EQ(s.trail, 200);
        EXPECT_EQ(s.flags, 2);
    }
    // Stream: eight level shots from c 96 to 152, all the same way.
    const std::vector<ShotRecord> stream = family::shotsBetween(w.shots, 241, 482);
    EXPECT_EQ(framesOf(stream), family::everyNth(336, 392, 8));
    ASSERT_FALSE(stream.empty());
    const int32_t side = stream.front().velX / 6;
    EXPECT_TRUE(side == 1 || side == -1);
    for (const ShotRecord& s : stream) {
        EXPECT_EQ(s.velX, 6 * side);
        EXPECT_EQ(s.image, 64);
        EXPECT_EQ(s.trail, 320);
        EXPECT_EQ(s.gravity, 0);
    }
    // Spray: one shot every 4 frames of age, random within (-4..4, 0..-4).
    const std::vector<ShotRecord> spray = family::shotsBetween(w.shots, 482, 663);
    EXPECT_EQ(framesOf(spray), family::everyNth(484, 660, 4));
    for (const ShotRecord& s : spray) {
        EXPECT_GE(s.velX, -4);
        EXPECT_LE(s.velX, 4);
        EXPECT_EQ(s.image, 72);
        EXPECT_EQ(s.trail, 120);
    }
    // Dive: the fan of eight arcs at c 48, toward the player.
    const std::vector<ShotRecord> fan = family::shotsBetween(w.shots, 663, 784);
    ASSERT_EQ(fan.size(), 8u);
    for (size_t i = 0; i < fan.size(); ++i) {
        EXPECT_EQ(fan[i].frame, 710);
        EXPECT_EQ(fan[i].velX, 2 * static_cast<int32_t>(i + 1) * toPlayer);
        EXPECT_EQ(fan[i].image, 72);
        EXPECT_EQ(fan[i].flags, 2);
    }
}

TEST(FlyingBoss, HardestTierDropsTwiceAsOftenAndFiresHotterFans) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_flying", 1100, 447, 2, 640));
    const int boss = World::find(kFlyingBoss);
    followBoss(w, boss, 784);
    const std::vector<ShotRecord> drops = family::shotsBetween(w.shots, 0, 241);
    EXPECT_EQ(framesOf(drops), family::everyNth(7, 239, 8));
    // The drops are thrown against its own flight.
    EXPECT_EQ(drops.front().velX, -4);
    const std::vector<ShotRecord> fan = family::shotsBetween(w.shots, 663, 784);
    ASSERT_EQ(fan.size(), 8u);
    EXPECT_EQ(fan.front().image, 80);
    EXPECT_EQ(fan.front().flags, 35);
    EXPECT_GE(actor[fHp][boss], 1);
}

TEST(FlyingBoss, FromAStandstillItHeadsAwayFromItsSideOfTheArena) {
    struct Case {
        int32_t x;
        int32_t velX;
    };
    for (const Case& c : {Case{640, 4}, Case{639, -4}, Case{200, -4}}) {
        SCOPED_TRACE(c.x);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_flying", 1000, 447, 0, 384));
        const int boss = World::find(kFlyingBoss);
        actor[fPosX][boss] = c.x;
        w.step();
        EXPECT_EQ(actor[fVelX][boss], c.velX);
        EXPECT_EQ(w.effectFrames(4), std::vector<int>{0});
    }
}

TEST(FlyingBoss, StaysWithinItsBand) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_flying", 200, 447, 0, 384));
    const int boss = World::find(kFlyingBoss);
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int i = 0; i < 3000; ++i) {
        w.step();
        lowest = std::min(lowest, actor[fPosX][boss]);
        highest = std::max(highest, actor[fPosX][boss]);
        ASSERT_GE(actor[fPosY][boss], 32);
        ASSERT_LT(actor[fPosY][boss], 448);
    }
    EXPECT_GT(lowest, 64);
    EXPECT_LT(highest, 1216);
}

// --- Radial boss -------------------------------------------------------------

TEST(RadialBoss, FullCircleEvery120FramesOnlyOnScreen) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_radial", 160, 447, 0, 0));
    w.keepOnly(512, 640);
    const int boss = World::find(kRadialBoss);
    ASSERT_GE(boss, 0);
    w.run(201);
    std::vector<int> expectedFrames(64, 80);
    expectedFrames.insert(expectedFrames.end(), 64, 200);
    EXPECT_EQ(w.shotFrames(), expectedFrames);
    const std::vector<ShotRecord> circle = bossfight::shotsAt(w, 80);
    for (size_t k = 0; k < circle.size(); ++k) {
        const ShotRecord& s = circle[k];
        EXPECT_EQ(s.x, 544);
        EXPECT_EQ(s.y, 288);
        EXPECT_EQ(s.flags, 2 | kFine);
        EXPECT_EQ(s.image, 64);
        EXPECT_EQ(s.trail, 200);
    }
    // Angle 8 (first) and 264 (17th, just past straight down) at 2000.
    EXPECT_EQ(circle[0].fineVelX, 1997);
    EXPECT_EQ(circle[0].fineVelY, 98);
    EXPECT_EQ(circle[16].fineVelX, -98);
    EXPECT_EQ(circle[16].fineVelY, 1997);
    EXPECT_EQ(w.effectFrames(10), (std::vector<int>{80, 200}));

    World away;
    ASSERT_TRUE(bossfight::startWorld(away, "test_boss_radial", 160, 447, 0, 0));
    away.keepOnly(512, 640);
    away.setCamera(0, 600);  // the boss is above the active window
    away.run(201);
    EXPECT_TRUE(away.shots.empty());
}

TEST(RadialBoss, FeelsEveryBlowOnItsMinionsUntilNearlySpent) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_radial", 160, 447, 0, 0));
    const int boss = World::find(kRadialBoss);
    const int soldier = World::find(kSoldier, 0);
    const int other = World::find(kSoldier, 1);
    ASSERT_GE(boss, 0);
    ASSERT_GE(soldier, 0);
    ASSERT_GE(other, 0);
    w.run(10);
    EXPECT_EQ(actor[fHp][boss], 160);

    bossfight::stepStrikingActor(w, soldier);
    EXPECT_EQ(actor[fHitTimer][soldier], 20);
    w.run(3);
    EXPECT_EQ(actor[fHp][boss], 152) << "one blow on a minion, 8 off the boss, once";
    w.run(30);
    EXPECT_EQ(actor[fHp][boss], 152);

    // Two minions struck in the same frame cost it twice.
    actor[fHp][soldier] = 999;
    actor[fHp][other] = 999;
    actor[fPosX][other] = actor[fPosX][soldier];
    actor[fPosY][other] = actor[fPosY][soldier];
    bossfight::stepStrikingActor(w, soldier);
    w.run(3);
    EXPECT_EQ(actor[fHp][boss], 136);

    // A struck shot does not count, nor does the boss's own hit recovery.
    const int shot = spawnShot(300, 100, 0, 0, 0, 64, 100, 0);
    ASSERT_GE(shot, 0);
    actor[fHitTimer][shot] = 20;
    actor[fHitTimer][boss] = 20;
    w.run(3);
    EXPECT_EQ(actor[fHp][boss], 136);

    // At 24 or less the link is gone.
    actor[fHp][boss] = 32;
    w.run(25);
    bossfight::stepStrikingActor(w, soldier);
    w.run(3);
    EXPECT_EQ(actor[fHp][boss], 24);
    w.run(25);
    bossfight::stepStrikingActor(w, soldier);
    w.run(3);
    EXPECT_EQ(actor[fHp][boss], 24);
}

// The long boss death: 20 frames of hit recovery after the killing blow,
// then 121 frames of explosions, then the boss is gone and its goal item
// falls 80 pixels above where it stood.
TEST(RadialBoss, DefeatExplodesThenLeavesTheGoalItem) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_radial", 160, 447, 0, 0));
    w.keepOnly(512, 640);
    const int boss = World::find(kRadialBoss);
    actor[fHp][boss] = 9;
    bossfight::stepStrikingActor(w, boss);
    EXPECT_EQ(actor[fHp][boss], -3);
    const int gone = bossfight::framesUntil(w, 400, [&] { return actor[fKind][boss] != kRadialBoss; });
    EXPECT_EQ(gone, 20 + 118);
    int items = 0;
    for (int p = 0; p < kParticleSlots; ++p) {
        if (particle[pKind][p] == 3 && particle[pFlags][p] == 5) {
            ++items;
            EXPECT_EQ(particle[pOriginX][p], 544);
        }
    }
    EXPECT_EQ(items, 1);
}

}  // namespace
