/*
 * Plays one stage run without a display by calling the game's own stage loop a frame at a time,
 * and copies the game's globals out and back so a run can be rewound. simStart has to succeed
 * before the first simStep. Each step passes its pad word to the loop through g_pad, which the
 * headless pad source reads. There is a single live run, so simLoad replaces it rather than adding
 * another.
 */
#include "sim.h"

#include <cstring>

#include "actors/player.h"
#include "app/config.h"
#include "platform/kit.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "replay/replay_run.h"

namespace {

// Left out of the snapshots because simStep sets it before each frame.
uint32_t g_pad = 0;
int32_t g_clearFrame = 0;

}  // namespace

bool simStart(int32_t stage, const std::string& stageFile, bool fps30) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (kitInit(KitSettings{}) != 0) return false;
    // The search needs the game state only; the replay it writes is checked
    // by playing it back with every pixel drawn.
    renderSkipPixels = true;
    setConfigDefaults(true);
    if (fps30) setConfigWord(kCfgFrameRate, 1);
    headlessSetPadSource([](int64_t) -> uint32_t { return g_pad; });
    if (!replayStagePlayable(stage)) return false;
    // As runTimeAttackStage sets a live run up ...
    clearPool();
    clearParticles();
    if (!createPlayerTimeAttack(stage)) return false;
    const bool loaded = stageFile.empty() ? loadStage(stage) : loadStageSource(stageFile.c_str(), stage);
    if (!loaded) return false;
    resetPlayerForRun();
    playVoice(stage < 40 ? 34 : 35);
    // ... and as the stage loop prepares itself.
    beginStageLoop(stage);
    // Zero doubles as "not cleared yet", so a value left from an earlier run would keep simStep
    // from recording this one's clear.
    g_clearFrame = 0;
    return true;
}

void simStop() {
    renderSkipPixels = false;
    kitShutdown();
}

// One frame of the stage loop as the game plays it, drawing included (some
// pictures draw from the game's random generator).
int32_t simStep(uint32_t pad) {
    g_pad = pad;
    // The pump counter only grows, so the difference is this frame's share: 100 before and 103
    // after returns 3.
    const int64_t pumpsBefore = headlessPumpCount();
    stageLoopFrame(currentStage);
    // Latches the first cleared frame with the fade under way: if that is frame 500, frame 501
    // finds a nonzero value and leaves it alone.
    if (stageLoop.result == kStageCleared && stageLoop.fade > 0 && g_clearFrame == 0) g_clearFrame = stageLoop.frame;
    return static_cast<int32_t>(headlessPumpCount() - pumpsBefore);
}

bool simFinished() { return stageLoop.fade >= 31; }
int32_t simResult() { return stageLoop.result; }
int32_t simClearFrame() { return g_clearFrame; }

// Copy sizes come from the game's arrays, so the snapshot's arrays must match them. Of the replay
// buffer only the cursor and overflow flag are kept, not the recorded words.
void simSave(SimSnapshot* o) {
    std::memcpy(o->live, liveMap, sizeof liveMap);
    std::memcpy(o->checkpoint, checkpointMap, sizeof checkpointMap);
    std::memcpy(o->pristine, pristineMap, sizeof pristineMap);
    o->stage = currentStage;
    o->noScrollX = noScrollX;
    o->noScrollY = noScrollY;
    std::memcpy(o->actors, actor, sizeof actor);
    o->allocCursor = allocCursor;
    o->playerSlot = playerSlot;
    o->bossGauge = bossGauge;
    o->bossGaugeFull = bossGaugeFull;
    o->bossPhase = bossPhase;
    std::memcpy(o->particles, particle, sizeof particle);
    o->particleCursor = particleCursor;
    saveRandomState(&o->random);
    o->loop = stageLoop;
    o->clock = frameClock;
    o->replayCursor = replayBuffer.cursor;
    o->replayOverflow = replayBuffer.overflow;
    o->clearFrame = g_clearFrame;
}

// Mirrors simSave field by field; state added to one must be added to the other, or it leaks
// between branches.
void simLoad(const SimSnapshot& o) {
    std::memcpy(liveMap, o.live, sizeof liveMap);
    std::memcpy(checkpointMap, o.checkpoint, sizeof checkpointMap);
    std::memcpy(pristineMap, o.pristine, sizeof pristineMap);
    currentStage = o.stage;
    noScrollX = o.noScrollX;
    noScrollY = o.noScrollY;
    std::memcpy(actor, o.actors, sizeof actor);
    allocCursor = o.allocCursor;
    playerSlot = o.playerSlot;
    bossGauge = o.bossGauge;
    bossGaugeFull = o.bossGaugeFull;
    bossPhase = o.bossPhase;
    std::memcpy(particle, o.particles, sizeof particle);
    particleCursor = o.particleCursor;
    loadRandomState(o.random);
    stageLoop = o.loop;
    frameClock = o.clock;
    replayBuffer.cursor = o.replayCursor;
    replayBuffer.overflow = o.replayOverflow;
    g_clearFrame = o.clearFrame;
}
