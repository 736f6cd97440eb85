// A replay file loaded as a time-attack replay and as a title-screen demo,
// and its input stream stepped to its end tag as a playback steps it (no
// stage runs; fuzz_play plays recordings back).
//
// Input: the file as it is.
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "platform/input.h"
#include "replay/replay.h"

namespace {

constexpr int32_t kReplayStage = 5;

int32_t wordOf(const uint8_t* data, size_t size, size_t word) {
    uint32_t w = 0;
    for (size_t b = 0; b < 4; ++b) {
        const size_t i = 4 * word + b;
        if (i < size && i < static_cast<size_t>(kReplayFileMaxBytes)) w |= static_cast<uint32_t>(data[i]) << (8 * b);
    }
    return static_cast<int32_t>(w);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp(false, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    char replayName[64], demoName[64];
    replayFileName(kReplayStage, replayName, sizeof replayName);
    demoFileName(0, demoName, sizeof demoName);
    if (!fuzzWriteFile(replayName, data, size) || !fuzzWriteFile(demoName, data, size))
        fuzzFail("cannot write the replay files");

    // The buffer holds the file's first 144000 bytes and zeros after them.
    if (loadReplay(kReplayStage) != wordOf(data, size, 1)) fuzzFail("loadReplay gave another word 1");
    if (replayBuffer.cursor != 2 || replayBuffer.overflow) fuzzFail("loadReplay left the cursor elsewhere");
    for (size_t w = 0; w < static_cast<size_t>(kReplayWords); w += 97)
        if (replayBuffer.words[w] != wordOf(data, size, w)) fuzzFail("the buffer differs from the file");

    if (loadDemo(0) != wordOf(data, size, 0)) fuzzFail("loadDemo gave another word 0");
    if (replayBuffer.cursor != 2 || replayBuffer.overflow) fuzzFail("loadDemo left the cursor elsewhere");

    // Step the stream as a playback does, frame by frame, to the end tag;
    // a stream without one wraps the buffer once and is marked overflowed.
    int32_t steps = 0;
    for (; steps <= kReplayWords; ++steps) {
        inputStep(true);
        if (replayBuffer.cursor < 0 || replayBuffer.cursor >= kReplayWords) fuzzFail("the cursor left the buffer");
        if (streamWord() == kReplayEndTag || replayBuffer.overflow) break;
    }
    if (steps > kReplayWords) fuzzFail("the stream never ended");
    std::remove(replayName);
    std::remove(demoName);
    return 0;
}
