// Traps, platforms and projectiles: crushers and their platforms, the drop
// trap, falling block, sliding crusher, sinking platform, barrier and giant
// roller, and the simple movers other actors release (shots, shock waves,
// flyers, pillars, boulders, debris, the defeated figure).
//
// Each behaviour runs once per frame while the actor's hp is above 0 and
// works on its own slot's fields. A state machine advances one state step
// per frame.
#include <cstdlib>

#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

constexpr int32_t kPlatformCrusherKind = 0x200C;
constexpr int32_t kBouncingBallKind = 0x201E;
constexpr int32_t kDoorBossKind = 0x2020;
constexpr int32_t kStageOfDoorBoss = 54;
constexpr int32_t kMirror = 0x4000;

// The crusher family shares one body; the platform variants differ only in
// the pool (solid area, box shift) and in the 0x200C's grinding rise.
void runCrusher(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& state = actor[fState][slot];
    int32_t& t = actor[fParam2][slot];
    const int32_t riseSpeed = actor[fParam1][slot];
    const bool grinding = actor[fKind][slot] == kPlatformCrusherKind;

    if (!inActiveWindow(x, y)) return;  // frozen off screen
    y += velY;
    switch (state) {
    case 0: {  // falling
        int32_t p = y + 28;
        if (hasWallOrFake(cellAt(x, p)) || isSolidAt(x, p)) {
            // Back up out of the floor; above the map's top (y -64) every
            // point is solid, so the climb ends there at the latest.
            while (p > -64 && (hasWallOrFake(cellAt(x, p)) || isSolidAt(x, p))) {
                --p;
                --y;
            }
            playEffect(2);
            sparkBurst(x, y + 32, 16, 640, 64);
            t = 0;
            state = 1;
            velY = 0;
        } else {
            velY += 1;
        }
        break;
    }
    case 1:  // resting at the bottom; fast crushers do not wait
        t += 1;
        if (t > 40 || riseSpeed > 1) {
            state = 2;
            velY = -riseSpeed;
        }
        break;
    case 2:  // rising
        if (grinding) {
            if (actor[fAge][slot] % 32 == 0) playEffect(18);
            spawnSpark(x, y + 32, 256, 1024, 0x8040, 200);
            spawnSpark(x + 64, y + 32, 256, 1024, 0x8040, 200);
            y += randomInt(2) - 1;
        }
        if (y < actor[fHomeY][slot] + (grinding ? 8 : 2)) {
            t = 0;
            velY = 0;
            state = grinding ? 0 : 3;  // the grinding platform never rests at the top
        }
        break;
    case 3:  // resting at the top
        t += 1;
        if (t > 20 || riseSpeed > 1) state = 0;
        break;
    default:
        break;
    }
}

}  // namespace

void actCrusher(int slot) { runCrusher(slot); }
void actCrusherPlatform(int slot) { runCrusher(slot); }

void actDropTrap(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& state = actor[fState][slot];
    int32_t& c = actor[fParam2][slot];

    if (!inActiveWindow(x, y)) return;
    y += velY;
    switch (state) {
    case 0:  // waiting: a cool-down, then the player passing beneath
        if (c > 0) {
            c -= 1;
        } else if (std::abs(x - playerX()) < 64) {
            state = 1;
        }
        break;
    case 1:  // falling
        if (isSolidAt(x, y + 16)) {
            y = liftWhileSolid(x, y, 16);
            playEffect(2);
            c = 0;
            sparkBurst(x, y + 32, 16, 640, 64);
            velY = 0;
            state = 2;
        } else {
            velY += 1;
        }
        break;
    case 2:  // resting on the floor
        c += 1;
        if (c >= 40) {
            velY = -actor[fParam1][slot];
            state = 3;
        }
        break;
    case 3:  // rising back to its hook
        if (y < actor[fHomeY][slot]) {
            y = actor[fHomeY][slot];
            c = 60;
            velY = 0;
            state = 0;
        }
        break;
    default:
        break;
    }
}

void actFallingBlock(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    if (!inActiveWindow(x, y)) return;
    y += velY;
    velY += 1;
    if (hasWallOrFake(cellAt(x, y + 30))) {  // landed on anything that holds
        y = liftWhileWallOrFake(x, y, 30);
        velY = 0;
    }
}

void actSlidingCrusher(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& state = actor[fState][slot];
    int32_t& direction = actor[fParam1][slot];
    int32_t& timer = actor[fParam2][slot];

    x += velX;
    if (state == 0) {
        if (actor[fAge][slot] % 4 == 0) {
            if (direction > 0 && velX < 8) velX += 1;
            if (direction < 0 && velX > -8) velX -= 1;
        }
        // Back off the wall ahead one pixel at a time. A crusher standing
        // still cannot back off; it waits for its first step.
        const int32_t back = velX > 0 ? -1 : (velX < 0 ? 1 : 0);
        const int32_t mapRight = headerWord(kHdrWidth) * kCellSize;
        bool bumped = false;
        if (back != 0) {
            for (;;) {
                const int32_t q = x + 8 * velX + 32;
                if (!hasWallOrFake(cellAt(q, y))) break;
                // Past the map's edge on the far side every cell is a wall:
                // no amount of backing off would free the probe.
                if ((back < 0 && q <= -64) || (back > 0 && q >= mapRight)) break;
                x += back;
                bumped = true;
            }
        }
        if (bumped) {
            if (inActiveWindow(x, y)) {
                playEffect(2);
                setShake(30);
                rubbleShower();
                sparkBurst(x + 64 * direction + 32, y, 16, 640, 64);
                rubbleBurst(x + 64 * direction + 32, y, 16);
            }
            direction = -direction;
            state = 1;
            velX = 0;
            timer = 0;
        }
        spawnSpark(x - 64 * direction + 32, y, (direction + 1) * 256, 1024, 0x8040, 200);
    } else if (state == 1) {
        timer += 1;
        if (timer > 60) {
            if (inActiveWindow(x, y)) playEffect(18);
            state = 0;
        }
    }
}

void actSinkingPlatform(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    const int32_t px = playerX();
    const bool standing = px > x - 40 && px < x + 40 && y == playerY() + 32;
    if (standing || actor[fParam1][slot] > 0) {
        playerField(fPosY) += 1;
        y += 1;
    } else if (y > actor[fHomeY][slot]) {
        y -= 1;
    }
}

void actBarrier(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    if (currentStage == kStageOfDoorBoss) {
        if (findKind(kDoorBossKind) < 0) actor[fHp][slot] = 0;
        return;
    }
    int lastBall = -1;
    for (int i = 0; i < kActorSlots; ++i) {
        if (actor[fKind][i] == kBouncingBallKind) lastBall = i;
    }
    if (lastBall < 0) {
        setCellAt(x, y, 0);
        actor[fHp][slot] = 0;
        return;
    }
    // The player walking up to the barrier sets its guardians loose.
    if (distanceSquared(x, y, playerX(), playerY()) < 10000 && actor[fParam1][lastBall] == 0 &&
        inActiveWindow(actor[fPosX][lastBall], actor[fPosY][lastBall])) {
        for (int i = 0; i < kActorSlots; ++i) {
            if (actor[fKind][i] != kBouncingBallKind) continue;
            actor[fParam1][i] += 1;
            actor[fVelX][i] = -2;
            actor[fVelY][i] = 3;
        }
    }
}

namespace {

// The roller's speed limit grows with the distance it has covered.
int32_t rollerSpeedLimit(int32_t x, bool hard) {
    if (hard) return x <= 2000 ? 1 : (x <= 4800 ? 2 : 4);
    return x <= 1280 ? 1 : (x <= 2560 ? 2 : 4);
}

// Everything solid in the column behind the roller is flattened.
void flattenColumnBehind(int32_t x, int32_t y) {
    const int32_t gx = x - 48;
    for (int32_t yy = y + 1; yy > 0; yy -= 64) {
        if (isSolidAt(gx, yy)) {
            setCellAt(gx, yy, 0);
            sparkBurst(gx, yy, 16, 640, 64);
            rubbleBurst(gx, yy, 16);
            const int32_t cellLeft = (gx / kCellSize) * kCellSize;
            const int32_t cellTop = (yy / kCellSize) * kCellSize;
            spawnShadow(cellLeft, cellTop, 256, 256, 1579);  // the block falling away
        } else {
            const uint32_t word = cellAt(gx, yy);
            if ((word & kTileGraphicMask) == 4) setCellAt(gx, yy, word & ~kTileGraphicMask);
        }
    }
    const uint32_t under = cellAt(gx, y + 65);
    if ((under & kTileGraphicMask) == 53) {
        setCellAt(gx, y + 65, (under & ~kTileGraphicMask) | 52);
        sparkBurst(gx, y + 65, 16, 640, 64);
        rubbleBurst(gx, y + 65, 16);
    }
}

}  // namespace

void actGiantRoller(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& state = actor[fState][slot];
    int32_t& bounce = actor[fParam1][slot];
    const int32_t age = actor[fAge][slot];
    const bool hard = playerTier() == 2;

    x += velX;
    y += velY;
    if (state == 0) {  // asleep until the player has passed it, or at once when hard
        if (playerX() > x + 240 || hard) {
            actor[fTouchDamage][slot] = 20;
            state = 1;
        }
    } else if (state == 1) {
        if (isSolidAt(x + 96, y - 32) && x > (hard ? 6400 : 2560)) {
            setShake(60);
            playEffect(2);
            rubbleShower();
            sparkBurst(x + 96, y - 32, 16, 640, 64);
            rubbleBurst(x + 96, y - 32, 16);
            velX = 0;
            state = 2;  // stopped for good: no more speed-ups this frame
        } else {
            if (isSolidAt(x, y)) {
                y = liftWhileSolid(x, y, 0);
                setShake(30);
                playEffect(2);
                rubbleShower();
                sparkBurst(x, y, 16, 640, 64);
                rubbleBurst(x, y, 16);
                velY = 0;
            } else if (age % 4 == 0 && !isSolidAt(x, y + 1)) {
                velY += 1;
            }
            if (isSolidAt(x, y + 1)) {
                const int32_t f = rollerSpeedLimit(x, hard);
                if (age % (64 / f) == 0) {
                    playEffect(2);
                    setShake(8);
                    rubbleBurst(x, y, 4);
                    bounce = 8;
                    if (velX < f) velX += 1;
                }
                flattenColumnBehind(x, y);
            }
            if (age % 4 == 0 && bounce > 0) bounce -= 1;
        }
    } else if (state == 2) {
        if (y > 560) y = 560;
    }
    actor[fAngle][slot] += 4 * velX;
}

void actShot(int slot) {
    int32_t x = actor[fPosX][slot];
    int32_t y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    const int32_t flags = actor[fFlags][slot];
    const int32_t image = actor[fParam2][slot];
    const int32_t scale = actor[fParam3][slot];

    if (flags & kActFine) {
        actor[fAreaW][slot] += actor[fFineVelX][slot];
        actor[fAreaH][slot] += actor[fFineVelY][slot];
        x = actor[fAreaW][slot] / 256;
        y = actor[fAreaH][slot] / 256;
    } else {
        x += velX;
        y += velY;
        if (actor[fAge][slot] % 4 == 0 && velY < 8) velY += actor[fParam1][slot];
    }
    if (flags & kActBounce) {
        if (isSolidAt(x, y + 4)) {
            for (int i = 0; i < 8 && isSolidAt(x, y + 4); ++i) y -= 1;
            velY = -velY;
            if (velY > -3) velY = -3;
        }
    }
    if ((flags & kActDieOnWall) && isSolidAt(x + velX, y)) {
        spawnSpark(x, y, velX, velY, image, scale + randomInt(scale));
        freeSlot(slot);
        return;
    }
    if (!inActiveWindow(x, y)) {
        freeSlot(slot);
        return;
    }
    actor[fPosX][slot] = x;
    actor[fPosY][slot] = y;
    spawnSpark(x, y, 0, 0, image, scale);  // the shot is seen only through its spark
}

void actShockWave(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    const int32_t age = actor[fAge][slot];

    if (age == 0) playEffect(4);
    if (age % 4 == 0) velX += actor[fParam1][slot];
    x += velX;
    if (!isSolidAt(x + velX, y)) {
        for (int32_t floorY = y + 1;; ++floorY) {
            if (isSolidAt(x, floorY)) {
                y = floorY - 1;
                rubbleBurst(x, floorY - 1, 4);
                int32_t image = actor[fParam2][slot];
                if (age % 2 == 0) image |= 0x8000;
                spawnFlash(x, floorY - 129, image);
                return;
            }
            if (!inActiveWindow(x, floorY)) break;
        }
    }
    freeSlot(slot);  // a wall ahead, or no floor to run on
}

void actFlyer(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    const int32_t velX = actor[fVelX][slot];
    const int32_t age = actor[fAge][slot];
    if (!inActiveWindow(x, y) && age > 30) {
        freeSlot(slot);
    } else {
        actor[fPosX][slot] = x + velX;
    }
    spawnSpark(x - 5 * velX, y + waveSin(age, 64, 8.0), (velX + 4) * 64, 1024, 0x8040, 200);
}

void actPillar(int slot) {
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    if (actor[fAge][slot] == 0) playEffect(4);
    y += velY;
    if (y < 500) {  // it has burst out of the floor: sink back
        playEffect(12);
        setShake(4);
        velY = 8;
        y = 500;
    }
    if (y > 736) {
        freeSlot(slot);
        return;
    }
    actor[fImageNo][slot] = actor[fParam1][slot] < 0 ? 17452 : 1068;
}

void actBoulder(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    const int32_t velX = actor[fVelX][slot];
    x += velX;
    y += actor[fVelY][slot];
    if (inActiveWindow(x, y)) {
        setShake(4);
        actor[fParam2][slot] += 1;
    } else if (actor[fParam2][slot] > 15) {
        freeSlot(slot);
        return;
    }
    int32_t image = 1070 + pingPongFrame(actor[fAge][slot], 6);
    if (velX > 0) image |= kMirror;
    actor[fImageNo][slot] = image;
}

void actDebris(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& landings = actor[fFineVelX][slot];

    x += velX;
    if ((x < 72 && velX < 0) || (x > 632 && velX > 0)) velX = -velX;
    y += velY;
    if (isSolidAt(x, y + 7) && landings < 2) {
        y = liftWhileSolid(x, y, 7);
        if (playerTier() == 2) {
            // Two bounces, then it drops through every floor.
            playEffect(5);
            landings += 1;
            actor[fFlags][slot] = 0;
            velY = -velY;
        } else if (velY < 3) {
            velX = 0;
        } else {
            velY = -velY / 2;
        }
    } else {
        actor[fParam1][slot] += 3;  // it spins
        if (actor[fAge][slot] % 4 == 3) velY += 1;
    }
}

void actDefeatedFigure(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    const int32_t velX = actor[fVelX][slot];
    const int32_t age = actor[fAge][slot];

    x += velX;
    y += velY;
    if (age % 8 == 0) {
        int32_t ry = randomInt(96);
        int32_t rx = randomInt(96);
        sparkBurst(x + velX + rx - 48, y + ry - 48, 4, 800, 64);
        ry = randomInt(96);
        rx = randomInt(96);
        sparkBurst(x + velX + rx - 48, y + ry - 48, 4, 720, 72);
        velY += 1;
    }
    if (y > 280) {
        playEffect(2);
        velY = -velY;
        y = 280;
    }
    if (age == 128) {
        const bool timeAttack = (playerField(fPlayMode) & 2) != 0;
        playerField(fResult) = timeAttack ? 3 : 0x8009;
        playMusic(-1);
        playerField(fFinishMs) = kitMillis();
    }
    actor[fAngle][slot] += 3;
    kitWaitPumping(30);  // the defeat plays in slow motion
}
