// Start-up time on the headless backend: from program entry (configuration,
// kit, image and sound loading, logo sweep) to the first title frame.
// Usage: startup_bench [GAME_FOLDER] (default: the game folder of this build).
// The folder is copied to a temporary place first, since loading rewrites
// the image files' first bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/startup.h"
#include "app/toploop.h"
#include "bench_game_folder.h"
#include "cpu_time.h"
#include "platform/kit.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_start;
double g_firstTitleMs = 0;
double g_cpuStartMs = 0;
double g_firstTitleCpuMs = 0;

int titleReached() {
    g_firstTitleMs = std::chrono::duration<double, std::milli>(Clock::now() - g_start).count();
    g_firstTitleCpuMs = bench::processCpuMs() - g_cpuStartMs;
    return kModeQuit;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source = argc > 1 ? argv[1] : bench::defaultGameFolder();
    const std::filesystem::path work = bench::enterScratchCopy(source);
    if (work.empty()) return 1;

    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    setConfigDefaults(true);
    saveConfiguration();

    const int runs = 5;
    std::vector<double> times, cpuTimes;
    for (int i = 0; i < runs; ++i) {
        headlessReset();
        restoreTopLevelScreens();
        topLevelScreens.title = titleReached;
        g_start = Clock::now();
        g_cpuStartMs = bench::processCpuMs();
        if (runGame() != 0) {
            std::fprintf(stderr, "start-up failed\n");
            return 1;
        }
        times.push_back(g_firstTitleMs);
        cpuTimes.push_back(g_firstTitleCpuMs);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("game folder: %s\n", source.c_str());
    std::printf("start-up to the first title frame (headless, %d runs): min %.1f ms, median %.1f ms, max %.1f ms\n",
                runs, times.front(), times[runs / 2], times.back());
    std::printf("processor time of the same (all threads): min %.1f ms, median %.1f ms, max %.1f ms\n",
                cpuTimes.front(), cpuTimes[runs / 2], cpuTimes.back());

    bench::leaveScratchCopy(work);
    return 0;
}
