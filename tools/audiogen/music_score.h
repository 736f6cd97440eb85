// Music: instruments (content/audio/instruments.txt) and scores
// (content/audio/music/*.txt). A score names its channels, writes short
// patterns in a compact note language, groups them into sections of whole
// bars and plays the sections in order; see content/audio/README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "synth_patch.h"

constexpr int64_t kTicksPerWhole = 1536;
constexpr int64_t kTicksPerQuarter = kTicksPerWhole / 4;

struct Instrument {
    std::string name;
    std::vector<Layer> layers;
};

struct DrumKit {
    std::string name;
    // Per lower-case letter: the instrument played, and the note it plays at.
    std::map<char, std::string> instrument;
    std::map<char, int32_t> note;
};

struct InstrumentBank {
    std::map<std::string, Instrument> instruments;
    std::map<std::string, DrumKit> kits;
};

bool loadInstrumentBank(const std::string& path, InstrumentBank& bank);

struct NoteEvent {
    int64_t tick = 0;    // start, from the beginning of the track
    int64_t length = 0;  // ticks the note is held
    int32_t note = 60;   // MIDI note number (60 = middle C)
    double velocity = 1.0;
    char drumKey = 0;    // drum patterns: the kit letter, resolved to an instrument
    const Instrument* instrument = nullptr;
    int32_t channel = 0;
};

struct ScoreChannel {
    std::string name;
    std::string sound;  // instrument or kit name
    bool drums = false;
    double level = 0.5, pan = 0.0, send = 0.2;
};

struct Score {
    std::string title;
    double tempo = 120.0;      // quarter notes per minute
    int32_t meter = 4;         // quarter notes per bar
    bool loop = true;          // the track repeats seamlessly
    double reverbRoom = 0.7, reverbDamp = 0.4, reverbLevel = 0.3;
    double peak = 0.85;
    int64_t lengthTicks = 0;
    std::vector<ScoreChannel> channels;
    std::vector<NoteEvent> events;  // sorted by tick, then channel
};

// Reads and lays out the whole score against the bank. False with
// "file:line: message" on stderr for any error (unknown names, bar lines
// that fall inside a bar, patterns that do not fill their sections...).
bool loadScore(const std::string& path, const InstrumentBank& bank, Score& score);

// Parses one pattern body (exposed for tests). For a drum kit, letters are
// kit sounds on a step grid; otherwise it is the note language. Fills
// events with ticks from 0 and lengthTicks with the pattern's length.
bool parsePattern(const std::string& body, const DrumKit* kit, int32_t barTicks, std::vector<NoteEvent>& events,
                  int64_t& lengthTicks, std::string& error);

// Seconds from the start to tick t at the score's tempo.
double tickSeconds(const Score& score, int64_t tick);
