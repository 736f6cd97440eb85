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

// What the settings say about input and pacing. The game hands them over
// whenever its configuration is loaded or changed; nothing here reads the
// configuration itself.
constexpr int kAssignableBits = 9;  // InputWord bits 0x10 << i, JUMP up to 0x1000
struct InputSettings {
    uint32_t keyMask[kAssignableBits] = {};  // raw pad bits that drive InputWord bit 0x10 << i
    bool halfRate = false;                   // FRAME RATE 30FPS: every second frame is not drawn
};
struct PacingSettings {
    bool timer = false;     // FRAME CONTROL TIMER
    bool windowed = false;  // SCREEN MODE WINDOW: a skipped VSYNC frame lets one blank pass, else two
};
void setInputSettings(const InputSettings& settings);
void setPacingSettings(const PacingSettings& settings);

uint32_t readRawPads();
int32_t mapRawToInputWord(uint32_t raw);  // through the key masks last handed over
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
