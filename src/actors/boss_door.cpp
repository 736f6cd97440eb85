// The door boss and its decoys. The boss walks the floors and ledges of an
// arena studded with hatches (cells whose word is exactly 6 closed or 3
// open), fires a short burst when level with the player, and when it has
// stood still on a closed hatch it drops in and climbs out of another one,
// releasing decoys from further hatches - more of them the more it has
// been hurt. Decoys walk like the boss, die from one blow, fire only on the
// hardest tier and are gone for good when they enter a hatch.
//
// Fields: param1 facing e, param2 attack clock f, param3 low-ground clock,
// fineVelY standing clock, fineVelX the hatch threshold H, state g (below
// H walking with a cool-down, H to H + 59 the hatch sequence).
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

using boss::dirOf;
using boss::magnitude;

constexpr int32_t kDecoyType = 0x21;
constexpr int32_t kDecoyKind = 0x2000 + kDecoyType;
constexpr uint32_t kHatchClosed = 6;
constexpr uint32_t kHatchOpen = 3;

struct HatchPoint {
    int32_t x, y;
};

// Rows 0 and 2 hold four hatches, rows 1 and 3 five, offset by half a gap.
HatchPoint randomHatch() {
    const int32_t row = randomInt(3);
    const int32_t x = (row % 2 == 0) ? 160 + 128 * randomInt(3) : 96 + 128 * randomInt(4);
    return {x, 24 + 128 * row};
}

void fireBurst(int32_t x, int32_t y, int32_t e, bool decoy, bool hard) {
    const int32_t gx = x + 24 * e;
    if (!decoy) {
        if (hard) spawnShot(gx, y, 12 * e, 0, 0, 80, 200, 34);
        else spawnShot(gx, y, 12 * e, 0, 0, 64, 200, 2);
        sparkRing(gx, y, 32, 640, 1600, 80, 160);
        playEffect(10);
    } else if (hard) {
        spawnShot(gx, y, 12 * e, 0, 0, 72, 200, 34);
        sparkRing(gx, y, 32, 640, 1600, 72, 160);
        playEffect(10);
    }
}

// Decoys climb out of hatches of their own, staggered five frames apart.
void releaseDecoys(int32_t hp, bool hard) {
    const int32_t n = hard ? (160 - hp) / 24 : (160 - hp) / 32;
    for (int32_t i = 0; i < n; ++i) {
        const HatchPoint h = randomHatch();
        const int d = spawnActor(h.x, h.y, kDecoyType);
        const int32_t facing = 2 * randomInt(1) - 1;
        const int32_t lowClock = randomInt(120);
        if (d >= 0) {
            actor[fParam1][d] = facing;
            actor[fParam3][d] = lowClock;
            actor[fState][d] = 283 - 5 * i;
            actor[fBoxW][d] = 0;
            actor[fBoxH][d] = 0;
        }
        setCellAt(h.x, h.y, kHatchOpen);
    }
}

// Returns false when the actor freed itself (a decoy gone down a hatch).
bool hatchSequence(int slot, bool decoy, int32_t& image) {
    int32_t& g = actor[fState][slot];
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    const int32_t h = actor[fFineVelX][slot];

    g += 1;
    if (g < h + 48) {
        image = 0;  // inside the hatch
        if (g == h + 8) {
            setCellAt(x, y, kHatchClosed);
            if (decoy) {
                freeSlot(slot);
                return false;
            }
            const HatchPoint p = randomHatch();
            x = p.x;
            y = p.y;
        }
    } else {
        image = 1080;
        if (g == h + 48) {
            setCellAt(x, y, kHatchOpen);
            playEffect(7);
            if (!decoy) releaseDecoys(actor[fHp][slot], playerTier() == 2);
        }
        if (g == h + 60) {
            setCellAt(x, y, kHatchClosed);
            actor[fBoxW][slot] = 48;
            actor[fBoxH][slot] = 72;
        }
    }
    if (g > h + 59) g = h - 1;  // walking again, with a long cool-down
    return true;
}

void walk(int slot, bool decoy, int32_t& image) {
    int32_t& x = actor[fPosX][slot];
    int32_t& y = actor[fPosY][slot];
    int32_t& velX = actor[fVelX][slot];
    int32_t& velY = actor[fVelY][slot];
    int32_t& e = actor[fParam1][slot];
    int32_t& f = actor[fParam2][slot];
    int32_t& lowClock = actor[fParam3][slot];
    int32_t& standing = actor[fFineVelY][slot];
    int32_t& g = actor[fState][slot];
    const int32_t h = actor[fFineVelX][slot];
    const int32_t age = actor[fAge][slot];
    const bool hard = playerTier() == 2;

    x += velX;
    y += velY;
    if ((isSolidAt(x - 24, y) && e < 0) || (isSolidAt(x + 24, y) && e > 0)) {
        if (isSolidAt(x, y + 41)) {  // on the ground: turn about
            velX = -3 * e;
            e = -e;
        } else {
            velX = 0;
        }
    }
    const int32_t m = (age / 4) % 8;
    image = 1073 + (m <= 4 ? m : 8 - m);

    if (isSolidAt(x, y + 39)) {  // landing: feet sunk into the ground
        y = liftWhileSolid(x, y, 40);
        if (velY > 1) playEffect(5);
        velY = 0;
        return;
    }
    if (!isSolidAt(x, y + 41)) {
        image = 1079;
        if (age % 4 == 3) velY += 1;
        if (velY > 0) velX = easeTowardZero(velX);
        standing = 0;
    } else {
        standing += 1;
    }
    if (f > 0) f -= 1;
    if (f < 1 && velY == 0 && standing > 0 && magnitude(y - playerY()) < 64) {
        e = dirOf(x);
        f = 160;
        playEffect(11);
    }
    if (actor[fHitTimer][slot] < 1 && (f == 136 || f == 132 || f == 128)) fireBurst(x, y, e, decoy, hard);
    if (f < 120) {
        if (age % 4 == 0 && velX * e < 3) velX += e;
    } else {  // planted while it fires
        velX = easeTowardZero(velX);
        standing = 0;
    }
    // Ledges: after long enough low in the arena it climbs, a ledge at a time.
    if (lowClock < 121) {
        if (y > 384) lowClock += 1;
    } else {
        if (standing > 5 && isSolidAt(x + 48 * e, y - 64) && !isSolidAt(x + 24 * e, y - 64) &&
            !isSolidAt(x + 48 * e, y - 128)) {
            velY = -8;
            standing = 0;
            playEffect(6);
        }
        if (y < 128) lowClock = 0;
    }
    if (g < 1 && standing > 5) {
        if (cellAt(x, y) == kHatchClosed) {
            setCellAt(x, y, kHatchOpen);
            playEffect(7);
            actor[fBoxW][slot] = 0;
            actor[fBoxH][slot] = 0;
            velX = 0;
            velY = 0;
            g = h;
        }
    } else {
        g -= 1;
    }
}

}  // namespace

void actDoorBoss(int slot) {
    const bool decoy = actor[fKind][slot] == kDecoyKind;
    int32_t image = actor[fImageNo][slot];

    if (actor[fState][slot] >= actor[fFineVelX][slot]) {
        if (!hatchSequence(slot, decoy, image)) return;
    } else {
        walk(slot, decoy, image);
        const int32_t f = actor[fParam2][slot];
        if (f > 119) image = (f < 136 && f % 8 < 4) ? 1081 : 1078;
        if (actor[fParam1][slot] > 0) image |= boss::kMirror;
    }
    if (decoy && bossGauge < 1) actor[fHp][slot] = 0;  // the boss is spent: every decoy falls with it
    actor[fImageNo][slot] = image;
}
