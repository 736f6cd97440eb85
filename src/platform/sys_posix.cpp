// File names and folders on the systems where they are bytes, UTF-8 by
// convention: Linux and other Unix systems, and the browser's file system.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sys.h"

// File names are bytes here, UTF-8 by convention: nothing to convert.
std::filesystem::path sysPath(const std::string& utf8) { return std::filesystem::path(utf8); }
std::string sysPathText(const std::filesystem::path& path) { return path.string(); }

SysPathKind sysPathKind(const std::string& path, int64_t* size) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return SysPathKind::Missing;
    if (S_ISDIR(info.st_mode)) return SysPathKind::Folder;
    if (!S_ISREG(info.st_mode)) return SysPathKind::Other;
    if (size) *size = static_cast<int64_t>(info.st_size);
    return SysPathKind::File;
}

bool sysMakeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return sysPathKind(path) == SysPathKind::Folder;
}

bool sysRemoveFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

std::string sysAbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

bool sysEnterFolder(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::vector<std::string> sysArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i] ? argv[i] : "");
    return arguments;
}

int sysProcessId() { return static_cast<int>(getpid()); }

// flock belongs to the open file, so it goes when the process ends however
// it ends; O_CLOEXEC keeps a relaunched copy from holding it as well.
int sysLockFile(const std::string& path, intptr_t* handle) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? 0 : -1;
    }
    *handle = fd;
    return 1;
}

void sysUnlockFile(intptr_t handle) {
    if (handle >= 0) close(static_cast<int>(handle));
}

// A folder opens like a file here (and reads as nothing); it is refused,
// as every other system refuses it.
FILE* sysOpenFile(const std::string& path, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    struct stat opened;
    if (file && fstat(fileno(file), &opened) == 0 && S_ISDIR(opened.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

// Links are followed as the system follows them: a relative target is
// taken from the link's own folder.
std::string sysLinkTarget(const std::string& path) {
    constexpr int kMaxHops = 40;  // the system's own limit
    std::string current = path;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(PATH_MAX);
        ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return "";
        std::string link(target.data(), static_cast<size_t>(n));
        if (link[0] == '/') {
            current = link;
        } else {
            size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
    }
    return "";
}

bool sysFlushFile(FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }
