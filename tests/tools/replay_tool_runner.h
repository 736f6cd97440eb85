// Runs the build's tovaline-replay as a program for the tool tests: on a
// scratch game folder, its standard output captured and stderr dropped;
// and reads the golden runs' files in content/runs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"
#include "support/test_system.h"

namespace runtool {

const std::string kSource = TOVALINE_SOURCE_DIR;
const std::string kRuns = kSource + "/content/runs/";
const std::string kStages = kSource + "/content/stages/";

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The line `tovaline-replay play` must print, from a golden run's .expect file.
inline std::string expectLine(const std::string& name) {
    std::istringstream lines(readFile(kRuns + name + ".expect"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("expect ", 0) == 0) return line.substr(7);
    return "";
}

struct Result {
    int status = -1;
    std::string out;
};

class Runner {
public:
    Runner() : tool_(TOVALINE_REPLAY_TOOL) {}
    bool built() const { return std::filesystem::exists(tool_); }
    const std::string& tool() const { return tool_; }
    // The scratch game folder; false when it cannot be made.
    bool ready() {
        if (!scratch_.ok()) return false;
        std::error_code ec;
        std::filesystem::create_directories(scratch_.file("game"), ec);
        return !ec;
    }
    std::string file(const std::string& name) const { return scratch_.file(name); }
    Result run(const std::string& args) const {
        Result r;
        r.status = runProgram(tool_, args + " --game-dir " + scratch_.file("game"), &r.out);
        return r;
    }

private:
    std::string tool_;
    ScratchDir scratch_;
};

}  // namespace runtool
