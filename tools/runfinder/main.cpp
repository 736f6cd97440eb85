// runfinder: searches a stage run that reaches the goal, and draws stage
// maps with their markers and a run's route.
//
//   runfinder find --stage N [--stage-file F] --script OUT.txt --replay OUT.rpy
//                  [--beam B] [--chunk C] [--max-frames N] [--via COL,ROW]...
//                  [--prefix SCRIPT] [--verbose]
//   runfinder picture --stage N [--stage-file F] --out MAP.png [--run REPLAY]
//   runfinder nav --stage N [--stage-file F]
//
// Common option: --game-dir DIR (default: the game folder of this build).
// `find` plays the stage headless as a time-attack run (one life, tier
// stage / 20) and searches the held buttons chunk by chunk with a beam
// search; the run it finds is played once more through the game's own
// stage loop, and only a run that clears there is written: the input script
// (the format `tovaline-replay record` reads) and the replay file.
// `nav` prints the distances the search steers by, cell by cell.
// `--prefix` plays a hand-written script first and searches on from its
// end; `--via` names cells (column, row) the run must pass in order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "flow/state_checksum.h"
#include "picture.h"
#include "platform/kit.h"
#include "replay/input_script.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "replay/run_tool.h"
#include "script_io.h"
#include "search.h"
#include "sim.h"

namespace {

struct Options {
    std::string command;
    int32_t stage = -1;
    std::string stageFile;
    std::string script;
    std::string replay;
    std::string prefix;
    std::string out;
    std::string run;
    std::string gameDir;
    SearchOptions search;
};

int usage(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "runfinder: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: runfinder find --stage N [--stage-file F] --script OUT.txt --replay OUT.rpy\n"
                 "                      [--beam B] [--chunk C] [--max-frames N] [--via COL,ROW]... [--prefix SCRIPT]\n"
                 "                      [--verbose]\n"
                 "       runfinder picture --stage N [--stage-file F] --out MAP.png [--run REPLAY]\n"
                 "       runfinder nav --stage N [--stage-file F]\n"
                 "options: --game-dir DIR\n");
    return 2;
}

bool parseNumber(const std::string& text, int64_t lo, int64_t hi, int32_t* out) {
    int64_t v = 0;
    if (!toolParseNumber(text, lo, hi, &v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool parseArgs(int argc, char** argv, Options* o, std::string* error) {
    if (argc < 2) {
        *error = "no command";
        return false;
    }
    o->command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--stage") {
            if (!value(&v) || !parseNumber(v, 0, 59, &o->stage)) return *error = "--stage needs 0-59", false;
        } else if (a == "--stage-file") {
            if (!value(&o->stageFile)) return false;
        } else if (a == "--script") {
            if (!value(&o->script)) return false;
        } else if (a == "--replay") {
            if (!value(&o->replay)) return false;
        } else if (a == "--prefix") {
            if (!value(&o->prefix)) return false;
        } else if (a == "--out") {
            if (!value(&o->out)) return false;
        } else if (a == "--run") {
            if (!value(&o->run)) return false;
        } else if (a == "--game-dir") {
            if (!value(&o->gameDir)) return false;
        } else if (a == "--beam") {
            if (!value(&v) || !parseNumber(v, 1, 4096, &o->search.beam)) return *error = "--beam needs 1-4096", false;
        } else if (a == "--chunk") {
            if (!value(&v) || !parseNumber(v, 1, 120, &o->search.chunk)) return *error = "--chunk needs 1-120", false;
        } else if (a == "--max-frames") {
            if (!value(&v) || !parseNumber(v, 1, 35000, &o->search.maxFrames))
                return *error = "--max-frames needs 1-35000", false;
        } else if (a == "--via") {
            int32_t col = 0, row = 0;
            if (!value(&v)) return false;
            const size_t comma = v.find(',');
            if (comma == std::string::npos || !parseNumber(v.substr(0, comma), 0, 8175, &col) ||
                !parseNumber(v.substr(comma + 1), 0, 8175, &row))
                return *error = "--via needs COL,ROW", false;
            o->search.via.push_back(NavTarget{col * 64 + 32, row * 64 + 32});
        } else if (a == "--verbose") {
            o->search.verbose = true;
        } else {
            *error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

int find(const Options& o) {
    if (o.stage < 0 || o.script.empty() || o.replay.empty()) return usage("find needs --stage, --script and --replay");
    std::vector<uint32_t> prefix;
    if (!o.prefix.empty()) {
        std::string text, error;
        if (!toolReadText(o.prefix, &text)) return std::fprintf(stderr, "runfinder: cannot read %s\n", o.prefix.c_str()), 2;
        if (!parseInputScript(text, &prefix, &error))
            return std::fprintf(stderr, "runfinder: %s: %s\n", o.prefix.c_str(), error.c_str()), 2;
    }
    if (!simStart(o.stage, o.stageFile, false)) {
        std::fprintf(stderr, "runfinder: stage %d could not be started\n", o.stage);
        return 2;
    }
    for (size_t i = 0; i < prefix.size() && !simFinished();) i += static_cast<size_t>(std::max(1, simStep(prefix[i])));
    SearchResult found;
    const bool cleared = searchRun(o.search, prefix, &found);
    simStop();
    std::string header = "# Stage " + std::to_string(o.stage) + ", found by runfinder";
    if (!o.prefix.empty()) header += " after a hand-written opening";
    header += ".\n";
    if (!cleared) {
        const std::string partial = o.script + ".partial";
        toolWriteText(partial, formatInputScript(found.pads, header + "# Did not reach the goal: the best run found.\n"));
        std::fprintf(stderr, "runfinder: no run reached the goal; the best attempt is in %s\n", partial.c_str());
        return 1;
    }
    // Played once more through the game's own stage loop, as `tovaline-replay
    // record` does; the ReplayBuffer of a cleared run is what is saved.
    StageRunOutcome r = toolRecordRun(o.stage, found.pads, o.stageFile, false, 0, nullptr);
    toolPrintOutcome(r, r.result == kStageCleared ? r.clearMs : 0);
    if (!r.started || r.result != kStageCleared) {
        kitShutdown();
        toolWriteText(o.script + ".partial", formatInputScript(found.pads, header));
        std::fprintf(stderr, "runfinder: the found run did not clear when played through the stage loop\n");
        return 1;
    }
    const bool saved = saveReplayFile(o.replay.c_str(), r.clearMs);
    kitShutdown();
    if (!saved || !toolWriteText(o.script, formatInputScript(found.pads, header))) {
        std::fprintf(stderr, "runfinder: cannot write %s or %s\n", o.script.c_str(), o.replay.c_str());
        return 1;
    }
    return 0;
}

int nav(const Options& o) {
    if (o.stage < 0) return usage("nav needs --stage");
    if (!simStart(o.stage, o.stageFile, false)) return usage("the stage could not be started");
    printNavMap();
    simStop();
    return 0;
}

int picture(const Options& o) {
    if (o.stage < 0 || o.out.empty()) return usage("picture needs --stage and --out");
    return drawStagePicture(o.stage, o.stageFile, o.run, o.out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseArgs(argc, argv, &o, &error)) return usage(error);
    for (std::string* path : {&o.stageFile, &o.script, &o.replay, &o.prefix, &o.out, &o.run})
        *path = toolAbsolutePath(*path);
    if (!toolEnterGameDir(o.gameDir, "runfinder")) return 2;
    if (o.command == "find") return find(o);
    if (o.command == "picture") return picture(o);
    if (o.command == "nav") return nav(o);
    return usage("unknown command " + o.command);
}
