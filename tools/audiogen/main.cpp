// audiogen: builds the game's sounds from the readable sources in
// content/audio/, and measures sound files.
//
//   audiogen effect <table.txt> <out.wav>
//   audiogen voice <voices.txt> <number> <out.wav> <espeak-ng program>
//   audiogen music <instruments.txt> <score.txt> <out.ogg> <serial number>
//   audiogen stat <file.wav|file.ogg>...
//   audiogen score <instruments.txt> <score.txt>    (a summary for composers)
//   audiogen levels <instruments.txt> <score.txt>   (each channel's loudness in the mix)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio_stats.h"
#include "effect_table.h"
#include "music_render.h"
#include "music_score.h"
#include "ogg_file.h"
#include "text_reader.h"
#include "voice_lines.h"
#include "wav_file.h"

namespace {

// Returns 2, the exit status this program uses for a malformed command line; failures while
// loading, rendering or writing return 1, so a build script can tell them apart.
int usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  audiogen effect <table.txt> <out.wav>\n"
                 "  audiogen voice <voices.txt> <number> <out.wav> <espeak-ng program>\n"
                 "  audiogen music <instruments.txt> <score.txt> <out.ogg> <serial number>\n"
                 "  audiogen stat <file.wav|file.ogg>...\n"
                 "  audiogen score <instruments.txt> <score.txt>\n"
                 "  audiogen levels <instruments.txt> <score.txt>\n");
    return 2;
}

// The size test must come first: without it, s.size() - n would wrap around for a string shorter
// than the tail. The match is case-sensitive.
bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Loads, renders, then writes, stopping at the first failure, so the output path is not touched
// until there is a finished clip to put there.
int makeEffect(const std::string& table, const std::string& out) {
    EffectTable effect;
    if (!loadEffectTable(table, effect)) return 1;
    SoundBuffer sound;
    if (!renderEffect(effect, sound)) {
        std::fprintf(stderr, "%s: the effect renders silent or asks for too much sound\n", table.c_str());
        return 1;
    }
    if (!writeWavFile(out, sound)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// The number is checked before the list is read, so a bad one costs nothing and returns 2. Only
// the first line carrying that number is rendered; the rest of the list is loaded but not spoken.
int makeVoice(const std::string& list, const std::string& numberText, const std::string& out,
              const std::string& espeak) {
    int64_t number = 0;
    if (!parseInteger(numberText, 0, kVoiceCount - 1, number)) {
        std::fprintf(stderr, "voice number must be 0..37\n");
        return 2;
    }
    std::vector<VoiceLine> lines;
    if (!loadVoiceLines(list, lines)) return 1;
    for (const VoiceLine& line : lines) {
        if (line.number != number) continue;
        SoundBuffer sound;
        if (!renderVoice(line, espeak, sound)) return 1;
        if (!writeWavFile(out, sound)) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    return 1;
}

int makeMusic(const std::string& bankPath, const std::string& scorePath, const std::string& out,
              const std::string& serialText) {
    int64_t serial = 0;
    // The upper bound is the largest int32_t, which is what makes the narrowing cast in the
    // writeOggFile call lossless.
    if (!parseInteger(serialText, 0, 0x7fffffff, serial)) {
        std::fprintf(stderr, "serial number must be 0..2147483647\n");
        return 2;
    }
    // The bank has to be loaded before the score and outlive it, because each note in the score
    // points at an instrument stored inside the bank. Declaring it first gives both.
    InstrumentBank bank;
    if (!loadInstrumentBank(bankPath, bank)) return 1;
    Score score;
    if (!loadScore(scorePath, bank, score)) return 1;
    SoundBuffer sound;
    if (!renderScore(score, sound)) {
        std::fprintf(stderr, "%s: the track cannot be rendered\n", scorePath.c_str());
        return 1;
    }
    if (!writeOggFile(out, sound, static_cast<int32_t>(serial))) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int printScore(const std::string& bankPath, const std::string& scorePath) {
    InstrumentBank bank;
    if (!loadInstrumentBank(bankPath, bank)) return 1;
    Score score;
    if (!loadScore(scorePath, bank, score)) return 1;
    // The bar count divides without a remainder, since loadScore builds the track only from
    // sections that are a whole number of bars long.
    std::printf("%s: \"%s\", %.1f bpm, %lld bars, %.2f s, %s\n", scorePath.c_str(), score.title.c_str(), score.tempo,
                static_cast<long long>(score.lengthTicks / (score.meter * kTicksPerQuarter)),
                tickSeconds(score, score.lengthTicks), score.loop ? "looping" : "once");
    for (size_t c = 0; c < score.channels.size(); ++c) {
        int64_t count = 0;
        // The starting values lie outside the range of notes, so the first note replaces both. A
        // channel without notes would still hold them, hence the count tests below that print 0..0
        // instead.
        int32_t low = 999, high = -1;
        for (const NoteEvent& e : score.events) {
            if (e.channel != static_cast<int32_t>(c)) continue;
            ++count;
            low = std::min(low, e.note);
            high = std::max(high, e.note);
        }
        std::printf("  %-8s %-9s %6lld notes, MIDI %d..%d\n", score.channels[c].name.c_str(),
                    score.channels[c].sound.c_str(), static_cast<long long>(count), count ? low : 0,
                    count ? high : 0);
    }
    return 0;
}

// Renders each channel alone, before the final scaling, and prints its
// level next to the whole mix's, so a composer can balance the parts.
int printLevels(const std::string& bankPath, const std::string& scorePath) {
    InstrumentBank bank;
    if (!loadInstrumentBank(bankPath, bank)) return 1;
    Score score;
    if (!loadScore(scorePath, bank, score)) return 1;
    SoundBuffer mix;
    // Scaling is off because it would bring each solo channel to the same peak and hide the
    // differences this table is meant to show.
    if (!renderScore(score, mix, false)) return 1;
    AudioStats whole = measureSound(mix);
    std::printf("%-10s %9s %9s\n", "channel", "rms dB", "peak dB");
    std::printf("%-10s %9.2f %9.2f\n", "(mix)", toDecibels(whole.rms), toDecibels(whole.peak));
    for (size_t c = 0; c < score.channels.size(); ++c) {
        // The copy keeps the full channel list, tempo, length and reverb, so e.channel still
        // indexes the right entry. With scaling off, a channel without notes renders as silence
        // and does not end the run.
        Score solo = score;
        solo.events.clear();
        for (const NoteEvent& e : score.events)
            if (e.channel == static_cast<int32_t>(c)) solo.events.push_back(e);
        SoundBuffer sound;
        if (!renderScore(solo, sound, false)) return 1;
        AudioStats s = measureSound(sound);
        std::printf("%-10s %9.2f %9.2f\n", score.channels[c].name.c_str(), toDecibels(s.rms), toDecibels(s.peak));
    }
    return 0;
}

// An unreadable file gets its own row and the loop goes on, so one bad file does not hide the
// others; the exit status is 1 if one or more failed.
int printStats(int argc, char** argv) {
    std::printf("%-28s %6s %3s %9s %9s %9s %9s %9s\n", "file", "rate", "ch", "seconds", "peak dB", "rms dB",
                "loud dB", "seam");
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::string path = argv[i];
        SoundBuffer sound;
        std::string error;
        // The ending alone picks the reader: "a.ogg" goes to the Ogg reader, while "a.OGG" and all
        // other names go to the WAV reader.
        bool ok = endsWith(path, ".ogg") ? readOggFile(path, sound, error) : readWavFile(path, sound, error);
        if (!ok) {
            std::printf("%-28s unreadable: %s\n", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        AudioStats s = measureSound(sound);
        std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        // The last column is the seam as a multiple of the typical step: a seam of 0.02 with a
        // typical step of 0.01 prints 2.0000. A zero typical step prints 0 rather than dividing by
        // it.
        std::printf("%-28s %6d %3d %9.3f %9.2f %9.2f %9.2f %9.4f\n", name.c_str(), static_cast<int>(sound.rate),
                    static_cast<int>(sound.channels), s.seconds, toDecibels(s.peak), toDecibels(s.rms),
                    toDecibels(s.loudRms), s.typicalStep > 0 ? s.seam / s.typicalStep : 0.0);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

// The argument counts include the program name and the command, so two operands mean argc == 4. A
// known command with the wrong number of operands falls through to the usage text.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "effect" && argc == 4) return makeEffect(argv[2], argv[3]);
    if (cmd == "voice" && argc == 6) return makeVoice(argv[2], argv[3], argv[4], argv[5]);
    if (cmd == "music" && argc == 6) return makeMusic(argv[2], argv[3], argv[4], argv[5]);
    if (cmd == "score" && argc == 4) return printScore(argv[2], argv[3]);
    if (cmd == "levels" && argc == 4) return printLevels(argv[2], argv[3]);
    if (cmd == "stat" && argc >= 3) return printStats(argc, argv);
    return usage();
}
