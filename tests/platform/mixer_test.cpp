// Decoding, resampling and mixing of the sound layer, driven directly
// through the mixer's render call (no audio device in tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/audio_decode.h"
#include "platform/kit.h"
#include "platform/mixer.h"
#include "platform/sound_fixtures.h"

namespace {

using soundfix::oggBytes;
using soundfix::put16;
using soundfix::put32;
using soundfix::putTag;
using soundfix::sawtooth;
using soundfix::wavBytes;
using soundfix::writeBytes;

// Sound files are built in memory or in a scratch folder, decoded to 16-bit clips, resampled to
// stereo and mixed, and the samples are compared with values worked out separately. This helper
// passes a byte vector to the WAV decoder, while the Ogg tests call their decoder directly. The
// mixer tests load a file to get a handle, start it, and then pull frames by hand, so playback
// advances only as far as a test renders. Loaded sounds stay in a table shared between tests until
// their handles are deleted.
int decode(const std::vector<uint8_t>& bytes, PcmClip* clip) { return decodeWav(bytes.data(), bytes.size(), clip); }

// --- WAV decoding -----------------------------------------------------------

TEST(WavDecode, ReadsEveryLayoutTheGameUses) {
    // Rate, channel count and sample width of one file to build and read back.
    struct Case {
        int rate, channels, bits;
    } cases[] = {{11025, 1, 8}, {22050, 2, 8}, {44100, 1, 16}, {48000, 2, 16}, {8000, 1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bits");
        std::vector<int16_t> source = sawtooth(300, c.channels, 50, 20000);
        if (c.bits == 8) {
            // Integer division drops the low byte toward zero, so 20000 becomes 78 * 256 = 19968.
            // Without this the 8-bit file could not give back the source exactly.
            for (int16_t& s : source) s = static_cast<int16_t>(s / 256 * 256);  // what 8 bits can hold
        }
        PcmClip clip;
        ASSERT_EQ(decode(wavBytes(c.rate, c.channels, c.bits, source), &clip), 0);
        EXPECT_EQ(clip.rate, c.rate);
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_EQ(clip.frames(), 300);
        EXPECT_EQ(clip.samples, source);
    }
}

TEST(WavDecode, EightBitSamplesAreUnsignedAroundTheMiddle) {
    std::vector<uint8_t> bytes = wavBytes(8000, 1, 8, {0, 0, 0});
    // The samples start right after the plain 44-byte header. They are overwritten here to test
    // raw byte values: (byte - 128) * 256 turns 0xFF into 127 * 256 = 32512.
    uint8_t* data = bytes.data() + 44;
    data[0] = 0x00;
    data[1] = 0x80;
    data[2] = 0xFF;
    PcmClip clip;
    ASSERT_EQ(decode(bytes, &clip), 0);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(WavDecode, SkipsUnknownChunksAndReadsTheExtensibleHeader) {
    std::vector<int16_t> source = {100, -200, 300, -400};
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0);  // a wrong RIFF size is tolerated: the chunks decide
    putTag(b, "WAVE");
    putTag(b, "LIST");
    // Chunks are aligned to two bytes, and the size does not count the padding. A reader that
    // moved on by 3 instead of 4 would look for the next tag one byte too early.
    put32(b, 3);  // odd size: one pad byte follows
    b.insert(b.end(), {'a', 'b', 'c', 0});
    putTag(b, "fmt ");
    // The 40 bytes are the 16 common ones, a 2-byte extension size, and 22 bytes of extension:
    // valid bits (2), channel mask (4) and sub-format (16).
    put32(b, 40);
    // This tag marks the extensible layout, where the real sample format is in the first two bytes
    // of the sub-format. Judging by the tag alone would refuse valid PCM.
    put16(b, 0xFFFE);
    put16(b, 2);
    put32(b, 22050);
    put32(b, 22050 * 4);
    put16(b, 4);
    put16(b, 16);
    put16(b, 22);
    put16(b, 16);
    put32(b, 3);
    put16(b, 1);  // sub-format PCM
    b.insert(b.end(), 14, 0);
    putTag(b, "data");
    // Eight bytes hold four 16-bit samples, which make two stereo frames.
    put32(b, 8);
    for (int16_t s : source) put16(b, static_cast<uint16_t>(s));
    PcmClip clip;
    ASSERT_EQ(decode(b, &clip), 0);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.rate, 22050);
    EXPECT_EQ(clip.samples, source);
}

TEST(WavDecode, RefusesDamagedHeaders) {
    // 100 stereo frames of 16 bits make 400 bytes of data, so the size 401 below is the smallest
    // that runs past the end.
    const std::vector<uint8_t> good = wavBytes(22050, 2, 16, sawtooth(100, 2, 10, 1000));
    // Offsets in the plain 44-byte header.
    constexpr size_t kChannels = 22, kRate = 24, kBits = 34, kFmtSize = 16, kTag = 20, kDataSize = 40;
    // One header field to overwrite: its offset, the new value and its width in bytes.
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        int width;
    } cases[] = {
        {"zero channels", kChannels, 0, 2},
        {"three channels", kChannels, 3, 2},
        {"huge channel count", kChannels, 0xFFFF, 2},
        {"24 bits", kBits, 24, 2},
        {"zero bits", kBits, 0, 2},
        {"rate 0", kRate, 0, 4},
        {"rate too high", kRate, 0xFFFFFFFF, 4},
        {"float samples", kTag, 3, 2},
        {"fmt too short", kFmtSize, 14, 4},
        {"fmt longer than the file", kFmtSize, 0xFFFFFFF0, 4},
        {"data longer than the file", kDataSize, 0x7FFFFFFF, 4},
        {"data size just one byte over", kDataSize, 401, 4},
        {"empty data", kDataSize, 0, 4},
        {"not RIFF", 0, 0x46464952 + 1, 4},
        {"not WAVE", 8, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        // WAV fields are little-endian, so the low byte goes first: 401 is stored as 0x91, 0x01,
        // 0, 0.
        for (int i = 0; i < c.width; ++i) bad[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        PcmClip clip;
        // A leftover rate shows whether a failed decode empties the clip. Callers that reuse a
        // clip must not find old contents after -1.
        clip.rate = 1;
        EXPECT_EQ(decode(bad, &clip), -1);
        EXPECT_EQ(clip.rate, 0);
        EXPECT_TRUE(clip.samples.empty());
    }
    PcmClip clip;
    // The header still promises 400 bytes but 399 remain. The decoder refuses the file and does
    // not play the shorter part.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    EXPECT_EQ(decode(truncated, &clip), -1) << "data cut short";
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format end at 36, just before the data
    // chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    EXPECT_EQ(decode(noData, &clip), -1) << "no data chunk";
    EXPECT_EQ(decodeWav(nullptr, 0, &clip), -1);
}

TEST(WavDecode, AnyCutOrCorruptionEndsSafely) {
    const std::vector<uint8_t> good = wavBytes(11025, 1, 8, sawtooth(64, 1, 16, 10000));
    PcmClip clip;
    // The bound includes the full size, so the intact file is tried as well as each shorter
    // prefix, down to no bytes at all.
    for (size_t len = 0; len <= good.size(); ++len) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
        int rc = decode(cut, &clip);
        EXPECT_TRUE(rc == -1 || (rc == 0 && clip.frames() > 0)) << len;
    }
    // The fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::mt19937 gen(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        // Damage is limited to the 44 header bytes, because a changed sample byte is just another
        // valid sample.
        for (int k = 0; k < 3; ++k) bad[gen() % 44] = static_cast<uint8_t>(gen());
        int rc = decode(bad, &clip);
        // Some damage still leaves a readable header. Such a clip must hold at least one frame and
        // stay within the length limit for its own rate.
        if (rc == 0) {
            EXPECT_GT(clip.frames(), 0);
            EXPECT_LE(clip.frames(), static_cast<int64_t>(clip.rate) * kMaxClipSeconds);
        }
    }
}

// --- Ogg Vorbis decoding --------------------------------------------------

TEST(OggDecode, KeepsRateChannelsAndLength) {
    for (int channels : {1, 2}) {
        std::vector<uint8_t> bytes = oggBytes(22050, channels, 1234);
        PcmClip clip;
        ASSERT_EQ(decodeOggVorbis(bytes.data(), bytes.size(), &clip), 0);
        EXPECT_EQ(clip.rate, 22050);
        EXPECT_EQ(clip.channels, channels);
        EXPECT_EQ(clip.frames(), 1234);
        // Vorbis is lossy, so the samples cannot be compared one by one. A range for the loudest
        // sample shows that the tone is neither lost nor badly scaled.
        int peak = 0;
        for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 10000) << "the tone is there";
        EXPECT_LT(peak, 24000);
    }
}

TEST(OggDecode, DamagedStreamsEndSafely) {
    const std::vector<uint8_t> good = oggBytes(22050, 1, 2000);
    PcmClip clip;
    EXPECT_EQ(decodeOggVorbis(good.data(), 100, &clip), -1) << "headers cut";
    EXPECT_EQ(decodeOggVorbis(good.data(), 3, &clip), -1);
    std::vector<uint8_t> notOgg = good;
    notOgg[0] = 'X';
    EXPECT_EQ(decodeOggVorbis(notOgg.data(), notOgg.size(), &clip), -1);
    std::mt19937 gen(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<long>(gen() % good.size()));
        // The random cut can have length 0. The empty check keeps the modulo from dividing by
        // zero.
        for (int k = 0; k < 4 && !bad.empty(); ++k) bad[gen() % bad.size()] = static_cast<uint8_t>(gen());
        int rc = decodeOggVorbis(bad.data(), bad.size(), &clip);
        // A damaged stream may still give its readable part, so success is accepted as long as
        // there are frames.
        EXPECT_TRUE(rc == -1 || clip.frames() > 0);
    }
}

// --- Resampling and volume ------------------------------------------------

TEST(Resample, SameRateCopiesAndMonoGoesToBothSides) {
    PcmClip mono{44100, 1, {5, -7, 9}};
    std::vector<int16_t> out;
    resampleToStereo(mono, 44100, &out);
    EXPECT_EQ(out, (std::vector<int16_t>{5, 5, -7, -7, 9, 9}));
    PcmClip stereo{44100, 2, {1, 2, 3, 4}};
    resampleToStereo(stereo, 44100, &out);
    EXPECT_EQ(out, stereo.samples);
}

TEST(Resample, InterpolatesBetweenSourceFrames) {
    // Doubling the rate puts one value between each pair: (0 + 100) / 2 = 50, and (100 - 101) / 2
    // = -0.5, which becomes 0.
    PcmClip clip{22050, 1, {0, 100, -101}};
    std::vector<int16_t> out;
    resampleToStereo(clip, 44100, &out);
    // Halfway values truncate toward zero; the last frame is held for its
    // whole period, so the length in time is kept.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 0, 0, -101, -101, -101, -101}));

    // A ramp shows every output frame lands exactly at i * 48000 / 44100.
    PcmClip ramp{48000, 1, {}};
    // 480 frames at 48000 Hz last 10 ms, which is 441 frames at 44100. The last output frame reads
    // at position 478.9, before source frame 479, so no held value disturbs the ramp.
    for (int k = 0; k < 480; ++k) ramp.samples.push_back(static_cast<int16_t>(10 * k));
    resampleToStereo(ramp, 44100, &out);
    ASSERT_EQ(out.size(), 2u * 441);
    for (size_t i = 0; i < out.size() / 2; ++i) {
        // Multiplying before dividing keeps the fraction until the end: frame 1 is 480000 / 44100
        // = 10, and frame 147 falls on source frame 160 and gives 1600.
        ASSERT_EQ(out[2 * i], static_cast<int16_t>(i * 48000 * 10 / 44100)) << i;
    }
}

TEST(MixerVolume, IsHundredthsOfADecibelBelowFull) {
    // A gain of 65536 is full level. Volume 8000 is 2000 hundredths below full, -20 dB, so a
    // tenth: 6553.6, rounded to 6554. Volume 1 still rounds up to 1, while 0 and below are silent,
    // and values above 10000 stay at full.
    struct Case {
        int32_t volume, gain;
    } cases[] = {{10000, 65536}, {20000, 65536}, {9999, 65461}, {9000, 20724}, {8000, 6554},
                 {5000, 207},    {4000, 66},     {1, 1},        {0, 0},        {-50, 0}};
    for (const Case& c : cases) EXPECT_EQ(mixerGain(c.volume), c.gain) << c.volume;
}

// --- Mixing ---------------------------------------------------------------

class MixerTest : public testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        mixerOpenDevice();
        // The tests count on being the sole caller of mixerRender, and their expected samples
        // assume an output rate of 44100.
        ASSERT_FALSE(mixerHasDevice());
        ASSERT_EQ(mixerRate(), 44100);
    }
    void TearDown() override {
        // The sound table outlives the fixture, so a handle left behind would take a slot from
        // later tests.
        for (int32_t h : handles_) mixerDelete(h);
    }
    // Handles are recorded before the tests check them, so the list may contain -1. That is fine,
    // since mixerDelete ignores handles outside the table.
    int32_t keep(int32_t h) {
        handles_.push_back(h);
        return h;
    }
    std::vector<int16_t> render(int frames) {
        // Two samples per frame. The filler value makes samples that the mixer fails to write
        // stand out, where zeros would pass for silence.
        std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
        mixerRender(out.data(), frames);
        return out;
    }
    soundfix::ScratchGameFolder folder_;
    std::vector<int32_t> handles_;
};

TEST_F(MixerTest, ClipPlaysOnceAtItsVolumeThenFallsSilent) {
    // A mono clip is heard the same on both sides.
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        const int frames = 1500;
        std::vector<int16_t> source = sawtooth(frames, channels, 97, 30000);
        // Maps an output sample to its source sample. Mono output samples 0 and 1 both come from
        // source sample 0, hence i / 2.
        auto at = [&](size_t i) { return source[channels == 2 ? i : i / 2]; };
        writeBytes("clip.wav", wavBytes(44100, channels, 16, source));
        int32_t h = keep(mixerLoadClip("clip.wav", 3));
        ASSERT_GE(h, 0);
        EXPECT_EQ(mixerVolume(h), 10000);
        mixerPlay(h, false);
        // The clip has 1500 frames, so the last 500 must be silence.
        std::vector<int16_t> out = render(2000);  // longer than one render chunk
        for (size_t i = 0; i < 2u * frames; ++i) ASSERT_EQ(out[i], at(i)) << i;
        for (size_t i = 2u * frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
        EXPECT_EQ(mixerCheck(h), 0) << "finished in the mixer";

        mixerSetVolume(h, 8000);  // -20 dB
        mixerPlay(h, true);
        out = render(2 * frames + 100);
        // The modulo restarts the source after each 1500 frames. The shift rounds down, not toward
        // zero: 30000 * 6554 >> 16 is 3000, but -30000 gives -3001.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], (at(i % (2u * frames)) * 6554) >> 16) << i;
        mixerStop(h);
    }
}

TEST_F(MixerTest, OverlappingPlaysAddUpAndClip) {
    std::vector<int16_t> source(400, 20000);
    writeBytes("loud.wav", wavBytes(44100, 1, 16, source));
    int32_t h = keep(mixerLoadClip("loud.wav", 3));
    ASSERT_GE(h, 0);
    mixerPlay(h, false);
    std::vector<int16_t> one = render(100);
    EXPECT_EQ(one[0], 20000);
    // Only 100 of the 400 frames have been rendered, so both plays sound together. 20000 + 20000 =
    // 40000 is held at 32767 instead of wrapping to a negative value.
    mixerPlay(h, false);  // second buffer: the first goes on from frame 100
    std::vector<int16_t> two = render(100);
    EXPECT_EQ(two[0], 32767);
    EXPECT_EQ(mixerPlayCount(h), 2);
    // One stop ends both overlapping plays, as the silence after it shows.
    mixerStop(h);
    EXPECT_EQ(mixerCheck(h), 0);
    EXPECT_EQ(render(10)[0], 0);
}

TEST_F(MixerTest, StreamLoopsWithoutAGap) {
    const int frames = 3000;
    writeBytes("loop.ogg", oggBytes(44100, 1, frames));
    PcmClip whole;
    // The reference is the decoded file and not the tone that was encoded, because the encoding
    // changes the samples.
    ASSERT_EQ(decodeSoundFile("loop.ogg", &whole), 0);
    ASSERT_EQ(whole.frames(), frames);
    int32_t h = keep(mixerLoadStream("loop.ogg"));
    ASSERT_GE(h, 0);
    mixerPlay(h, true);
    // Three full passes and 7 more frames cross the loop point three times. A dropped or repeated
    // frame there would shift all samples after it.
    std::vector<int16_t> out = render(3 * frames + 7);
    for (int i = 0; i < 3 * frames + 7; ++i) {
        ASSERT_EQ(out[2 * i], whole.samples[i % frames]) << i;
        ASSERT_EQ(out[2 * i + 1], whole.samples[i % frames]) << i;
    }
    EXPECT_EQ(mixerCheck(h), 1);

    // Playing again starts over from the first sample.
    mixerPlay(h, true);
    out = render(5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[2 * i], whole.samples[i]);
}

TEST_F(MixerTest, StreamAtAnotherRateMatchesTheClipResampler) {
    const int frames = 1500;
    writeBytes("half.ogg", oggBytes(22050, 2, frames));
    PcmClip whole;
    ASSERT_EQ(decodeSoundFile("half.ogg", &whole), 0);
    std::vector<int16_t> expected;
    resampleToStereo(whole, 44100, &expected);
    // 1500 frames at 22050 Hz become 3000 at 44100, or 6000 samples. The render below asks for
    // 6000 frames, which is two passes.
    ASSERT_EQ(expected.size(), 2u * (2 * frames));
    int32_t h = keep(mixerLoadStream("half.ogg"));
    ASSERT_GE(h, 0);
    mixerPlay(h, true);
    std::vector<int16_t> out = render(4 * frames);
    // All but the very last frame, which a loop interpolates toward the
    // first frame of the next pass instead of holding.
    for (size_t i = 0; i + 2 < expected.size(); ++i) ASSERT_EQ(out[i], expected[i]) << i;
    // The second pass repeats the first exactly.
    for (size_t i = 0; i < 4u * frames; ++i) ASSERT_EQ(out[4u * frames + i], out[i]) << i;
}

TEST_F(MixerTest, StreamPlayedOnceEndsLikeAClip) {
    writeBytes("once.ogg", oggBytes(32000, 1, 500));
    PcmClip whole;
    ASSERT_EQ(decodeSoundFile("once.ogg", &whole), 0);
    std::vector<int16_t> expected;
    resampleToStereo(whole, 44100, &expected);
    int32_t h = keep(mixerLoadStream("once.ogg"));
    ASSERT_GE(h, 0);
    mixerPlay(h, false);
    EXPECT_EQ(mixerCheck(h), 1) << "a stream plays until it ends or is stopped";
    // 500 frames at 32000 Hz last about 689 frames at 44100, so the rest of the 1000 must be
    // silent. Without a loop the last frame is held, and the whole clip can be compared.
    std::vector<int16_t> out = render(1000);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(out[i], expected[i]) << i;
    for (size_t i = expected.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(mixerCheck(h), 0);
}

TEST_F(MixerTest, BadFilesAndHandlesAreHarmless) {
    // The content decides, not the name: this is a WAV file under an Ogg name.
    writeBytes("notogg.ogg", wavBytes(44100, 1, 16, {1, 2, 3}));
    writeBytes("empty.wav", {});
    std::vector<uint8_t> ogg = oggBytes(44100, 2, 4000);
    writeBytes("cut.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60));
    EXPECT_EQ(mixerLoadClip("missing.wav", 3), -1);
    EXPECT_EQ(mixerLoadClip("empty.wav", 3), -1);
    EXPECT_EQ(mixerLoadClip("cut.ogg", 3), -1);
    EXPECT_EQ(mixerLoadStream("missing.ogg"), -1);
    EXPECT_EQ(mixerLoadStream("notogg.ogg"), -1);
    EXPECT_EQ(mixerLoadStream("cut.ogg"), -1);
    // kMixerSounds is the first index past the table. The state calls answer -1 for such handles,
    // which differs from the 0 of a sound that has finished.
    for (int32_t h : {-1, -1000, kMixerSounds, 1 << 30}) {
        mixerPlay(h, false);
        mixerSetVolume(h, 5000);
        mixerStop(h);
        mixerDelete(h);
        EXPECT_EQ(mixerCheck(h), -1);
        EXPECT_EQ(mixerVolume(h), -1);
        EXPECT_EQ(mixerPlayCount(h), 0);
    }
}

TEST_F(MixerTest, FullTableRefusesFurtherLoads) {
    writeBytes("tiny.wav", wavBytes(44100, 1, 16, {1, 2, 3}));
    int loaded = 0;
    // Five attempts more than there are slots. The count is exact only if the table was empty at
    // the start, so a handle leaked by an earlier test in the same process fails here.
    for (int i = 0; i < kMixerSounds + 5; ++i) {
        int32_t h = mixerLoadClip("tiny.wav", 1);
        if (h >= 0) {
            keep(h);
            ++loaded;
        }
    }
    EXPECT_EQ(loaded, kMixerSounds) << "every test frees what it loaded";
    EXPECT_EQ(mixerLoadClip("tiny.wav", 1), -1);
}

}  // namespace
