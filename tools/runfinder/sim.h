// The run finder's model of one time-attack stage run: the stage loop's
// frame as the game runs it, and snapshots of the whole game state so a
// search can branch from any frame. The game state is a handful of fixed
// tables (the three map copies, the actor and particle pools, the
// generator, the loop and replay cursors), so a snapshot is a plain copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "actors/pool.h"
#include "flow/runstage.h"
#include "particles/particles.h"
#include "platform/input.h"
#include "platform/random.h"
#include "stage/stagemap.h"

struct SimSnapshot {
    int32_t live[kMapWords];
    int32_t checkpoint[kMapWords];
    int32_t pristine[kMapWords];
    int32_t stage;
    bool noScrollX, noScrollY;
    int32_t actors[kActorFields][kActorSlots];
    int32_t allocCursor, playerSlot, bossGauge, bossGaugeFull, bossPhase;
    int32_t particles[kParticleFields][kParticleSlots];
    int32_t particleCursor;
    RandomState random;
    StageLoopState loop;
    FrameClock clock;
    int32_t replayCursor;
    bool replayOverflow;
    int32_t clearFrame;  // frame on which the stage result turned to "cleared", 0 before
};

// Starts the headless kit and prepares stage `stage` as the time-attack flow
// and the stage loop do (stageFile: a stage file or source text standing in
// for dat/chNN.dat, or empty). False when the stage cannot be started.
bool simStart(int32_t stage, const std::string& stageFile, bool fps30);
void simStop();

// Runs one frame of the stage loop with the raw pad word `pad` held.
// Returns the number of pad reads the frame consumed (more than 1 when an
// interlude ran inside it; the interlude sees the same word).
int32_t simStep(uint32_t pad);
bool simFinished();  // the loop has faded out and would return
int32_t simResult();
int32_t simClearFrame();  // stage frame on which the stage was cleared, 0 if not

void simSave(SimSnapshot* out);
void simLoad(const SimSnapshot& in);
