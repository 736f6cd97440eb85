/*
 * Renders a stage without a window and saves it as one PNG, with the path of a replay on top when
 * one is given. The replay is played first, with a frame hook collecting positions; the stage is
 * then loaded afresh, because play works on the same live map that is drawn. The camera steps over
 * the map one screen at a time, and each framebuffer is copied into a single large pixel array
 * that is written out at the end.
 */
#include "picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "flow/runstage.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "replay/replay.h"
#include "replay/replay_run.h"
#include "stage/mapdraw.h"
#include "stage/stagemap.h"

namespace {

struct RoutePoint {
    int32_t x, y, state;
};

// libpng reports errors by jumping back to the setjmp below, so a failed write ends in the same
// cleanup as a failed setup.
bool writePng(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            // Red sits in bits 16 to 23 and the top byte is dropped: 0x00FF4020 becomes the bytes
            // 255, 64, 32.
            row[3 * x] = static_cast<uint8_t>(p >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk can show up only here.
    return std::fclose(file) == 0;
}

bool loadForPicture(int32_t stage, const std::string& stageFile) {
    return stageFile.empty() ? loadStage(stage) : loadStageSource(stageFile.c_str(), stage);
}

// The route: the player's position after every frame of the replay.
std::vector<RoutePoint> traceRoute(int32_t stage, const std::string& stageFile, const std::string& replay) {
    std::vector<RoutePoint> route;
    if (loadReplayFile(replay.c_str()) == -1 && replayBuffer.words[0] != stage) {
        std::fprintf(stderr, "runfinder: cannot read %s\n", replay.c_str());
        return route;
    }
    // Live input reads as no buttons held during the run.
    headlessSetPadSource([](int64_t) -> uint32_t { return 0u; });
    // The limit counts from the current pump number, so it ends a run that would not finish by
    // itself.
    headlessCloseAtPump(headlessPumpCount() + 36000);
    setStageFrameHook([&route] {
        route.push_back(RoutePoint{playerField(fPosX), playerField(fPosY), playerField(fState)});
    });
    runTimeAttackStage(stage, true, stageFile.empty() ? nullptr : stageFile.c_str());
    // The hook holds a reference to the local route, so it must be removed before this function
    // returns.
    setStageFrameHook(nullptr);
    headlessCloseAtPump(-1);
    return route;
}

uint32_t routeColour(int32_t state) {
    if (state == 11 || state == 10) return makeColour(255, 64, 64);       // hurt, dying
    if (state >= 6 && state <= 8) return makeColour(255, 160, 32);        // attacking
    if (state == 4 || state == 5) return makeColour(96, 224, 255);        // in the air
    if (state == 9) return makeColour(192, 96, 255);                      // sliding
    return makeColour(255, 255, 96);
}

}  // namespace

// Once kitInit has succeeded, every way out has to pass kitShutdown.
bool drawStagePicture(int32_t stage, const std::string& stageFile, const std::string& replay, const std::string& out) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    if (kitInit(KitSettings{}) != 0) return false;
    setConfigDefaults(true);
    // This relies on the working directory: main enters the game folder first, after making the
    // other paths absolute.
    setImageFolder(".");
    loadImageCatalogue();
    std::vector<RoutePoint> route;
    // An empty route does not stop the picture; the map is then drawn without it.
    if (!replay.empty()) route = traceRoute(stage, stageFile, replay);
    clearPool();
    if (!loadForPicture(stage, stageFile)) {
        std::fprintf(stderr, "runfinder: stage %d could not be loaded\n", stage);
        kitShutdown();
        return false;
    }
    const int32_t width = liveMap[kHdrWidth];
    const int32_t height = liveMap[kHdrHeight];
    const int pw = width * kCellSize;
    const int ph = height * kCellSize;
    std::vector<uint32_t> picture(static_cast<size_t>(pw) * ph, 0);
    // The fixed seed gives anything drawn at random the same start on each run.
    seedRandom(37564);
    liveMap[kHdrShake] = 0;
    for (int top = 0; top < ph; top += kScreenH) {
        for (int left = 0; left < pw; left += kScreenW) {
            liveMap[kHdrCameraX] = left;
            liveMap[kHdrCameraY] = top;
            // Empty cells under a backdrop that leaves the screen uncovered
            // would show the screen drawn before this one.
            std::fill(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH, 0u);
            drawMap(false);
            drawAttributeOverlay(false, kTileDamage | kTileItem);
            drawAttributeOverlay(false, kTileEnemy);
            setBlend(0, 255);
            drawStartMarker();
            for (const RoutePoint& p : route) {
                const int sx = p.x - left;
                // The stored y is at the feet; 32 pixels up is the body centre. With left 640 and
                // top 0, a point at (700, 500) lands at (60, 468).
                const int sy = p.y - 32 - top;
                // The margin of 2 matches half the marker, so one that straddles a seam is drawn
                // on both screens.
                if (sx < -2 || sy < -2 || sx > kScreenW + 2 || sy > kScreenH + 2) continue;
                fillBox(sx - 2, sy - 2, sx + 2, sy + 2, routeColour(p.state));
            }
            const uint32_t* pixels = kitFramebuffer();
            // The last column and row may be narrower than a screen: if 360 pixels remain, only
            // 360 are copied.
            const int w = std::min(kScreenW, pw - left);
            const int h = std::min(kScreenH, ph - top);
            for (int y = 0; y < h; ++y)
                std::memcpy(&picture[static_cast<size_t>(top + y) * pw + left], &pixels[y * kScreenW],
                            static_cast<size_t>(w) * 4);
        }
    }
    kitShutdown();
    if (!writePng(out, pw, ph, picture)) {
        std::fprintf(stderr, "runfinder: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}
