// Level measurements of a sound: what the measuring command prints and
// what the build checks lean on.
#pragma once

#include "sound_buffer.h"

struct AudioStats {
    double seconds = 0.0;
    double peak = 0.0;       // largest |sample|, 1.0 = full scale
    double rms = 0.0;        // over the whole clip, all channels
    double loudRms = 0.0;    // RMS of the loudest 50 ms window
    double seam = 0.0;       // largest jump from the last frame to the first (per channel)
    double typicalStep = 0.0;  // 99th percentile of |x[i+1] - x[i]| within the clip
};

AudioStats measureSound(const SoundBuffer& sound);

// Decibels relative to full scale; -120 for silence.
double toDecibels(double linear);
