// The play flows: the normal game (an entry's stages chained until the run
// ends), time attack (single stages from the menu, timed and recorded) and
// the title-screen demo (one recorded run played back).
#include "flow/playflow.h"

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "flow/interlude.h"
#include "flow/runstage.h"
#include "menus/entry.h"
#include "menus/timeattack.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "stage/stagemap.h"

namespace {

constexpr PlayFlowScreens kGameScreens = {runEntryScreen, runTimeAttackMenu};
constexpr int32_t kPlaybackCode = 100;

int32_t& pf(int field) { return playerField(field); }

// The stage loop returns -1 for a quit and for a closed window alike; one
// more pump tells them apart (a closed window keeps answering -1).
bool windowClosed() { return kitProcessMessages() == -1; }

// A new area starts its tally afresh: the lap, the items and the misses
// counted by the next "AREA COMPLETED" are those of that area alone.
void startAreaCounters() {
    pf(fStartMs) = kitMillis();
    pf(fLiveFrames) = 0;
    pf(fDeathsThisRun) = 0;
    pf(fGemsTaken) = 0;
    pf(fDiamondsTaken) = 0;
    pf(fMeatTaken) = 0;
}

int endRun() {
    accountPlayTime();
    saveConfiguration();
    return 0;
}

}  // namespace

PlayFlowScreens playFlowScreens = kGameScreens;

void restorePlayFlowScreens() { playFlowScreens = kGameScreens; }

int32_t normalGameStartStage(int32_t progress) {
    if (progress <= 0) return -1;
    const int32_t d = progress >> 8;
    if (d > 2) return -1;
    int32_t k = (progress & 0xFF) % kStagesPerDifficulty;
    if (d < 2) k = 4 * (k / 4);
    if (k > kLastStageOfDifficulty) k = kLastStageOfDifficulty;
    return kStagesPerDifficulty * d + k;
}

int runNormalGame() {
    const int entry = playFlowScreens.entry();
    if (entry == -1) return -1;
    if (entry < 0 || entry >= kEntryCount) return 0;  // backed out
    int32_t i = normalGameStartStage(configWord(entryProgressWord(entry)));
    if (i < 0) return 0;

    clearPool();
    clearParticles();
    if (!createPlayer(entry)) return -1;
    if (!loadStage(i)) return -1;
    beginPlayPeriod();
    resetPlayerForRun();

    for (;;) {
        const int32_t r = runStage(i);
        if (windowClosed()) return -1;
        if (r == kStageRetry) {
            resetToPristine();
            continue;
        }
        if (r != kStageCleared) return endRun();
        if (isLastStageOfDifficulty(i)) {
            if (runDifficultyEnding(pf(fTier)) == -1) return -1;
            return endRun();
        }
        i += 1;
        if (!loadStage(i)) return -1;
        if (i % 4 == 0) startAreaCounters();
    }
}

int runTimeAttack() {
    for (;;) {
        const int code = playFlowScreens.timeAttackMenu();
        if (code < 0) return 0;
        const int32_t stage = code % kPlaybackCode;
        // The menu offers nothing else; any other code goes back to the title.
        if (code >= 2 * kPlaybackCode || !replayStagePlayable(stage)) return 0;

        clearPool();
        clearParticles();
        if (!createPlayerTimeAttack(code)) return -1;
        if (!loadStage(stage)) return -1;
        beginPlayPeriod();
        resetPlayerForRun();
        playVoice(stage < 40 ? 34 : 35);

        int32_t r;
        for (;;) {
            r = runStage(stage);
            if (windowClosed()) return -1;
            if (r != kStageRetry) break;
            resetToPristine();
        }
        if (r == kStageCleared) {
            captureScreen();
            runInterlude(kSceneTimeAttackResult);
            if (windowClosed()) return -1;
        }
        accountPlayTime();
        saveConfiguration();
        playMusic(0);
    }
}

int runDemo(int demo) {
    const int32_t s = loadDemo(demo);
    if (s < 0) return 0;
    // A demo file naming no stage of the game plays nothing.
    if (!replayStagePlayable(s)) return 0;

    clearPool();
    clearParticles();
    if (!createPlayerTimeAttack(s + kPlaybackCode)) return -1;
    if (!loadStage(s)) return -1;
    beginPlayPeriod();
    resetPlayerForRun();
    runStage(s);
    if (windowClosed()) return -1;
    accountPlayTime();
    playMusic(0);
    return 0;
}
