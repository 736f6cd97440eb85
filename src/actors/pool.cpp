// The actor pool: allocation, spawning and the per-frame update with the
// rules every actor shares (wall push-out, boss gauge, touching the player,
// being hit by the chain, dying). Drawing is in pool_draw.cpp, the type
// defaults and the dispatch table in actor_types.cpp.
#include "actors/pool.h"

#include <cstring>

#include "actors/actor_types.h"
#include "actors/player.h"
#include "actors/solid_steps.h"
#include "actors/trig.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

// Runs the actors frame by frame. Slots are walked in ascending order, and each active one gets
// its behaviour, wall push-out, boss gauge and age, then either contact with the player and the
// player's attack or, once its hit points are gone, its death. A slot whose fKind is 0 is free;
// spawning claims one, copies the type's template into it and lets callers overwrite fields.
// Damage, knockback and results reach the player through playerField, which relies on playerSlot.
int32_t actor[kActorFields][kActorSlots]{};
int32_t allocCursor = 4;
int32_t playerSlot{};
int32_t bossGauge{};
int32_t bossGaugeFull{};
int32_t bossPhase{};

namespace {

constexpr int kFirstAllocSlot = 4;
constexpr int kLastAllocSlot = 509;

bool validSlot(int slot) { return slot >= 0 && slot < kActorSlots; }
bool isActive(int slot) { return (actor[fKind][slot] & kActiveBit) != 0; }

int32_t& at(int f, int slot) { return actor[f][slot]; }

// The actor whose slot number another actor keeps (the orb's boss) is struck
// as if by the chain when the keeper dies.
void strikeLinkedActor(int32_t target) {
    if (!validSlot(target) || !isActive(target)) return;
    at(fVelX, target) = -8 * sideAwayFromPlayer(at(fPosX, target));
    hitActor(target, 8);
    at(fHitTimer, target) = 20;
    at(fState, target) = 7;
}

void touchAndHit(int i, int32_t x, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t flags = at(fFlags, i);
    if (at(fTouchDamage, i) > 0 && at(fBoxW, i) > 0 && bodyTouches(left, top, right, bottom)) {
        // The player must face the actor before damagePlayer runs, as that knocks back against the
        // facing. With the player at 300 and the actor at 200 the facing becomes -1 and the push
        // goes right.
        playerField(fHomeX) = -sideAwayFromPlayer(x);
        damagePlayer((flags & kActHarmless) ? 0 : at(fTouchDamage, i));
        // An actor with 1 hit point is used up by the contact; one with 2 or more loses nothing
        // and gets no hit timer.
        if (at(fHp, i) < 2) {
            at(fHp, i) -= 1;
            at(fHitTimer, i) = 20;
        }
        if (!(flags & kActNoKnockback)) at(fVelX, i) = -4 * sideAwayFromPlayer(x);
    }
    // From 999999 hit points up the attack passes through; from 100000 to 999998 it lands, but
    // hitActor takes nothing off.
    if (at(fHp, i) < 999999 && at(fBoxW, i) > 0 && attackTouches(left, top, right, bottom)) {
        // The guarded part is fAreaW by fAreaH from the box's top left corner; touching it blocks
        // the hit even when the attack also overlaps the rest.
        if ((flags & kActGuarded) && attackTouches(left, top, left + at(fAreaW, i), top + at(fAreaH, i))) {
            at(fGuardHits, i) += 1;
            playEffect(20);
            int32_t ax = playerField(fPosX) + playerField(fParam2);
            int32_t ay = playerField(fPosY) + playerField(fParam3);
            sparkRing(ax, ay, 32, 640, 1600, 72, 160);
            spawnShadow(ax, ay - 32, 768, 64, 14);
        } else {
            if (!(flags & kActNoKnockback)) at(fVelX, i) = -8 * sideAwayFromPlayer(x);
            hitActor(i, playerField(fTier) <= 0 ? 12 : 8);
        }
        at(fHitTimer, i) = 20;
    }
}

void dieAsRival(int i, int32_t x, int32_t y) {
    int figure = spawnActor(x, y, 0x23);
    if (figure >= 0) {
        at(fVelX, figure) = -2 * sideAwayFromPlayer(x);
        at(fVelY, figure) = -3;
    }
    playVoice(28);
    freeSlot(i);
}

// 120 frames of explosions, then the boss is freed and leaves its item.
void dieAsBoss(int i, int32_t kind, int32_t x, int32_t y) {
    // fHp keeps counting below 0 as the timer: a boss killed at exactly 0 explodes through -1 to
    // -120 and is freed on the next frame, while one struck down to -4 starts that much further
    // on.
    at(fHp, i) -= 1;
    if (at(fHp, i) < -120) {
        sparkBurst(at(fPosX, i), at(fPosY, i), 64, 1600, 72);
        playEffect(15);
        freeSlot(i);
        // freeSlot has wiped the position, and a spawn may take this same slot, so only the copies
        // of kind, x and y are used from here on.
        if (!(kind == 0x2020 && playerField(fTier) >= 2)) spawnItem(x, y - 80, 5);
        if (kind == 0x2012) {
            int debris = spawnActor(x, y, 27);
            if (debris >= 0) {
                at(fVelX, debris) = -4;
                at(fVelY, debris) = -5;
            }
        }
        return;
    }
    // updateOne may have left the gauge negative, since -16 / 8 is -2.
    bossGauge = 0;
    int32_t ry = randomInt(256);
    int32_t rx = randomInt(256);
    sparkBurst(at(fPosX, i) + rx - 128, at(fPosY, i) + ry - 128, 16, 800, 64);
    if (at(fAge, i) % 8 == 0 && at(fHp, i) > -80) playEffect(at(fDeathSound, i));
}

void die(int i, int32_t x, int32_t y) {
    const int32_t kind = at(fKind, i);
    if (kind == 0x2017) {
        if (playerField(fTier) >= 1 && !(playerField(fPlayMode) & 0x02)) {
            playerField(fResult) = 0x8008;  // the final boss's first defeat keeps it in place
            playerField(fTimeLeft) = 180;
            return;
        }
        dieAsRival(i, x, y);
        return;
    }
    if (kind == 0x2022) {
        dieAsRival(i, x, y);
        return;
    }
    if (at(fFlags, i) & kActBoss) {
        dieAsBoss(i, kind, x, y);
        return;
    }
    if (kind == 0x2024) strikeLinkedActor(at(fAreaW, i));
    if (at(fDeathSound, i) > 0) {
        sparkBurst(at(fPosX, i), at(fPosY, i), 32, 800, 80);
        playEffect(at(fDeathSound, i));
    }
    freeSlot(i);
}

void pushOutOfWalls(int i, int32_t y) {
    const int32_t hw = at(fBoxW, i) / 2;
    int32_t& posX = at(fPosX, i);
    // The step limit ends the loop when solid ground reaches further than that.
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(posX - hw, y); ++n) posX += 1;
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(posX + hw, y); ++n) posX -= 1;
}

void updateOne(int i) {
    // Position and box are taken before the behaviour moves the actor, so this frame's touch tests
    // and death use where it stood at the start.
    const int32_t x = at(fPosX, i);
    const int32_t y = at(fPosY, i);
    const int32_t hw = at(fBoxW, i) / 2;
    const int32_t hh = at(fBoxH, i) / 2;
    int32_t left = x - hw;
    int32_t right = left + 2 * hw;
    const int32_t top = y - hh;
    const int32_t bottom = top + 2 * hh;

    const int32_t kind = at(fKind, i);
    if (at(fHp, i) > 0 && isTypeCode(kind)) {
        actorBehaviour(kind - 0x2000)(i);
        if (!isActive(i)) return;  // the behaviour removed the actor
        if (boxShiftedRight(kind)) {
            left += 32;
            right += 32;
        }
    }
    if (at(fFlags, i) & kActPushOut) pushOutOfWalls(i, y);
    if (at(fFlags, i) & kActBoss) {
        bossGauge = at(fHp, i) / 8;
        // The gauge counts in eighths, so 1 to 7 hit points show as empty and the boss is finished
        // off: 15 less 8 leaves 7, which becomes 0.
        if (bossGauge < 1 && at(fHp, i) > 0) at(fHp, i) = 0;
    }
    at(fAge, i) += 1;
    if (at(fHitTimer, i) >= 1) {
        at(fHitTimer, i) -= 1;
        return;
    }
    // A killed actor shakes through its 20 frames of hit recovery before the
    // death rules run.
    if (at(fHp, i) > 0) touchAndHit(i, x, left, top, right, bottom);
    else die(i, x, y);
}

}  // namespace

int32_t& playerField(int field) {
    // Zeroed on each bad call, so a stray write is forgotten. playerSlot begins at 0, a valid
    // slot, so calls made before a player exists reach slot 0 and not this.
    static int32_t scratch = 0;
    if (field < 0 || field >= kActorFields || !validSlot(playerSlot)) {
        scratch = 0;
        return scratch;
    }
    return actor[field][playerSlot];
}

// Wipes the player too, but leaves playerSlot and the boss gauge alone.
void clearPool() {
    std::memset(actor, 0, sizeof(actor));
    allocCursor = kFirstAllocSlot;
}

void resetBossGauge() {
    bossGauge = 0;
    bossGaugeFull = 0;
    bossPhase = 0;
}

void removeActors() {
    for (int i = 0; i < kActorSlots; ++i) {
        if (isActive(i)) freeSlot(i);
    }
}

void freeSlot(int slot) {
    if (!validSlot(slot)) return;
    for (int f = 0; f < kActorFields; ++f) actor[f][slot] = 0;
}

// Slots 0-3, 510 and 511 are never handed out. The search starts at the
// slot taken last and makes one pass over 4-509.
int allocSlot() {
    int i = (allocCursor >= kFirstAllocSlot && allocCursor <= kLastAllocSlot) ? allocCursor : kFirstAllocSlot;
    for (int n = 0; n <= kLastAllocSlot - kFirstAllocSlot; ++n) {
        if (actor[fKind][i] == 0) {
            // Nothing is reserved here: the caller must set a non-zero fKind, or the next call
            // returns the same slot.
            allocCursor = i;
            return i;
        }
        i = (i >= kLastAllocSlot) ? kFirstAllocSlot : i + 1;
    }
    return -1;
}

int findKind(int32_t kind) {
    for (int i = 0; i < kActorSlots; ++i) {
        if (actor[fKind][i] == kind) return i;
    }
    return -1;
}

int spawnActor(int32_t x, int32_t y, int32_t typeIndex) {
    if (typeIndex < kFirstType || typeIndex > kLastType) return -1;
    int slot = allocSlot();
    if (slot < 0) return -1;
    const ActorTemplate& t = actorTemplates[typeIndex];
    freeSlot(slot);  // every field not set here starts at 0
    at(fPosX, slot) = x;
    at(fHomeX, slot) = x;
    at(fPosY, slot) = y;
    at(fHomeY, slot) = y;
    at(fKind, slot) = 0x2000 + typeIndex;
    at(fImageNo, slot) = t.imageNo;
    at(fParam1, slot) = t.param1;
    at(fParam2, slot) = t.param2;
    at(fParam3, slot) = t.param3;
    at(fFlags, slot) = t.flags;
    at(fBoxW, slot) = t.boxW;
    at(fBoxH, slot) = t.boxH;
    at(fTouchDamage, slot) = t.touchDamage;
    at(fHp, slot) = t.hp;
    at(fDeathSound, slot) = t.deathSound;
    at(fDrawHalfW, slot) = t.drawHalfW;
    at(fDrawHalfH, slot) = t.drawHalfH;
    at(fAreaW, slot) = t.areaW;
    at(fAreaH, slot) = t.areaH;
    at(fFineVelX, slot) = t.fineVelX;
    if (t.flags & kActBoss) {
        bossGauge = t.hp / 8;
        bossGaugeFull = bossGauge;
        spawnMarker();
    }
    return slot;
}

int spawnShot(int32_t x, int32_t y, int32_t velX, int32_t velY, int32_t p1, int32_t p2, int32_t p3, int32_t flags) {
    int slot = spawnActor(x, y, 3);
    if (slot < 0) return -1;
    at(fVelX, slot) = velX;
    at(fVelY, slot) = velY;
    at(fParam1, slot) = p1;
    at(fParam2, slot) = p2;
    at(fParam3, slot) = p3;
    at(fFlags, slot) = flags;
    return slot;
}

int spawnAimedShot(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t p1, int32_t p2, int32_t p3,
                   int32_t flags) {
    int slot = spawnActor(x, y, 3);
    if (slot < 0) return -1;
    at(fParam1, slot) = p1;
    at(fParam2, slot) = p2;
    at(fParam3, slot) = p3;
    at(fFlags, slot) = flags | kActFine;
    // Under kActFine the area fields hold the position in 1/256 pixel, 300 becoming 76800, so the
    // flags passed in must not add kActGuarded or kActPlatform, which read them as a size.
    // Unsigned multiplication wraps where signed overflow would be undefined.
    at(fAreaW, slot) = static_cast<int32_t>(static_cast<uint32_t>(x) * 256u);
    at(fAreaH, slot) = static_cast<int32_t>(static_cast<uint32_t>(y) * 256u);
    velocityFromAngle(angle, speed, &at(fFineVelX, slot), &at(fFineVelY, slot));
    at(fVelX, slot) = at(fFineVelX, slot) / 256;
    at(fVelY, slot) = at(fFineVelY, slot) / 256;
    return slot;
}

bool inActiveWindow(int32_t x, int32_t y) {
    // With camX at 1000, x may run from 873 to 1767, both included; the 64-bit sums keep a camera
    // near the integer limits from overflowing.
    const int32_t camX = headerWord(kHdrCameraX);
    const int32_t camY = headerWord(kHdrCameraY);
    return static_cast<int64_t>(camX) - 127 <= x && x <= static_cast<int64_t>(camX) + 767 &&
           static_cast<int64_t>(camY) - 31 <= y && y <= static_cast<int64_t>(camY) + 511;
}

// The sign points from x towards the player: player at 300 and x at 200 gives 1, and callers
// multiply by a negative speed to push the actor away. Equal positions give -1.
int32_t sideAwayFromPlayer(int32_t x) { return playerField(fPosX) > x ? 1 : -1; }

// Only lowers fHp; updateOne acts on the death later. Sparks and sound come before the slot check,
// so they happen for an invalid slot as well.
void hitActor(int slot, int32_t damage) {
    sparkBurst(playerField(fPosX) + playerField(fParam2), playerField(fPosY) + playerField(fParam3), 16, 640, 64);
    playEffect(8);
    if (!validSlot(slot)) return;
    if (at(fHp, slot) <= 99999) at(fHp, slot) -= damage;
}

// Open bounds: the platform's edges themselves are not solid.
bool actorPlatformAt(int32_t x, int32_t y) {
    // The collision code asks this for every pixel step, so the scan first
    // skips blocks of slots that hold no active platform at all (the OR over
    // a block vectorises); only blocks with one are looked at slot by slot.
    constexpr int kBlock = 64;
    // The shift lays the platform flag 0x4000 over the active bit 0x2000, so one AND per slot
    // tests both. Changing either value or the slot count can break the block scan.
    static_assert((kActPlatform >> 1) == kActiveBit && kActorSlots % kBlock == 0);
    for (int base = 0; base < kActorSlots; base += kBlock) {
        uint32_t any = 0;
        for (int j = base; j < base + kBlock; ++j)
            any |= static_cast<uint32_t>(actor[fKind][j]) & static_cast<uint32_t>(actor[fFlags][j] >> 1);
        if ((any & kActiveBit) == 0) continue;
        for (int i = base; i < base + kBlock; ++i) {
            if (!(actor[fKind][i] & kActiveBit) || !(actor[fFlags][i] & kActPlatform)) continue;
            // The area starts at the draw box's top left: at x 100 with half width 32 and fAreaW
            // 64, 69 to 131 are solid.
            const int32_t left = actor[fPosX][i] - actor[fDrawHalfW][i];
            const int32_t top = actor[fPosY][i] - actor[fDrawHalfH][i];
            if (left < x && x < left + actor[fAreaW][i] && top < y && y < top + actor[fAreaH][i]) return true;
        }
    }
    return false;
}

int32_t templateImage(int typeIndex) {
    if (typeIndex < kFirstType || typeIndex > kLastType) return 0;
    return actorTemplates[typeIndex].imageNo;
}

void updateActors() {
    // An actor spawned during the walk runs in this same frame if its slot is higher than the
    // current one, otherwise in the next.
    for (int i = 0; i < kActorSlots; ++i) {
        if (isActive(i)) updateOne(i);
    }
}
