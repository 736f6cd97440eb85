// The platform layer is the ground floor: nothing in it may include a
// header of the game above it (app, menus, flow, ...). The game hands the
// platform what it needs, such as the key masks and the volumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(Layering, PlatformIncludesNothingAboveIt) {
    namespace fs = std::filesystem;
    const fs::path platform = fs::path(TOVALINE_SOURCE_DIR) / "src" / "platform";
    ASSERT_TRUE(fs::is_directory(platform)) << platform;
    std::vector<std::string> offending;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(platform)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const size_t at = line.find("#include \"");
            if (at == std::string::npos) continue;
            const std::string header = line.substr(at + 10);
            // The platform's own headers, by folder or beside the source.
            if (header.rfind("platform/", 0) == 0 || header.find('/') > header.find('"')) continue;
            offending.push_back(entry.path().filename().string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}

}  // namespace
