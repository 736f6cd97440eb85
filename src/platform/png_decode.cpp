// PNG decoding for the image sheets, with the sheets of a start-up shared
// out over the machine's cores.
#include "platform/png_decode.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct PngReader {
    const std::vector<uint8_t>* bytes;
    size_t offset;
};

// Broken files are an expected outcome here: fail quietly.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void pngReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->bytes->size() - reader->offset) png_error(png, "truncated");
    std::memcpy(out, reader->bytes->data() + reader->offset, count);
    reader->offset += count;
}

// RGBA bytes, decoded in place over the words, to 0xAARRGGBB; the colour
// (0, 255, 0) and fully clear pixels become 0. True when some pixel is
// neither clear nor opaque.
bool wordsFromRgba(PixelWords* words) {
    bool partial = false;
    for (uint32_t& word : *words) {
        uint8_t rgba[4];
        std::memcpy(rgba, &word, 4);
        uint32_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
        bool key = r == 0 && g == 255 && b == 0;
        word = (key || a == 0) ? 0u : (a << 24) | (r << 16) | (g << 8) | b;
        partial |= a != 0 && a != 255 && !key;
    }
    return partial;
}

// The libpng part; false on any error. Kept apart from decodePng so that no
// object with a destructor lives across the setjmp.
bool readPng(const std::vector<uint8_t>& bytes, PixelWords* out, png_uint_32* w, png_uint_32* h) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{&bytes, 0};
    // Set after the setjmp and read after a jump back: volatile.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] rows;
        return false;
    }
    png_set_read_fn(png, &reader, pngReadBytes);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) png_error(png, "size");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width * 4) png_error(png, "layout");
    // The rows are decoded as RGBA bytes straight into the pixel words.
    out->resize(static_cast<size_t>(width) * height);
    png_bytep* rowList = new png_bytep[height];
    rows = rowList;
    uint8_t* base = reinterpret_cast<uint8_t*>(out->data());
    for (png_uint_32 y = 0; y < height; ++y) rowList[y] = base + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rowList);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    *w = width;
    *h = height;
    return true;
}

}  // namespace

bool decodePng(const std::vector<uint8_t>& bytes, DecodedPicture* out) {
    *out = DecodedPicture{};
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_uint_32 w = 0, h = 0;
    if (!readPng(bytes, &out->pixels, &w, &h)) {
        *out = DecodedPicture{};
        return false;
    }
    out->partialAlpha = wordsFromRgba(&out->pixels);
    out->w = static_cast<int32_t>(w);
    out->h = static_cast<int32_t>(h);
    out->ok = true;
    return true;
}

int decodeHelperCount() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : static_cast<int>(std::min(cores - 1, 3u));
}

void decodePngsInOrder(const std::vector<uint8_t>* files, DecodedPicture* out, int count, int helpers,
                       const std::function<void(int)>& ready) {
    if (count <= 0) return;
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable doneSignal;
    std::vector<char> done(static_cast<size_t>(count), 0);
    // Takes the next picture nobody has started; false when none is left.
    auto decodeOne = [&]() {
        int i = next.fetch_add(1);
        if (i >= count) return false;
        decodePng(files[i], &out[i]);
        {
            std::lock_guard<std::mutex> hold(lock);
            done[static_cast<size_t>(i)] = 1;
        }
        doneSignal.notify_all();
        return true;
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < std::min(helpers, count - 1); ++t) {
        try {
            threads.emplace_back([&]() {
                while (decodeOne()) {
                }
            });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the caller's thread does the rest
        }
    }
    for (int i = 0; i < count; ++i) {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                if (done[static_cast<size_t>(i)]) break;
            }
            if (decodeOne()) continue;
            std::unique_lock<std::mutex> hold(lock);
            doneSignal.wait(hold, [&] { return done[static_cast<size_t>(i)] != 0; });
            break;
        }
        ready(i);
    }
    for (std::thread& t : threads) t.join();
}
