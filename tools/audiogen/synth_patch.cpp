/*
 * Turns layer descriptions into sound. applyLayerKey fills a Layer from script lines, one key per
 * call, and its range checks keep out values the arithmetic cannot take, such as a zero release.
 * renderLayer then expands a layer into repeats and unison voices, and renderVoice runs
 * oscillator, filter, drive and envelope for each of them, adding the result to the caller's
 * buffer. Since output is added, the buffer must already hold silence or earlier voices.
 * layerLength and layerSpan apply the same gate rules as rendering, so their durations agree with
 * what is rendered.
 */
#include "synth_patch.h"

#include <algorithm>
#include <cmath>

#include "sound_buffer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 20.0;  // no single layer sounds longer than this

// Start and end of a sliding value; both are equal when the script gives a single number.
struct Range {
    double from = 0.0, to = 0.0;
};

// Reads "A" or "A -> B" starting at word i; advances i past what it used.
bool readRange(const std::vector<std::string>& w, size_t& i, double lo, double hi, Range& r) {
    if (i >= w.size() || !parseNumber(w[i], lo, hi, r.from)) return false;
    r.to = r.from;
    ++i;
    // For "freq 400 -> 100", i goes from 1 to 4. An arrow with nothing after it is not consumed,
    // and the callers then reject it as an unexpected word.
    if (i + 1 < w.size() && w[i] == "->") {
        if (!parseNumber(w[i + 1], lo, hi, r.to)) return false;
        i += 2;
    }
    return true;
}

bool readOne(const std::vector<std::string>& w, size_t i, double lo, double hi, double& out) {
    return i < w.size() && parseNumber(w[i], lo, hi, out);
}

// A 32-bit xorshift step. A zero state would stay zero forever, so the state must be seeded with
// something else.
uint32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

double noiseValue(uint32_t& state) { return static_cast<double>(nextNoise(state)) / 2147483648.0 - 1.0; }

// Smooths the jump of a saw or pulse to reduce aliasing. t is the phase in 0..1 and dt the phase
// step per sample; the result is nonzero only within one step of the wrap. At t = 0 it is -1,
// which puts the saw at 0, the middle of its jump.
double polyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Linear attack, hold at 1, then a curved decay to the sustain level. With sustain 0.5 and curve
// 2, halfway through the decay gives 0.5 + 0.5 * 0.25 = 0.625. A stage of zero length is skipped
// by its comparison, before its division.
double envelopeBeforeGate(const Layer& l, double t) {
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold) return 1.0;
    t -= l.hold;
    if (t < l.decay) return l.sustain + (1.0 - l.sustain) * std::pow(1.0 - t / l.decay, l.curve);
    return l.sustain;
}

// The release starts from the level reached at the gate, not from sustain, so a note let go during
// its attack fades without a jump. With attack 0.1 and gate 0.05 it starts from 0.5.
double envelopeAt(const Layer& l, double t, double gate) {
    if (t < gate) return envelopeBeforeGate(l, t);
    double fromLevel = envelopeBeforeGate(l, gate);
    double u = (t - gate) / l.release;
    if (u >= 1.0) return 0.0;
    return fromLevel * std::pow(1.0 - u, l.curve);
}

// Picks the time at which the release begins: the note's gate, else the layer's own, else the end
// of the decay. A negative gate means none was given, and ring makes the layer ignore the note's
// length. Resolving an already resolved gate gives the same value, which matters because
// renderLayer, layerLength and renderVoice pass it on.
double effectiveGate(const Layer& l, double gate) {
    if (gate >= 0.0 && !l.ring) return gate;
    if (l.gate >= 0.0) return l.gate;
    return l.attack + l.hold + l.decay;
}

// Moves from a to b as u goes 0..1, in equal ratios (exp) or equal steps.
double slideValue(double a, double b, double u, bool linear) {
    if (u <= 0.0) return a;
    if (u >= 1.0) return b;
    // Equal ratios need both ends positive, so other values fall back to equal steps. Halfway from
    // 100 to 400 is 200 by ratio and 250 by steps.
    if (linear || a <= 0.0 || b <= 0.0) return a + (b - a) * u;
    return a * std::pow(b / a, u);
}

// Adds one voice to out from frame `at` on, cut off where the buffer ends. gate must already be
// resolved by effectiveGate.
void renderVoice(const Layer& l, double noteHz, double amp, double gate, double pan, uint32_t seed, double centOffset,
                 std::vector<float>& out, int32_t channels, int64_t at) {
    const double rate = kOutputRate;
    const double length = layerLength(l, gate);
    const int64_t total = static_cast<int64_t>(std::ceil(length * rate));
    const int64_t frames = static_cast<int64_t>(out.size()) / channels;
    if (at >= frames || total <= 0) return;
    const double envSpan = l.attack + l.hold + l.decay;
    // Each slide lasts its own time if set, otherwise attack + hold + decay, otherwise the gate.
    const double slideSpan = l.slideTime > 0.0 ? l.slideTime : (envSpan > 0.0 ? envSpan : gate);
    const double cutoffSpan = l.cutoffTime > 0.0 ? l.cutoffTime : (envSpan > 0.0 ? envSpan : gate);
    const double fmSpan = l.fmTime > 0.0 ? l.fmTime : (envSpan > 0.0 ? envSpan : gate);
    const double tuning = std::pow(2.0, (l.detuneCents + centOffset) / 1200.0);

    double panL = 1.0, panR = 1.0;
    if (channels == 2) {
        double p = std::clamp(pan + l.pan, -1.0, 1.0);
        // Constant-power panning, scaled so that the centre leaves both sides at 1.0; hard left
        // gives about 1.414 and 0.
        panL = std::cos((p + 1.0) * kPi / 4.0) * std::sqrt(2.0);
        panR = std::sin((p + 1.0) * kPi / 4.0) * std::sqrt(2.0);
    }

    // The unsigned multiplication wraps by design and spreads neighbouring seeds apart. The same
    // seed gives the same voice on every run.
    uint32_t noise = seed * 2654435761u + 0x9e3779b9u;
    if (noise == 0) noise = 1;
    // A start phase taken from the seed keeps stacked voices from lining up. Noise starts at 0
    // instead, so its first held value lasts a full period.
    double phase = static_cast<double>(nextNoise(noise) % 1000u) / 1000.0;
    if (l.wave == kWaveNoise) phase = 0.0;
    double modPhase = 0.0;
    double held = noiseValue(noise);
    // Topology-preserving state-variable filter state.
    double ic1 = 0.0, ic2 = 0.0, g = 0.0, k = 1.0 / l.resonance, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    // Gain runs from 1 to 10 as drive goes 0..1; the norm maps an input of 1 back to 1, so
    // full-scale peaks keep their height.
    const double driveGain = 1.0 + l.drive * 9.0;
    const double driveNorm = 1.0 / std::tanh(driveGain);

    // Pitch, envelope and filter move at a control rate of one step per
    // kControlStep samples; the envelope is interpolated between steps.
    constexpr int64_t kControlStep = 8;
    double hz = 0.0, dt = 0.0, envFrom = 0.0, envTo = 0.0;
    for (int64_t i = 0; i < total; ++i) {
        const int64_t frame = at + i;
        if (frame >= frames) break;
        const double t = static_cast<double>(i) / rate;
        const int64_t sub = i % kControlStep;
        // True for i = 0 as well, so pitch, envelope and filter coefficients are set before the
        // first sample uses them.
        if (sub == 0) {
            // A fixed frequency takes precedence over the note; freqFrom of 0 means the pitch
            // follows noteHz.
            hz = l.freqFrom > 0.0 ? slideValue(l.freqFrom, l.freqTo, t / slideSpan, l.slideLinear) : noteHz * l.ratio;
            hz *= tuning;
            if (l.sweepTime > 0.0 && t < l.sweepTime) {
                // The sweep starts at its full offset and settles quadratically on the base pitch:
                // 12 semitones are down to 3 at half time.
                double u = 1.0 - t / l.sweepTime;
                hz *= std::pow(2.0, l.sweepSemis * u * u / 12.0);
            }
            if (l.vibratoRate > 0.0 && t > l.vibratoDelay) {
                // Depth grows from zero over 0.15 s after the delay, so vibrato enters without a
                // pitch jump.
                double depth = l.vibratoSemis * std::min(1.0, (t - l.vibratoDelay) / 0.15);
                hz *= std::pow(2.0, depth * std::sin(2.0 * kPi * l.vibratoRate * t) / 12.0);
            }
            // The upper limit, 19845 Hz at 44100, stays below half the sample rate and keeps dt at
            // 0.45 or less.
            hz = std::clamp(hz, 1.0, rate * 0.45);
            dt = hz / rate;
            // The end of this step is computed for the same time as the start of the next, tremolo
            // included, so the interpolated pieces join.
            const double tNext = static_cast<double>(i + kControlStep) / rate;
            envFrom = envelopeAt(l, t, gate);
            envTo = envelopeAt(l, tNext, gate);
            if (l.tremoloRate > 0.0) {
                envFrom *= 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * kPi * l.tremoloRate * t));
                envTo *= 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * kPi * l.tremoloRate * tNext));
            }
            if (l.filter != kFilterNone) {
                double fc = slideValue(l.cutoffFrom, l.cutoffTo, t / cutoffSpan, false);
                // With keytrack the cutoff is a multiple of the note's frequency: 4 on a 220 Hz
                // note means 880 Hz. Without a note, 440 Hz stands in.
                if (l.keytrack) fc *= (noteHz > 0.0 ? noteHz : 440.0);
                // Must come before the tangent, which grows without bound as the cutoff nears half
                // the sample rate.
                fc = std::clamp(fc, 20.0, rate * 0.45);
                g = std::tan(kPi * fc / rate);
                a1 = 1.0 / (1.0 + g * (g + k));
                a2 = g * a1;
                a3 = g * a2;
            }
        }
        const double env = envFrom + (envTo - envFrom) * static_cast<double>(sub) / kControlStep;

        double v = 0.0;
        switch (l.wave) {
        case kWaveSine: {
            double pm = 0.0;
            if (l.fmRatio > 0.0) {
                double index = slideValue(l.fmIndexFrom, l.fmIndexTo, t / fmSpan, true);
                // The modulator runs at fmRatio times the current pitch, so it follows slides and
                // vibrato. Its output shifts the carrier's phase, not its frequency.
                pm = index * std::sin(2.0 * kPi * modPhase);
                modPhase += dt * l.fmRatio;
                modPhase -= std::floor(modPhase);
            }
            v = std::sin(2.0 * kPi * phase + pm);
            break;
        }
        case kWaveTriangle:
            v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case kWaveSaw:
            v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            break;
        case kWaveSquare:
        case kWavePulse: {
            double duty = l.wave == kWaveSquare ? 0.5 : l.duty;
            v = phase < duty ? 1.0 : -1.0;
            v += polyBlep(phase, dt);
            // The pulse rises at phase 0 and falls at duty. shifted is the phase measured from the
            // falling edge, 0 when phase equals duty, so the second correction applies there with
            // the opposite sign.
            double shifted = phase + 1.0 - duty;
            shifted -= std::floor(shifted);
            v -= polyBlep(shifted, dt);
            break;
        }
        case kWaveNoise:
            if (l.freqFrom > 0.0) {
                // Sample-and-hold noise: the pitch sets how often it changes.
                if (phase + dt >= 1.0) held = noiseValue(noise);
                v = held;
            } else {
                v = noiseValue(noise);
            }
            break;
        default:
            break;
        }
        phase += dt;
        phase -= std::floor(phase);

        if (l.filter != kFilterNone) {
            // v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the
            // input. ic1 and ic2 carry the filter's memory to the next sample and must be updated
            // even though only one output is used.
            double v3 = v - ic2;
            double v1 = a1 * ic1 + a2 * v3;
            double v2 = ic2 + a2 * ic1 + a3 * v3;
            ic1 = 2.0 * v1 - ic1;
            ic2 = 2.0 * v2 - ic2;
            if (l.filter == kFilterLowpass) v = v2;
            else if (l.filter == kFilterBandpass) v = v1 * k;  // unity gain at the centre
            else v = v - k * v1 - v2;
        }
        // Applied after the filter, so the added harmonics are not filtered away, and before the
        // envelope, so the amount of distortion does not change as the note fades.
        if (l.drive > 0.0) v = std::tanh(v * driveGain) * driveNorm;

        double s = v * env * amp;
        if (channels == 2) {
            out[static_cast<size_t>(frame * 2)] += static_cast<float>(s * panL);
            out[static_cast<size_t>(frame * 2 + 1)] += static_cast<float>(s * panR);
        } else {
            out[static_cast<size_t>(frame)] += static_cast<float>(s);
        }
    }
}

}  // namespace

// With zero sustain nothing sounds after the decay, so the length stops there. Attack 0.01, decay
// 0.2, gate 1 and release 0.1 give 0.21 s, but 1.1 s with a sustain of 0.5.
double layerLength(const Layer& l, double gate) {
    double g = effectiveGate(l, gate);
    double envSpan = l.attack + l.hold + l.decay;
    double length = l.sustain > 0.0 ? g + l.release : std::min(g + l.release, envSpan);
    return std::clamp(length, 0.0, kMaxSeconds);
}

double layerSpan(const Layer& l, double gate) {
    return l.start + (l.repeatCount - 1) * l.repeatEvery + layerLength(l, gate);
}

void renderLayer(const Layer& l, double noteHz, double velocity, double gate, double pan, uint32_t noteSeed,
                 std::vector<float>& out, int32_t channels, int64_t at) {
    double g = effectiveGate(l, gate);
    int32_t voices = std::max(1, l.unison);
    // Voices out of phase add up in power, so dividing by the square root keeps loudness about
    // even: four voices play at half amplitude each.
    double amp = l.level * velocity / std::sqrt(static_cast<double>(voices));
    for (int32_t r = 0; r < l.repeatCount; ++r) {
        double offset = l.start + r * l.repeatEvery;
        // Computed from the layer start for every repeat, so rounding to whole frames does not
        // build up.
        int64_t frame = at + static_cast<int64_t>(std::llround(offset * kOutputRate));
        double stepRatio = std::pow(2.0, r * l.repeatStep / 12.0);
        Layer shifted = l;
        // Both the fixed frequencies and the note passed below are scaled, so repeats step in
        // pitch whichever of them the layer uses.
        shifted.freqFrom *= stepRatio;
        shifted.freqTo *= stepRatio;
        for (int32_t u = 0; u < voices; ++u) {
            // Runs from -0.5 to 0.5 across the voices: three voices with unisonCents 20 are
            // detuned by -10, 0 and +10, and in stereo panned by -0.4, 0 and 0.4.
            double spread = voices > 1 ? (static_cast<double>(u) / (voices - 1) - 0.5) : 0.0;
            double voicePan = pan + (channels == 2 && voices > 1 ? spread * 0.8 : 0.0);
            renderVoice(shifted, noteHz * stepRatio, amp, g, voicePan,
                        l.seed * 7919u + noteSeed * 104729u + static_cast<uint32_t>(u * 31 + r * 977),
                        spread * l.unisonCents, out, channels, frame);
        }
    }
}

// The position in kNames is the wave number, so the list must keep the order of the kWave
// constants. wave is left alone for an unknown name.
bool parseWaveName(const std::string& name, int32_t& wave) {
    static const char* const kNames[] = {"sine", "triangle", "square", "saw", "pulse", "noise"};
    for (int32_t i = 0; i < 6; ++i) {
        if (name == kNames[i]) {
            wave = i;
            return true;
        }
    }
    return false;
}

// line.words must hold at least the key. Values go straight into l as they are read, so after a
// false return the layer may be partly changed.
bool applyLayerKey(Layer& l, const SourceLine& line, std::string& error) {
    const auto& w = line.words;
    const std::string& key = w[0];
    size_t i = 1;
    // Returns false so that each branch can set its message and leave in one statement.
    auto bad = [&](const std::string& what) {
        error = "'" + key + "': " + what;
        return false;
    };
    if (key == "level") {
        if (!readOne(w, 1, 0.0, 4.0, l.level)) return bad("needs a level 0..4");
    } else if (key == "start") {
        if (!readOne(w, 1, 0.0, 10.0, l.start)) return bad("needs seconds 0..10");
    } else if (key == "pan") {
        if (!readOne(w, 1, -1.0, 1.0, l.pan)) return bad("needs -1..1");
    } else if (key == "freq") {
        Range r;
        if (!readRange(w, i, 1.0, 20000.0, r)) return bad("needs Hz [-> Hz] [time s] [lin]");
        l.freqFrom = r.from;
        l.freqTo = r.to;
        // Options may come in either order after the range, as in "freq 400 -> 100 time 0.2 lin";
        // any other word is an error.
        while (i < w.size()) {
            if (w[i] == "lin") {
                l.slideLinear = true;
                ++i;
            } else if (w[i] == "time" && readOne(w, i + 1, 0.001, 10.0, l.slideTime)) {
                i += 2;
            } else {
                return bad("unknown word '" + w[i] + "'");
            }
        }
    } else if (key == "ratio") {
        if (!readOne(w, 1, 0.01, 32.0, l.ratio)) return bad("needs 0.01..32");
    } else if (key == "detune") {
        if (!readOne(w, 1, -2400.0, 2400.0, l.detuneCents)) return bad("needs cents -2400..2400");
    } else if (key == "sweep") {
        if (!readOne(w, 1, -48.0, 48.0, l.sweepSemis) || !readOne(w, 2, 0.001, 5.0, l.sweepTime))
            return bad("needs semitones -48..48 and seconds");
    } else if (key == "vibrato") {
        if (!readOne(w, 1, 0.0, 40.0, l.vibratoRate) || !readOne(w, 2, 0.0, 12.0, l.vibratoSemis))
            return bad("needs rate Hz and depth in semitones");
        if (w.size() > 3 && !readOne(w, 3, 0.0, 5.0, l.vibratoDelay)) return bad("delay needs seconds 0..5");
    } else if (key == "unison") {
        double n = 1;
        if (!readOne(w, 1, 1.0, 9.0, n) || !readOne(w, 2, 0.0, 200.0, l.unisonCents))
            return bad("needs voices 1..9 and spread in cents");
        // Parsed as a double, then truncated: 3.7 becomes 3 voices.
        l.unison = static_cast<int32_t>(n);
    } else if (key == "duty") {
        if (!readOne(w, 1, 0.05, 0.95, l.duty)) return bad("needs 0.05..0.95");
    } else if (key == "fm") {
        Range r;
        // Word 1 is the ratio, so the index range starts at word 2, as in "fm 2 5 -> 1 time 0.3".
        i = 2;
        if (!readOne(w, 1, 0.01, 32.0, l.fmRatio) || !readRange(w, i, 0.0, 50.0, r))
            return bad("needs ratio and index [-> index] [time s]");
        l.fmIndexFrom = r.from;
        l.fmIndexTo = r.to;
        if (i < w.size()) {
            if (w[i] != "time" || !readOne(w, i + 1, 0.001, 10.0, l.fmTime) || i + 2 != w.size())
                return bad("expected 'time s'");
        }
    } else if (key == "attack") {
        if (!readOne(w, 1, 0.0005, 10.0, l.attack)) return bad("needs seconds 0.0005..10");
    } else if (key == "hold") {
        if (!readOne(w, 1, 0.0, 10.0, l.hold)) return bad("needs seconds 0..10");
    } else if (key == "decay") {
        if (!readOne(w, 1, 0.001, 10.0, l.decay)) return bad("needs seconds 0.001..10");
    } else if (key == "sustain") {
        if (!readOne(w, 1, 0.0, 1.0, l.sustain)) return bad("needs 0..1");
    } else if (key == "release") {
        // The lower limit keeps envelopeAt from dividing by zero.
        if (!readOne(w, 1, 0.001, 10.0, l.release)) return bad("needs seconds 0.001..10");
    } else if (key == "curve") {
        if (!readOne(w, 1, 0.25, 8.0, l.curve)) return bad("needs 0.25..8");
    } else if (key == "gate") {
        if (!readOne(w, 1, 0.0, 10.0, l.gate)) return bad("needs seconds 0..10");
    } else if (key == "ring") {
        if (w.size() != 1) return bad("takes no value");
        l.ring = true;
    } else if (key == "tremolo") {
        if (!readOne(w, 1, 0.0, 40.0, l.tremoloRate) || !readOne(w, 2, 0.0, 1.0, l.tremoloDepth))
            return bad("needs rate Hz and depth 0..1");
    } else if (key == "filter") {
        if (w.size() < 3) return bad("needs a type and a cutoff");
        if (w[1] == "lowpass") l.filter = kFilterLowpass;
        else if (w[1] == "highpass") l.filter = kFilterHighpass;
        else if (w[1] == "bandpass") l.filter = kFilterBandpass;
        else return bad("type must be lowpass, highpass or bandpass");
        i = 2;
        Range r;
        // The range reaches down to 0.01 because the number is a multiple of the note's frequency
        // when keytrack follows, and hertz otherwise.
        if (!readRange(w, i, 0.01, 20000.0, r)) return bad("needs cutoff [-> cutoff]");
        l.cutoffFrom = r.from;
        l.cutoffTo = r.to;
        while (i < w.size()) {
            if (w[i] == "keytrack") {
                l.keytrack = true;
                ++i;
            } else if (w[i] == "q" && readOne(w, i + 1, 0.3, 30.0, l.resonance)) {
                i += 2;
            } else if (w[i] == "time" && readOne(w, i + 1, 0.001, 10.0, l.cutoffTime)) {
                i += 2;
            } else {
                return bad("unknown word '" + w[i] + "'");
            }
        }
    } else if (key == "drive") {
        if (!readOne(w, 1, 0.0, 1.0, l.drive)) return bad("needs 0..1");
    } else if (key == "repeat") {
        double n = 1;
        if (!readOne(w, 1, 1.0, 64.0, n) || !readOne(w, 2, 0.005, 5.0, l.repeatEvery))
            return bad("needs count 1..64 and interval in seconds");
        l.repeatCount = static_cast<int32_t>(n);
        if (w.size() > 3) {
            if (w[3] != "step" || !readOne(w, 4, -24.0, 24.0, l.repeatStep) || w.size() != 5)
                return bad("expected 'step semitones'");
        }
    } else if (key == "seed") {
        // A double holds every whole number up to 1e9 exactly, so a whole seed survives the
        // conversion unchanged.
        double s = 1;
        if (!readOne(w, 1, 0.0, 1e9, s)) return bad("needs 0..1e9");
        l.seed = static_cast<uint32_t>(s);
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}
