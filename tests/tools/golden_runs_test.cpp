// The golden runs of the game's stages (content/runs/stageNN.*): every stage
// of the three difficulties is cleared by its recorded run, in the stored
// time, under its qualifying time, and the run's script still records the
// same replay. The four title demos are golden runs too: the build copies
// them into the game folder, and the demo flow plays them to the goal.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "flow/playflow.h"
#include "flow/runstage.h"
#include "platform/kit.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "replay_tool_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using namespace runtool;

namespace {


// Stages 0-17, 20-37 and 40-57: the three difficulties.
std::vector<int> gameStages() {
    std::vector<int> out;
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 18; ++k) out.push_back(20 * d + k);
    return out;
}


std::string stageName(int stage) {
    char name[16];
    std::snprintf(name, sizeof name, "stage%02d", stage);
    return name;
}


// A number of the outcome line, e.g. field(line, "clear_ms").
int64_t outcomeField(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    if (at == std::string::npos) return -1;
    return std::strtoll(line.c_str() + at + key.size() + 1, nullptr, 10);
}

// The demos: "demo N stage S" lines of content/runs/demos.txt.
struct Demo {
    int number;
    int stage;
};
std::vector<Demo> demoList() {
    std::vector<Demo> demos;
    std::istringstream lines(readFile(kRuns + "demos.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string demoWord, stageWord;
        Demo d{};
        if (words >> demoWord >> d.number >> stageWord >> d.stage && demoWord == "demo" && stageWord == "stage")
            demos.push_back(d);
    }
    return demos;
}

// Stages without a golden run yet (not written, or no run found so far):
// their cases are skipped, and a test below fails as soon as one gets its
// run (take it off this list).
const std::vector<int> kRunsToCome = {
};

bool runToCome(int stage) {
    for (int s : kRunsToCome)
        if (s == stage) return true;
    return false;
}


class GoldenRunTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (runToCome(GetParam())) GTEST_SKIP() << "no golden run yet";
        if (!runner_.built()) GTEST_SKIP() << "tovaline-replay not built";
        ASSERT_TRUE(runner_.ready());
    }
    Result run(const std::string& args) { return runner_.run(args); }
    Runner runner_;
};

TEST(GoldenRuns, OnlyTheRunsStillToComeAreMissing) {
    for (int stage : gameStages())
        EXPECT_EQ(fs::exists(kRuns + stageName(stage) + ".expect"), !runToCome(stage)) << "stage " << stage;
}

TEST_P(GoldenRunTest, ClearsInTheStoredTimeUnderTheQualifyingTime) {
    const int stage = GetParam();
    const std::string name = stageName(stage);
    const std::string expect = expectLine(name);
    ASSERT_FALSE(expect.empty()) << "no golden run for " << name;
    const Result r = run("play " + kRuns + name + ".rpy --stage-file " + kStages + name + ".txt");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, expect + "\n");
    EXPECT_EQ(outcomeField(expect, "stage"), stage);
    EXPECT_EQ(outcomeField(expect, "result"), kStageCleared);
    const int32_t qualifying = qualifyingSeconds(stage);
    if (qualifying > 0) {
        EXPECT_LT(outcomeField(expect, "clear_ms"), 1000 * qualifying) << name;
    }
}

TEST_P(GoldenRunTest, ScriptRecordsTheSameReplay) {
    const std::string name = stageName(GetParam());
    const std::string out = runner_.file(name + ".rpy");
    const Result r = run("record --stage " + std::to_string(GetParam()) + " --input " + kRuns + name +
                             ".txt --out " + out + " --stage-file " + kStages + name + ".txt");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, expectLine(name) + "\n");
    EXPECT_EQ(readFile(out), readFile(kRuns + name + ".rpy"));
}

INSTANTIATE_TEST_SUITE_P(Game, GoldenRunTest, ::testing::ValuesIn(gameStages()),
                         [](const ::testing::TestParamInfo<int>& info) { return stageName(info.param); });

// --- Title demos --------------------------------------------------------------

TEST(TitleDemos, FourDifferentStagesWithGoldenRuns) {
    const std::vector<Demo> demos = demoList();
    ASSERT_EQ(demos.size(), 4u);
    for (size_t i = 0; i < demos.size(); ++i) {
        EXPECT_EQ(demos[i].number, static_cast<int>(i));
        EXPECT_GE(demos[i].stage, 0);
        EXPECT_LT(demos[i].stage % 20, 18);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(demos[i].stage, demos[j].stage) << "demo " << i;
        EXPECT_FALSE(expectLine(stageName(demos[i].stage)).empty()) << "demo " << i;
    }
}

TEST(TitleDemos, TheGameFolderHoldsTheGoldenReplays) {
    if (!fs::exists(std::string(TOVALINE_GAME_DIR) + "/dat/ch20.dat")) GTEST_SKIP() << "game content not built";
    for (const Demo& d : demoList()) {
        char name[32];
        std::snprintf(name, sizeof name, "/dat/tovdemo%d.rpy", d.number);
        const std::string built = std::string(TOVALINE_GAME_DIR) + name;
        ASSERT_TRUE(fs::exists(built)) << built;
        EXPECT_EQ(readFile(built), readFile(kRuns + stageName(d.stage) + ".rpy")) << built;
    }
}

// The demo flow the idle title starts: each demo plays its stage from the
// game folder's files and reaches the goal at the golden run's clear time.
TEST(TitleDemos, TheDemoFlowPlaysEachToTheGoal) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directories(dir.file("dat"));
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    setConfigDefaults(true);
    for (const Demo& d : demoList()) {
        SCOPED_TRACE("demo " + std::to_string(d.number));
        const std::string name = stageName(d.stage);
        static int32_t block[kMapWords];
        std::string error;
        ASSERT_TRUE(parseStageText(readFile(kStages + name + ".txt"), block, &error)) << error;
        std::vector<uint8_t> bytes(kMapBytes);
        const int32_t size = encodeStageBytes(block, bytes.data());
        ASSERT_GT(size, 0);
        std::ofstream(dir.file("dat/ch" + std::to_string(d.stage + 20) + ".dat"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), size);
        char demoName[32];
        std::snprintf(demoName, sizeof demoName, "dat/tovdemo%d.rpy", d.number);
        std::ofstream(dir.file(demoName), std::ios::binary) << readFile(kRuns + name + ".rpy");

        int32_t lastResult = 0;
        int32_t lastAge = 0;
        headlessSetPadSource([](int64_t) -> uint32_t { return 0x4; });  // the live pad is ignored
        headlessCloseAtPump(headlessPumpCount() + 36000);
        setStageFrameHook([&] {
            lastResult = stageLoop.result;
            lastAge = playerField(fAge);
        });
        EXPECT_EQ(runDemo(d.number), 0);
        setStageFrameHook(nullptr);
        headlessCloseAtPump(-1);
        const std::string expect = expectLine(name);
        EXPECT_EQ(lastResult, kStageCleared);
        EXPECT_EQ(clearTimeMs(lastAge), outcomeField(expect, "clear_ms"));
    }
    kitShutdown();
}

}  // namespace
