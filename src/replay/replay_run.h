// One time-attack stage run set up the way the time-attack flow and the
// demo set it up: a fresh pool, the time-attack player (one life, tier
// stage / 20), the stage, the run reset, then the stage loop. Used by the
// run tool, the golden-run tests and the benchmark.
#pragma once

#include <cstdint>

struct StageRunOutcome {
    bool started = false;   // false: no stage file, no player slot or stage out of range
    int32_t stage = -1;
    int32_t result = -1;    // what runStage returned
    int32_t frames = 0;     // frames the stage loop ran
    int32_t clearMs = 0;    // 16 g + 2 (g / 3) for the player's age g at the end
    uint64_t checksum = 0;  // stateChecksum() after the last frame
};

// Loads a stage for a run from a stage file, or from stage source text when
// the path ends in ".txt"; the map then carries the given stage number.
bool loadStageSource(const char* path, int32_t stage);

// playback: the input comes from the ReplayBuffer as loaded (play it back);
// otherwise it is read live and recorded. stageFile: nullptr loads the
// stage's own file (dat/chNN.dat), else that file (or source text) stands
// in for it.
StageRunOutcome runTimeAttackStage(int32_t stage, bool playback, const char* stageFile);
