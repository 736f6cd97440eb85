// Replay files: the ReplayBuffer written after a cleared time-attack run
// (replay/tovrpyNN.rpy) and read back for the time-attack menu and the
// title-screen demos (dat/tovdemoN.rpy).
#pragma once

#include <cstdint>

constexpr int32_t kReplayEndTag = 0x50455245;  // "EREP"
constexpr int32_t kReplayFileMaxBytes = 144000;

// Appends the end tag, stores the clear time v in word 1 and writes the
// run of stage s. False for an overflowed recording (also one whose tag
// wrapped the buffer), a stage outside 0-99, or a failed write.
bool saveReplay(int32_t s, int32_t v);
// Word 1 (the stored clear time), or -1 when there is no file.
int32_t loadReplay(int32_t s);
// Word 0 (the stage to play), or -1 when there is no file.
int32_t loadDemo(int32_t n);
// A demo or replay stage word the play flow can run (0-59).
bool replayStagePlayable(int32_t stage);

// The same for any path (tools and tests).
bool saveReplayFile(const char* path, int32_t v);
int32_t loadReplayFile(const char* path);  // word 1, or -1

const char* replayFileName(int32_t s, char* buffer, int size);  // replay/tovrpyNN.rpy
const char* demoFileName(int32_t n, char* buffer, int size);    // dat/tovdemoN.rpy
