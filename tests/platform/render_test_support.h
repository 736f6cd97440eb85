// Helpers shared by the image, renderer and text tests: framebuffer access,
// pictures made in code, and marked PNG sheets written to disk.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/images.h"
#include "platform/kit.h"
#include "platform/render.h"

namespace rtest {

inline uint32_t& px(int x, int y) { return kitFramebuffer()[y * kScreenW + x]; }

inline void clearScreen(uint32_t colour) {
    uint32_t* fb = kitFramebuffer();
    for (int i = 0; i < kScreenW * kScreenH; ++i) fb[i] = colour;
}

// Blend none, plain brightness, and the remembered pair back to (0, 0).
inline void resetDrawState() {
    blendMode = 0;
    blendParam = 0;
    resetBright();
}

inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// A w x h picture whose every pixel differs: red = 8x + 1, green = 8y + 1,
// blue 200; the pixel (1, 1) is transparent.
inline std::vector<uint32_t> patternPixels(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = 0xFF000000u | rgb((8 * x + 1) & 0xFF, (8 * y + 1) & 0xFF, 200);
    if (w > 1 && h > 1) p[1 * w + 1] = 0;
    return p;
}

inline uint32_t patternAt(int x, int y) { return rgb((8 * x + 1) & 0xFF, (8 * y + 1) & 0xFF, 200); }

// Writes an RGB PNG of the pixels (0x00RRGGBB); with `marked`, its first
// four bytes are replaced by the game's marker as in the image files.
inline bool writeSheet(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels, bool marked) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            row[x * 3] = static_cast<uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) return false;
    if (!marked) return true;
    file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    bool ok = std::fwrite(kImageMarker, 1, 4, file) == 4;
    return std::fclose(file) == 0 && ok;
}

inline std::vector<uint8_t> fileStart(const std::string& path, size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    bytes.resize(std::fread(bytes.data(), 1, n, file));
    std::fclose(file);
    return bytes;
}

}  // namespace rtest
