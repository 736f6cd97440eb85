// The player character: a slot of the ActorPool with kind 0x11.
#pragma once

#include <cstdint>

// One frame of the animation table: image, draw x offset facing left and
// facing right, draw y offset, body box left, top, width, height.
struct PlayerAnimFrame {
    int32_t image, dxLeft, dxRight, dy, bodyL, bodyT, bodyW, bodyH;
};
const PlayerAnimFrame& playerAnimFrame(int state, int ticks);

bool createPlayer(int entry);
bool createPlayerTimeAttack(int code);
void placePlayer();
void resetPlayerForRun();
int32_t updatePlayer(int32_t in);
void damagePlayer(int32_t amount);
void applyItem(int32_t kind);
void countDeath();
bool giveUpLife();
void markStageCleared();
void cancelAttack();
bool bodyTouches(int32_t left, int32_t top, int32_t right, int32_t bottom);
bool attackTouches(int32_t left, int32_t top, int32_t right, int32_t bottom);
void setResult(int32_t value);
void setCameraX(int32_t value);
