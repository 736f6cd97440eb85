// Replay files: the layout saveReplay writes, what loading puts in the
// buffer, and the refusals (overflowed runs, a tag that would wrap, stage
// numbers outside the file names, missing folders).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "replay/replay.h"
#include "support/scratch_dir.h"

namespace {

// Reads the file back without the replay code, so a save is checked against the bytes on disk. A
// missing or empty file gives an empty vector, and up to three trailing bytes are dropped by the
// division by 4.
std::vector<int32_t> readWords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        uint32_t w = 0;
        // The inner cast to uint8_t matters where char is signed: a byte such as 0x80 would
        // otherwise sign-extend and set all the higher bits of the word.
        for (int b = 0; b < 4; ++b) w |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[4 * i + b])) << (8 * b);
        words[i] = static_cast<int32_t>(w);
    }
    return words;
}

// Replaces whatever the path held. It does not create folders, so the fixture has to make them
// first.
void writeWords(const std::string& path, const std::vector<int32_t>& words) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
}

// Records a run of n frames as the stage loop does: frame k stores k at its word.
void recordRun(int32_t stage, int n) {
    resetReplayBuffer(stage);
    for (int k = 1; k <= n; ++k) {
        // The cursor moves before the store. It starts at 2 after a reset, so frame 1 lands in
        // word 3 and frame k in word k + 2 until the buffer wraps.
        advanceCursor();
        replayBuffer.words[replayBuffer.cursor] = k;
    }
}

// Each test starts with both folders in place, because neither the helpers here nor saveReplay
// create them.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        std::filesystem::create_directories("replay");
        std::filesystem::create_directories("dat");
    }
    ScratchDir scratch;
};

TEST_F(ReplayTest, RunClearedOnItsSixHundredthFrameSavesSixHundredFiveWords) {
    recordRun(12, 600);
    ASSERT_TRUE(saveReplay(12, 9876));
    const std::vector<int32_t> words = readWords("replay/tovrpy12.rpy");
    // 600 frames leave the cursor at 602. The tag replaces that last frame's word and two zeros
    // follow, giving 605 words.
    ASSERT_EQ(words.size(), 605u);
    EXPECT_EQ(words[0], 12);
    EXPECT_EQ(words[1], 9876);
    EXPECT_EQ(words[2], 0);
    for (int k = 1; k <= 599; ++k) ASSERT_EQ(words[k + 2], k);
    EXPECT_EQ(words[602], kReplayEndTag);
    EXPECT_EQ(words[603], 0);
    EXPECT_EQ(words[604], 0);
}

TEST_F(ReplayTest, PlaybackHandsOutTheRecordedWordsThenTheTag) {
    recordRun(3, 600);
    ASSERT_TRUE(saveReplay(3, 100));
    // Wipes the recorded words, so what is played back below can only have come from the file.
    resetReplayBuffer(0);
    ASSERT_EQ(loadReplay(3), 100);
    EXPECT_EQ(replayBuffer.cursor, 2);
    for (int k = 1; k <= 599; ++k) {
        inputStep(true);
        ASSERT_EQ(streamWord(), k);
    }
    inputStep(true);
    EXPECT_EQ(streamWord(), kReplayEndTag);
}

TEST_F(ReplayTest, MissingFileLeavesAClearedBuffer) {
    // Dirties the buffer first, so the zeros checked below prove that a failed load clears it.
    recordRun(5, 50);
    EXPECT_EQ(loadReplay(44), -1);
    EXPECT_EQ(loadDemo(3), -1);
    EXPECT_EQ(replayBuffer.cursor, 2);
    EXPECT_FALSE(replayBuffer.overflow);
    for (int32_t w : replayBuffer.words) ASSERT_EQ(w, 0);
}

TEST_F(ReplayTest, OverflowedRunIsNotSaved) {
    // 35997 frames already reach word 35999, the last of the buffer, so 36100 run past the end and
    // set the overflow flag.
    recordRun(7, 36100);
    ASSERT_TRUE(replayBuffer.overflow);
    EXPECT_FALSE(saveReplay(7, 1));
    EXPECT_FALSE(std::filesystem::exists("replay/tovrpy07.rpy"));
}

// The overflow flag is still clear here, so saveReplay has to refuse on the cursor's position as
// well as on the flag.
TEST_F(ReplayTest, TagThatWouldWrapTheBufferIsRefused) {
    recordRun(8, 35997);
    ASSERT_FALSE(replayBuffer.overflow);
    ASSERT_EQ(replayBuffer.cursor, 35999);
    EXPECT_FALSE(saveReplay(8, 1));
    EXPECT_FALSE(std::filesystem::exists("replay/tovrpy08.rpy"));
}

// One frame fewer puts the tag at word 35998. The file is then 36001 words, one more than the
// buffer holds, and the final zero is not read back.
TEST_F(ReplayTest, LongestSavableRunKeepsItsTwoClosingZeros) {
    recordRun(9, 35996);
    ASSERT_TRUE(saveReplay(9, 77));
    const std::vector<int32_t> words = readWords("replay/tovrpy09.rpy");
    ASSERT_EQ(words.size(), 36001u);
    EXPECT_EQ(words[35998], kReplayEndTag);
    EXPECT_EQ(words[35999], 0);
    EXPECT_EQ(words[36000], 0);
    ASSERT_EQ(loadReplay(9), 77) << "only the buffer's 144 000 bytes are read back";
    EXPECT_EQ(replayBuffer.words[35998], kReplayEndTag);
}

TEST_F(ReplayTest, SecondSaveReplacesTheFirst) {
    recordRun(1, 900);
    ASSERT_TRUE(saveReplay(1, 5000));
    recordRun(1, 300);
    ASSERT_TRUE(saveReplay(1, 6000));
    // 300 + 5 words: nothing of the longer first file remains behind the new one.
    EXPECT_EQ(readWords("replay/tovrpy01.rpy").size(), 305u);
    EXPECT_EQ(loadReplay(1), 6000);
}

TEST_F(ReplayTest, StageOutsideTheFileNamesOrAMissingFolderSavesNothing) {
    recordRun(1, 10);
    EXPECT_FALSE(saveReplay(100, 1));
    // Recorded afresh before each attempt, so the refusal comes from the stage number or the
    // folder and not from what the previous call left behind.
    recordRun(1, 10);
    EXPECT_FALSE(saveReplay(-1, 1));
    std::filesystem::remove_all("replay");
    recordRun(1, 10);
    EXPECT_FALSE(saveReplay(1, 1));
}

TEST_F(ReplayTest, DemoLargerThanTheBufferUsesItsFirstBytes) {
    std::vector<int32_t> words(40000, 0x11);
    words[0] = 13;
    // A marker in the buffer's last word, distinct from the filler, shows that loading reaches the
    // very end before it stops.
    words[35999] = 0x22;
    writeWords("dat/tovdemo2.rpy", words);
    EXPECT_EQ(loadDemo(2), 13);
    EXPECT_EQ(replayBuffer.words[35999], 0x22);
    EXPECT_EQ(replayBuffer.cursor, 2);
}

// An empty file counts as present: its time reads as 0, while a missing file gives -1. loadReplay
// returns word 1 and loadDemo word 0, so a single word is enough for the demo.
TEST_F(ReplayTest, EmptyFileGivesZeroAndShortFilesReadWhatTheyHave) {
    writeWords("replay/tovrpy20.rpy", {});
    EXPECT_EQ(loadReplay(20), 0);
    writeWords("dat/tovdemo0.rpy", {61});
    EXPECT_EQ(loadDemo(0), 61);
    EXPECT_EQ(replayBuffer.words[1], 0);
}

// Replay files are little-endian on every machine: the bytes written and
// the words read are fixed here byte by byte, not through the host's order.
TEST_F(ReplayTest, FilesAreLittleEndianByteForByte) {
    // Two frames: the end tag goes over the last one.
    resetReplayBuffer(0x0102);
    advanceCursor();
    // The top bit is set, so a negative word is covered too.
    replayBuffer.words[replayBuffer.cursor] = static_cast<int32_t>(0x80FF1234u);
    advanceCursor();
    replayBuffer.words[replayBuffer.cursor] = 0x55;
    // The 7 only picks the file name. The stage in the first word is the 0x0102 given to
    // resetReplayBuffer.
    ASSERT_TRUE(saveReplay(7, 0x00ABCDEF));
    std::ifstream in("replay/tovrpy07.rpy", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> expected = {
        0x02, 0x01, 0x00, 0x00,  // stage
        0xEF, 0xCD, 0xAB, 0x00,  // stored time
        0x00, 0x00, 0x00, 0x00,  // word 2
        0x34, 0x12, 0xFF, 0x80,  // the first frame's word
        0x45, 0x52, 0x45, 0x50,  // "EREP" end tag
        0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // A file that ends inside a word fills only that word's low bytes.
    {
        // The enclosing block closes the stream, which flushes the bytes before loadDemo opens the
        // file.
        std::ofstream out("dat/tovdemo3.rpy", std::ios::binary);
        const char raw[] = {0x2A, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x03};
        out.write(raw, sizeof raw);
    }
    EXPECT_EQ(loadDemo(3), 42);
    EXPECT_EQ(replayBuffer.words[1], 0x12345678);
    // The last three bytes 01 02 03 fill the word from its low end, and the absent high byte reads
    // as zero.
    EXPECT_EQ(replayBuffer.words[2], 0x030201);
    EXPECT_EQ(replayBuffer.words[3], 0);
}

// Pins both edges of the range, -1 against 0 and 59 against 60. The last refused value is the end
// tag read as a stage number.
TEST(ReplayStageTest, OnlyStagesOfTheGameArePlayable) {
    for (int32_t s : {0, 17, 59}) EXPECT_TRUE(replayStagePlayable(s)) << s;
    for (int32_t s : {-1, 60, 99, 0x50455245}) EXPECT_FALSE(replayStagePlayable(s)) << s;
}

}  // namespace
