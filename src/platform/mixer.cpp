// The sound mixer. Main-thread calls change state under the kit's audio
// lock; the device callback (mixerRender) runs under the same lock. Nothing
// is allocated while mixing: clips are converted at load, and each stream
// owns its decode buffer.
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/kit.h"

namespace {

constexpr int kStreamChunkFrames = 2048;
constexpr int kRenderChunkFrames = 1024;

struct Play {
    bool active = false;
    bool loop = false;
    int64_t pos = 0;        // next frame of the clip
    int32_t startMs = 0;    // kit clock at the start, for the deviceless state
    uint32_t serial = 0;    // start order, to find the oldest play
};

// A stream's decoder and its resampler: the output frame lies between the
// source frames s0 and s1, phase/outRate of the way.
struct Stream {
    OggStream* ogg = nullptr;
    int32_t sourceRate = 0;
    std::vector<int16_t> buffer;  // decoded stereo frames
    int bufferPos = 0;
    int bufferLen = 0;
    int64_t decodedSinceRewind = 0;
    bool primed = false;
    bool ended = false;  // the source gave its last frame
    int64_t phase = 0;
    int16_t s0[2] = {0, 0};
    int16_t s1[2] = {0, 0};
};

struct Sound {
    bool used = false;
    int32_t volume = kMixerFullVolume;
    int32_t gain = 65536;
    int buffers = 1;
    int channels = 2;
    std::vector<int16_t> pcm;  // clip: frames at the mixing rate, one or two samples each
    int64_t frames = 0;
    int32_t durationMs = 0;
    std::unique_ptr<Stream> stream;
    Play plays[kMixerMaxBuffers];
};

Sound g_sounds[kMixerSounds];
bool g_deviceOpen = false;
bool g_deviceTried = false;
int32_t g_rate = 44100;
uint32_t g_serial = 0;
int32_t g_accumulator[2 * kRenderChunkFrames];

bool validHandle(int32_t h) { return h >= 0 && h < kMixerSounds && g_sounds[h].used; }

struct AudioLock {
    AudioLock() { kitLockAudio(); }
    ~AudioLock() { kitUnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// Whether a play is still sounding. With a device the mixer's own position
// decides; without one a clip lasts its length on the kit clock.
bool playSounding(const Sound& s, const Play& p) {
    if (!p.active) return false;
    if (g_deviceOpen || s.stream || p.loop) return true;
    int32_t elapsed = (kitMillis() - p.startMs) & 0x7FFFFFFF;
    return elapsed < s.durationMs;
}

int32_t freeSlot() {
    for (int i = 0; i < kMixerSounds; ++i) {
        if (!g_sounds[i].used) return i;
    }
    return -1;
}

void resetStream(Stream& st) {
    st.bufferPos = 0;
    st.bufferLen = 0;
    st.decodedSinceRewind = 0;
    st.primed = false;
    st.ended = false;
    st.phase = 0;
    st.s0[0] = st.s0[1] = st.s1[0] = st.s1[1] = 0;
}

// Next decoded source frame. A looping stream goes from its last sample
// straight to its first. False at the end (not looping) or on an error.
bool pullSourceFrame(Stream& st, bool loop, int16_t* frame) {
    // Bounded: a file that decodes to nothing or keeps failing cannot hang
    // the audio thread.
    for (int attempt = 0; attempt < 4 && st.bufferPos >= st.bufferLen; ++attempt) {
        int got = readOggStream(st.ogg, st.buffer.data(), kStreamChunkFrames);
        if (got < 0) return false;
        if (got == 0) {
            if (!loop || st.decodedSinceRewind == 0 || rewindOggStream(st.ogg) != 0) return false;
            st.decodedSinceRewind = 0;
            continue;
        }
        st.bufferPos = 0;
        st.bufferLen = got;
        st.decodedSinceRewind += got;
    }
    if (st.bufferPos >= st.bufferLen) return false;
    frame[0] = st.buffer[2 * st.bufferPos];
    frame[1] = st.buffer[2 * st.bufferPos + 1];
    ++st.bufferPos;
    return true;
}

int16_t interpolate(int16_t a, int16_t b, int64_t phase, int64_t span) {
    return static_cast<int16_t>(a + (static_cast<int64_t>(b) - a) * phase / span);
}

// Mixes one stream play into the accumulator; false once it has ended. When
// the source runs out (end of a play-once stream, or a decode error) the
// last frame is still heard, held as a clip's last frame is.
bool mixStream(Sound& s, Play& p, int32_t* acc, int frames) {
    Stream& st = *s.stream;
    if (!st.primed) {
        if (!pullSourceFrame(st, p.loop, st.s0)) return false;
        if (!pullSourceFrame(st, p.loop, st.s1)) {
            st.ended = true;
            st.s1[0] = st.s0[0];
            st.s1[1] = st.s0[1];
        }
        st.primed = true;
    }
    for (int i = 0; i < frames; ++i) {
        int16_t left = interpolate(st.s0[0], st.s1[0], st.phase, g_rate);
        int16_t right = interpolate(st.s0[1], st.s1[1], st.phase, g_rate);
        acc[2 * i] += (left * s.gain) >> 16;
        acc[2 * i + 1] += (right * s.gain) >> 16;
        st.phase += st.sourceRate;
        while (st.phase >= g_rate) {
            st.phase -= g_rate;
            if (st.ended) return false;
            st.s0[0] = st.s1[0];
            st.s0[1] = st.s1[1];
            if (!pullSourceFrame(st, p.loop, st.s1)) {
                st.ended = true;
                st.s1[0] = st.s0[0];
                st.s1[1] = st.s0[1];
            }
        }
    }
    return true;
}

// Mixes one clip play into the accumulator; false once it has ended.
bool mixClip(Sound& s, Play& p, int32_t* acc, int frames) {
    int i = 0;
    while (i < frames) {
        if (p.pos >= s.frames) {
            if (!p.loop) return false;
            p.pos = 0;
        }
        int64_t run = std::min<int64_t>(frames - i, s.frames - p.pos);
        if (s.channels == 1) {
            // A mono clip sounds the same on both sides.
            const int16_t* src = s.pcm.data() + p.pos;
            for (int64_t k = 0; k < run; ++k, ++i) {
                int32_t v = (src[k] * s.gain) >> 16;
                acc[2 * i] += v;
                acc[2 * i + 1] += v;
            }
        } else {
            const int16_t* src = s.pcm.data() + 2 * p.pos;
            for (int64_t k = 0; k < run; ++k, ++i) {
                acc[2 * i] += (src[2 * k] * s.gain) >> 16;
                acc[2 * i + 1] += (src[2 * k + 1] * s.gain) >> 16;
            }
        }
        p.pos += run;
    }
    if (p.pos >= s.frames && !p.loop) return false;
    return true;
}

int32_t installSound(Sound&& sound) {
    AudioLock lock;
    int32_t h = freeSlot();
    if (h < 0) return -1;
    g_sounds[h] = std::move(sound);
    g_sounds[h].used = true;
    return h;
}

}  // namespace

bool mixerOpenDevice() {
    if (!g_deviceTried) {
        g_deviceTried = true;
        g_deviceOpen = kitOpenAudio(mixerRender);
        int32_t rate = kitAudioRate();
        g_rate = (rate >= kMinSoundRate && rate <= kMaxSoundRate) ? rate : 44100;
    }
    return g_deviceOpen;
}

bool mixerHasDevice() { return g_deviceOpen; }
int32_t mixerRate() { return g_rate; }

int32_t mixerGain(int32_t volume) {
    if (volume <= 0) return 0;
    if (volume >= kMixerFullVolume) return 65536;
    // (10000 - volume) hundredths of a decibel below full level, rounded to
    // whole 1/65536 steps so all mixing after it is in whole numbers.
    double gain = std::pow(10.0, static_cast<double>(volume - kMixerFullVolume) / 2000.0);
    return static_cast<int32_t>(std::lround(gain * 65536.0));
}

void resampleToStereo(const PcmClip& clip, int32_t outRate, std::vector<int16_t>* out) {
    out->clear();
    int64_t inFrames = clip.frames();
    if (inFrames <= 0 || clip.rate <= 0 || outRate <= 0 || clip.channels < 1 || clip.channels > 2) return;
    const int ch = clip.channels;
    auto sample = [&](int64_t frame, int side) { return clip.samples[frame * ch + (ch == 2 ? side : 0)]; };
    // Output frame i sits at source position i * rate / outRate. The clip
    // keeps its length: the last source frame is held for its whole period,
    // as a stream's last frame is.
    int64_t outFrames = (inFrames * outRate + clip.rate - 1) / clip.rate;
    out->resize(static_cast<size_t>(outFrames) * 2);
    for (int64_t i = 0; i < outFrames; ++i) {
        int64_t num = i * clip.rate;
        int64_t index = num / outRate;
        int64_t phase = num % outRate;
        for (int side = 0; side < 2; ++side) {
            int16_t a = sample(index, side);
            int16_t b = index + 1 < inFrames ? sample(index + 1, side) : a;
            (*out)[2 * i + side] = interpolate(a, b, phase, outRate);
        }
    }
}

int32_t mixerLoadClip(const std::string& path, int buffers) {
    PcmClip clip;
    if (decodeSoundFile(path, &clip) != 0) return -1;
    Sound sound;
    if (clip.rate == g_rate && (clip.channels == 1 || clip.channels == 2)) {
        // Already at the mixing rate: the decoded samples are kept as they
        // are, a mono clip in one copy.
        sound.channels = clip.channels;
        sound.pcm = std::move(clip.samples);
    } else {
        resampleToStereo(clip, g_rate, &sound.pcm);
    }
    sound.frames = static_cast<int64_t>(sound.pcm.size()) / sound.channels;
    if (sound.frames == 0) return -1;
    sound.durationMs = static_cast<int32_t>((sound.frames * 1000 + g_rate - 1) / g_rate);
    sound.buffers = std::clamp(buffers, 1, kMixerMaxBuffers);
    return installSound(std::move(sound));
}

int32_t mixerLoadStream(const std::string& path) {
    OggStream* ogg = openOggStream(path);
    if (!ogg) return -1;
    Sound sound;
    sound.stream = std::make_unique<Stream>();
    sound.stream->ogg = ogg;
    sound.stream->sourceRate = oggStreamRate(ogg);
    sound.stream->buffer.assign(2 * kStreamChunkFrames, 0);
    int32_t h = installSound(std::move(sound));
    if (h < 0) closeOggStream(ogg);
    return h;
}

void mixerDelete(int32_t handle) {
    AudioLock lock;
    if (!validHandle(handle)) return;
    Sound& s = g_sounds[handle];
    if (s.stream) closeOggStream(s.stream->ogg);
    s = Sound{};
}

void mixerSetVolume(int32_t handle, int32_t volume) {
    AudioLock lock;
    if (!validHandle(handle)) return;
    Sound& s = g_sounds[handle];
    s.volume = std::clamp(volume, 0, kMixerFullVolume);
    s.gain = mixerGain(s.volume);
}

int32_t mixerVolume(int32_t handle) {
    AudioLock lock;
    return validHandle(handle) ? g_sounds[handle].volume : -1;
}

void mixerPlay(int32_t handle, bool loop) {
    AudioLock lock;
    if (!validHandle(handle)) return;
    Sound& s = g_sounds[handle];
    Play* chosen = nullptr;
    if (s.stream) {
        chosen = &s.plays[0];
        resetStream(*s.stream);
        // A stream that cannot go back to its start stays silent.
        if (rewindOggStream(s.stream->ogg) != 0) {
            chosen->active = false;
            return;
        }
    } else {
        for (int b = 0; b < s.buffers && !chosen; ++b) {
            if (!playSounding(s, s.plays[b])) chosen = &s.plays[b];
        }
        for (int b = 0; b < s.buffers && !chosen; ++b) {
            bool oldest = true;
            for (int o = 0; o < s.buffers; ++o) {
                // Serial differences stay correct across wrap-around.
                if (o != b && static_cast<int32_t>(s.plays[o].serial - s.plays[b].serial) < 0) oldest = false;
            }
            if (oldest) chosen = &s.plays[b];
        }
    }
    chosen->active = true;
    chosen->loop = loop;
    chosen->pos = 0;
    chosen->startMs = kitMillis();
    chosen->serial = ++g_serial;
}

void mixerStop(int32_t handle) {
    AudioLock lock;
    if (!validHandle(handle)) return;
    for (Play& p : g_sounds[handle].plays) p.active = false;
}

int mixerCheck(int32_t handle) { return validHandle(handle) ? (mixerPlayCount(handle) > 0 ? 1 : 0) : -1; }

int mixerPlayCount(int32_t handle) {
    AudioLock lock;
    if (!validHandle(handle)) return 0;
    const Sound& s = g_sounds[handle];
    int count = 0;
    for (const Play& p : s.plays) count += playSounding(s, p) ? 1 : 0;
    return count;
}

void mixerRender(int16_t* out, int frames) {
    while (frames > 0) {
        int n = std::min(frames, kRenderChunkFrames);
        std::fill(g_accumulator, g_accumulator + 2 * n, 0);
        for (Sound& s : g_sounds) {
            if (!s.used) continue;
            for (Play& p : s.plays) {
                if (!p.active) continue;
                bool goesOn = s.stream ? mixStream(s, p, g_accumulator, n) : mixClip(s, p, g_accumulator, n);
                if (!goesOn) p.active = false;
            }
        }
        for (int i = 0; i < 2 * n; ++i) {
            out[i] = static_cast<int16_t>(std::clamp(g_accumulator[i], -32768, 32767));
        }
        out += 2 * n;
        frames -= n;
    }
}
