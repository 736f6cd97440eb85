// A fresh temporary folder that a test works in: created under /tmp, made
// the working directory, and removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/tovaline_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
        char* cwd = getcwd(nullptr, 0);
        if (cwd) {
            previous_ = cwd;
            std::free(cwd);
        }
        if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
    }
    ~ScratchDir() {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
            // Nothing sensible to do in a destructor; the folder still goes.
        }
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};
