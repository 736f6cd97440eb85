#include "music_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effect_table.h"

namespace {

constexpr double kHallSeconds = 6.0;    // how long the hall may ring past the last note
constexpr double kMaxRingSeconds = 60.0;  // notes are cut this long after the end at the latest
// Oscillator samples one track may cost; our heaviest track needs about a
// tenth of this. A source asking for more is refused rather than left to
// grind for hours.
constexpr double kMaxWork = 5e9;

double noteHz(int32_t note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

int64_t tickFrame(const Score& score, int64_t tick) {
    return static_cast<int64_t>(std::llround(tickSeconds(score, tick) * kOutputRate));
}

// A small Schroeder-Moorer hall: eight damped combs and four all-passes per
// side, the right side tuned slightly apart for width.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0.0f;
    float process(float in, float feedback, float damp) {
        float out = line[at];
        store = out * (1.0f - damp) + store * damp;
        line[at] = in + store * feedback;
        if (++at == line.size()) at = 0;
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    size_t at = 0;
    float process(float in) {
        float buffered = line[at];
        float out = buffered - in;
        line[at] = in + buffered * 0.5f;
        if (++at == line.size()) at = 0;
        return out;
    }
};

struct Hall {
    Comb combs[2][8];
    AllPass passes[2][4];
    float feedback, damp;

    Hall(double room, double dampen) {
        static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kPass[4] = {556, 441, 341, 225};
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 8; ++i) combs[side][i].line.assign(static_cast<size_t>(kComb[i] + 23 * side), 0.0f);
            for (int i = 0; i < 4; ++i) passes[side][i].line.assign(static_cast<size_t>(kPass[i] + 23 * side), 0.0f);
        }
        feedback = static_cast<float>(0.7 + 0.28 * room);
        damp = static_cast<float>(0.4 * dampen);
    }

    void process(float inL, float inR, float& outL, float& outR) {
        float in = (inL + inR) * 0.015f;
        float acc[2] = {0.0f, 0.0f};
        for (int side = 0; side < 2; ++side) {
            for (auto& c : combs[side]) acc[side] += c.process(in, feedback, damp);
            for (auto& p : passes[side]) acc[side] = p.process(acc[side]);
        }
        outL = acc[0];
        outR = acc[1];
    }
};

// Adds `from` into `to`, wrapping positions past the loop length back to the
// start, so a looping track carries its ringing tail into its beginning.
void foldInto(const std::vector<float>& from, std::vector<float>& to, int64_t loopFrames) {
    for (size_t i = 0; i < from.size(); ++i) {
        int64_t frame = static_cast<int64_t>(i / 2) % loopFrames;
        to[static_cast<size_t>(frame * 2 + static_cast<int64_t>(i % 2))] += from[i];
    }
}

}  // namespace

bool renderScore(const Score& score, SoundBuffer& sound, bool normalise) {
    const int64_t lengthFrames = tickFrame(score, score.lengthTicks);
    if (lengthFrames <= 0) return false;

    // Room past the end for the longest ringing note (folded back onto the
    // start of a looping track) and for the hall.
    double work = 0.0;
    int64_t lastNoteEnd = lengthFrames;
    for (const NoteEvent& e : score.events) {
        const double gate = score.channels[static_cast<size_t>(e.channel)].drums ? -1.0 : tickSeconds(score, e.length);
        for (const Layer& l : e.instrument->layers) {
            const double span = layerSpan(l, gate);
            work += span * kOutputRate * std::max(1, l.unison) * l.repeatCount;
            lastNoteEnd = std::max(lastNoteEnd, tickFrame(score, e.tick) + static_cast<int64_t>(std::ceil(span * kOutputRate)) + 1);
        }
    }
    lastNoteEnd = std::min(lastNoteEnd, lengthFrames + static_cast<int64_t>(kMaxRingSeconds * kOutputRate));
    const int64_t workFrames = lastNoteEnd + static_cast<int64_t>(kHallSeconds * kOutputRate);
    if (work > kMaxWork) {
        std::fprintf(stderr, "the track asks for too much sound to render (%.3g oscillator samples)\n", work);
        return false;
    }

    // Dry mix and reverb send, both with room for the tail.
    std::vector<float> dry(static_cast<size_t>(workFrames * 2), 0.0f);
    std::vector<float> send(static_cast<size_t>(workFrames * 2), 0.0f);
    std::vector<float> voice;
    uint32_t noteNo = 0;
    for (const NoteEvent& e : score.events) {
        const ScoreChannel& ch = score.channels[static_cast<size_t>(e.channel)];
        const int64_t at = tickFrame(score, e.tick);
        // Drums ring out whatever their step length; notes are held as written.
        const double gate = ch.drums ? -1.0 : tickSeconds(score, e.length);
        double longest = 0.0;
        for (const Layer& l : e.instrument->layers) longest = std::max(longest, layerSpan(l, gate));
        const int64_t frames = std::min<int64_t>(static_cast<int64_t>(std::ceil(longest * kOutputRate)) + 1,
                                                 workFrames - at);
        if (frames <= 0) continue;
        voice.assign(static_cast<size_t>(frames * 2), 0.0f);
        ++noteNo;
        for (const Layer& l : e.instrument->layers)
            renderLayer(l, noteHz(e.note), e.velocity, gate, ch.pan, noteNo, voice, 2, 0);
        const float level = static_cast<float>(ch.level);
        const float sendLevel = static_cast<float>(ch.level * ch.send);
        for (int64_t i = 0; i < frames * 2; ++i) {
            dry[static_cast<size_t>(at * 2 + i)] += voice[static_cast<size_t>(i)] * level;
            send[static_cast<size_t>(at * 2 + i)] += voice[static_cast<size_t>(i)] * sendLevel;
        }
    }

    std::vector<float> mix;
    if (score.loop) {
        // Fold the tails first, then run the hall over the loop twice and keep
        // the second pass, whose start already hears the end of the first.
        std::vector<float> loopDry(static_cast<size_t>(lengthFrames * 2), 0.0f);
        std::vector<float> loopSend(static_cast<size_t>(lengthFrames * 2), 0.0f);
        foldInto(dry, loopDry, lengthFrames);
        foldInto(send, loopSend, lengthFrames);
        mix = loopDry;
        Hall hall(score.reverbRoom, score.reverbDamp);
        const float wet = static_cast<float>(score.reverbLevel);
        for (int pass = 0; pass < 2; ++pass) {
            for (int64_t i = 0; i < lengthFrames; ++i) {
                float l = 0.0f, r = 0.0f;
                hall.process(loopSend[static_cast<size_t>(i * 2)], loopSend[static_cast<size_t>(i * 2 + 1)], l, r);
                if (pass == 1) {
                    mix[static_cast<size_t>(i * 2)] += l * wet;
                    mix[static_cast<size_t>(i * 2 + 1)] += r * wet;
                }
            }
        }
    } else {
        mix = dry;
        Hall hall(score.reverbRoom, score.reverbDamp);
        const float wet = static_cast<float>(score.reverbLevel);
        for (int64_t i = 0; i < workFrames; ++i) {
            float l = 0.0f, r = 0.0f;
            hall.process(send[static_cast<size_t>(i * 2)], send[static_cast<size_t>(i * 2 + 1)], l, r);
            mix[static_cast<size_t>(i * 2)] += l * wet;
            mix[static_cast<size_t>(i * 2 + 1)] += r * wet;
        }
    }

    sound.rate = kOutputRate;
    sound.channels = 2;
    sound.samples.swap(mix);
    if (!score.loop) {
        // A one-shot piece ends when its ringing has died away.
        int64_t last = sound.frames() - 1;
        float most = 0.0f;
        for (float s : sound.samples) most = std::max(most, std::fabs(s));
        while (last > lengthFrames && std::fabs(sound.samples[static_cast<size_t>(last * 2)]) < most * 0.001f &&
               std::fabs(sound.samples[static_cast<size_t>(last * 2 + 1)]) < most * 0.001f)
            --last;
        sound.samples.resize(static_cast<size_t>((last + 1) * 2));
        fadeEdges(sound, 0.002, 0.25);
    }
    if (!normalise) return true;
    return normalisePeak(sound, score.peak);
}
