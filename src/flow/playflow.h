// The three play flows started from the title.
#pragma once

#include <cstdint>

int runNormalGame();     // 0 back to the title, -1 end the program
int runTimeAttack();     // 0, -1
int runDemo(int demo);   // demo 0-3; 0, -1

// The stage a normal game starts at for an entry's progress word: the
// first stage of the area reached (difficulties 0 and 1) or the stage
// reached itself (difficulty 2), never past the difficulty's last stage.
// -1 for a progress word that names no difficulty.
int32_t normalGameStartStage(int32_t progress);

// Stages of a difficulty: areas 1-4 with A, B, C and BOSS, then area 5 and
// its depth, in a block of 20 stage numbers.
constexpr int32_t kStagesPerDifficulty = 20;
constexpr int32_t kLastStageOfDifficulty = 17;
inline bool isLastStageOfDifficulty(int32_t stage) { return stage % kStagesPerDifficulty >= kLastStageOfDifficulty; }

// The ending after the last stage of a difficulty: 0, or -1 when the
// window was closed.
int runDifficultyEnding(int32_t tier);

// The screens the flows open. They start as the game's own; tests put
// their own in to drive a flow.
struct PlayFlowScreens {
    int (*entry)();
    int (*timeAttackMenu)();
};
extern PlayFlowScreens playFlowScreens;
void restorePlayFlowScreens();
