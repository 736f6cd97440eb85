// Pixel-stepping out of solid ground. Play never needs more than a few
// pixels; the cap only keeps a body buried in a wall that runs off the map
// (where everything reads solid) from stepping forever.
#pragma once

#include <cstdint>

#include "stage/stagemap.h"

constexpr int kMaxSolidSteps = 4096;

// Raises y one pixel at a time while (x, y) is solid; returns the new y.
inline int32_t raiseOutOfSolid(int32_t x, int32_t y) {
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(x, y); ++n) --y;
    return y;
}
