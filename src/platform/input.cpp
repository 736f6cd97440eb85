// Placeholder bodies until this module is written.
#include "platform/input.h"

ReplayBuffer replayBuffer{};
FrameClock frameClock{};
uint32_t readRawPads() { return 0; }
int32_t mapRawToInputWord([[maybe_unused]] uint32_t raw) { return -1; }
int32_t readInputWord() { return -1; }
void resetReplayBuffer([[maybe_unused]] int32_t stage) {}
void appendWord([[maybe_unused]] int32_t value) {}
void advanceCursor() {}
void inputStep([[maybe_unused]] bool playback) {}
int32_t streamWord() { return -1; }
bool isSkipFrame() { return false; }
void resetFrameClock() {}
void presentFrame([[maybe_unused]] int32_t a) {}
void endFrame() {}
