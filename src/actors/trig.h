// Sines and cosines the way the game rounds them: the angle in radians is
// rounded to single precision, so is its sine or cosine, and a scaled value
// k * sin is formed in double precision from the float sine and the float k
// and then truncated toward zero. Actors, particles and the screen share
// these so that every run draws the same numbers.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/random.h"

// Radians of angle * pi / divisor (512 for the 1/1024-turn angle unit).
inline float gameRadians(double angle, double divisor = 512.0) {
    return static_cast<float>(angle * kGamePi / divisor);
}

inline float gameSin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
inline float gameCos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }

// trunc(k * c) with c a single-precision sine or cosine.
inline int32_t truncScaled(float c, double k) {
    double product = static_cast<double>(c) * static_cast<double>(static_cast<float>(k));
    if (!(product > -2147483648.0)) return INT32_MIN;  // keeps absurd inputs defined
    if (!(product < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(product);
}

// Velocity in 1/256 pixel from an angle in the 1/1024-turn unit and a speed.
inline void velocityFromAngle(int32_t angle, int32_t speed, int32_t* vx, int32_t* vy) {
    float r = gameRadians(static_cast<double>(angle));
    *vx = truncScaled(gameCos(r), static_cast<double>(speed));
    *vy = truncScaled(gameSin(r), static_cast<double>(speed));
}
