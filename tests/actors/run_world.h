// A small world for driving the player, the actor pool and the particles
// directly: rooms built in code, a player standing in them, and frame steps
// in the order of a stage run (actors, particles, player).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "particles/particles.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "stage/stagemap.h"

namespace runworld {

constexpr uint32_t kWall = kTileWall;

// Headless kit with the default settings.
inline void startKit() {
    kitSelectBackend(KitBackend::Headless);
    if (!kitIsUp()) kitInit(KitSettings{});
    setConfigDefaults(true);
}

inline void putCell(int32_t col, int32_t row, uint32_t word) {
    const int64_t i = mapCellIndex(liveMap, col, row);
    if (i < 0) return;
    liveMap[i] = checkpointMap[i] = pristineMap[i] = static_cast<int32_t>(word);
}

inline uint32_t liveCell(int32_t col, int32_t row) {
    const int64_t i = mapCellIndex(liveMap, col, row);
    return i < 0 ? 0xDEADDEADu : static_cast<uint32_t>(liveMap[i]);
}

// A room of w x h cells: walls all round and a floor whose top is at
// floorRow * 64; camera at the top-left.
inline void room(int32_t w, int32_t h, int32_t floorRow, int32_t stage = 1) {
    clearMaps();
    liveMap[kHdrWidth] = w;
    liveMap[kHdrHeight] = h;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col)
            if (row == 0 || row >= floorRow || col == 0 || col == w - 1) liveMap[16 + row * w + col] = kWall | 0x10;
    std::memcpy(checkpointMap, liveMap, sizeof liveMap);
    std::memcpy(pristineMap, liveMap, sizeof liveMap);
    currentStage = stage;
}

// The player in time attack (or in the normal game with the given lives
// choice), placed at (x, y) with the stage's actors spawned and the
// generator seeded as a stage run does.
inline void placeAt(int32_t x, int32_t y, bool normalGame = false, int32_t tier = 0, int32_t livesChoice = 1) {
    clearPool();
    clearParticles();
    if (normalGame) {
        setConfigWord(kCfgPlayerRest, livesChoice);
        setConfigWord(24, (tier << 8) | currentStage);
        createPlayer(0);
    } else {
        createPlayerTimeAttack(currentStage);
        playerField(fTier) = tier;
    }
    liveMap[kHdrStartX] = checkpointMap[kHdrStartX] = pristineMap[kHdrStartX] = x;
    liveMap[kHdrStartY] = checkpointMap[kHdrStartY] = pristineMap[kHdrStartY] = y;
    seedRandom(37564);
    restartFromCheckpoint();
    placePlayer();
    resetPlayerForRun();
}

// One frame of a stage run without drawing: actors, particles, player.
inline int32_t frame(int32_t in) {
    updateActors();
    updateParticles();
    return updatePlayer(in);
}

inline int32_t frames(int32_t in, int n) {
    int32_t r = -1;
    for (int i = 0; i < n; ++i) r = frame(in);
    return r;
}

inline int32_t& pf(int field) { return playerField(field); }

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace runworld
