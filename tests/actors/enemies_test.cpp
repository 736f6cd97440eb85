// Small enemies: how each walks, when it fires and from where, how it
// answers a hit or the player coming near, and what it does off screen.
// Frame numbers were worked out by hand from the rules (age = frame, as
// every actor here starts with the stage).
#include <gtest/gtest.h>

#include "actor_family_fixture.h"
#include "actors/player.h"

namespace {

using family::RhythmCase;
using family::ShotRecord;
using family::World;

using family::strike;

TEST(EnemyFamily, RhythmOfEachType) {
    const std::vector<RhythmCase> cases = {
        // The soldier lands from its marker in 7 frames walking left (its
        // first look ahead, in mid-air, finds no floor and turns it), stops at
        // frame 96 to charge for 31 frames, then fires 8 shots 4 frames apart.
        {.name = "walking soldier: a walk, a charge and a burst",
         .stage = "test_enemies", .keepLeft = 0, .keepRight = 1024, .cameraX = 0,
         .playerX = 900, .playerY = 200, .tier = 0, .frames = 200,
         .shotFrames = family::everyNth(128, 156, 4),
         .shots = {{128, 296, 449, -8, 0, 72, 200, 3, 0, 0}, {156, 296, 449, -8, 0, 72, 200, 3, 0, 0}},
         .effects = {{11, {96}}, {10, family::everyNth(128, 156, 4)}},
         .samples = {{0, 0x2004, 0, fPosX, 408},   {0, 0x2004, 0, fParam1, -8},  {6, 0x2004, 0, fPosY, 465},
                     {96, 0x2004, 0, fPosX, 312},  {96, 0x2004, 0, fState, 1},   {97, 0x2004, 0, fImageNo, 790},
                     {128, 0x2004, 0, fImageNo, 791}, {158, 0x2004, 0, fState, 63}, {159, 0x2004, 0, fState, 0},
                     {199, 0x2004, 0, fPosX, 272}}},
        {.name = "walking soldier on tier 2 also fires as it walks, every 32 frames",
         .stage = "test_enemies", .keepLeft = 0, .keepRight = 1024, .cameraX = 0,
         .playerX = 900, .playerY = 200, .tier = 2, .frames = 200,
         .shotFrames = family::joined({0, 32, 64, 96, 160, 192}, family::everyNth(128, 156, 4)),
         .shots = {{0, 392, 400, -8, 0, 72, 200, 3, 0, 0}, {32, 360, 449, -8, 0, 72, 200, 3, 0, 0}}},
        // Struck 13 frames into its charge (state 14), it slides back and walks again;
        // no burst follows, and the next attack is due only at frame 288.
        {.name = "walking soldier struck during its charge loses the attack",
         .stage = "test_enemies", .keepLeft = 0, .keepRight = 1024, .cameraX = 0,
         .playerX = 900, .playerY = 200, .tier = 0, .frames = 210,
         .effects = {{11, {96}}, {10, {}}},
         .samples = {{109, 0x2004, 0, fState, 14}, {110, 0x2004, 0, fState, 0}, {110, 0x2004, 0, fPosX, 304},
                     {129, 0x2004, 0, fState, 0}},
         .actions = {{110, [](World&) { strike(World::find(0x2004)); }}}},
        {.name = "walking soldier off screen stands frozen",
         .stage = "test_enemies", .keepLeft = 0, .keepRight = 1024, .cameraX = 4096,
         .playerX = 900, .playerY = 200, .tier = 2, .frames = 200,
         // It still drops onto the floor; it never walks or fires.
         .samples = {{199, 0x2004, 0, fPosX, 416}, {199, 0x2004, 0, fPosY, 465}},
         .check = [](World& w) { EXPECT_TRUE(w.effects.empty()); }},
        {.name = "hovering shooter lobs toward the player every 128 frames, 2 then 3 pixels a frame",
         .stage = "test_enemies", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1300, .playerY = 200, .tier = 0, .frames = 300,
         .shotFrames = {32, 160, 288},
         .shots = {{32, 1552, 224, -2, 1, 64, 100, 3, 0, 0}, {160, 1552, 224, -3, 1, 64, 100, 3, 0, 0},
                   {288, 1552, 224, -2, 1, 64, 100, 3, 0, 0}},
         .effects = {{10, {32, 160, 288}}}},
        {.name = "hovering shooter on tier 2 every 36 frames, toward the player on the right",
         .stage = "test_enemies", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1800, .playerY = 200, .tier = 2, .frames = 150,
         .shotFrames = {32, 68, 104, 140},
         .shots = {{32, 1584, 224, 2, 1, 64, 100, 3, 0, 0}, {68, 1584, 224, 3, 1, 64, 100, 3, 0, 0},
                   {104, 1584, 224, 2, 1, 64, 100, 3, 0, 0}}},
        // Knocked back by a touch (4 pixels a frame), it eases to rest one
        // step every 4 frames: 3 + 2 + 1 pixels for 4 frames each.
        {.name = "hovering shooter knocked back drifts to rest",
         .stage = "test_enemies", .keepLeft = 1024, .keepRight = 2048, .cameraX = 1024,
         .playerX = 1300, .playerY = 200, .tier = 0, .frames = 40,
         .shotFrames = {32},
         .samples = {{0, 0x2002, 0, fPosX, 1571}, {3, 0x2002, 0, fPosX, 1580}, {11, 0x2002, 0, fPosX, 1592},
                     {39, 0x2002, 0, fPosX, 1592}, {39, 0x2002, 0, fVelX, 0}},
         .prepare = [](World&) { actor[fVelX][World::find(0x2002)] = 4; }},
        {.name = "hovering shooter off screen neither drifts nor fires",
         .stage = "test_enemies", .keepLeft = 1024, .keepRight = 2048, .cameraX = 4096,
         .playerX = 1300, .playerY = 200, .tier = 2, .frames = 150,
         .samples = {{149, 0x2002, 0, fPosX, 1568}, {149, 0x2002, 0, fVelX, 3}},
         .prepare = [](World&) { actor[fVelX][World::find(0x2002)] = 3; }},
        // Struck before frame 0, it wakes in frame 0 and sprays from frame 60
        // to 118 on even frames, back at rest from frame 119. (On tier 0 the
        // chain's 12 damage would destroy it outright: it has 12 hit points.)
        {.name = "sprayer wakes when struck and sprays for one spell",
         .stage = "test_enemies", .keepLeft = 2048, .keepRight = 3072, .cameraX = 2048,
         .playerX = 2300, .playerY = 200, .tier = 1, .frames = 200,
         .shotFrames = family::everyNth(60, 118, 2),
         .effects = {{11, {0}}, {10, family::everyNth(60, 116, 4)}},
         .samples = {{0, 0x2005, 0, fState, 1}, {118, 0x2005, 0, fState, 119}, {119, 0x2005, 0, fState, 0},
                     {119, 0x2005, 0, fPosX, 2592}, {119, 0x2005, 0, fImageNo, 786}, {199, 0x2005, 0, fState, 0}},
         .prepare = [](World&) { strike(World::find(0x2005)); },
         .check =
             [](World& w) {
                 for (const ShotRecord& s : w.shots) {
                     // From the trembling body (random(5) - 2: -2 to +3 about
                     // home), arcing left toward the player.
                     EXPECT_GE(s.x, 2590);
                     EXPECT_LE(s.x, 2595);
                     EXPECT_EQ(s.y, 388);
                     EXPECT_GE(s.velX, -4);
                     EXPECT_LE(s.velX, -1);
                     EXPECT_EQ(s.flags, 2);
                 }
             }},
        {.name = "sprayer left alone on tier 0 never wakes",
         .stage = "test_enemies", .keepLeft = 2048, .keepRight = 3072, .cameraX = 2048,
         .playerX = 2300, .playerY = 200, .tier = 0, .frames = 200,
         .check = [](World& w) { EXPECT_TRUE(w.effects.empty()); }},
        {.name = "sprayer on tier 2 is always awake, with spells of 240 frames",
         .stage = "test_enemies", .keepLeft = 2048, .keepRight = 3072, .cameraX = 2048,
         .playerX = 2300, .playerY = 200, .tier = 2, .frames = 300,
         .shotFrames = family::everyNth(60, 118, 2),
         .effects = {{11, {0, 240}}},
         .samples = {{238, 0x2005, 0, fState, 239}, {239, 0x2005, 0, fState, 0}, {240, 0x2005, 0, fState, 1}}},
        // Off screen it still wakes and sprays (only its sound is limited to
        // the window): its shots vanish at once, and it trembles.
        {.name = "sprayer off screen sprays unheard",
         .stage = "test_enemies", .keepLeft = 2048, .keepRight = 3072, .cameraX = 5120,
         .playerX = 2300, .playerY = 200, .tier = 2, .frames = 100,
         .effects = {{11, {0}}, {10, {}}},
         .samples = {{99, 0x2005, 0, fState, 100}}},
        {.name = "mine drops to the floor in one frame and throws eight arcs every 32",
         .stage = "test_enemies", .keepLeft = 3072, .keepRight = 4096, .cameraX = 3072,
         .playerX = 3300, .playerY = 200, .tier = 0, .frames = 65,
         .shotFrames = family::volleys({0, 32, 64}, 8),
         .effects = {{10, {0, 32, 64}}},
         .samples = {{0, 0x201C, 0, fPosY, 496}, {4, 0x201C, 0, fImageNo, 1057}},
         .check =
             [](World& w) {
                 for (const ShotRecord& s : w.shots) {
                     EXPECT_EQ(s.x, 3616);
                     EXPECT_EQ(s.y, 482);
                     EXPECT_GE(s.velX, -2);
                     EXPECT_LE(s.velX, 2);
                     EXPECT_EQ(s.image, 80);
                 }
             }},
        {.name = "mine off screen stays where it was put",
         .stage = "test_enemies", .keepLeft = 3072, .keepRight = 4096, .cameraX = 0,
         .playerX = 3300, .playerY = 200, .tier = 0, .frames = 65,
         .samples = {{64, 0x201C, 0, fPosY, 160}}},
        // Resting on the floor, the patroller starts at twice its walking
        // speed (the template's facing 2), turns at the low wall at frame 56
        // and walks back at 2.
        {.name = "patroller walks at 4 until its first turn, 2 after it",
         .stage = "test_enemies", .keepLeft = 4096, .keepRight = 5120, .cameraX = 4096,
         .playerX = 4400, .playerY = 200, .tier = 0, .frames = 121,
         .samples = {{0, 0x200D, 0, fVelX, 4},    {55, 0x200D, 0, fPosX, 4860}, {56, 0x200D, 0, fPosX, 4864},
                     {56, 0x200D, 0, fVelX, -2},  {56, 0x200D, 0, fParam1, -1}, {56, 0x200D, 0, fImageNo, 793},
                     {120, 0x200D, 0, fPosX, 4736}, {20, 0x200D, 0, fImageNo, 793 | 0x4000},
                     {120, 0x200D, 0, fPosY, 480}}},
        {.name = "patroller on tier 1 lobs a shot every 64 frames along its walk",
         .stage = "test_enemies", .keepLeft = 4096, .keepRight = 5120, .cameraX = 4096,
         .playerX = 4400, .playerY = 200, .tier = 1, .frames = 129,
         .shotFrames = {0, 64, 128},
         .shots = {{0, 4640, 464, 0, 1, 72, 200, 0, 0, 0}, {64, 4844, 464, -2, 1, 72, 200, 0, 0, 0}},
         .effects = {{10, {0, 64, 128}}}},
        // On tier 2 it stands and fires four straight shots at the start of
        // every 64 frames; the very first still carries the doubled facing.
        {.name = "patroller on tier 2 stands and fires straight at the player",
         .stage = "test_enemies", .keepLeft = 4096, .keepRight = 5120, .cameraX = 4096,
         .playerX = 4400, .playerY = 200, .tier = 2, .frames = 80,
         .shotFrames = {0, 4, 8, 12, 64, 68, 72, 76},
         .shots = {{0, 4648, 464, 8, 1, 72, 200, 3, 0, 0}, {4, 4636, 464, -4, 1, 72, 200, 3, 0, 0}},
         .samples = {{79, 0x200D, 0, fPosX, 4640}, {79, 0x200D, 0, fParam1, -1}}},
        // With a clear line: rest 30, aim, charge 30 (+1 to strike), strike
        // 31 frames (the player, standing in the locked spot, is hurt), aim.
        {.name = "sniper locks a clear spot, charges and strikes it",
         .stage = "test_enemies", .keepLeft = 5120, .keepRight = 6144, .cameraX = 5120,
         .playerX = 5984, .playerY = 511, .tier = 0, .frames = 100,
         .effects = {{13, {30, 93}}, {11, {31, 94}}, {10, {62}}},
         .samples = {{31, 0x2010, 0, fState, 2},  {31, 0x2010, 0, fAreaW, 5984}, {31, 0x2010, 0, fAreaH, 471},
                     {61, 0x2010, 0, fState, 2},  {62, 0x2010, 0, fState, 3},    {62, 0x2010, 0, fImageNo, 795},
                     {93, 0x2010, 0, fState, 1},  {93, 0x2010, 0, fImageNo, 794}},
         .check = [](World&) { EXPECT_EQ(playerField(fAux7), 18); }},  // 4 halved on tier 0
        // Struck 8 frames into its charge it holds for the 20 frames of hit
        // recovery (it is never knocked back) and then charges on from
        // where it was, striking 20 frames late.
        {.name = "sniper struck while charging pauses and resumes",
         .stage = "test_enemies", .keepLeft = 5120, .keepRight = 6144, .cameraX = 5120,
         .playerX = 5984, .playerY = 511, .tier = 1, .frames = 90,
         .effects = {{13, {30}}, {11, {31}}, {10, {82}}},
         .samples = {{59, 0x2010, 0, fState, 2}, {59, 0x2010, 0, fFineVelX, 8}, {59, 0x2010, 0, fPosX, 5792},
                     {81, 0x2010, 0, fState, 2}, {82, 0x2010, 0, fState, 3}},
         .actions = {{40, [](World&) { strike(World::find(0x2010)); }}}},
        {.name = "sniper without a clear line keeps aiming and never charges",
         .stage = "test_enemies", .keepLeft = 5120, .keepRight = 6144, .cameraX = 5120,
         .playerX = 5344, .playerY = 511, .tier = 0, .frames = 300,
         .effects = {{13, {30}}, {11, {}}, {10, {}}},
         .samples = {{299, 0x2010, 0, fState, 1}},
         .check = [](World&) { EXPECT_EQ(playerField(fAux7), 20); }},
        {.name = "sniper off screen rests",
         .stage = "test_enemies", .keepLeft = 5120, .keepRight = 6144, .cameraX = 0,
         .playerX = 5984, .playerY = 511, .tier = 0, .frames = 100,
         .samples = {{99, 0x2010, 0, fState, 0}},
         .check = [](World& w) { EXPECT_TRUE(w.effects.empty()); }},
        // One flyer at a time, the first after 121 frames, entering from the
        // screen edge farther from the player; the next only after it left.
        {.name = "flyer spawner sends one flyer at a time from the far edge",
         .stage = "test_enemies", .keepLeft = 6144, .keepRight = 7168, .cameraX = 6144,
         .playerX = 6400, .playerY = 300, .tier = 0, .frames = 330,
         .effects = {{18, {121, 322}}},
         // The first flyer starts at 6816 (moved 4 by its own first update),
         // 96 above the player's feet, and leaves the window after frame 320.
         .samples = {{121, 0x2016, 0, fPosX, 6812}, {121, 0x2016, 0, fPosY, 204},
                     {121, 0x2016, 0, fAngle, -256}, {320, 0x2016, 0, fPosX, 6016}},
         .prepare = [](World&) { playerField(fState) = 11; },  // hurt: nothing touches her
         .check = [](World&) { EXPECT_EQ(World::count(0x2016), 1); }},
    };
    for (const RhythmCase& c : cases) family::runRhythmCase(c);
}

TEST(EnemyFamily, MineDropsAnyDistanceInOneFrame) {
    World w;
    std::string error;
    ASSERT_TRUE(w.start("test_enemies", 3300, 200, 0, &error)) << error;
    w.keepOnly(3072, 4096);
    w.setCamera(3072, 0);
    const int mine = World::find(0x201C);
    for (int32_t startY : {-40, 96, 300, 495, 496}) {
        actor[fPosY][mine] = startY;
        w.step();
        EXPECT_EQ(actor[fPosY][mine], 496) << "from " << startY;
    }
}

}  // namespace
