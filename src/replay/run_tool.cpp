#include "replay/run_tool.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/config.h"
#include "flow/runstage.h"
#include "platform/files.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "platform/sys.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSlackFrames = 1200;  // room for the fade and the time-attack ending
constexpr size_t kMaxTextBytes = size_t{256} << 20;  // input scripts are a few hundred kilobytes at most

}  // namespace

std::string toolAbsolutePath(const std::string& path) { return sysAbsolutePath(path); }

std::string toolDefaultGameDir() {
    const std::string folder = programFolder();
    if (folder.empty()) return "game";
    if (isGameFolder(folder)) return folder;
    // An installed tool finds the installed game's content.
    const std::string installed = installedContentFolder(folder);
    if (isGameFolder(installed)) return installed;
    // The folder itself, without the trailing separator.
    for (fs::path dir = sysPath(folder).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        const std::string game = sysPathText(dir / "game");
        if (sysPathKind(game) == SysPathKind::Folder) return game;
        if (dir == dir.parent_path()) break;
    }
    return "game";
}

bool toolEnterGameDir(const std::string& dir, const char* tool) {
    const std::string gameDir = dir.empty() ? toolDefaultGameDir() : dir;
    if (!sysEnterFolder(gameDir)) {
        std::fprintf(stderr, "%s: cannot enter the game folder %s\n", tool, gameDir.c_str());
        return false;
    }
    // An installed game's content is only read, never rewritten. It is the
    // folder the game itself would take from this program's folder.
    const std::string folder = programFolder();
    std::error_code same;
    if (!folder.empty() && fs::equivalent(sysPath(gameDir), sysPath(installedContentFolder(folder)), same))
        setGamePaths(GameLayout::Installed, "", "");
    return true;
}

bool toolReadText(const std::string& path, std::string* text) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, kMaxTextBytes, &bytes)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool toolWriteText(const std::string& path, const std::string& text) {
    FILE* out = sysOpenFile(path, "wb");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

bool toolParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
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
    if (fps30) setConfigWord(kCfgFrameRate, 1);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    headlessCloseAtPump(base + (maxFrames > 0 ? maxFrames : static_cast<int64_t>(pads.size()) + kSlackFrames));
    setStageFrameHook(hook);
    r = runTimeAttackStage(stage, false, stageFile.empty() ? nullptr : stageFile.c_str());
    setStageFrameHook(nullptr);
    return r;
}

void toolPrintOutcome(const StageRunOutcome& r, int32_t storedMs) {
    std::printf("stage=%d frames=%d result=%d clear_ms=%d stored_ms=%d checksum=%016" PRIx64 "\n", r.stage, r.frames,
                r.result, r.clearMs, storedMs, r.checksum);
}
