// The golden runs of content/runs played through the game's own code on the
// headless kit: each must play back to the frame count, clear time and
// final state checksum of its .expect line, and its input script recorded
// again must give the same replay file byte for byte. A change that alters
// them is a change of game logic and must be deliberate (the .expect files
// say how to record them again).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "flow/runstage.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "replay/input_script.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "support/scratch_dir.h"

namespace golden {

inline const std::string kRuns = std::string(TOVALINE_SOURCE_DIR) + "/content/runs/";
inline const std::string kStages = std::string(TOVALINE_SOURCE_DIR) + "/content/stages/";

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a run's .expect file names.
struct Golden {
    std::string name;
    std::string stageFile;
    std::string script;
    bool fps30 = false;
    std::string expect;
};

inline Golden readGolden(const std::string& name) {
    Golden g;
    g.name = name;
    std::istringstream lines(readFile(kRuns + name + ".expect"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "stage-file") g.stageFile = kStages + value;
        else if (key == "script") g.script = kRuns + value;
        else if (key == "fps30") g.fps30 = value == "yes";
        else if (key == "expect") g.expect = value;
    }
    return g;
}

// The line tovaline-replay play prints for the outcome.
inline std::string outcomeLine(const StageRunOutcome& r, int32_t stored) {
    char line[160];
    std::snprintf(line, sizeof line, "stage=%d frames=%d result=%d clear_ms=%d stored_ms=%d checksum=%016llx", r.stage,
                  r.frames, r.result, r.clearMs, stored, static_cast<unsigned long long>(r.checksum));
    return line;
}

// The headless kit at its default settings, input from a list of raw pad
// words (frame 1 first), and a frame limit in case a run never ends.
inline void startRun(bool fps30, std::vector<uint32_t> pads) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (!kitIsUp()) kitInit(KitSettings{});
    setConfigDefaults(true);
    setConfigWord(kCfgFrameRate, fps30 ? 1 : 0);
    const int64_t base = headlessPumpCount();
    headlessSetPadSource([pads, base](int64_t pump) -> uint32_t {
        const int64_t k = pump - base;
        return (k >= 0 && k < static_cast<int64_t>(pads.size())) ? pads[static_cast<size_t>(k)] : 0u;
    });
    headlessCloseAtPump(base + 40000);
}

// Plays the stored replay back on a kit started with startRun; *stored
// gets its stored time.
inline StageRunOutcome playBack(const Golden& g, int32_t* stored) {
    *stored = loadReplayFile((kRuns + g.name + ".rpy").c_str());
    return runTimeAttackStage(replayBuffer.words[0], true, g.stageFile.c_str());
}

inline void expectPlaysBackAsStored(const Golden& g) {
    ASSERT_FALSE(g.expect.empty()) << g.name << ".expect has no expect line";
    startRun(g.fps30, {});
    int32_t stored = 0;
    const StageRunOutcome r = playBack(g, &stored);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(outcomeLine(r, stored), g.expect);
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.clearMs, stored);
}

inline void expectScriptRecordsTheSameFile(const Golden& g) {
    std::vector<uint32_t> pads;
    std::string error;
    ASSERT_TRUE(parseInputScript(readFile(g.script), &pads, &error)) << error;
    const std::string stored = readFile(kRuns + g.name + ".rpy");
    ASSERT_GE(stored.size(), 20u);
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(stored[static_cast<size_t>(i)])); };
    const int32_t stage = static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    ScratchDir scratch;
    ASSERT_TRUE(scratch.ok());
    startRun(g.fps30, pads);
    const StageRunOutcome r = runTimeAttackStage(stage, false, g.stageFile.c_str());
    ASSERT_EQ(r.result, 3);
    ASSERT_TRUE(saveReplayFile(scratch.file("again.rpy").c_str(), r.clearMs));
    EXPECT_EQ(readFile(scratch.file("again.rpy")), stored);
    EXPECT_EQ(outcomeLine(r, r.clearMs), g.expect) << "a live run ends on the same state as its playback";
}

}  // namespace golden
