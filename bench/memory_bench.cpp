// Memory of the game with its folder loaded: the real start-up on the
// headless backend (configuration, kit, images, effects and voices, music)
// up to the first title frame, then the peak and current resident set of
// the process (VmHWM, VmRSS), and the same before anything was loaded.
// Usage: memory_bench [GAME_FOLDER] (default: the game folder of this build).
// The folder is copied to a temporary place first, since loading rewrites
// the image files' first bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/config.h"
#include "app/startup.h"
#include "app/toploop.h"
#include "bench_game_folder.h"
#include "platform/kit.h"

namespace {

// A "VmXXX:  1234 kB" line of /proc/self/status, in kB; -1 when missing.
long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::strtol(line + n + 1, nullptr, 10);
    std::fclose(f);
    return kb;
}

int titleReached() { return kModeQuit; }

}  // namespace

int main(int argc, char** argv) {
    const std::string source = argc > 1 ? argv[1] : bench::defaultGameFolder();
    const std::filesystem::path work = bench::enterScratchCopy(source);
    if (work.empty()) return 1;

    const long before = statusKb("VmRSS");
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    setConfigDefaults(true);
    saveConfiguration();
    restoreTopLevelScreens();
    topLevelScreens.title = titleReached;
    const int status = runGame();
    std::printf("game folder: %s\n", source.c_str());
    std::printf("resident set before loading: %.1f MB\n", before / 1024.0);
    std::printf("on the first title frame (headless): peak %.1f MB (VmHWM); %.1f MB after shutting down (VmRSS)%s\n",
                statusKb("VmHWM") / 1024.0, statusKb("VmRSS") / 1024.0, status == 0 ? "" : "  (START-UP FAILED)");

    bench::leaveScratchCopy(work);
    return status == 0 ? 0 : 1;
}
