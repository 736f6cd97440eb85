// Turrets, cannons and emitters: stationary hazards that fire on a fixed
// rhythm, most of them only while inside the active window. The turret is
// also what every type code without a behaviour of its own does.
#include <cmath>

#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/player.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

constexpr int32_t kExpandingRingKind = 0x201A;

// A spark that stays where it is put.
void restingSpark(int32_t x, int32_t y, int32_t image, int32_t scale) { spawnSpark(x, y, 0, 0, image, scale); }

}  // namespace

void actTurret(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    const int32_t age = actor[fAge][slot];
    if (!inActiveWindow(x, y)) return;
    // The aim angle is a quarter turn behind param1: 0 fires up, 256 right.
    const int32_t a = (actor[fParam1][slot] + 768) % 1024;
    const int32_t h = cosTimes(a, 7);
    const int32_t l = sinTimes(a, 7);
    if (age % 4 == 0) spawnShot(x + 4 * h, y + 4 * l, h, l, 0, 0x8048, 200, 2);
    actor[fImageNo][slot] = 1059 + (age / 4) % 4;
}

void actRingEmitter(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    const int32_t age = actor[fAge][slot];
    const int32_t spokes = actor[fParam1][slot];
    if (!inActiveWindow(x, y)) return;
    if (age % 2 == 0 && spokes > 0) {
        int32_t a = actor[fAngle][slot] % 1024 + 4;
        for (int32_t k = 0; k < spokes; ++k) {
            spawnAimedShot(x + cosTimes(a, 96), y + sinTimes(a, 96), a, 2400, 0, 0x8048, 200, 2);
            a += 1024 / spokes;
        }
    }
    if (age % 30 == 0) playEffect(12);
    actor[fAngle][slot] += actor[fParam2][slot];
}

void actExpandingRing(int slot) {
    const int32_t x = actor[fPosX][slot] + actor[fVelX][slot];
    const int32_t y = actor[fPosY][slot] + actor[fVelY][slot];
    const int32_t r = actor[fParam1][slot] + 3;
    const int32_t age = actor[fAge][slot];
    if (age > 255) {
        freeSlot(slot);
        return;
    }
    if (r > 16 && age % 2 == 0) {
        // Where this circle crosses another, the crossing point hurts.
        // Other rings are seen as they stand (those later in the pool have
        // not grown yet this frame); this ring against itself never crosses.
        for (int j = 0; j < kActorSlots; ++j) {
            if (actor[fKind][j] != kExpandingRingKind) continue;
            const int32_t cx = actor[fPosX][j];
            const int32_t cy = actor[fPosY][j];
            const int32_t e = actor[fParam1][j];
            const double dx = static_cast<double>(x) - cx;
            const double dy = static_cast<double>(y) - cy;
            const int64_t d64 = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
            const int64_t r64 = r, e64 = e;
            if (!(d64 < e64 + r64 && r64 < e64 + d64 && e64 < r64 + d64)) continue;
            const int32_t theta = angleTo(x, y, cx, cy);
            const double m = static_cast<double>(r64 * r64 - e64 * e64 + d64 * d64) / (2.0 * static_cast<double>(d64));
            const double under = static_cast<double>(r64 * r64) - m * m;
            const double t = std::sqrt(under > 0.0 ? under : 0.0);
            const int32_t px = x + cosTimes(theta, m) + cosTimes(theta + 768, t);
            const int32_t py = y + sinTimes(theta, m) + sinTimes(theta + 768, t);
            if (!inActiveWindow(px, py)) continue;
            restingSpark(px, py, 72, 100);
            if (bodyTouches(px - 8, py - 8, px + 8, py + 8)) {
                playerField(fHomeX) = -sideAwayFromPlayer(x);
                damagePlayer(2);
                freeSlot(slot);
                return;
            }
        }
    }
    actor[fPosX][slot] = x;
    actor[fPosY][slot] = y;
    actor[fParam1][slot] = r;
}

void actBlockCannon(int slot) {
    int32_t& x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    const int32_t age = actor[fAge][slot];
    if (playerTier() == 0 && age < 4) x -= 8;  // the easy cannon stands 32 pixels further left
    if (inActiveWindow(x, y) && age % 4 == 0) spawnShot(x + 32, y - 48, 3, -3, 1, 72, 150, 2);
}

void actBigCannon(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& c = actor[fParam1][slot];
    int32_t& ground = actor[fFineVelY][slot];
    const int32_t age = actor[fAge][slot];

    if (actor[fHp][slot] >= 56) {  // dormant until its first hit
        ground = y;
        return;
    }
    const int32_t g = c % 300;
    if (c < 256 && c % 8 == 0) x -= 1;
    if (g == 30) playEffect(11);
    if (g >= 31 && g <= 59) {  // four sparks converge on the muzzle
        const int32_t radius = 80 - g;
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t a = 13 * age + 256 * k;
            restingSpark(x - 16 + cosTimes(a, radius), y - 48 + sinTimes(a, radius), 80, 100);
        }
    }
    if (g == 60) playEffect(4);
    if (g >= 61 && g <= 119) {  // the muzzle sweeps 80 either side of straight left
        spawnAimedShot(x - 16, y - 48, 512 + waveSin(c, 30, 80.0), 1600, 0, 80, 150, 34);
    }
    if (g == 150) velY = -4;  // it jumps
    bool landed = false;
    if (g >= 151 && g <= 219) {
        if (ground < y) {  // back on its ground line: the floor erupts
            y = ground;
            velY = 0;
            setShake(30);
            rubbleShower();
            playEffect(2);
            for (int32_t sx = 64; sx <= 784; sx += 16) spawnShot(sx, 480, 0, -16, 1, 72, 200, 2);
            landed = true;
        } else if (c % 8 == 0) {
            velY += 1;
        }
    }
    if (!landed) y += velY;
    c += 1;
}

void actPillarCaller(int slot) {
    const int32_t x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& column = actor[fParam1][slot];
    const int32_t age = actor[fAge][slot];
    const int32_t g = age % 300;

    if (!isSolidAt(x, y + 88)) y += 1;  // settle onto the ground
    if (!inActiveWindow(x, y)) return;
    if (g < 120) {
        if (g % 40 == 5) {  // mark the centre of the player's map column
            playEffect(11);
            column = (playerX() / kCellSize) * kCellSize + 32;
        }
        if (column != 0 && age % 8 == 0) {
            for (int32_t sy = 0; sy <= 448; sy += 32) spawnShadow(column - 16, sy, 0, 0, 15);
        }
        if (g % 40 == 30) {
            spawnShot(column, 480, 0, -16, 1, 80, 160, 0);
            playEffect(10);
            column = 0;
        }
    }
    if (g == 180) playEffect(4);
    if (g >= 181 && g % 2 == 0) {  // a row of geysers sweeps right to left
        spawnShot(x - 8 * g + 1680, 480, 0, -9, 1, 72, 200, 0);
    }
}

void actBouncingBall(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& size = actor[fParam1][slot];
    const int32_t age = actor[fAge][slot];

    if (size > 0) {  // set loose by the barrier
        x += velX;
        if (size < 80) size += 1;
        const int32_t g = (size + 40) / 2;
        y += velY;
        bool bounced = false;
        if (isSolidAt(x - g, y) && velX < 0) {
            spawnShot(x - 40, y, 0, 0, 1, 80, 150, 2);
            velX = -velX;
            bounced = true;
        }
        if (isSolidAt(x + g, y) && velX > 0) {
            spawnShot(x + 40, y, 0, 0, 1, 80, 150, 2);
            velX = -velX;
            bounced = true;
        }
        if (velY < 0 && isSolidAt(x, y - g)) {
            velY = -velY;
            bounced = true;
        }
        if (isSolidAt(x, y + g) && velY > 0) {
            velY = -velY;
            bounced = true;
        }
        if (bounced) {
            setShake(4);
            playEffect(2);
        }
    }
    if (age % (velX != 0 ? 12 : 24) == 0) spawnShot(x, y, 0, 0, 1, 80, 150, 2);
    actor[fAngle][slot] += 3;
}

void actFlyingGun(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& cooldown = actor[fParam1][slot];
    int32_t& e = actor[fParam2][slot];  // vertical direction

    y += velY;
    if (cooldown >= 90) {  // just fired: it steadies
        velY = easeTowardZero(velY);
    } else {
        velY += e;
        if (velY > 4) velY = 4;
        if (velY < -4) velY = -4;
    }
    if (y < 64 && e < 0) e = 1;
    if (y > 384 && e > 0) e = -1;
    x += actor[fVelX][slot];
    if (cooldown > 0) cooldown -= 1;
    if (inActiveWindow(x, y) && cooldown <= 0) {
        spawnShot(x - 8, y, -4, 0, 0, 80, 160, 2);
        sparkRing(x - 8, y, 32, 384, 768, 72, 160);
        playEffect(10);
        cooldown = 120;
    }
}
