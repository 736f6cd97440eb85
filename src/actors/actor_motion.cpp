/*
 * Supplies the scaled arithmetic, player reads and ground probes that actor behaviours call; it
 * keeps no state of its own, reading player fields and the stage map and writing only the shake
 * header word.
 */
#include "actors/actor_motion.h"

#include "actors/pool.h"
#include "actors/trig.h"
#include "stage/stagemap.h"

namespace {

// The map's outside starts one cell above row 0 (y -64 and less).
constexpr int32_t kAboveMap = -64;

}  // namespace

int32_t cosTimes(int32_t angle, double k) { return truncScaled(gameCos(gameRadians(angle)), k); }
int32_t sinTimes(int32_t angle, double k) { return truncScaled(gameSin(gameRadians(angle)), k); }

int32_t waveSin(int32_t n, int32_t d, double k) { return truncScaled(gameSin(gameRadians(n, d)), k); }

int32_t easeTowardZero(int32_t v) {
    if (v > 0) return v - 1;
    if (v < 0) return v + 1;
    return 0;
}

int32_t playerX() { return playerField(fPosX); }
int32_t playerY() { return playerField(fPosY); }
int32_t playerTier() { return playerField(fTier); }

bool hasWallOrFake(uint32_t tileWord) { return (tileWord & (kTileWall | kTileFake)) != 0; }

// With offset 54 and y 300 over ground whose top row is 350, the probe climbs from 354 to 349 and
// y comes back as 295.
int32_t liftWhileSolid(int32_t x, int32_t y, int32_t offset) {
    while (y + offset > kAboveMap && isSolidAt(x, y + offset)) --y;
    return y;
}

int32_t liftWhileWallOrFake(int32_t x, int32_t y, int32_t offset) {
    while (y + offset > kAboveMap && hasWallOrFake(cellAt(x, y + offset))) --y;
    return y;
}

void setShake(int32_t frames) { setHeaderWord(kHdrShake, frames); }
