// The operating system on Windows. Paths cross the boundary as UTF-16.
#include "platform/sys.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return L"";
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& utf16) {
    if (utf16.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr,
                                nullptr);
    if (n <= 0) return "";
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Full path of this program, "" when it does not fit.
std::wstring programPath() {
    wchar_t path[32768];
    DWORD n = GetModuleFileNameW(nullptr, path, sizeof(path) / sizeof(path[0]));
    if (n == 0 || n >= sizeof(path) / sizeof(path[0])) return L"";
    return std::wstring(path, n);
}

bool isFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One argument of a command line, quoted so that the C runtime of the new
// process splits it back exactly: backslashes are doubled only where they
// stand before a quote.
std::wstring quotedArgument(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

}  // namespace

// The performance counter, not the tick count: the frame-rate meter and the
// game's own waits (hit stop, slow motion) read this clock and need whole
// milliseconds, not 16 ms steps.
int32_t sysMillis() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t count = static_cast<uint64_t>(now.QuadPart);
    uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
    if (perSecond == 0) return static_cast<int32_t>(GetTickCount64() & 0x7FFFFFFFu);
    uint64_t ms = count / perSecond * 1000u + count % perSecond * 1000u / perSecond;
    return static_cast<int32_t>(ms & 0x7FFFFFFFu);
}

// A high-resolution waitable timer (Windows 10 1803 and later) sleeps to
// within a fraction of a millisecond; elsewhere Sleep's whole milliseconds
// may run over by one or two.
namespace {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
HANDLE preciseTimer() {
    static HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                                 TIMER_MODIFY_STATE | SYNCHRONIZE);
    return timer;
}
}  // namespace

void sysSleepUs(int64_t us) {
    if (us <= 0) return;
    HANDLE timer = preciseTimer();
    if (timer) {
        LARGE_INTEGER due;
        due.QuadPart = -us * 10;  // relative, in 100 ns units
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
            return;
        }
    }
    Sleep(static_cast<DWORD>((us + 999) / 1000));
}

int64_t sysSleepSlackUs() { return preciseTimer() ? 1000 : 2000; }

// Windows always has a display driver; what it draws with shows only once
// a renderer is made.
bool sysMayHaveGraphicsDevice() { return true; }

// The language of Windows' own menus and dialogs for this user.
bool sysUserLanguageIsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }
void sysFrameShown(bool) {}

std::string sysProgramPath() { return narrow(programPath()); }

bool sysRelaunch(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring path = wide(program);
    if (path.empty()) return false;
    std::wstring commandLine = quotedArgument(path);
    for (const std::string& a : arguments) commandLine += L" " + quotedArgument(wide(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

int sysProcessId() { return static_cast<int>(GetCurrentProcessId()); }

// SDL asks the shell for the roaming AppData folder (in UTF-8) and makes
// tovaline\ there.
std::string sysPlayerDataFolder() {
    char* pref = SDL_GetPrefPath("", "tovaline");
    if (!pref) return "";
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

// A file opened without sharing: another process cannot open it while this
// one holds it, and the handle is not inherited by a relaunched copy.
int sysLockFile(const std::string& path, intptr_t* handle) {
    std::wstring wpath = wide(path);
    if (wpath.empty()) return -1;
    HANDLE file = CreateFileW(wpath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION ? 0 : -1;
    *handle = reinterpret_cast<intptr_t>(file);
    return 1;
}

void sysUnlockFile(intptr_t handle) {
    if (handle != -1 && handle != 0) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

FILE* sysOpenFile(const std::string& path, const char* mode) {
    std::wstring wpath = wide(path);
    std::wstring wmode = wide(mode);
    if (wpath.empty() || wmode.empty()) return nullptr;
    return _wfopen(wpath.c_str(), wmode.c_str());
}

std::filesystem::path sysPath(const std::string& utf8) { return std::filesystem::path(wide(utf8)); }
std::string sysPathText(const std::filesystem::path& path) { return narrow(path.native()); }

SysPathKind sysPathKind(const std::string& path, int64_t* size) {
    std::wstring wpath = wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (wpath.empty() || !GetFileAttributesExW(wpath.c_str(), GetFileExInfoStandard, &data))
        return SysPathKind::Missing;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return SysPathKind::Folder;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return SysPathKind::Other;
    if (size) *size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return SysPathKind::File;
}

// A path made of wide characters is taken by the library as it stands.
bool sysMakeFolders(const std::string& path) {
    std::wstring wpath = wide(path);
    if (wpath.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(wpath), ec);
    return sysPathKind(path) == SysPathKind::Folder;
}

bool sysRemoveFile(const std::string& path) {
    std::wstring wpath = wide(path);
    return !wpath.empty() && DeleteFileW(wpath.c_str()) != 0;
}

std::string sysAbsolutePath(const std::string& path) {
    std::wstring wpath = wide(path);
    if (wpath.empty()) return path;
    DWORD n = GetFullPathNameW(wpath.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wpath.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    return narrow(full);
}

bool sysEnterFolder(const std::string& path) {
    std::wstring wpath = wide(path);
    return !wpath.empty() && SetCurrentDirectoryW(wpath.c_str()) != 0;
}

// The C runtime has made argv from the command line in the ANSI code page,
// where a name in another script is lost; the wide command line has it all.
std::vector<std::string> sysArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int n = 0;
    LPWSTR* wideArguments = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wideArguments) {
        for (int i = 0; i < n; ++i) arguments.push_back(narrow(wideArguments[i]));
        LocalFree(wideArguments);
        return arguments;
    }
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i] ? argv[i] : "");
    return arguments;
}

bool sysPrepareOverwrite(const std::string& path) {
    std::wstring wpath = wide(path);
    if (wpath.empty()) return false;
    DWORD attributes = GetFileAttributesW(wpath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(wpath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return true;
}

// Windows needs administrator rights for symbolic links and players do not
// make them: the path is written as it is.
std::string sysLinkTarget(const std::string& path) { return path; }

bool sysFlushFile(FILE* file) {
    if (std::fflush(file) != 0) return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
bool sysReplaceFile(const std::string& from, const std::string& to) {
    std::wstring wfrom = wide(from);
    std::wstring wto = wide(to);
    if (wfrom.empty() || wto.empty()) return false;
    return MoveFileExW(wfrom.c_str(), wto.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// MS Gothic, then Meiryo and Yu Gothic from the fonts folder, else the
// Gothic face shipped in the game folder.
std::string sysFindJapaneseFace(int* index) {
    *index = 0;
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        std::wstring fonts = std::wstring(windows, n) + L"\\Fonts\\";
        for (const wchar_t* file : {L"msgothic.ttc", L"meiryo.ttc", L"YuGothR.ttc", L"YuGothM.ttc"}) {
            std::wstring path = fonts + file;
            if (isFile(path)) return narrow(path);
        }
    }
    std::wstring program = programPath();
    size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return "";
    std::wstring shipped = program.substr(0, slash + 1) + L"fonts\\ipag.ttf";
    return isFile(shipped) ? narrow(shipped) : "";
}

// Large pages need a privilege players do not have: plain memory.
void* sysAllocLarge(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

void sysFreeLarge(void* memory, size_t) {
    if (memory) VirtualFree(memory, 0, MEM_RELEASE);
}
