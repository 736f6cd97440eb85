// Whole-file writes and size queries. A save never leaves a half-written
// file behind: the block goes to a temporary file beside the target, which
// is renamed over the old one only when every byte was written.
#include "platform/files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "platform/sys.h"

int32_t writeWholeFile(const std::string& path, const void* data, int32_t size) {
    if (path.empty() || size < 0 || (size > 0 && data == nullptr)) return -1;

    // A read-only file is made writable by its owner first, as the player
    // may have protected it by hand.
    if (!sysPrepareOverwrite(path)) return -1;

    std::string temporary = path + ".tmp";
    FILE* file = sysOpenFile(temporary, "wb");
    if (!file) return -1;
    bool written = size == 0 || std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    bool closed = std::fclose(file) == 0;
    if (!written || !closed || !sysReplaceFile(temporary, path)) {
        std::remove(temporary.c_str());
        return -1;
    }
    return size;
}

int32_t fileSize(const std::string& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    if (info.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(info.st_size);
}
