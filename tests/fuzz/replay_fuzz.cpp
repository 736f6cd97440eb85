// A replay file loaded as a time-attack replay and as a title-screen demo,
// and its input stream stepped to its end tag as a playback steps it (no
// stage runs; fuzz_play plays recordings back).
//
// Input: the file as it is.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/input.h"
#include "replay/replay.h"

namespace {

constexpr int32_t kReplayStage = 5;
int32_t g_expected[kReplayWords];

// The buffer as a load must leave it: the file's first 144000 bytes as
// little-endian words, zeros after them. Returns the words the file fills.
size_t expectWords(const uint8_t* data, size_t size) {
    const size_t bytes = size < static_cast<size_t>(kReplayFileMaxBytes) ? size : kReplayFileMaxBytes;
    std::memset(g_expected, 0, sizeof g_expected);
    for (size_t i = 0; i < bytes; ++i)
        g_expected[i / 4] = static_cast<int32_t>(static_cast<uint32_t>(g_expected[i / 4]) |
                                                 static_cast<uint32_t>(data[i]) << (8 * (i % 4)));
    return (bytes + 3) / 4;
}

void setUpNames(char* replayName, size_t replaySize, char* demoName, size_t demoSize) {
    replayFileName(kReplayStage, replayName, static_cast<int>(replaySize));
    demoFileName(0, demoName, static_cast<int>(demoSize));
    // The demo is the same file as the replay: one write an input.
    static bool linked = false;
    if (!linked) {
        std::remove(demoName);
        const std::string target = std::string("../") + replayName;
        if (symlink(target.c_str(), demoName) != 0) fuzzFail("cannot link the demo to the replay");
        linked = true;
    }
}

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    char replayName[64], demoName[64];
    setUpNames(replayName, sizeof replayName, demoName, sizeof demoName);
    if (!fuzzWriteFile(replayName, data, size)) fuzzFail("cannot write the replay file");
    const size_t fileWords = expectWords(data, size);

    if (loadReplay(kReplayStage) != g_expected[1]) fuzzFail("loadReplay gave another word 1");
    if (replayBuffer.cursor != 2 || replayBuffer.overflow) fuzzFail("loadReplay left the cursor elsewhere");
    if (std::memcmp(replayBuffer.words, g_expected, sizeof g_expected) != 0) fuzzFail("the buffer differs from the file");

    if (loadDemo(0) != g_expected[0]) fuzzFail("loadDemo gave another word 0");
    if (replayBuffer.cursor != 2 || replayBuffer.overflow) fuzzFail("loadDemo left the cursor elsewhere");
    if (std::memcmp(replayBuffer.words, g_expected, sizeof g_expected) != 0) fuzzFail("the demo differs from the file");

    // Step the stream as a playback does, frame by frame, to the end tag;
    // a stream without one wraps the buffer once and is marked overflowed.
    // Past the file's words the buffer holds only zeros (checked above),
    // so the steps through them are all alike: the cursor goes on from the
    // buffer's last word.
    int32_t steps = 0;
    for (; steps <= kReplayWords; ++steps) {
        inputStep(true);
        if (replayBuffer.cursor < 0 || replayBuffer.cursor >= kReplayWords) fuzzFail("the cursor left the buffer");
        if (streamWord() == kReplayEndTag || replayBuffer.overflow) break;
        if (static_cast<size_t>(replayBuffer.cursor) > fileWords && replayBuffer.cursor < kReplayWords - 1)
            replayBuffer.cursor = kReplayWords - 1;
    }
    if (steps > kReplayWords) fuzzFail("the stream never ended");
    if (!replayBuffer.overflow && static_cast<size_t>(replayBuffer.cursor) >= fileWords)
        fuzzFail("an end tag outside the file");
    return 0;
}
