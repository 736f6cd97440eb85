/*
 * Loads the list of voice clips and turns each one into a finished sound. The loader collects
 * character styles as it reads and copies one into each voice line before applying that line's
 * overrides, so a character must stand above the lines that use it. Rendering runs the speech
 * program in a child process, parses the WAV it writes to its standard output, then resamples,
 * filters, saturates, adds echo, trims, fades and normalises. Trimming and peak scaling sit at the
 * end because the earlier steps change length and peak.
 */
#include "voice_lines.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "effect_table.h"
#include "text_reader.h"
#include "wav_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// 16 MiB, the most that is collected from the speech program before the clip is given up.
constexpr size_t kMaxSpeechBytes = 16u << 20;

// Reads the key at w[i] with its values and moves i past them, so the caller's loop lands on the
// next key. On failure i stays where it was and error is set; values stored before the bad one
// remain in the style.
bool applyStyleKey(VoiceStyle& s, const std::vector<std::string>& w, size_t& i, std::string& error) {
    const std::string& key = w[i];
    // Must succeed before num is called, because num indexes w unchecked. With 5 words and i = 2,
    // two values end at index 4 and pass, three would need index 5 and fail.
    auto need = [&](size_t n) {
        if (i + n >= w.size()) {
            error = "'" + key + "' needs " + std::to_string(n) + " value(s)";
            return false;
        }
        return true;
    };
    auto num = [&](size_t at, double lo, double hi, double& out) {
        if (!parseNumber(w[at], lo, hi, out)) {
            error = "'" + key + "': value '" + w[at] + "' out of range";
            return false;
        }
        return true;
    };
    double v = 0;
    if (key == "voice") {
        if (!need(1)) return false;
        const std::string& name = w[i + 1];
        // Voice names are letters, digits, '-', '+' and '_' only: they become
        // a program argument.
        if (name.empty() || name[0] == '-' ||
            !std::all_of(name.begin(), name.end(), [](char c) {
                // isalnum is undefined for negative values other than EOF, which a plain char may
                // hold for bytes above 127.
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '_';
            })) {
            error = "bad voice name '" + name + "'";
            return false;
        }
        s.espeakVoice = name;
        i += 2;
    } else if (key == "pitch") {
        if (!need(1) || !num(i + 1, 0, 99, v)) return false;
        // The range was checked before the cast, which drops any fraction: 50.7 becomes 50.
        s.pitch = static_cast<int32_t>(v);
        i += 2;
    } else if (key == "speed") {
        if (!need(1) || !num(i + 1, 80, 450, v)) return false;
        s.speed = static_cast<int32_t>(v);
        i += 2;
    } else if (key == "gap") {
        if (!need(1) || !num(i + 1, 0, 100, v)) return false;
        s.wordGap = static_cast<int32_t>(v);
        i += 2;
    } else if (key == "level") {
        if (!need(1) || !num(i + 1, 0.1, 0.95, s.level)) return false;
        i += 2;
    } else if (key == "lowpass") {
        if (!need(1) || !num(i + 1, 0, 20000, s.lowpassHz)) return false;
        i += 2;
    } else if (key == "drive") {
        if (!need(1) || !num(i + 1, 0, 1, s.drive)) return false;
        i += 2;
    } else if (key == "echo") {
        // Feedback stops at 0.9, below 1, so each echo is quieter than the one before and the
        // sound dies out.
        if (!need(3) || !num(i + 1, 0, 1, s.echoDelay) || !num(i + 2, 0, 0.9, s.echoFeedback) ||
            !num(i + 3, 0, 1, s.echoMix))
            return false;
        i += 4;
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

// A leading '-' is refused because the text becomes a program argument and would be read as an
// option. Bytes above 127 fail whether char is signed or not: they compare as either negative or
// too large.
bool printableText(const std::string& t) {
    if (t.empty() || t.size() > 300 || t[0] == '-') return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= 32 && c < 127; });
}

// Runs the program with the arguments and collects what it writes to its
// standard output.
bool runAndCapture(const std::vector<std::string>& args, std::vector<uint8_t>& output) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The pipe takes the place of the child's standard output. Standard error stays as
        // inherited, so the program's own messages still show.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        // execv wants non-const pointers but does not modify the strings. They point into args,
        // which stays alive until the call.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // No shell and no PATH search: each element arrives as exactly one argument, spaces and
        // quotes included, and args[0] must be a path to the program.
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the non-zero status makes the parent report failure.
        _exit(127);
    }
    // Without this the parent would itself hold a write end open, and read would never report the
    // end of the output.
    close(fds[1]);
    output.clear();
    uint8_t buf[65536];
    bool tooBig = false;
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        if (output.size() + static_cast<size_t>(n) > kMaxSpeechBytes) {
            tooBig = true;
            break;
        }
        output.insert(output.end(), buf, buf + n);
    }
    // Closed before waiting: after an early stop at the size limit, a child still writing gets a
    // broken pipe instead of blocking forever on a full one, which would hang waitpid.
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return !tooBig && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Removes constant offset and slow drift in place. A steady input cancels in s - prevIn, and what
// is left shrinks by r per sample; 70 Hz at a rate of 44100 gives r of about 0.990.
void onePoleHighpass(std::vector<float>& x, double hz, double rate) {
    const double r = std::exp(-2.0 * kPi * hz / rate);
    double prevIn = 0.0, prevOut = 0.0;
    for (float& s : x) {
        double y = r * (prevOut + s - prevIn);
        // Saved before s is overwritten, as the next step needs the unfiltered input.
        prevIn = s;
        prevOut = y;
        s = static_cast<float>(y);
    }
}

// The factor a is the share of the remaining distance each stage covers per sample: 3000 Hz at a
// rate of 44100 gives about 0.35. A steady level passes unchanged.
void twoPoleLowpass(std::vector<float>& x, double hz, double rate) {
    // Two one-pole stages: gentle enough not to ring.
    const double a = 1.0 - std::exp(-2.0 * kPi * hz / rate);
    double y1 = 0.0, y2 = 0.0;
    for (float& s : x) {
        y1 += a * (s - y1);
        y2 += a * (y1 - y2);
        s = static_cast<float>(y2);
    }
}

}  // namespace

// Three number ranges map to three name series, each restarting its count: 0 is vo_r01, 18 is
// vo_r19, 19 is vo_s01 and 31 is vo_s13.
std::string voiceFileName(int32_t n) {
    char name[16];
    if (n >= 0 && n <= 18) {
        std::snprintf(name, sizeof name, "vo_r%02d", static_cast<int>(n + 1));
    } else if (n >= 19 && n <= 31) {
        std::snprintf(name, sizeof name, "vo_s%02d", static_cast<int>(n - 18));
    } else if (n >= 32 && n <= 37) {
        // The spare pairs: 32/33, 34/35 and 36/37 are n01/n11, n02/n12, n03/n13.
        int pair = (n - 32) / 2 + 1;
        // The even number of a pair gets 0 and the odd one 1, printed before the pair number: 34
        // gives vo_n02 and 35 gives vo_n12.
        int second = (n - 32) % 2;
        std::snprintf(name, sizeof name, "vo_n%d%d", second, pair);
    } else {
        return "";
    }
    return name;
}

bool loadVoiceLines(const std::string& path, std::vector<VoiceLine>& lines) {
    std::vector<SourceLine> source;
    if (!readSourceLines(path, false, source)) return false;
    std::map<std::string, VoiceStyle> characters;
    lines.clear();
    for (const SourceLine& sl : source) {
        // The first word exists, because the reader drops lines without words.
        const auto& w = sl.words;
        std::string error;
        if (w[0] == "character") {
            if (w.size() < 2) return sourceError(path, sl.lineNo, "'character' needs a name");
            VoiceStyle style;
            style.name = w[1];
            for (size_t i = 2; i < w.size();)
                if (!applyStyleKey(style, w, i, error)) return sourceError(path, sl.lineNo, error);
            // A repeated name replaces the earlier style; voice lines already read keep the copy
            // they took.
            characters[w[1]] = style;
            continue;
        }
        int64_t n = 0;
        if (!parseInteger(w[0], 0, kVoiceCount - 1, n))
            return sourceError(path, sl.lineNo, "expected 'character' or a voice number 0..37");
        if (w.size() < 4) return sourceError(path, sl.lineNo, "expected: number file character \"line\"");
        // The name is redundant with the number and serves as a cross-check: voice 20 must say
        // vo_s02.
        if (w[1] != voiceFileName(static_cast<int32_t>(n)))
            return sourceError(path, sl.lineNo,
                               "voice " + w[0] + " is file " + voiceFileName(static_cast<int32_t>(n)) + ", not " + w[1]);
        auto it = characters.find(w[2]);
        if (it == characters.end()) return sourceError(path, sl.lineNo, "unknown character '" + w[2] + "'");
        if (!printableText(w[3]))
            return sourceError(path, sl.lineNo, "the line must be 1..300 printable ASCII characters, not starting with '-'");
        for (const VoiceLine& other : lines)
            if (other.number == n) return sourceError(path, sl.lineNo, "voice " + w[0] + " given twice");
        VoiceLine line;
        line.number = static_cast<int32_t>(n);
        line.file = w[1];
        line.text = w[3];
        // A copy, so the overrides below stay with this line and do not reach the character's
        // other lines.
        line.style = it->second;
        for (size_t i = 4; i < w.size();)
            if (!applyStyleKey(line.style, w, i, error)) return sourceError(path, sl.lineNo, error);
        lines.push_back(line);
    }
    // Numbers are within 0..37 and unique by now, so a count of 38 proves that none is missing.
    // Their order in the file does not matter.
    if (lines.size() != kVoiceCount)
        return sourceError(path, 0, "expected all 38 voices, found " + std::to_string(lines.size()));
    return true;
}

// Computes each output frame as a weighted sum of up to 32 input frames around its position, with
// a Blackman-windowed sinc as weights. Equal rates or an empty input give a plain copy.
SoundBuffer resampleTo(const SoundBuffer& in, int32_t rate) {
    SoundBuffer out;
    out.rate = rate;
    out.channels = in.channels;
    const int64_t inFrames = in.frames();
    if (in.rate == rate || inFrames == 0) {
        out.samples = in.samples;
        return out;
    }
    // Input frames per output frame: 22050 to 44100 gives 0.5, so 1000 frames become 2000.
    const double step = static_cast<double>(in.rate) / rate;
    // Below 1 only when the rate goes down. It then narrows the passband to what the new rate can
    // hold, which limits aliasing: 48000 to 24000 gives 0.5.
    const double cutoff = std::min(1.0, static_cast<double>(rate) / in.rate);
    const int64_t outFrames = static_cast<int64_t>(std::floor(inFrames / step));
    const int taps = 16;
    out.samples.assign(static_cast<size_t>(outFrames * in.channels), 0.0f);
    for (int64_t i = 0; i < outFrames; ++i) {
        const double x = i * step;
        const int64_t base = static_cast<int64_t>(std::floor(x));
        for (int32_t c = 0; c < in.channels; ++c) {
            double acc = 0.0;
            for (int64_t j = base - taps + 1; j <= base + taps; ++j) {
                // Frames beyond either end count as silence.
                if (j < 0 || j >= inFrames) continue;
                const double d = x - static_cast<double>(j);
                const double u = d * cutoff;
                // At zero the quotient would be 0/0; its limit is 1.
                const double sinc = std::fabs(u) < 1e-9 ? 1.0 : std::sin(kPi * u) / (kPi * u);
                const double wpos = (d + taps) / (2.0 * taps);  // 0..1 across the window
                const double window = 0.42 - 0.5 * std::cos(2.0 * kPi * wpos) + 0.08 * std::cos(4.0 * kPi * wpos);
                // The last factor evens out the gain, since a sinc stretched by 1/cutoff sums to
                // about 1/cutoff.
                acc += in.samples[static_cast<size_t>(j * in.channels + c)] * sinc * window * cutoff;
            }
            out.samples[static_cast<size_t>(i * in.channels + c)] = static_cast<float>(acc);
        }
    }
    return out;
}

// The threshold is a share of the clip's own peak: 0.02 with a peak of 0.5 sets the limit at 0.01.
// An empty or fully silent clip is left as it is.
void trimSilence(SoundBuffer& sound, double threshold, double leadSeconds, double tailSeconds) {
    const int64_t frames = sound.frames();
    float most = 0.0f;
    for (float s : sound.samples) most = std::max(most, std::fabs(s));
    if (frames == 0 || most <= 0.0f) return;
    const float limit = static_cast<float>(threshold) * most;
    int64_t first = -1, last = -1;
    for (int64_t i = 0; i < frames; ++i) {
        for (int32_t c = 0; c < sound.channels; ++c) {
            // One loud channel is enough to keep the frame, so channels stay aligned.
            if (std::fabs(sound.samples[static_cast<size_t>(i * sound.channels + c)]) >= limit) {
                if (first < 0) first = i;
                last = i;
            }
        }
    }
    // Margins keep soft word beginnings and endings that lie under the limit. Both ends are
    // clamped to the clip, and last is inclusive, hence the + 1 in the copy below.
    first = std::max<int64_t>(0, first - static_cast<int64_t>(leadSeconds * sound.rate));
    last = std::min<int64_t>(frames - 1, last + static_cast<int64_t>(tailSeconds * sound.rate));
    std::vector<float> kept(sound.samples.begin() + first * sound.channels,
                            sound.samples.begin() + (last + 1) * sound.channels);
    sound.samples.swap(kept);
}

bool renderVoice(const VoiceLine& line, const std::string& espeakPath, SoundBuffer& sound) {
    const VoiceStyle& s = line.style;
    // The first element is both the program to run and its argv[0]. The spoken text comes last, as
    // the only argument that is neither an option nor an option's value.
    std::vector<std::string> args = {espeakPath,
                                     "-v", s.espeakVoice,
                                     "-p", std::to_string(s.pitch),
                                     "-s", std::to_string(s.speed),
                                     "-g", std::to_string(s.wordGap),
                                     "-a", "100",
                                     "-z",
                                     "--stdout",
                                     line.text};
    std::vector<uint8_t> wav;
    if (!runAndCapture(args, wav)) {
        std::fprintf(stderr, "voice %d: the speech synthesizer failed (%s)\n", static_cast<int>(line.number),
                     espeakPath.c_str());
        return false;
    }
    SoundBuffer spoken;
    std::string error;
    if (!parseWav(wav, spoken, error)) {
        std::fprintf(stderr, "voice %d: %s\n", static_cast<int>(line.number), error.c_str());
        return false;
    }
    if (spoken.channels == 2) {  // fold to mono
        std::vector<float> mono(static_cast<size_t>(spoken.frames()));
        // Averaging keeps the result within the range of the two inputs.
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (spoken.samples[2 * i] + spoken.samples[2 * i + 1]);
        spoken.samples.swap(mono);
        spoken.channels = 1;
    }
    // Comes first because the filters and the echo delay below are computed for the output rate.
    sound = resampleTo(spoken, kOutputRate);
    onePoleHighpass(sound.samples, 70.0, kOutputRate);
    if (s.lowpassHz > 0.0) twoPoleLowpass(sound.samples, s.lowpassHz, kOutputRate);
    if (s.drive > 0.0) {
        float most = 0.0f;
        for (float v : sound.samples) most = std::max(most, std::fabs(v));
        if (most > 0.0f) {
            // Dividing by the peak makes the effect independent of loudness, and norm puts the
            // peak back where it was. Drive 0.5 gives g = 4, which lifts a sample at half the peak
            // to about 0.96 of it.
            const double g = 1.0 + s.drive * 6.0;
            const double norm = 1.0 / std::tanh(g);
            for (float& v : sound.samples) v = static_cast<float>(std::tanh(v / most * g) * norm * most);
        }
    }
    if (s.echoDelay > 0.0 && s.echoMix > 0.0) {
        // The clip is mono here, so samples and frames are the same count. A delay of 0.2 s at
        // 44100 Hz is 8820 samples, with 35280 more added as tail.
        const size_t d = static_cast<size_t>(s.echoDelay * kOutputRate);
        // Room for the echoes to ring out after the last word.
        size_t tail = static_cast<size_t>(d * 4);
        sound.samples.resize(sound.samples.size() + tail, 0.0f);
        std::vector<float> wet(sound.samples.size(), 0.0f);
        // Each wet sample is the dry sound one delay earlier plus a share of the wet sound one
        // delay earlier; feedback 0.5 gives repeats of 1, 0.5, 0.25. Mixing waits for the second
        // loop, so that only dry samples are read here.
        for (size_t i = d; i < wet.size(); ++i)
            wet[i] = sound.samples[i - d] + static_cast<float>(s.echoFeedback) * wet[i - d];
        for (size_t i = 0; i < wet.size(); ++i) sound.samples[i] += static_cast<float>(s.echoMix) * wet[i];
    }
    // Runs after the echo so that the part of the tail that has faded below 2% of the peak is cut,
    // apart from a 0.06 s margin. The fades then apply to the final edges.
    trimSilence(sound, 0.02, 0.01, 0.06);
    fadeEdges(sound, 0.005, 0.03);
    if (!normalisePeak(sound, s.level)) {
        std::fprintf(stderr, "voice %d: the synthesizer produced silence\n", static_cast<int>(line.number));
        return false;
    }
    return true;
}
