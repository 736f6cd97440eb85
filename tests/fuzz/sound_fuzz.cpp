// A sound file decoded whole (as effects and voices are), loaded into the
// mixer and played for one mixer block as a clip, as a looping clip and as
// a stream (as music is), the stream restarted for one more block.
//
// Input: the file as it is (WAV, Ogg Vorbis, or anything else).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio_decode.h"
#include "platform/mixer.h"

namespace {

// A quarter of the game's audio callback block (1024 frames): the mixer
// takes blocks of any size, and a clip short enough to wrap within a block
// is most of what the fuzzer makes; four times less mixing an input.
constexpr int kRenderFrames = 256;

void checkClip(int status, const PcmClip& clip) {
    if (status != 0) {
        if (!clip.samples.empty()) fuzzFail("a refused file left samples");
        return;
    }
    if (clip.channels < 1 || clip.channels > 2) fuzzFail("a clip with a strange channel count");
    if (clip.rate < kMinSoundRate || clip.rate > kMaxSoundRate) fuzzFail("a clip with a strange rate");
    if (clip.samples.size() % static_cast<size_t>(clip.channels) != 0) fuzzFail("a clip ends inside a frame");
    if (clip.frames() > static_cast<int64_t>(clip.rate) * kMaxClipSeconds) fuzzFail("a clip longer than the limit");
}

void render(int frames) {
    static std::vector<int16_t> out;
    out.assign(static_cast<size_t>(2 * frames), 0);
    mixerRender(out.data(), frames);
}

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    PcmClip wav, ogg, fromFile;
    const int wavStatus = decodeWav(data, size, &wav);
    const int oggStatus = decodeOggVorbis(data, size, &ogg);
    checkClip(wavStatus, wav);
    checkClip(oggStatus, ogg);

    const char* path = "se/se01.wav";
    if (!fuzzWriteFile(path, data, size)) fuzzFail("cannot write the sound file");
    const int fileStatus = decodeSoundFile(path, &fromFile);
    checkClip(fileStatus, fromFile);
    if (fileStatus == 0 && fromFile.samples != wav.samples && fromFile.samples != ogg.samples)
        fuzzFail("the file decodes otherwise than its bytes");

    const int32_t clip = mixerLoadClip(path, 3);
    if ((clip >= 0) != (fileStatus == 0)) fuzzFail("the mixer and the decoder disagree");
    mixerSetVolume(clip, 7000);
    mixerPlay(clip, false);
    render(kRenderFrames);
    mixerPlay(clip, true);
    render(kRenderFrames);
    mixerDelete(clip);

    const int32_t stream = mixerLoadStream(path);
    mixerSetVolume(stream, 10000);
    mixerPlay(stream, true);
    render(kRenderFrames);
    mixerPlay(stream, true);  // restarts from the top
    render(kRenderFrames);
    mixerStop(stream);
    mixerDelete(stream);

    // The stream read directly, asked for no more than a block; only when
    // the mixer took it (the mixer opens it the same way, so a refused
    // file is refused here too).
    if (OggStream* s = stream >= 0 ? openOggStream(path) : nullptr) {
        static int16_t frames[2 * kRenderFrames];
        if (readOggStream(s, frames, kRenderFrames) > kRenderFrames)
            fuzzFail("a stream gave more frames than asked for");
        if (rewindOggStream(s) == 0) readOggStream(s, frames, kRenderFrames);
        closeOggStream(s);
    }
    std::remove(path);
    return 0;
}
