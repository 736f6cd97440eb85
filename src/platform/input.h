// Frame pacing and input: the InputWord, the ReplayBuffer and endFrame.
#pragma once

#include <cstdint>

enum InputBits : int32_t {
    kInDown = 0x1,
    kInLeft = 0x2,
    kInRight = 0x4,
    kInUp = 0x8,
    kInJump = 0x10,
    kInAttack = 0x20,
    kInPause = 0x40,
};

constexpr int kReplayWords = 36000;

struct ReplayBuffer {
    int32_t words[kReplayWords];
    int32_t cursor;
    bool overflow;
};
extern ReplayBuffer replayBuffer;

uint32_t readRawPads();
int32_t mapRawToInputWord(uint32_t raw);  // uses the assignment words of the ConfigRecord
int32_t readInputWord();
// The InputWord for menus (title, entry, options, time attack, results,
// pause, yes/no): Enter and Space also confirm as JUMP does, unless KEY
// ASSIGN gave that key a function of its own. The game's keys stay as set.
int32_t menuInputWord(uint32_t raw);
int32_t readMenuWord();

void resetReplayBuffer(int32_t stage);
void appendWord(int32_t value);
void advanceCursor();
// playback: the player's playMode has bit 0x80
void inputStep(bool playback);
int32_t streamWord();

struct FrameClock {
    int32_t lastPresentMs;
    int32_t frameCount;
    int32_t skipParity;
    int32_t meterFrames;
    int32_t meterStartMs;
    int32_t meterValue;
};
extern FrameClock frameClock;

bool isSkipFrame();
void resetFrameClock();
void presentFrame();
void endFrame();
