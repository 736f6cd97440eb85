// The game's sound at the default volumes, mixed as the audio device would
// hear it, counting the samples that reach full scale (the mixer clips
// them). Played headless on the virtual clock, so the figures are the same
// on every machine:
//   - the title screen with the menu cursor moving and confirming;
//   - every music track alone, one whole pass;
//   - every golden run of content/runs (the title demos among them, and
//     stage16, the rival boss fight to its defeat), with its stage music,
//     its effects and voices.
// For each it prints the full-scale samples (left and right counted apart),
// the most in one second, and the peak; then the total (goal: 0).
//
//   audio_peak_bench [name-prefix] [without-music|without-voices|without-effects]
//     e.g. `audio_peak_bench stage16`; the last word leaves one kind of
//     sound out, to see which part of the mix reaches full scale.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "menus/title.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/mixer.h"
#include "platform/paths.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "replay/replay_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 44100;
constexpr int16_t kFullScale = 32767;

// The mix heard so far in one measured piece.
struct Meter {
    int64_t framesDone = 0;   // stereo frames mixed
    int32_t startMs = 0;      // the kit clock at the start
    int64_t fullScale = 0;    // samples at full scale
    int64_t worstSecond = 0;  // the most full-scale samples in one second
    int64_t thisSecond = 0;
    int peak = 0;
    // In the frames (of the game) in which the mix reached full scale: the
    // plays of each effect sounding then, summed over those frames, and the
    // frames with a voice: which sounds to make room in.
    int64_t effectAtClip[kEffectCount] = {};
    int64_t voicesAtClip = 0;
    std::vector<int16_t> buffer;

    void start() {
        *this = Meter{};
        startMs = kitMillis();
    }
    void mix(int64_t frames) {
        buffer.resize(static_cast<size_t>(2 * std::max<int64_t>(frames, 1)));
        mixerRender(buffer.data(), static_cast<int>(frames));
        for (int64_t i = 0; i < frames; ++i) {
            if ((framesDone + i) % kRate == 0) thisSecond = 0;
            for (int side = 0; side < 2; ++side) {
                const int v = buffer[static_cast<size_t>(2 * i + side)];
                const int magnitude = v < 0 ? -v : v;
                peak = std::max(peak, magnitude);
                if (magnitude >= kFullScale) {
                    ++fullScale;
                    worstSecond = std::max(worstSecond, ++thisSecond);
                }
            }
        }
        framesDone += frames;
    }
    // Mixes up to the kit clock, as the device would have played by now.
    void catchUp() {
        const int64_t elapsedMs = (kitMillis() - startMs) & 0x7FFFFFFF;
        const int64_t due = elapsedMs * kRate / 1000;
        const int64_t before = fullScale;
        if (due > framesDone) mix(due - framesDone);
        if (fullScale == before) return;
        for (int n = 1; n < kEffectCount; ++n) effectAtClip[n] += effectPlayCount(n);
        for (int n = 0; n < kVoiceCount; ++n)
            if (voicePlayCount(n) > 0) {
                ++voicesAtClip;
                break;
            }
    }
};

struct Total {
    int64_t fullScale = 0;
    int64_t seconds = 0;
    int pieces = 0;
    int clipping = 0;
};

void report(Total& total, const std::string& name, const Meter& m) {
    const double seconds = static_cast<double>(m.framesDone) / kRate;
    std::printf("%-28s %7.1f s  full-scale samples %6lld  most in one second %5lld  peak %5.1f%%\n", name.c_str(),
                seconds, static_cast<long long>(m.fullScale), static_cast<long long>(m.worstSecond),
                100.0 * m.peak / kFullScale);
    if (m.fullScale > 0) {
        std::printf("    sounding when it reached full scale (plays over the frames):");
        for (int n = 1; n < kEffectCount; ++n)
            if (m.effectAtClip[n] > 0) std::printf(" effect %d: %lld", n, static_cast<long long>(m.effectAtClip[n]));
        if (m.voicesAtClip > 0) std::printf(" a voice in %lld", static_cast<long long>(m.voicesAtClip));
        std::printf("\n");
    }
    total.fullScale += m.fullScale;
    total.seconds += static_cast<int64_t>(seconds);
    ++total.pieces;
    if (m.fullScale > 0) ++total.clipping;
}

// Everything sounding now stops, and the music state is back at its start.
void silence() {
    stopMusic();
    for (int t = 0; t < kMusicCount; ++t) {
        mixerStop(musicHandle[t]);
        musicLevel[t] = 0;
        musicStep[t] = 0;
        mixerSetVolume(musicHandle[t], 0);
    }
    for (int n = 1; n < kEffectCount; ++n) mixerStop(effectHandle[n]);
    for (int n = 0; n < kVoiceCount; ++n) mixerStop(voiceHandle[n]);
}

std::vector<std::string> goldenRuns(const fs::path& runs, const std::string& prefix,
                                     std::vector<std::string>* stageFiles, std::vector<bool>* fps30) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(runs, ec))
        if (e.path().extension() == ".expect" && e.path().stem().string().rfind(prefix, 0) == 0)
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(runs / (name + ".expect"));
        std::string line, stage;
        bool slow = false;
        while (std::getline(in, line)) {
            if (line.rfind("stage-file ", 0) == 0) stage = line.substr(11);
            else if (line == "fps30 yes") slow = true;
        }
        stageFiles->push_back(stage);
        fps30->push_back(slow);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string prefix = argc > 1 ? argv[1] : "";
    const std::string without = argc > 2 ? argv[2] : "";
    const fs::path source = TOVALINE_SOURCE_DIR;
    std::error_code ec;
    const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
    if (!fs::exists(game / "dat" / "chbgm0.ogg")) {
        std::fprintf(stderr, "audio_peak_bench: no music in %s (build the content first)\n", game.c_str());
        return 1;
    }
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (kitInit(KitSettings{}) != 0) return 1;
    setGamePaths(GameLayout::Portable, game.string(), game.string());
    setImageFolder(game.string());
    loadImageCatalogue();
    renderSkipPixels = true;  // only the sound is wanted
    // The default settings, less what is left out.
    auto settings = [&] {
        setConfigDefaults(true);
        if (without == "without-music") setConfigWord(kCfgBgmVolume, 0);
        if (without == "without-voices") setConfigWord(kCfgPlayVoice, 1);
    };
    settings();
    loadEffectsAndVoices();
    loadMusic();
    if (without == "without-effects")
        for (int n = 1; n < kEffectCount; ++n) mixerSetVolume(effectHandle[n], 0);
    std::printf("audio_peak_bench: default volumes (BGM %d, SE %d), %d Hz stereo, full scale = %d\n",
                configWord(kCfgBgmVolume), configWord(kCfgSeVolume), kRate, kFullScale);

    Meter meter;
    Total total;
    headlessSetFrameEndHook([&] { meter.catchUp(); });

    if (prefix.empty() || std::string("title").rfind(prefix, 0) == 0) {
        // The title: the cursor walks down and back up, then JUMP leaves.
        silence();
        meter.start();
        const int64_t from = headlessPumpCount();
        headlessSetPadSource([from](int64_t pump) -> uint32_t {
            const int64_t f = pump - from;
            if (f < 120 || f >= 1400) return 0;
            if (f == 1380) return 0x10;
            return f % 40 == 0 ? (f < 800 ? 0x1u : 0x8u) : 0u;
        });
        runTitleMenu();
        headlessSetPadSource(nullptr);
        report(total, "title", meter);
    }

    // Each track alone for one pass of its loop, at its full level.
    for (int t = 0; t < kMusicCount; ++t) {
        const std::string name = "music " + std::to_string(t);
        if (!prefix.empty() && name.rfind(prefix, 0) != 0 && std::string("music").rfind(prefix, 0) != 0) continue;
        silence();
        PcmClip clip;
        const int32_t seconds = decodeSoundFile(gameFilePath(musicFileName(t)), &clip) == 0 && clip.rate > 0
                                    ? static_cast<int32_t>(clip.frames() / clip.rate) + 1
                                    : 0;
        meter.start();
        mixerSetVolume(musicHandle[t], without == "without-music" ? 0 : kMixerFullVolume);
        mixerPlay(musicHandle[t], true);
        meter.mix(int64_t{seconds} * kRate);
        mixerStop(musicHandle[t]);
        report(total, name, meter);
    }

    std::vector<std::string> stageFiles;
    std::vector<bool> fps30;
    const std::vector<std::string> runs = goldenRuns(source / "content" / "runs", prefix, &stageFiles, &fps30);
    for (size_t i = 0; i < runs.size(); ++i) {
        silence();
        settings();
        setConfigWord(kCfgFrameRate, fps30[i] ? 1 : 0);
        headlessSetPadSource([](int64_t) { return 0u; });
        headlessCloseAtPump(headlessPumpCount() + 40000);
        const std::string replay = (source / "content" / "runs" / (runs[i] + ".rpy")).string();
        const std::string stage = (source / "content" / "stages" / stageFiles[i]).string();
        if (loadReplayFile(replay.c_str()) < 0) continue;
        meter.start();
        runTimeAttackStage(replayBuffer.words[0], true, stageFiles[i].empty() ? nullptr : stage.c_str());
        // The effects and voices of the last frames ring out.
        meter.mix(kRate);
        report(total, runs[i], meter);
    }
    headlessSetFrameEndHook(nullptr);
    std::printf("total: %d pieces, %lld s, %d with full-scale samples, %lld full-scale samples\n", total.pieces,
                static_cast<long long>(total.seconds), total.clipping, static_cast<long long>(total.fullScale));
    silence();
    releaseSounds();
    kitShutdown();
    return total.fullScale == 0 ? 0 : 3;
}
