// stagetool: converts stages between the readable source text and the
// stage file the game loads, and draws a whole map to one picture.
//
//   stagetool build in.txt out.dat     source text -> stage file
//   stagetool text in.dat out.txt      stage file -> source text
//   stagetool render in.dat out.png [game folder]
//                                      the whole map drawn with the game's
//                                      images (default folder: the current one)
//   stagetool check FILE...            says what makes each stage (file or
//                                      source text) unplayable; status 1 if any
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "stage/mapdraw.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "stage_check.h"

namespace {

int32_t block[kMapWords];
uint8_t bytes[kMapBytes];

bool readWholeFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return !in.bad();
}

bool writeBytes(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Reads a stage file as the game would, and says what the text cannot keep
// (bytes past the map, a missing end marker, a file shorter than its map).
bool readStageFile(const std::string& path) {
    std::string raw;
    if (!readWholeFile(path, &raw)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    if (!decodeStageBytes(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), block)) {
        std::fprintf(stderr, "%s: not a stage file the game loads (width %d, height %d; %d cells at most)\n",
                     path.c_str(), block[kHdrWidth], block[kHdrHeight], kMapMaxCells);
        return false;
    }
    const int32_t last = kMapHeaderWords + block[kHdrWidth] * block[kHdrHeight];
    const size_t expected = 4 * static_cast<size_t>(last + 1);
    if (raw.size() < expected - 4)
        std::fprintf(stderr, "%s: note: %zu bytes short of its map; the missing cells read as empty\n",
                     path.c_str(), expected - 4 - raw.size());
    else if (static_cast<uint32_t>(block[last]) != kMapEndMarker)
        std::fprintf(stderr, "%s: note: no \"EMAP\" end marker; the stage file written back will have one\n",
                     path.c_str());
    if (raw.size() > expected)
        std::fprintf(stderr, "%s: note: %zu bytes after the end marker are left out\n", path.c_str(),
                     raw.size() - expected);
    return true;
}

int commandBuild(const std::string& in, const std::string& out) {
    std::string text;
    if (!readWholeFile(in, &text)) {
        std::fprintf(stderr, "%s: cannot read\n", in.c_str());
        return 1;
    }
    std::string error;
    if (!parseStageText(text, block, &error)) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    const int32_t size = encodeStageBytes(block, bytes);
    if (size <= 0 || !writeBytes(out, bytes, static_cast<size_t>(size))) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

int commandText(const std::string& in, const std::string& out) {
    if (!readStageFile(in)) return 1;
    const std::string text = formatStageText(block);
    if (!writeBytes(out, text.data(), text.size())) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

// Draws the map screen by screen with the game's own map drawing and
// stitches the screens into one picture of width*64 by height*64 pixels,
// written one band of screens at a time.
int commandRender(const std::string& in, const std::string& out, const std::string& gameDir) {
    if (!readStageFile(in)) return 1;
    const int32_t width = block[kHdrWidth];
    const int32_t height = block[kHdrHeight];
    const int pictureW = width * kCellSize;
    const int pictureH = height * kCellSize;

    kitSelectBackend(KitBackend::Headless);
    if (kitInit(KitSettings{}) != 0) return 1;
    setImageFolder(gameDir);
    setConfigDefaults(true);
    loadImageCatalogue();

    FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return 1;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, pictureW, pictureH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    std::memcpy(liveMap, block, sizeof liveMap);
    liveMap[kHdrShake] = 0;
    std::vector<uint8_t> band(static_cast<size_t>(pictureW) * 3 * kScreenH);
    seedRandom(37564);
    for (int top = 0; top < pictureH; top += kScreenH) {
        for (int left = 0; left < pictureW; left += kScreenW) {
            liveMap[kHdrCameraX] = left;
            liveMap[kHdrCameraY] = top;
            // Empty cells under a backdrop that leaves the screen uncovered
            // would show the screen drawn before this one.
            std::fill(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH, 0u);
            drawMap(false);
            const uint32_t* pixels = kitFramebuffer();
            const int w = std::min(kScreenW, pictureW - left);
            const int h = std::min(kScreenH, pictureH - top);
            for (int y = 0; y < h; ++y) {
                uint8_t* row = &band[(static_cast<size_t>(y) * pictureW + left) * 3];
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = pixels[y * kScreenW + x];
                    row[3 * x] = static_cast<uint8_t>(p >> 16);
                    row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(p);
                }
            }
        }
        const int h = std::min(kScreenH, pictureH - top);
        for (int y = 0; y < h; ++y) png_write_row(png, &band[static_cast<size_t>(y) * pictureW * 3]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    kitShutdown();
    return closed ? 0 : 1;
}

// A stage file, or stage source text when the name ends in ".txt".
bool readAnyStage(const std::string& path) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".txt") != 0) return readStageFile(path);
    std::string text, error;
    if (!readWholeFile(path, &text)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    if (!parseStageText(text, block, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

int commandCheck(int count, char** paths) {
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = paths[i];
        if (!readAnyStage(path)) {
            status = 1;
            continue;
        }
        for (const std::string& problem : stageProblems(block)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
            status = 1;
        }
    }
    return status;
}

int usage() {
    std::fprintf(stderr,
                 "usage: stagetool build in.txt out.dat\n"
                 "       stagetool text in.dat out.txt\n"
                 "       stagetool render in.dat out.png [game folder]\n"
                 "       stagetool check FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "check") return commandCheck(argc - 2, argv + 2);
    if (argc < 4) return usage();
    const std::string command = argv[1];
    if (command == "build" && argc == 4) return commandBuild(argv[2], argv[3]);
    if (command == "text" && argc == 4) return commandText(argv[2], argv[3]);
    if (command == "render" && (argc == 4 || argc == 5)) return commandRender(argv[2], argv[3], argc == 5 ? argv[4] : ".");
    return usage();
}
