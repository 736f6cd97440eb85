// The game screen of a running stage: map, particles, actors, the player
// and the head-up display, and the sweep that opens an area.
#pragma once

#include <cstdint>

void drawGameScreen();
void drawPlayer();
void drawHud();
// The area's name card sliding over the first frames of its first stage.
void drawIntroSweep(int32_t clock, int32_t stage);
