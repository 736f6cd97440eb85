// The game's command line: every option, the relaunch arguments, and the
// screen mode of one run that never reaches the saved configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/config.h"
#include "app/startup.h"
#include "platform/kit.h"
#include "support/scratch_dir.h"

namespace {

// Puts a program name in front, because argv[0] is the program's own slot, so the cases list
// nothing but options. The vector comes in by value since the insert changes it.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tovaline");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// screenMode is -1 when no option chose one, 0 for full screen and 1 for a window; an empty
// dataDir means no folder was accepted.
struct Case {
    std::vector<const char*> args;
    CommandAction action;
    int32_t screenMode;
    const char* dataDir;
};

// Pins the order as well as the options. The first argument that settles the action ends the
// matter: "--version --bogus" is Version, while "--bogus --version" is Error. What was read before
// it stays, so "--window --fullscreen" is an Error that still holds mode 1.
TEST(CommandLine, TableOfCases) {
    const Case cases[] = {
        {{}, CommandAction::Run, -1, ""},
        {{"--help"}, CommandAction::Help, -1, ""},
        {{"-h"}, CommandAction::Help, -1, ""},
        {{"--window", "--help"}, CommandAction::Help, 1, ""},
        {{"--version"}, CommandAction::Version, -1, ""},
        {{"--window"}, CommandAction::Run, 1, ""},
        {{"--fullscreen"}, CommandAction::Run, 0, ""},
        {{"--window", "--window"}, CommandAction::Run, 1, ""},
        {{"--window", "--fullscreen"}, CommandAction::Error, 1, ""},
        {{"--data-dir", "/tmp/x"}, CommandAction::Run, -1, "/tmp/x"},
        {{"--data-dir=rel/dir", "--fullscreen"}, CommandAction::Run, 0, "rel/dir"},
        {{"--data-dir"}, CommandAction::Error, -1, ""},
        {{"--data-dir="}, CommandAction::Error, -1, ""},
        {{"--data-dir", ""}, CommandAction::Error, -1, ""},
        {{"--frobnicate"}, CommandAction::Error, -1, ""},
        {{"-w"}, CommandAction::Error, -1, ""},
        {{"stage1"}, CommandAction::Error, -1, ""},
        {{"--version", "--bogus"}, CommandAction::Version, -1, ""},
        {{"--bogus", "--version"}, CommandAction::Error, -1, ""},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const char* a : c.args) label += std::string(a) + " ";
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, c.action) << label;
        EXPECT_EQ(line.screenMode, c.screenMode) << label;
        EXPECT_EQ(line.dataDir, c.dataDir) << label;
        // The error text must be filled exactly when the action is Error, in both directions.
        EXPECT_EQ(line.error.empty(), c.action != CommandAction::Error) << label;
    }
}

TEST(CommandLine, RelaunchKeepsTheStateFolderButNotTheScreenMode) {
    // A window option alone leaves nothing to pass on, so the list is empty.
    EXPECT_TRUE(relaunchArguments(parse({"--window"})).empty());
    const std::vector<std::string> expected = {"--data-dir", "/home/p/saves"};
    EXPECT_EQ(relaunchArguments(parse({"--fullscreen", "--data-dir", "/home/p/saves"})), expected);
}

TEST(CommandLine, UsageNamesEveryOptionAndTheVersionIsSet) {
    const std::string usage = commandLineUsage();
    for (const char* option : {"--help", "--version", "--window", "--fullscreen", "--data-dir"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_STRNE(gameVersion(), "0");
}

// The screen mode of one run picks the window but the saved SCREEN MODE
// word stays what it was; on a first run it answers the screen-mode
// question without a dialog.
TEST(CommandLine, ScreenModeOfOneRunIsNeverSaved) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    for (int32_t stored : {0, 1}) {
        for (int32_t thisRun : {0, 1}) {
            setConfigDefaults(stored == 1);
            ASSERT_GT(saveConfiguration(), 0);
            // Set before the load, so that the load and the save that may follow it both run with
            // the option in force. With stored 0 and thisRun 1 the window is chosen here, yet the
            // word read back below must still be 0.
            screenModeForThisRun = thisRun;
            ASSERT_GT(loadConfiguration(), 0);
            EXPECT_EQ(kitSettingsFromConfig().windowed, thisRun == 1);
            ASSERT_GT(saveConfiguration(), 0);
            // The option is cleared before the last load; otherwise the check could see this run's
            // mode instead of the file's word.
            screenModeForThisRun = -1;
            ASSERT_GT(loadConfiguration(), 0);
            EXPECT_EQ(configWord(kCfgScreenMode), stored) << stored << " " << thisRun;
            EXPECT_EQ(kitSettingsFromConfig().windowed, stored == 1);
        }
    }
    // First run: no file, and the option answers the question.
    for (int32_t thisRun : {0, 1}) {
        // The file left by the previous pass would make this an ordinary load, not a first run.
        std::remove(dir.file("qkconfig.cfg").c_str());
        headlessReset();
        screenModeForThisRun = thisRun;
        ASSERT_GT(loadConfiguration(), 0);
        EXPECT_TRUE(headlessMessageBoxes().empty());
        EXPECT_EQ(configWord(kCfgScreenMode), thisRun);
    }
    // This is a global, so -1 is put back for the tests that run later in the same process.
    screenModeForThisRun = -1;
}

}  // namespace
