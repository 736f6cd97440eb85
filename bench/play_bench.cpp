// Headless play throughput: the golden runs of content/runs played back over
// and over with the game's drawing (the build's art when its game folder has
// it), printing frames per second and the median and worst time of one
// frame (logic, drawing and the end of the frame).
//
//   play_bench [repeats]     default 20 playbacks of each golden run
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "flow/runstage.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "replay/replay.h"
#include "replay/replay_run.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    const char* name;
    const char* stageFile;
    bool fps30;
};

const Run kRuns[] = {
    {"test_course", "test_run_course.txt", false},
    {"test_flames", "test_run_flames.txt", false},
    {"test_flames_30fps", "test_run_flames.txt", true},
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path source = fs::path(__FILE__).parent_path().parent_path();
    std::error_code ec;
    const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";

    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (kitInit(KitSettings{}) != 0) return 1;
    const bool art = fs::exists(game / "dat" / "ch00.dat");
    if (art) {
        setImageFolder(game.string());
        loadImageCatalogue();
    }
    std::printf("play_bench: %d playbacks of each golden run, %s\n", repeats,
                art ? "drawing with the build's art" : "no art found (drawing empty images)");

    std::vector<double> frameMs;
    Clock::time_point last;
    setStageFrameHook([&] {
        const Clock::time_point now = Clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });

    for (const Run& run : kRuns) {
        const std::string replay = (source / "content" / "runs" / (std::string(run.name) + ".rpy")).string();
        const std::string stage = (source / "content" / "stages" / run.stageFile).string();
        frameMs.clear();
        int64_t frames = 0;
        double seconds = 0.0;
        bool cleared = true;
        for (int i = 0; i < repeats; ++i) {
            setConfigDefaults(true);
            setConfigWord(kCfgFrameRate, run.fps30 ? 1 : 0);
            headlessSetPadSource([](int64_t) { return 0u; });
            headlessCloseAtPump(headlessPumpCount() + 40000);
            const int32_t stored = loadReplayFile(replay.c_str());
            const Clock::time_point start = Clock::now();
            last = start;
            const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, stage.c_str());
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            frames += r.frames;
            cleared = cleared && r.result == 3 && r.clearMs == stored;
        }
        std::printf("%-18s %6lld frames  %8.0f frames/s  median %.3f ms  p99 %.3f ms  worst %.3f ms%s\n", run.name,
                    static_cast<long long>(frames), frames / seconds, percentile(frameMs, 0.5),
                    percentile(frameMs, 0.99), percentile(frameMs, 1.0), cleared ? "" : "  (DID NOT CLEAR)");
    }
    setStageFrameHook(nullptr);
    kitShutdown();
    return 0;
}
