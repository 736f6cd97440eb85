// What the test programs need from the operating system beyond the C++
// library: temporary folders, the environment, running the build's own
// programs, a file size limit. One file per system implements it
// (test_system_unix.cpp, test_system_win.cpp); the tests stay the same.
#pragma once

#include <cstdint>
#include <string>

// A new empty folder in the system's temporary folder whose name starts
// with `prefix`; "" when none can be made.
std::string makeTempFolder(const std::string& prefix);

// This process's id: keeps the files of test programs running side by side
// apart.
int currentProcessId();

// Sets an environment variable of this process; a null value removes it.
void setEnvironment(const char* name, const char* value);

// This user's home folder as the system's user database has it; "" where
// the system has none.
std::string homeFromUserDatabase();

// The file of a program the build makes, from its path without extension.
std::string programFile(const std::string& path);

// Runs `program` with `args` (split at spaces, no quoting) and waits for
// it. Its standard error is dropped; its standard output goes to *out, or
// is dropped when out is null. Returns the exit status, or -1 when the
// program could not be started or was ended by a crash.
int runProgram(const std::string& program, const std::string& args, std::string* out);

// Makes every later write of this process fail once a file would grow past
// `bytes`, until liftFileSizeLimit; false where the system has no such
// limit.
bool limitFileSize(int64_t bytes);
void liftFileSizeLimit();
