// Small pieces of motion shared by the trap, enemy and turret behaviours:
// scaled sines and cosines, easing, and lifting a point out of solid ground
// without ever running away on a broken map.
#pragma once

#include <cstdint>

// trunc(k * cos) and trunc(k * sin) of an angle in 1/1024 of a turn, with
// the game's single-precision rounding (trig.h).
int32_t cosTimes(int32_t angle, double k);
int32_t sinTimes(int32_t angle, double k);

// trunc(k * sin(n * pi / d)) for the bobbing and sweeping waves that count
// in frames rather than angle units.
int32_t waveSin(int32_t n, int32_t d, double k);

// One step of easing: a speed moves 1 toward 0.
int32_t easeTowardZero(int32_t v);

// Player shorthands.
int32_t playerX();
int32_t playerY();
int32_t playerTier();

bool hasWallOrFake(uint32_t tileWord);

// Raises y one pixel at a time while (x, y + offset) is solid and returns
// the new y. Everything above the map's top is solid, so the climb gives up
// once the probe is there (a column outside the map would never free it).
int32_t liftWhileSolid(int32_t x, int32_t y, int32_t offset);
// The same for cells that have WALL or FAKE.
int32_t liftWhileWallOrFake(int32_t x, int32_t y, int32_t offset);

// Screen shake for the map drawing (header word shakeFrames).
void setShake(int32_t frames);
