// The stage source reader of stagetool: text that reads as a stage is
// written back in canonical form, which reads to the same block and writes
// the same text again; the block encodes to a stage file that loads.
//
// Input: the stage source text as it is.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"

namespace {

int32_t g_block[kMapWords];
int32_t g_again[kMapWords];
int32_t g_decoded[kMapWords];
uint8_t g_bytes[kMapBytes];

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!parseStageText(text, g_block, &error)) {
        if (error.rfind("line ", 0) != 0) fuzzFail("a refused text gave no line in its message");
        return 0;
    }
    if (!stageBlockValid(g_block)) fuzzFail("the reader accepted a map the loader refuses");

    const std::string canonical = formatStageText(g_block);
    if (canonical.empty()) fuzzFail("an accepted block has no text");
    if (!parseStageText(canonical, g_again, &error)) fuzzFail("the canonical text does not read");
    if (std::memcmp(g_block, g_again, sizeof g_block) != 0) fuzzFail("the canonical text reads to another block");
    if (formatStageText(g_again) != canonical) fuzzFail("the canonical text is not canonical");

    // The stage file: the cells and header as read, the end marker after them.
    const int32_t bytes = encodeStageBytes(g_again, g_bytes);
    const int64_t cells = static_cast<int64_t>(g_block[kHdrWidth]) * g_block[kHdrHeight];
    if (bytes != 4 * (kMapHeaderWords + cells + 1)) fuzzFail("the stage file has another length");
    if (!decodeStageBytes(g_bytes, static_cast<size_t>(bytes), g_decoded)) fuzzFail("the stage file is refused");
    g_block[kMapHeaderWords + cells] = static_cast<int32_t>(kMapEndMarker);
    if (std::memcmp(g_block, g_decoded, sizeof g_block) != 0) fuzzFail("the stage file holds another block");
    char name[32];
    if (!stageFileName(0, name, sizeof name) || !fuzzWriteFile(name, g_bytes, static_cast<size_t>(bytes)) ||
        !loadStage(0))
        fuzzFail("the stage file does not load");
    return 0;
}
