#include "replay/replay.h"

#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/sys.h"

namespace {

// Reads a file into the freshly cleared buffer: at most the buffer's bytes.
// Returns false when the file cannot be read.
bool readIntoBuffer(const char* path) {
    resetReplayBuffer(0);
    std::FILE* file = sysOpenFile(path, "rb");
    if (!file) return false;
    const int32_t size = fileSize(path);
    if (size > 0) {
        const size_t wanted = static_cast<size_t>(size < kReplayFileMaxBytes ? size : kReplayFileMaxBytes);
        std::vector<uint8_t> bytes(wanted, 0);
        const size_t got = std::fread(bytes.data(), 1, wanted, file);
        // A short read leaves the rest zero; the cleared buffer starts at zero.
        wordsFromLittleEndian(bytes.data(), got, replayBuffer.words);
    }
    std::fclose(file);
    return size != -1;
}

}  // namespace

const char* replayFileName(int32_t s, char* buffer, int size) {
    std::snprintf(buffer, static_cast<size_t>(size), "replay/tovrpy%02d.rpy", static_cast<int>(s));
    return buffer;
}

const char* demoFileName(int32_t n, char* buffer, int size) {
    std::snprintf(buffer, static_cast<size_t>(size), "dat/tovdemo%01d.rpy", static_cast<int>(n));
    return buffer;
}

bool saveReplayFile(const char* path, int32_t v) {
    if (replayBuffer.overflow) return false;
    appendWord(kReplayEndTag);
    // A run whose last frame sat in the buffer's final word wraps the cursor
    // with the tag; such a file would hold nothing of the run.
    if (replayBuffer.overflow) return false;
    replayBuffer.words[1] = v;
    // The file ends with two zero words after the tag, even when the tag
    // took the buffer's last-but-one word.
    const size_t words = static_cast<size_t>(replayBuffer.cursor);
    std::vector<uint8_t> image((words + 2) * 4, 0);
    wordsToLittleEndian(replayBuffer.words, words, image.data());
    return writeWholeFile(path, image.data(), static_cast<int32_t>(image.size())) >= 0;
}

bool saveReplay(int32_t s, int32_t v) {
    if (s < 0 || s > 99) return false;
    char name[64];
    return saveReplayFile(gameSavePath(replayFileName(s, name, sizeof(name))).c_str(), v);
}

int32_t loadReplayFile(const char* path) {
    if (!readIntoBuffer(path)) return -1;
    return replayBuffer.words[1];
}

int32_t loadReplay(int32_t s) {
    char name[64];
    return loadReplayFile(gameFilePath(replayFileName(s, name, sizeof(name))).c_str());
}

int32_t loadDemo(int32_t n) {
    char name[64];
    if (!readIntoBuffer(gameFilePath(demoFileName(n, name, sizeof(name))).c_str())) return -1;
    return replayBuffer.words[0];
}

bool replayStagePlayable(int32_t stage) { return stage >= 0 && stage <= 59; }
