// Small sound files made inside the tests (and for the fuzz seeds): WAV in any of the layouts the
// game reads, Ogg Vorbis through libvorbisenc, and a scratch folder that
// becomes the working directory while a test runs.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/test_system.h"

namespace soundfix {

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A WAV file around the given data chunk bytes: a 16-byte fmt chunk with
// the given format tag (1 PCM, 3 float, 0xFFFE extensible), and with
// listChunk an odd-length LIST chunk (and its pad byte) before the data.
inline std::vector<uint8_t> wavFileBytes(int rate, int channels, int bits, const std::vector<uint8_t>& data,
                                         int formatTag = 1, bool listChunk = false) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, static_cast<uint32_t>(4 + 24 + 8 + data.size() + (listChunk ? 14 : 0)));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, static_cast<uint32_t>(formatTag));
    put16(b, static_cast<uint32_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(b, static_cast<uint32_t>(channels * bits / 8));
    put16(b, static_cast<uint32_t>(bits));
    if (listChunk) {
        putTag(b, "LIST");
        put32(b, 5);
        b.insert(b.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    putTag(b, "data");
    put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A plain PCM WAV; samples are 16-bit values, stored as 8-bit (v / 256 + 128)
// when bits is 8.
inline std::vector<uint8_t> wavBytes(int rate, int channels, int bits, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> data;
    for (int16_t s : samples) {
        if (bits == 8) data.push_back(static_cast<uint8_t>(s / 256 + 128));
        else put16(data, static_cast<uint16_t>(s));
    }
    return wavFileBytes(rate, channels, bits, data);
}

// A deterministic test signal: a sawtooth of the given period per channel
// (the right channel runs backwards so the sides differ).
inline std::vector<int16_t> sawtooth(int frames, int channels, int period, int amplitude) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        int v = (i % period) * 2 * amplitude / period - amplitude;
        s.push_back(static_cast<int16_t>(v));
        if (channels == 2) s.push_back(static_cast<int16_t>(-v));
    }
    return s;
}

// Ogg Vorbis of a sine tone; the encoder keeps the exact frame count. Give
// the streams of a chained file serial numbers of their own.
inline std::vector<uint8_t> oggBytes(int rate, int channels, int frames, double hz = 440.0, int serial = 1) {
    std::vector<uint8_t> out;
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append(page);
    float** buffer = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            buffer[c][i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * hz * (c + 1) * i / rate));
        }
    }
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) append(page);
        }
    }
    while (ogg_stream_flush(&os, &page)) append(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A fresh folder with se/ and dat/, made the working directory for the
// object's lifetime and removed afterwards.
class ScratchGameFolder {
public:
    ScratchGameFolder() {
        path_ = makeTempFolder("tovaline_sound_");
        std::filesystem::create_directories(path_ + "/se");
        std::filesystem::create_directories(path_ + "/dat");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchGameFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchGameFolder(const ScratchGameFolder&) = delete;
    ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path previous_;
};

}  // namespace soundfix
