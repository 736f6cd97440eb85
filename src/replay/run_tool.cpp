/*
 * Helpers for command-line run tools: finding and entering the game folder, reading and writing
 * text, parsing numbers, and recording a run on the headless kit. Entering the game folder changes
 * the working folder of the whole process, so relative paths from the user need toolAbsolutePath
 * before toolEnterGameDir.
 */
#include "replay/run_tool.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/config.h"
#include "flow/runstage.h"
#include "platform/kit.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSlackFrames = 1200;  // room for the fade and the time-attack ending

}  // namespace

std::string toolAbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.string();
}

std::string toolDefaultGameDir() {
    const std::string folder = programFolder();
    if (folder.empty()) return "game";
    if (isGameFolder(folder)) return folder;
    // An installed tool finds the installed game's content.
    const std::string installed = installedContentFolder(folder);
    if (isGameFolder(installed)) return installed;
    // The folder itself, without the trailing separator.
    std::error_code ec;
    for (fs::path dir = fs::path(folder).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "game", ec)) return (dir / "game").string();
        // The root is its own parent, so without this stop the climb would never end.
        if (dir == dir.parent_path()) break;
    }
    return "game";
}

bool toolEnterGameDir(const std::string& dir, const char* tool) {
    const std::string gameDir = dir.empty() ? toolDefaultGameDir() : dir;
    std::error_code ec;
    fs::current_path(gameDir, ec);
    if (ec) std::fprintf(stderr, "%s: cannot enter the game folder %s\n", tool, gameDir.c_str());
    // An installed game's content is only read, never rewritten. It is the
    // folder the game itself would take from this program's folder.
    const std::string folder = programFolder();
    // A separate error code: a failed comparison, as when there is no installed folder, must not
    // turn a successful entry into a failure.
    std::error_code same;
    if (!ec && !folder.empty() && fs::equivalent(gameDir, installedContentFolder(folder), same))
        setGamePaths(GameLayout::Installed, "", "");
    return !ec;
}

bool toolReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool toolWriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool toolParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "12x" fails as a whole instead of giving 12.
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

StageRunOutcome toolRecordRun(int32_t stage, const std::vector<uint32_t>& pads, const std::string& stageFile,
                              bool fps30, int64_t maxFrames, const std::function<void()>& hook) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    StageRunOutcome r;
    if (kitInit(KitSettings{}) != 0) return r;
    setConfigDefaults(true);
    // Set after the defaults, which would otherwise overwrite it.
    if (fps30) setConfigWord(kCfgFrameRate, 1);
    // Pad words count from this pump, not from zero: with a base of 5, pump 7 reads pads[2].
    const int64_t base = headlessPumpCount();
    // The list is captured by value because the kit keeps running after this function returns.
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    // With no frame limit, 300 pad words close the window at base + 1500.
    headlessCloseAtPump(base + (maxFrames > 0 ? maxFrames : static_cast<int64_t>(pads.size()) + kSlackFrames));
    setStageFrameHook(hook);
    r = runTimeAttackStage(stage, false, stageFile.empty() ? nullptr : stageFile.c_str());
    // Removes the hook, so that a later run does not call into a caller that has finished.
    setStageFrameHook(nullptr);
    return r;
}

void toolPrintOutcome(const StageRunOutcome& r, int32_t storedMs) {
    std::printf("stage=%d frames=%d result=%d clear_ms=%d stored_ms=%d checksum=%016" PRIx64 "\n", r.stage, r.frames,
                r.result, r.clearMs, storedMs, r.checksum);
}
