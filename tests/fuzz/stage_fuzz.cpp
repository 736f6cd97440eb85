// A stage file loaded, its marked actors spawned and a handful of frames
// played in time attack, pixel writes skipped (the long runs are fuzz_play).
//
// Input: byte 0 picks the stage number (mod 60: the difficulty, boss
// stages, the intro sweep); byte 1 bit 0 the FRAME RATE (30FPS skips every
// second drawing); bytes 2-3 the length of the stage file, then the stage
// file, then one 16-bit raw pad word per frame.
#include <cstdint>
#include <cstdio>

#include "app/config.h"
#include "fuzz_support.h"
#include "replay/replay_run.h"
#include "stage/stagemap.h"

namespace {

constexpr int64_t kFrames = 6;
int32_t g_block[kMapWords];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp(true, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    const int stage = in.u8() % 60;
    const uint8_t flags = in.u8();
    size_t fileSize = 0;
    const uint8_t* file = in.take(in.u16(), &fileSize);

    FuzzRun run(kFrames);
    fuzzSkipPixels();
    setConfigWord(kCfgFrameRate, flags & 1);
    fuzzSetPadWords(in.restAsWords());
    char name[32];
    stageFileName(stage, name, sizeof name);
    if (!fuzzWriteFile(name, file, fileSize)) fuzzFail("cannot write the stage file");

    const StageRunOutcome out = runTimeAttackStage(stage, false, nullptr);
    // A stage file is played exactly when its header names a map that fits.
    if (out.started != decodeStageBytes(file, fileSize, g_block)) fuzzFail("stage accepted or refused wrongly");
    // The pump of frame kFrames + 1 reports the closed window.
    if (out.started && out.frames > kFrames + 1) fuzzFail("the run outlived the closed window");
    std::remove(name);
    return 0;
}
