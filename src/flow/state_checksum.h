// A checksum of everything a stage run decides: the live and checkpoint
// maps, the actor pool with its pool-wide words, the particle pool and the
// random generator. The millisecond clocks kept in the player's slot are
// left out, so the value depends on the input alone, never on timing or on
// what the drawing put on the screen; so is the play mode, so that a run
// and its playback end on the same value.
#pragma once

#include <cstdint>

uint64_t stateChecksum();
