// The generated sounds in the game folder: every effect, voice and music
// track decodes with the expected format, is audible without clipping,
// starts and ends cleanly (effects and voices) or loops without a seam
// (music); the generator rebuilds identical bytes and refuses bad sources.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_system.h"

namespace {

const std::string kGameDir = TOVALINE_GAME_DIR;
const std::string kSourceDir = TOVALINE_SOURCE_DIR;
const std::string kAudiogen = programFile(std::string(TOVALINE_BINARY_DIR) + "/tools/audiogen/audiogen");

// A fresh value has zero channels and rate, so both helpers return 0 rather than dividing by zero.
// 88200 samples in 2 channels at 44100 Hz are 44100 frames and 1.0 s.
struct Decoded {
    bool ok = false;
    std::string error;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    double seconds() const {
        return channels > 0 && rate > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0;
    }
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A file that cannot be opened yields an empty vector, which decodeWav then turns away by its size
// check. The extra parentheses around the first iterator keep the line from being parsed as a
// function declaration.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Little-endian: bytes 0x44 0xAC give 0xAC44, 44100. There is no bounds check, so the caller must
// know that at + 1 (at + 3 for le32) lies inside the vector.
uint32_t le16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// le16 returns an unsigned value, so shifting the high half by 16 cannot run into a sign bit.
uint32_t le32(const std::vector<unsigned char>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// An independent reader for the canonical 16-bit PCM files the game loads.
Decoded decodeWav(const std::string& path) {
    Decoded d;
    std::vector<unsigned char> b = readBytes(path);
    // 44 bytes is the smallest canonical layout: 12 for the RIFF header, 24 for the fmt chunk and
    // 8 for the data chunk's header.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        d.error = "not a WAV file: " + path;
        return d;
    }
    size_t at = 12;
    int bits = 0, format = 0;
    // Walks the chunks from just after the RIFF header. Requiring 8 bytes for the chunk's id and
    // size also keeps the subtraction in the size check below from wrapping.
    while (at + 8 <= b.size()) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        uint32_t size = le32(b, at + 4);
        // A chunk that claims more bytes than the file has left ends the walk, so a truncated file
        // is reported as having no data chunk instead of being read past its end.
        if (size > b.size() - at - 8) break;
        // The chunk's body starts at at + 8: format tag at offset 0, channels at 2, rate at 4,
        // bits per sample at 14. The 16-byte minimum covers all of these reads.
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(le16(b, at + 8));
            d.channels = static_cast<int>(le16(b, at + 10));
            d.rate = static_cast<long>(le32(b, at + 12));
            bits = static_cast<int>(le16(b, at + 22));
        } else if (id == "data") {
            // Format tag 1 is plain PCM. If the data chunk comes before any fmt chunk, both values
            // are still 0 and the file is refused here too.
            if (format != 1 || bits != 16) {
                d.error = "not 16-bit PCM";
                return d;
            }
            // The cast to int16_t restores the sign: 0x8000 becomes -32768 and so -1.0, while
            // 0x7FFF becomes just under 1.0. The i + 1 bound ignores an odd last byte.
            for (size_t i = 0; i + 1 < size; i += 2)
                d.samples.push_back(static_cast<int16_t>(le16(b, at + 8 + i)) / 32768.0f);
            d.ok = true;
            return d;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a 5-byte
        // chunk advances by 8 + 5 + 1 = 14. Without the pad, every later chunk id would be read
        // one byte off.
        at += 8 + size + (size & 1);
    }
    d.error = "no data chunk in " + path;
    return d;
}

Decoded decodeOgg(const std::string& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        d.error = "not an Ogg Vorbis file: " + path;
        return d;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    d.rate = vi->rate;
    d.channels = vi->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // 4096 is the most frames wanted per call; fewer may come back, so n and not 4096 bounds
        // the copy below. 0 means the end of the stream, a negative value an error.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        // Any gap or corruption counts as failure instead of being skipped. Every exit after a
        // successful open has to call ov_clear, which also closes the file.
        if (n < 0) {
            d.error = "damaged stream in " + path;
            ov_clear(&vf);
            return d;
        }
        // libvorbis hands out one array per channel, in buffers it owns and reuses, so the samples
        // are copied and interleaved before the next read.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

// Chooses by the file's extension; anything but .ogg is read as WAV. The length test comes first
// so that size() - 4 cannot wrap on a short path.
Decoded decode(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0 ? decodeOgg(path) : decodeWav(path);
}

// Starts from 0, so an empty sound has peak 0. Decoded Vorbis is floating point and can exceed
// 1.0, and such values are kept as they are.
double peakOf(const Decoded& d) {
    float most = 0.0f;
    for (float s : d.samples) most = std::max(most, std::fabs(s));
    return most;
}

// Pools the channels into one figure. A range running past the end is cut there and divided by the
// samples really counted, so a short last window is not diluted; an empty range gives 0.
double rmsOf(const Decoded& d, size_t firstFrame, size_t frameCount) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = firstFrame * d.channels; i < (firstFrame + frameCount) * d.channels && i < d.samples.size(); ++i) {
        sum += static_cast<double>(d.samples[i]) * d.samples[i];
        ++n;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// RMS of the loudest 50 ms stretch: how loud the sound is when it sounds.
double loudestWindowRms(const Decoded& d) {
    // At 44100 Hz the window is 2205 frames and moves on by 551, so neighbours overlap by about
    // three quarters and a short burst is not split between two windows. The rate must be at least
    // 80, or the step would be 0.
    const size_t window = static_cast<size_t>(d.rate / 20);
    double best = 0.0;
    for (size_t at = 0; at < d.frames(); at += window / 4) best = std::max(best, rmsOf(d, at, window));
    return best;
}

// Full scale is 0 dB, 0.1 is -20 dB. The floor keeps log10 away from zero and joins up with the
// formula, as 1e-9 is exactly -180 dB.
double decibels(double v) { return v > 1e-9 ? 20.0 * std::log10(v) : -180.0; }

std::string twoDigits(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

std::string effectPath(int n) { return kGameDir + "/se/se" + twoDigits(n) + (n == 22 ? ".ogg" : ".wav"); }

// n must be 0 to 37. 0-18 map to vo_r01-vo_r19, 19-31 to vo_s01-vo_s13, and 32-37 index the table,
// which has no entry beyond that.
std::string voiceFile(int n) {
    if (n <= 18) return "vo_r" + twoDigits(n + 1);
    if (n <= 31) return "vo_s" + twoDigits(n - 18);
    static const char* const kSpare[6] = {"vo_n01", "vo_n11", "vo_n02", "vo_n12", "vo_n03", "vo_n13"};
    return kSpare[n - 32];
}

std::string voicePath(int n) { return kGameDir + "/se/" + voiceFile(n) + ".wav"; }
std::string musicPath(int n) { return kGameDir + "/dat/chbgm" + std::to_string(n) + ".ogg"; }

// Checks the first and last sample of each channel against 0.02, about -34 dB. In stereo the last
// frame sits at size - 2 and size - 1, hence the channels - c. The ASSERT leaves only this helper,
// not the calling test.
void expectCleanEdges(const Decoded& d, const std::string& what) {
    ASSERT_FALSE(d.samples.empty());
    for (int c = 0; c < d.channels; ++c) {
        EXPECT_LT(std::fabs(d.samples[static_cast<size_t>(c)]), 0.02f) << what << " starts with a click";
        EXPECT_LT(std::fabs(d.samples[d.samples.size() - static_cast<size_t>(d.channels - c)]), 0.02f)
            << what << " ends with a click";
    }
}

// The tests read 0 as a file written and 1 as a source refused, so the -1 of a crash fails both
// kinds of check.
int runTool(const std::string& args) {
    return runProgram(kAudiogen, args, nullptr);  // -1: a crash
}

// The process id keeps test programs running at the same time from sharing files. Within one
// process the same name gives the same path, so callers must vary the name or clean up. An empty
// TMPDIR counts as unset.
std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/tovaline_audio_test_" + std::to_string(currentProcessId()) + "_" + name;
}

// Binary mode keeps the line ends as written. The stream closes on return, so the text is on disk
// before the generator is started.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// ---- Effects ----------------------------------------------------------------

TEST(GeneratedAudio, EveryEffectIsShortCleanAndLoudEnough) {
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE("effect " + std::to_string(n));
        Decoded d = decode(effectPath(n));
        ASSERT_TRUE(d.ok) << d.error << " (build the audio_content target)";
        EXPECT_EQ(d.rate, 44100);
        // Effect 22 is the exception throughout: stereo, Ogg, allowed up to 8 s, and built from a
        // score by the music command.
        EXPECT_EQ(d.channels, n == 22 ? 2 : 1);
        EXPECT_GT(d.seconds(), 0.05);
        EXPECT_LT(d.seconds(), n == 22 ? 8.0 : 3.5);
        const double peak = peakOf(d);
        // Effects play 10 dB down at the default volume, over the music.
        EXPECT_LT(peak, 0.9) << "clips in the mix";
        // -10 dB is a peak of about 0.32, so with the limit above a peak must fall between about
        // 0.32 and 0.9.
        EXPECT_GT(decibels(peak), -10.0) << "too quiet";
        EXPECT_GT(decibels(loudestWindowRms(d)), -26.0) << "too thin to be heard over the music";
        expectCleanEdges(d, "effect " + std::to_string(n));
    }
}

// ---- Voices -----------------------------------------------------------------

TEST(GeneratedAudio, EveryVoiceIsTrimmedAndNormalised) {
    for (int n = 0; n <= 37; ++n) {
        SCOPED_TRACE("voice " + std::to_string(n) + " " + voiceFile(n));
        Decoded d = decode(voicePath(n));
        ASSERT_TRUE(d.ok) << d.error << " (build the audio_content target)";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 1);
        EXPECT_GT(d.seconds(), 0.2);
        EXPECT_LT(d.seconds(), 6.0);
        // Normalised to a third of full scale: voices play at full level
        // over the music and the effects, and the sum must not clip.
        const double peak = peakOf(d);
        EXPECT_LT(peak, 0.34) << "no room left for the music and the effects";
        EXPECT_GT(peak, 0.32) << "not normalised";
        // Trimmed: no more than 0.15 s of near-silence (36 dB below the
        // peak) at either end; an echo dying away still counts as sound.
        const size_t edge = static_cast<size_t>(0.15 * d.rate);
        // The edge is 0.15 x 44100 = 6615 samples; samples and frames are the same here because
        // voices are mono. One sample above the threshold within each edge is enough.
        bool loudNearStart = false, loudNearEnd = false;
        for (size_t i = 0; i < std::min(edge, d.samples.size()); ++i)
            loudNearStart = loudNearStart || std::fabs(d.samples[i]) > 0.016 * peak;
        // A voice shorter than the edge is scanned from 0, since the unsigned subtraction would
        // wrap.
        for (size_t i = d.samples.size() > edge ? d.samples.size() - edge : 0; i < d.samples.size(); ++i)
            loudNearEnd = loudNearEnd || std::fabs(d.samples[i]) > 0.016 * peak;
        EXPECT_TRUE(loudNearStart) << "leading silence";
        EXPECT_TRUE(loudNearEnd) << "trailing silence";
        expectCleanEdges(d, "voice " + std::to_string(n));
    }
}

// A dialogue scene stops its voice when it moves on, so each line must be
// over before the scene's frame limit runs out.
TEST(GeneratedAudio, DialogueVoicesEndBeforeTheirScene) {
    struct SceneVoice {
        int voice;
        int frameLimit;
    };
    const SceneVoice kScenes[] = {{12, 359}, {19, 359}, {13, 299}, {20, 359}, {27, 359}, {14, 359},
                                  {29, 119}, {15, 359}, {30, 299}, {16, 359}, {31, 299}, {17, 359}};
    for (const SceneVoice& s : kScenes) {
        Decoded d = decode(voicePath(s.voice));
        ASSERT_TRUE(d.ok) << d.error;
        // A limit of 119 means 120 frames, 2.0 s at 60 frames a second; 299 gives 5 s and 359
        // gives 6 s.
        EXPECT_LT(d.seconds(), (s.frameLimit + 1) / 60.0) << "voice " << s.voice;
    }
}

// ---- Music ------------------------------------------------------------------

TEST(GeneratedAudio, EveryMusicTrackIsLongAndLoopsWithoutASeam) {
    for (int n = 0; n <= 8; ++n) {
        SCOPED_TRACE("track " + std::to_string(n));
        Decoded d = decode(musicPath(n));
        ASSERT_TRUE(d.ok) << d.error << " (build the audio_content target)";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 2);
        EXPECT_GE(d.seconds(), 30.0);
        const double peak = peakOf(d);
        // Peak 0.45 (Vorbis may overshoot a little): the rest of full scale
        // is room for the effects and voices heard over the music.
        EXPECT_LT(peak, 0.5) << "no room left for the effects and voices";
        EXPECT_GT(peak, 0.4);
        EXPECT_GT(decibels(rmsOf(d, 0, d.frames())), -30.0) << "too quiet";

        // No gap at the loop point: both ends are sounding...
        const size_t tenth = static_cast<size_t>(d.rate / 10);
        // A tenth of a second, 4410 frames at 44100 Hz, is measured at each end; -45 dB is an RMS
        // of about 0.006.
        EXPECT_GT(decibels(rmsOf(d, 0, tenth)), -45.0) << "silence at the start";
        EXPECT_GT(decibels(rmsOf(d, d.frames() - tenth, tenth)), -45.0) << "silence at the end";
        // ...and the last frame steps into the first no further than the
        // music's own ordinary sample-to-sample steps.
        std::vector<float> steps;
        // Starts at the second frame and looks back by the channel count, so left is compared with
        // left and right with right.
        for (size_t i = d.channels; i < d.samples.size(); ++i)
            steps.push_back(std::fabs(d.samples[i] - d.samples[i - d.channels]));
        // Finds the 99th percentile without sorting millions of steps. Using it instead of the
        // maximum keeps a few sharp attacks from making the allowance for the loop point too
        // generous.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const float ordinary = steps[steps.size() * 99 / 100];
        for (int c = 0; c < d.channels; ++c) {
            float jump = std::fabs(d.samples[static_cast<size_t>(c)] -
                                   d.samples[d.samples.size() - static_cast<size_t>(d.channels - c)]);
            // With an ordinary step of 0.05, a jump of up to 0.1 passes.
            EXPECT_LE(jump, 2.0f * ordinary) << "channel " << c << " jumps at the loop point";
        }
    }
}

// ---- The generator ----------------------------------------------------------

TEST(AudioGenerator, RebuildsIdenticalBytes) {
    // args holds the command up to its sources; the output path is added for each run, and built
    // is the file in the game folder that the result must equal.
    struct Case {
        std::string args;
        std::string built;
    };
    const std::string src = kSourceDir + "/content/audio";
    const Case kCases[] = {
        {"effect " + src + "/effects/se01.txt", effectPath(1)},
        {"music " + src + "/instruments.txt " + src + "/effects/se22.txt", effectPath(22)},
    };
    int i = 0;
    for (const Case& c : kCases) {
        std::string out = tempPath("again" + std::to_string(i++) + (c.built.back() == 'g' ? ".ogg" : ".wav"));
        // Ogg pages carry their stream's serial number, so identical bytes need a fixed one. It
        // follows the output path and is given only for the Ogg case.
        std::string serial = c.built.back() == 'g' ? " 1022" : "";
        ASSERT_EQ(runTool(c.args + " " + out + serial), 0) << c.args;
        EXPECT_EQ(readBytes(out), readBytes(c.built)) << c.args;
        std::remove(out.c_str());
    }
    // Speech: the same line spoken twice comes out the same.
    std::string voiceOut = tempPath("voice10.wav");
    const char* espeak = "/usr/bin/espeak-ng";
    // Speech needs the espeak-ng program at this path; on a machine without it this part is left
    // out and the test rests on the two cases above.
    if (fileExists(espeak)) {
        ASSERT_EQ(runTool("voice " + src + "/voices.txt 10 " + voiceOut + " " + espeak), 0);
        EXPECT_EQ(readBytes(voiceOut), readBytes(voicePath(10)));
        std::remove(voiceOut.c_str());
    }
}

TEST(AudioGenerator, RefusesBadSourcesWithoutCrashing) {
    struct Case {
        const char* what;
        const char* kind;  // effect, score or voices
        const char* text;
    };
    // Several cases guard against runaway work. The runaway repeats nest six levels of 64, about
    // 69 billion notes; the empty ones nest eight levels around nothing, so counting notes alone
    // would not stop them. The "far too many notes" score repeats its braced group 64 x 64 = 4096
    // times and plays the section four times, 16384 groups in all. The wrong voice file is vo_s01
    // for number 0, which voiceFile maps to vo_r01.
    const Case kCases[] = {
        {"unknown key", "effect", "layer sine\n  wobble 3\n"},
        {"value out of range", "effect", "length 99\nlayer sine\n"},
        {"key before a layer", "effect", "attack 0.1\n"},
        {"no layers", "effect", "length 0.2\n"},
        {"unknown wave", "effect", "layer harp\n"},
        {"unterminated quote", "effect", "layer \"sine\n"},
        {"empty file", "effect", ""},
        {"bar line inside a bar", "score", "channel a lead\npattern p c4 d4 e4 | f4\nsection s 1 a: p\nplay s\n"},
        {"pattern does not fill", "score", "channel a lead\npattern p c4 d4 e4\nsection s 1 a: p\nplay s\n"},
        {"unknown pattern", "score", "channel a lead\nsection s 1 a: nothing\nplay s\n"},
        {"unknown instrument", "score", "channel a kazoo\n"},
        {"open repeat", "score", "channel a lead\npattern p [c4 d4\nsection s 1 a: p\nplay s\n"},
        {"runaway repeats", "score",
         "channel a lead\npattern p [[[[[[c64]64]64]64]64]64]64\nsection s 1 a: p\nplay s\n"},
        {"empty repeats", "score", "channel a lead\npattern p [[[[[[[[ ]64]64]64]64]64]64]64]64 c1\nsection s 1 a: p\nplay s\n"},
        {"note out of range", "score", "channel a lead\npattern p o8 b1 |\nsection s 1 a: p+36\nplay s\n"},
        {"bad length", "score", "channel a lead\npattern p c5 c5 c5 c5 c5\nsection s 1 a: p\nplay s\n"},
        {"drum not in kit", "score", "channel d rock\npattern p l4 kzkz\nsection s 1 d: p\nplay s\n"},
        {"nothing to play", "score", "channel a lead\npattern p c1\n"},
        {"far too many notes", "score",
         "tempo 300\nchannel a strings\npattern p l64 [[{c e g b >d f a}]64]64\nsection s 64 a: p\nplay s s s s\n"},
        {"far too much sound", "effect",
         "length 8\nlayer saw\n unison 9 10\n decay 8\n repeat 64 0.01\nlayer saw\n unison 9 10\n decay 8\n"
         "repeat 64 0.01\nlayer saw\n unison 9 10\n decay 8\n repeat 64 0.01\n"},
        {"wrong file for a voice", "voices", "character h voice en\n0 vo_s01 h \"Hah!\"\n"},
        {"unknown character", "voices", "0 vo_r01 nobody \"Hah!\"\n"},
        {"line that looks like an option", "voices", "character h voice en\n0 vo_r01 h \"--help\"\n"},
        {"voice name that is not a name", "voices", "character h voice \"en;rm\"\n"},
        {"missing voices", "voices", "character h voice en\n0 vo_r01 h \"Hah!\"\n"},
    };
    // Score cases use the game's real instrument bank, so a refusal comes from the score and not
    // from a missing bank.
    const std::string bank = kSourceDir + "/content/audio/instruments.txt";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string kind = c.kind;
        std::string source = tempPath("bad.txt");
        std::string out = tempPath(kind == "score" ? "bad.ogg" : "bad.wav");
        writeText(source, c.text);
        // The output paths are shared between cases, so a leftover file is removed first;
        // otherwise the check that nothing was written could fail because of an earlier case.
        std::remove(out.c_str());
        // Any kind other than effect or score goes to the voice command, which is asked for voice
        // 0.
        int code = kind == "effect"  ? runTool("effect " + source + " " + out)
                   : kind == "score" ? runTool("music " + bank + " " + source + " " + out + " 1")
                                     : runTool("voice " + source + " 0 " + out + " /usr/bin/espeak-ng");
        // Exactly 1 is required: 0 would mean the source was accepted, -1 that the generator
        // crashed. EXPECT rather than ASSERT lets the remaining cases run after a failure.
        EXPECT_EQ(code, 1) << "expected a clean refusal";
        EXPECT_FALSE(fileExists(out)) << "wrote a file from a bad source";
        std::remove(source.c_str());
    }
}

}  // namespace
