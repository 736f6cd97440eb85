// Decoding of the game's sound files: WAV (PCM, 8 or 16 bits, mono or
// stereo) and Ogg Vorbis, either whole into memory (effects and voices) or
// streamed piece by piece from the file (music).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples, channels 1 or 2.
struct PcmClip {
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Limits that keep a damaged or hostile file from taking all memory.
constexpr int64_t kMaxSoundFileBytes = 64 * 1024 * 1024;
constexpr int32_t kMaxClipSeconds = 120;
constexpr int32_t kMinSoundRate = 4000;
constexpr int32_t kMaxSoundRate = 192000;

// Each returns 0 with *out filled, or -1 (nothing usable; *out is cleared).
int decodeWav(const uint8_t* data, size_t size, PcmClip* out);
int decodeOggVorbis(const uint8_t* data, size_t size, PcmClip* out);
// Reads the file and decodes it by its leading bytes ("RIFF" or "OggS").
int decodeSoundFile(const std::string& path, PcmClip* out);

// A music file decoded as it plays. Opened once; the file stays open.
struct OggStream;
OggStream* openOggStream(const std::string& path);  // nullptr when unusable
void closeOggStream(OggStream* stream);
int32_t oggStreamRate(const OggStream* stream);
// Back to the first sample; 0, or -1 when the file cannot seek.
int rewindOggStream(OggStream* stream);
// Decodes up to maxFrames stereo frames (mono is doubled) into out.
// Returns the number of frames, 0 at the end of the file, -1 on an error.
int readOggStream(OggStream* stream, int16_t* out, int maxFrames);
