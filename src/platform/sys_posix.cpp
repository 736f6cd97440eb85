// File names and folders on the systems where they are bytes, UTF-8 by
// convention: Linux and other Unix systems, and the browser's file system.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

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
