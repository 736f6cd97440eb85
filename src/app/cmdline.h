// The game's command line: tovaline [--window | --fullscreen]
// [--data-dir DIR] | --help | --version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CommandAction { Run, Help, Version, Error };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    int32_t screenMode = -1;  // this run only: 0 full screen, 1 window, -1 as stored
    std::string dataDir;      // the state folder, when given
    std::string error;        // what was wrong, for CommandAction::Error
};

// The SCREEN MODE of this run when the command line named one (0 full
// screen, 1 window), else -1. It is never stored.
extern int32_t screenModeForThisRun;

CommandLine parseCommandLine(int argc, const char* const* argv);
const char* commandLineUsage();
const char* gameVersion();
// What a relaunch passes on: the state folder, not the screen mode (the
// player has just chosen one in CONFIG).
std::vector<std::string> relaunchArguments(const CommandLine& line);
