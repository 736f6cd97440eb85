// Frame dumps and hashes of the back buffer, for tests and the run tool.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/kit.h"
#include "platform/sys.h"

// Saves or hashes a kScreenW by kScreenH picture held row after row, one 32-bit word a pixel, with
// red, green and blue below an ignored top byte. The PNG writer converts and writes one row at a
// time; the hash walks the same words without touching a file.
bool writeFramebufferPng(const std::string& path, const uint32_t* pixels) {
    FILE* file = sysOpenFile(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<uint8_t> row(kScreenW * 3);
    // libpng reports errors by jumping back here. The row buffer is built before this point, so it
    // is still freed on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kScreenW, kScreenH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            uint32_t p = pixels[y * kScreenW + x];
            row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a failure here also counts as a failed write.
    return std::fclose(file) == 0;
}

// FNV-1a over the 24 colour bits of every pixel.
uint64_t framebufferHash(const uint32_t* pixels) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < kScreenW * kScreenH; ++i) {
        uint32_t p = pixels[i] & 0xFFFFFF;
        for (int b = 0; b < 3; ++b) {
            // Lowest byte first: 0x112233 feeds 0x33, 0x22, then 0x11. Another order would give
            // different hashes.
            h ^= (p >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}
