// A stage file loaded, its marked actors spawned and a handful of frames
// played in time attack, pixel writes skipped (the long runs are fuzz_play).
//
// Input: byte 0 picks the stage number (mod 60: the difficulty, boss
// stages, the intro sweep); byte 1 bit 0 the FRAME RATE (30FPS skips every
// second drawing); bytes 2-3 the length of the stage file, then the stage
// file, then one 16-bit raw pad word per frame (the first 64 count).
#include <cstdint>
#include <cstdio>

#include "actors/player.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "fuzz_support.h"
#include "stage/stagemap.h"

namespace {

constexpr int64_t kFrames = 6;
// Far more pad words than a run of kFrames reads; the rest of a long input
// is not worth turning into a list.
constexpr size_t kPadWords = 64;
int32_t g_block[kMapWords];

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    const int stage = in.u8() % 60;
    const uint8_t flags = in.u8();
    size_t fileSize = 0;
    const uint8_t* file = in.take(in.u16(), &fileSize);

    FuzzRun run(kFrames);
    fuzzSkipPixels();
    setConfigWord(kCfgFrameRate, flags & 1);
    fuzzSetPadWords(in.restAsWords(kPadWords));
    char name[32];
    stageFileName(stage, name, sizeof name);
    if (!fuzzWriteFile(name, file, fileSize)) fuzzFail("cannot write the stage file");

    // A time-attack run set up as the game sets it up (the pools are empty
    // from FuzzRun), stepped frame by frame (the state checksum of a whole
    // run would cost more than the frames).
    if (!createPlayerTimeAttack(stage)) fuzzFail("no player slot");
    const bool started = loadStage(stage);
    // A stage file is played exactly when its header names a map that fits.
    if (started != decodeStageBytes(file, fileSize, g_block)) fuzzFail("stage accepted or refused wrongly");
    if (started) {
        resetPlayerForRun();
        beginStageLoop(stage);
        for (int64_t f = 0; f <= kFrames; ++f)
            if (stageLoopFrame(stage) != kFrameContinue) break;
        // The pump of frame kFrames + 1 reports the closed window.
        if (stageLoop.frame > kFrames + 1) fuzzFail("the run outlived the closed window");
    }
    std::remove(name);
    return 0;
}
