// The heavy machine and the twin machines on their test arenas: the heavy
// machine's round (crash, spray, arm, spray, rise, fly over) and its frame
// counts, the fan, the arm that hurts only where it strikes, the landing
// voice heard once; the twins' sweeps, their shared damage, twin A's
// volleys and wall leaps once twin B is gone, and its last form.
#include <gtest/gtest.h>

#include <algorithm>

#include "boss_support.h"

namespace {

using bossfight::Span;
using bossfight::stateSpans;
using bossfight::VoiceRecord;
using family::ShotRecord;
using family::World;

constexpr int32_t kHeavy = 0x2012;
constexpr int32_t kTwinA = 0x202E;
constexpr int32_t kTwinB = 0x202F;
constexpr int32_t kDebris = 0x201B;
constexpr int32_t kFine = 0x2000;

TEST(HeavyMachine, RoundFrameCounts) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_machine", 128, 383, 0));
    const int m = World::find(kHeavy);
    ASSERT_GE(m, 0);
    // Crash down (velY +1 every 4 frames from y 96), spray 361, arm thrown
    // 61, arm on the floor 105 (the counter runs on into the return), arm
    // back 42, spray 361, rise 96, fly over to the right, crash again.
    const std::vector<Span> spans = stateSpans(w, m, 40 + 361 + 61 + 105 + 42 + 361 + 96 + 284 + 36 + 3);
    const std::vector<Span> expected = {{0, 40}, {1, 361}, {2, 61},  {3, 105}, {4, 42},
                                        {5, 361}, {6, 96}, {7, 284}, {0, 36},  {1, 3}};
    EXPECT_EQ(spans, expected);
    // It comes down 32 pixels right of its marker and ends the round
    // against the right wall, still drifting right.
    EXPECT_EQ(actor[fPosX][m], 575);
    EXPECT_EQ(actor[fPosY][m], 299);
    EXPECT_EQ(actor[fVelX][m], 3);
}

TEST(HeavyMachine, SprayFanSweepsFromItsGun) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_machine", 128, 383, 0));
    const int m = World::find(kHeavy);
    w.run(40 + 361);
    const std::vector<ShotRecord> fan = family::shotsBetween(w.shots, 40, 401);
    ASSERT_EQ(fan.size(), 139u);  // even c from 2 to 278
    EXPECT_EQ(fan.front().frame, 41);
    EXPECT_EQ(fan.back().frame, 317);
    const ShotRecord& first = fan.front();  // c 2: angle 523
    EXPECT_EQ(first.x, 424);
    EXPECT_EQ(first.y, 275);
    EXPECT_EQ(first.velX, -11);
    EXPECT_EQ(first.gravity, 1);
    EXPECT_EQ(first.image, 72);
    EXPECT_EQ(first.trail, 160);
    EXPECT_EQ(first.flags, 2);
    EXPECT_EQ(fan[1].velX, -11);  // c 4: angle 535
    EXPECT_EQ(fan.back().velX, -7);  // c 278: angle 661
    EXPECT_EQ(actor[fAreaW][m], 0) << "the arm stops shaking when the spray ends";
    // The arm is ready at its socket, about to be thrown.
    EXPECT_EQ(actor[fParam2][m], 448 + 13);
    EXPECT_EQ(actor[fParam3][m], 299 - 131);
    EXPECT_EQ(actor[fAreaH][m], -4);
}

TEST(HeavyMachine, ArmFliesDropsFourBombsAndHurtsOnlyWhereItStrikes) {
    World w;
    // The player stands where the arm comes down: 61 frames at 2 pixels
    // to the left of x + 13.
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_machine", 339, 383, 1));
    const int m = World::find(kHeavy);
    w.run(401);
    ASSERT_EQ(actor[fState][m], 2);
    // Whatever the sprays did, the player stands fresh as the arm flies.
    actor[fState][w.player] = 0;
    actor[fAux7][w.player] = 20;
    const int32_t health = 20;
    w.run(60);
    EXPECT_EQ(actor[fAux7][w.player], health) << "a flying arm does not hurt";
    const std::vector<ShotRecord> bombs = family::shotsBetween(w.shots, 401, 461);
    ASSERT_EQ(bombs.size(), 4u);
    EXPECT_EQ(bombs[0].frame, 404);
    EXPECT_EQ(bombs[3].frame, 416);
    EXPECT_EQ(bombs[0].x, 461 - 8);
    EXPECT_EQ(bombs[0].velX, 0);
    w.step();  // c 61: it strikes the floor
    EXPECT_EQ(actor[fState][m], 3);
    EXPECT_EQ(actor[fParam2][m], 339);
    EXPECT_EQ(actor[fParam3][m], 350);
    w.step();  // c 1 on the floor: the arm's square and the first spikes
    EXPECT_LT(actor[fAux7][w.player], health);
    EXPECT_EQ(actor[fState][w.player], 11) << "knocked back";
}

TEST(HeavyMachine, LandingVoiceOnlyOnceAndOnlyOnScreen) {
    {
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_machine", 128, 383, 0));
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 1350 + 40, &heard);
        heard.erase(std::remove_if(heard.begin(), heard.end(), [](const VoiceRecord& v) { return v.voice != 11; }),
                    heard.end());
        EXPECT_EQ(heard, (std::vector<VoiceRecord>{{39, 11}}));
    }
    {
        // Off screen at its first landing: never heard, not even later.
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_machine", 128, 383, 0));
        w.setCamera(0, 900);
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 40, &heard);
        w.setCamera(0, 0);
        bossfight::runHearing(w, 1350, &heard);
        for (const VoiceRecord& v : heard) EXPECT_NE(v.voice, 11) << v;
    }
}

// --- Twins -------------------------------------------------------------------

TEST(TwinMachines, BothLandThenSweepTurnAndTurnAbout) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_twins", 352, 383, 0));
    const int a = World::find(kTwinA);
    const int b = World::find(kTwinB);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    w.run(40);
    EXPECT_EQ(actor[fPosX][a], 512);  // 32 right of its marker
    EXPECT_EQ(actor[fPosX][b], 160);  // on its marker
    EXPECT_EQ(actor[fState][a], 1);
    EXPECT_EQ(actor[fState][b], 1);
    w.run(361);
    EXPECT_EQ(actor[fState][a], 2);
    EXPECT_EQ(actor[fState][b], 2);
    w.run(361);
    EXPECT_EQ(actor[fState][a], 1);
    EXPECT_EQ(actor[fState][b], 1);
    // Every third frame of a sweep each fires one arc at the other's side.
    const std::vector<ShotRecord> first = family::shotsBetween(w.shots, 40, 401);
    ASSERT_EQ(first.size(), 2u * 93u);  // c 3 .. 279
    std::vector<ShotRecord> fromA, fromB;
    for (const ShotRecord& s : first) (s.x > 352 ? fromA : fromB).push_back(s);
    ASSERT_EQ(fromA.size(), 93u);
    EXPECT_EQ(fromA[0].frame, 42);
    EXPECT_EQ(fromA[0].x, 488);
    EXPECT_EQ(fromA[0].y, 275);
    EXPECT_EQ(fromA[0].velX, -11);  // c 3: angle 526
    EXPECT_EQ(fromB[0].x, 184);
    EXPECT_EQ(fromB[0].velX, 11);  // c 3: angle 14
    EXPECT_EQ(fromA[1].velX, -11);
}

TEST(TwinMachines, ABlowOnOneCostsTheOther) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_twins", 352, 383, 0));
    const int a = World::find(kTwinA);
    const int b = World::find(kTwinB);
    w.run(60);
    bossfight::stepStrikingActor(w, b);
    EXPECT_EQ(actor[fHp][b], 64 - 12);
    w.run(2);
    EXPECT_EQ(actor[fHp][a], 160 - 8);
    EXPECT_EQ(actor[fHp][b], 64 - 12) << "it does not come back";
    EXPECT_EQ(bossGauge, (160 - 8) / 8);
    w.run(30);
    // Twin A struck while twin B is still recovering from a blow of its own:
    // twin B loses nothing more.
    actor[fHitTimer][b] = 10;
    bossfight::stepStrikingActor(w, a);
    EXPECT_EQ(actor[fHp][a], 160 - 8 - 12);
    w.run(3);
    EXPECT_EQ(actor[fHp][b], 64 - 12);
    w.run(30);
    bossfight::stepStrikingActor(w, a);
    w.run(3);
    EXPECT_EQ(actor[fHp][b], 64 - 12 - 8);
}

TEST(TwinMachines, AloneTwinAVolleysAndLeapsFromWallToWall) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_twins", 352, 383, 0));
    const int a = World::find(kTwinA);
    w.run(100);
    freeSlot(World::find(kTwinB));
    w.step();
    EXPECT_EQ(actor[fState][a], 3);
    EXPECT_EQ(actor[fParam1][a], 1);
    const int start = w.frame;  // the frame with c 2
    w.run(299);                 // through c 300
    // Fourteen volleys of sixteen at c 72, 84, ... 228, aimed from (x - 24, y - 24).
    const std::vector<ShotRecord> volleys = family::shotsBetween(w.shots, start, start + 299);
    ASSERT_EQ(volleys.size(), 14u * 16u);
    EXPECT_EQ(volleys.front().frame, start + 70);
    EXPECT_EQ(volleys.back().frame, start + 226);
    EXPECT_EQ(volleys.front().x, 488);
    EXPECT_EQ(volleys.front().y, 275);
    EXPECT_EQ(volleys.front().image, 80);
    EXPECT_EQ(volleys.front().flags, 2 | kFine);
    EXPECT_EQ(w.effectFrames(11), std::vector<int>{start});
    EXPECT_EQ(actor[fState][a], 4);
    EXPECT_EQ(actor[fVelX][a], -4);
    EXPECT_EQ(actor[fVelY][a], -7);
    // The leap lands it against the far wall; then it fires from its other side.
    const int landed = bossfight::framesUntil(w, 200, [&] { return actor[fState][a] == 5; });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(actor[fPosX][a], 128) << "slid on to the left wall";
    w.run(300);
    // It still pushes against the wall (x 124 before the wall sets it back),
    // and its volleys now leave from its right side.
    const std::vector<ShotRecord> later = family::shotsBetween(w.shots, w.frame - 300, w.frame);
    bool fromRightSide = false;
    for (const ShotRecord& s : later)
        if (s.x == 124 + 24 && (s.flags & kFine)) fromRightSide = true;
    EXPECT_TRUE(fromRightSide);
    EXPECT_EQ(actor[fState][a], 6);
    EXPECT_EQ(actor[fVelX][a], 4);
}

TEST(TwinMachines, NearlySpentTwinABurstsIntoItsCore) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_twins", 352, 383, 0));
    const int a = World::find(kTwinA);
    w.run(60);
    actor[fHp][a] = 44;
    bossfight::stepStrikingActor(w, a);  // 32 left: from the next frame on, the core
    w.step();
    EXPECT_EQ(actor[fState][a], 7);
    EXPECT_EQ(actor[fBoxW][a], 64);
    EXPECT_EQ(actor[fBoxH][a], 64);
    EXPECT_EQ(actor[fDrawHalfW][a], 32);
    EXPECT_EQ(actor[fFlags][a], 0x8004);
    EXPECT_EQ(actor[fVelX][a], -3);
    EXPECT_EQ(World::count(kDebris), 4);
    for (int i = 0; i < 4; ++i) {
        const int d = World::find(kDebris, i);
        EXPECT_EQ(actor[fHp][d], 8);
        EXPECT_GE(std::abs(actor[fVelX][d]), 3);
        EXPECT_LE(std::abs(actor[fVelX][d]), 6);
        EXPECT_LE(actor[fVelY][d], -2);
        EXPECT_GE(actor[fVelY][d], -5);
    }
    EXPECT_GE(World::count(kTwinB), 1) << "even with twin B alive";
    // The core drops poison every 96 frames of its counter.
    const int32_t c = actor[fParam1][a];
    const int toPoison = 96 - c % 96;
    w.run(toPoison);
    int poison = 0;
    for (int p = 0; p < kParticleSlots; ++p) {
        if (particle[pKind][p] == 3 && particle[pFlags][p] == 6) {
            ++poison;
            EXPECT_EQ(particle[pOriginX][p], actor[fPosX][a]);
            EXPECT_EQ(particle[pRotation][p], actor[fPosY][a] - 32) << "released 32 above its core";
        }
    }
    EXPECT_EQ(poison, 1);
    EXPECT_FALSE(w.effectFrames(1).empty());
}

}  // namespace
