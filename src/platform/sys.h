// The few things the game asks of the operating system. Each system has
// one file behind this header (sys_unix.cpp, sys_win.cpp); the rest of the
// game stays the same everywhere. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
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
