// The ConfigRecord: 160 words of settings, entries, counters and records,
// kept in memory and stored scrambled in qkconfig.cfg.
#pragma once

#include <cstdint>

constexpr int kConfigWords = 160;
constexpr const char* kConfigFileName = "qkconfig.cfg";

// Word numbers used across the game.
enum ConfigWord : int {
    kCfgJumpKey = 3,
    kCfgAttackKey = 4,
    kCfgPauseKey = 5,
    kCfgEntryBase = 16,  // entry e at 16 + 10e: name 0-7, progress 8, plays 9
    kCfgScreenMode = 48,
    kCfgFrameRate = 49,
    kCfgFrameControl = 50,
    kCfgColourMode = 51,
    kCfgPlayVoice = 52,
    kCfgBgmVolume = 53,
    kCfgSeVolume = 54,
    kCfgTotalGems = 56,
    kCfgScrambleSeed = 57,
    kCfgClearedBits = 58,
    kCfgDeaths = 59,
    kCfgPlayerRest = 60,
    kCfgPlayTime = 61,
    kCfgTotalTime = 62,
    kCfgAreaBest = 64,     // 64 + 2s lap ms, 65 + 2s rank points
    kCfgStageBest = 94,    // 94 + 18d + k
};

int32_t configWord(int index);
void setConfigWord(int index, int32_t value);
int32_t* configRecord();  // the whole record, for tests and snapshots

void setConfigDefaults(bool windowed);
int loadConfiguration();  // 640, or -1 when the first-run question was cancelled
int saveConfiguration();  // bytes written, or -1
void sanitiseConfiguration();

extern int32_t lastAccountMs;
extern int32_t playPeriodStart;
void beginPlayPeriod();
void accountPlayTime();

bool knightmareOffered();
