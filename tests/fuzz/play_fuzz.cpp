// A stage played live for up to 600 frames with fuzzed pad input (pixel
// writes skipped, and drawn without pictures unless byte 1 bit 2 asks for
// them) and recorded: the recording plays back to the same frame,
// result and state checksum; saved as a replay file and loaded, it holds
// the same input, and a run that ended by itself plays back from the file
// to the same end. With byte 1 bit 1 set, one word of the saved replay is
// then changed and played back too: such a replay may end elsewhere (it
// does not verify, which is counted), but it plays without a fault.
//
// Input: byte 0 picks the stage number (mod 60); byte 1 bit 0 the FRAME
// RATE (30FPS), bit 1 the changed replay, bit 2 the pictures in the live
// run; bytes 2-3 the frames (30-600);
// bytes 4-5 the word to change and 6-9 its new value; bytes 10-11 the
// length of a stage file that stands in for the stage's own (0: the test
// stage the fuzz folder holds for it), the file, then one 16-bit raw pad
// word per frame (repeated when the frames outrun them).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/config.h"
#include "fuzz_support.h"
#include "platform/input.h"
#include "replay/replay.h"
#include "flow/runstage.h"
#include "replay/replay_run.h"
#include "stage/stagemap.h"

namespace {

constexpr int64_t kMinFrames = 30;
constexpr int64_t kMaxFrames = 600;
constexpr const char* kReplayPath = "replay/fuzz.rpy";
int64_t g_unverified = 0;

// Runs draw without the pictures, a quarter quicker (a draw call without
// its picture stops before the pixel loops, as they all do here). A live
// run may draw with them: drawing never changes the play, which the
// playbacks, always without pictures, then show by ending on the same
// checksum.
void startPlay(int64_t frames, bool fps30, const std::vector<uint32_t>& pads, bool pictures) {
    fuzzResetGame(frames);
    fuzzSkipPixels();
    if (!pictures) fuzzHideArt();
    setConfigWord(kCfgFrameRate, fps30 ? 1 : 0);
    fuzzSetPadWords(pads);
}

bool sameEnd(const StageRunOutcome& a, const StageRunOutcome& b) {
    return a.started == b.started && a.frames == b.frames && a.result == b.result && a.clearMs == b.clearMs &&
           a.checksum == b.checksum;
}

void printOutcome(const char* what, const StageRunOutcome& r) {
    std::fprintf(stderr, "fuzz play: %s: stage %d frames %d result %d clear_ms %d checksum %016llx\n", what, r.stage,
                 r.frames, r.result, r.clearMs, static_cast<unsigned long long>(r.checksum));
}

void reportUnverified() {
    std::fprintf(stderr, "fuzz play: %lld changed replays did not verify\n", static_cast<long long>(g_unverified));
}

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = true, .stages = true, .atExit = reportUnverified};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    const int32_t stage = in.u8() % 60;
    const uint8_t flags = in.u8();
    const int64_t frames = kMinFrames + in.u16() % (kMaxFrames - kMinFrames + 1);
    const uint16_t changedWord = in.u16();
    const int32_t changedValue = static_cast<int32_t>(in.u32());
    size_t fileSize = 0;
    const uint8_t* file = in.take(in.u16(), &fileSize);
    const std::vector<uint32_t> pads = in.restAsWords();
    const bool fps30 = flags & 1;

    FuzzRun run(frames);
    char name[32];
    stageFileName(stage, name, sizeof name);
    const std::vector<uint8_t> ownStage = fuzzReadFile(name);
    if (fileSize > 0 && !fuzzWriteFile(name, file, fileSize)) fuzzFail("cannot write the stage file");

    startPlay(frames, fps30, pads, (flags & 4) != 0);
    const StageRunOutcome live = runTimeAttackStage(stage, false, nullptr);
    if (live.started) {
        if (live.frames > frames + 1) fuzzFail("the run outlived the closed window");
        static ReplayBuffer recorded;
        recorded = replayBuffer;

        // The recording as it stands in memory plays back to the same end.
        // The same pads are offered again: a playback must not read them.
        startPlay(frames, fps30, pads, false);
        replayBuffer = recorded;
        replayBuffer.cursor = 2;
        const StageRunOutcome played = runTimeAttackStage(recorded.words[0], true, nullptr);
        if (!sameEnd(live, played)) {
            printOutcome("live", live);
            printOutcome("played back", played);
            fuzzFail("a recorded run plays back otherwise");
        }

        // Saved and loaded, it holds the same words, the end tag over the
        // last frame's word. A run that ended by itself (cleared, or lost)
        // plays back from the file to the same frame, result and clear
        // time; the last frame reads the tag where the live run read its
        // pads, so the state may differ by what that frame did with them:
        // then the file must play exactly as its words do from memory.
        replayBuffer = recorded;
        if (!saveReplayFile(kReplayPath, live.clearMs)) fuzzFail("a recorded run was not saved");
        startPlay(frames, fps30, pads, false);
        if (loadReplayFile(kReplayPath) != live.clearMs) fuzzFail("the saved replay holds another time");
        for (int32_t w = 2; w < recorded.cursor; ++w)
            if (replayBuffer.words[w] != recorded.words[w]) fuzzFail("the saved replay holds other input");
        if (replayBuffer.words[recorded.cursor] != kReplayEndTag) fuzzFail("the saved replay has no end tag");
        if (live.result != kStageRunning) {
            static ReplayBuffer saved;
            saved = replayBuffer;
            const StageRunOutcome fromFile = runTimeAttackStage(saved.words[0], true, nullptr);
            StageRunOutcome expected = live;
            if (fromFile.checksum != live.checksum) {
                startPlay(frames, fps30, pads, false);
                replayBuffer = saved;
                expected = runTimeAttackStage(saved.words[0], true, nullptr);
                expected.clearMs = live.clearMs;
            }
            if (!sameEnd(expected, fromFile) || fromFile.frames != live.frames || fromFile.result != live.result) {
                printOutcome("live", live);
                printOutcome("its words from memory", expected);
                printOutcome("from the file", fromFile);
                fuzzFail("a saved run plays back otherwise");
            }
        }

        if (flags & 2) {
            std::vector<uint8_t> bytes = fuzzReadFile(kReplayPath);
            const size_t at = 4 * static_cast<size_t>(changedWord);
            if (at + 4 <= bytes.size()) {
                for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(changedValue >> (8 * b));
                fuzzWriteFile(kReplayPath, bytes.data(), bytes.size());
            }
            startPlay(frames, fps30, pads, false);
            loadReplayFile(kReplayPath);
            const StageRunOutcome changed = runTimeAttackStage(replayBuffer.words[0], true, nullptr);
            if (!sameEnd(live, changed)) ++g_unverified;
        }
    }
    std::remove(kReplayPath);
    if (fileSize > 0 && !fuzzWriteFile(name, ownStage.data(), ownStage.size())) fuzzFail("cannot restore the stage");
    return 0;
}
