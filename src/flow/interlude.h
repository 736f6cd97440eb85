// Interludes over the frozen stage: boss title cards, dialogue, the area
// tally and the time-attack result.
#pragma once

#include <cstdint>

// Scene numbers with a meaning of their own.
constexpr int32_t kSceneFirstDialogue = 4;   // 4 -> 5 -> 6 -> 7, the final boss appears
constexpr int32_t kScenePan = 5;             // opens with the camera pan over area 5
constexpr int32_t kSceneBossDefeated = 8;
constexpr int32_t kSceneTally = 9;
constexpr int32_t kSceneEndingChain = 10;    // 10 -> ... -> 16, ending in a white-out
constexpr int32_t kSceneTimeAttackResult = 17;

// Runs scene n; stores its outcome (-1 play on, 3 cleared) into the player's
// result and returns it; -1 without touching the result when the window
// was closed. Scenes without content (above 17, below 0) end at once with -1.
int32_t runInterlude(int32_t n);
