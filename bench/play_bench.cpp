// Headless play throughput: every golden run of content/runs played back
// with the game's drawing (the build's art when its game folder has it),
// printing per difficulty (and for the test stages) frames per second and
// the median, 99th percentile and worst time of one frame (logic, drawing
// and the end of the frame), and the run with the worst frame; then the
// same for the processor time of each frame, which other programs on a
// shared machine do not inflate. A frame is timed from one end of frame to
// the next, whichever screen ends it: an interlude played inside one stage
// frame counts as the frames it shows. A run's first frame includes
// loading its stage.
//
//   play_bench [repeats] [name-prefix]   default 1 playback of every run;
//                                        e.g. `play_bench 5 stage4` plays
//                                        the hardest tier's runs 5 times
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "cpu_time.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "replay/replay.h"
#include "replay/replay_run.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A golden run as its .expect file names it.
struct Run {
    std::string name;
    std::string stageFile;
    bool fps30 = false;
    int group = 3;  // 0-2 the difficulty of a game stage, 3 the test stages
};

const char* const kGroupNames[] = {"ETUDE (stages 0-17)", "NORMAL (stages 20-37)", "HARD (stages 40-57)",
                                   "test stages"};

std::vector<Run> goldenRuns(const fs::path& runs, const std::string& prefix) {
    std::vector<Run> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(runs, ec)) {
        if (e.path().extension() != ".expect") continue;
        Run run;
        run.name = e.path().stem().string();
        if (run.name.rfind(prefix, 0) != 0) continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("stage-file ", 0) == 0) run.stageFile = line.substr(11);
            else if (line == "fps30 yes") run.fps30 = true;
        }
        int stage = -1;
        if (std::sscanf(run.name.c_str(), "stage%d", &stage) == 1 && stage >= 0 && stage < 60) run.group = stage / 20;
        if (!run.stageFile.empty()) out.push_back(run);
    }
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.name < b.name; });
    return out;
}

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))];
}

struct Tally {
    std::vector<double> frameMs;
    std::vector<double> frameCpuMs;
    int64_t frames = 0;
    double seconds = 0.0;
    int runs = 0;
    int failed = 0;
    double worstMs = 0.0;
    std::string worstRun;
    double worstCpuMs = 0.0;
    std::string worstCpuRun;
};

void noteWorst(const std::vector<double>& frames, const std::string& run, double* worst, std::string* worstRun) {
    for (double ms : frames) {
        if (ms > *worst) {
            *worst = ms;
            *worstRun = run;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const std::string prefix = argc > 2 ? argv[2] : "";
    const fs::path source = TOVALINE_SOURCE_DIR;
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
    const std::vector<Run> runs = goldenRuns(source / "content" / "runs", prefix);
    std::printf("play_bench: %zu golden runs, %d playback(s) each, %s\n", runs.size(), repeats,
                art ? "drawing with the build's art" : "no art found (drawing empty images)");

    Tally tally[4];
    // Runs whose own processor-time p99 or worst frame is over 1 ms / 3 ms.
    std::vector<std::string> slowRuns;
    std::vector<double>* frameMs = nullptr;
    std::vector<double>* frameCpuMs = nullptr;
    Clock::time_point last;
    double lastCpu = 0;
    headlessSetFrameEndHook([&] {
        const Clock::time_point now = Clock::now();
        const double cpu = bench::threadCpuMs();
        frameMs->push_back(std::chrono::duration<double, std::milli>(now - last).count());
        frameCpuMs->push_back(cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });

    for (const Run& run : runs) {
        Tally& t = tally[run.group];
        const std::string replay = (source / "content" / "runs" / (run.name + ".rpy")).string();
        const std::string stage = (source / "content" / "stages" / run.stageFile).string();
        std::vector<double> mine, mineCpu;
        frameMs = &mine;
        frameCpuMs = &mineCpu;
        bool cleared = true;
        for (int i = 0; i < repeats; ++i) {
            setConfigDefaults(true);
            setConfigWord(kCfgFrameRate, run.fps30 ? 1 : 0);
            headlessSetPadSource([](int64_t) { return 0u; });
            headlessCloseAtPump(headlessPumpCount() + 40000);
            const int32_t stored = loadReplayFile(replay.c_str());
            const Clock::time_point start = Clock::now();
            last = start;
            lastCpu = bench::threadCpuMs();
            const StageRunOutcome r = runTimeAttackStage(replayBuffer.words[0], true, stage.c_str());
            t.seconds += std::chrono::duration<double>(Clock::now() - start).count();
            cleared = cleared && r.result == 3 && r.clearMs == stored;
        }
        ++t.runs;
        if (!cleared) {
            ++t.failed;
            std::printf("  %s did not clear in its stored time\n", run.name.c_str());
        }
        t.frames += static_cast<int64_t>(mine.size());
        noteWorst(mine, run.name, &t.worstMs, &t.worstRun);
        noteWorst(mineCpu, run.name, &t.worstCpuMs, &t.worstCpuRun);
        t.frameMs.insert(t.frameMs.end(), mine.begin(), mine.end());
        t.frameCpuMs.insert(t.frameCpuMs.end(), mineCpu.begin(), mineCpu.end());
        const size_t worstAt = static_cast<size_t>(std::max_element(mineCpu.begin(), mineCpu.end()) - mineCpu.begin());
        std::sort(mineCpu.begin(), mineCpu.end());
        const double p99 = percentile(mineCpu, 0.99), worst = percentile(mineCpu, 1.0);
        if (p99 > 1.0 || worst > 3.0) {
            char line[200];
            std::snprintf(line, sizeof line, "  %-26s processor time p99 %.3f ms  worst %.3f ms (frame %zu of %zu)",
                          run.name.c_str(), p99, worst, worstAt % (mineCpu.size() / repeats) + 1,
                          mineCpu.size() / repeats);
            slowRuns.push_back(line);
        }
    }
    headlessSetFrameEndHook(nullptr);

    for (int g = 0; g < 4; ++g) {
        Tally& t = tally[g];
        if (t.runs == 0) continue;
        std::sort(t.frameMs.begin(), t.frameMs.end());
        std::printf("%-22s %2d runs %7lld frames %7.0f frames/s  median %.3f ms  p99 %.3f ms  worst %.3f ms (%s)%s\n",
                    kGroupNames[g], t.runs, static_cast<long long>(t.frames), t.frames / t.seconds,
                    percentile(t.frameMs, 0.5), percentile(t.frameMs, 0.99), percentile(t.frameMs, 1.0),
                    t.worstRun.c_str(), t.failed ? "  (SOME DID NOT CLEAR)" : "");
    }
    for (int g = 0; g < 4; ++g) {
        Tally& t = tally[g];
        if (t.runs == 0) continue;
        std::sort(t.frameCpuMs.begin(), t.frameCpuMs.end());
        std::printf("%-22s processor time of a frame: median %.3f ms  p99 %.3f ms  worst %.3f ms (%s)\n",
                    kGroupNames[g], percentile(t.frameCpuMs, 0.5), percentile(t.frameCpuMs, 0.99),
                    percentile(t.frameCpuMs, 1.0), t.worstCpuRun.c_str());
    }
    std::printf("runs over p99 1 ms or worst 3 ms of processor time: %zu\n", slowRuns.size());
    for (const std::string& line : slowRuns) std::printf("%s\n", line.c_str());
    kitShutdown();
    return 0;
}
