// Where the game's files live. Two layouts share one executable:
//   portable  - dat/ and se/ beside the executable; settings and replays
//               are kept in that same folder;
//   installed - the executable in PREFIX/games (or bin) and the read-only content in
//               PREFIX/share/tovaline; settings, replays and stages saved by
//               the editor go to the player's data folder
//               ($XDG_DATA_HOME/tovaline, by default ~/.local/share/tovaline,
//               on Windows AppData\Roaming\tovaline).
// The layout is decided once at start-up from where the content is found,
// never from write permission. Until then (tests, tools) every name is taken
// relative to the working folder, and everything is written there.
#pragma once

#include <string>

enum class GameLayout { WorkingFolder, Portable, Installed };

// Finds the content from the executable's folder and settles the state
// folder (`dataDir` when not empty, else the layout's own), creating it and
// its replay/ folder. 0, or -1 after one message on stderr when the state
// folder cannot be made or written: the game then goes on without saving.
int setUpGamePaths(const std::string& exeDir, const std::string& dataDir);
// Takes the state folder for this copy of the game (a lock file there):
// two copies saving into one folder would overwrite each other's records.
// 0, or -1 after one message on stderr when another copy holds the folder
// (or the lock cannot be made): this copy then goes on without saving.
int lockStateFolder();
// Lets the folder go, before a relaunched copy takes it; false when this
// copy did not hold it.
bool unlockStateFolder();
// Lets the folder go and removes the lock file if this copy made it: a
// first run that was cancelled leaves nothing behind.
void leaveStateFolderAsFound();
// Saving stays off for the rest of the run (a file of the player's that
// cannot be read must not be saved over). `why` says it in a few words for
// the player; the first reason given is kept.
void turnSavingOff(const std::string& why);
// Why saving is off; "" while it is on.
const std::string& savingOffReason();
// The folder of the running program, with its trailing separator; "" when
// the system does not say.
std::string programFolder();
// A game folder holds dat/ and se/.
bool isGameFolder(const std::string& dir);
// Where an installed game's content sits as seen from the program folder
// (PREFIX/games -> PREFIX/share/tovaline): the install directories the
// build was configured with decide it.
std::string installedContentFolder(const std::string& exeDir);
// The content folder `programToContent` (relative, or absolute) names from
// the program folder exeDir.
std::string contentFolderFrom(const std::string& exeDir, const std::string& programToContent);
// The layout and folders as given, for tests. Empty folders mean the
// working folder.
void setGamePaths(GameLayout layout, const std::string& contentDir, const std::string& stateDir);
void resetGamePaths();

GameLayout gameLayout();
const std::string& gameContentDir();
const std::string& gameStateDir();
// False in the installed layout: the content is never written there.
bool gameContentWritable();
// False when the state folder could not be made or written.
bool gameSavingEnabled();

// Where the game reads the file `name` ("qkconfig.cfg", "replay/...",
// "dat/...", "se/..."): the state folder for settings and replays, the
// content folder for everything else.
std::string gameFilePath(const std::string& name);
// Where the game writes `name`: always the state folder; "" when saving is
// off. A state folder apart from the content gets a missing sub-folder made.
std::string gameSavePath(const std::string& name);
// A content file the player can replace by saving (the editor's stages):
// the saved copy in the state folder when there is one, else the content's.
std::string gameEditablePath(const std::string& name);
