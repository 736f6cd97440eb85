// The configuration file loaded (unscrambled and sanitised), saved, and
// loaded again: both loads give the same record. No screen runs (the menus
// that show the record are fuzz_menus).
//
// Input: the configuration file as it is. Files whose word 57 is 0 are read
// unscrambled, which lets the fuzzer reach every value of every word.
#include <cstdint>
#include <cstring>

#include "app/config.h"
#include "fuzz_support.h"

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    if (!fuzzWriteFile(kConfigFileName, data, size)) fuzzFail("cannot write the configuration file");
    if (loadConfiguration() != kConfigBytes) fuzzFail("an existing configuration file was not loaded");

    // Loading saves at once; reading that file back must give the same
    // record (sanitising changes nothing the second time).
    int32_t loaded[kConfigWords];
    std::memcpy(loaded, configRecord(), sizeof loaded);
    if (loadConfiguration() != kConfigBytes) fuzzFail("the saved configuration was not loaded");
    if (std::memcmp(loaded, configRecord(), sizeof loaded) != 0) fuzzFail("a reloaded configuration differs");

    // An explicit save writes the whole record, and it reads back the same.
    if (saveConfiguration() != kConfigBytes) fuzzFail("the configuration was not saved whole");
    if (loadConfiguration() != kConfigBytes) fuzzFail("the saved configuration was not loaded");
    if (std::memcmp(loaded, configRecord(), sizeof loaded) != 0) fuzzFail("a saved configuration reads back otherwise");
    return 0;
}
