// The final boss and its orbs on their arena (floor under y 384, the boss
// waiting at y 328): the wait, the choices on landing, the dash and the
// lunge, the four forms with their title-card requests, voices, pillars,
// boulders and orbs, form 3's full guard, the orb's flight, the hit-stop
// after a guarded blow, and both defeat paths.
#include <gtest/gtest.h>

#include "actors/run_world.h"
#include "boss_support.h"
#include "flow/runstage.h"
#include "platform/kit.h"
#include "replay/replay_run.h"

namespace {

using bossfight::Span;
using bossfight::stateSpans;
using bossfight::VoiceRecord;
using family::ShotRecord;
using family::World;

// World::find and World::count compare the whole fKind word, so these constants carry 0x2000 on
// top of the type number that spawnActor takes: spawning 0x24 gives an actor whose kind reads
// 0x2024.
constexpr int32_t kBoss = 0x2017;
constexpr int32_t kOrb = 0x2024;
constexpr int32_t kPillar = 0x2018;
constexpr int32_t kBoulder = 0x2019;
constexpr int32_t kShockWave = 0x200B;
constexpr int32_t kFigure = 0x2023;
// Unlike the constants above, this is a bit in a shot's flags, not an actor kind; the orb's shots
// are expected to carry 2 | 0x2000.
constexpr int32_t kFine = 0x2000;

std::vector<int> voicesOf(const std::vector<VoiceRecord>& heard, int voice) {
    std::vector<int> out;
    for (const VoiceRecord& v : heard)
        if (v.voice == voice) out.push_back(v.frame);
    return out;
}

// The boss standing in the fight (state 1) with its feet one pixel into
// the floor, so that its next frame is a landing.
int standBoss(int32_t x, int32_t hp) {
    // Call it only on a started world whose stage has spawned the boss, since the slot found is
    // used as an index straight away.
    const int b = World::find(kBoss);
    actor[fPosX][b] = x;
    // The landing lifts the boss back by one pixel, so after the next step y reads 329, not 330.
    actor[fPosY][b] = 330;
    actor[fVelX][b] = 0;
    actor[fVelY][b] = 0;
    actor[fState][b] = 1;
    // fParam1 is the boss's pattern counter, the "c" in the comments below. Starting it at 0 lets
    // a test convert frames into counter values.
    actor[fParam1][b] = 0;
    // The waiting boss has a box width of 0. Setting state 1 by hand skips the waking step that
    // would widen it, so the width is set here too.
    actor[fBoxW][b] = 64;
    actor[fHp][b] = hp;
    return b;
}

// Frees the shots in flight but leaves the World's shot log as it is, so a test that counts later
// shots still has to filter the log by frame.
void clearShots() {
    for (int i = 0; i < kActorSlots; ++i)
        if (actor[fKind][i] == 0x2003) freeSlot(i);
}

TEST(FinalBoss, WaitsUntouchableUntilThePlayerComesNear) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 160, 383, 0, 0));
    const int b = World::find(kBoss);
    ASSERT_GE(b, 0);
    w.run(200);  // x 928 is beyond the active window of camera 0
    EXPECT_EQ(actor[fState][b], 0);
    EXPECT_EQ(actor[fPosY][b], 328);
    EXPECT_EQ(actor[fBoxW][b], 0);
    EXPECT_EQ(actor[fParam1][b], 0);
    EXPECT_EQ(actor[fResult][w.player], -1);

    // Only the camera moves; the player is still at x 160. The boss at 928 now lies 608 from the
    // camera's left edge, and its counter starts to run.
    w.setCamera(320, 0);
    w.step();
    EXPECT_EQ(actor[fResult][w.player], -1);
    w.step();  // c 2: the appearance dialogue
    EXPECT_EQ(actor[fResult][w.player], 0x8004);
    // World::step runs only actors and particles and never answers a request, so the test itself
    // puts back the -1 that World::start set.
    actor[fResult][w.player] = -1;
    w.run(5);
    EXPECT_EQ(actor[fState][b], 0);
    w.step();  // c 8: into the fight
    EXPECT_EQ(actor[fState][b], 1);
    EXPECT_EQ(actor[fBoxW][b], 64);
    EXPECT_EQ(actor[fVelY][b], -8);
    EXPECT_EQ(actor[fParam1][b], 0);
}

// Each case lands the boss once and checks what it picked in that same frame. The distances to the
// player are 400, 100, 50, 240 and 240; the last two differ only in hit points, which shows that
// 120 overrides the choice by distance.
TEST(FinalBoss, ChoiceOnLandingByDistance) {
    struct Case {
        const char* name;
        int32_t bossX, playerX, hp;
        int32_t state, velX, velY, target;
        int effect;
    };
    // The dash target lies 128 past the player as seen from the boss: 540 - 128 = 412. Near the
    // wall it would be 150 - 128 = 22, which is refused. On the landing frame the dash still has
    // velX 4, away from its target.
    const Case cases[] = {
        {"far: a leap straight up", 640, 240, 160, 1, 0, -7, 0, 3},
        {"near: a dash to 128 beyond the player", 640, 540, 160, 2, 4, 0, 412, 4},
        {"near a wall: the dash target is out, so a leap", 200, 150, 160, 1, 0, -7, 0, 3},
        {"middle distance: the lunge", 640, 400, 160, 3, 0, 0, 0, 0},
        {"hurt to 120: the pillar form (its card comes next frame)", 640, 400, 120, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", c.playerX, 383, 0, 320));
        const int b = standBoss(c.bossX, c.hp);
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 1, &heard);
        EXPECT_EQ(actor[fState][b], c.state);
        EXPECT_EQ(actor[fPosY][b], 329);
        // For states 3 and 4 the zero velocities in the table are fillers, not expectations;
        // likewise the target counts only for state 2.
        if (c.state != 3 && c.state != 4) {
            EXPECT_EQ(actor[fVelX][b], c.velX);
            EXPECT_EQ(actor[fVelY][b], c.velY);
        }
        if (c.state == 2) {
            EXPECT_EQ(actor[fParam2][b], c.target);
            EXPECT_EQ(voicesOf(heard, 22), std::vector<int>{0});
        }
        // Effects are numbered from 1, so 0 in the table means that no sound is checked.
        if (c.effect) {
            EXPECT_EQ(w.effectFrames(c.effect), std::vector<int>{0});
        }
        EXPECT_EQ(bossPhase, 0);
    }
}

TEST(FinalBoss, DashTooFastToTouchBelowTheHardestTier) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 540, 383, tier, 320));
        const int b = standBoss(640, 160);
        w.step();
        ASSERT_EQ(actor[fState][b], 2);
        bool untouchable = false;
        int dashFrames = 0;
        // The limit of 400 keeps a dash that never ends from hanging the test. The step that
        // returns the boss to state 1 is counted too, so the expected 180 includes it.
        while (actor[fState][b] == 2 && dashFrames < 400) {
            ++dashFrames;
            w.step();
            if (actor[fBoxW][b] == 0) untouchable = true;
            // The state is tested again after the step because the last step has already put the
            // height back to 80.
            if (tier == 2 && actor[fState][b] == 2) {
                EXPECT_EQ(actor[fAreaH][b], 112);
            }
        }
        EXPECT_EQ(dashFrames, 180);
        EXPECT_EQ(actor[fState][b], 1);
        EXPECT_EQ(untouchable, tier < 2);
        EXPECT_EQ(actor[fBoxW][b], 64);
        EXPECT_EQ(actor[fAreaH][b], 80);
        EXPECT_EQ(actor[fVelY][b], -4);
        EXPECT_EQ(World::count(kShockWave), tier == 2 ? 2 : 0);
    }
}

TEST(FinalBoss, LungeStrikesTheFloorThenFiresItsStream) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, tier, 320));
        const int b = standBoss(640, 160);
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 1, &heard);
        ASSERT_EQ(actor[fState][b], 3);
        clearShots();
        // Counter value c runs in frame start + c - 1, so the floor strike at start + 23 is c 24,
        // and the first shots at start + 91 and start + 89 are c 92 and c 90.
        const int start = w.frame;  // c 1
        bossfight::runHearing(w, 150, &heard);
        EXPECT_EQ(actor[fState][b], 1);
        EXPECT_EQ(actor[fVelX][b], 4) << "it backs away, facing the player as it had";
        EXPECT_EQ(voicesOf(heard, 23), std::vector<int>{start});
        EXPECT_EQ(w.effectFrames(12).front(), start + 23);
        const std::vector<ShotRecord> stream = family::shotsBetween(w.shots, start, start + 150);
        if (tier == 2) {
            ASSERT_EQ(stream.size(), 2u + 2u * 58u);
            EXPECT_EQ(stream[0].frame, start + 89);
            EXPECT_EQ(stream[0].trail, 480);
        } else {
            ASSERT_EQ(stream.size(), 15u);  // c 92, 96, ... 148
            EXPECT_EQ(stream[0].frame, start + 91);
            EXPECT_EQ(stream[0].trail, 320);
        }
        EXPECT_EQ(stream[0].x, 640 - 32);
        EXPECT_EQ(stream[0].velX, -16);
    }
}

// One world is carried through all the forms, so the order matters: each part lowers the hit
// points to the next threshold (120, 80, 40) and waits for the boss to reach a point where it
// changes state. Each card request is cleared before the next is checked.
TEST(FinalBoss, FourFormsByHitPoints) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, 0, 320));
    const int b = standBoss(640, 120);
    std::vector<VoiceRecord> heard;

    // Form 1: the title card, then a marching row of pillars.
    bossfight::runHearing(w, 1, &heard);
    ASSERT_EQ(actor[fState][b], 4);
    EXPECT_EQ(bossPhase, 0);
    bossfight::runHearing(w, 1, &heard);  // c 1
    EXPECT_EQ(bossPhase, 1);
    // The card requests follow the phase: 0x8000 for phase 1, 0x8001 for phase 2, 0x8002 for phase
    // 3. Phase 0 asks for no card here.
    EXPECT_EQ(actor[fResult][w.player], 0x8000);
    EXPECT_EQ(w.effectFrames(21), std::vector<int>{1});
    EXPECT_EQ(voicesOf(heard, 24), std::vector<int>{1});
    EXPECT_EQ(voicesOf(heard, 21), std::vector<int>{1});
    actor[fResult][w.player] = -1;
    const int32_t facing = actor[fParam3][b];
    EXPECT_EQ(facing, -1);
    // During this form fFineVelY holds a pillar position rather than a speed. It starts 48 behind
    // the boss, so steps of 48 along the facing give 688 - 48 = 640 for the first pillar and 592
    // for the second.
    EXPECT_EQ(actor[fFineVelY][b], 640 + 48);
    w.run(14);  // c 15: the first pillar rises under the boss's own x
    ASSERT_EQ(World::count(kPillar), 1);
    const int p = World::find(kPillar);
    EXPECT_EQ(actor[fHomeX][p], 640);
    EXPECT_EQ(actor[fHomeY][p], 736);
    EXPECT_EQ(actor[fParam1][p], -1);
    w.run(16);
    EXPECT_EQ(World::count(kPillar), 2);
    EXPECT_EQ(actor[fHomeX][World::find(kPillar, 1)], 640 - 48);
    EXPECT_EQ(actor[fResult][w.player], -1) << "the card is asked for once";
    // It rises to hover about y 200, swoops at c 192 and lands: the
    // pattern starts over while it has more than 80.
    const int restart = bossfight::framesUntil(w, 400, [&] { return actor[fParam1][b] == 0; });
    ASSERT_GT(restart, 0);
    EXPECT_EQ(actor[fState][b], 4);
    EXPECT_EQ(bossPhase, 1);

    // Form 2 at its next landing.
    actor[fHp][b] = 80;
    actor[fHomeX][w.player] = 1;  // facing right, whatever struck it so far
    const int form2 = bossfight::framesUntil(w, 400, [&] { return actor[fState][b] == 5; });
    ASSERT_GT(form2, 0);
    bossfight::runHearing(w, 1, &heard);
    EXPECT_EQ(bossPhase, 2);
    EXPECT_EQ(actor[fResult][w.player], 0x8001);
    EXPECT_EQ(voicesOf(heard, 25).size(), 1u);
    actor[fResult][w.player] = -1;
    // The counter goes from 1 to 48, past the last boulder; the even values 2 to 46 make 23.
    w.run(47);
    // Boulders from every even c up to 46, from the screen edge behind the
    // player (who faces right: the left edge), rolling toward the player.
    EXPECT_EQ(World::count(kBoulder), 23);
    for (int i = 0; i < World::count(kBoulder); ++i) {
        const int r = World::find(kBoulder, i);
        EXPECT_EQ(actor[fHomeY][r], 352);
        // With the camera at 320 the boulders start 32 to 96 outside the left screen edge, between
        // x 224 and 288.
        EXPECT_GE(actor[fHomeX][r], 320 - 96);
        EXPECT_LE(actor[fHomeX][r], 320 - 32);
        EXPECT_GT(actor[fVelX][r], 0);
    }

    // Form 3 once grounded and still.
    actor[fHp][b] = 40;
    const int form3 = bossfight::framesUntil(w, 600, [&] { return actor[fState][b] == 6; });
    ASSERT_GT(form3, 0);
    bossfight::runHearing(w, 1, &heard);
    EXPECT_EQ(bossPhase, 3);
    EXPECT_EQ(actor[fResult][w.player], 0x8002);
    EXPECT_EQ(voicesOf(heard, 26).size(), 1u);
    EXPECT_EQ(actor[fAreaH][b], 112);
    // Keep the position now, because the orb is measured from here and the boss reappears
    // elsewhere at c 80.
    const int32_t bx = actor[fPosX][b];
    const int32_t by = actor[fPosY][b];
    w.run(63);  // c 64: the orb
    ASSERT_EQ(World::count(kOrb), 1);
    const int orb = World::find(kOrb);
    EXPECT_EQ(actor[fHomeX][orb], bx);
    EXPECT_EQ(actor[fHomeY][orb], by - 64);
    // An orb's fAreaW holds the slot of the boss it belongs to, not a width. Tests that spawn an
    // orb by hand must fill it in.
    EXPECT_EQ(actor[fAreaW][orb], b);
    w.run(16);  // c 80: it reappears beyond the player
    EXPECT_EQ(actor[fState][b], 1);
    EXPECT_EQ(actor[fPosY][b], 160);
    // The phase outlasts the pattern: the state is back to 1 while the form stays 3.
    EXPECT_EQ(bossPhase, 3);
}

TEST(FinalBoss, InFormThreeOnlyItsOrbsHurtIt) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, 0, 320));
    const int b = standBoss(640, 40);
    // Setting the phase by hand brings the guard into force without playing through the earlier
    // forms.
    bossPhase = 3;
    w.step();
    clearShots();
    bossfight::stepStrikingActor(w, b);
    EXPECT_EQ(actor[fHp][b], 40) << "guarded";
    EXPECT_EQ(actor[fGuardHits][b], 1);
    w.run(30);

    // An orb of its own, destroyed by the chain: the boss is struck and stunned.
    const int orb = spawnActor(400, 200, 0x24);
    ASSERT_GE(orb, 0);
    actor[fAreaW][orb] = b;
    actor[fVelY][orb] = 1;
    bossfight::stepStrikingActor(w, orb);
    EXPECT_EQ(actor[fHp][orb], 0);
    // A destroyed orb keeps its slot for 20 more steps. Only on the 21st does it vanish and cost
    // the boss 8 hit points, 40 to 32.
    w.run(20);
    EXPECT_EQ(actor[fKind][orb], kOrb);
    w.step();
    EXPECT_EQ(actor[fKind][orb], 0);
    EXPECT_EQ(actor[fHp][b], 32);
    EXPECT_EQ(actor[fState][b], 7);
    EXPECT_EQ(actor[fHitTimer][b], 20);
    // The stun counts on from the counter it had and ends past 40.
    const int32_t c = actor[fParam1][b];
    // The stun does not restart the counter. From c 10 it lasts 31 steps, up to 41; from c 50 it
    // ends on the very next step.
    const int left = bossfight::framesUntil(w, 100, [&] { return actor[fState][b] != 7; });
    EXPECT_EQ(left, std::max(1, 41 - c));
    EXPECT_EQ(actor[fState][b], 1);
}

TEST(FinalBoss, OrbSinksThenRisesAwayFiringItsFan) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        // Camera 0: the boss beyond the window keeps waiting.
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, tier, 0));
        const int b = World::find(kBoss);
        const int orb = spawnActor(640, 200, 0x24);
        actor[fAreaW][orb] = b;
        actor[fVelY][orb] = 1;
        // Sinking from y 200 at a pixel a step, the orb reaches 297 after 97 steps and stops
        // there.
        w.run(97);
        EXPECT_EQ(actor[fPosY][orb], 297) << "a pixel a frame down";
        EXPECT_EQ(actor[fVelY][orb], 0);
        // k only selects the exact velocity checks below, which are made for tier 0; tier 2 checks
        // just the number of shots and the flags.
        const int k = tier == 2 ? 7 : 4;
        const std::vector<ShotRecord> first = bossfight::shotsAt(w, 4);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].flags, 2 | kFine);
        if (k == 4) {
            // Angles 784 and 752 lie 16 to either side of 768, straight up on a circle of 1024.
            // That is about 5.6 degrees, so a speed of 768 splits into 75 sideways and 764 upward.
            EXPECT_EQ(first[0].fineVelX, 75);  // angle 784
            EXPECT_EQ(first[0].fineVelY, -764);
            EXPECT_EQ(first[1].fineVelX, -75);  // angle 752
        }
        const int gone = bossfight::framesUntil(w, 400, [&] { return actor[fKind][orb] != kOrb; });
        ASSERT_GT(gone, 0);
        EXPECT_EQ(actor[fHp][b], 160) << "an orb lost off the top costs the boss nothing";
        EXPECT_EQ(actor[fState][b], 0);
    }
}

TEST(FinalBoss, GuardedBlowFreezesTheGameOnce) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, 0, 320));
    const int b = standBoss(640, 160);
    // The boss still has 160 hit points here, so the guard follows from the phase and not from the
    // damage taken.
    bossPhase = 3;
    w.step();
    clearShots();
    bossfight::stepStrikingActor(w, b);
    ASSERT_EQ(actor[fGuardHits][b], 1);
    std::vector<int> stops;
    for (int i = 1; i <= 30; ++i) {
        // The freeze shows only on the kit's clock: a step that moves it by exactly 160 ms counts
        // as a stop. Steps are numbered from 1 after the blow, and only the ninth may freeze.
        const int32_t before = kitMillis();
        w.step();
        if (kitMillis() - before == 160) stops.push_back(i);
    }
    EXPECT_EQ(stops, std::vector<int>{9});
}

// The first step takes the boss to 0 hit points and the second picks the path. The figure replaces
// the boss on tier 0 and in time attack; otherwise the boss keeps its slot and asks for the
// closing dialogue itself.
TEST(FinalBoss, DefeatPaths) {
    struct Case {
        const char* name;
        int32_t tier, playMode;
        bool figure;
        int32_t result;
    };
    const Case cases[] = {{"tier 0, normal game: the figure", 0, 1, true, 0x8009},
                          {"tier 1, normal game: the closing dialogue", 1, 1, false, 0x8008},
                          {"tier 2, normal game: the closing dialogue", 2, 1, false, 0x8008},
                          {"tier 1, time attack: the figure", 1, 2, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_final", 400, 383, c.tier, 320));
        actor[fPlayMode][w.player] = c.playMode;
        const int b = standBoss(640, 7);  // the gauge rule ends it at once
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 1, &heard);
        EXPECT_EQ(actor[fHp][b], 0);
        bossfight::runHearing(w, 1, &heard);
        if (c.figure) {
            EXPECT_EQ(actor[fKind][b], 0);
            ASSERT_EQ(World::count(kFigure), 1);
            EXPECT_EQ(voicesOf(heard, 28).size(), 1u);
            const int figure = World::find(kFigure);
            // The figure may already have run when it is first seen, so its age is added to the
            // steps counted afterwards; the total must be 129 either way.
            const int ownFrames = actor[fAge][figure];
            const int ended = bossfight::framesUntil(w, 300, [&] { return actor[fResult][w.player] != -1; });
            EXPECT_EQ(ended + ownFrames, 129);
            EXPECT_EQ(actor[fResult][w.player], c.result);
        } else {
            EXPECT_EQ(actor[fKind][b], kBoss) << "it stays in place";
            EXPECT_EQ(World::count(kFigure), 0);
            EXPECT_EQ(actor[fResult][w.player], c.result);
            EXPECT_EQ(actor[fTimeLeft][w.player], 180);
            // Both fields are overwritten first, so that the checks below can pass only if the
            // next step writes them again.
            actor[fResult][w.player] = -1;
            actor[fTimeLeft][w.player] = 3;
            w.step();
            EXPECT_EQ(actor[fResult][w.player], c.result) << "asked for again every frame";
            EXPECT_EQ(actor[fTimeLeft][w.player], 180);
        }
    }
}

}  // namespace

// --- The whole stage loop in the normal game ----------------------------------

namespace finalrun {

constexpr uint32_t kJumpBit = 0x10;

// The result stays -1 when the stage source fails to load, which the test's check for 3 then
// reports.
struct Outcome {
    int32_t result = -1;
    bool closingVoice = false;  // voice 27 of the closing dialogue
    bool figure = false;
    bool bossStayed = false;
};

// The final boss's arena as a normal-game stage of the given tier, JUMP
// tapped every few frames (it ends each dialogue), and the boss's hit points
// taken away once it has woken and the appearance dialogue is over.
Outcome defeatInNormalGame(int32_t tier) {
    // Unlike World, this runs the real stage loop through runStage, so the boss's requests are
    // answered and the dialogues play out.
    runworld::startKit();
    headlessReset();
    setConfigDefaults(true);
    bossfight::loadVoiceClips();
    for (int n = 0; n < kVoiceCount; ++n) mixerStop(voiceHandle[n]);  // nothing left from an earlier run
    Outcome out;
    const std::string stage = std::string(TOVALINE_SOURCE_DIR) + "/content/stages/test_boss_final.txt";
    if (!loadStageSource(stage.c_str(), 15)) return out;
    runworld::placeAt(700, 383, true, tier);
    // The button source and the closing limit both count from this value, so pumps already made do
    // not matter.
    const int64_t base = headlessPumpCount();
    // JUMP is down for one pump in six and up for the other five, so each tap is a new press. With
    // a base of 100 it is down at pumps 103, 109 and so on.
    headlessSetPadSource([base](int64_t pump) { return (pump - base) % 6 == 3 ? kJumpBit : 0u; });
    // A stage that never ends is closed after 6000 pumps instead of hanging the test.
    headlessCloseAtPump(base + 6000);
    bool struck = false;
    setStageFrameHook([&] {
        const int b = findKind(0x2017);
        // State 1 means that the wait is over, and struck makes this happen only once.
        if (!struck && b >= 0 && actor[fState][b] == 1 && stageLoop.frame > 60) {
            actor[fHp][b] = 0;
            // No recovery from an earlier blow may still be running when the hit points reach 0.
            actor[fHitTimer][b] = 0;
            struck = true;
        }
        // The voice and the figure last only part of the stage, so they are polled every frame and
        // the flags stay set once seen.
        if (voicePlaying(27)) out.closingVoice = true;
        if (findKind(0x2023) >= 0) out.figure = true;
        if (struck && b >= 0) out.bossStayed = true;
    });
    out.result = runStage(15);
    // The hook refers to local variables of this function, so it must be removed before they go
    // out of scope.
    setStageFrameHook(nullptr);
    return out;
}

}  // namespace finalrun

// All three tiers finish with result 3, so the result alone cannot tell the paths apart; the
// closing voice and the figure do that.
TEST(FinalBoss, NormalGameDefeatOnTiersOneAndTwoEndsThroughTheClosingDialogue) {
    for (int32_t tier : {1, 2}) {
        SCOPED_TRACE(tier);
        const finalrun::Outcome o = finalrun::defeatInNormalGame(tier);
        EXPECT_EQ(o.result, 3);
        EXPECT_TRUE(o.closingVoice) << "interlude 8 spoke";
        EXPECT_FALSE(o.figure);
        EXPECT_TRUE(o.bossStayed) << "the boss stays in its slot to the end";
    }
    const finalrun::Outcome o = finalrun::defeatInNormalGame(0);
    EXPECT_EQ(o.result, 3) << "tier 0: the figure ends the stage through the tally";
    EXPECT_FALSE(o.closingVoice);
    EXPECT_TRUE(o.figure);
}
