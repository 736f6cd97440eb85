// The final boss and its orbs. A fighter of the player's own size who
// fights in four forms, chosen by its remaining hit points: form 0 leaps,
// dashes and lunges; form 1 hovers and raises a marching row of pillars;
// form 2 calls boulders in from behind the player; form 3 can no longer be
// hurt directly and must be worn down by destroying the orbs it releases.
// Each new form freezes play for its title card and is announced aloud;
// `bossPhase` holds the form for the head-up display.
//
// States: 0 waiting, 1 leaping, 2 dashing, 3 lunging, 4 pillar form,
// 5 boulder form, 6 orb summons, 7 stunned (set from outside when an orb
// is destroyed). param1 is the state's frame counter c, param2 the dash
// target, param3 the facing, fineVelX the firing-pose frames (the pose's
// image waits in imageNo), fineVelY the pillar cursor or the boulder side.
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/pool.h"
#include "actors/solid_steps.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

using boss::cycle;
using boss::dirOf;
using boss::magnitude;

constexpr int32_t kOrbType = 0x24;
constexpr int32_t kPillarType = 0x18;
constexpr int32_t kBoulderType = 0x19;
// A kind is 0x2000 plus the type index. spawnActor takes the index while kindActive compares the
// kind, so this has to stay in step with kBoulderType.
constexpr int32_t kBoulderKind = 0x2019;
constexpr int32_t kShockWaveType = 0x0B;
constexpr int32_t kShockWaveFlash = 1029;

constexpr int32_t kStandImage = 1037;
// The run, air and swoop numbers each open a set of three pictures, because cycle adds 0 to 2:
// 1038-1040, 1042-1044 and 1047-1049.
constexpr int32_t kRunImage = 1038;
constexpr int32_t kGuardImage = 1041;
constexpr int32_t kAirImage = 1042;
constexpr int32_t kLungeImage = 1045;
constexpr int32_t kLungeStrikeImage = 1046;
constexpr int32_t kSwoopImage = 1047;
constexpr int32_t kFiringImage = 1050;
constexpr int32_t kFiringLateImage = 1051;
constexpr int32_t kCastImage = 1052;
constexpr int32_t kStunImage = 1053;
constexpr int32_t kSummonImage = 1082;  // never mirrored

// Interlude requests: the boss's appearance and the three form cards.
constexpr int32_t kAppearanceDialogue = 0x8004;
constexpr int32_t kFormOneCard = 0x8000;
constexpr int32_t kFormTwoCard = 0x8001;
constexpr int32_t kFormThreeCard = 0x8002;

// Everything one update works on; stored back at the end.
struct Frame {
    int slot;
    int32_t x, y, velX, velY, state, c, image;
    int32_t age, hitTimer, tier;
    bool hard;
    // Set by a state that must hold its facing for the whole move; the update then skips turning
    // toward the player.
    bool facingLocked;
};

void shockWave(int32_t x, int32_t y, int32_t acceleration) {
    const int s = spawnActor(x, y, kShockWaveType);
    // A negative slot means nothing was spawned, and the wave is simply dropped.
    if (s < 0) return;
    actor[fParam1][s] = acceleration;
    actor[fParam2][s] = kShockWaveFlash;
}

void twinShockWaves(const Frame& f) {
    shockWave(f.x - 32, f.y + 38, -1);
    shockWave(f.x + 32, f.y + 38, 1);
    setShake(20);
}

// Only files the request: actFinalBoss lets the stored picture replace the state's own while
// fineVelX counts down. A pose of 20 shows for 20 updates, the current one included.
void startPose(int slot, int32_t image, int32_t frames) {
    actor[fImageNo][slot] = image;
    actor[fFineVelX][slot] = frames;
}

// The long firing pose changes its picture as it runs out.
void agePose(int slot) {
    // A 20-frame pose passes 13 and then 7, so the late picture covers six updates in the middle.
    // The 6-frame cast pose starts below both values and keeps its picture.
    const int32_t left = actor[fFineVelX][slot];
    if (left == 13) actor[fImageNo][slot] = kFiringLateImage;
    if (left == 7) actor[fImageNo][slot] = kFiringImage;
}

bool onGround(const Frame& f) { return isSolidAt(f.x, f.y + 54); }

// Leaves the probe at y + 54 free with solid ground one pixel lower, so onGround reads false again
// until the boss next moves down. States that stand still have to allow for that.
void settleOnGround(Frame& f) { f.y = liftWhileSolid(f.x, f.y, 54); }

void waiting(Frame& f) {
    f.y = 328;
    if (!inActiveWindow(f.x, 328)) return;
    // The counter advances only inside the active window and is kept, not cleared, when the boss
    // drops out of it.
    f.c += 1;
    if (f.c == 2) playerField(fResult) = kAppearanceDialogue;
    if (f.c == 8) {
        f.velY = -8;
        // The type's template has a box width of 0, so the boss has no hit box until this first
        // leap.
        actor[fBoxW][f.slot] = 64;
        f.state = 1;
    }
}

// Shots are timed by age, not by the state counter, so the rhythm carries on from one leap to the
// next. Smaller y is higher: the height limits stop the firing close to the ground.
void airShots(Frame& f) {
    if (bossPhase == 3) {
        if (f.age % (f.hard ? 20 : 48) == 0 && f.y < 320) {
            playEffect(10);
            const int32_t d = dirOf(f.x);
            int32_t vx = 4 * d;
            int32_t vy = 4;
            if (f.hard) {
                vx = d * (4 + randomInt(2));
                vy = 4 + randomInt(2);
            }
            spawnShot(f.x + 32 * d, f.y + 16, vx, vy, 0, 80, 120, 35);
            sparkRing(f.x + 32 * d, f.y + 16, 32, 768, 768, 72, 100);
            startPose(f.slot, kCastImage, 6);
        }
    } else if (f.age % (f.hard ? 20 : 40) == 0 && f.y < 240) {
        const int32_t d = dirOf(f.x);
        spawnShot(f.x + 24 * d, f.y + 40, 3 * d, 5, 0, 64, 240, 2);
        sparkRing(f.x + 24 * d, f.y + 40, 32, 768, 768, 64, 160);
        playEffect(10);
        startPose(f.slot, kFiringImage, 20);
    }
    agePose(f.slot);
}

// Airborne updates steer and shoot; a landing picks the next move from hit points, form and
// distance to the player. This is the hub the dash, lunge, orb summons and stun return to.
void leaping(Frame& f) {
    int32_t& areaH = actor[fAreaH][f.slot];
    f.image = kRunImage + cycle(f.age);
    if (!onGround(f)) {
        // Solid ground at 55 but not at 54 means the boss has just settled, so it keeps the run
        // picture and the standing area height.
        if (!isSolidAt(f.x, f.y + 55)) {
            f.image = kAirImage + cycle(f.age);
            areaH = 112;
        }
        // Sideways speed drains before gravity acts, which gives the leap its flat dart. From velY
        // -7, seven steps bring velY to 0 and set velX to 10; losing 1 every six updates, that
        // carries the boss about 330 pixels before it starts to fall, if no wall or hit
        // interferes.
        if (f.age % 6 == 0) {
            if (f.velX != 0) {
                f.velX = easeTowardZero(f.velX);
            } else if (f.velY < 8) {
                f.velY += 1;
                if (f.velY == 0) f.velX = 10 * dirOf(f.x);  // top of the leap: dart at the player
            }
        }
        // Turns the air pictures 1042-1044 into the swoop pictures 1047-1049.
        if (f.velX != 0) f.image += 5;
        airShots(f);
        return;
    }
    settleOnGround(f);
    f.velY = 0;
    areaH = 80;
    const int32_t distance = magnitude(f.x - playerX());
    // Form 3 is excluded because hit points stay under the limit by then and would send the boss
    // back to the pillar form.
    if (actor[fHp][f.slot] <= 120 && bossPhase != 3) {
        f.state = 4;
    } else if (distance < 180) {
        const int32_t d = dirOf(f.x);
        // The dash aims 128 pixels beyond the player. With the boss at 500 and the player at 600
        // the target is 728, and the boss first backs off at -4. A target outside 96 to 1216 turns
        // the dash into a leap.
        const int32_t target = playerX() + 128 * d;
        f.velX = -4 * d;  // backing off
        if (target < 96 || target > 1216) {
            playEffect(3);
            f.velX = 0;
            f.velY = -7;
        } else if (bossPhase == 3) {
            f.velX = -8 * d;
            f.velY = -2;
            playEffect(3);
            // Nine shots with sideways speeds -5 to 11 in steps of 2, times d: three lean away
            // from the player and six toward.
            for (int32_t i = -5; i <= 11; i += 2) spawnShot(f.x, f.y, i * d, -12, 1, 64, 120, 2);
            sparkRing(f.x, f.y, 32, 768, 768, 64, 160);
            playEffect(10);
        } else {
            actor[fParam2][f.slot] = target;
            f.state = 2;
            playEffect(4);
            playVoice(22);
        }
    } else if (distance > 319) {
        playEffect(3);
        f.velX = 0;
        f.velY = -7;
        f.c = 0;
    } else {
        // Reached at distances from 180 to 319.
        f.state = bossPhase == 3 ? 6 : 3;
    }
}

void dashing(Frame& f) {
    const int32_t target = actor[fParam2][f.slot];
    int32_t& boxW = actor[fBoxW][f.slot];
    f.image = kRunImage + cycle(f.age);
    f.c += 1;
    if (f.c < 120) {
        // Speed changes by 1 every fourth update, up to 8 either way, so the boss overshoots the
        // target and swings back around it until the counter reaches 120.
        if (f.c % 4 == 0) {
            if (f.x < target && f.velX < 8) f.velX += 1;
            if (f.x > target && f.velX > -8) f.velX -= 1;
        }
        if (f.hard) actor[fAreaH][f.slot] = 112;
        else boxW = magnitude(f.velX) > 4 ? 0 : 64;  // too fast to touch or strike
    } else if (f.c < 180) {
        // Fifteen braking steps fit in these 60 updates, more than the top speed of 8 needs, so
        // the boss stands still before the closing hop.
        if (f.c % 4 == 0) f.velX = easeTowardZero(f.velX);
        boxW = 64;
    } else if (f.c == 180) {
        actor[fAreaH][f.slot] = 80;
        f.velY = -4;
        playEffect(3);
        f.state = 1;
        if (f.hard) twinShockWaves(f);
    }
}

void lunging(Frame& f) {
    const int32_t facing = actor[fParam3][f.slot];
    f.facingLocked = true;
    f.c += 1;
    f.image = f.c >= 26 ? kLungeStrikeImage : kLungeImage;
    f.velX = easeTowardZero(f.velX);
    if (f.c == 1) {
        playVoice(23);
        playEffect(11);
    }
    if (f.c == 24) {
        playEffect(12);
        twinShockWaves(f);
    }
    // The shadow sweeps ahead three times, up to 29 * 24 = 696 pixels, tracing the line the shots
    // will take from frame 90.
    if (f.c < 90) spawnShadow(f.x + (f.c % 30) * facing * 24, f.y, 0, 0, 15);
    if (f.c >= 90 && f.c < 150 && f.hitTimer < 1) {
        const int32_t gx = f.x + 32 * facing;
        if (f.hard) {
            if (f.c == 90 || f.c == 91) {
                spawnShot(gx, f.y, 16 * facing, 0, 0, 80, 480, 0);
            } else {
                // The pair weaves around the straight line, one full wave in 26 frames. At frame
                // 91, which is 7 * 13, the sine is zero, so the pair opens from the middle: frame
                // 92 gives offsets of 11 pixels either way.
                const int32_t wave = waveSin(f.c, 13, 48);
                spawnShot(gx, f.y + wave, 16 * facing, 0, 0, 64, 160, 0);
                spawnShot(gx, f.y - wave, 16 * facing, 0, 0, 72, 160, 0);
            }
        }
        if (f.c % 4 == 0) {
            if (!f.hard) spawnShot(gx, f.y, 16 * facing, 0, 0, 64, 320, 0);
            if (f.c % 32 == 0) sparkRing(gx, f.y, 64, 800, 1600, 64, 160);
            playEffect(10);
        }
    }
    if (f.c == 150) {
        f.velX = -4 * facing;
        f.state = 1;
    }
    // Checked last and at any point of the lunge, so a blow also cuts short the wind-up.
    if (f.hitTimer == 4) {  // struck out of the lunge
        f.state = 1;
        f.velY = -8;
        playEffect(4);
    }
}

void pillarShot(Frame& f) {
    if (f.age % (f.hard ? 24 : 56) == 0 && f.y < 240) {
        const int32_t d = dirOf(f.x);
        const int32_t gx = f.x + 24 * d;
        const int32_t gy = f.y + 24;
        if (f.hard) spawnAimedShot(gx, gy, angleTo(f.x, f.y, playerX(), playerY()), 1200, 0, 64, 240, 2);
        else spawnShot(gx, gy, 4 * d, 4, 0, 64, 240, 2);
        sparkRing(gx, gy, 32, 768, 768, 64, 160);
        playEffect(10);
        startPose(f.slot, kFiringImage, 20);
    }
    agePose(f.slot);
}

// Up to frame 191 a row of pillars marches out while the boss stands and then hovers; from 192 it
// swoops and drops. Landing either repeats the pattern or, at 80 hit points or less, leads to the
// boulder form.
void pillarForm(Frame& f) {
    const int32_t facing = actor[fParam3][f.slot];
    int32_t& cursor = actor[fFineVelY][f.slot];
    int32_t& areaH = actor[fAreaH][f.slot];
    // bossPhase doubles as the marker that the card has been requested, so repeats of the pattern
    // skip this block.
    if (bossPhase != 1) {
        playEffect(21);
        playVoice(24);
        playerField(fResult) = kFormOneCard;
        bossPhase = 1;
    }
    f.c += 1;
    f.image = kAirImage + cycle(f.age);
    bool restarted = false;
    if (f.c < 192) {
        f.velX = easeTowardZero(f.velX);
        if (f.c == 1) {
            playVoice(21);
            // Starts one step back because the cursor advances before each pillar: below tier 2
            // the first one rises exactly at the x stored here.
            cursor = f.x - 48 * facing;
            areaH = 80;
        }
        if (f.c < 64) {
            f.image = kLungeStrikeImage;
        } else {
            if (f.c % 4 == 0) {  // hover about y 200
                if (f.y < 200 && f.velY < 4) f.velY += 1;
                if (f.y > 200 && f.velY > -4) f.velY -= 1;
            }
            areaH = 112;
        }
        // Fires on frames 15, 31 and so on to 191, at most twelve pillars; a step that falls
        // during a hit is lost.
        if (f.c % 16 == 15 && f.hitTimer < 1) {
            cursor += (f.hard ? 64 : 48) * facing;
            int32_t speed = -8;
            if (magnitude(f.x - playerX()) > 480) {  // too far: one fast pillar right under the player
                cursor = playerX();
                f.c = 191;
                speed = -16;
            }
            // The unsigned cast turns a negative cursor into a huge number, so one comparison
            // rejects both ends. Setting the counter to 191 makes the next update start the swoop.
            if (static_cast<uint32_t>(cursor) > 1240u) {
                f.c = 191;
            } else {
                const int p = spawnActor(cursor, 736, kPillarType);
                if (p >= 0) {
                    actor[fVelY][p] = speed;
                    actor[fParam1][p] = facing;
                }
            }
        }
    } else {
        if (f.velX != 0) f.image = kSwoopImage + cycle(f.age);
        if (f.c == 192) {
            f.velX = 8 * dirOf(f.x);
            f.velY = 0;
            playEffect(3);
        } else if (f.c % 8 == 0) {
            // As in the leap, sideways speed goes first: 8 falls to 0 over 64 updates, about 288
            // pixels, and only then does the boss sink, at no more than 4.
            if (f.velX == 0) {
                if (f.velY < 4) f.velY += 1;
            } else {
                f.velX = easeTowardZero(f.velX);
            }
        }
        if (onGround(f)) {
            settleOnGround(f);
            f.velX = 0;
            f.velY = 0;
            if (actor[fHp][f.slot] <= 80) {
                f.state = 5;
            } else {
                f.c = 0;  // the form-1 pattern starts over
                restarted = true;
            }
        }
    }
    if (f.c >= 64 && f.c < 224 && !restarted) pillarShot(f);
}

// In this form a nonzero velX marks the boss as airborne: the leap sets it and the landing clears
// it. Frames below 64 send the boulders, later ones handle the flight, and after frame 360 a
// standing boss starts again.
void boulderForm(Frame& f) {
    int32_t& side = actor[fFineVelY][f.slot];
    int32_t& areaH = actor[fAreaH][f.slot];
    f.image = kRunImage + cycle(f.age);
    f.c += 1;
    if (bossPhase != 2) {
        playEffect(21);
        playVoice(25);
        bossPhase = 2;
        playerField(fResult) = kFormTwoCard;
    }
    if (boss::kindActive(kBoulderKind)) {
        setShake(20);
        if (f.age % 8 == 0) playEffect(2);
    }
    if (f.c < 64) {
        if (f.c == 1) {
            playEffect(7);
            sparkRing(f.x + 32 * dirOf(f.x), f.y, 32, 768, 768, 64, 100);
        }
        if (f.c % 2 == 0 && f.c < 48) {
            // Boulders roll in from the screen edge behind the player.
            if (f.c == 2 || f.tier >= 1) side = playerField(fHomeX);
            const int32_t camX = headerWord(kHdrCameraX);
            const int32_t bx = side < 0 ? camX + 672 + randomInt(64) : camX - 96 + randomInt(64);
            const int b = spawnActor(bx, 352, kBoulderType);
            // On even frames c % 3 runs 2, 1, 0, so speeds cycle through 4, 3, 2, or 6, 5, 4 on
            // tier 2.
            if (b >= 0) actor[fVelX][b] = dirOf(bx) * (f.c % 3 + (f.hard ? 4 : 2));
        }
        if (f.velX == 0) {
            if (f.c < 48) f.image = kCastImage;
            // A hit makes the boss leap early; otherwise it goes on frame 63, the last before the
            // flight branch takes over.
            if (f.c == 63 || f.hitTimer > 0) {
                f.velX = 4 * dirOf(f.x);
                f.velY = -7;
                playEffect(4);
                areaH = 112;
            }
        } else {
            f.image = kAirImage + cycle(f.age);
            if (f.age % 8 == 0 && f.velY < 0) f.velY += 1;
        }
        return;
    }
    if (f.velX != 0) {
        if (!onGround(f)) {
            f.image = kAirImage + cycle(f.age);
            if (f.age % 8 == 0) f.velY += 1;
        } else {
            settleOnGround(f);
            f.velX = 0;
            f.velY = 0;
            areaH = 80;
        }
        return;
    }
    if (f.hitTimer > 0) {
        f.velX = 3 * dirOf(f.x);
        f.velY = -4;
        playEffect(4);
        areaH = 112;
    }
    if (actor[fHp][f.slot] <= 40) f.state = 6;
    else if (f.velX == 0 && f.c > 360) f.c = 0;
}

void orbSummons(Frame& f) {
    f.image = kRunImage + cycle(f.age);
    f.c += 1;
    if (bossPhase != 3) {
        playEffect(21);
        playVoice(26);
        bossPhase = 3;
        playerField(fResult) = kFormThreeCard;
        f.velY = 0;
    }
    if (f.c < 80) {
        if (f.c == 2) playEffect(11);
        if (f.c >= 17) {
            f.image = kSummonImage;
            sparkBurst(f.x, f.y - 64, 4, 480, 0x8050);
        }
        if (f.c == 64) {
            playEffect(10);
            const int orb = spawnActor(f.x, f.y - 64, kOrbType);
            if (orb >= 0) {
                actor[fVelY][orb] = 1;
                // The orb's areaW carries the summoner's slot number rather than a size.
                actor[fAreaW][orb] = f.slot;
            }
            sparkRing(f.x, f.y - 64, 64, 1024, 1024, 72, 240);
        }
    } else if (f.c == 80) {
        // It reappears on the other side of the player.
        int32_t nx = playerX() + 200 * dirOf(f.x);
        // dirOf still uses the old x, so 200 is added on the far side: from 400 with the player at
        // 600 the boss reappears at 800. The limits keep it inside the arena.
        if (nx < 128) nx = 128;
        if (nx > 1120) nx = 1120;
        f.x = nx;
        f.y = 160;
        sparkRing(f.x, 160, 64, 1024, 1024, 80, 240);
        // Evaluated again after the move, so the boss drifts away from the player as it drops back
        // into the leaping state.
        f.velX = -3 * dirOf(f.x);
        f.velY = -2;
        playEffect(4);
        f.state = 1;
    }
}

void stunned(Frame& f) {
    f.image = kStunImage;
    if (f.age % 4 == 0 && f.velY < 0) f.velY += 1;
    if (onGround(f)) {
        settleOnGround(f);
        f.velY = -f.velY;
    }
    // This state is entered from outside, so the reset on a state change does not run for it: the
    // count goes on from whatever param1 holds at that moment.
    f.c += 1;
    if (f.c == 20) playEffect(24);
    if (f.c > 40) f.state = 1;
    sparkBurst(f.x, f.y, 1, 1024, 64);
    sparkBurst(f.x, f.y, 3, 1024, 0x8040);
}

}  // namespace

// Moves the boss first, pushes it out of walls, runs one state function on the local Frame, then
// lays guard, pose and mirroring over the chosen picture and stores everything. State functions
// write box, area and pose fields straight to the pool, but position, speed, state and counter
// must go through the Frame or the final store overwrites them.
void actFinalBoss(int slot) {
    Frame f{};
    f.slot = slot;
    f.velX = actor[fVelX][slot];
    f.velY = actor[fVelY][slot];
    f.y = actor[fPosY][slot] + f.velY;
    f.x = actor[fPosX][slot] + f.velX;
    f.state = actor[fState][slot];
    f.c = actor[fParam1][slot];
    f.age = actor[fAge][slot];
    f.hitTimer = actor[fHitTimer][slot];
    f.tier = playerTier();
    f.hard = f.tier == 2;

    // Pushes the boss out of a wall on either side a pixel at a time; the step limit ends the loop
    // where the map is solid throughout.
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(f.x - 32, f.y); ++n) f.x += 1;
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(f.x + 32, f.y); ++n) f.x -= 1;
    if (f.y < 32) f.y = 32;
    // Near the ceiling the climb loses 1 each update on top of the state's own gravity.
    if (f.y < 80 && f.velY < 0) f.velY += 1;
    if (f.hitTimer >= 1) f.velX = easeTowardZero(f.velX);
    else if (actor[fGuardHits][slot] > 0) actor[fGuardHits][slot] = 0;
    f.image = kStandImage;

    // Comparing with the state at entry clears the counter on each change made during the update,
    // so a new state function sees 1 after its first increment.
    const int32_t stateBefore = f.state;
    switch (f.state) {
    case 0:
        waiting(f);
        if (f.state == 0 && !inActiveWindow(f.x, 328)) {
            // Nobody near: it waits where it stands, untouchable.
            actor[fPosX][slot] = f.x;
            actor[fPosY][slot] = f.y;
            actor[fVelX][slot] = f.velX;
            actor[fVelY][slot] = f.velY;
            return;
        }
        break;
    case 1:
        leaping(f);
        break;
    case 2:
        dashing(f);
        break;
    case 3:
        lunging(f);
        break;
    case 4:
        pillarForm(f);
        break;
    case 5:
        boulderForm(f);
        break;
    case 6:
        orbSummons(f);
        break;
    case 7:
        stunned(f);
        break;
    default:
        break;
    }

    if (f.state != stateBefore) f.c = 0;
    if (actor[fGuardHits][slot] > 0) {
        f.image = kGuardImage;
        // An exact value rather than a range, so the freeze does not repeat on every update of the
        // guard.
        if (f.hitTimer == 12) boss::hitStop();
    }
    // Has to follow the switch, because landing in the leaping state sets the height back to 80.
    if (bossPhase == 3) actor[fAreaH][slot] = 112;  // only the orbs can hurt it now
    int32_t& pose = actor[fFineVelX][slot];
    if (pose > 0) {
        pose -= 1;
        f.image = actor[fImageNo][slot];
    }
    int32_t& facing = actor[fParam3][slot];
    // Mirroring uses the facing stored by the previous update; the new one is worked out just
    // below and shows from the next update.
    if (facing > 0 && f.image != kSummonImage) f.image |= boss::kMirror;
    if (!f.facingLocked) facing = dirOf(f.x);
    // Fast movement leaves an afterimage of the finished picture, so this comes after pose and
    // mirror are settled.
    if (magnitude(f.velX) + magnitude(f.velY) > 4 && f.age % 4 == 0) {
        spawnShadow(f.x - 32, f.y - 56, 0, 0, f.image | boss::kBackPass);
    }

    actor[fPosX][slot] = f.x;
    actor[fPosY][slot] = f.y;
    actor[fVelX][slot] = f.velX;
    actor[fVelY][slot] = f.velY;
    actor[fState][slot] = f.state;
    actor[fParam1][slot] = f.c;
    actor[fImageNo][slot] = f.image;
}

void actOrb(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    const int32_t a = actor[fAge][slot];
    // The speeds are copied before they change, so this update still moves by the old ones.
    const int32_t moveX = velX;
    const int32_t moveY = velY;

    velX = easeTowardZero(velX);
    if (a == 64) {
        playEffect(3);
    } else if (a >= 96 && a % 4 == 0 && velY >= -11) {
        velY -= 1;  // it sinks a while, then rises ever faster
    }
    y += moveY;
    x += moveX;
    if (actor[fHitTimer][slot] < 1 && a % 4 == 0) {
        const int32_t k = playerTier() == 2 ? 7 : 4;
        // The two streams turn in opposite directions from 768. With k = 4 each volley shifts them
        // by 16; at age 64 they stand at 1024 and 512.
        spawnAimedShot(x, y, 768 + k * a, 768, 0, 64, 200, 2);
        spawnAimedShot(x, y, 768 - k * a, 768, 0, 64, 200, 2);
    }
    if (y < -64) {  // gone off the top: the boss is not hurt
        freeSlot(slot);
        // Returns at once because the references above still point into the slot just freed.
        return;
    }
    sparkBurst(x, y, 8, 480, 0x8050);
}
