// Sound effects: one readable table per effect (content/audio/effects/),
// rendered by the layer synthesizer into a short mono clip.
#pragma once

#include <string>
#include <vector>

#include "sound_buffer.h"
#include "synth_patch.h"

struct EffectTable {
    double length = 0.5;   // seconds of the clip
    double peak = 0.8;     // the loudest sample after normalising
    double fadeIn = 0.002, fadeOut = 0.02;
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::vector<Layer> layers;
};

// Reads the table; false (with "file:line: message" on stderr) on any
// unknown key, bad value, or a table without layers.
bool loadEffectTable(const std::string& path, EffectTable& table);

// Renders the effect. False when it comes out silent.
bool renderEffect(const EffectTable& table, SoundBuffer& sound);

// Shared finishing steps: short fades at both ends so nothing clicks, and
// scaling so the loudest sample sits at `peak`. False for a silent buffer.
void fadeEdges(SoundBuffer& sound, double fadeInSeconds, double fadeOutSeconds);
bool normalisePeak(SoundBuffer& sound, double peak);
