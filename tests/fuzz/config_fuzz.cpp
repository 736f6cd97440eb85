// The configuration file loaded (and so sanitised), then the title, options,
// game result, entry and time-attack screens run for a few seconds each
// with input from the fuzz data.
//
// Input: bytes 0-1 the length of the configuration file, the file, then
// one 16-bit raw pad word per frame (repeated when the frames outrun them).
// Files whose word 57 is 0 are read unscrambled, which lets the fuzzer
// reach every value of every word.
#include <cstdint>
#include <cstring>

#include "app/config.h"
#include "fuzz_support.h"
#include "menus/entry.h"
#include "menus/options.h"
#include "menus/result.h"
#include "menus/timeattack.h"
#include "menus/title.h"

namespace {

constexpr int64_t kFramesPerScreen = 90;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp(true, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    size_t fileSize = 0;
    const uint8_t* file = in.take(in.u16(), &fileSize);

    FuzzRun run(-1);
    fuzzSetPadWords(in.restAsWords());
    if (!fuzzWriteFile(kConfigFileName, file, fileSize)) fuzzFail("cannot write the configuration file");
    if (loadConfiguration() != kConfigBytes) fuzzFail("an existing configuration file was not loaded");

    // Loading saves at once; reading that file back must give the same
    // record (sanitising changes nothing the second time).
    int32_t loaded[kConfigWords];
    std::memcpy(loaded, configRecord(), sizeof loaded);
    if (loadConfiguration() != kConfigBytes) fuzzFail("the saved configuration was not loaded");
    if (std::memcmp(loaded, configRecord(), sizeof loaded) != 0) fuzzFail("a reloaded configuration differs");

    fuzzCloseAfter(kFramesPerScreen);
    runTitleMenu();
    fuzzCloseAfter(kFramesPerScreen);
    runOptionsMenu(true);
    fuzzCloseAfter(kFramesPerScreen);
    runOptionsMenu(false);
    fuzzCloseAfter(kFramesPerScreen);
    runGameResult();
    fuzzCloseAfter(kFramesPerScreen);
    runEntryScreen();
    fuzzCloseAfter(kFramesPerScreen);
    runTimeAttackMenu();
    return 0;
}
