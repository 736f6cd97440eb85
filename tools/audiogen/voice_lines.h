// Spoken voice clips: each voice number has a line of text and a
// character (content/audio/voices.txt); the speech synthesizer speaks it
// with that character's fixed voice, pitch and speed, and the clip is then
// resampled, trimmed, shaped and normalised here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound_buffer.h"

constexpr int32_t kVoiceCount = 38;

// The game's file name (without folder and ".wav") of voice n, or "" when
// n is outside 0..37.
std::string voiceFileName(int32_t n);

struct VoiceStyle {
    std::string name;
    std::string espeakVoice = "en";
    int32_t pitch = 50;       // espeak-ng pitch 0..99
    int32_t speed = 160;      // words per minute
    int32_t wordGap = 0;      // extra pause between words, in 10 ms units
    double level = 0.89;      // peak after normalising
    double lowpassHz = 0.0;   // 0: none
    double drive = 0.0;       // soft saturation 0..1
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
};

struct VoiceLine {
    int32_t number = -1;
    std::string file;
    std::string text;
    VoiceStyle style;  // the character's style with this line's overrides
};

// Reads the characters and lines; false with a message for unknown keys,
// bad values, a file name that does not match the voice number, repeated
// or missing numbers.
bool loadVoiceLines(const std::string& path, std::vector<VoiceLine>& lines);

// Runs the speech synthesizer (the program at espeakPath, never through a
// shell) and post-processes its output into a 44100 Hz mono clip.
bool renderVoice(const VoiceLine& line, const std::string& espeakPath, SoundBuffer& sound);

// Shared post-processing steps, exposed for testing and measuring.
SoundBuffer resampleTo(const SoundBuffer& in, int32_t rate);
void trimSilence(SoundBuffer& sound, double threshold, double leadSeconds, double tailSeconds);
