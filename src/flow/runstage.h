// The stage run loop: preparation, the fixed frame order (input, actors,
// particles, player, drawing, interludes and pause, fade) and the result
// code the play flows act on.
#pragma once

#include <cstdint>
#include <functional>

// Result codes of a stage.
constexpr int32_t kStageRunning = -1;  // also: quit, or window closed
constexpr int32_t kStageGameOver = 1;
constexpr int32_t kStageCleared = 3;
constexpr int32_t kStageRetry = 4;
constexpr int32_t kStageInterlude = 0x8000;  // + scene number

// Plays the stage loaded in the map with the player already created.
int32_t runStage(int32_t stage);

// The loop in two halves, for tools that step it frame by frame: the
// preparation, then one frame at a time. Drawing is part of the frame: some
// pictures draw from the game's random generator, so a frame without them
// would play on differently.
void beginStageLoop(int32_t stage);
constexpr int32_t kFrameContinue = 0;
constexpr int32_t kFrameLoopDone = 1;      // faded out: stageLoop.result holds the outcome
constexpr int32_t kFrameWindowClosed = -1;
int32_t stageLoopFrame(int32_t stage);

// The loop's own state, readable while it runs (tools and tests).
struct StageLoopState {
    int32_t frame;           // frames run so far, 1 in the first frame
    int32_t result;
    int32_t fade;            // -32..0 fading in, above 0 fading out
    int32_t introClock;
    int32_t previousStream;
    int32_t live;            // this frame's live InputWord
    int32_t stream;          // this frame's streamed InputWord
};
extern StageLoopState stageLoop;

// Called at the end of every frame, after the frame has been presented.
void setStageFrameHook(std::function<void()> hook);

// The stage time of f frames in milliseconds: 50 ms per 3 frames.
inline int32_t clearTimeMs(int32_t frames) { return 16 * frames + 2 * (frames / 3); }
