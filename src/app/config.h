// The ConfigRecord: 160 words of settings, entries, counters and records,
// kept in memory and stored scrambled in qkconfig.cfg.
#pragma once

#include <cstdint>

constexpr int kConfigWords = 160;
constexpr int kConfigBytes = kConfigWords * 4;
constexpr const char* kConfigFileName = "qkconfig.cfg";
// Upper bound of the scrambling draws; files written with another bound can
// not be read back.
constexpr int32_t kConfigScrambleBound = 0x7FFFFFFF;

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

int32_t configWord(int index);  // 0 for an index outside the record
// Settings the platform works with (keys, frame rate and control, screen
// mode, volumes, voices) are handed to it as they change.
void setConfigWord(int index, int32_t value);
// The whole record, for tests and snapshots; the platform hears of writes
// made through it at the next load, sanitising or setConfigDefaults.
int32_t* configRecord();

void setConfigDefaults(bool windowed);
// 640, or -1 when the first-run question was cancelled. A missing file, an
// empty one or one too short to hold its scramble seed is a first run; a
// short file keeps the words it holds and the rest take their defaults. A
// file that is there but cannot be read is left alone: the defaults are
// played (in a window) with saving turned off.
int loadConfiguration();
int saveConfiguration();  // bytes written, or -1
// Brings every word that the game uses as an index, a count or a setting
// back into its range; the others are left as they are.
void sanitiseConfiguration();

// The file image: word i of the file is word i of the record XOR the i-th
// draw of randomInt(kConfigScrambleBound) after seeding with the seed, and
// word 57 holds the seed. The seed must not be 0 (0 marks a plain file).
void scrambleConfig(const int32_t* record, int32_t* file, uint32_t seed);
// In place: undoes the scrambling when word 57 holds a seed, then clears
// word 57. A file whose word 57 is 0 is taken as plain.
void unscrambleConfig(int32_t* words);
void encodeConfigBytes(const int32_t* words, uint8_t* bytes);  // little-endian
void decodeConfigBytes(const uint8_t* bytes, int32_t* words);

extern int32_t lastAccountMs;
extern int32_t playPeriodStart;
void beginPlayPeriod();
void accountPlayTime();

bool knightmareOffered();
