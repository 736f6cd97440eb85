// The rival: the final boss's double, met earlier in an arena whose floor
// puts its centre at y 266. On the floor its whole box is guarded, so it
// can be hurt only in the air. It hops, shoots and air-dashes for 600
// frames, then springs a special: a closing ellipse of sparks around the
// player (a limited number of times), afterwards a curtain of falling
// shots. Certain blows make it answer with a pillar of fire that rises
// under the player and breaks walls on its way up.
//
// Fields: state 0 fighting, 1 ellipse trap, 2 shot curtain; param1 the
// state's frame counter f; param2 ellipse traps left; param3 facing;
// fineVelX firing-pose frames; aux33 the fire-pillar clock, aux34 its
// column; aux35/aux36 the ellipse centre.
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/player.h"
#include "actors/pool.h"
#include "actors/solid_steps.h"
#include "particles/particles.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

using boss::cycle;
using boss::dirOf;
using boss::magnitude;

constexpr int32_t kFloorY = 266;
constexpr int32_t kFiringImage = 1045;
constexpr int32_t kGuardImage = 1041;

bool squareTouches(int32_t x, int32_t y, int32_t r) { return bodyTouches(x - r, y - r, x + r, y + r); }

// Aimed from E = x + 24d at the rival's height; on the hardest tier a
// spread of three.
void fireFrom(int slot, int32_t x, int32_t y, int32_t d, int32_t ringImage) {
    const int32_t ex = x + 24 * d;
    if (playerTier() == 2) {
        spawnShot(ex, y, 6 * d, -4, 1, 64, 160, 2);
        spawnShot(ex, y, 6 * d, 0, 0, 80, 160, 2);
        spawnShot(ex, y, 6 * d, 4, -1, 72, 160, 2);
    } else {
        spawnShot(ex, y, 4 * d, 0, 0, 80, 160, 0x22);
    }
    sparkRing(ex, y, 32, 768, 768, ringImage, 160);
    playEffect(10);
    actor[fImageNo][slot] = kFiringImage;
    actor[fFineVelX][slot] = 12;
}

bool pillarAllowed(int32_t hp) {
    if (playerTier() == 2) return hp > 80;
    return hp < 64 || hp == 80 || hp == 120;
}

// The fire pillar waits under the floor for 43 frames and then rises ever
// faster through the player's column, breaking every WALL cell it meets.
void firePillar(int slot, int32_t x) {
    int32_t& clock = actor[fAux33][slot];
    int32_t& column = actor[fAux34][slot];
    if (clock < 1) {
        if (actor[fHitTimer][slot] == 19 && actor[fGuardHits][slot] < 1 && pillarAllowed(actor[fHp][slot])) {
            clock = 1;
            column = (playerX() / 64) * 64 + 32;
            playEffect(4);
        }
        return;
    }
    const int32_t t = clock;
    int32_t u = t * t / 8 - 240;
    if (u < 0) u = 0;
    clock = t + 1;
    int32_t hx = column;
    int32_t hy = 440 - u;
    sparkBurst(hx, hy, 8, 480, 80);
    if (cellAt(hx, hy) & kTileWall) {
        hx = (hx / 64) * 64 + 32;
        hy = (hy / 64) * 64 + 32;
        sparkBurst(hx, hy, 16, 800, 0x8040);
        setCellAt(hx, hy, 0);
        playEffect(2);
    }
    if (squareTouches(hx, hy, 24)) {
        playerField(fHomeX) = -dirOf(x);
        damagePlayer(0);
    }
    if (u > 480) clock = 0;
}

void fighting(int slot, int32_t f, int32_t& x, int32_t& y, int32_t& velX, int32_t& velY, int32_t& state,
              int32_t& image) {
    const int32_t age = actor[fAge][slot];
    int32_t& trapsLeft = actor[fParam2][slot];
    if (f >= 601) {
        if (trapsLeft < 1) {
            state = 2;
            velY = -4;
            playVoice(23);
        } else {
            trapsLeft -= 1;
            state = 1;
            playVoice(22);
        }
        playEffect(11);
        return;
    }
    if (y < kFloorY + 1) {  // in the air
        if (!isSolidAt(x, y + 55)) image = 1042 + cycle(age);
        if (age % 6 == 0) {
            if (velX != 0) {
                velX = easeTowardZero(velX);
            } else if (velY <= 7) {
                velY += 1;
                if (velY == 0) {  // top of the hop
                    const int32_t d = dirOf(x);
                    if (y > 180) fireFrom(slot, x, y, d, 80);
                    else {
                        velX = 10 * d;
                        playEffect(3);
                    }
                }
            }
        }
        if (velX != 0) image += 5;
    } else {
        y = kFloorY;
        velY = 0;
        if (magnitude(x - playerX()) >= 240) {
            velX = 0;
            velY = -6;
        } else if (actor[fFineVelX][slot] < 1) {
            const int32_t d = dirOf(x);
            velX = -4 * d;
            velY = -2;
            fireFrom(slot, x, kFloorY, d, 72);
        }
    }
    if (age % 64 == 32) playEffect(16);
}

void ellipseTrap(int slot, int32_t f, int32_t x, int32_t& y, int32_t& velX, int32_t& velY, int32_t& state,
                 int32_t& image) {
    const int32_t age = actor[fAge][slot];
    int32_t& cx = actor[fAux35][slot];
    int32_t& cy = actor[fAux36][slot];
    if (y < kFloorY + 1) {
        if (age % 6 == 0) velY += 1;
    } else {
        y = kFloorY;
        velY = 0;
    }
    image = (isSolidAt(x, y + 55) ? 1038 : 1042) + cycle(age);
    velX = easeTowardZero(velX);

    if (f < 32) {  // the trap settles on the player
        cx = playerX();
        cy = playerY() - 32;
    }
    if (f == 32) playEffect(21);
    if (f == 96) playEffect(18);
    if (f == 176) {
        playEffect(15);
        setShake(30);
    }
    if (f >= 97 && f <= 175) {
        const int32_t radius = f - 96 <= 40 ? f - 96 : 176 - f;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t a = 13 * f + 128 * k;
            const int32_t px = cx + cosTimes(a, 5 * radius);
            const int32_t py = cy + sinTimes(a, 3 * radius);
            spawnSpark(px, py, 0, 0, 64, 320);
            if (squareTouches(px, py, 32)) damagePlayer(1);
        }
    }
    if (f >= 176) {  // it bursts outward in a cross
        const int32_t spread = f - 176;
        const int32_t points[4][2] = {{cx + 24 * spread, cy}, {cx - 24 * spread, cy}, {cx, cy + 16 * spread},
                                      {cx, cy - 16 * spread}};
        for (const auto& p : points) {
            sparkBurst(p[0], p[1], 4, 2240 - 10 * f, 64);
            if (squareTouches(p[0], p[1], 32)) damagePlayer(1);
        }
    }
    if (f > 208) state = 0;
}

void shotCurtain(int slot, int32_t f, int32_t x, int32_t& y, int32_t& velX, int32_t& velY, int32_t& state,
                 int32_t& image) {
    const int32_t age = actor[fAge][slot];
    image = (velY < 2 && y <= 240) ? 1082 : 1038 + cycle(age);
    if (y < kFloorY + 1) {
        if (f % 6 == 0) {
            velY += 1;
            if (velY == 0) {
                for (int32_t vx = -21; vx <= 21; vx += 3) spawnShot(x, y - 48, vx, -4, 1, 80, 150, 34);
            }
        }
    } else {
        y = kFloorY;
        velY = 0;
    }
    velX = easeTowardZero(velX);
    if (f > 200) state = 0;
    if (f % 32 == 0) {  // rows fall from the top of the world, drifting left and right in turn
        const int32_t k = (age / 32) % 2;
        for (int32_t j = 0; j <= 10; ++j) spawnShot(80 * k + 160 * j, 0, 2 * k - 1, 5, 0, 64, 160, 35);
        playEffect(10);
    }
}

}  // namespace

void actRivalBoss(int slot) {
    int32_t& trapsLeft = actor[fParam2][slot];
    if (playerTier() == 2 && trapsLeft > 3) trapsLeft = 3;

    int32_t x = actor[fPosX][slot] + actor[fVelX][slot];
    int32_t y = actor[fPosY][slot] + actor[fVelY][slot];
    int32_t velX = actor[fVelX][slot];
    int32_t velY = actor[fVelY][slot];
    int32_t state = actor[fState][slot];
    const int32_t f = actor[fParam1][slot];
    const int32_t age = actor[fAge][slot];
    const int32_t hitTimer = actor[fHitTimer][slot];

    for (int n = 0; n < kMaxSolidSteps && isSolidAt(x - 32, y); ++n) x += 1;
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(x + 32, y); ++n) x -= 1;
    if (y < 32) y = 32;
    if (y < 80 && velY < 0) velY += 1;
    if (hitTimer < 1) {
        if (actor[fGuardHits][slot] > 0) actor[fGuardHits][slot] = 0;
    } else if (hitTimer < 8) {
        velX = easeTowardZero(velX);
    }
    firePillar(slot, x);
    actor[fAreaH][slot] = y > 240 ? 112 : 0;  // on the floor the whole box is guarded

    int32_t image = 1038 + cycle(age);
    const int32_t stateBefore = state;
    switch (state) {
    case 0:
        fighting(slot, f, x, y, velX, velY, state, image);
        break;
    case 1:
        ellipseTrap(slot, f, x, y, velX, velY, state, image);
        break;
    case 2:
        shotCurtain(slot, f, x, y, velX, velY, state, image);
        break;
    default:
        break;
    }

    int32_t nextF = f;
    if (state != stateBefore) nextF = 0;
    if (actor[fGuardHits][slot] > 0) {
        image = kGuardImage;
        if (hitTimer == 12) boss::hitStop();
    }
    int32_t& pose = actor[fFineVelX][slot];
    if (pose > 0) {
        pose -= 1;
        image = actor[fImageNo][slot];
    }
    if (actor[fParam3][slot] > 0) image |= boss::kMirror;
    actor[fParam3][slot] = dirOf(x);
    if (magnitude(velX) + magnitude(velY) > 4 && age % 4 == 0) {
        spawnShadow(x - 32, y - 56, 0, 0, image | boss::kBackPass);
    }

    boss::storeMotion(slot, x, y, velX, velY, state, nextF + 1);
    actor[fImageNo][slot] = image;
}
