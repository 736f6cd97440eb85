// The few things the game asks of the operating system. Each system has
// one file behind this header (sys_unix.cpp, sys_win.cpp); the rest of the
// game stays the same everywhere. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Milliseconds of a monotonic clock, cut to 31 bits like the counter the
// game was written for.
int32_t sysMillis();

// Sleeps about this many microseconds (never less). How long a sleep may
// run over varies by system: sysSleepSlackUs tells the frame schedule how
// early to stop sleeping and wait out the rest by yielding.
void sysSleepUs(int64_t us);
int64_t sysSleepSlackUs();

// A frame was just put on the screen (vsync: the renderer was asked to
// wait for the display's blank). A browser page must be given control
// back for its picture to be drawn at all: the browser build hands it
// over here, until the page's next animation frame when vsync is asked
// for, which is the browser's blank. Nothing elsewhere.
void sysFrameShown(bool vsync);

// The full path of this program's file, "" when the system does not say.
// Asked at start-up: a package upgrade during play replaces the file, and
// the running program's own link to it then names a deleted file.
std::string sysProgramPath();

// Starts `program` with these arguments and returns at once; false when it
// could not be started (the file is gone or not runnable).
bool sysRelaunch(const std::string& program, const std::vector<std::string>& arguments);

// The id of this process.
int sysProcessId();

// Where the player's own data folder of the game lives, with a trailing
// separator, whether or not it exists yet; "" when there is none.
std::string sysPlayerDataFolder();

// Holds an exclusive lock on the file `path` (made when missing) until
// sysUnlockFile or the end of the process; a copy started from this one
// does not inherit it. 1 when taken (*handle set), 0 when another process
// holds it, -1 when the file cannot be made or locked.
int sysLockFile(const std::string& path, intptr_t* handle);
void sysUnlockFile(intptr_t handle);

// Opens a file with fopen modes.
FILE* sysOpenFile(const std::string& path, const char* mode);

// The rest of the game keeps paths in UTF-8 whatever the system; every
// look at the file system goes through these, so a folder named in any
// language works (the narrow C calls of Windows take the ANSI code page).
enum class SysPathKind { Missing, File, Folder, Other };
// What `path` names (Missing too when it cannot be looked at); for a file
// its size in bytes goes to *size when size is not null.
SysPathKind sysPathKind(const std::string& path, int64_t* size = nullptr);
// std::filesystem paths from the game's UTF-8 strings and back (a path
// made from a plain std::string is read in the ANSI code page on Windows).
std::filesystem::path sysPath(const std::string& utf8);
std::string sysPathText(const std::filesystem::path& path);
// Makes the folder and the folders above it that are missing; true when
// it is a folder afterwards.
bool sysMakeFolders(const std::string& path);
bool sysRemoveFile(const std::string& path);
// The path made absolute against the working folder; as given when the
// system cannot say.
std::string sysAbsolutePath(const std::string& path);
// Makes the folder the working folder.
bool sysEnterFolder(const std::string& path);
// The program's arguments in UTF-8, the program's own name first. Windows
// hands main() its arguments in the ANSI code page, so there they are read
// again from the wide command line; elsewhere they are argv as given.
std::vector<std::string> sysArguments(int argc, char** argv);

// Gets a path ready to be overwritten: an existing read-only file is made
// writable by its owner, as the player may have protected it by hand.
// False when the path names something other than a file.
bool sysPrepareOverwrite(const std::string& path);

// The file a write to `path` should reach: where `path` is a symbolic
// link, the file it finally points to (made if missing), so the link stays
// a link. "" for a loop of links.
std::string sysLinkTarget(const std::string& path);

// Sends a written file's bytes to the disk (not only to the system's
// cache); false when the disk did not take them.
bool sysFlushFile(FILE* file);

// Puts the finished file `from` in the place of `to`, replacing it in one
// step, so `to` is either the old file or the new one; the new name reaches
// the disk before this returns.
bool sysReplaceFile(const std::string& from, const std::string& to);

// True when the player's system speaks Japanese: a Japanese locale for
// messages (LC_ALL, LC_MESSAGES, LANG, the first one set) or a Japanese
// Windows. Picks the language the game starts in until the player chooses.
bool sysUserLanguageIsJapanese();

// A Japanese Gothic face with kana, kanji and the squares the help lines
// use: file and face index, or "" when the system has none.
std::string sysFindJapaneseFace(int* index);

// False when this machine plainly has no graphics device a driver could
// draw with (no card the system exposes): OpenGL would then be drawn by
// the processor, and a plain software picture is cheaper in time and
// memory. True when one may exist or the system cannot tell.
bool sysMayHaveGraphicsDevice();

// Memory for big pixel buffers (image sheets) that are about to be filled
// whole. Where the system can, the pages are taken in one go and every
// whole 2 MB stretch is one large page, which spares the page faults of
// filling it. Null when there is no memory; give it back with sysFreeLarge
// and the same size.
void* sysAllocLarge(size_t bytes);
void sysFreeLarge(void* memory, size_t bytes);
