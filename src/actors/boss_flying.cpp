// The flying boss and the radial boss.
//
// The flying boss patrols the air of a wide arena and cycles through four
// attacks: dropping shots (241 frames), a charged stream of level shots
// (241), a chasing spray (181) and a dive that ends in a fan of arcs (121).
// The radial boss never moves: it fires a full circle every two seconds
// and loses hit points whenever one of its minions is struck.
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"

namespace {

using boss::dirOf;
using boss::magnitude;

constexpr int32_t kFlyingImage = 1033;
constexpr int32_t kFlyingWingsOpen = 1035;

int32_t steerTowardPlayer(int32_t velX, int32_t x) {
    velX += dirOf(x);
    if (velX > 4) velX = 4;
    if (velX < -4) velX = -4;
    return velX;
}

// velY nudges of the attack states, by frame counter.
int32_t verticalNudge(int32_t state, int32_t c) {
    const bool first = c <= 4;
    const bool second = c >= 30 && c <= 33;
    switch (state) {
    case 1:
        return first ? 1 : (second ? -1 : 0);
    case 2:
        return first ? -1 : (second ? 1 : 0);
    case 3:
        if (first) return -1;
        if (second) return 1;
        if (c >= 81 && c <= 84) return 1;
        if (c >= 110 && c <= 113) return -1;
        return 0;
    default:
        return 0;
    }
}

// Four sparks circle in toward the gun while the stream charges; the far
// half of the ring is drawn behind the actors.
void chargingSparks(int32_t x, int32_t y, int32_t side, int32_t age, int32_t c) {
    const int32_t w = 94 - c / 2;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t a = (19 * age + 256 * k) % 1024;
        const int32_t image = (a >= 257 && a <= 767) ? 0x8048 : 72;
        spawnSpark(x + 32 * side + cosTimes(a, w / 2), y + sinTimes(a, w), 0, 0, image, 100);
    }
}

}  // namespace

void actFlyingBoss(int slot) {
    int32_t x = actor[fPosX][slot];
    int32_t y = actor[fPosY][slot];
    int32_t velX = actor[fVelX][slot];
    int32_t velY = actor[fVelY][slot];
    int32_t state = actor[fState][slot];
    int32_t c = actor[fParam1][slot] + 1;
    int32_t& side = actor[fParam2][slot];
    const int32_t age = actor[fAge][slot];
    const int32_t hitTimer = actor[fHitTimer][slot];
    const int32_t tier = playerTier();
    const bool hard = tier == 2;

    x += velX;
    y += velY;
    int32_t image = kFlyingImage;

    if (hitTimer < 1) {
        // A state that starts at rest picks its way by its own side of the arena.
        if (c < 2 && velX == 0) {
            velX = x > 639 ? 4 : -4;
            playEffect(4);
        }
    } else if (age % 4 == 0) {
        velX = easeTowardZero(velX);
    }
    if (c % 4 == 0) {
        if (x < 128 && velX < 4) velX += 1;
        if (x > 1120 && velX > -4) velX -= 1;
    }

    const int32_t stateBefore = state;
    switch (state) {
    case 0:  // dropping shots
        if (!hard && c % 16 == 0) {
            spawnShot(x, y, 0, -8, 1, 64, 200, 2);
            playEffect(10);
        } else if (hard && c % 8 == 0) {
            spawnShot(x, y, -velX, -8, 1, 64, 200, 2);
            playEffect(10);
        }
        if (c > 240) {
            state = 1;
            playEffect(3);
        }
        break;
    case 1:  // charged stream
        if (age % 4 == 0) {
            if (magnitude(x - playerX()) < 201 || c > 59) velX = easeTowardZero(velX);
            else velX = steerTowardPlayer(velX, x);
            if (age % 8 == 0 && c >= 96 && c <= 159 && hitTimer < 1) {
                spawnShot(x + 32 * side, y, 6 * side, 0, 0, 64, 320, 2);
                if (c == 96) velX = -4 * side;  // the recoil
                playEffect(10);
            }
        }
        if (c == 60) {
            side = dirOf(x);
            playEffect(11);
        }
        if (c >= 60 && c <= 159) {
            image = kFlyingWingsOpen;
            chargingSparks(x, y, side, age, c);
        }
        velY += verticalNudge(1, c);
        if (c > 240) {
            state = 2;
            playEffect(3);
        }
        break;
    case 2:  // chasing spray
        if (age % 4 == 0) {
            if (magnitude(x - playerX()) < 97) velX = easeTowardZero(velX);
            else velX = steerTowardPlayer(velX, x);
            if (hitTimer < 1) {
                const int32_t r = randomInt(4);
                const int32_t s = randomInt(8);
                spawnShot(x, y, s - 4, -r, 1, 72, 120, 2);
                playEffect(10);
            }
        }
        image = kFlyingWingsOpen;
        velY += verticalNudge(2, c);
        if (c > 180) {
            state = 3;
            playEffect(3);
            velX = x < 641 ? 6 : -6;
        }
        break;
    case 3:  // dive and fan
        if (c == 48) {
            for (int32_t i = 1; i <= 8; ++i) {
                if (hard) spawnShot(x, y, 2 * i * dirOf(x), -4, 1, 80, 120, 35);
                else spawnShot(x, y, 2 * i * dirOf(x), -4, 1, 72, 120, 2);
            }
            playEffect(10);
        }
        if (c < 48) image = kFlyingWingsOpen;
        velY += verticalNudge(3, c);
        if (c > 120) {
            state = 0;
            playEffect(4);
            velX = 4 * dirOf(x);
        }
        break;
    default:
        break;
    }
    if (state != stateBefore) c = 0;

    // Wing beat, faster while the stream charges.
    if (state == 1 ? (c % 8) > 3 : (c % 16) > 7) image += 1;
    if (dirOf(x) > 0) image |= boss::kMirror;

    for (int32_t k = 0; k < 4; ++k) {
        const int32_t a = 17 * age + 256 * k;
        spawnSpark(x + cosTimes(a, 64), y + sinTimes(a, 64), 0, 0, 0x8040, 150);
    }
    if (magnitude(velX) + magnitude(velY) > 4) {
        spawnShadow(x - 40, y - 40 + waveSin(age, 64, 8), 0, 0, image | boss::kBackPass);
    }

    boss::storeMotion(slot, x, y, velX, velY, state, c);
    actor[fImageNo][slot] = image;
}

void actRadialBoss(int slot) {
    const int32_t x = actor[fPosX][slot];
    const int32_t y = actor[fPosY][slot];

    if (inActiveWindow(x, y) && actor[fAge][slot] % 120 == 80) {
        for (int32_t a = 8; a < 1024; a += 16) spawnAimedShot(x, y - 64, a, 2000, 0, 64, 200, 2);
        playEffect(10);
    }
    // Every blow on a minion is felt here, until the boss is nearly spent.
    for (int i = 0; i < kActorSlots; ++i) {
        if (i == slot) continue;
        const int32_t kind = actor[fKind][i];
        if (!(kind & kActiveBit) || kind == boss::kShotKind) continue;
        if (actor[fHp][slot] > 24 && actor[fHitTimer][i] == 19) actor[fHp][slot] -= 8;
    }
}
