// The test programs' system calls on Linux and other Unix systems.
#include "support/test_system.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    // mkdtemp writes the folder's final name over the six X's in place, so it needs a writable,
    // null-terminated copy of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const char* made = mkdtemp(name.data());
    return made ? made : "";
}

int currentProcessId() { return static_cast<int>(getpid()); }

void setEnvironment(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

std::string homeFromUserDatabase() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string programFile(const std::string& path) { return path; }

int runProgram(const std::string& program, const std::string& args, std::string* out) {
    const std::string command = program + " " + args + (out ? " 2>/dev/null" : " >/dev/null 2>&1");
    int status = -1;
    if (out) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
        status = pclose(pipe);
    } else {
        status = std::system(command.c_str());
    }
    if (status == -1 || !WIFEXITED(status)) return -1;  // killed by a signal: a crash
    return WEXITSTATUS(status);
}

namespace {
// The saved limit and handler are put back only while limited is true.
struct rlimit savedLimit;
void (*savedHandler)(int) = SIG_DFL;
bool limited = false;
}  // namespace

bool limitFileSize(int64_t bytes) {
    // Testing limited first keeps a second call from overwriting savedLimit with the tightened
    // limit, which would lose the original for good.
    if (limited || getrlimit(RLIMIT_FSIZE, &savedLimit) != 0) return false;
    struct rlimit tight = savedLimit;
    // Only the soft limit drops. The hard limit stays as it was, because an ordinary process may
    // raise its soft limit again only up to the hard one.
    tight.rlim_cur = static_cast<rlim_t>(bytes);
    // The write that reaches the limit fails instead of ending the process.
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) {
        std::signal(SIGXFSZ, savedHandler);
        return false;
    }
    limited = true;
    return true;
}

// Does nothing unless a limit is in force. The limit goes back before the signal handler, so
// SIGXFSZ stays ignored for as long as the tight limit holds.
void liftFileSizeLimit() {
    if (!limited) return;
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    std::signal(SIGXFSZ, savedHandler);
    limited = false;
}
