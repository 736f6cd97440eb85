// writeWholeFile replaces a file whole or not at all; fileSize.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch_dir.h"
#include "support/test_system.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(FilesTest, WritesANewFileAndReplacesAnOldOne) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("a.bin");
    std::vector<uint8_t> data = {1, 2, 3, 0, 255};
    EXPECT_EQ(writeWholeFile(path, data.data(), 5), 5);
    EXPECT_EQ(readAll(path), std::string("\x01\x02\x03\x00\xff", 5));

    const char* shorter = "xy";
    EXPECT_EQ(writeWholeFile(path, shorter, 2), 2);
    EXPECT_EQ(readAll(path), "xy");  // truncated, not overlaid
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_EQ(writeWholeFile(path, nullptr, 0), 0);
    EXPECT_EQ(fileSize(path), 0);
}

TEST(FilesTest, ReadOnlyFileIsMadeWritableAndReplaced) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("locked.cfg");
    writeText(path, "old contents");
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(writeWholeFile(path, "new", 3), 3);
    EXPECT_EQ(readAll(path), "new");
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(FilesTest, FailedWriteKeepsTheOldFileWhole) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("keep.cfg");
    writeText(path, "old contents");

    // A file size limit makes the write itself fail part way.
    if (!limitFileSize(100)) GTEST_SKIP() << "this system has no file size limit to make a write fail";
    std::vector<char> big(4000, 'z');
    int32_t result = writeWholeFile(path, big.data(), static_cast<int32_t>(big.size()));
    liftFileSizeLimit();

    EXPECT_EQ(result, -1);
    EXPECT_EQ(readAll(path), "old contents");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(FilesTest, UnwritablePlacesGiveMinusOne) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeText(dir.file("plain"), "x");
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(writeWholeFile(dir.file("missing/a.cfg"), "abc", 3), -1);
    EXPECT_EQ(writeWholeFile(dir.file("plain/a.cfg"), "abc", 3), -1);  // a file is no folder
    EXPECT_EQ(writeWholeFile(dir.file("folder"), "abc", 3), -1);       // never replaces a folder
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_EQ(writeWholeFile(dir.file("b.cfg"), "abc", -1), -1);
    EXPECT_EQ(writeWholeFile(dir.file("b.cfg"), nullptr, 3), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.cfg")));
}

TEST(FilesTest, FileSizeOfFilesOnly) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    writeText(dir.file("seven"), "1234567");
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_EQ(fileSize(dir.file("seven")), 7);
    EXPECT_EQ(fileSize(dir.file("nothing")), -1);
    EXPECT_EQ(fileSize(dir.file("folder")), -1);
    EXPECT_EQ(fileSize(""), -1);
}

}  // namespace
