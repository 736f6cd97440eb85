// tovaline-replay: records and plays stage runs with the game's own code on
// the headless backend.
//
//   tovaline-replay record --stage N --input SCRIPT --out FILE [--fps30] [--trace] [--keep]
//   tovaline-replay play FILE [--fps30]
//   tovaline-replay trace FILE [--fps30]
//   tovaline-replay render FILE --frames A-B --out DIR [--fps30]
//   tovaline-replay --help | --version
//
// Common options: --game-dir DIR (default: the folder of the tool when it
// is a game folder, else the game folder of this build), --stage-file FILE
// (a stage file or stage source text played in place of the stage's own
// file), --max-frames N (the window closes after N whole frames; as when a
// player closes it, the frame that sees the close counts, so the outcome
// line says frames=N+1). Runs are time-attack runs: one life, tier = stage / 20. The
// configuration file is never read or written; the settings are the
// defaults (with FRAME RATE 30FPS under --fps30).
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "app/cmdline.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "flow/state_checksum.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/text.h"
#include "replay/input_script.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "replay/run_tool.h"
#include "stage/stagemap.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string command;
    std::string file;  // replay file of play, trace and render
    std::string gameDir;
    std::string stageFile;
    std::string input;
    std::string out;
    int32_t stage = -1;
    bool fps30 = false;
    bool trace = false;  // record: print the trace lines as the run goes
    bool keep = false;   // record: save a run that did not clear as well
    int64_t maxFrames = -1;
    int32_t firstFrame = -1;
    int32_t lastFrame = -1;
};

// One JSON line describing the frame just ended.
void printTraceLine() {
    const StageLoopState& s = stageLoop;
    std::printf(
        "{\"frame\":%d,\"x\":%d,\"y\":%d,\"vx\":%d,\"vy\":%d,\"state\":%d,\"health\":%d,\"lives\":%d,"
        "\"timeLeft\":%d,\"result\":%d,\"playerResult\":%d,\"fade\":%d,\"cameraX\":%d,\"cameraY\":%d,"
        "\"input\":%d,\"attack\":%d,\"gems\":%d,\"keys\":[%d,%d,%d,%d,%d,%d,%d],\"checksum\":\"%016" PRIx64 "\"}\n",
        s.frame, playerField(fPosX), playerField(fPosY), playerField(fVelX), playerField(fVelY), playerField(fState),
        playerField(fAux7), playerField(fImageNo), playerField(fTimeLeft), s.result, playerField(fResult), s.fade,
        headerWord(kHdrCameraX), headerWord(kHdrCameraY), s.stream, playerField(fParam1), playerField(fAux10), headerWord(kHdrKeyCount),
        headerWord(kHdrKeyCount + 1), headerWord(kHdrKeyCount + 2), headerWord(kHdrKeyCount + 3),
        headerWord(kHdrKeyCount + 4), headerWord(kHdrKeyCount + 5), headerWord(kHdrKeyCount + 6), stateChecksum());
}

const char* const kUsage =
    "usage: tovaline-replay record --stage N --input SCRIPT --out FILE [--fps30] [--trace] [--keep]\n"
    "       tovaline-replay play FILE [--fps30]\n"
    "       tovaline-replay trace FILE [--fps30]\n"
    "       tovaline-replay render FILE --frames A-B --out DIR [--fps30]\n"
    "       tovaline-replay --help | --version\n"
    "options: --game-dir DIR  --stage-file FILE  --max-frames N\n"
    "play exits with 0 only when the replay clears its stage in the stored time.\n";

int usage(const char* message) {
    if (message) std::fprintf(stderr, "tovaline-replay: %s\n", message);
    std::fputs(kUsage, stderr);
    return 2;
}

bool parseArgs(int argc, char** argv, Options* o, std::string* error) {
    if (argc < 2) {
        *error = "no command";
        return false;
    }
    o->command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--fps30") {
            o->fps30 = true;
        } else if (a == "--trace") {
            o->trace = true;
        } else if (a == "--keep") {
            o->keep = true;
        } else if (a == "--game-dir") {
            if (!value(&o->gameDir)) return false;
        } else if (a == "--stage-file") {
            if (!value(&o->stageFile)) return false;
        } else if (a == "--input") {
            if (!value(&o->input)) return false;
        } else if (a == "--out") {
            if (!value(&o->out)) return false;
        } else if (a == "--stage") {
            int64_t n = 0;
            if (!value(&v) || !toolParseNumber(v, 0, 59, &n)) {
                *error = "--stage needs a stage number 0-59";
                return false;
            }
            o->stage = static_cast<int32_t>(n);
        } else if (a == "--max-frames") {
            if (!value(&v) || !toolParseNumber(v, 1, INT64_MAX, &o->maxFrames)) {
                *error = "--max-frames needs a positive number";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(&v)) return false;
            size_t dash = v.find('-');
            int64_t first = 0;
            int64_t last = 0;
            if (dash == std::string::npos || !toolParseNumber(v.substr(0, dash), 1, 1000000, &first) ||
                !toolParseNumber(v.substr(dash + 1), first, 1000000, &last)) {
                *error = "--frames needs A-B with 1 <= A <= B";
                return false;
            }
            o->firstFrame = static_cast<int32_t>(first);
            o->lastFrame = static_cast<int32_t>(last);
        } else if (!a.empty() && a[0] != '-' && o->file.empty()) {
            o->file = a;
        } else {
            *error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

// The game's start-up as far as a stage run needs it, on the headless kit.
bool startKit(const Options& o, bool images) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (kitInit(KitSettings{}) != 0) return false;
    setConfigDefaults(true);
    // Rendered frames are the Japanese game's, whatever the machine speaks.
    setTextLanguage(TextLanguage::Japanese);
    if (o.fps30) setConfigWord(kCfgFrameRate, 1);
    if (images) loadImageCatalogue();
    return true;
}

// Frame limit: the window "closes" after that many frames from now.
void limitFrames(int64_t maxFrames) {
    if (maxFrames > 0) headlessCloseAtPump(headlessPumpCount() + maxFrames);
}

// record's exit status for a run that did not clear the stage, kept or not.
constexpr int kRecordNotCleared = 3;

// Why a run ended without clearing the stage, in the words of the player.
const char* notClearedReason(int32_t result) {
    if (result == kStageGameOver) return "the heroine lost her only life";
    if (result == kStageRetry) return "the stage asked for a retry";
    return "the run stopped before the goal (PAUSE quit, or the input and its slack or --max-frames ran out)";
}

int record(const Options& o) {
    if (o.stage < 0 || o.input.empty() || o.out.empty()) return usage("record needs --stage, --input and --out");
    std::string text;
    if (!toolReadText(o.input, &text)) {
        std::fprintf(stderr, "tovaline-replay: cannot read %s\n", o.input.c_str());
        return 2;
    }
    std::vector<uint32_t> frames;
    std::string error;
    if (!parseInputScript(text, &frames, &error)) {
        std::fprintf(stderr, "tovaline-replay: %s: %s\n", o.input.c_str(), error.c_str());
        return 2;
    }
    StageRunOutcome r = toolRecordRun(o.stage, frames, o.stageFile, o.fps30, o.maxFrames,
                                      o.trace ? std::function<void()>(printTraceLine) : nullptr);
    if (!r.started) {
        std::fprintf(stderr, "tovaline-replay: stage %d could not be started\n", o.stage);
        return 2;
    }
    const bool cleared = r.result == kStageCleared;
    // A kept run that did not clear stores time 0, so nothing takes it for
    // a clear time.
    const int32_t stored = cleared ? r.clearMs : 0;
    if (!cleared) {
        toolPrintOutcome(r, stored);
        std::fprintf(stderr, "tovaline-replay: the run did not clear the stage after %d frames (result %d: %s)\n",
                     r.frames, r.result, notClearedReason(r.result));
        if (!o.keep) {
            std::fprintf(stderr, "tovaline-replay: nothing written to %s (--keep saves the run anyway)\n", o.out.c_str());
            return kRecordNotCleared;
        }
    }
    if (!saveReplayFile(o.out.c_str(), stored)) {
        if (replayBuffer.overflow) std::fprintf(stderr, "tovaline-replay: the run is too long for a replay file\n");
        std::fprintf(stderr, "tovaline-replay: cannot write %s\n", o.out.c_str());
        return 1;
    }
    if (!cleared) {
        std::fprintf(stderr, "tovaline-replay: kept in %s with stored time 0\n", o.out.c_str());
        return kRecordNotCleared;
    }
    toolPrintOutcome(r, r.clearMs);
    return 0;
}

// Loads the replay and plays it back as the demo and the time-attack
// playback do.
int playback(const Options& o, const std::function<void()>& hook, bool images, StageRunOutcome* outcome,
             int32_t* stored) {
    if (o.file.empty()) return usage("no replay file");
    if (!startKit(o, images)) return 2;
    *stored = loadReplayFile(o.file.c_str());
    if (*stored == -1 && fileSize(o.file) < 0) {
        std::fprintf(stderr, "tovaline-replay: cannot read %s\n", o.file.c_str());
        return 2;
    }
    const int32_t stage = replayBuffer.words[0];
    if (!replayStagePlayable(stage)) {
        std::fprintf(stderr, "tovaline-replay: %s holds stage %d, which cannot be played\n", o.file.c_str(), stage);
        return 2;
    }
    headlessSetPadSource([](int64_t) -> uint32_t { return 0u; });
    limitFrames(o.maxFrames > 0 ? o.maxFrames : 40000);
    setStageFrameHook(hook);
    *outcome = runTimeAttackStage(stage, true, o.stageFile.empty() ? nullptr : o.stageFile.c_str());
    setStageFrameHook(nullptr);
    if (!outcome->started) {
        std::fprintf(stderr, "tovaline-replay: stage %d could not be started\n", stage);
        return 2;
    }
    return 0;
}

int play(const Options& o) {
    StageRunOutcome r;
    int32_t stored = 0;
    int status = playback(o, nullptr, false, &r, &stored);
    if (status != 0) return status;
    toolPrintOutcome(r, stored);
    return (r.result == kStageCleared && r.clearMs == stored) ? 0 : 1;
}

int trace(const Options& o) {
    StageRunOutcome r;
    int32_t stored = 0;
    return playback(o, printTraceLine, false, &r, &stored);
}

int render(const Options& o) {
    if (o.firstFrame < 1 || o.out.empty()) return usage("render needs --frames A-B and --out DIR");
    std::error_code ec;
    fs::create_directories(o.out, ec);
    bool failed = false;
    int32_t written = 0;
    const std::string dir = o.out;
    const int32_t first = o.firstFrame;
    const int32_t last = o.lastFrame;
    // The window closes after the last stage frame wanted. Not by counting
    // frames from the start: an interlude inside the stage plays frames of
    // its own that are no stage frames.
    auto hook = [&failed, &written, dir, first, last] {
        const int32_t k = stageLoop.frame;
        if (k >= last) headlessCloseAtPump(headlessPumpCount());
        if (k < first || k > last) return;
        char name[32];
        std::snprintf(name, sizeof(name), "frame%05d.png", k);
        if (writeFramebufferPng((fs::path(dir) / name).string(), kitFramebuffer())) ++written;
        else failed = true;
    };
    StageRunOutcome r;
    int32_t stored = 0;
    int status = playback(o, hook, true, &r, &stored);
    if (status != 0) return status;
    if (failed) {
        std::fprintf(stderr, "tovaline-replay: cannot write the pictures into %s\n", dir.c_str());
        return 1;
    }
    if (written != last - first + 1) {
        std::fprintf(stderr, "tovaline-replay: the run ended after %d frames; %d of frames %d-%d written\n",
                     static_cast<int>(r.frames), static_cast<int>(written), static_cast<int>(first),
                     static_cast<int>(last));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("tovaline-replay %s\n", gameVersion());
        return 0;
    }
    Options o;
    std::string error;
    if (!parseArgs(argc, argv, &o, &error)) return usage(error.c_str());
    o.file = toolAbsolutePath(o.file);
    o.stageFile = toolAbsolutePath(o.stageFile);
    o.input = toolAbsolutePath(o.input);
    o.out = toolAbsolutePath(o.out);
    if (!toolEnterGameDir(o.gameDir, "tovaline-replay")) return 2;
    int status = 2;
    if (o.command == "record") status = record(o);
    else if (o.command == "play") status = play(o);
    else if (o.command == "trace") status = trace(o);
    else if (o.command == "render") status = render(o);
    else return usage(("unknown command " + o.command).c_str());
    kitShutdown();
    return status;
}
