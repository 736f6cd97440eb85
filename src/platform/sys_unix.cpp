// The operating system on Linux and other Unix systems.
#include "platform/sys.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

// Time since boot, so the first-run save is seeded from it even before
// the kit is up.
int32_t sysMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<int32_t>(ms & 0x7FFFFFFFu);
}

// nanosleep wakes within a few tens of microseconds of its time, and a
// sleeping game is let back onto a busy core at once; yielding instead hands
// the core to the other job for a whole slice.
void sysSleepUs(int64_t us) {
    if (us <= 0) return;
    timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t sysSleepSlackUs() { return 0; }

// Every Linux graphics driver that draws on a card reaches it through a
// device node: /dev/dri/ (Mesa's drivers, and NVIDIA's with modesetting)
// or /dev/nvidiactl (NVIDIA's own). Without one, OpenGL is llvmpipe.
bool sysMayHaveGraphicsDevice() {
    struct stat node{};
    return stat("/dev/dri", &node) == 0 || stat("/dev/nvidiactl", &node) == 0;
}

// The C library's order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
bool sysUserLanguageIsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}
void sysFrameShown(bool) {}

std::string sysProgramPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "";
    return std::string(path, static_cast<size_t>(n));
}

// posix_spawn reports a program that could not be run (missing, not
// executable) as its result, where fork and exec would only see it in the
// child.
bool sysRelaunch(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

namespace {

bool absolutePath(const char* path) { return path && path[0] == '/'; }

// base + "/" + rest, without doubling the separator of a base that ends in one.
std::string under(std::string base, const char* rest) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + rest;
}

}  // namespace

// The XDG base directory rules: $XDG_DATA_HOME when it is an absolute path
// (an empty or relative one is ignored), else ~/.local/share, where ~ is
// $HOME when that is an absolute path, else the home folder the password
// database gives.
std::string sysPlayerDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (absolutePath(xdg)) return under(xdg, "tovaline/");
    std::string home;
    const char* env = std::getenv("HOME");
    if (absolutePath(env)) {
        home = env;
    } else {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            absolutePath(found->pw_dir))
            home = found->pw_dir;
    }
    if (home.empty()) return "";
    return under(home, ".local/share/tovaline/");
}

bool sysPrepareOverwrite(const std::string& path) {
    struct stat existing;
    if (stat(path.c_str(), &existing) != 0) return true;
    if (!S_ISREG(existing.st_mode)) return false;
    if ((existing.st_mode & S_IWUSR) == 0) chmod(path.c_str(), existing.st_mode | S_IWUSR);
    return true;
}

// After the rename the folder is flushed too: until then the new name may
// live only in the cache, and a power cut could bring back the old file
// or none at all. Some file systems cannot flush a folder; the rename
// stands regardless.
bool sysReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}

// The face the game asks for first, then Japanese Gothic faces that stand
// in for it. A face is taken only when it has kana, kanji and the squares.
std::string sysFindJapaneseFace(int* index) {
    if (!FcInit()) return "";
    const char* const kCandidates[] = {"ＭＳ ゴシック", "MS Gothic", "IPAGothic", ":lang=ja:spacing=mono",
                                       ":lang=ja"};
    const FcChar32 kProbes[] = {0x3042, 0x30A2, 0x96E3, 0x25A0};
    std::string path;
    for (const char* name : kCandidates) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!pattern) continue;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch) {
            bool covers = true;
            for (FcChar32 probe : kProbes) covers = covers && FcCharSetHasChar(chars, probe);
            if (covers) {
                path = reinterpret_cast<const char*>(file);
                int i = 0;
                *index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
            }
        }
        FcPatternDestroy(match);
        if (!path.empty()) break;
    }
    // The face is found once per run; fontconfig is not needed after that.
    FcFini();
    return path;
}

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;

size_t mappedSize(size_t bytes) { return (bytes + kSmallPage - 1) & ~(kSmallPage - 1); }

}  // namespace

// Mapped on a 2 MB boundary so every whole 2 MB of the buffer can be one
// large page; the part after the last whole one stays in small pages, so
// no memory is taken beyond what the buffer uses.
void* sysAllocLarge(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePage) return nullptr;
    const size_t size = mappedSize(bytes);
    const size_t span = size + kLargePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = aligned + size;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
#ifdef MADV_HUGEPAGE
    const size_t whole = size & ~(kLargePage - 1);
    if (whole > 0) madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // The buffer is about to be filled whole: its pages are taken in one
    // call rather than one fault at a time. Older kernels refuse, and then
    // the pages come with the faults as usual.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void sysFreeLarge(void* memory, size_t bytes) {
    if (memory) munmap(memory, mappedSize(bytes));
}
