// Program entry of the game on the SDL2 backend. The game finds its content
// beside the executable (a self-contained game folder) or where the install
// directories put it (../share/tovaline from PREFIX/games by default; an
// installed game) and keeps settings and replays in
// the game folder or the player's data folder respectively.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/language.h"
#include "app/startup.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "platform/sys.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = sysArguments(argc, argv);
    std::vector<const char*> words;
    for (const std::string& a : arguments) words.push_back(a.c_str());
    CommandLine line = parseCommandLine(static_cast<int>(words.size()), words.data());
    switch (line.action) {
        case CommandAction::Help:
            std::fputs(commandLineUsage(), stdout);
            return 0;
        case CommandAction::Version:
            std::printf("tovaline %s\n", gameVersion());
            return 0;
        case CommandAction::Error:
            std::fprintf(stderr, "tovaline: %s\n%s", line.error.c_str(), commandLineUsage());
            return 2;
        case CommandAction::Run:
            break;
    }
    // A relaunch may start in another working folder than this run did.
    if (!line.dataDir.empty()) line.dataDir = sysAbsolutePath(line.dataDir);
    // A state folder that cannot be used, or one another copy of the game
    // holds, has been reported; the game goes on without saving.
    if (setUpGamePaths(programFolder(), line.dataDir) == 0) lockStateFolder();
    // Before the first-run question, which is asked in this language too.
    loadLanguageSetting();
    screenModeForThisRun = line.screenMode;
    kitSetRelaunchArguments(relaunchArguments(line));
    kitSelectBackend(KitBackend::Sdl);
    const int result = runGame();
    // Cancelled before anything was saved (or the kit could not start).
    if (result < 0) leaveStateFolderAsFound();
    return result;
}
