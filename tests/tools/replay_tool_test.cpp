// tovaline-replay, the headless run tool, run as a program: play, trace,
// record and render on the golden runs of content/runs, and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay_tool_runner.h"

namespace fs = std::filesystem;
using namespace runtool;

namespace {

// Googletest builds a new fixture for each test, so each has its own Runner and scratch folder,
// and files written by one test cannot reach another.
class ReplayToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the tool reports skips, not failures.
        if (!runner_.built()) GTEST_SKIP() << "tovaline-replay not built";
        ASSERT_TRUE(runner_.ready());
    }
    Result run(const std::string& args) { return runner_.run(args); }
    Runner runner_;
};

TEST_F(ReplayToolTest, PlayPrintsTheStoredOutcomeOfEveryGoldenRun) {
    // options starts with a space because it is appended straight after the stage file name. The
    // flames stage is played twice, without and with --fps30, each time against a golden run of
    // its own.
    struct Case {
        const char* name;
        const char* stage;
        const char* options;
    } cases[] = {{"test_course", "test_run_course.txt", ""},
                 {"test_flames", "test_run_flames.txt", ""},
                 {"test_flames_30fps", "test_run_flames.txt", " --fps30"}};
    for (const Case& c : cases) {
        Result r = run("play " + kRuns + c.name + ".rpy --stage-file " + kStages + c.stage + c.options);
        EXPECT_EQ(r.status, 0) << c.name;
        // expectLine drops the "expect " prefix and the line end, so the newline is put back: the
        // tool must print this one line and nothing else.
        EXPECT_EQ(r.out, expectLine(c.name) + "\n") << c.name;
    }
    EXPECT_FALSE(fs::exists(runner_.file("game/qkconfig.cfg"))) << "the configuration file is left alone";
}

TEST_F(ReplayToolTest, PlayFailsWhenTheClearTimeDiffersFromTheStoredOne) {
    std::string bytes = readFile(kRuns + "test_course.rpy");
    // The words are stored low byte first, so byte 4 is the low byte of word 1. Here it goes from
    // 118 to 119 without a carry, which turns 11382 into 11383.
    bytes[4] = static_cast<char>(bytes[4] + 1);  // word 1: the stored time
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the tool opens it.
    std::ofstream(runner_.file("tampered.rpy"), std::ios::binary) << bytes;
    Result r = run("play " + runner_.file("tampered.rpy") + " --stage-file " + kStages + "test_run_course.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("result=3 clear_ms=11382 stored_ms=11383"), std::string::npos) << r.out;
}

TEST_F(ReplayToolTest, TraceWritesOneLinePerFrameEndingOnTheFinalChecksum) {
    const std::string expect = expectLine("test_flames");
    Result r = run("trace " + kRuns + "test_flames.rpy --stage-file " + kStages + "test_run_flames.txt");
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // count goes up before the check, so frames must be numbered from 1 without a gap. rfind
        // at position 0 is a starts-with test, and the comma keeps frame 1 from matching frame 10.
        ASSERT_EQ(line.rfind("{\"frame\":" + std::to_string(count) + ",", 0), 0u) << line;
        for (const char* key : {"\"x\":", "\"vy\":", "\"state\":", "\"health\":", "\"lives\":", "\"timeLeft\":",
                                "\"result\":", "\"cameraX\":", "\"cameraY\":", "\"checksum\":"})
            ASSERT_NE(line.find(key), std::string::npos) << key;
        last = line;
    }
    // The number of trace lines must be the stored frame count; the space after it keeps 12 from
    // matching 120.
    EXPECT_EQ(expect.find("frames=" + std::to_string(count) + " "), expect.find("frames="));
    // Skips the 9 characters of "checksum=" and takes the rest of the line, so the checksum has to
    // be the last field of the stored line.
    const std::string sum = expect.substr(expect.find("checksum=") + 9);
    EXPECT_NE(last.find("\"checksum\":\"" + sum + "\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"result\":3"), std::string::npos);
}

TEST_F(ReplayToolTest, RecordFromTheScriptWritesTheGoldenFile) {
    const std::string out = runner_.file("course.rpy");
    Result r = run("record --stage 1 --input " + kRuns + "test_course.txt --out " + out + " --stage-file " + kStages +
                   "test_run_course.txt");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expectLine("test_course") + "\n");
    EXPECT_EQ(readFile(out), readFile(kRuns + "test_course.rpy"));
}

// A run that does not clear prints its outcome and ends with status 3:
// nothing is written unless --keep asks for it, and a kept run plays back
// with stored time 0. --max-frames cuts a run short the same way.
TEST_F(ReplayToolTest, RecordThatDoesNotClearSaysSoAndKeepsOnlyWhenAsked) {
    // A bare 60 is sixty frames with no key held; PAUSE on the frame after them quits the run.
    std::ofstream(runner_.file("idle.txt")) << "# stand still, then quit\n60\n1 PAUSE\n";
    std::ofstream(runner_.file("walk.txt")) << "600 RIGHT\n";
    struct Case {
        const char* name;
        std::string args;
        bool keep;
    } cases[] = {
        {"quit", "--input " + runner_.file("idle.txt"), false},
        {"quit, kept", "--input " + runner_.file("idle.txt") + " --keep", true},
        {"cut short, kept", "--input " + runner_.file("walk.txt") + " --max-frames 100 --keep", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = runner_.file("kept.rpy");
        // All three cases write to one file name, so a file kept by an earlier case would pass for
        // this one's output. remove does not fail when there is no file.
        fs::remove(out);
        Result r = run("record --stage 1 " + c.args + " --out " + out + " --stage-file " + kStages +
                       "test_run_course.txt");
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out.rfind("stage=1 frames=", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("result=-1"), std::string::npos) << r.out;
        EXPECT_EQ(fs::exists(out), c.keep);
        if (!c.keep) continue;
        Result back = run("play " + out + " --stage-file " + kStages + "test_run_course.txt");
        EXPECT_EQ(back.status, 1) << "a kept run is not a clear";
        EXPECT_NE(back.out.find("stored_ms=0 "), std::string::npos) << back.out;
    }
}

TEST_F(ReplayToolTest, RenderWritesTheChosenFramesAsPictures) {
    const std::string dir = runner_.file("frames");
    Result r = run("render " + kRuns + "test_flames.rpy --frames 40-42 --out " + dir + " --stage-file " + kStages +
                   "test_run_flames.txt");
    ASSERT_EQ(r.status, 0);
    for (int k = 40; k <= 42; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%05d.png", k);
        const std::string png = readFile(dir + name);
        // A missing picture reads as an empty string, on which substr(1, 3) would throw, so this
        // check has to be fatal. The PNG signature is eight bytes long, and its letters follow one
        // leading byte.
        ASSERT_GE(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
    EXPECT_FALSE(fs::exists(dir + "/frame00039.png"));
    EXPECT_FALSE(fs::exists(dir + "/frame00043.png"));
}

// Frames are stage frames: the final stage's interlude (past stage frame
// 1400) plays frames of its own, and the frames after it are still written.
// A range the run never reaches is a failure, not an empty success.
TEST_F(ReplayToolTest, RenderCountsStageFramesAcrossAnInterludeAndFailsPastTheEnd) {
    const std::string dir = runner_.file("late");
    Result r = run("render " + kRuns + "stage57.rpy --frames 1450-1451 --out " + dir + " --stage-file " + kStages +
                   "stage57.txt");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir + "/frame01450.png"));
    EXPECT_TRUE(fs::exists(dir + "/frame01451.png"));
    EXPECT_FALSE(fs::exists(dir + "/frame01452.png"));

    const std::string past = runner_.file("past");
    r = run("render " + kRuns + "test_flames.rpy --frames 30000-30001 --out " + past + " --stage-file " + kStages +
            "test_run_flames.txt");
    // Status 1, not 2: the arguments are well formed, and only playing the run shows that it ends
    // before frame 30000.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_FALSE(fs::exists(past + "/frame30000.png"));
}

// A tool that sits in a game folder (dat/ and se/ beside it, as in the
// Windows zip) plays that folder's game without --game-dir, whatever the
// working folder.
TEST_F(ReplayToolTest, ToolInAGameFolderPlaysThatGame) {
    const fs::path folder = runner_.file("unzipped");
    fs::create_directories(folder / "dat");
    fs::create_directories(folder / "se");
    const fs::path copy = folder / fs::path(runner_.tool()).filename();
    fs::copy_file(runner_.tool(), copy);
    const std::string args = "play " + kRuns + "stage01.rpy";

    std::string out;
    // runProgram is called directly because run() would add --game-dir, the option this test must
    // do without.
    EXPECT_EQ(runProgram(copy.string(), args, &out), 2) << "stage 1 is not in that folder yet: " << out;
    // Stage 1 is read from ch21.dat: the file number is the stage number plus 20.
    fs::copy_file(fs::path(TOVALINE_GAME_DIR) / "dat" / "ch21.dat", folder / "dat" / "ch21.dat");
    out.clear();
    EXPECT_EQ(runProgram(copy.string(), args, &out), 0);
    std::string fromBuild;
    ASSERT_EQ(runProgram(runner_.tool(), args + " --game-dir " + TOVALINE_GAME_DIR, &fromBuild), 0);
    EXPECT_EQ(out, fromBuild);
}

TEST_F(ReplayToolTest, BadUseIsRefusedWithStatusTwo) {
    std::ofstream(runner_.file("bad.txt")) << "10 RIGHT+FLY\n";
    std::vector<int32_t> words(20, 0);
    words[0] = 77;  // no such stage
    std::ofstream(runner_.file("stage77.rpy"), std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    // Status 2 means the command cannot be carried out as given: no command or an unknown one, a
    // missing or unknown option, a stage number out of range, a reversed frame range, an unusable
    // script or run file. It stays apart from 1, a failed play or render, and 3, a recording that
    // does not clear.
    const std::string cases[] = {
        "",
        "fly",
        "play",
        "play " + runner_.file("missing.rpy"),
        "play " + runner_.file("stage77.rpy"),
        "record --input x --out y",
        "record --stage 60 --input x --out y",
        "record --stage 1 --input " + runner_.file("bad.txt") + " --out " + runner_.file("y.rpy"),
        "render " + kRuns + "test_flames.rpy --frames 9-3 --out " + runner_.file("f"),
        "play " + kRuns + "test_flames.rpy --bogus",
    };
    // run() adds --game-dir even to the empty string, so the first case gives the tool an option
    // but no command.
    for (const std::string& args : cases) EXPECT_EQ(run(args).status, 2) << args;
}

}  // namespace
