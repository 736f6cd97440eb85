// The small enemies: walking soldier, hovering shooter, sprayer, mine,
// patroller, sniper and the invisible flyer spawner. Most act only inside
// the active window and grow fiercer on the higher tiers. Random numbers are
// drawn in the order written here; replays depend on it.
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/player.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

constexpr int32_t kFlyerType = 0x16;
constexpr int32_t kFlyerKind = 0x2000 + kFlyerType;
constexpr int32_t kMirror = 0x4000;

}  // namespace

void actWalkingSoldier(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& state = actor[fState][slot];
    int32_t& s = actor[fParam1][slot];
    const int32_t age = actor[fAge][slot];

    if (actor[fHitTimer][slot] >= 1) {
        // Struck: it slides to rest and loses whatever attack it had begun.
        if (age % 4 == 0) velX = easeTowardZero(velX);
        x += velX;
        state = 0;
    } else if (inActiveWindow(x, y)) {
        if (state <= 0) {
            if (age % 8 == 0) {
                if (isSolidAt(x + 3 * s, y + 24) || !isSolidAt(x + 3 * s, y + 47)) s = s <= 0 ? 8 : -8;
                x += s;
            }
            if (playerTier() == 2 && age % 32 == 0) {
                spawnShot(x + 2 * s, y - 16, s, 0, 0, 72, 200, 3);
                playEffect(10);
            }
            int32_t k = (age / 8) % 6;
            if (k > 3) k = 6 - k;
            actor[fImageNo][slot] = (782 + k) | (s > 0 ? kMirror : 0);
            if (age % 192 == 96) {
                playEffect(11);
                state = 1;
            }
        } else {
            int32_t image = 0;
            if (state < 32) {  // charging: four sparks close in on the gun
                for (int32_t j = 0; j < 4; ++j) {
                    const int32_t a = 24 * state + 256 * j;
                    spawnSpark(x - cosTimes(a, state), y - 16 - sinTimes(a, state), a, 512, 72, 100);
                }
                image = 790;
            } else {  // firing
                if (state % 4 == 0) {
                    spawnShot(x + 2 * s, y - 16, s, 0, 0, 72, 200, 3);
                    playEffect(10);
                }
                image = 791;
            }
            actor[fImageNo][slot] = image | (s > 0 ? kMirror : 0);
            state += 1;
            if (state >= 64) state = 0;
        }
    }
    // Keep its feet on the ground; fall at most 8 pixels a frame.
    if (isSolidAt(x, y + 46)) {
        y = liftWhileSolid(x, y, 46);
    } else {
        for (int i = 0; i < 8 && !isSolidAt(x, y + 47); ++i) y += 1;
    }
}

void actHoveringShooter(int slot) {
    int32_t& x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    const int32_t age = actor[fAge][slot];
    if (!inActiveWindow(x, y)) return;
    if (age % 4 == 0) velX = easeTowardZero(velX);
    x += velX;
    const int32_t period = playerTier() == 2 ? 36 : 128;
    if (age % period == 32) {
        const int32_t d = sideAwayFromPlayer(x);
        const int32_t k = (age / period) % 2;  // alternately 2 and 3 pixels a frame
        spawnShot(x + 16 * d, y, (k + 2) * d, -2, 1, 64, 100, 3);
        playEffect(10);
    }
}

void actSprayer(int slot) {
    int32_t& x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    int32_t& state = actor[fState][slot];
    const int32_t age = actor[fAge][slot];
    const bool hard = playerTier() == 2;

    if (state <= 0) {  // idle until struck (always awake when hard)
        if (actor[fHitTimer][slot] >= 1 || hard) {
            state = 1;
            playEffect(11);
        }
        return;
    }
    const int32_t oldX = x;
    x = actor[fHomeX][slot] + randomInt(5) - 2;  // it trembles about its home
    actor[fImageNo][slot] = 786 + pingPongFrame(age, 4);
    if (state >= 60 && state <= 118 && age % 2 == 0) {
        const int32_t d = sideAwayFromPlayer(oldX);
        const int32_t r8 = randomInt(8);
        const int32_t r3 = randomInt(3);
        spawnShot(oldX, y - 28, d * (r3 + 1), -r8 - 2, 1, 72, 100, 2);
        if (inActiveWindow(x, y) && age % 4 == 0) playEffect(10);
    }
    state += 1;
    if (state > (hard ? 239 : 119)) {
        x = actor[fHomeX][slot];
        actor[fImageNo][slot] = 786;
        state = 0;
    }
}

void actMine(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t age = actor[fAge][slot];
    // Drop onto the ground below in one go; the map's outside is solid, so
    // the search ends at the bottom edge at the latest.
    int32_t ground = actor[fPosY][slot];
    while (!isSolidAt(x, ground + 16)) ground += 1;
    if (!inActiveWindow(x, ground)) return;
    if (age % 32 == 0) {
        for (int i = 0; i < 8; ++i) {
            const int32_t r2 = randomInt(2);
            const int32_t r4 = randomInt(4);
            spawnShot(x, ground - 14, r4 - 2, -r2 - 2, 1, 80, 100, 2);
        }
        playEffect(10);
    }
    actor[fPosY][slot] = ground;
    actor[fImageNo][slot] = 1056 + pingPongFrame(age, 4);
}

void actPatroller(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& d = actor[fParam1][slot];  // facing; the template's 2 doubles the first speed
    const int32_t age = actor[fAge][slot];

    x += velX;
    y += velY;
    if (actor[fHitTimer][slot] < 1) {
        if (inActiveWindow(x, y)) {
            const int32_t k = age % 64;
            if (playerTier() < 2) {
                if (playerTier() == 1 && k == 0) {
                    spawnShot(x + 2 * velX, y - 16, velX, -4, 1, 72, 200, 0);
                    playEffect(10);
                }
                if (velX == 0) velX = 2 * d;
            } else {  // hard: it stands, faces the player and fires straight
                if (age % 4 == 0 && k < 16) {
                    spawnShot(x + 4 * d, y - 16, 4 * d, 0, 1, 72, 200, 3);
                    playEffect(10);
                }
                d = sideAwayFromPlayer(x);
                velX = 0;
            }
        }
        if (isSolidAt(x + 16 * velX, y) || !isSolidAt(x + 16 * velX, y + 32)) {
            if (d <= 0) {
                velX = 2;
                d = 1;
            } else {
                velX = -2;
                d = -1;
            }
        }
        actor[fImageNo][slot] = d <= 0 ? 793 : (793 | kMirror);
    } else if (age % 4 == 0) {
        velX = easeTowardZero(velX);
    }
    if (isSolidAt(x, y + 31)) {
        y = liftWhileSolid(x, y, 31);
    } else if (age % 4 == 0 && !isSolidAt(x, y + 32)) {
        velY += 1;
    }
}

namespace {

// A clear line: none of 32 points from the target toward the sniper is solid.
bool clearLine(int32_t tx, int32_t ty, int32_t x, int32_t y) {
    for (int32_t k = 0; k < 32; ++k) {
        const int32_t px = ((32 - k) * tx + k * x) / 32;
        const int32_t py = ((32 - k) * ty + k * y) / 32;
        if (isSolidAt(px, py)) return false;
    }
    return true;
}

}  // namespace

void actSniper(int slot) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& state = actor[fState][slot];
    int32_t& t = actor[fFineVelX][slot];
    int32_t& tx = actor[fAreaW][slot];
    int32_t& ty = actor[fAreaH][slot];
    const int32_t age = actor[fAge][slot];

    x += velX;
    y += actor[fVelY][slot];
    if (actor[fHitTimer][slot] >= 1) {
        if (age % 4 == 0) velX = easeTowardZero(velX);
        return;
    }
    if (!inActiveWindow(x, y)) {
        state = 0;
        return;
    }
    bool rest = false;
    switch (state) {
    case 1: {  // aim: lock the spot once the line to it is clear
        const int32_t targetX = playerX();
        const int32_t targetY = playerY() - 40;
        if (clearLine(targetX, targetY, x, y)) {
            tx = targetX;
            ty = targetY;
            t = 0;
            playEffect(11);
            state = 2;
        }
        break;
    }
    case 2: {  // charge: a ring closes on the spot, a marker runs to it
        const int32_t u = t;
        t += 1;
        if (u < 30) {
            for (int32_t j = 0; j < 4; ++j) {
                const int32_t a = -23 * age + 256 * j;
                spawnSpark(tx + cosTimes(a, 96 - 3 * u), ty + sinTimes(a, 96 - 3 * u), a, 256, 72, 100);
            }
            spawnShadow(tx + (x - tx) / (u + 1) - 16, ty + (y - ty) / (u + 1) - 16, 0, 0, 15);
        } else {
            t = 0;
            actor[fImageNo][slot] = 795;
            setShake(4);
            playEffect(10);
            state = 3;
        }
        break;
    }
    case 3: {  // strike the locked spot, then rest
        const int32_t u = t;
        if (u < 32 && u % 4 == 0) {
            static const int32_t kAngles[4] = {128, 384, 640, 896};
            for (int32_t a : kAngles) spawnSpark(tx, ty, a, (u / 4 + 6) * 100, 64, 200);
        }
        if (u >= 8 && u <= 39 && bodyTouches(tx - 40, ty - 16, tx + 40, ty + 16)) {
            playerField(fHomeX) = -sideAwayFromPlayer(tx);
            damagePlayer(actor[fTouchDamage][slot]);
        }
        rest = true;
        break;
    }
    default:
        rest = true;
        break;
    }
    if (rest) {
        const int32_t old = t;
        t += 1;
        if (old >= 30) {
            state = state >= 3 ? 1 : state + 1;
            actor[fImageNo][slot] = 794;
            playEffect(13);
        }
    }
}

void actFlyerSpawner(int slot) {
    if (!inActiveWindow(actor[fPosX][slot], actor[fPosY][slot])) return;
    if (findKind(kFlyerKind) >= 0 || actor[fAge][slot] < 121) return;
    const int32_t cameraX = headerWord(kHdrCameraX);
    const int32_t cameraY = headerWord(kHdrCameraY);
    const int32_t px = playerX();
    const int32_t py = playerY();
    // The flyer enters from the screen edge farther from the player.
    const bool playerOnRight = px - cameraX > 319;
    const int32_t fx = playerOnRight ? cameraX - 32 : cameraX + 672;
    const int32_t fy = py - cameraY < 96 ? py - 32 : py - 96;
    const int flyer = spawnActor(fx, fy, kFlyerType);
    if (flyer >= 0) {
        actor[fVelX][flyer] = playerOnRight ? 4 : -4;
        actor[fAngle][flyer] = playerOnRight ? 256 : -256;
    }
    actor[fAge][slot] = 0;
    playEffect(18);
}
