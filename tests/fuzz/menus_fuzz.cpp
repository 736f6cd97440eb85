// The configuration file loaded, then the title, options (both kinds), game
// result, entry and time-attack screens run for a few frames each with
// input from the fuzz data, pixel writes skipped.
//
// Input: bytes 0-1 the length of the configuration file, the file, then
// one 16-bit raw pad word per frame (repeated when the frames outrun them).
#include <cstdint>

#include "app/config.h"
#include "fuzz_support.h"
#include "menus/entry.h"
#include "menus/options.h"
#include "menus/result.h"
#include "menus/timeattack.h"
#include "menus/title.h"

namespace {

// Enough for a few moves and a choice on every screen; the screens that
// follow a choice (a stage, a demo) are cut short by the same budget.
constexpr int64_t kFramesPerScreen = 24;

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = true, .stages = true};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    size_t fileSize = 0;
    const uint8_t* file = in.take(in.u16(), &fileSize);

    FuzzRun run(-1);
    fuzzSkipPixels();
    fuzzSetPadWords(in.restAsWords());
    if (!fuzzWriteFile(kConfigFileName, file, fileSize)) fuzzFail("cannot write the configuration file");
    if (loadConfiguration() != kConfigBytes) fuzzFail("an existing configuration file was not loaded");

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
