/*
 * Converts between SoundBuffer and Ogg Vorbis files. On writing, interleaved samples are split per
 * channel and handed to the Vorbis encoder, whose blocks become packets, then Ogg pages, then
 * bytes through writePage. An `ok` flag carries the first write failure through the loops, so
 * encoder and file are still released before returning. On reading, vorbisfile decodes and the
 * samples are interleaved again.
 */
#include "ogg_file.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <vector>

namespace {

bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) == static_cast<size_t>(page.body_len);
}

}  // namespace

// The channel check comes before fopen, so a refused buffer leaves an existing file at this path
// untouched.
bool writeOggFile(const std::string& path, const SoundBuffer& sound, int32_t serialNo) {
    if (sound.channels < 1 || sound.channels > 2) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, kVorbisQuality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tovaline audiogen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serialNo);

    bool ok = true;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    // The three headers must go in this order. Flushing the stream right after them makes the
    // first audio packet start on a fresh page, as the Vorbis mapping requires.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (ok && ogg_stream_flush(&os, &page) != 0) ok = writePage(f, page);

    const int64_t frames = sound.frames();
    const int64_t chunk = 4096;
    int64_t done = 0;
    bool eos = false;
    // A 10000-frame sound is submitted as 4096, 4096 and 1808 frames; a fourth pass finds n == 0
    // and ends the stream.
    while (ok && !eos) {
        int64_t n = frames - done;
        if (n > chunk) n = chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int64_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < sound.channels; ++c)
                    buffer[c][i] = sound.samples[static_cast<size_t>((done + i) * sound.channels + c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames tells the encoder that the input is over, so it releases its
            // remaining blocks and marks the last packet as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page) != 0) {
                    ok = writePage(f, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is submitted; drain whatever the stream still holds.
            while (ok && ogg_stream_flush(&os, &page) != 0) {
                ok = writePage(f, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Set even if no page carried the end marker; otherwise the loop would keep coming
            // back with n == 0.
            eos = true;
        }
    }

    // The DSP state refers to vi, so vi is cleared after it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool readOggFile(const std::string& path, SoundBuffer& sound, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = "not an Ogg Vorbis file: " + path;
        return false;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    if (!vi || vi->channels < 1 || vi->channels > 2) {
        ov_clear(&vf);
        error = "unsupported channel count";
        return false;
    }
    sound.rate = static_cast<int32_t>(vi->rate);
    sound.channels = vi->channels;
    sound.samples.clear();
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // n counts frames per channel, not single samples: 0 is the end, a negative value an
        // error. Frames decoded before an error stay in sound.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            error = "damaged Vorbis stream";
            return false;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < sound.channels; ++c) sound.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}
