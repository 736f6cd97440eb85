/*
 * Reads the text description of a sound effect and renders it to a mono clip. loadEffectTable
 * offers each line first to the effect-wide settings and then to the layer opened last, so layer
 * keys depend on line order. renderEffect runs the layers into one buffer, then applies echo,
 * offset removal, edge fades and peak scaling. That order matters: the fades must follow the
 * filter, and the scaling must see the final shape.
 */
#include "effect_table.h"

#include <algorithm>
#include <cmath>

#include "text_reader.h"

namespace {

// Also bounds the buffer that renderEffect allocates for a loaded table.
constexpr double kMaxEffectSeconds = 8.0;

// Returns false only for a known key with bad values. An unknown key returns true with handled
// false, so that the caller can try it as a layer key.
bool globalKey(EffectTable& t, const SourceLine& line, bool& handled, std::string& error) {
    const auto& w = line.words;
    handled = true;
    if (w[0] == "length") {
        if (w.size() != 2 || !parseNumber(w[1], 0.02, kMaxEffectSeconds, t.length)) {
            error = "'length' needs seconds 0.02..8";
            return false;
        }
    } else if (w[0] == "peak") {
        if (w.size() != 2 || !parseNumber(w[1], 0.1, 0.95, t.peak)) {
            error = "'peak' needs 0.1..0.95";
            return false;
        }
    } else if (w[0] == "fade") {
        if (w.size() != 3 || !parseNumber(w[1], 0.001, 1.0, t.fadeIn) || !parseNumber(w[2], 0.001, 2.0, t.fadeOut)) {
            error = "'fade' needs fade-in and fade-out seconds";
            return false;
        }
    } else if (w[0] == "echo") {
        // Feedback stays below 1 so that each repeat is quieter than the one before and the echo
        // dies away.
        if (w.size() != 4 || !parseNumber(w[1], 0.005, 1.0, t.echoDelay) ||
            !parseNumber(w[2], 0.0, 0.9, t.echoFeedback) || !parseNumber(w[3], 0.0, 1.0, t.echoMix)) {
            error = "'echo' needs delay seconds, feedback 0..0.9 and mix 0..1";
            return false;
        }
    } else {
        handled = false;
    }
    return true;
}

}  // namespace

// If the file cannot be read the table is left alone, but after a bad line it holds whatever was
// set before that line.
bool loadEffectTable(const std::string& path, EffectTable& table) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, false, lines)) return false;
    table = EffectTable{};
    bool inLayer = false;
    for (const SourceLine& line : lines) {
        const auto& w = line.words;
        std::string error;
        if (w[0] == "layer") {
            Layer layer;
            if (w.size() != 2 || !parseWaveName(w[1], layer.wave))
                return sourceError(path, line.lineNo, "'layer' needs a wave: sine triangle square saw pulse noise");
            if (table.layers.size() >= 16) return sourceError(path, line.lineNo, "at most 16 layers");
            // The seed starts from the layer's position, 1 for the first and 2 for the second, so
            // layers differ yet the same file gives the same seeds again.
            layer.seed = static_cast<uint32_t>(table.layers.size() + 1);
            table.layers.push_back(layer);
            inLayer = true;
            continue;
        }
        bool handled = false;
        // Effect-wide keys are tried first, so they work before, between or after layers.
        if (!globalKey(table, line, handled, error)) return sourceError(path, line.lineNo, error);
        if (handled) continue;
        if (!inLayer) return sourceError(path, line.lineNo, "'" + w[0] + "' before the first 'layer'");
        if (!applyLayerKey(table.layers.back(), line, error)) return sourceError(path, line.lineNo, error);
    }
    if (table.layers.empty()) return sourceError(path, 0, "the effect has no layers");
    return true;
}

// Both fades are cut to the clip length. Where they overlap, the smaller gain wins.
void fadeEdges(SoundBuffer& sound, double fadeInSeconds, double fadeOutSeconds) {
    const int64_t frames = sound.frames();
    const int64_t in = std::min<int64_t>(frames, static_cast<int64_t>(fadeInSeconds * sound.rate));
    const int64_t out = std::min<int64_t>(frames, static_cast<int64_t>(fadeOutSeconds * sound.rate));
    for (int64_t i = 0; i < frames; ++i) {
        double g = 1.0;
        if (i < in) g = std::min(g, static_cast<double>(i) / in);
        // The last frame gets gain 0: with 100 frames and a fade of 10, frame 90 gets 9/10 and
        // frame 99 gets 0.
        if (i >= frames - out) g = std::min(g, static_cast<double>(frames - 1 - i) / out);
        if (g >= 1.0) continue;
        // A raised-cosine edge starts and ends without a corner.
        g = 0.5 - 0.5 * std::cos(3.14159265358979323846 * g);
        for (int32_t c = 0; c < sound.channels; ++c)
            sound.samples[static_cast<size_t>(i * sound.channels + c)] *= static_cast<float>(g);
    }
}

// Scales up or down: a loudest sample of 0.45 and a target of 0.9 double everything. Near silence
// returns false unchanged, as the scale would be huge or a division by zero.
bool normalisePeak(SoundBuffer& sound, double peak) {
    float most = 0.0f;
    for (float s : sound.samples) most = std::max(most, std::fabs(s));
    if (most < 1e-6f) return false;
    const float scale = static_cast<float>(peak / most);
    for (float& s : sound.samples) s *= scale;
    return true;
}

bool renderEffect(const EffectTable& table, SoundBuffer& sound) {
    // Our effects cost a few million oscillator samples; refuse a table that
    // would take minutes.
    double work = 0.0;
    // Counts oscillator samples: a 2-second span with unison 4 and 3 repeats costs 24 seconds'
    // worth. A span beyond the effect's length is not counted.
    for (const Layer& layer : table.layers)
        work += std::min(layerSpan(layer, -1.0), table.length) * kOutputRate * std::max(1, layer.unison) *
                layer.repeatCount;
    // Refused before the buffer is touched, so the caller's sound stays as it was.
    if (work > 1e8) return false;
    sound.rate = kOutputRate;
    sound.channels = 1;
    sound.samples.assign(static_cast<size_t>(std::llround(table.length * kOutputRate)), 0.0f);
    for (const Layer& layer : table.layers) renderLayer(layer, 0.0, 1.0, -1.0, 0.0, 0, sound.samples, 1, 0);

    if (table.echoDelay > 0.0 && table.echoMix > 0.0) {
        const size_t d = static_cast<size_t>(table.echoDelay * kOutputRate);
        std::vector<float> wet(sound.samples.size(), 0.0f);
        // Each wet sample takes the dry one d earlier plus the fed-back wet one. With feedback 0.5
        // a click returns at d, 2d and 3d with 1, 0.5 and 0.25, before the mix. The clip does not
        // grow, so repeats past its end are lost.
        for (size_t i = d; i < wet.size(); ++i)
            wet[i] = sound.samples[i - d] + static_cast<float>(table.echoFeedback) * wet[i - d];
        for (size_t i = 0; i < wet.size(); ++i) sound.samples[i] += static_cast<float>(table.echoMix) * wet[i];
    }

    // Remove any offset so the clip rests on zero (one-pole high-pass at ~20 Hz).
    double prevIn = 0.0, prevOut = 0.0;
    const double r = 1.0 - 2.0 * 3.14159265358979323846 * 20.0 / kOutputRate;
    // A constant input adds nothing after its first sample, and what that sample left shrinks by r
    // each step, so an offset decays to zero.
    for (float& s : sound.samples) {
        double y = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = y;
        s = static_cast<float>(y);
    }
    // The filter can leave the ends off zero, so the fades come after it.
    fadeEdges(sound, table.fadeIn, table.fadeOut);
    return normalisePeak(sound, table.peak);
}
