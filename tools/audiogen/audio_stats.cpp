/*
 * Measures level and smoothness of interleaved samples in separate passes that only read the
 * buffer, with a helper that turns a linear level into decibels.
 */
#include "audio_stats.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The floor meets the curve without a jump, as 1e-6 is exactly -120 dB; 0.5 gives about -6.
double toDecibels(double linear) { return linear > 1e-6 ? 20.0 * std::log10(linear) : -120.0; }

AudioStats measureSound(const SoundBuffer& sound) {
    AudioStats s;
    const int64_t frames = sound.frames();
    // Returning zeros here protects the divisions and the first and last frame lookups below.
    if (frames == 0 || sound.rate <= 0) return s;
    const int32_t ch = sound.channels;
    s.seconds = static_cast<double>(frames) / sound.rate;
    double sum = 0.0;
    for (float v : sound.samples) {
        s.peak = std::max(s.peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
    }
    s.rms = std::sqrt(sum / static_cast<double>(sound.samples.size()));

    const int64_t window = std::max<int64_t>(1, sound.rate / 20);
    double windowSum = 0.0;
    for (int64_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < ch; ++c) {
            double v = sound.samples[static_cast<size_t>(i * ch + c)];
            windowSum += v * v;
            // Once the window is full, the frame leaving it is subtracted, so each step costs the
            // same whatever the window length.
            if (i >= window) {
                double old = sound.samples[static_cast<size_t>((i - window) * ch + c)];
                windowSum -= old * old;
            }
        }
        const int64_t n = std::min(i + 1, window) * ch;
        // Rounding can leave the running sum slightly below zero, hence the clamp before the root.
        s.loudRms = std::max(s.loudRms, std::sqrt(std::max(0.0, windowSum) / static_cast<double>(n)));
    }

    std::vector<float> steps;
    steps.reserve(sound.samples.size());
    for (int64_t i = 0; i + 1 < frames; ++i)
        for (int32_t c = 0; c < ch; ++c)
            steps.push_back(std::fabs(sound.samples[static_cast<size_t>((i + 1) * ch + c)] -
                                      sound.samples[static_cast<size_t>(i * ch + c)]));
    if (!steps.empty()) {
        // For 200 steps k is 198; nth_element puts the right value there without a full sort.
        size_t k = steps.size() * 99 / 100;
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
        s.typicalStep = steps[k];
    }
    // A single-frame clip compares with itself and gives 0.
    for (int32_t c = 0; c < ch; ++c)
        s.seam = std::max(s.seam, static_cast<double>(std::fabs(sound.samples[static_cast<size_t>(c)] -
                                                                sound.samples[static_cast<size_t>((frames - 1) * ch + c)])));
    return s;
}
