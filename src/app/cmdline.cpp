/*
 * Turns the program's arguments into a CommandLine, stopping at the first help, version or bad
 * argument. Parsing sets no global: loadConfiguration sees a chosen mode only through
 * screenModeForThisRun, which has to be set before that call. relaunchArguments turns a result
 * back into words that parse to the same folder.
 */
#include "app/cmdline.h"

#ifndef TOVALINE_VERSION
#define TOVALINE_VERSION "0"
#endif

int32_t screenModeForThisRun = -1;

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Options read before the error stay set in the result, so action must be checked first.
    auto fail = [&line](const std::string& why) {
        line.action = CommandAction::Error;
        line.error = why;
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        // Order matters: "--help --bogus" gives Help, "--bogus --help" gives Error.
        if (a == "--help" || a == "-h") {
            line.action = CommandAction::Help;
            return line;
        }
        if (a == "--version") {
            line.action = CommandAction::Version;
            return line;
        }
        if (a == "--window" || a == "--fullscreen") {
            const int32_t mode = a == "--window" ? 1 : 0;
            // Repeating the same option passes; only 0 against 1 fails.
            if (line.screenMode >= 0 && line.screenMode != mode) return fail("--window and --fullscreen together");
            line.screenMode = mode;
        } else if (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0) {
            std::string dir;
            if (a == "--data-dir") {
                if (i + 1 >= argc || !argv[i + 1]) return fail("--data-dir needs a folder");
                // Advancing i keeps the loop from reading the folder as an option; even "--help"
                // here is a folder name.
                dir = argv[++i];
            } else {
                // "--data-dir=" has 11 characters, so "--data-dir=saves" leaves "saves".
                dir = a.substr(11);
            }
            if (dir.empty()) return fail("--data-dir needs a folder");
            line.dataDir = dir;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return line;
}

const char* commandLineUsage() {
    return "usage: tovaline [--window | --fullscreen] [--data-dir DIR]\n"
           "       tovaline --help | --version\n"
           "  --window        play in a window this time (the saved setting is kept)\n"
           "  --fullscreen    play full screen this time (the saved setting is kept)\n"
           "  --data-dir DIR  keep settings, replays and edited stages in DIR\n"
           "  --help          show this text\n"
           "  --version       show the game's version\n";
}

const char* gameVersion() { return TOVALINE_VERSION; }

std::vector<std::string> relaunchArguments(const CommandLine& line) {
    if (line.dataDir.empty()) return {};
    return {"--data-dir", line.dataDir};
}
