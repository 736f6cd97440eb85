// WAV and Ogg Vorbis decoding. Every length read from a file is checked
// against the bytes actually present before it is used.
#include "platform/audio_decode.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/sys.h"

namespace {

// Turns WAV and Ogg Vorbis bytes into interleaved signed 16-bit samples by two routes. The
// whole-file route reads a file into memory, picks a decoder by its first four bytes and fills a
// PcmClip; a failure passes through refuse, so the caller gets an empty clip. The streaming route
// keeps the FILE and the decoder state in one OggStream, which the caller opens, reads, rewinds
// and closes. Both Vorbis routes share acceptStream, which fixes rate and channels at opening, and
// readSamples, which does each decoding step; they differ in the callbacks that feed the library.
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

bool rateAllowed(int64_t rate) { return rate >= kMinSoundRate && rate <= kMaxSoundRate; }

int refuse(PcmClip* out) {
    *out = PcmClip{};
    return -1;
}

// --- Ogg Vorbis from a block of memory ------------------------------------

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t memoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    size_t left = m->size - m->pos;
    size_t items = count;
    // Dividing what is left avoids the overflow that count * size could have. It also keeps pos at
    // or below size, so the subtraction above cannot wrap.
    if (items > left / size) items = left / size;
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(m->pos);
    else if (whence == SEEK_END) base = static_cast<int64_t>(m->size);
    else if (whence != SEEK_SET) return -1;
    int64_t target = base + offset;
    // The end itself is a valid target, since the library seeks there to learn the length; a read
    // from it returns 0 items.
    if (target < 0 || target > static_cast<int64_t>(m->size)) return -1;
    m->pos = static_cast<size_t>(target);
    return 0;
}

long memoryTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// --- Ogg Vorbis from an open file ------------------------------------------

size_t fileRead(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}

int fileSeek(void* source, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}

long fileTell(void* source) { return static_cast<long>(ftello(static_cast<FILE*>(source))); }

// A usable stream: one logical bitstream, 1 or 2 channels, a sane rate.
bool acceptStream(OggVorbis_File* vf, int32_t* rate, int32_t* channels) {
    // A chained file may change rate or channels from link to link, while the callers keep one
    // pair for the whole sound.
    if (ov_streams(vf) != 1) return false;
    vorbis_info* info = ov_info(vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || !rateAllowed(info->rate)) return false;
    *rate = static_cast<int32_t>(info->rate);
    *channels = info->channels;
    return true;
}

// One ov_read step as interleaved samples. Holes (a lost page) are skipped a
// bounded number of times so a damaged file cannot spin forever.
// Returns samples written, 0 at the end, -1 on an error.
int readSamples(OggVorbis_File* vf, int32_t channels, int16_t* out, int maxSamples) {
    char bytes[8192];
    int wantBytes = maxSamples * 2;
    // The buffer holds 4096 samples, so one call may return fewer than asked with more still to
    // come. Callers repeat until they get 0.
    if (wantBytes > static_cast<int>(sizeof(bytes))) wantBytes = static_cast<int>(sizeof(bytes));
    for (int holes = 0; holes < 64; ++holes) {
        int link = 0;
        // The arguments ask for little-endian, 16-bit, signed output, which le16 below reassembles
        // the same way on any host.
        long got = ov_read(vf, bytes, wantBytes, 0, 2, 1, &link);
        if (got == OV_HOLE) continue;
        if (got < 0) return -1;
        if (got == 0) return 0;
        vorbis_info* info = ov_info(vf, link);
        if (!info || info->channels != channels) return -1;
        int samples = static_cast<int>(got / 2);
        // Only whole frames are handed on, so left and right cannot swap in the next call.
        samples -= samples % channels;
        for (int i = 0; i < samples; ++i) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes) + 2 * i;
            out[i] = static_cast<int16_t>(le16(p));
        }
        return samples;
    }
    return -1;
}

}  // namespace

// Walks the chunks, noting the first format and the first data chunk in whichever order they come,
// and converts only after both have passed the checks. Other chunks are stepped over.
int decodeWav(const uint8_t* data, size_t size, PcmClip* out) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return refuse(out);
    }
    bool haveFormat = false;
    uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
    size_t pos = 12;
    // A full 8-byte chunk header must remain, which keeps the subtraction for available from
    // wrapping. A shorter tail is ignored.
    while (pos + 8 <= size) {
        uint32_t chunkSize = le32(data + pos + 4);
        const uint8_t* body = data + pos + 8;
        size_t available = size - pos - 8;
        // A chunk longer than what is left: a truncated file or a lying header.
        if (chunkSize > available) return refuse(out);
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < 16) return refuse(out);
            tag = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            if (tag == 0xFFFE) {
                // Extensible header: the sub-format's first word names PCM.
                if (chunkSize < 40) return refuse(out);
                tag = le16(body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(data + pos, "data", 4) == 0 && !pcm) {
            pcm = body;
            pcmBytes = chunkSize;
        }
        // Chunks are padded to an even length, and the pad byte is not in their size: a size of 5
        // advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    }
    if (!haveFormat || !pcm || tag != 1) return refuse(out);
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || !rateAllowed(rate)) return refuse(out);
    size_t frameBytes = channels * (bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo at 4 bytes a frame
    // give 2 frames.
    int64_t frames = static_cast<int64_t>(pcmBytes / frameBytes);
    if (frames == 0 || frames > static_cast<int64_t>(rate) * kMaxClipSeconds) return refuse(out);

    out->rate = static_cast<int32_t>(rate);
    out->channels = static_cast<int32_t>(channels);
    size_t count = static_cast<size_t>(frames) * channels;
    out->samples.clear();
    out->samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (bits == 8) out->samples.push_back(static_cast<int16_t>((static_cast<int>(pcm[i]) - 128) * 256));
        else out->samples.push_back(static_cast<int16_t>(le16(pcm + 2 * i)));
    }
    return 0;
}

int decodeOggVorbis(const uint8_t* data, size_t size, PcmClip* out) {
    if (!data || size < 4 || std::memcmp(data, "OggS", 4) != 0) return refuse(out);
    MemorySource source{data, size, 0};
    // There is no close callback because the bytes stay the caller's. The source lives on this
    // stack frame, so ov_clear must run before each return once the open has succeeded.
    ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return refuse(out);
    int32_t rate = 0, channels = 0;
    if (!acceptStream(&vf, &rate, &channels)) {
        ov_clear(&vf);
        return refuse(out);
    }
    out->rate = rate;
    out->channels = channels;
    out->samples.clear();
    // Counted in samples, not frames: 44100 Hz stereo gives 44100 * 120 * 2 = 10584000.
    const size_t limit = static_cast<size_t>(rate) * kMaxClipSeconds * channels;
    // The length the stream declares, trusted only up to the limit: room
    // for it at once instead of growing the buffer copy by copy.
    ogg_int64_t declared = ov_pcm_total(&vf, -1);
    if (declared > 0 && static_cast<uint64_t>(declared) <= limit / static_cast<size_t>(channels))
        out->samples.reserve(static_cast<size_t>(declared) * static_cast<size_t>(channels));
    int16_t chunk[4096];
    for (;;) {
        int got = readSamples(&vf, channels, chunk, 4096);
        // The limit is held against what was really decoded, whatever length the stream declared.
        // The negative case is tested first, so the cast never sees it.
        if (got < 0 || out->samples.size() + static_cast<size_t>(got) > limit) {
            ov_clear(&vf);
            return refuse(out);
        }
        if (got == 0) break;
        out->samples.insert(out->samples.end(), chunk, chunk + got);
    }
    ov_clear(&vf);
    if (out->samples.empty()) return refuse(out);
    return 0;
}

int decodeSoundFile(const std::string& path, PcmClip* out) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, static_cast<size_t>(kMaxSoundFileBytes), &bytes) || bytes.size() < 4)
        return refuse(out);
    // Anything without the Ogg mark goes to decodeWav, which makes its own check of the header.
    if (std::memcmp(bytes.data(), "OggS", 4) == 0) return decodeOggVorbis(bytes.data(), bytes.size(), out);
    return decodeWav(bytes.data(), bytes.size(), out);
}

// Owns the open file and the decoder reading from it. Rate and channels are set once at opening
// and tell readOggStream how to lay out its output.
struct OggStream {
    FILE* file = nullptr;
    OggVorbis_File vf;
    int32_t rate = 0;
    int32_t channels = 0;
};

OggStream* openOggStream(const std::string& path) {
    FILE* f = sysOpenFile(path, "rb");
    if (!f) return nullptr;
    auto* stream = new OggStream;
    stream->file = f;
    // No close callback: the file is closed here, whether the open worked or not.
    ov_callbacks callbacks{fileRead, fileSeek, nullptr, fileTell};
    if (ov_open_callbacks(f, &stream->vf, nullptr, 0, callbacks) != 0) {
        std::fclose(f);
        delete stream;
        return nullptr;
    }
    // Rewinding needs a seekable file, so one that is not is refused here. The decoder is open
    // from this point, so closeOggStream does the whole cleanup.
    if (!ov_seekable(&stream->vf) || !acceptStream(&stream->vf, &stream->rate, &stream->channels)) {
        closeOggStream(stream);
        return nullptr;
    }
    return stream;
}

void closeOggStream(OggStream* stream) {
    if (!stream) return;
    ov_clear(&stream->vf);
    std::fclose(stream->file);
    delete stream;
}

int32_t oggStreamRate(const OggStream* stream) { return stream ? stream->rate : 0; }

int rewindOggStream(OggStream* stream) {
    if (!stream) return -1;
    return ov_pcm_seek(&stream->vf, 0) == 0 ? 0 : -1;
}

// Room for 2 * maxFrames samples is needed in out even for a mono file. A call may return fewer
// frames than asked before the end.
int readOggStream(OggStream* stream, int16_t* out, int maxFrames) {
    if (!stream || maxFrames <= 0) return -1;
    if (stream->channels == 2) {
        int got = readSamples(&stream->vf, 2, out, maxFrames * 2);
        return got < 0 ? -1 : got / 2;
    }
    // Mono: decode into the second half of the room, then spread each
    // sample to both sides from the front (never overtakes the reads).
    int got = readSamples(&stream->vf, 1, out + maxFrames, maxFrames);
    if (got <= 0) return got;
    // With maxFrames 4, step 0 reads out[4] and writes 0 and 1, while step 3 reads out[7] and
    // writes 6 and 7. That last step overwrites its own source, hence the copy in s.
    for (int i = 0; i < got; ++i) {
        int16_t s = out[maxFrames + i];
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    return got;
}
