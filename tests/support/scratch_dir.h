// A fresh temporary folder that a test works in: created in the system's
// temporary folder, made the working directory, and removed with everything
// in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "support/test_system.h"

class ScratchDir {
public:
    ScratchDir() {
        path_ = makeTempFolder("tovaline_test_");
        std::error_code error;
        previous_ = std::filesystem::current_path(error);
        if (!path_.empty()) {
            std::filesystem::current_path(path_, error);
            if (error) path_.clear();
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path previous_;
};
