// A block of decoded or generated sound: interleaved float samples in
// -1..1 with their rate and channel count.
#pragma once

#include <cstdint>
#include <vector>

struct SoundBuffer {
    int32_t rate = 44100;
    int32_t channels = 1;
    std::vector<float> samples;  // frames * channels values

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

constexpr int32_t kOutputRate = 44100;
