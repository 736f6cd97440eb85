// The test programs' system calls on Windows.
#include "support/test_system.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Turns UTF-8 into UTF-16 in two calls: the first only counts the units, the second fills the
// string. The explicit length leaves the terminator out of the count. Empty text returns early
// because MultiByteToWideChar rejects a length of zero.
std::wstring wide(const std::string& text) {
    if (text.empty()) return L"";
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
    return w;
}

// The handle is made inheritable, since the child can use it as a standard stream only if it
// inherits it.
HANDLE openNul() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::string makeTempFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return "";
    static unsigned counter = 0;
    const std::string stem = prefix + std::to_string(GetCurrentProcessId()) + "_";
    // create_directory returns false for a name that already exists, so the loop moves on to the
    // next number. In process 1234, prefix "t_" gives t_1234_0, then t_1234_1. The static counter
    // runs on across calls.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path folder = temp / (stem + std::to_string(counter++));
        if (std::filesystem::create_directory(folder, error)) return folder.string();
    }
    return "";
}

int currentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

std::string homeFromUserDatabase() { return ""; }

void setEnvironment(const char* name, const char* value) {
    // An empty value removes the variable, from the C runtime's copy and the
    // process's own.
    _putenv_s(name, value ? value : "");
}

std::string programFile(const std::string& path) { return path + ".exe"; }

int runProgram(const std::string& program, const std::string& args, std::string* out) {
    // The quotes keep a program path with spaces in one piece, while args stays bare so that it
    // splits at spaces. CreateProcessW may write into this buffer, so it must not be const.
    std::wstring commandLine = L"\"" + wide(program) + L"\" " + wide(args);
    HANDLE nul = openNul();
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nul;
    if (out) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
            CloseHandle(nul);
            return -1;
        }
        // CreatePipe made both ends inheritable; the child should get only the write end.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nul;
    start.hStdOutput = writeEnd;
    start.hStdError = nul;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &start, &process);
    // Saved at once, because the CloseHandle calls below may replace the thread's last error.
    const DWORD startError = started ? 0 : GetLastError();
    if (out) CloseHandle(writeEnd);  // the child holds its own copy
    // The pipe is drained before the wait below: a child that filled it would block on its write
    // and never exit. The loop ends when the last write handle closes, which is why the parent's
    // own had to go first.
    if (started && out) {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out->append(buffer, n);
        // Text written in the C runtime's text mode ends its lines with \r\n.
        std::string lines;
        // Only a \r directly before \n is dropped, so "a\r\nb\r" becomes "a\nb\r". Working on the
        // whole text also catches a pair split between two reads.
        for (size_t i = 0; i < out->size(); ++i)
            if (!((*out)[i] == '\r' && i + 1 < out->size() && (*out)[i + 1] == '\n')) lines += (*out)[i];
        out->swap(lines);
    }
    if (readEnd) CloseHandle(readEnd);
    CloseHandle(nul);
    if (!started) {
        std::fprintf(stderr, "runProgram: %s could not be started (error %lu)\n", program.c_str(), static_cast<unsigned long>(startError));
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL known = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // An exception that ended the program leaves its code (0xC0000005 and
    // the like) as the exit status: a crash.
    if (!known || code >= 0xC0000000u) {
        std::fprintf(stderr, "runProgram: %s ended with code 0x%08lx\n", program.c_str(), static_cast<unsigned long>(code));
        return -1;
    }
    return static_cast<int>(code);
}

// Windows has no per-process limit on the size of the files it writes.
bool limitFileSize(int64_t) { return false; }
void liftFileSizeLimit() {}
