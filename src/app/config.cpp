// The ConfigRecord and its file. The record lives in memory for the whole
// run; saving writes it whole, scrambled with a stream from the game's
// random generator seeded by the millisecond counter.
#include "app/config.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/cmdline.h"
#include "app/firstrun_question.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sys.h"

int32_t lastAccountMs = 0;
int32_t playPeriodStart = 0;

namespace {

int32_t g_record[kConfigWords];

struct DefaultWord {
    int word;
    int32_t value;
};
// Words not listed start at 0. SCREEN MODE comes from the first-run question.
constexpr DefaultWord kDefaults[] = {
    {1, 0x1001}, {2, 2},         {3, 0x10},  {4, 0x20},   {5, 0x1000}, {6, 0x80}, {7, 0x100},
    {8, 0},      {9, 0x800},     {10, 0x400}, {11, 0x1000}, {49, 0},    {50, 0},   {51, 1},
    {52, 0},     {53, 100},      {54, 90},   {59, 1},     {60, 1},     {63, 106},
};

int32_t defaultOf(int word) {
    for (const DefaultWord& d : kDefaults)
        if (d.word == word) return d.value;
    return 0;
}

// A setting outside its list of values falls back to its default.
struct SettingRange {
    int word;
    int32_t low, high, fallback;
};
constexpr SettingRange kSettingRanges[] = {
    {kCfgScreenMode, 0, 1, 1},   // a broken file opens a window, never full screen
    {kCfgFrameRate, 0, 1, 0},    {kCfgFrameControl, 0, 1, 0}, {kCfgColourMode, 0, 1, 1},
    {kCfgPlayVoice, 0, 1, 0},    {kCfgBgmVolume, 0, 100, 100}, {kCfgSeVolume, 0, 100, 90},
    {kCfgPlayerRest, 0, 8, 1},   // index into the nine-entry lives list
};

// JUMP, ATTACK and PAUSE must answer to at least one button (raw bits 0x10
// up to 0x8000000), or no menu could be confirmed.
constexpr uint32_t kButtonBits = 0x0FFFFFF0u;
constexpr int kMenuKeyWords[] = {kCfgJumpKey, kCfgAttackKey, kCfgPauseKey};

// Bytes up to and including the scramble seed (word 57).
constexpr size_t kSeedEnd = 4 * (kCfgScrambleSeed + 1);

constexpr int kEntries = 3;
constexpr int kEntryWords = 10;
constexpr int kNameLetters = 8;
constexpr int kAreaSlots = 10;
constexpr int32_t kTopRankPoints = 6;
constexpr int kStageBestWords = 3 * 18;

void clampNegativeToZero(int word) {
    if (g_record[word] < 0) g_record[word] = 0;
}

void sanitiseEntry(int e) {
    int32_t* entry = g_record + kCfgEntryBase + kEntryWords * e;
    for (int i = 0; i < kNameLetters; ++i)
        if (entry[i] < -1 || entry[i] > 25) entry[i] = -1;
    int32_t progress = entry[8];
    if (progress > 0) {
        int32_t difficulty = progress >> 8;
        int32_t stage = progress & 0xFF;
        if (difficulty > 2 || stage > 59) entry[8] = 0;  // unreadable progress: the slot becomes empty
    }
    if (entry[9] < 0) entry[9] = 0;
}

int32_t addSaturating(int32_t a, int32_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// The key assignment word of each assignable InputWord bit (0x10 << i).
// Words 9 and 10 are crossed (word 9 drives 0x800, word 10 drives 0x400);
// configuration files are written that way.
constexpr int kKeyWordOfBit[kAssignableBits] = {3, 4, 5, 6, 7, 8, 10, 9, 11};
constexpr int kFirstKeyWord = 3, kLastKeyWord = 11;

// The platform works from its own copy of the settings it needs: it gets
// them here whenever one of their words changes.
void handSettingsToPlatform() {
    InputSettings input;
    for (int i = 0; i < kAssignableBits; ++i) input.keyMask[i] = static_cast<uint32_t>(g_record[kKeyWordOfBit[i]]);
    input.halfRate = g_record[kCfgFrameRate] >= 1;
    setInputSettings(input);
    PacingSettings pacing;
    pacing.timer = g_record[kCfgFrameControl] == 1;
    pacing.windowed = g_record[kCfgScreenMode] >= 1;
    setPacingSettings(pacing);
    SoundSettings sound;
    sound.bgmVolume = g_record[kCfgBgmVolume];
    sound.seVolume = g_record[kCfgSeVolume];
    sound.voicesOff = g_record[kCfgPlayVoice] != 0;
    setSoundSettings(sound);
}

bool platformWord(int index) {
    return (index >= kFirstKeyWord && index <= kLastKeyWord) || (index >= kCfgScreenMode && index <= kCfgSeVolume);
}

int32_t millisSince(int32_t then, int32_t now) {
    return static_cast<int32_t>((static_cast<uint32_t>(now) - static_cast<uint32_t>(then)) & 0x7FFFFFFFu);
}

}  // namespace

int32_t configWord(int index) {
    if (index < 0 || index >= kConfigWords) return 0;
    return g_record[index];
}

void setConfigWord(int index, int32_t value) {
    if (index < 0 || index >= kConfigWords) return;
    g_record[index] = value;
    if (platformWord(index)) handSettingsToPlatform();
}

int32_t* configRecord() { return g_record; }

void setConfigDefaults(bool windowed) {
    std::memset(g_record, 0, sizeof(g_record));
    for (const DefaultWord& d : kDefaults) g_record[d.word] = d.value;
    g_record[kCfgScreenMode] = windowed ? 1 : 0;
    handSettingsToPlatform();
}

void sanitiseConfiguration() {
    for (const SettingRange& r : kSettingRanges)
        if (g_record[r.word] < r.low || g_record[r.word] > r.high) g_record[r.word] = r.fallback;
    for (int word : kMenuKeyWords)
        if ((static_cast<uint32_t>(g_record[word]) & kButtonBits) == 0) g_record[word] = defaultOf(word);
    for (int e = 0; e < kEntries; ++e) sanitiseEntry(e);
    // Counters and times are shown as numbers and clocks; none is negative.
    clampNegativeToZero(kCfgTotalGems);
    clampNegativeToZero(kCfgDeaths);
    clampNegativeToZero(kCfgPlayTime);
    clampNegativeToZero(kCfgTotalTime);
    // Rank points pick one of seven rank letters; a record with points out
    // of range, or a negative lap, is dropped whole.
    for (int s = 0; s < kAreaSlots; ++s) {
        int32_t& lap = g_record[kCfgAreaBest + 2 * s];
        int32_t& points = g_record[kCfgAreaBest + 2 * s + 1];
        if (lap < 0 || points < 0 || points > kTopRankPoints) {
            lap = 0;
            points = 0;
        }
    }
    for (int k = 0; k < kStageBestWords; ++k) clampNegativeToZero(kCfgStageBest + k);
    g_record[kCfgScrambleSeed] = 0;
    handSettingsToPlatform();
}

void scrambleConfig(const int32_t* record, int32_t* file, uint32_t seed) {
    seedRandom(seed);
    for (int i = 0; i < kConfigWords; ++i) file[i] = randomInt(kConfigScrambleBound) ^ record[i];
    file[kCfgScrambleSeed] = static_cast<int32_t>(seed);
}

void unscrambleConfig(int32_t* words) {
    if (words[kCfgScrambleSeed] != 0) {
        seedRandom(static_cast<uint32_t>(words[kCfgScrambleSeed]));
        for (int i = 0; i < kConfigWords; ++i) words[i] ^= randomInt(kConfigScrambleBound);
    }
    words[kCfgScrambleSeed] = 0;
}

void encodeConfigBytes(const int32_t* words, uint8_t* bytes) { wordsToLittleEndian(words, kConfigWords, bytes); }

void decodeConfigBytes(const uint8_t* bytes, int32_t* words) { wordsFromLittleEndian(bytes, kConfigBytes, words); }

int loadConfiguration() {
    const std::string path = gameFilePath(kConfigFileName);
    uint8_t bytes[kConfigBytes] = {};
    size_t got = 0;
    int error = 0;
    // No path at all: the player has no data folder, so nothing was kept.
    errno = 0;
    FILE* file = path.empty() ? nullptr : sysOpenFile(path, "rb");
    if (!file) {
        error = path.empty() ? ENOENT : errno ? errno : EIO;
    } else {
        got = std::fread(bytes, 1, sizeof(bytes), file);
        if (std::ferror(file)) error = errno ? errno : EIO;
        std::fclose(file);
    }
    if (error != 0 && error != ENOENT) {
        // Only a missing file is a first run. One that is there but cannot
        // be read (another user's, locked by another program, a disk error)
        // may hold the player's records: it is left as it is, and nothing
        // is saved over it this run.
        std::fprintf(stderr, "tovaline: cannot read %s: %s; the game goes on without saving\n", path.c_str(),
                     std::strerror(error));
        turnSavingOff(std::string(kConfigFileName) + " cannot be read");
        setConfigDefaults(true);
        return kConfigBytes;
    }
    // A file too short to hold its scramble seed holds nothing that can be
    // read back (the game never writes one plain): like an empty file, it
    // is a first run.
    if (error == 0 && got >= kSeedEnd) {
        decodeConfigBytes(bytes, g_record);
        unscrambleConfig(g_record);
        // A short file keeps the words it holds whole; the rest take their
        // defaults rather than the noise unscrambling made of them.
        for (int w = static_cast<int>(got / 4); w < kConfigWords; ++w) g_record[w] = defaultOf(w);
        sanitiseConfiguration();
        saveConfiguration();
        return kConfigBytes;
    }

    // First run: ask for the screen mode before the game's window exists.
    // A screen mode named on the command line answers the question.
    int answer = screenModeForThisRun == 0   ? kKitAnswerYes
                 : screenModeForThisRun == 1 ? kKitAnswerNo
                                             : askFirstRunScreenMode();
    if (answer != kKitAnswerYes && answer != kKitAnswerNo) return -1;
    setConfigDefaults(answer == kKitAnswerNo);
    saveConfiguration();
    return kConfigBytes;
}

int saveConfiguration() {
    // Seed 0 would mark the file as plain, so a counter reading of 0 is
    // taken as 1.
    uint32_t seed = static_cast<uint32_t>(kitMillis());
    if (seed == 0) seed = 1;
    int32_t scrambled[kConfigWords];
    scrambleConfig(g_record, scrambled, seed);
    uint8_t bytes[kConfigBytes];
    encodeConfigBytes(scrambled, bytes);
    return writeWholeFile(gameSavePath(kConfigFileName), bytes, kConfigBytes);
}

void beginPlayPeriod() {
    // 0 means "no period open", so a period starting at counter 0 starts at 1.
    int32_t now = kitMillis();
    playPeriodStart = now > 0 ? now : 1;
}

void accountPlayTime() {
    int32_t now = kitMillis();
    g_record[kCfgTotalTime] = addSaturating(g_record[kCfgTotalTime], millisSince(lastAccountMs, now));
    lastAccountMs = now;
    if (playPeriodStart > 0) {
        g_record[kCfgPlayTime] = addSaturating(g_record[kCfgPlayTime], millisSince(playPeriodStart, now));
        playPeriodStart = 0;
    }
}

bool knightmareOffered() { return g_record[kCfgClearedBits] > 1022 || g_record[kCfgTotalGems] > 9998; }
