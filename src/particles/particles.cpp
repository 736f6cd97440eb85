// Placeholder bodies until this module is written.
#include "particles/particles.h"

int32_t particle[kParticleFields][kParticleSlots]{};
int32_t particleCursor{};
void clearParticles() {}
int allocParticle() { return -1; }
void freeParticle([[maybe_unused]] int slot) {}
void updateParticles() {}
void drawParticles([[maybe_unused]] int pass) {}
int spawnSpark([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t angle, [[maybe_unused]] int32_t speed, [[maybe_unused]] int32_t image, [[maybe_unused]] int32_t scale) { return -1; }
void sparkBurst([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t n, [[maybe_unused]] int32_t s, [[maybe_unused]] int32_t image) {}
void sparkRing([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t n, [[maybe_unused]] int32_t h, [[maybe_unused]] int32_t v, [[maybe_unused]] int32_t image, [[maybe_unused]] int32_t scale) {}
bool spawnShadow([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t angle, [[maybe_unused]] int32_t speed, [[maybe_unused]] int32_t image) { return false; }
int spawnItem([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t kind) { return -1; }
void setItemFallSpeed([[maybe_unused]] int slot, [[maybe_unused]] int32_t value) {}
int spawnFlash([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t image) { return -1; }
int spawnNotice([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t text, [[maybe_unused]] bool screen) { return -1; }
int spawnDebris([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t angle, [[maybe_unused]] int32_t speed, [[maybe_unused]] int32_t image, [[maybe_unused]] bool screen) { return -1; }
void rubbleShower() {}
void rubbleBurst([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t n) {}
void spawnMarker() {}
int spawnDrift([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t image, [[maybe_unused]] bool wander) { return -1; }
bool drawItemIcon([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int32_t index) { return false; }
bool itemKindValid([[maybe_unused]] int32_t kind) { return false; }
