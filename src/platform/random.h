// The game's one random generator (MT19937, 1998 seeding) and the small
// integer maths the actors and particles share. Every stage run reseeds the
// generator, so a run is reproduced by its input alone.
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
uint32_t randomRaw();
int32_t randomInt(int32_t n);  // 0..n inclusive for n >= 0; one raw draw

int32_t pingPongFrame(int32_t a, int32_t b);
int32_t randSymmetric(int32_t a);  // -a..a
int32_t randSign();                // +1 or -1
int32_t distanceSquared(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t angleTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // 0..1023
int32_t thresholdCount(int32_t value);
int32_t thresholdValue(int32_t index);  // entry of the gem threshold table, 0..9

// pi as the game rounds it: single precision, used for every angle.
constexpr double kGamePi = 3.1415927410125732;

// Generator state for checksums and snapshots.
struct RandomState {
    uint32_t words[624];
    int32_t index;
    bool seeded;
};
void saveRandomState(RandomState* out);
void loadRandomState(const RandomState& in);
