// Turrets, cannons and emitters: when each fires, from where and how fast,
// silence off screen, the big cannon's dormancy and cycle, and the hurt
// where two expanding rings cross. Expected points and speeds were worked
// out by hand from the firing rules (single-precision sines, truncation).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "actor_family_fixture.h"

namespace {

using family::RhythmCase;
using family::ShotRecord;
using family::volleys;
using family::World;

constexpr int32_t kFine = 0x2000;

TEST(TurretFamily, FiringRhythmOfEachType) {
    const std::vector<RhythmCase> cases = {
        {.name = "four turrets and the tough one fire every 4 frames, each its own way",
         .stage = "test_turrets", .keepLeft = 0, .keepRight = 1024, .cameraX = 0,
         .playerX = 700, .playerY = 511, .tier = 0, .frames = 9,
         .shotFrames = volleys({0, 4, 8}, 5),
         .shots = {{0, 252, 96, 7, 0, 0x8048, 200, 2, 0, 0},    // 0x2007 right
                   {0, 352, 252, 0, 0, 0x8048, 200, 2, 0, 0},   // 0x2008 down
                   {0, 644, 352, -7, 0, 0x8048, 200, 2, 0, 0},  // 0x2009 left
                   {0, 160, 388, 0, 0, 0x8048, 200, 2, 0, 0},   // 0x2006 up
                   {0, 544, 388, 0, 0, 0x8048, 200, 2, 0, 0},   // 0x2028 up
                   {8, 160, 388, 0, 0, 0x8048, 200, 2, 0, 0}},
         .samples = {{0, 0x2006, 0, fImageNo, 1059}, {4, 0x2006, 0, fImageNo, 1060}, {15, 0x2006, 0, fImageNo, 1062}}},
        {.name = "turrets off screen stay silent and still",
         .stage = "test_turrets", .keepLeft = 0, .keepRight = 1024, .cameraX = 3072,
         .playerX = 700, .playerY = 511, .tier = 0, .frames = 40,
         .samples = {{39, 0x2006, 0, fImageNo, 789}},
         .check = [](World& w) { EXPECT_TRUE(w.effects.empty()); }},
        {.name = "ring emitter sprays three spokes every 2 frames and hums every 30",
         .stage = "test_turrets", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1200, .playerY = 511, .tier = 0, .frames = 61,
         .shotFrames = volleys({0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60},
                               3),
         .shots = {{0, 1663, 290, 9, 0, 0x8048, 200, 2 | kFine, 2399, 58},
                   {0, 1519, 370, -4, 0, 0x8048, 200, 2 | kFine, -1246, 2050},
                   {0, 1522, 204, -4, 0, 0x8048, 200, 2 | kFine, -1157, -2102},
                   // The wheel has turned 4 by frame 2.
                   {2, 1663, 292, 9, 0, 0x8048, 200, 2 | kFine, 2397, 117},
                   {2, 1517, 368, -5, 0, 0x8048, 200, 2 | kFine, -1296, 2019}},
         .effects = {{12, {0, 30, 60}}},
         .samples = {{60, 0x2030, 0, fAngle, 2 * 61}}},
        {.name = "ring emitter off screen neither fires, hums nor turns",
         .stage = "test_turrets", .keepLeft = 1024, .keepRight = 2048, .cameraX = 4096,
         .playerX = 1200, .playerY = 511, .tier = 0, .frames = 61,
         .effects = {{12, {}}},
         .samples = {{60, 0x2030, 0, fAngle, 0}}},
        {.name = "block cannon on tier 0 steps 32 pixels left in its first 4 frames",
         .stage = "test_turrets", .keepLeft = 5120, .keepRight = 6144, .cameraX = 5120,
         .playerX = 5300, .playerY = 511, .tier = 0, .frames = 9,
         .shotFrames = {0, 4, 8},
         .shots = {{0, 5560, 304, 3, 1, 72, 150, 2, 0, 0}, {4, 5536, 304, 3, 1, 72, 150, 2, 0, 0},
                   {8, 5536, 304, 3, 1, 72, 150, 2, 0, 0}},
         .samples = {{3, 0x201D, 0, fPosX, 5504}, {8, 0x201D, 0, fPosX, 5504}}},
        {.name = "block cannon on tier 1 stays on its marker",
         .stage = "test_turrets", .keepLeft = 5120, .keepRight = 6144, .cameraX = 5120,
         .playerX = 5300, .playerY = 511, .tier = 1, .frames = 9,
         .shotFrames = {0, 4, 8},
         .shots = {{0, 5568, 304, 3, 1, 72, 150, 2, 0, 0}, {8, 5568, 304, 3, 1, 72, 150, 2, 0, 0}},
         .samples = {{8, 0x201D, 0, fPosX, 5536}}},
        {.name = "flying gun fires left on its first frame and then every 120",
         .stage = "test_turrets", .keepLeft = 6144, .keepRight = 7168, .cameraX = 6144,
         .playerX = 6300, .playerY = 511, .tier = 0, .frames = 241,
         .shotFrames = {0, 120, 240},
         .shots = {{0, 6680, 224, -4, 0, 80, 160, 2, 0, 0}},
         .effects = {{10, {0, 120, 240}}},
         // Just after firing it eases to a stop, then sinks faster and faster.
         .samples = {{0, 0x202C, 0, fVelY, 1}, {1, 0x202C, 0, fVelY, 0}, {31, 0x202C, 0, fVelY, 0},
                     {32, 0x202C, 0, fVelY, 1}, {35, 0x202C, 0, fVelY, 4}, {40, 0x202C, 0, fVelY, 4}},
         .check = [](World&) {
             // It bobs between its turning lines and never leaves its column.
             const int gun = World::find(0x202C);
             EXPECT_EQ(actor[fPosX][gun], 6688);
             EXPECT_GE(actor[fPosY][gun], 64 - 8);
             EXPECT_LE(actor[fPosY][gun], 384 + 8);
         }},
        {.name = "pillar caller fires up the player's column three times, then sweeps geysers",
         .stage = "test_turrets", .keepLeft = 7168, .keepRight = 8192, .cameraX = 7168,
         .playerX = 7400, .playerY = 511, .tier = 0, .frames = 300,
         // Geysers start 224 right of the caller and end 704 left of it;
         // those outside the active window vanish at once.
         .shotFrames = family::joined({30, 70, 110}, family::everyNth(184, 292, 2)),
         // The first column shot strikes the player standing in the marked
         // column and is knocked back; the player, hurt, is not touched again.
         .shots = {{30, 7392, 480, -4, 1, 80, 160, 0, 0, 0},
                   {110, 7392, 480, 0, 1, 80, 160, 0, 0, 0},
                   {184, 7712 - 8 * 184 + 1680, 480, 0, 1, 72, 200, 0, 0, 0},
                   {292, 7712 - 8 * 292 + 1680, 480, 0, 1, 72, 200, 0, 0, 0}},
         .effects = {{11, {5, 45, 85}}, {10, {30, 70, 110}}, {4, {180}}},
         .samples = {{0, 0x202D, 0, fPosY, 417}, {7, 0x202D, 0, fPosY, 424}, {50, 0x202D, 0, fPosY, 424},
                     {5, 0x202D, 0, fParam1, 7392}, {29, 0x202D, 0, fParam1, 7392}, {30, 0x202D, 0, fParam1, 0}},
         .check = [](World&) { EXPECT_EQ(playerField(fAux7), 19); }},  // 2 damage, halved on tier 0
    };
    for (const RhythmCase& c : cases) family::runRhythmCase(c);
}

TEST(TurretFamily, BigCannonSleepsUntilStruckThenRunsItsCycle) {
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_turrets_cannon", 200, 511, 0, &error)) << error;
    const int cannon = World::find(0x202B);
    ASSERT_GE(cannon, 0);

    w.run(200);
    EXPECT_TRUE(w.shots.empty());
    EXPECT_TRUE(w.effects.empty());
    EXPECT_EQ(actor[fPosX][cannon], 672);
    EXPECT_EQ(actor[fParam1][cannon], 0);
    EXPECT_EQ(actor[fFineVelY][cannon], 352);  // its ground line

    family::strike(cannon);
    w.shots.clear();
    w.effects.clear();
    const int hit = w.frame;  // the counter is 0 in this frame
    w.run(300);

    // Converging sparks start right after the warning hum at c = 30.
    EXPECT_EQ(w.effectFrames(11), std::vector<int>{hit + 30});
    EXPECT_EQ(w.effectFrames(4), std::vector<int>{hit + 60});

    // 59 frames of sweeping fire from the muzzle, then the eruption.
    std::vector<ShotRecord> sweep = family::shotsBetween(w.shots, hit + 61, hit + 120);
    ASSERT_EQ(sweep.size(), 59u);
    for (int i = 0; i < 59; ++i) EXPECT_EQ(sweep[i].frame, hit + 61 + i);
    // c = 61: angle 520, the muzzle at (x - 16, y - 48) after 8 steps left.
    EXPECT_EQ(sweep[0].x, 648);
    EXPECT_EQ(sweep[0].y, 304);
    EXPECT_EQ(sweep[0].flags, 34 | kFine);
    EXPECT_EQ(std::tie(sweep[0].fineVelX, sweep[0].fineVelY), std::make_tuple(-1598, -78));
    // c = 90: straight left; c = 105: 80 below it.
    EXPECT_EQ(std::tie(sweep[29].fineVelX, sweep[29].fineVelY), std::make_tuple(-1600, 0));
    EXPECT_EQ(std::tie(sweep[44].fineVelX, sweep[44].fineVelY), std::make_tuple(-1411, 754));
    EXPECT_TRUE(family::shotsBetween(w.shots, hit + 120, hit + 151).empty());

    // The jump lands inside c = 151..219 and the floor erupts from x 64 to
    // 784 every 16 pixels (768 and 784 lie beyond the active window and
    // vanish at once), each landing with a bang.
    std::vector<ShotRecord> eruption = family::shotsBetween(w.shots, hit + 151, hit + 220);
    ASSERT_FALSE(eruption.empty());
    ASSERT_EQ(eruption.size() % 44, 0u);
    std::vector<int> eruptionFrames;
    for (size_t i = 0; i < eruption.size(); ++i) {
        EXPECT_EQ(eruption[i].x, 64 + 16 * static_cast<int32_t>(i % 44));
        EXPECT_EQ(eruption[i].y, 480);
        EXPECT_EQ(eruption[i].gravity, 1);
        if (i % 44 == 0) eruptionFrames.push_back(eruption[i].frame);
    }
    EXPECT_EQ(w.effectFrames(2), eruptionFrames);
    EXPECT_TRUE(family::shotsBetween(w.shots, hit + 220, hit + 300).empty());

    // Back on its ground line; it crept one pixel left every 8 counts for
    // the first 256.
    EXPECT_EQ(actor[fPosY][cannon], 352);
    EXPECT_EQ(actor[fPosX][cannon], 672 - 32);
    EXPECT_EQ(actor[fParam1][cannon], 300);
}

// Resting sparks that rings leave at their crossing points, per frame.
struct Mark {
    int frame;
    int32_t x, y;
    bool operator==(const Mark& o) const { return frame == o.frame && x == o.x && y == o.y; }
};

std::vector<Mark> watchCrossings(World& w, int frames) {
    std::vector<Mark> marks;
    for (int i = 0; i < frames; ++i) {
        w.step();
        for (int p = 0; p < kParticleSlots; ++p) {
            if (particle[pKind][p] == 1 && particle[pAge][p] == 1 && particle[pImage][p] == 72 &&
                particle[pVx][p] == 0 && particle[pVy][p] == 0)
                marks.push_back({w.frame - 1, particle[pX][p], particle[pY][p]});
        }
    }
    return marks;
}

TEST(TurretFamily, ExpandingRingsHurtOnlyWhereTheyCross) {
    struct Case {
        const char* name;
        int32_t keepLeft, keepRight, cameraX;
        int32_t playerX, playerY;
        std::vector<Mark> firstMarks;  // the marks of the first frame that has any
        int hurtFrame;                 // -1: the player is never hurt
    };
    const std::vector<Case> cases = {
        // Three cells apart they first cross at frame 32 (radii 99 and 96
        // seen from the first ring, 99 and 99 from the second); each ring
        // marks one of the two crossing points, above and below the line.
        {"two rings three cells apart, the player off their crossings", 2048, 3072, 2048, 2464, 511,
         {{32, 2561, 271}, {32, 2561, 312}}, -1},
        {"two rings, the player standing in their upper crossing", 2048, 3072, 2048, 2561, 300,
         {{32, 2561, 271}}, 32},
        {"a ring alone, the player inside its sweep", 3072, 4096, 3072, 3232, 511, {}, -1},
        {"two rings too far apart to ever meet", 3072, 5120, 3072, 4000, 511, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::string error;
        ASSERT_TRUE(w.start("test_turrets", c.playerX, c.playerY, 0, &error)) << error;
        w.keepOnly(c.keepLeft, c.keepRight);
        w.setCamera(c.cameraX, 0);
        const int rings = World::count(0x201A);
        ASSERT_GT(rings, 0);
        std::vector<Mark> marks;
        int hurtFrame = -1;
        for (int f = 0; f < 257; ++f) {
            std::vector<Mark> now = watchCrossings(w, 1);
            marks.insert(marks.end(), now.begin(), now.end());
            if (hurtFrame < 0 && playerField(fAux7) < 20) hurtFrame = f;
        }
        EXPECT_EQ(hurtFrame, c.hurtFrame);
        if (c.firstMarks.empty()) {
            EXPECT_TRUE(marks.empty());
        } else {
            ASSERT_FALSE(marks.empty());
            std::vector<Mark> first;
            for (const Mark& m : marks) {
                if (m.frame == marks.front().frame) first.push_back(m);
            }
            EXPECT_EQ(first, c.firstMarks);
            // Marks come only on even frames, while the circles still cross.
            for (const Mark& m : marks) EXPECT_EQ(m.frame % 2, 0);
        }
        if (c.hurtFrame >= 0) {
            // 2 damage halved on tier 0, knocked away from the ring that hurt
            // her (the first one, to her left); that ring is gone at once.
            EXPECT_EQ(playerField(fAux7), 19);
            EXPECT_EQ(playerField(fHomeX), -1);
        }
        // Every ring is gone after 256 frames.
        EXPECT_EQ(World::count(0x201A), 0);
    }
}

}  // namespace
