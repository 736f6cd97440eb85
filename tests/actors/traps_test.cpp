// Traps, platforms and projectiles: the crushers' cycles (and their freeze
// off screen), the drop trap and falling block, the sliding crusher's
// bumps, the sinking platform's exact foot line, the giant roller's wake
// rule and run, the barrier and its guardians, and the simple movers other
// actors release. Frame numbers were worked out by hand from the rules.
#include <gtest/gtest.h>

#include "actor_family_fixture.h"
#include "platform/kit.h"

namespace {

using family::FieldAt;
using family::RhythmCase;
using family::World;

constexpr int32_t kCrusher = 0x2001;
constexpr int32_t kFastCrusher = 0x2025;
constexpr int32_t kGrindingPlatform = 0x200C;
constexpr int32_t kFastPlatform = 0x2026;
constexpr int32_t kDropTrap = 0x200E;
constexpr int32_t kFallingBlock = 0x2029;
constexpr int32_t kSlidingCrusher = 0x200F;
constexpr int32_t kSinkingPlatform = 0x2013;
constexpr int32_t kGiantRoller = 0x2011;
constexpr int32_t kPlayer = kPlayerKind;

TEST(TrapFamily, RhythmOfEachType) {
    const std::vector<RhythmCase> cases = {
        // All four drop from row 1 and land together at frame 28 (y 483,
        // the probe 28 below resting on the floor at 512). The plain one
        // rests 41 frames and rises at 1; the fast ones turn straight round.
        {.name = "crushers: plain, fast, grinding platform, fast platform",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 1024, .cameraX = 0,
         .playerX = 900, .playerY = 200, .tier = 0, .frames = 200,
         .effects = {{2, {28, 115, 137}}, {18, {96, 128, 160, 192}}},
         .samples = {{27, kCrusher, 0, fPosY, 474},        {28, kCrusher, 0, fPosY, 483},
                     {28, kCrusher, 0, fState, 1},         {68, kCrusher, 0, fState, 1},
                     {69, kCrusher, 0, fState, 2},         {69, kCrusher, 0, fVelY, -1},
                     {100, kCrusher, 0, fPosY, 452},       {28, kFastCrusher, 0, fPosY, 483},
                     {29, kFastCrusher, 0, fState, 2},     {29, kFastCrusher, 0, fPosY, 483},
                     {30, kFastCrusher, 0, fPosY, 476},    {85, kFastCrusher, 0, fPosY, 91},
                     {85, kFastCrusher, 0, fState, 3},     {86, kFastCrusher, 0, fState, 0},
                     {115, kFastCrusher, 0, fPosY, 483},   {28, kGrindingPlatform, 0, fPosY, 483},
                     {69, kGrindingPlatform, 0, fState, 2}, {199, kGrindingPlatform, 0, fState, 2},
                     {29, kFastPlatform, 0, fState, 2},    {107, kFastPlatform, 0, fPosY, 93},
                     {107, kFastPlatform, 0, fState, 3},   {137, kFastPlatform, 0, fPosY, 483}}},
        {.name = "crushers off screen freeze where they hang",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 1024, .cameraX = 3072,
         .playerX = 900, .playerY = 200, .tier = 0, .frames = 60,
         .samples = {{59, kCrusher, 0, fPosY, 96},
                     {59, kFastCrusher, 0, fPosY, 96},
                     {59, kGrindingPlatform, 0, fPosY, 96},
                     {59, kFastPlatform, 0, fPosY, 96},
                     {59, kCrusher, 0, fVelY, 0}},
         .check = [](World& w) { EXPECT_TRUE(w.effects.empty()); }},
        // The player 48 pixels to the side sets the trap off in frame 0; it
        // lands at 27, rests 40 frames, climbs at 2 back to its hook by
        // frame 235, waits 60 frames and drops again at 296. The falling
        // block beside it lands at frame 28 and stays.
        {.name = "drop trap falls when the player passes, falling block lands",
         .stage = "test_traps", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1360, .playerY = 511, .tier = 0, .frames = 330,
         .effects = {{2, {27, 323}}},
         .samples = {{0, kDropTrap, 0, fState, 1},      {26, kDropTrap, 0, fPosY, 485},
                     {27, kDropTrap, 0, fPosY, 495},    {27, kDropTrap, 0, fState, 2},
                     {66, kDropTrap, 0, fState, 2},     {67, kDropTrap, 0, fState, 3},
                     {67, kDropTrap, 0, fVelY, -2},     {100, kDropTrap, 0, fPosY, 429},
                     {235, kDropTrap, 0, fPosY, 160},   {235, kDropTrap, 0, fState, 0},
                     {235, kDropTrap, 0, fParam2, 60},  {295, kDropTrap, 0, fParam2, 0},
                     {296, kDropTrap, 0, fState, 1},    {27, kFallingBlock, 0, fPosY, 474},
                     {28, kFallingBlock, 0, fPosY, 481}, {329, kFallingBlock, 0, fPosY, 481}}},
        {.name = "drop trap stays up while the player keeps 64 pixels away",
         .stage = "test_traps", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1376, .playerY = 511, .tier = 0, .frames = 100,
         .samples = {{99, kDropTrap, 0, fPosY, 160}, {99, kDropTrap, 0, fState, 0}}},
        // Accelerating left one step every 4 frames, it meets the wall at
        // frame 63 and backs off until its probe (32 + 8 * speed ahead) is
        // clear; it rests 61 frames, then runs right into the other wall at
        // frame 222. There its reference point (x 2847) lies beyond the
        // active window's right edge (2048 + 767), so that bump and the
        // restart after it make no sound.
        {.name = "sliding crusher bumps wall to wall",
         .stage = "test_traps", .keepLeft = 2048, .keepRight = 3072, .cameraX = 2048,
         .playerX = 2600, .playerY = 200, .tier = 0, .frames = 300,
         .effects = {{2, {63}}, {18, {124}}},
         .samples = {{28, kSlidingCrusher, 0, fPosX, 2480},  {28, kSlidingCrusher, 0, fVelX, -8},
                     {62, kSlidingCrusher, 0, fPosX, 2208},  {63, kSlidingCrusher, 0, fPosX, 2208},
                     {63, kSlidingCrusher, 0, fParam1, 1},   {63, kSlidingCrusher, 0, fState, 1},
                     {63, kSlidingCrusher, 0, fVelX, 0},     {123, kSlidingCrusher, 0, fState, 1},
                     {124, kSlidingCrusher, 0, fState, 0},   {222, kSlidingCrusher, 0, fPosX, 2847},
                     {222, kSlidingCrusher, 0, fParam1, -1}, {283, kSlidingCrusher, 0, fState, 0}},
         .check = [](World&) { EXPECT_EQ(headerWord(kHdrShake), 30); }},
        // The platform's top edge is 32 above its centre (352): only a
        // player whose foot line is exactly there, strictly within 40
        // pixels of its centre, rides it down.
        {.name = "sinking platform carries a player standing exactly on it",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3616, .playerY = 320, .tier = 0, .frames = 50,
         .samples = {{0, kSinkingPlatform, 0, fPosY, 353}, {0, kPlayer, 0, fPosY, 321},
                     {49, kSinkingPlatform, 0, fPosY, 402}, {49, kPlayer, 0, fPosY, 370}}},
        {.name = "sinking platform ignores a foot line one pixel above",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3616, .playerY = 319, .tier = 0, .frames = 20,
         .samples = {{19, kSinkingPlatform, 0, fPosY, 352}, {19, kPlayer, 0, fPosY, 319}}},
        {.name = "sinking platform ignores a foot line one pixel below",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3616, .playerY = 321, .tier = 0, .frames = 20,
         .samples = {{19, kSinkingPlatform, 0, fPosY, 352}, {19, kPlayer, 0, fPosY, 321}}},
        {.name = "sinking platform ignores a player 40 pixels off its centre",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3576, .playerY = 320, .tier = 0, .frames = 20,
         .samples = {{19, kSinkingPlatform, 0, fPosY, 352}}},
        {.name = "sinking platform carries a player 39 pixels off its centre",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3655, .playerY = 320, .tier = 0, .frames = 20,
         .samples = {{19, kSinkingPlatform, 0, fPosY, 372}, {19, kPlayer, 0, fPosY, 340}}},
        {.name = "sinking platform rises back to its marker once left alone",
         .stage = "test_traps", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3400, .playerY = 511, .tier = 0, .frames = 20,
         .samples = {{0, kSinkingPlatform, 0, fPosY, 359}, {7, kSinkingPlatform, 0, fPosY, 352},
                     {19, kSinkingPlatform, 0, fPosY, 352}},
         .prepare = [](World&) { actor[fPosY][World::find(kSinkingPlatform)] = 360; }},
        // Below tier 2 it sleeps, harmless, until the player is more than
        // 240 pixels past it; on tier 2 it starts at once.
        {.name = "giant roller on tier 0 sleeps while the player is within 240 to its right",
         .stage = "test_traps_roller", .keepLeft = 0, .keepRight = 4096, .cameraX = 0,
         .playerX = 400, .playerY = 511, .tier = 0, .frames = 100,
         .samples = {{99, kGiantRoller, 0, fState, 0}, {99, kGiantRoller, 0, fPosX, 160},
                     {99, kGiantRoller, 0, fTouchDamage, 0}}},
        {.name = "giant roller on tier 0 wakes when the player is 241 past it",
         .stage = "test_traps_roller", .keepLeft = 0, .keepRight = 4096, .cameraX = 0,
         .playerX = 401, .playerY = 511, .tier = 0, .frames = 2,
         .samples = {{0, kGiantRoller, 0, fState, 1}, {0, kGiantRoller, 0, fTouchDamage, 20}}},
        {.name = "giant roller on tier 1 sleeps like on tier 0",
         .stage = "test_traps_roller", .keepLeft = 0, .keepRight = 4096, .cameraX = 0,
         .playerX = 400, .playerY = 511, .tier = 1, .frames = 100,
         .samples = {{99, kGiantRoller, 0, fState, 0}}},
        {.name = "giant roller on tier 2 starts at once",
         .stage = "test_traps_roller", .keepLeft = 0, .keepRight = 4096, .cameraX = 0,
         .playerX = 100, .playerY = 200, .tier = 2, .frames = 2,
         .samples = {{0, kGiantRoller, 0, fState, 1}, {0, kGiantRoller, 0, fTouchDamage, 20}}},
    };
    for (const RhythmCase& c : cases) family::runRhythmCase(c);
}

TEST(TrapFamily, GiantRollerRunsFasterFlatteningTheFloorAndStopsAtTheFarWall) {
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_traps_roller", 401, 200, 0, &error)) << error;
    const int roller = World::find(kGiantRoller);
    ASSERT_GE(roller, 0);
    int32_t fastestBefore1280 = 0, fastestBefore2560 = 0, fastest = 0;
    bool stopped = w.runUntil(3000, [&] {
        const int32_t x = actor[fPosX][roller];
        const int32_t v = actor[fVelX][roller];
        if (x <= 1280) fastestBefore1280 = std::max(fastestBefore1280, v);
        else if (x <= 2560) fastestBefore2560 = std::max(fastestBefore2560, v);
        fastest = std::max(fastest, v);
        return actor[fState][roller] == 2;
    });
    ASSERT_TRUE(stopped);
    // The speed limit is 1 up to x 1280, 2 up to 2560, 4 beyond; each step
    // up comes on a 64/f beat once past the line.
    EXPECT_EQ(fastestBefore1280, 1);
    EXPECT_EQ(fastestBefore2560, 2);
    EXPECT_EQ(fastest, 4);
    // It stops the first frame its front (96 ahead, 32 up) meets the wall
    // at x 3072, shaking the screen for 60 frames.
    EXPECT_GE(actor[fPosX][roller], 2976);
    EXPECT_LT(actor[fPosX][roller], 2980);
    EXPECT_EQ(actor[fVelX][roller], 0);
    EXPECT_EQ(headerWord(kHdrShake), 60);
    // Behind it the floor is gone and the deep row cracked (53 -> 52).
    for (int32_t col = 3; col < 44; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(cellAt(col * 64 + 32, 8 * 64 + 32), 0u);
        EXPECT_EQ(cellAt(col * 64 + 32, 9 * 64 + 32), kTileWall | 52u);
    }
    EXPECT_EQ(cellAt(49 * 64 + 32, 8 * 64 + 32), kTileWall | 0x10u);  // past the wall, untouched
    const int32_t stopX = actor[fPosX][roller];
    w.run(120);
    EXPECT_EQ(actor[fPosX][roller], stopX);
    EXPECT_LE(actor[fPosY][roller], 560);
}

TEST(TrapFamily, GiantRollerRunningOffTheMapEdgeKeepsTheGameRunning) {
    // On tier 2 it only stops beyond x 6400: on this short map it climbs the
    // wall and rolls on past the map's edge, where every point is solid.
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_traps_roller", 100, 200, 2, &error)) << error;
    const int roller = World::find(kGiantRoller);
    w.run(3000);
    EXPECT_EQ(actor[fKind][roller], kGiantRoller);
    EXPECT_GT(actor[fPosX][roller], 52 * 64);
    EXPECT_GE(actor[fPosY][roller], -64);  // lifted no higher than the map's top
}

TEST(TrapFamily, BarrierHoldsUntilItsGuardiansAreGone) {
    constexpr int32_t kBall = 0x201E;
    constexpr int32_t kBarrier = 0x201F;
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_turrets_ball", 450, 511, 0, &error)) << error;
    const int first = World::find(kBall, 0);
    const int second = World::find(kBall, 1);
    const int barrier = World::find(kBarrier);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(barrier, 0);

    // Far from the barrier: the balls sleep (dripping a shot every 24
    // frames) and the barrier stands.
    w.run(50);
    EXPECT_EQ(actor[fParam1][first], 0);
    EXPECT_EQ(actor[fPosX][first], 288);
    EXPECT_EQ(w.shotFrames(), family::volleys({0, 24, 48}, 2));
    EXPECT_EQ(actor[fKind][barrier], kBarrier);

    // Within 100 pixels of it: every ball is set loose in that frame.
    w.placePlayerAt(736, 511);
    w.step();
    for (int ball : {first, second}) {
        EXPECT_EQ(actor[fParam1][ball], 1);
        EXPECT_EQ(actor[fVelX][ball], -2);
        EXPECT_EQ(actor[fVelY][ball], 3);
    }
    w.shots.clear();
    w.step();
    EXPECT_EQ(actor[fPosX][first], 286);
    EXPECT_EQ(actor[fPosY][first], 227);
    EXPECT_EQ(actor[fParam1][first], 2);  // growing

    // Loose balls bounce off the walls (a shot and a bang at each side
    // wall) and drip every 12 frames; they grow to size 80 and no more.
    w.effects.clear();
    w.run(200);
    EXPECT_EQ(actor[fParam1][first], 80);
    EXPECT_FALSE(w.effectFrames(2).empty());
    EXPECT_EQ(actor[fKind][barrier], kBarrier);

    // With both balls defeated the barrier goes, and so does its cell.
    w.effects.clear();
    actor[fHp][first] = 0;
    actor[fHp][second] = 0;
    w.step();
    EXPECT_EQ(World::count(kBall), 0);
    EXPECT_EQ(World::count(kBarrier), 0);
    EXPECT_EQ(cellAt(12 * 64 + 32, 7 * 64 + 32), 0u);
}

TEST(TrapFamily, BarrierOnTheDoorBossStageWaitsForTheDoorBoss) {
    constexpr int32_t kBarrier = 0x201F;
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_turrets_ball", 300, 511, 0, &error, 54)) << error;
    w.keepOnly(700, 900);  // the barrier alone
    const int boss = spawnActor(400, 200, 0x20);
    ASSERT_GE(boss, 0);
    w.run(10);
    EXPECT_EQ(World::count(kBarrier), 1);
    freeSlot(boss);
    w.step();
    EXPECT_EQ(World::count(kBarrier), 0);
    // Here the cell under it is left as it was.
    EXPECT_EQ(cellAt(12 * 64 + 32, 7 * 64 + 32), 0x20u | kTileEnemy | (31u << 24));
}

TEST(TrapFamily, MoversReleasedByOtherActors) {
    int32_t millisAtStart = 0;
    const std::vector<RhythmCase> cases = {
        // Gravity 1 every 4 frames; on the floor it is lifted and sent back
        // up at least 3; at the wall it bursts into a spark.
        {.name = "shot with flags 3 bounces on the floor and dies on the wall",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 2048,
         .playerX = 2900, .playerY = 200, .tier = 0, .frames = 141,
         .samples = {{5, 0x2003, 0, fPosY, 506}, {6, 0x2003, 0, fPosY, 507}, {6, 0x2003, 0, fVelY, -3},
                     {139, 0x2003, 0, fPosX, 2180}},
         .prepare = [](World&) { spawnShot(2600, 500, -3, 0, 1, 72, 100, 3); },
         .check = [](World&) { EXPECT_EQ(World::count(0x2003), 0); }},
        {.name = "shot leaving the active window vanishes",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4200, .playerY = 200, .tier = 0, .frames = 8,
         .samples = {{7, 0x2003, 0, fPosX, 4860}},
         .prepare = [](World&) { spawnShot(4796, 300, 8, 0, 0, 72, 100, 0); },
         .check =
             [](World& w) {
                 w.step();
                 EXPECT_EQ(World::count(0x2003), 0);
             }},
        {.name = "aimed shot moves in 1/256 pixels",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4200, .playerY = 200, .tier = 0, .frames = 4,
         .samples = {{0, 0x2003, 0, fPosY, 301}, {1, 0x2003, 0, fPosY, 303}, {3, 0x2003, 0, fPosY, 306},
                     {3, 0x2003, 0, fAreaH, 300 * 256 + 4 * 384}, {3, 0x2003, 0, fPosX, 4400}},
         .prepare = [](World&) { spawnAimedShot(4400, 300, 256, 384, 0, 72, 100, 0); }},
        // It speeds up by 1 every 4 frames along the floor and drops dead
        // at the pit (column 88, x 5632).
        {.name = "shock wave runs along the floor until the pit",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 5120,
         .playerX = 5100, .playerY = 200, .tier = 0, .frames = 57,
         .effects = {{4, {0}}},
         .samples = {{3, 0x200B, 0, fPosX, 5204}, {55, 0x200B, 0, fPosX, 5620}, {55, 0x200B, 0, fPosY, 511},
                     {55, 0x200B, 0, fVelX, 14}},
         .prepare =
             [](World&) {
                 const int wave = spawnActor(5200, 511, 0x0B);
                 actor[fParam1][wave] = 1;
                 actor[fParam2][wave] = 72;
             },
         .check = [](World&) { EXPECT_EQ(World::count(0x200B), 0); }},
        {.name = "flyer crosses the screen and is gone once out of it",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 5120,
         .playerX = 5100, .playerY = 511, .tier = 0, .frames = 201,
         .samples = {{199, 0x2016, 0, fPosX, 4992}},
         .prepare =
             [](World&) {
                 const int flyer = spawnActor(5792, 200, 0x16);
                 actor[fVelX][flyer] = -4;
             },
         .check = [](World&) { EXPECT_EQ(World::count(0x2016), 0); }},
        {.name = "flyer outside the window lives its first 31 frames",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 5120,
         .playerX = 5100, .playerY = 511, .tier = 0, .frames = 32,
         .samples = {{30, 0x2016, 0, fPosX, 5120 - 176}},
         .prepare =
             [](World&) {
                 const int flyer = spawnActor(5120 - 300, 200, 0x16);
                 actor[fVelX][flyer] = 4;
             },
         .check = [](World&) { EXPECT_EQ(World::count(0x2016), 0); }},
        {.name = "pillar bursts up to 500, sinks at 8 and is gone below 736",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4200, .playerY = 200, .tier = 0, .frames = 56,
         .effects = {{4, {0}}, {12, {25}}},
         .samples = {{24, 0x2018, 0, fPosY, 500}, {24, 0x2018, 0, fVelY, -8}, {25, 0x2018, 0, fPosY, 500},
                     {25, 0x2018, 0, fVelY, 8}, {54, 0x2018, 0, fPosY, 732}, {0, 0x2018, 0, fImageNo, 17452}},
         .prepare =
             [](World&) {
                 const int pillar = spawnActor(4400, 700, 0x18);
                 actor[fVelY][pillar] = -8;
                 actor[fParam1][pillar] = -1;
             },
         .check = [](World&) { EXPECT_EQ(World::count(0x2018), 0); }},
        {.name = "boulder rolls through the window, turning, and is gone after",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4200, .playerY = 200, .tier = 0, .frames = 41,
         .samples = {{0, 0x2019, 0, fImageNo, 1070 | 0x4000},  {6, 0x2019, 0, fImageNo, 1071 | 0x4000},
                     {12, 0x2019, 0, fImageNo, 1072 | 0x4000}, {18, 0x2019, 0, fImageNo, 1071 | 0x4000},
                     {24, 0x2019, 0, fImageNo, 1070 | 0x4000}, {39, 0x2019, 0, fParam2, 40}},
         .prepare =
             [](World&) {
                 const int boulder = spawnActor(4700, 300, 0x19);
                 actor[fVelX][boulder] = 4;
             },
         .check = [](World&) { EXPECT_EQ(World::count(0x2019), 0); }},
        {.name = "debris below tier 2 bounces lower each time and comes to rest",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4800, .playerY = 200, .tier = 0, .frames = 300,
         .samples = {{299, 0x201B, 0, fPosY, 504}, {299, 0x201B, 0, fVelX, 0}, {299, 0x201B, 0, fFineVelX, 0},
                     {299, 0x201B, 0, fFlags, 4}},
         .prepare =
             [](World&) {
                 const int debris = spawnActor(4400, 300, 27);
                 actor[fVelX][debris] = -4;
                 actor[fVelY][debris] = -5;
             },
         .check = [](World& w) { EXPECT_TRUE(w.effectFrames(5).empty()); }},
        {.name = "debris on tier 2 bounces twice, then falls through the floor",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4800, .playerY = 200, .tier = 2, .frames = 300,
         .samples = {{299, 0x201B, 0, fFineVelX, 2}, {299, 0x201B, 0, fFlags, 0}},
         .prepare =
             [](World&) {
                 const int debris = spawnActor(4400, 300, 27);
                 actor[fVelX][debris] = -4;
                 actor[fVelY][debris] = -5;
             },
         .check =
             [](World& w) {
                 EXPECT_EQ(w.effectFrames(5).size(), 2u);
                 EXPECT_GT(actor[fPosY][World::find(0x201B)], 600);
             }},
        // It rises, sinks, bounces at 280 (frame 62), and ends the stage at
        // age 128 while every frame of it takes 30 ms longer.
        {.name = "defeated figure bounces, slows the game and ends the stage at age 128",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4800, .playerY = 511, .tier = 0, .frames = 130,
         .samples = {{127, kPlayer, 0, fResult, -1}, {128, kPlayer, 0, fResult, 0x8009}},
         .prepare =
             [&millisAtStart](World&) {
                 const int figure = spawnActor(4400, 200, 0x23);
                 actor[fVelX][figure] = 2;
                 actor[fVelY][figure] = -3;
                 millisAtStart = kitMillis();
             },
         .check =
             [&millisAtStart](World& w) {
                 ASSERT_FALSE(w.effectFrames(2).empty());
                 EXPECT_EQ(w.effectFrames(2).front(), 62);
                 EXPECT_EQ(kitMillis() - millisAtStart, 30 * 130);
                 EXPECT_EQ(playerField(fFinishMs), millisAtStart + 30 * 128);
             }},
        {.name = "defeated figure in a time attack ends the stage with a clear",
         .stage = "test_traps", .keepLeft = 0, .keepRight = 0, .cameraX = 4096,
         .playerX = 4800, .playerY = 511, .tier = 0, .frames = 129,
         .samples = {{128, kPlayer, 0, fResult, 3}},
         .prepare =
             [](World&) {
                 playerField(fPlayMode) = 2;
                 const int figure = spawnActor(4400, 200, 0x23);
                 actor[fVelY][figure] = -3;
             }},
    };
    for (const RhythmCase& c : cases) family::runRhythmCase(c);
}

}  // namespace
