// 16-bit PCM WAV files: written for effects and voices, read back for
// measuring and for the speech synthesizer's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound_buffer.h"

// Rounds to 16 bits (values beyond full scale are clamped) and writes a
// canonical 44-byte-header file. False when the file cannot be written.
bool writeWavFile(const std::string& path, const SoundBuffer& sound);

// Parses a RIFF/WAVE image holding 8- or 16-bit PCM with 1 or 2 channels.
// False with a reason in error for anything else or a damaged header.
bool parseWav(const std::vector<uint8_t>& bytes, SoundBuffer& sound, std::string& error);
bool readWavFile(const std::string& path, SoundBuffer& sound, std::string& error);

// Converts a float sample to 16 bits the way the writer does.
int16_t toPcm16(float value);
