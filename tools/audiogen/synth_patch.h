// The small synthesizer: a patch is a few layers, each an oscillator or a
// noise source with its own pitch slide, envelope, filter sweep and
// modulation. Effects are patches played once; instruments are patches
// played per note of a score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_reader.h"

// Wave codes.
constexpr int32_t kWaveSine = 0;
constexpr int32_t kWaveTriangle = 1;
constexpr int32_t kWaveSquare = 2;
constexpr int32_t kWaveSaw = 3;
constexpr int32_t kWavePulse = 4;
constexpr int32_t kWaveNoise = 5;

// Filter codes.
constexpr int32_t kFilterNone = 0;
constexpr int32_t kFilterLowpass = 1;
constexpr int32_t kFilterHighpass = 2;
constexpr int32_t kFilterBandpass = 3;

struct Layer {
    int32_t wave = kWaveSine;
    double level = 1.0;
    double start = 0.0;  // seconds after the note starts
    double pan = 0.0;    // -1 left .. +1 right, added to the channel's pan

    // Pitch: fixed Hz (freqFrom > 0) or a multiple of the note's frequency.
    double freqFrom = 0.0, freqTo = 0.0, slideTime = 0.0;  // slideTime 0: over the envelope
    bool slideLinear = false;
    double ratio = 1.0;
    double detuneCents = 0.0;
    double sweepSemis = 0.0, sweepTime = 0.0;  // pitch starts off by sweepSemis, glides to 0
    double vibratoRate = 0.0, vibratoSemis = 0.0, vibratoDelay = 0.0;
    int32_t unison = 1;
    double unisonCents = 0.0;
    double duty = 0.5;
    double grainHz = 0.0;  // noise: sample-and-hold rate, 0 for white noise

    // Phase modulation by a sine at fmRatio times the pitch.
    double fmRatio = 0.0, fmIndexFrom = 0.0, fmIndexTo = 0.0, fmTime = 0.0;

    // Envelope: attack to 1, hold, decay to sustain, release after the gate.
    double attack = 0.002, hold = 0.0, decay = 0.2, sustain = 0.0, release = 0.05;
    double curve = 2.0;   // decay and release bend: 1 straight, larger falls faster
    double gate = -1.0;   // effects: seconds the layer is held (-1: attack+hold+decay)
    bool ring = false;    // rings through its envelope even when the note is let go early
    double tremoloRate = 0.0, tremoloDepth = 0.0;

    // Filter sweep, cutoffs in Hz (times the note frequency when keytrack).
    int32_t filter = kFilterNone;
    double cutoffFrom = 1000.0, cutoffTo = 1000.0, cutoffTime = 0.0, resonance = 0.707;
    bool keytrack = false;

    double drive = 0.0;  // soft saturation after the filter

    // Effects: the layer sounds repeatCount times, every repeatEvery seconds,
    // each repeat repeatStep semitones higher.
    int32_t repeatCount = 1;
    double repeatEvery = 0.1, repeatStep = 0.0;

    uint32_t seed = 1;
};

struct Patch {
    std::string name;
    std::vector<Layer> layers;
};

// Wave code by name (sine, triangle, square, saw, pulse, noise); false when
// the name is unknown.
bool parseWaveName(const std::string& name, int32_t& wave);

// Applies one "key value..." line to a layer. Returns false with a message
// in error when the key is unknown or a value is out of range.
bool applyLayerKey(Layer& layer, const SourceLine& line, std::string& error);

// Seconds the layer sounds for a note held `gate` seconds (envelope and
// release included, before repeats).
double layerLength(const Layer& layer, double gate);

// Seconds from the note's start until the layer's last repeat has ended.
double layerSpan(const Layer& layer, double gate);

// Adds one note of the layer into a stereo (or mono when channels == 1)
// buffer at frame `at`. noteHz is the note's pitch (0 for fixed-pitch
// layers), velocity scales the level, gate is how long the note is held in
// seconds, pan is -1..1. Samples past the buffer end are dropped.
void renderLayer(const Layer& layer, double noteHz, double velocity, double gate, double pan, uint32_t noteSeed,
                 std::vector<float>& out, int32_t channels, int64_t at);
