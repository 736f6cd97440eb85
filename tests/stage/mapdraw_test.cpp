// Drawing the map, checked with pictures made here (so art changes do not
// move the results): where cells land, the wrap-around, narrow and low
// maps, the shake, flames and their sparks, skipped frames, TINT, graphics
// without a picture, the overview, the editor overlays, and one frame per
// backdrop style pinned by framebuffer hash and random-generator position.
//
// Set TOVALINE_STAGE_FRAMES to a folder to get the pinned frames as PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "stage/mapdraw.h"
#include "stage/stage_test_support.h"
#include "stage/stagemap.h"

namespace {

using stest::installMap;
using stest::putCell;

constexpr uint32_t kBackground = 0x203040;
constexpr int32_t kWhiteGraphic = 0x20;

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Tile g: every pixel differs, so a picture one pixel off shows.
uint32_t tileColour(int32_t g, int x, int y) {
    if (g == kWhiteGraphic) return 0xFFFFFF;
    return rgb((g * 53 + 2 * x) & 0xFF, (g * 101 + 2 * y) & 0xFF, (g * 151 + 80) & 0xFF);
}

void makeImage(int number, int w, int h, uint32_t (*colour)(int number, int x, int y)) {
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) argb[static_cast<size_t>(y) * w + x] = colour(number, x, y);
    setImageEntry(number, createImage(w, h, argb.data()));
}

uint32_t opaqueTile(int number, int x, int y) { return 0xFF000000u | tileColour(number - 1536, x, y); }

// Backdrops and sprites: a gradient with a transparent lattice so that
// transparency and offsets both show.
uint32_t backdropPicture(int number, int x, int y) {
    if (x % 37 == 5 && y % 29 == 3) return 0;
    return 0xFF000000u | rgb((number * 7 + x / 3) & 0xFF, (number * 13 + y / 2) & 0xFF, (number * 29 + (x ^ y)) & 0xFF);
}

uint32_t spritePicture(int number, int x, int y) {
    if ((x + y) % 7 == 0) return 0;
    return 0xFF000000u | rgb((number * 31 + 8 * x) & 0xFF, (number * 17 + 8 * y) & 0xFF, 0x80);
}

void buildPictures() {
    resetImageCatalogue();
    for (int g = 1; g < 128; ++g) makeImage(1536 + g, 64, 64, opaqueTile);
    makeImage(1564, 64, 64, spritePicture);  // the flame glow (graphic 28's picture doubles as it)
    makeImage(1792, 128, 256, backdropPicture);
    makeImage(1793, 128, 256, backdropPicture);
    makeImage(1794, 256, 320, backdropPicture);
    makeImage(1795, 128, 256, backdropPicture);
    makeImage(1796, 384, 384, backdropPicture);
    for (int n = 1806; n <= 1809; ++n) makeImage(n, 1024, 480, backdropPicture);
    makeImage(25, 640, 64, backdropPicture);
    for (int n = 64; n <= 70; ++n) makeImage(n, 32, 32, spritePicture);
    makeImage(256, 48, 80, spritePicture);
    for (int n = 39; n <= 46; ++n) makeImage(n, 32, 32, spritePicture);
    for (int n = 176; n <= 191; ++n) makeImage(n, 16, 16, spritePicture);
    for (int t = kFirstType; t <= kLastType; ++t) {
        const int image = templateImage(t) & 0x3FFF;
        if (image > 0 && imageHandle(image) == 0) makeImage(image, 64, 64, spritePicture);
    }
}

uint32_t pixel(int x, int y) { return kitFramebuffer()[y * kScreenW + x] & 0xFFFFFF; }

void clearScreen(uint32_t colour) {
    uint32_t* fb = kitFramebuffer();
    for (int i = 0; i < kScreenW * kScreenH; ++i) fb[i] = colour;
}

int countParticles(int kind) {
    int n = 0;
    for (int slot = 0; slot < kParticleSlots; ++slot) n += particle[pKind][slot] == kind ? 1 : 0;
    return n;
}

constexpr int kPlayer = 1;

void setFrame(int32_t frame) {
    playerSlot = kPlayer;
    actor[fKind][kPlayer] = kPlayerKind;
    actor[fAge][kPlayer] = frame;
}

void setCamera(int32_t x, int32_t y) {
    liveMap[kHdrCameraX] = x;
    liveMap[kHdrCameraY] = y;
}

class MapDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { buildPictures(); }
    void SetUp() override {
        clearPool();
        clearParticles();
        clearMaps();
        setConfigWord(kCfgFrameRate, 0);
        setConfigWord(kCfgScreenMode, 1);
        frameClock.skipParity = 0;
        setFrame(0);
        setBlend(0, 0);
        resetBright();
        clearScreen(kBackground);
    }
    void TearDown() override {
        setConfigWord(kCfgFrameRate, 0);
        frameClock.skipParity = 0;
        clearPool();
        clearParticles();
        clearMaps();
    }
    // Every cell of a w x h map gets graphic base + column + 8 * row (mod 64,
    // skipping the flame) so each cell is recognisable.
    static void installNumberedMap(int32_t w, int32_t h, int32_t style) {
        installMap(w, h, style);
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col) putCell(col, row, static_cast<uint32_t>(numberedGraphic(col, row)));
    }
    static int32_t numberedGraphic(int32_t col, int32_t row) { return 0x40 + (col + 8 * row) % 60; }
    // The centre pixel of the screen cell at (sx, sy) shows graphic g.
    static void expectTileAt(int sx, int sy, int32_t g) {
        EXPECT_EQ(pixel(sx + 32, sy + 32), tileColour(g, 32, 32)) << "screen cell at (" << sx << ", " << sy << ")";
    }
};

// --- Where cells land ---------------------------------------------------

TEST_F(MapDrawTest, CellsFollowTheCameraToThePixel) {
    installNumberedMap(20, 12, 5 << 8);
    setCamera(100, 70);  // cell (1, 1) starts at screen (-36, -6)
    drawMap(false);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 7; ++i) {
            const int sx = -36 + 64 * j, sy = -6 + 64 * i;
            if (sx < 0 || sy < 0) continue;
            expectTileAt(sx, sy, numberedGraphic(1 + j, 1 + i));
        }
    EXPECT_EQ(pixel(0, 0), tileColour(numberedGraphic(1, 1), 36, 6));
}

TEST_F(MapDrawTest, PastTheRightAndBottomEdgesTheMapWrapsAround) {
    installNumberedMap(20, 12, 5 << 8);
    setCamera(20 * 64 - 128, 12 * 64 - 64);
    drawMap(false);
    expectTileAt(0, 0, numberedGraphic(18, 11));
    expectTileAt(64, 0, numberedGraphic(19, 11));
    expectTileAt(128, 0, numberedGraphic(0, 11));  // the first column again
    expectTileAt(128, 64, numberedGraphic(0, 0));  // and the first row
}

TEST_F(MapDrawTest, NarrowMapsDrawOnlyTheirColumns) {
    installNumberedMap(8, 12, 5 << 8);
    setCamera(0, 0);
    drawMap(false);
    expectTileAt(7 * 64, 0, numberedGraphic(7, 0));
    EXPECT_EQ(pixel(8 * 64 + 10, 10), kBackground) << "nothing right of the map's width";
    EXPECT_EQ(pixel(639, 479), kBackground);
}

// A map narrower than ten cells gets a negative camera (-128 for eight
// columns), a map lower than seven rows one above 0 (-96 for six). The
// cells left of and above the map wrap into it (never onto words before
// the map), so its last two columns show at the screen's left and its last
// row at the top; only width x height screen cells are visited, so the
// rest shows the backdrop.
TEST_F(MapDrawTest, NegativeCamerasWrapIntoTheMap) {
    installNumberedMap(8, 6, 5 << 8);
    restartFromCheckpoint();
    scrollCamera(0, 0);
    ASSERT_EQ(headerWord(kHdrCameraX), -128);
    ASSERT_EQ(headerWord(kHdrCameraY), -96);
    drawMap(false);
    expectTileAt(0, 96, numberedGraphic(6, 0));
    expectTileAt(64, 96, numberedGraphic(7, 0));
    expectTileAt(128, 96, numberedGraphic(0, 0));
    expectTileAt(448, 96 + 64 * 4, numberedGraphic(5, 4));
    expectTileAt(0, 32, numberedGraphic(6, 5));  // the row above the map wraps to its last row
    EXPECT_EQ(pixel(520, 200), kBackground);
    EXPECT_EQ(pixel(200, 440), kBackground) << "only six screen rows are visited";
}

TEST_F(MapDrawTest, ShakeJittersTheCameraXFirst) {
    installNumberedMap(20, 12, 5 << 8);
    setCamera(200, 100);
    liveMap[kHdrShake] = 4;
    seedRandom(12);
    drawMap(false);
    const uint64_t shaken = framebufferHash(kitFramebuffer());
    const uint32_t after = randomRaw();

    seedRandom(12);
    const int32_t dx = randomInt(7) - 3;
    const int32_t dy = randomInt(7) - 3;
    EXPECT_EQ(randomRaw(), after) << "two draws, nothing else";
    clearScreen(kBackground);
    liveMap[kHdrShake] = 0;
    setCamera(200 + dx, 100 + dy);
    drawMap(false);
    EXPECT_EQ(framebufferHash(kitFramebuffer()), shaken);
}

// --- Flames ---------------------------------------------------------------

TEST_F(MapDrawTest, FlamesDrawTheirRandomsInOrderAndStartSparks) {
    installMap(20, 10, 1 << 8);  // snow: flames also drop flakes on frame 64k + 1
    putCell(2, 3, kGraphicFlame);
    putCell(5, 3, kGraphicFlame | kTileWall);
    putCell(18, 3, kGraphicFlame);  // off screen: no sparks
    setCamera(10, 20);
    setFrame(65);                   // 65 rem 56 = 9: no snow from the backdrop itself
    seedRandom(5);
    drawMap(false);
    EXPECT_EQ(countParticles(1), 2);
    EXPECT_EQ(countParticles(9), 2);

    // Cell (2, 3) comes first: glow alpha, then the jitter, then the spark.
    seedRandom(5);
    randomInt(63);
    const int32_t jitter = randomInt(4) - 2;
    const int32_t sx = 2 * 64 - 10, sy = 3 * 64 - 20;
    EXPECT_EQ(particle[pX][4], sx + 10 + 32 + jitter);
    EXPECT_EQ(particle[pY][4], sy + 20 + 28);
    EXPECT_EQ(particle[pImage][4], 0x8040);
    EXPECT_EQ(particle[pScale][4], 50);
    EXPECT_EQ(particle[pKind][5], 9) << "the flake follows the spark";
    EXPECT_EQ(particle[pX][5], sx + 10 + 32);
    EXPECT_EQ(particle[pY][5], sy + 20 + 28);
    EXPECT_EQ(pixel(sx + 32, sy + 32), tileColour(kGraphicFlame, 32, 32)) << "the flame tile is drawn last";

    // Any other frame: sparks only.
    clearParticles();
    setFrame(66);
    drawMap(false);
    EXPECT_EQ(countParticles(1), 2);
    EXPECT_EQ(countParticles(9), 0);
}

TEST_F(MapDrawTest, SkippedFramesDrawNothingButKeepTheFlameSparks) {
    installMap(20, 10, 1 << 8);
    putCell(2, 3, kGraphicFlame);
    putCell(3, 3, kGraphicFlame | kTileTint);
    putCell(4, 3, 0x41);
    setCamera(0, 0);
    liveMap[kHdrShake] = 3;
    setFrame(56);  // a snow frame for the backdrop, which is skipped too
    setConfigWord(kCfgFrameRate, 1);
    frameClock.skipParity = 1;
    ASSERT_TRUE(isSkipFrame());

    clearScreen(kBackground);
    const uint64_t blank = framebufferHash(kitFramebuffer());
    seedRandom(8);
    drawMap(false);
    EXPECT_EQ(framebufferHash(kitFramebuffer()), blank);
    EXPECT_EQ(countParticles(1), 2);
    EXPECT_EQ(countParticles(9), 0);
    const uint32_t after = randomRaw();

    // Shake (x, y), then per flame: jitter and the spark's own rotation.
    seedRandom(8);
    const int32_t dx = randomInt(7) - 3;
    const int32_t dy = randomInt(7) - 3;
    const int32_t jitter = randomInt(4) - 2;
    // The jittered camera moves the screen cell and the world offset alike.
    EXPECT_EQ(particle[pX][4], 2 * 64 + 32 + jitter) << "jitter " << dx << ", " << dy;
    EXPECT_EQ(particle[pY][4], 3 * 64 + 28);
    randomInt(1024);
    randomInt(4);
    randomInt(1024);
    EXPECT_EQ(randomRaw(), after);
}

// --- TINT -----------------------------------------------------------------

TEST_F(MapDrawTest, TintVeilsCellsAndBluesThoseBetweenTintedNeighbours) {
    installMap(6, 4, 5 << 8);
    const uint32_t tinted = static_cast<uint32_t>(kWhiteGraphic) | kTileTint;
    putCell(0, 0, tinted);   // first cell of the map: no neighbour before it
    putCell(1, 0, tinted);   // between two tinted cells
    putCell(2, 0, tinted);
    putCell(5, 1, tinted);   // a run over the end of a row ...
    putCell(0, 2, tinted);   // ... continues on the next row's first cell
    putCell(1, 2, tinted);
    putCell(3, 3, tinted);   // alone
    putCell(4, 3, kTileTint);  // a veil without a picture
    setCamera(0, 0);
    drawMap(false);
    const uint32_t white = 0xFFFFFF, blue = rgb(127, 127, 255);
    EXPECT_EQ(pixel(32, 32), white);
    EXPECT_EQ(pixel(64 + 32, 32), blue);
    EXPECT_EQ(pixel(128 + 32, 32), white);
    EXPECT_EQ(pixel(5 * 64 + 32, 64 + 32), white);
    EXPECT_EQ(pixel(32, 128 + 32), blue) << "neighbours in row order";
    EXPECT_EQ(pixel(64 + 32, 128 + 32), white);
    EXPECT_EQ(pixel(3 * 64 + 32, 192 + 32), white);
    const uint32_t veil = pixel(4 * 64 + 32, 192 + 32);
    EXPECT_NE(veil, kBackground);
    EXPECT_GT(veil & 0xFF, (veil >> 16) & 0xFF) << "a dark-blue veil";
}

TEST_F(MapDrawTest, GraphicsWithoutAPictureDrawNothing) {
    // Graphic 512 would be image 2048 (the screen capture), 256 a backdrop,
    // 14848 the mirror bit on image 0; none is a tile.
    clearScreen(0xFF0000);
    captureScreen();
    clearScreen(kBackground);
    installMap(5, 2, 5 << 8);
    putCell(0, 0, 512);
    putCell(1, 0, 256 | kTileWall);
    putCell(2, 0, 14848);
    putCell(3, 0, 128);
    putCell(4, 0, 0xFFFF);
    setCamera(0, 0);
    drawMap(false);
    drawMap(true);
    for (int x = 0; x < 5 * 64; x += 7)
        for (int y = 0; y < 64; y += 5) ASSERT_EQ(pixel(x, y), kBackground) << x << ", " << y;
}

// --- Overview and editor overlays ----------------------------------------

TEST_F(MapDrawTest, ThumbnailDrawsAQuarterScaleOverviewWithoutParticles) {
    installNumberedMap(60, 40, 5 << 8);
    putCell(3, 2, kGraphicFlame);
    setCamera(0, 0);
    drawMap(true);
    EXPECT_EQ(countParticles(1), 0);
    // Cell (c, r) covers 16 x 16 pixels from (16c, 16r), centred at +8.
    for (int c : {0, 7, 39})
        for (int r : {0, 5, 29}) EXPECT_NE(pixel(16 * c + 8, 16 * r + 8), kBackground) << c << ", " << r;
    const uint32_t atCell = pixel(16 * 10 + 8, 16 * 3 + 8);
    EXPECT_EQ(atCell & 0xFF, tileColour(numberedGraphic(10, 3), 0, 0) & 0xFF) << "blue channel of that tile";
}

TEST_F(MapDrawTest, StartMarkerAndAttributeOverlays) {
    installMap(10, 8, 5 << 8);
    setCamera(0, 0);
    liveMap[kHdrStartX] = 200;
    liveMap[kHdrStartY] = 300;
    drawStartMarker();
    EXPECT_EQ(pixel(208 + 1, 220 + 0), spritePicture(256, 1, 0) & 0xFFFFFF);
    clearScreen(kBackground);
    liveMap[kHdrStartX] = 640 + 200;  // off screen: nothing
    drawStartMarker();
    liveMap[kHdrStartX] = 200;
    liveMap[kHdrStartY] = -64;
    drawStartMarker();
    for (int y = 0; y < kScreenH; y += 3)
        for (int x = 0; x < kScreenW; x += 3) ASSERT_EQ(pixel(x, y), kBackground);

    putCell(1, 1, 0x41 | kTileWall);
    putCell(2, 1, 0x41 | kTileBreak | kTileItem | (3u << 24));
    putCell(3, 1, kTileEnemy | (4u << 24));
    putCell(4, 1, kTileEnemy);  // no type: no preview
    clearScreen(0);
    drawAttributeOverlay(false, kTileWall);
    const uint32_t red = pixel(64 + 32, 64 + 32);
    EXPECT_GT(red >> 16, 0u);
    EXPECT_EQ(red & 0xFFFF, 0u) << "a translucent red box on the WALL cell";
    EXPECT_EQ(pixel(128 + 2, 64 + 2), 0u) << "the item cell has no WALL";
    EXPECT_EQ(pixel(128 + 16 + 1, 64 + 16 + 0), spritePicture(42, 1, 0) & 0xFFFFFF) << "the diamond's icon";

    clearScreen(0);
    drawAttributeOverlay(false, kTileEnemy);
    EXPECT_NE(pixel(192, 64), 0u) << "the marker preview's outline";
    EXPECT_EQ(pixel(256, 64), 0u);
    EXPECT_EQ(pixel(64 + 32, 64 + 32), 0u);
}

// Headers whose width x height reaches past the block. Every cell of the
// block holds the same word and the maps beside it hold another, so a draw
// that reads past the block shows other tiles: each size's frames are
// pinned as drawn by the bounded lookup, and the block itself stays as it was.
TEST_F(MapDrawTest, StrangeSizesDrawWithoutReachingPastTheBlock) {
    struct Size {
        int32_t w, h;
        uint64_t hash;
    };
    const Size sizes[] = {{100000, 100000, 0x08c87b1048b77964ull}, {INT32_MAX, 3, 0x08c87b1048b77964ull},
                          {3, INT32_MAX, 0xcb516f2a39e68db8ull},   {-5, 3, 0x5cb4a7ad7d57f010ull},
                          {0, 0, 0x5cb4a7ad7d57f010ull},           {8200, 1, 0x4129a6996b633db6ull}};
    const uint32_t inside = kGraphicFlame | kTileTint | kTileEnemy | kTileItem | (3u << 24);
    const uint32_t beside = 0x41 | kTileWall;
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        newMap(s.w, s.h);
        for (int i = kMapHeaderWords; i < kMapWords; ++i) {
            liveMap[i] = static_cast<int32_t>(inside);
            checkpointMap[i] = pristineMap[i] = static_cast<int32_t>(beside);
        }
        std::vector<int32_t> before(liveMap, liveMap + kMapWords);
        uint64_t hash = 0;
        for (int32_t cam : {0, 64 * 8180, INT32_MAX, INT32_MIN}) {
            seedRandom(37564);
            clearScreen(kBackground);
            setCamera(cam, cam);
            liveMap[kHdrShake] = 1;
            drawMap(false);
            drawMap(true);
            drawAttributeOverlay(false, kTileTint);
            drawAttributeOverlay(true, kTileEnemy);
            clearParticles();
            hash = hash * 31 + framebufferHash(kitFramebuffer());
            before[kHdrCameraX] = liveMap[kHdrCameraX];
            before[kHdrCameraY] = liveMap[kHdrCameraY];
            before[kHdrShake] = liveMap[kHdrShake];
        }
        EXPECT_EQ(std::vector<int32_t>(liveMap, liveMap + kMapWords), before);
        char now[48];
        std::snprintf(now, sizeof now, "now 0x%016llxull", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, s.hash) << now;
    }
}

// --- One pinned frame per backdrop style ---------------------------------

struct StyleFrame {
    const char* name;
    int32_t style;
    int32_t camX, camY;
    int32_t frame;
    int32_t screenMode;
    bool thumbnail;
    uint64_t hash;
    uint32_t nextRandom;
};

// The map behind every pinned frame: walls, a ledge, flames, a tinted
// pool and an enemy marker, 30 x 14 cells.
void installPinnedMap(int32_t style) {
    installMap(30, 14, style);
    for (int32_t c = 0; c < 30; ++c) {
        putCell(c, 13, 0x10 | kTileWall);
        putCell(c, 12, (c % 7 == 3) ? (0x11 | kTileWall | kTileBreak) : (0x12 | kTileWall));
    }
    for (int32_t r = 0; r < 12; ++r) putCell(0, r, 0x13 | kTileWall);
    for (int32_t c = 6; c < 11; ++c) putCell(c, 8, 0x14 | kTileWall);
    for (int32_t c = 12; c < 17; ++c) putCell(c, 11, 0x45 | kTileTint);
    putCell(4, 11, kGraphicFlame);
    putCell(9, 7, kGraphicFlame);
    putCell(14, 5, 36);
    putCell(20, 10, 57 | kTileWall);
    putCell(22, 11, kTileEnemy | (4u << 24));
    putCell(25, 9, 63);
}

const StyleFrame kStyleFrames[] = {
    {"style0", 0 << 8, 100, 64, 5, 1, false, 0xd0d30e8e90433c56ull, 0x4066a537u},
    {"style0_dark", 0 << 8, 100, 400, 5, 1, false, 0x2159acf43e27ea1cull, 0x2c0c6f44u},
    {"style1", 1 << 8, 200, 40, 56, 1, false, 0xe7876371131b12ceull, 0x97766aaau},
    {"style2", 2 << 8, 300, 100, 9, 1, false, 0x694dc75179890f1full, 0x4066a537u},
    {"style2_deep", 2 << 8, 300, 420, 9, 1, false, 0x159f073902a90676ull, 0x2c0c6f44u},
    {"style3", 3 << 8, 64, 0, 9, 1, false, 0x67e8736cebf56a49ull, 0x4066a537u},
    {"style4", 4 << 8, 0, 200, 9, 1, false, 0xdaf352612d50b238ull, 0x4066a537u},
    {"style5", 5 << 8, 0, 200, 9, 1, false, 0x00a3fb5d5f61532aull, 0x4066a537u},
    {"style6", 6 << 8, 0, 200, 9, 1, false, 0x00a3fb5d5f61532aull, 0x4066a537u},
    {"style7", 7 << 8, 0, 200, 9, 1, false, 0x8824e9db13d60594ull, 0x4066a537u},
    {"style8", 8 << 8, 0, 200, 9, 1, false, 0x8824e9db13d60594ull, 0x4066a537u},
    {"style9", 9 << 8, 150, 150, 77, 1, false, 0x9766b5dcbe6b0006ull, 0xf5dc4bc6u},
    {"style9_full", 9 << 8, 150, 150, 77, 0, false, 0x81182b340a047065ull, 0xf5dc4bc6u},
    {"style10", 10 << 8, 0, 200, 9, 1, false, 0x00a3fb5d5f61532aull, 0x4066a537u},
    {"thumbnail", 0 << 8, 0, 0, 9, 1, true, 0xdb090cc36791f5abull, 0x7a7ed0cdu},
};

TEST_F(MapDrawTest, OneFramePerBackdropStyle) {
    const char* dumpFolder = std::getenv("TOVALINE_STAGE_FRAMES");
    for (const StyleFrame& f : kStyleFrames) {
        SCOPED_TRACE(f.name);
        clearParticles();
        installPinnedMap(f.style);
        setCamera(f.camX, f.camY);
        setFrame(f.frame);
        setConfigWord(kCfgScreenMode, f.screenMode);
        clearScreen(kBackground);
        setBlend(0, 0);
        resetBright();
        seedRandom(37564);
        drawMap(f.thumbnail);
        const uint64_t hash = framebufferHash(kitFramebuffer());
        const uint32_t next = randomRaw();
        if (dumpFolder) writeFramebufferPng(std::string(dumpFolder) + "/" + f.name + ".png", kitFramebuffer());
        char now[96];
        std::snprintf(now, sizeof now, "now 0x%016llxull, 0x%08xu", static_cast<unsigned long long>(hash), next);
        EXPECT_EQ(hash, f.hash) << now;
        EXPECT_EQ(next, f.nextRandom) << now;
    }
}

}  // namespace
