// The game folder a benchmark starts the game in: this build's own by
// default, copied to a scratch folder first, since loading rewrites the
// image files' first bytes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

inline std::string defaultGameFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "game";
    return (self.parent_path().parent_path() / "game").string();
}

// Copies the folder (without the executable) to a new scratch folder and
// makes it the working folder; "" when that could not be done.
inline std::filesystem::path enterScratchCopy(const std::string& source) {
    char pattern[] = "/tmp/tovaline_bench_XXXXXX";
    if (!mkdtemp(pattern)) return {};
    const std::filesystem::path work = pattern;
    std::error_code ec;
    std::filesystem::copy(source, work, std::filesystem::copy_options::recursive, ec);
    if (ec)
        std::fprintf(stderr, "note: could not copy %s (%s); starting with no content\n", source.c_str(),
                     ec.message().c_str());
    std::filesystem::remove(work / "tovaline", ec);
    if (chdir(work.c_str()) != 0) return {};
    return work;
}

inline void leaveScratchCopy(const std::filesystem::path& work) {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(work, ec);
}

}  // namespace bench
