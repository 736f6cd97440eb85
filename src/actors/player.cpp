// Placeholder bodies until this module is written.
#include "actors/player.h"

#include <type_traits>

const PlayerAnimFrame& playerAnimFrame([[maybe_unused]] int state, [[maybe_unused]] int ticks) { static std::remove_reference_t<const PlayerAnimFrame&> dummy{}; return dummy; }
bool createPlayer([[maybe_unused]] int entry) { return false; }
bool createPlayerTimeAttack([[maybe_unused]] int code) { return false; }
void placePlayer() {}
void resetPlayerForRun() {}
int32_t updatePlayer([[maybe_unused]] int32_t in) { return -1; }
void damagePlayer([[maybe_unused]] int32_t amount) {}
void applyItem([[maybe_unused]] int32_t kind) {}
void countDeath() {}
bool giveUpLife() { return false; }
void markStageCleared() {}
void cancelAttack() {}
bool bodyTouches([[maybe_unused]] int32_t left, [[maybe_unused]] int32_t top, [[maybe_unused]] int32_t right, [[maybe_unused]] int32_t bottom) { return false; }
bool attackTouches([[maybe_unused]] int32_t left, [[maybe_unused]] int32_t top, [[maybe_unused]] int32_t right, [[maybe_unused]] int32_t bottom) { return false; }
void setResult([[maybe_unused]] int32_t value) {}
void setCameraX([[maybe_unused]] int32_t value) {}
