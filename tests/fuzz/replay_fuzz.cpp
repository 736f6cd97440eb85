// A replay file and a demo file loaded, and the demo played back (up to 900
// frames) on the stage its first word names.
//
// Input: the file as it is. Bit 2 of its length picks the FRAME RATE
// (30FPS skips every second drawing) and bit 3 a run without pictures (as
// with the image files missing; much quicker), as files of whole words come
// in every kind.
#include <cstdint>
#include <cstdio>

#include "app/config.h"
#include "flow/playflow.h"
#include "fuzz_support.h"
#include "platform/input.h"
#include "replay/replay.h"

namespace {

constexpr int64_t kFrames = 900;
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
    fuzzSetUp(true, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(kFrames);
    setConfigWord(kCfgFrameRate, (size >> 2) & 1);
    if ((size >> 3) & 1) fuzzHideArt();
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

    runDemo(0);
    std::remove(replayName);
    std::remove(demoName);
    return 0;
}
