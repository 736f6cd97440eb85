// Placeholder bodies until this module is written.
#include "actors/pool.h"

#include <type_traits>

int32_t actor[kActorFields][kActorSlots]{};
int32_t allocCursor{};
int32_t playerSlot{};
int32_t bossGauge{};
int32_t bossGaugeFull{};
int32_t bossPhase{};
int32_t& playerField([[maybe_unused]] int field) { static std::remove_reference_t<int32_t&> dummy{}; return dummy; }
void clearPool() {}
void resetBossGauge() {}
void removeActors() {}
void freeSlot([[maybe_unused]] int slot) {}
int allocSlot() { return -1; }
int findKind([[maybe_unused]] int32_t kind) { return -1; }
int spawnActor([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t typeIndex) { return -1; }
int spawnShot([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t velX, [[maybe_unused]] int32_t velY, [[maybe_unused]] int32_t p1, [[maybe_unused]] int32_t p2, [[maybe_unused]] int32_t p3, [[maybe_unused]] int32_t flags) { return -1; }
int spawnAimedShot([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] int32_t angle, [[maybe_unused]] int32_t speed, [[maybe_unused]] int32_t p1, [[maybe_unused]] int32_t p2, [[maybe_unused]] int32_t p3, [[maybe_unused]] int32_t flags) { return -1; }
bool inActiveWindow([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y) { return false; }
int32_t sideAwayFromPlayer([[maybe_unused]] int32_t x) { return -1; }
void hitActor([[maybe_unused]] int slot, [[maybe_unused]] int32_t damage) {}
bool actorPlatformAt([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y) { return false; }
int32_t templateImage([[maybe_unused]] int typeIndex) { return -1; }
void updateActors() {}
void drawActors() {}
