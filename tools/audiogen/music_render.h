// Renders a laid-out score into stereo sound: every note through its
// instrument's layers, a shared hall reverb fed by each channel's send,
// and, for looping tracks, the sound that rings past the end folded back
// onto the start so the track repeats without a seam.
#pragma once

#include "music_score.h"
#include "sound_buffer.h"

// normalise: scale the result to the score's peak (off when comparing the
// levels of single channels).
bool renderScore(const Score& score, SoundBuffer& sound, bool normalise = true);
