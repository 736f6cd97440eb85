/*
 * Converts between sound buffers and WAV bytes. Writing builds the whole file in memory, a 44-byte
 * header followed by 16-bit samples, and stores it with a single write. Reading walks the chunks
 * of a byte vector, remembers the format and stops at the first data chunk. The parser takes
 * bytes, not a path, so audio captured from another program passes the same checks as a file from
 * disk.
 */
#include "wav_file.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Does no bounds check: the caller makes sure that both bytes, or all four for get32, lie inside
// b.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

}  // namespace

// Clamped before the cast, because converting an out-of-range double to int16_t is undefined. The
// range is symmetric, so -1.0 gives -32767 and -32768 is not produced.
int16_t toPcm16(float value) {
    double v = std::nearbyint(static_cast<double>(value) * 32767.0);
    if (v > 32767.0) v = 32767.0;
    if (v < -32767.0) v = -32767.0;
    return static_cast<int16_t>(v);
}

bool writeWavFile(const std::string& path, const SoundBuffer& sound) {
    if (sound.channels < 1 || sound.channels > 2 || sound.rate <= 0) return false;
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: the other 36 header bytes plus the samples. 100 mono
    // frames give 200 data bytes and a value of 236.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint32_t>(sound.channels));
    put32(out, static_cast<uint32_t>(sound.rate));
    // Bytes per second, 88200 for 44100 Hz mono; the next field is the bytes per frame.
    put32(out, static_cast<uint32_t>(sound.rate * sound.channels * 2));
    put16(out, static_cast<uint32_t>(sound.channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    // The cast to unsigned keeps the bit pattern, so -1 is written as ff ff.
    for (float s : sound.samples) put16(out, static_cast<uint16_t>(toPcm16(s)));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

// The two constants are "RIFF" and "WAVE" read low byte first. The overall size at byte 4 is not
// looked at, and sound changes only once a supported format and a data chunk are found.
bool parseWav(const std::vector<uint8_t>& bytes, SoundBuffer& sound, std::string& error) {
    if (bytes.size() < 12 || get32(bytes, 0) != 0x46464952u || get32(bytes, 8) != 0x45564157u) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t id = get32(bytes, at);
        uint32_t size = get32(bytes, at + 4);
        size_t body = at + 8;
        // The speech synthesizer streams with an unknown (0xffffffff) data size.
        size_t avail = bytes.size() - body;
        size_t len = size > avail ? avail : size;
        if (id == 0x20746d66u) {  // "fmt "
            // The fields read below reach up to byte 15 of the chunk.
            if (len < 16) break;
            format = get16(bytes, body);
            channels = get16(bytes, body + 2);
            rate = get32(bytes, body + 4);
            bits = get16(bytes, body + 14);
            haveFormat = true;
        } else if (id == 0x61746164u) {  // "data"
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate < 1000 ||
                rate > 192000) {
                error = "unsupported WAV format (need 8/16-bit PCM, 1-2 channels)";
                return false;
            }
            size_t bytesPerSample = bits / 8;
            size_t count = len / bytesPerSample;
            // Drops an incomplete last frame: 5 stereo samples become 4.
            count -= count % channels;
            sound.rate = static_cast<int32_t>(rate);
            sound.channels = static_cast<int32_t>(channels);
            sound.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (bits == 16) {
                    // The cast restores the sign (0xffff becomes -1). Dividing by 32768 while
                    // writing scales by 32767 means that a full-scale 32767 comes back as 32766
                    // after a read and a write.
                    int16_t v = static_cast<int16_t>(get16(bytes, body + 2 * i));
                    sound.samples[i] = static_cast<float>(v) / 32768.0f;
                } else {
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 maps to -1 and 255
                    // to about 0.992.
                    sound.samples[i] = (static_cast<float>(bytes[body + i]) - 128.0f) / 128.0f;
                }
            }
            return true;
        }
        // A chunk that claims more than is left has no successor, and its size must not be used to
        // advance.
        if (size > avail) break;
        // Chunks are padded to an even length: a size of 5 takes up 6 bytes.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

bool readWavFile(const std::string& path, SoundBuffer& sound, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parseWav(bytes, sound, error);
}
