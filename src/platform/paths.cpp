// The layout decision and the mapping of game file names to full paths.
#include "platform/paths.h"

#include <SDL.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/install_layout.h"
#include "platform/sys.h"

namespace {

GameLayout layout = GameLayout::WorkingFolder;
std::string contentDir;
std::string stateDir;
bool savingEnabled = true;
std::string savingOffWhy;
intptr_t folderLock = -1;
bool lockFileMade = false;  // the lock file was not there before this copy took it
constexpr const char* kLockName = "tovaline.lock";

// An installed game whose player has no data folder keeps nothing.
bool noStateFolder() { return layout == GameLayout::Installed && stateDir.empty(); }

bool isStateName(const std::string& name) {
    return name == "qkconfig.cfg" || name == "qklang.cfg" || name.rfind("replay/", 0) == 0;
}

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return sysPathText(sysPath(dir) / sysPath(name));
}

// Makes the state folder and its replay/ folder and checks that a file can
// be written there.
bool prepareStateFolder(const std::string& dir, std::string* why) {
    if (!sysMakeFolders(joined(dir, "replay"))) {
        *why = "the folder cannot be made";
        return false;
    }
    const std::string probe = joined(dir, ".write-test");
    const char byte = 0;
    if (writeWholeFile(probe, &byte, 1) != 1) {
        *why = "it cannot be written";
        return false;
    }
    sysRemoveFile(probe);
    return true;
}

}  // namespace

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string dir = base;
    SDL_free(base);
    return dir;
}

bool isGameFolder(const std::string& dir) {
    return sysPathKind(joined(dir, "dat")) == SysPathKind::Folder &&
           sysPathKind(joined(dir, "se")) == SysPathKind::Folder;
}

std::string contentFolderFrom(const std::string& exeDir, const std::string& programToContent) {
    // An absolute path replaces the program folder when joined.
    return sysPathText((sysPath(exeDir) / sysPath(programToContent)).lexically_normal());
}

std::string installedContentFolder(const std::string& exeDir) {
    return contentFolderFrom(exeDir, kProgramToInstalledContent);
}

int setUpGamePaths(const std::string& exeDir, const std::string& dataDir) {
    resetGamePaths();
    if (!exeDir.empty() && isGameFolder(exeDir)) {
        layout = GameLayout::Portable;
        contentDir = exeDir;
        stateDir = contentDir;
    } else if (!exeDir.empty() && isGameFolder(installedContentFolder(exeDir))) {
        layout = GameLayout::Installed;
        contentDir = installedContentFolder(exeDir);
        stateDir = "";
    }
    // Otherwise the game runs from its working folder, as a game folder.
    if (!dataDir.empty()) stateDir = dataDir;
    else if (layout == GameLayout::Installed) stateDir = sysPlayerDataFolder();

    std::string why;
    if (noStateFolder()) {
        why = "the system names no home folder for the player";
    } else if (layout == GameLayout::Installed || !dataDir.empty()) {
        if (prepareStateFolder(stateDir, &why)) return 0;
    } else {
        return 0;
    }
    std::fprintf(stderr, "tovaline: cannot keep settings and replays in %s: %s; the game goes on without saving\n",
                 stateDir.empty() ? "the player's data folder" : stateDir.c_str(), why.c_str());
    turnSavingOff(noStateFolder() ? "there is no folder for the player's data" : "the data folder cannot be written");
    return -1;
}

int lockStateFolder() {
    if (!savingEnabled || noStateFolder()) return 0;
    if (folderLock != -1) return 0;
    const std::string path = joined(stateDir, kLockName);
    const bool existed = sysPathKind(path) != SysPathKind::Missing;
    intptr_t handle = -1;
    int taken = sysLockFile(path, &handle);
    if (taken == 1) {
        folderLock = handle;
        lockFileMade = !existed;
        return 0;
    }
    if (taken == 0) {
        std::fprintf(stderr, "tovaline: another copy of the game is using %s; this one goes on without saving\n",
                     stateDir.empty() ? "this folder" : stateDir.c_str());
        turnSavingOff("another copy of the game is running");
    } else {
        std::fprintf(stderr, "tovaline: cannot make %s; the game goes on without saving\n", path.c_str());
        turnSavingOff("the data folder cannot be written");
    }
    return -1;
}

bool unlockStateFolder() {
    if (folderLock == -1) return false;
    sysUnlockFile(folderLock);
    folderLock = -1;
    return true;
}

void leaveStateFolderAsFound() {
    const bool made = lockFileMade;
    lockFileMade = false;
    if (unlockStateFolder() && made) sysRemoveFile(joined(stateDir, kLockName));
}

void turnSavingOff(const std::string& why) {
    if (!savingEnabled) return;  // the first reason is the one the player hears
    savingEnabled = false;
    savingOffWhy = why;
}

const std::string& savingOffReason() { return savingOffWhy; }

void setGamePaths(GameLayout newLayout, const std::string& content, const std::string& state) {
    unlockStateFolder();
    lockFileMade = false;
    layout = newLayout;
    contentDir = content;
    stateDir = state;
    savingEnabled = true;
    savingOffWhy.clear();
}

void resetGamePaths() { setGamePaths(GameLayout::WorkingFolder, "", ""); }

GameLayout gameLayout() { return layout; }
const std::string& gameContentDir() { return contentDir; }
const std::string& gameStateDir() { return stateDir; }
bool gameContentWritable() { return layout != GameLayout::Installed; }
bool gameSavingEnabled() { return savingEnabled; }

std::string gameFilePath(const std::string& name) {
    if (isStateName(name)) {
        // No state folder at all: nothing of the player's can be read.
        if (noStateFolder()) return "";
        return joined(stateDir, name);
    }
    return joined(contentDir, name);
}

std::string gameSavePath(const std::string& name) {
    if (!savingEnabled || noStateFolder()) return "";
    const std::string path = joined(stateDir, name);
    // A state folder of its own gets the sub-folders it needs (dat/ for the
    // editor's stages); a game folder keeps the folders it was laid out with.
    if (stateDir == contentDir) return path;
    const std::string folder = sysPathText(sysPath(path).parent_path());
    if (!folder.empty() && sysPathKind(folder) != SysPathKind::Folder) sysMakeFolders(folder);
    return path;
}

std::string gameEditablePath(const std::string& name) {
    if (stateDir != contentDir && !noStateFolder()) {
        const std::string saved = joined(stateDir, name);
        if (sysPathKind(saved) == SysPathKind::File) return saved;
    }
    return joined(contentDir, name);
}
