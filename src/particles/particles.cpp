// The particle pool: slot search, the spawn operations of the eight kinds
// and the per-frame update with the item pick-up. Drawing is in
// particles_draw.cpp.
#include "particles/particles.h"

#include <cstring>

#include "actors/player.h"
#include "actors/pool.h"
#include "actors/solid_steps.h"
#include "actors/trig.h"
#include "particles/item_table.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

int32_t particle[kParticleFields][kParticleSlots]{};
int32_t particleCursor = 4;

namespace {

// Slots 0-3 and 1998-1999 are never handed out, although updating and drawing scan the whole pool.
constexpr int kFirstUsable = 4;
constexpr int kLastUsable = 1997;

// Fixed-point arithmetic wraps like the machine words it models.
int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t& field(int f, int slot) { return particle[f][slot]; }

// Velocities here are in 1/256 pixel per frame, so 512 moves two pixels. The division rounds
// toward zero: fine positions from -255 to 255 all give pixel 0.
void moveFine(int slot) {
    field(pFineX, slot) = wrapAdd(field(pFineX, slot), field(pVx, slot));
    field(pFineY, slot) = wrapAdd(field(pFineY, slot), field(pVy, slot));
    field(pX, slot) = field(pFineX, slot) / 256;
    field(pY, slot) = field(pFineY, slot) / 256;
}

// Position, angle-derived velocity and the fine copy shared by sparks,
// shadows and debris.
void setMotion(int slot, int32_t x, int32_t y, int32_t angle, int32_t speed) {
    field(pX, slot) = x;
    field(pY, slot) = y;
    velocityFromAngle(angle, speed, &field(pVx, slot), &field(pVy, slot));
    field(pHeading, slot) = angle;
    // Without this fine copy the first moveFine would start from zero and throw the particle to
    // the origin.
    field(pFineX, slot) = wrapMul(x, 256);
    field(pFineY, slot) = wrapMul(y, 256);
    field(pSpeed, slot) = speed;
}

// Unlike the particles moved by moveFine, an item falls in whole pixels per frame and leaves its
// fine position unused.
void updateItem(int slot) {
    int32_t kind = field(pFlags, slot);
    if (!itemKindValid(kind)) {
        freeParticle(slot);
        return;
    }
    const int32_t foot = itemFootOffset(kind);
    const int32_t x = field(pX, slot);
    int32_t y = field(pY, slot);
    int32_t& age = field(pAge, slot);
    int32_t& vy = field(pVy, slot);

    age += 1;
    // Gravity adds one every fourth frame up to 8 and stops for good at the first landing, when
    // pSpeed rises above zero. The spawn speed of 12 is already past that limit, so it stays
    // constant.
    if (age % 4 == 0 && vy < 8 && field(pSpeed, slot) == 0) vy += 1;
    if (isSolidAt(x, y + foot)) {
        y = raiseOutOfSolid(x, y + foot) - foot;
        field(pSpeed, slot) += 1;
        vy = 0;
        if (foot > 30) {
            playEffect(2);
            setHeaderWord(kHdrShake, 30);
        }
    }
    if (kind == 5) {
        if (age % 30 == 0) playEffect(16);
        // The goal does not fall during its first 120 frames; the sparks around it appear every
        // frame throughout.
        if (age > 120) y += vy;
        float r = gameRadians(randomInt(1024));
        spawnSpark(x + 32 + truncScaled(gameCos(r), 32), y + 32 + truncScaled(gameSin(r), 32), 768, 1024, 64, 200);
    } else {
        y += vy;
    }
    field(pY, slot) = y;

    if (bodyTouches(x, y, x + 31, y + 31)) {
        // The marker must be cleared before the slot is freed, because freeParticle zeroes the
        // spawn position read here. The local copy of kind survives for applyItem.
        if (itemFlags(kind) & kItemClearsMarker) clearItemMarker(field(pOriginX, slot), field(pRotation, slot));
        freeParticle(slot);
        applyItem(kind);
        return;
    }
    if (age > 180 && !(itemFlags(kind) & kItemNeverExpires)) {
        // From age 181 image 192 shows for two frames in every four; the slot is freed at age 241.
        field(pImage, slot) = (age % 4 == 0 || age % 4 == 1) ? 192 : itemImage(kind);
        if (age > 240) freeParticle(slot);
    }
}

// There is no age limit: leaving the active window ends the particle. It moves by last frame's
// velocity, then gains one unit of speed and turns its heading by a quarter of the spin. That
// quarter truncates, so a spin of 3 turns the picture but not the path.
void updateDrift(int slot) {
    field(pFineX, slot) = wrapAdd(field(pFineX, slot), field(pVx, slot));
    field(pFineY, slot) = wrapAdd(field(pFineY, slot), field(pVy, slot));
    field(pAge, slot) += 1;
    int32_t nx = field(pFineX, slot) / 256;
    int32_t ny = field(pFineY, slot) / 256;
    if (!inActiveWindow(nx, ny)) {
        freeParticle(slot);
        return;
    }
    field(pSpeed, slot) += 1;
    field(pHeading, slot) += field(pSpin, slot) / 4;
    velocityFromAngle(field(pHeading, slot), field(pSpeed, slot), &field(pVx, slot), &field(pVy, slot));
    field(pRotation, slot) += field(pSpin, slot);
    field(pX, slot) = nx;
    field(pY, slot) = ny;
}

}  // namespace

void clearParticles() {
    std::memset(particle, 0, sizeof(particle));
    particleCursor = kFirstUsable;
}

// Starts at the slot the last search ended on; after wrapping it stops one
// short of the starting slot.
int allocParticle() {
    if (particleCursor < kFirstUsable || particleCursor > kLastUsable) particleCursor = kFirstUsable;
    const int start = particleCursor;
    int i = start;
    bool wrapped = false;
    for (;;) {
        // A search from slot 10 tests 10-1997, then 4-8, and fails at 9 without testing it. The
        // cursor stays there, so the next search tries 9 first.
        if (wrapped && i >= start - 1) {
            particleCursor = i;
            return -1;
        }
        // The slot is not reserved yet: the caller must set pKind before another search, or that
        // search returns the same slot.
        if (particle[pKind][i] == 0) {
            particleCursor = i;
            return i;
        }
        ++i;
        if (i > kLastUsable) {
            i = kFirstUsable;
            wrapped = true;
        }
    }
}

// Spawners rely on this zeroing, since they leave fields such as pAge unset when they want zero.
void freeParticle(int slot) {
    if (slot < 0 || slot >= kParticleSlots) return;
    for (int f = 0; f < kParticleFields; ++f) particle[f][slot] = 0;
}

void updateParticles() {
    // A particle spawned during this pass is also updated this frame if its slot lies ahead of i;
    // otherwise it waits for the next.
    for (int i = 0; i < kParticleSlots; ++i) {
        switch (particle[pKind][i]) {
            case 1:
                field(pAge, i) += 1;
                if (field(pAge, i) > 15) {
                    freeParticle(i);
                } else {
                    moveFine(i);
                    // The picture advances at even ages 2 to 14, so a spark starting at image 64
                    // ends at 71.
                    if (field(pAge, i) % 2 == 0) field(pImage, i) += 1;
                }
                break;
            case 2:
                field(pAge, i) += 1;
                // Age 15 is the last one drawn, where the shadow's fade of 255 - 15 * age is still
                // 30.
                if (field(pAge, i) > 15) freeParticle(i);
                else moveFine(i);
                break;
            case 3:
                updateItem(i);
                break;
            case 4:
                field(pAge, i) += 1;
                if (field(pAge, i) > 15) freeParticle(i);
                break;
            case 5:
                field(pAge, i) += 1;
                field(pY, i) -= 1;
                // The letters have shrunk to nothing by age 89, so the slot outlives its text.
                if (field(pAge, i) > 128) freeParticle(i);
                break;
            case 6:
                field(pAge, i) += 1;
                if (field(pAge, i) > 15) {
                    freeParticle(i);
                } else {
                    moveFine(i);
                    // Gravity is one pixel per frame, added after the move: debris starting at
                    // rest falls 0, 1, 2 and so on up to 14 pixels, 105 in all.
                    field(pVy, i) = wrapAdd(field(pVy, i), 256);
                    field(pRotation, i) += field(pSpin, i);
                }
                break;
            case 7:
                field(pAge, i) += 1;
                if (field(pAge, i) > 127) freeParticle(i);
                break;
            case 9:
                updateDrift(i);
                break;
            default:
                break;
        }
    }
}

int spawnSpark(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image, int32_t scale) {
    int slot = allocParticle();
    if (slot < 0) return -1;
    field(pKind, slot) = 1;
    setMotion(slot, x, y, angle, speed);
    field(pImage, slot) = image;
    field(pScale, slot) = scale;
    field(pRotation, slot) = randomInt(1024);
    return slot;
}

void sparkBurst(int32_t x, int32_t y, int32_t n, int32_t s, int32_t image) {
    for (int32_t k = 0; k < n; ++k) {
        int32_t scale = 160 + randomInt(160);
        int32_t speed = s + randomInt(s);
        int32_t angle = randomInt(1024);
        spawnSpark(x, y, angle, speed, image, scale);
    }
}

void sparkRing(int32_t x, int32_t y, int32_t n, int32_t h, int32_t v, int32_t image, int32_t scale) {
    if (n < 1) return;
    for (int32_t j = 0; j < n; ++j) {
        // The 64-bit product keeps a large j from overflowing. With n = 8, j = 3 gets angle 384.
        int32_t angle = static_cast<int32_t>(1024LL * j / n);
        int slot = spawnSpark(x, y, angle, h, image, scale);
        // The spark was launched at speed h in both directions; replacing pVy with the sine scaled
        // by v makes the ring an ellipse when h and v differ.
        if (slot >= 0) field(pVy, slot) = truncScaled(gameSin(gameRadians(angle)), v);
    }
}

bool spawnShadow(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image) {
    int slot = allocParticle();
    if (slot < 0) return false;
    field(pKind, slot) = 2;
    setMotion(slot, x, y, angle, speed);
    field(pImage, slot) = image;
    return true;
}

int spawnItem(int32_t x, int32_t y, int32_t kind) {
    if (!itemKindValid(kind)) return -1;  // a kind outside the table releases nothing
    int slot = allocParticle();
    if (slot < 0) return -1;
    field(pKind, slot) = 3;
    field(pFlags, slot) = kind;
    field(pY, slot) = y;
    // Items are drawn unrotated, so pRotation is free to keep the spawn height for
    // clearItemMarker.
    field(pRotation, slot) = y;
    field(pX, slot) = x;
    field(pOriginX, slot) = x;
    field(pVy, slot) = 12;
    field(pImage, slot) = itemImage(kind);
    return slot;
}

// A -1 from a failed spawnItem is ignored. A negative value sends the item upward until gravity
// turns it.
void setItemFallSpeed(int slot, int32_t value) {
    if (slot < 0 || slot >= kParticleSlots) return;
    field(pVy, slot) = value;
}

int spawnFlash(int32_t x, int32_t y, int32_t image) {
    int slot = allocParticle();
    if (slot < 0) return -1;
    field(pKind, slot) = 4;
    field(pX, slot) = x;
    field(pY, slot) = y;
    field(pImage, slot) = image;
    field(pScale, slot) = 100;
    field(pRotation, slot) = 768;
    return slot;
}

int spawnNotice(int32_t x, int32_t y, int32_t text, bool screen) {
    int slot = allocParticle();
    if (slot < 0) return -1;
    field(pKind, slot) = 5;
    field(pX, slot) = x;
    field(pY, slot) = y;
    // The low byte selects the text and bit 15 means screen coordinates. pImage stays 0, which
    // puts the notice in the front pass.
    field(pFlags, slot) = text | (screen ? 0x8000 : 0);
    return slot;
}

int spawnDebris(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image, bool screen) {
    int slot = allocParticle();
    if (slot < 0) return 0;
    field(pKind, slot) = 6;
    setMotion(slot, x, y, angle, speed);
    field(pImage, slot) = image;
    field(pScale, slot) = 100 + randomInt(50);
    field(pRotation, slot) = randomInt(1024);
    field(pSpin, slot) = randomInt(32) - 16;
    field(pFlags, slot) = screen ? 0x8000 : 0;
    return 1;
}

void rubbleShower() {
    for (int k = 0; k < 4; ++k) {
        int32_t image = 17 + randomInt(6);
        int32_t r = randomInt(3);
        int32_t sx = randomInt(640);
        // The zero or negative speed reverses angle 256, so gravity must first cancel any launch
        // before the piece drops.
        spawnDebris(sx, 0, 256, -256 * r, image, true);
    }
}

void rubbleBurst(int32_t x, int32_t y, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        int32_t a = randomInt(1024);
        int32_t image = 17 + randomInt(6);
        float r = gameRadians(a);
        // The same angle places the piece on a circle of radius 32 and aims it, so the rubble
        // flies outward.
        spawnDebris(x + truncScaled(gameCos(r), 32), y + truncScaled(gameSin(r), 32), a, 512, image, false);
    }
}

void spawnMarker() {
    int slot = allocParticle();
    if (slot < 0) return;
    field(pKind, slot) = 7;
}

int spawnDrift(int32_t x, int32_t y, int32_t image, bool wander) {
    // Drawn before the slot search, so even a full pool uses up one random number; moving it would
    // shift later random results.
    int32_t a = randomInt(1024);
    int slot = allocParticle();
    if (slot < 0) return 0;
    if (!wander) a = 256;
    field(pKind, slot) = 9;
    field(pX, slot) = x;
    field(pY, slot) = y;
    velocityFromAngle(a, 64, &field(pVx, slot), &field(pVy, slot));
    // The fine position starts 32 steps ahead, 8 pixels along the heading at speed 64; pX and pY
    // catch up on the first update.
    field(pFineX, slot) = wrapAdd(wrapMul(x, 256), wrapMul(field(pVx, slot), 32));
    field(pFineY, slot) = wrapAdd(wrapMul(y, 256), wrapMul(field(pVy, slot), 32));
    field(pHeading, slot) = a;
    field(pSpeed, slot) = 64;
    field(pImage, slot) = image;
    field(pScale, slot) = 50 + randomInt(50);
    field(pRotation, slot) = randomInt(1024);
    // Without wander the spin stays zero, so the heading remains 256 and the path straight.
    if (wander) field(pSpin, slot) = randomInt(16) - 8;
    return 1;
}
