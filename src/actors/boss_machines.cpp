// The machines: the heavy machine (a boss 0x2012, and 0x2027 the same
// without the gauge) and the twin machines (A 0x202E facing left, B 0x202F
// facing right). They share one body and the crash-down landing.
//
// The heavy machine lands, sprays a sweeping fan, throws its arm in a long
// arc to smash the floor, sprays again, then rises and flies over the arena
// dropping bombs before it crashes down again. The twins sweep fans at each
// other's side; a blow on one costs the other as well. With twin B gone,
// twin A leaps from wall to wall firing shotgun volleys, and when nearly
// spent it bursts into a small flying core that drops poison.
//
// Fields: param1 the frame counter c; param2/param3 the thrown arm's
// position (param3 also counts landing voices in state 0); areaH the arm's
// vertical speed or twin A's aim; areaW the drawn arm's shake.
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/player.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

using boss::dirOf;
using boss::magnitude;

constexpr int32_t kTwinAKind = 0x202E;
constexpr int32_t kTwinBKind = 0x202F;
constexpr int32_t kDebrisType = 0x1B;
constexpr int32_t kPoisonItem = 6;
constexpr int32_t kArmRise = -4;

void bombDown(int32_t x, int32_t y) { spawnShot(x, y, 0, 16, 0, 64, 200, 2); }

void threeBombs(int32_t x, int32_t y) {
    bombDown(x - 32, y + 80);
    bombDown(x, y + 80);
    bombDown(x + 32, y + 80);
    playEffect(10);
}

void crashEffects(int32_t x, int32_t y) {
    sparkBurst(x, y, 16, 640, 64);
    rubbleBurst(x, y, 16);
}

// The crash-down's effects; the caller decides what follows.
void landingEffects(int slot, int32_t x, int32_t& y) {
    y = liftWhileSolid(x, y, 83);
    setShake(30);
    playEffect(2);
    int32_t& voiceCount = actor[fParam3][slot];
    if (voiceCount < 1) {  // heard at the first landing only
        if (inActiveWindow(x, y)) playVoice(11);
        voiceCount += 1;
    }
    rubbleShower();
    crashEffects(x, y + 95);
    y -= 1;
}

// State 0 of every machine. True on the frame it lands.
bool landing(int slot, int32_t x, int32_t& y, int32_t& velY) {
    if (!isSolidAt(x, y + 84)) {
        if (actor[fAge][slot] % 4 == 0 && !isSolidAt(x, y + 85)) velY += 1;
        return false;
    }
    landingEffects(slot, x, y);
    velY = 0;
    return true;
}

// The arm goes back to its socket, ready to be thrown.
void readyArm(int slot, int32_t x, int32_t y) {
    actor[fParam2][slot] = x + 13;
    actor[fParam3][slot] = y - 131;
    actor[fAreaH][slot] = kArmRise;
}

// Arm on the floor: it hurts through its own squares only.
void armStrike(int32_t ax, int32_t ay) {
    if (bodyTouches(ax - 24, ay - 24, ax + 24, ay + 24)) {
        playerField(fHomeX) = -dirOf(ax);
        damagePlayer(7);
    }
}

void heavyArmThrown(int slot, int32_t& c, int32_t& state) {
    int32_t& ax = actor[fParam2][slot];
    int32_t& ay = actor[fParam3][slot];
    int32_t& armVelY = actor[fAreaH][slot];
    ax -= 2;
    ay += armVelY;
    if (c % 4 == 0) {
        armVelY += 1;
        if (armVelY < 1) {
            bombDown(ax, ay + 32);
            playEffect(10);
        }
    }
    if (isSolidAt(ax, ay + 33)) {
        ay = liftWhileSolid(ax, ay, 33);
        armVelY = 0;
        playEffect(2);
        crashEffects(ax, ay + 32);
        c = 0;
        state = 3;
    }
}

void heavyArmOnFloor(int slot, int32_t c, int32_t& state) {
    const int32_t ax = actor[fParam2][slot];
    int32_t& ay = actor[fParam3][slot];
    int32_t& armVelY = actor[fAreaH][slot];
    armStrike(ax, ay);
    if (c < 16) {
        // Two waves of spikes run out along the floor from where it struck.
        const int32_t points[2] = {ax - 32 * c, ax + 32 * c};
        for (int32_t px : points) {
            sparkBurst(px, ay, 16, 640, 64);
            spawnShot(px, ay, 0, -16, 0, 72, 200, 2);
            armStrike(px, ay);
        }
        if (c % 4 == 0) {
            setShake(16);
            rubbleShower();
            playEffect(10);
        }
    } else if (c > 40) {
        if (c % 4 == 0) {
            bombDown(ax, ay + 32);
            playEffect(10);
            if (armVelY > -8) armVelY -= 1;
        }
        ay += armVelY;
        if (ay < -32) {
            state = 4;
            armVelY = 0;
        }
    }
}

void heavyArmReturns(int slot, int32_t x, int32_t y, int32_t& c, int32_t& state) {
    int32_t& ax = actor[fParam2][slot];
    int32_t& ay = actor[fParam3][slot];
    int32_t& armVelY = actor[fAreaH][slot];
    const int32_t speed = armVelY;
    if (c % 4 == 0) armVelY += 1;
    ax = x + 13;
    ay += speed;
    if (ay > y - 131) {
        ay = y - 131;
        state = 5;
        c = 0;
        playEffect(2);
        setShake(4);
        crashEffects(x + 13, y - 99);
    }
}

// Sweeping fan from the machine's gun; the angle swings about `base`.
void sweepShot(int32_t gx, int32_t gy, int32_t angle) {
    spawnShot(gx, gy, cosTimes(angle, 12), sinTimes(angle, 12), 1, 72, 160, 2);
    playEffect(10);
}

// Twin A's shotgun volleys from (h, m), aimed at the player early on; then
// a leap to the other wall.
void twinVolleys(int slot, int32_t x, int32_t y, int32_t& c, int32_t& state, int32_t& velX, int32_t& velY) {
    const int32_t h = state == 5 ? x + 24 : x - 24;
    const int32_t m = y - 24;
    int32_t& aim = actor[fAreaH][slot];
    if (c == 2) playEffect(11);
    if (c <= 29) aim = angleTo(h, m, playerX(), playerY());
    if (c >= 61 && c <= 239) {
        actor[fAreaW][slot] = randomInt(4);
        if (c % 12 == 0) {
            for (int i = 0; i < 16; ++i) {
                const int32_t u = randomInt(800);
                const int32_t v = randomInt(200);
                spawnAimedShot(h, m, aim + v - 100, 3200 + u, 0, 80, 160, 2);
            }
            sparkRing(h, m, 32, 600, 1200, 80, 160);
            playEffect(10);
        }
    }
    if (c == 300) {
        c = 0;
        velY = -7;
        velX = state == 3 ? -4 : 4;
        state += 1;
    }
}

// The twins' partner rule: a blow on the other costs this one too.
void shareDamage(int slot, int32_t partnerKind) {
    const int partner = findKind(partnerKind);
    if (!boss::slotHolds(partner, partnerKind)) return;
    if (actor[fHitTimer][partner] == 19 && actor[fHitTimer][slot] < 1) {
        actor[fHp][slot] -= 8;
        actor[fHitTimer][slot] = 19;
    }
}

// Twin A bursts open and leaves only its core.
void burstIntoCore(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];
    for (int i = 0; i < 16; ++i) {
        const int32_t speed = randomInt(400);
        const int32_t ry = randomInt(256);
        const int32_t rx = randomInt(256);
        sparkBurst(x - 128 + rx, y - 128 + ry, 16, 800 + speed, 64);
    }
    for (int i = 0; i < 4; ++i) {
        const int32_t across = randomInt(3);
        const int32_t sign = randSign();
        const int32_t up = randomInt(3);
        const int d = spawnActor(x, y, kDebrisType);
        if (d < 0) continue;
        actor[fVelX][d] = sign * (3 + across);
        actor[fVelY][d] = -2 - up;
        actor[fHp][d] = 8;
    }
    actor[fBoxW][slot] = 64;
    actor[fBoxH][slot] = 64;
    actor[fDrawHalfW][slot] = 32;
    actor[fDrawHalfH][slot] = 32;
    actor[fFlags][slot] = 0x8004;  // knock-back applies from now on
    actor[fState][slot] = 7;
    actor[fVelX][slot] = x < 352 ? 3 : -3;
}

void twinCore(int32_t x, int32_t y, int32_t c, int32_t& velX, int32_t& velY) {
    if (c % 4 != 0) return;
    bombDown(x, y + 32);
    playEffect(10);
    if (x < 128 && velX < 3) velX += 1;
    if (x > 576 && velX > -3) velX -= 1;
    if (magnitude(velX) > 3) spawnShot(x, y, 5 * dirOf(x), -6, 1, 72, 160, 34);  // only after a knock-back
    if (y > 200 && velY >= -1) velY -= 1;
    else if (y < 200 && velY < 2) velY += 1;
    if (c % 96 == 0) {
        const int item = spawnItem(x, y - 32, kPoisonItem);
        if (item >= 0) setItemFallSpeed(item, -4);
        sparkRing(x, y - 32, 32, 600, 200, 80, 80);
        playEffect(1);
    }
}

}  // namespace

void actHeavyMachine(int slot) {
    if (actor[fAge][slot] < 1) {
        actor[fPosX][slot] += 32;
        actor[fAreaW][slot] = 0;
    }
    if (actor[fHitTimer][slot] > 19) playEffect(19);
    int32_t x = actor[fPosX][slot] + actor[fVelX][slot];
    int32_t y = actor[fPosY][slot] + actor[fVelY][slot];
    int32_t velX = actor[fVelX][slot];
    int32_t velY = actor[fVelY][slot];
    int32_t state = actor[fState][slot];
    int32_t c = actor[fParam1][slot] + 1;

    switch (state) {
    case 0:
        if (landing(slot, x, y, velY)) {
            c = 0;
            state = 1;
        }
        break;
    case 1:
    case 5:  // spray
        if (c % 2 == 0 && c < 280) sweepShot(x - 24, y - 24, 512 + sinTimes(5 * c, 192));
        actor[fAreaW][slot] = randomInt(2);
        if (c > 360) {
            state += 1;
            actor[fAreaW][slot] = 0;
            c = 0;
            readyArm(slot, x, y);
        }
        break;
    case 2:
        heavyArmThrown(slot, c, state);
        break;
    case 3:
        heavyArmOnFloor(slot, c, state);
        break;
    case 4:
        heavyArmReturns(slot, x, y, c, state);
        break;
    case 6:  // rise
        if (c % 4 == 0) {
            threeBombs(x, y);
            if (velY >= -1) velY -= 1;
        }
        if (y < 120) {
            state = 7;
            velX = -2;
        }
        break;
    case 7:  // fly over the arena, bombing
        if (c % 4 == 0) {
            threeBombs(x, y);
            if (y < 120) velY += 1;
            else if (velY >= -1) velY -= 1;
            if (x < 128 && velX < 0) {
                velX = 3;
                setShake(4);
                playEffect(2);
            }
            if (x > 480 && velX > 0) state = 0;
        }
        break;
    default:
        break;
    }

    boss::storeMotion(slot, x, y, velX, velY, state, c);
}

void actTwinMachine(int slot) {
    if (actor[fKind][slot] == kTwinBKind) {
        shareDamage(slot, kTwinAKind);
        if (actor[fAge][slot] < 1) actor[fAreaW][slot] = 0;
        if (actor[fHitTimer][slot] > 19) playEffect(19);
        int32_t x = actor[fPosX][slot] + actor[fVelX][slot];
        int32_t y = actor[fPosY][slot] + actor[fVelY][slot];
        int32_t velY = actor[fVelY][slot];
        int32_t state = actor[fState][slot];
        int32_t c = actor[fParam1][slot] + 1;
        if (state == 0) {
            if (landing(slot, x, y, velY)) {
                c = 0;
                state = 1;
            }
        } else if (state == 1 || state == 2) {
            if (c % 3 == 0 && c < 280) {
                const int32_t swing = sinTimes(4 * c, 192);
                sweepShot(x + 24, y - 24, state == 1 ? swing : -swing);
            }
            actor[fAreaW][slot] = randomInt(2);
            if (c > 360) {
                c = 0;
                actor[fAreaW][slot] = 0;
                state = state == 1 ? 2 : 1;
                readyArm(slot, x, y);
            }
        }
        actor[fPosX][slot] = x;
        actor[fPosY][slot] = y;
        actor[fVelY][slot] = velY;
        actor[fState][slot] = state;
        actor[fParam1][slot] = c;
        return;
    }

    // Twin A.
    const int partner = findKind(kTwinBKind);
    if (partner < 1 && actor[fState][slot] < 3) {
        actor[fState][slot] = 3;
        actor[fParam1][slot] = 0;
    }
    shareDamage(slot, kTwinBKind);
    if (actor[fHp][slot] < 40 && actor[fState][slot] < 7) burstIntoCore(slot);
    if (actor[fAge][slot] < 1) {
        actor[fPosX][slot] += 32;
        actor[fAreaW][slot] = 0;
    }
    if (actor[fHitTimer][slot] > 19) playEffect(19);

    int32_t c = actor[fParam1][slot] + 1;
    int32_t velX = actor[fVelX][slot];
    int32_t velY = actor[fVelY][slot];
    int32_t y = actor[fPosY][slot] + velY;
    int32_t x = actor[fPosX][slot] + velX;
    int32_t state = actor[fState][slot];

    switch (state) {
    case 0:
        if (landing(slot, x, y, velY)) {
            c = 0;
            state = 1;
        }
        break;
    case 1:
    case 2:  // sweep, swinging the other way each round
        if (c % 3 == 0 && c < 280) {
            const int32_t swing = sinTimes(4 * c, 192);
            sweepShot(x - 24, y - 24, state == 1 ? 512 + swing : 512 - swing);
        }
        actor[fAreaW][slot] = randomInt(2);
        if (c > 360) {
            actor[fAreaW][slot] = 0;
            readyArm(slot, x, y);
            c = 0;
            state = state == 1 ? 2 : 1;
        }
        break;
    case 3:
    case 5:
        twinVolleys(slot, x, y, c, state, velX, velY);
        break;
    case 4:
    case 6:  // leap to the other wall
        if (!isSolidAt(x, y + 84)) {
            if (c % 8 == 0 && !isSolidAt(x, y + 85)) velY += 1;
            if (c % 4 == 0) threeBombs(x, y);
        } else {
            landingEffects(slot, x, y);
            velY = 0;
            c = 0;
            state = state == 4 ? 5 : 3;
        }
        break;
    case 7:
        twinCore(x, y, c, velX, velY);
        break;
    default:
        break;
    }

    boss::storeMotion(slot, x, y, velX, velY, state, c);
}
