/*
 * Runs a stage frame by frame until a fade to black ends it. beginStageLoop must come first, as it
 * resets stageLoop, the state the frame steps share; stageLoopFrame then updates, draws and
 * presents one frame. Ending works through fade: whatever makes it positive starts the fade-out,
 * and result tells the caller why.
 */
#include "flow/runstage.h"

#include <cstdlib>

#include "actors/player.h"
#include "actors/pool.h"
#include "flow/gamescreen.h"
#include "flow/interlude.h"
#include "flow/pause.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

StageLoopState stageLoop{};

namespace {

std::function<void()> g_frameHook;

constexpr int32_t kStageSeed = 37564;

bool playback() { return (playerField(fPlayMode) & 0x80) != 0; }
bool timeAttackOrDemo() { return (playerField(fPlayMode) & 0x02) != 0; }

// A new PAUSE press: in time attack and demos, or with JUMP and ATTACK held,
// it quits at once; otherwise the pause menu decides.
void pauseDecision(StageLoopState& s) {
    const int32_t live = s.live;
    if (!(live & kInPause) || (s.previousStream & kInPause)) return;
    // Quitting only starts the fade and leaves result at kStageRunning, which is how runStage
    // comes to return -1.
    if (((live & kInJump) && (live & kInAttack)) || timeAttackOrDemo()) {
        s.fade += 1;
        return;
    }
    playEffect(9);
    captureScreen();
    int choice = runPauseMenu();
    if (choice == 0) {
        s.fade += 1;
    } else if (choice == 2) {
        // When giveUpLife refuses, nothing is set and the stage simply plays on.
        if (giveUpLife()) {
            s.result = kStageRetry;
            s.fade += 1;
        }
    }
}

void drawVeil(int32_t fade) {
    int32_t level = 8 * std::abs(fade);
    setBlend(1, level > 255 ? 255 : level);
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
}

}  // namespace

void setStageFrameHook(std::function<void()> hook) { g_frameHook = std::move(hook); }

void beginStageLoop(int32_t stage) {
    seedRandom(kStageSeed);
    restartFromCheckpoint();
    placePlayer();
    resetFrameClock();
    StageLoopState& s = stageLoop;
    s = StageLoopState{};
    // 160 is already past the sweep's last frame, so time attack and demos never show the area
    // card.
    s.introClock = timeAttackOrDemo() ? 160 : -32;
    if (!playback()) resetReplayBuffer(stage);
    s.result = kStageRunning;
    s.fade = -32;
    s.previousStream = 0;
}

int32_t stageLoopFrame(int32_t stage) {
    StageLoopState& s = stageLoop;
    s.frame += 1;
    s.live = readInputWord();
    inputStep(playback());
    s.stream = streamWord();
    if (headerWord(kHdrShake) > 0) setHeaderWord(kHdrShake, headerWord(kHdrShake) - 1);
    updateActors();
    updateParticles();
    // Once a result is set the player is no longer updated, so the outcome stays fixed during the
    // fade.
    if (s.result < 0) s.result = updatePlayer(s.stream);
    if (!isSkipFrame()) {
        drawGameScreen();
        if (s.introClock >= 1 && s.introClock <= 151 && stage % 4 == 0) drawIntroSweep(s.introClock, stage);
    }
    s.introClock += 1;

    bool ending = false;
    if (s.result > 0) {
        // The low byte is the scene number. A scene returning -1 puts the stage back into play; 3
        // goes on to the fade below.
        if (s.result & kStageInterlude) {
            captureScreen();
            s.result = runInterlude(s.result & 0xFF);
        }
        if (s.result > 0) {
            s.fade += 1;
            ending = true;
        }
    }
    if (!ending) pauseDecision(s);

    if (kitProcessMessages() == -1) return kFrameWindowClosed;
    // Fade-in counts from -32 up to 0 and rests there. A result adds 1 above as well, so from 0
    // that fade-out takes 16 frames (2, 4, ... 32), while a quit, adding 1 a frame, takes 30.
    if (s.fade != 0) {
        s.fade += 1;
        if (!isSkipFrame()) drawVeil(s.fade);
    }
    endFrame();
    s.previousStream = s.stream;
    if (g_frameHook) g_frameHook();
    return s.fade >= 31 ? kFrameLoopDone : kFrameContinue;
}

int32_t runStage(int32_t stage) {
    beginStageLoop(stage);
    for (;;) {
        const int32_t step = stageLoopFrame(stage);
        if (step == kFrameWindowClosed) return -1;
        if (step == kFrameLoopDone) return stageLoop.result;
    }
}
