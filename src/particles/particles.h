// The ParticlePool: 2000 slots of 16 fields as parallel arrays, the eight
// particle kinds, item pick-up and the two drawing passes.
#pragma once

#include <cstdint>

constexpr int kParticleSlots = 2000;
constexpr int kParticleFields = 16;

// Items reuse some fields: pFlags holds the item kind, pSpeed counts frames found in solid ground,
// and pOriginX with pRotation keep the spawn position.
enum ParticleField : int {
    pKind = 0,
    pX = 1,
    pY = 2,
    pVx = 3,
    pVy = 4,
    pFineX = 5,
    pFineY = 6,
    pHeading = 7,
    pSpeed = 8,
    pImage = 9,
    pScale = 10,
    pOriginX = 11,
    pRotation = 12,
    pSpin = 13,
    pFlags = 14,
    pAge = 15,
};

// Indexed by field first, then slot; a pKind of 0 marks the slot free.
extern int32_t particle[kParticleFields][kParticleSlots];
extern int32_t particleCursor;

void clearParticles();
// Returns -1 when the search finds no free slot.
int allocParticle();
void freeParticle(int slot);
void updateParticles();
void drawParticles(int pass);  // 1 back, 0 front

int spawnSpark(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image, int32_t scale);
void sparkBurst(int32_t x, int32_t y, int32_t n, int32_t s, int32_t image);
void sparkRing(int32_t x, int32_t y, int32_t n, int32_t h, int32_t v, int32_t image, int32_t scale);
bool spawnShadow(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image);
int spawnItem(int32_t x, int32_t y, int32_t kind);
void setItemFallSpeed(int slot, int32_t value);
int spawnFlash(int32_t x, int32_t y, int32_t image);
int spawnNotice(int32_t x, int32_t y, int32_t text, bool screen);
// Returns 1 or 0 for success, not a slot number, as does spawnDrift.
int spawnDebris(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t image, bool screen);
void rubbleShower();
void rubbleBurst(int32_t x, int32_t y, int32_t n);
void spawnMarker();
int spawnDrift(int32_t x, int32_t y, int32_t image, bool wander);
// index counts table words, so kind 2 is index 8. Returns true, drawing nothing, at a negative
// word or outside the table.
bool drawItemIcon(int x, int y, int32_t index);
bool itemKindValid(int32_t kind);
