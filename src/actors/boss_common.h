// Small pieces the boss behaviours share: facing toward the player, the
// 0-1-2-1 walk cycle, the hit-stop after a guarded blow, safe lookups of
// actors whose slot number another actor keeps, and the end-of-frame store
// of a boss's motion words.
#pragma once

#include <cstdint>

#include "actors/pool.h"
#include "platform/kit.h"
#include "platform/random.h"

namespace boss {

constexpr int32_t kMirror = 0x4000;    // image word: drawn mirrored
constexpr int32_t kBackPass = 0x8000;  // particle image word: drawn behind the actors
constexpr int32_t kShotKind = 0x2003;

// +1 when the player is to the right of x, else -1.
inline int32_t dirOf(int32_t x) { return sideAwayFromPlayer(x); }

// The 0, 1, 2, 1 animation step, one step every 12 frames of age.
inline int32_t cycle(int32_t age) { return pingPongFrame(age, 12); }

inline int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// A guarded blow freezes the whole game for a moment.
inline void hitStop() { kitWaitPumping(160); }

// True when the slot number is inside the pool and holds an actor of the
// given kind; every slot number kept in a field is checked this way first.
inline bool slotHolds(int32_t slot, int32_t kind) {
    return slot >= 0 && slot < kActorSlots && actor[fKind][slot] == kind;
}

inline bool kindActive(int32_t kind) { return findKind(kind) >= 0; }

// Writes back the motion words a boss frame works on as locals: position,
// speed, state and the state's frame counter.
inline void storeMotion(int slot, int32_t x, int32_t y, int32_t velX, int32_t velY, int32_t state, int32_t c) {
    actor[fPosX][slot] = x;
    actor[fPosY][slot] = y;
    actor[fVelX][slot] = velX;
    actor[fVelY][slot] = velY;
    actor[fState][slot] = state;
    actor[fParam1][slot] = c;
}

}  // namespace boss
