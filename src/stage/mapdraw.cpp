// Drawing the map: the backdrop of the stage's style, then every visible
// cell, with flames and tinted water given their extras; the same walk at a
// quarter scale gives the editor's overview. The random draws (shake,
// flames, snow, the vortex sparks) happen in a fixed order because replays
// depend on them.
#include "stage/mapdraw.h"

#include <cmath>

#include "actors/pool.h"
#include "app/config.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/text.h"
#include "stage/stagemap.h"

namespace {

constexpr int kFirstTileImage = 1536;
constexpr int kLastTileGraphic = 127;  // 1536..1663 are the tile pictures
constexpr int kFlameGlowImage = 1564;
constexpr int kStartMarkerImage = 256;
// Camera values far beyond any map are held here so that screen and world
// sums cannot overflow.
constexpr int32_t kCameraLimit = 1 << 28;

int32_t limitCamera(int32_t v) {
    if (v < -kCameraLimit) return -kCameraLimit;
    if (v > kCameraLimit) return kCameraLimit;
    return v;
}

// Frames since the stage (re)started: the player's age.
int32_t stageFrame() {
    if (playerSlot < 0 || playerSlot >= kActorSlots) return 0;
    return actor[fAge][playerSlot];
}

int32_t wrapIndex(int32_t value, int32_t size) {
    const int32_t r = value % size;
    return r < 0 ? r + size : r;
}

float gameAngle(double turns, double divisor) {
    return static_cast<float>(turns * kGamePi / divisor);
}

int32_t scaledSine(double k, float angle) {
    return static_cast<int32_t>(k * static_cast<double>(static_cast<float>(std::sin(static_cast<double>(angle)))));
}

int32_t scaledCosine(double k, float angle) {
    return static_cast<int32_t>(k * static_cast<double>(static_cast<float>(std::cos(static_cast<double>(angle)))));
}

// Walks the screen cells in drawing order (rows, then columns) and calls
// visit(sx, sy, word index) for every one that is on screen. The map wraps
// around past its edges in both directions, so the cell column is the
// camera column plus j taken modulo the width (never negative).
template <class Visit>
void forEachScreenCell(int32_t camX, int32_t camY, int scale, Visit&& visit) {
    const int32_t width = liveMap[kHdrWidth];
    const int32_t height = liveMap[kHdrHeight];
    if (width < 1 || height < 1) return;
    const int32_t x0 = -(camX % kCellSize);
    const int32_t y0 = -(camY % kCellSize);
    for (int i = 0; i < 10 * scale; ++i) {
        if (i >= height) break;
        const int32_t sy = (y0 + kCellSize * i) / scale;
        if (sy < -63 || sy > 479) continue;
        const int32_t row = wrapIndex(camY / kCellSize % height + i, height);
        for (int j = 0; j < 13 * scale; ++j) {
            if (j >= width) break;
            const int32_t sx = (x0 + kCellSize * j) / scale;
            if (sx < -63 || sx > 639) continue;
            const int32_t col = wrapIndex(camX / kCellSize % width + j, width);
            const int64_t index = mapCellIndex(liveMap, col, row);
            if (index < 0) continue;
            visit(sx, sy, static_cast<int>(index));
        }
    }
}

// Graphics past the tile pictures have no image and draw nothing.
void drawTile(int x, int y, int32_t graphic) {
    if (graphic < 1 || graphic > kLastTileGraphic) return;
    drawImage(x, y, kFirstTileImage + graphic);
}

void flameSpark(int32_t sx, int32_t sy, int32_t camX, int32_t camY) {
    const int32_t jitter = randomInt(4) - 2;
    spawnSpark(sx + camX + 32 + jitter, sy + camY + 28, 768, 512, 0x8040, 50);
}

// An image repeated across the screen: x starts at -((camX / divisor) rem
// step) and moves by step while it is left of the right edge.
void drawStrip(int image, int32_t firstX, int32_t y, int32_t step) {
    for (int32_t x = firstX; x < 640; x += step) drawImage(x, y, image);
}

void parallaxStrip(int image, int32_t camX, int32_t y, int32_t step, int32_t divisor) {
    drawStrip(image, -((camX / divisor) % step), y, step);
}

// Style 0: the castle hall, dark below camera y 400.
void drawHallBackdrop(int32_t camX, int32_t camY) {
    setBright(95, 95, 95);
    if (camY >= 400) {
        fillBox(0, 0, 640, 480, makeColour(0, 0, 0));
        parallaxStrip(1795, camX, 0, 128, 2);
        return;
    }
    drawImage(-(camX / 32), 0, 1806);
    drawStrip(1792, -(((camX + 256) / 4) % 128), 160, 128);
    setBright(159, 159, 159);
    parallaxStrip(1792, camX, 224, 128, 2);
}

// Style 1: snowfield tiles and a flake every 56 frames.
void drawSnowBackdrop(int32_t camX, int32_t camY, int32_t frame) {
    resetBright();
    for (int32_t y = -(camY % 256); y < 640; y += 256) drawStrip(1793, -(camX % 128), y, 128);
    if (frame % 56 < 1) {
        const int32_t ry = randomInt(480);
        const int32_t rx = randomInt(640);
        spawnDrift(camX + rx, camY + ry, 0x8050, true);
    }
}

// Styles 2 and 4: the tower, with a shadow band when the camera goes deep.
void drawTowerBackdrop(int32_t camX, int32_t camY, bool fixedSky) {
    fillBox(0, 0, 640, 480, makeColour(0, 0, 0));
    drawImage(fixedSky ? -192 : -(camX / 32), -camY, 1807);
    setBright(95, 95, 95);
    parallaxStrip(1794, camX, 360 - camY, 256, 2);
    if (camY > 400) {
        resetBright();
        setBlend(3, 255);
        drawImage(0, 616 - camY, 25);
        setBlend(0, 0);
    }
}

// Styles 7 and 8: thirty bands of dusk.
void drawDuskBackdrop() {
    for (int i = 0; i < 30; ++i) fillBox(0, 16 * i, 640, 16 * i + 16, makeColour(3 * i, i, 4 * i));
}

// Style 9: the vortex, with a colour cycle, three turning discs and a floor
// of sparks.
void drawVortexBackdrop(int32_t camX, int32_t frame) {
    setBlend(1, configWord(kCfgScreenMode) > 0 ? 80 : 100);
    const float a = gameAngle(frame, 60.0);
    const float b = gameAngle(frame, 120.0);
    setBright(160 + scaledSine(80.0, a), 160 + scaledCosine(80.0, a), 160 + scaledSine(80.0, b));
    drawImage(-1 - camX / 4, 0, 1809);
    resetBright();
    setBlend(1, 16);
    const int32_t turn[3] = {frame, -frame, frame};
    for (int k = 0; k < 3; ++k) drawImageRotated(320 - camX + 640 * k, 200, 1.8f, gameAngle(turn[k], 256.0), 1796);
    setBlend(2, 127);
    for (int32_t y0 : {0, 480}) {
        const int32_t word = (randomInt(7) + 64) | 0x8000;
        const int32_t rx = randomInt(640);
        spawnDrift(camX + rx, y0, word, true);
    }
    for (int32_t x = 0; x < 656; x += 16) {
        const int32_t image = 64 + randomInt(7);
        const float angle = gameAngle(randomInt(1024), 512.0);
        const int32_t y = 448 + randomInt(48);
        const int32_t xs = x + randomInt(8);
        drawImageRotated(xs, y, 4.0f, angle, image);
    }
    setBlend(0, 0);
}

void drawBackdrop(int32_t style, int32_t camX, int32_t camY, int32_t frame) {
    switch (style) {
    case 0: drawHallBackdrop(camX, camY); break;
    case 1: drawSnowBackdrop(camX, camY, frame); break;
    case 2: drawTowerBackdrop(camX, camY, false); break;
    case 3:
        setBright(95, 95, 191);
        drawImage(-(camX / 32), 0, 1808);
        break;
    case 4: drawTowerBackdrop(camX, camY, true); break;
    case 7:
    case 8: drawDuskBackdrop(); break;
    case 9: drawVortexBackdrop(camX, frame); break;
    default: break;  // 5, 6 and unknown styles: no backdrop
    }
}

bool hasTint(int index) { return (static_cast<uint32_t>(liveMap[index]) & kTileTint) != 0; }

// A tinted cell gets a dark-blue veil; between two tinted neighbours (in
// row order) its picture is drawn bluish too. Returns true when the
// brightness was changed.
bool drawTintVeil(int32_t sx, int32_t sy, int index) {
    setBlend(1, 127);
    fillBox(sx, sy, sx + 64, sy + 64, makeColour(0, 0, 127));
    setBlend(0, 0);
    const bool inner = index > kMapHeaderWords && index + 1 < kMapWords;
    if (!inner || !hasTint(index - 1) || !hasTint(index + 1)) return false;
    setBright(127, 127, 255);
    return true;
}

void drawFlameCell(int32_t sx, int32_t sy, int32_t camX, int32_t camY, int32_t frame, int32_t style) {
    setBlend(2, 63 + randomInt(63));
    drawImage(sx, sy - 8, kFlameGlowImage);
    flameSpark(sx, sy, camX, camY);
    setBlend(0, 0);
    if (frame % 64 == 1 && style == 1) spawnDrift(sx + camX + 32, sy + camY + 28, 0x8050, true);
    drawTile(sx, sy, kGraphicFlame);
}

}  // namespace

void drawMap(bool thumbnail) {
    int32_t camX = limitCamera(liveMap[kHdrCameraX]);
    int32_t camY = limitCamera(liveMap[kHdrCameraY]);
    if (liveMap[kHdrShake] > 0) {
        camX += randomInt(7) - 3;
        camY += randomInt(7) - 3;
    }
    if (isSkipFrame()) {
        // Nothing is drawn, but the flames keep their sparks going.
        forEachScreenCell(camX, camY, 1, [&](int32_t sx, int32_t sy, int index) {
            if (tileGraphic(static_cast<uint32_t>(liveMap[index])) == kGraphicFlame) flameSpark(sx, sy, camX, camY);
        });
        return;
    }
    setBlend(0, 0);
    const int scale = thumbnail ? 4 : 1;
    const int32_t style = backdropStyle();
    const int32_t frame = stageFrame();
    drawBackdrop(style, camX, camY, frame);
    resetBright();
    forEachScreenCell(camX, camY, scale, [&](int32_t sx, int32_t sy, int index) {
        const uint32_t word = static_cast<uint32_t>(liveMap[index]);
        const int32_t graphic = tileGraphic(word);
        if (thumbnail) {
            if (graphic >= 1 && graphic <= kLastTileGraphic)
                drawImageRotated(sx + 8, sy + 8, 0.25f, 0.0f, kFirstTileImage + graphic);
            return;
        }
        const bool brightened = (word & kTileTint) && drawTintVeil(sx, sy, index);
        if (graphic == kGraphicFlame) drawFlameCell(sx, sy, camX, camY, frame, style);
        else drawTile(sx, sy, graphic);
        if (brightened) resetBright();
    });
}

void drawStartMarker() {
    const int64_t dx = static_cast<int64_t>(liveMap[kHdrStartX]) - liveMap[kHdrCameraX];
    const int64_t dy = static_cast<int64_t>(liveMap[kHdrStartY]) - liveMap[kHdrCameraY];
    if (dx < -63 || dx > 639 || dy < -63 || dy > 479) return;
    drawImage(static_cast<int>(dx) + 8, static_cast<int>(dy) - 80, kStartMarkerImage);
}

void drawAttributeOverlay(bool thumbnail, uint32_t mask) {
    const int scale = thumbnail ? 4 : 1;
    const int32_t camX = limitCamera(liveMap[kHdrCameraX]);
    const int32_t camY = limitCamera(liveMap[kHdrCameraY]);
    forEachScreenCell(camX, camY, scale, [&](int32_t sx, int32_t sy, int index) {
        const uint32_t word = static_cast<uint32_t>(liveMap[index]);
        if (mask & kTileEnemy) {
            if (word > 0xFFFFFFu && (word & kTileEnemy)) {
                setBlend(1, 191);
                drawMarkerPreview(sx + 32, sy + 32, tileParamSigned(word));
            }
            return;
        }
        if (word & mask) {
            setBlend(1, 64);
            fillBox(sx, sy, sx + 64 / scale, sy + 64 / scale, makeColour(255, 0, 0));
        }
        if (word & kTileItem) {
            setBlend(0, 0);
            const int32_t kind = tileParam(word);
            if (!thumbnail && itemKindValid(kind)) drawItemIcon(sx + 16, sy + 16, 4 * kind);
        }
    });
}

void drawMarkerPreview(int x, int y, int typeIndex) {
    drawBoxOutline(x - 32, y - 32, x + 32, y + 32, makeColour(255, 255, 255));
    const int32_t image = templateImage(typeIndex) & 0x3FFF;  // no mirror in a centred draw
    if (image > 0) drawImageRotated(x, y, 1.0f, 0.0f, image);
    drawNumber(x - 40, y - 40, typeIndex, 3, false);
}
