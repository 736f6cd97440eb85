// writeWholeFile replaces a file whole or not at all; fileSize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// The temporary file a save of this process writes first.
std::string temporaryOf(const std::string& path) { return path + "." + std::to_string(currentProcessId()) + ".tmp"; }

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
    EXPECT_FALSE(std::filesystem::exists(temporaryOf(path)));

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
    EXPECT_FALSE(std::filesystem::exists(temporaryOf(path)));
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

// A configuration file the player keeps elsewhere and links to stays a
// link: the file it points to gets the bytes. A loop of links is refused
// and left as it is.
TEST(FilesTest, LinksAreWrittenThroughToTheirTarget) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directory(dir.file("synced"));
    writeText(dir.file("synced/real.cfg"), "old");
    std::error_code error;
    fs::create_symlink("synced/real.cfg", dir.file("a.cfg"), error);  // relative, as ln -s makes them
    if (error) GTEST_SKIP() << "this system makes no symbolic links here: " << error.message();
    fs::create_symlink(dir.file("a.cfg"), dir.file("b.cfg"));           // a link to the link
    fs::create_symlink("synced/new.cfg", dir.file("dangling.cfg"));     // its file not made yet
    fs::create_symlink("loop2.cfg", dir.file("loop1.cfg"));
    fs::create_symlink("loop1.cfg", dir.file("loop2.cfg"));

    const struct {
        const char* link;
        const char* target;
        const char* bytes;
    } cases[] = {
        {"a.cfg", "synced/real.cfg", "through a"},
        {"b.cfg", "synced/real.cfg", "through b"},
        {"dangling.cfg", "synced/new.cfg", "made"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeWholeFile(dir.file(c.link), c.bytes, static_cast<int32_t>(std::strlen(c.bytes))),
                  static_cast<int32_t>(std::strlen(c.bytes)))
            << c.link;
        EXPECT_TRUE(fs::is_symlink(dir.file(c.link))) << c.link;
        EXPECT_EQ(readAll(dir.file(c.target)), c.bytes) << c.link;
    }
    EXPECT_EQ(writeWholeFile(dir.file("loop1.cfg"), "x", 1), -1);
    EXPECT_TRUE(fs::is_symlink(dir.file("loop1.cfg")));
    EXPECT_EQ(fs::read_symlink(dir.file("loop1.cfg")), "loop2.cfg");
    // Nothing but the files named above is left in either folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(dir.file("synced")))
        names.push_back("synced/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.cfg", "b.cfg", "dangling.cfg", "loop1.cfg", "loop2.cfg", "synced",
                                               "synced/new.cfg", "synced/real.cfg"}));
}

// Another copy of the game saving into the same folder has its own
// temporary file: this one neither writes into it nor removes it.
TEST(FilesTest, TemporaryFileIsThisProcessesOwn) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("qkconfig.cfg");
    writeText(path + ".tmp", "another copy's");
    writeText(path + ".1.tmp", "another copy's");
    EXPECT_EQ(writeWholeFile(path, "mine", 4), 4);
    EXPECT_EQ(readAll(path), "mine");
    EXPECT_EQ(readAll(path + ".tmp"), "another copy's");
    EXPECT_EQ(readAll(path + ".1.tmp"), "another copy's");
    EXPECT_FALSE(std::filesystem::exists(temporaryOf(path)));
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
