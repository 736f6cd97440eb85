/*
 * Sets up one time-attack run, plays it through runStage and collects the outcome. The stage comes
 * from its own file, another stage file or source text. A failure before the stage loop returns an
 * outcome with started still false, and the figures are read from the shared game state once the
 * loop has ended.
 */
#include "replay/replay_run.h"

#include <cstring>
#include <string>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "flow/runstage.h"
#include "flow/state_checksum.h"
#include "particles/particles.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"

namespace {

constexpr size_t kMaxStageTextBytes = size_t{16} << 20;  // a full stage's text is under a megabyte

}  // namespace

bool loadStageSource(const char* path, int32_t stage) {
    const size_t n = std::strlen(path);
    if (n < 4 || std::strcmp(path + n - 4, ".txt") != 0) return loadStageFile(path, stage);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, kMaxStageTextBytes, &bytes)) return false;
    std::vector<int32_t> block(kMapWords, 0);
    std::string error;
    // Parsed into a separate block, so text with an error leaves the current maps untouched.
    if (!parseStageText(std::string(bytes.begin(), bytes.end()), block.data(), &error)) return false;
    // As a stage load does: all three copies from the block.
    clearMaps();
    std::memcpy(liveMap, block.data(), sizeof(liveMap));
    std::memcpy(checkpointMap, liveMap, sizeof(checkpointMap));
    std::memcpy(pristineMap, liveMap, sizeof(pristineMap));
    currentStage = stage;
    return true;
}

StageRunOutcome runTimeAttackStage(int32_t stage, bool playback, const char* stageFile) {
    StageRunOutcome out;
    out.stage = stage;
    if (!replayStagePlayable(stage)) return out;
    clearPool();
    clearParticles();
    // Playback is passed on as an offset of 100: stage 12 is 12 when live and 112 when played
    // back.
    if (!createPlayerTimeAttack(stage + (playback ? 100 : 0))) return out;
    const bool loaded = stageFile ? loadStageSource(stageFile, stage) : loadStage(stage);
    if (!loaded) return out;
    resetPlayerForRun();
    playVoice(stage < 40 ? 34 : 35);
    out.started = true;
    out.result = runStage(stage);
    out.frames = stageLoop.frame;
    out.clearMs = clearTimeMs(playerField(fAge));
    out.checksum = stateChecksum();
    return out;
}
