// Ogg Vorbis files: music tracks and the goal fanfare are encoded here at a
// fixed quality and stream serial number, so every build writes the same
// bytes; decoding serves the measuring tool.
#pragma once

#include <cstdint>
#include <string>

#include "sound_buffer.h"

constexpr float kVorbisQuality = 0.4f;

bool writeOggFile(const std::string& path, const SoundBuffer& sound, int32_t serialNo);
bool readOggFile(const std::string& path, SoundBuffer& sound, std::string& error);
