// The software renderer: where pixels land for plain, mirrored, scaled and
// turned draws, the colour arithmetic of every blend mode and brightness,
// boxes, lines and circles, clipping of anything at or beyond the screen
// edges, and pinned hashes of whole frames so the output stays the same.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/images.h"
#include "platform/kit.h"
#include "platform/render.h"
#include "platform/render_test_support.h"
#include "support/scratch_dir.h"

using rtest::patternAt;
using rtest::px;
using rtest::rgb;

namespace {

// None of its three channels is zero and they all differ, so a pixel nobody touched can be told
// from one painted black.
constexpr uint32_t kBack = 0x102030;
// These five numbers are catalogue slots which SetUp fills. Draw calls take the slot number, with
// kMirror or-ed in for a flipped draw.
constexpr int kPattern16 = 1;   // 16x16
constexpr int kPattern20 = 2;   // 20x12
constexpr int kSoftAlpha = 3;   // 4x1: alpha 0, 64, 128, 255 of white
constexpr int kSoftRamp = 4;    // 23x9: every alpha from 0 to 255 over the pattern
constexpr int kKeyed37 = 5;     // 37x13: the pattern with scattered clear pixels
constexpr float kPi = 3.1415927f;

// The framebuffer, the catalogue and the blend and brightness settings are shared by the whole
// program, so the fixture puts them in a known state around each test. A test may leave any blend
// mode or picture behind.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetImageCatalogue();
        rtest::resetDrawState();
        rtest::clearScreen(kBack);
        auto p16 = rtest::patternPixels(16, 16);
        auto p20 = rtest::patternPixels(20, 12);
        setImageEntry(kPattern16, createImage(16, 16, p16.data()));
        setImageEntry(kPattern20, createImage(20, 12, p20.data()));
        const uint32_t soft[4] = {0x00FFFFFFu, 0x40FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu};
        setImageEntry(kSoftAlpha, createImage(4, 1, soft));
        std::vector<uint32_t> ramp(23 * 9);
        // The factor 11 is odd, so the 207 pixels get 207 different alphas, spread over the range
        // instead of climbing along a row. Pixel 0 gets 0, and pixel 93 gets 255, since 93 * 11 =
        // 1023 = 3 * 256 + 255.
        for (int i = 0; i < 23 * 9; ++i)
            ramp[i] = (static_cast<uint32_t>(i * 11 % 256) << 24) | rtest::patternAt(i % 23, i / 23);
        setImageEntry(kSoftRamp, createImage(23, 9, ramp.data()));
        std::vector<uint32_t> keyed(37 * 13);
        for (int i = 0; i < 37 * 13; ++i) {
            const int x = i % 37, y = i / 37;
            // The test holds exactly where x and y leave the same remainder by 5, so each row has
            // a clear pixel at every fifth place, one further right on each next row. The colours
            // repeat the 20x12 pattern to fill the larger picture.
            keyed[i] = (x * 7 + y * 3) % 5 == 0 ? 0u : 0xFF000000u | rtest::patternAt(x % 20, y % 12);
        }
        setImageEntry(kKeyed37, createImage(37, 13, keyed.data()));
    }
    void TearDown() override {
        resetImageCatalogue();
        rtest::resetDrawState();
    }
};

// Every pixel of the 20x12 pattern drawn with its top-left at (x0, y0),
// read through `from` (source x, y for a screen offset).
void expectPattern(int x0, int y0, const std::function<void(int, int, int*, int*)>& from) {
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            int sx, sy;
            from(x, y, &sx, &sy);
            // Pixel (1, 1) of the pattern is its clear one, so the ground must show there. The
            // helper therefore works only over a screen cleared to kBack.
            uint32_t want = (sx == 1 && sy == 1) ? kBack : patternAt(sx, sy);
            ASSERT_EQ(px(x0 + x, y0 + y), want) << "screen offset " << x << "," << y;
        }
    }
}

TEST_F(RenderTest, PlainAndMirroredDrawsPlaceEverySourcePixel) {
    drawImage(100, 50, kPattern20);
    expectPattern(100, 50, [](int x, int y, int* sx, int* sy) { *sx = x, *sy = y; });
    drawImage(300, 50, kPattern20 | kMirror);
    expectPattern(300, 50, [](int x, int y, int* sx, int* sy) { *sx = 19 - x, *sy = y; });
    // Nothing around the pictures was touched.
    for (int x : {99, 120, 299, 320}) EXPECT_EQ(px(x, 55), kBack);
    // The picture fills rows 50 to 61, so these are the rows just above and just below it.
    for (int y : {49, 62}) EXPECT_EQ(px(105, y), kBack);
}

TEST_F(RenderTest, RotatedAtScaleOneAngleZeroEqualsPlainDraw) {
    // Turned draws are placed by their centre and plain ones by their top-left corner: 100 + 20 /
    // 2 = 110 and 50 + 12 / 2 = 56.
    drawImageRotated(110, 56, 1.0f, 0.0f, kPattern20);
    // Both draws go to the same framebuffer, so the first result is copied before the screen is
    // cleared for the second.
    std::vector<uint32_t> turned(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH);
    rtest::clearScreen(kBack);
    drawImage(100, 50, kPattern20);
    EXPECT_TRUE(std::equal(turned.begin(), turned.end(), kitFramebuffer()));
}

TEST_F(RenderTest, PositiveAnglesTurnClockwiseOnScreen) {
    // A quarter turn: the source's top row becomes the right-hand column.
    drawImageRotated(200, 200, 1.0f, kPi / 2, kPattern20);
    for (int sy = 0; sy < 12; ++sy) {
        for (int sx = 0; sx < 20; ++sx) {
            uint32_t want = (sx == 1 && sy == 1) ? kBack : patternAt(sx, sy);
            // Turned, the 20x12 picture is 12 wide and 20 high around (200, 200), filling columns
            // 194 to 205 and rows 190 to 209. Source pixel (0, 0) lands at (205, 190); going down
            // the source moves left on screen, going right moves down.
            ASSERT_EQ(px(205 - sy, 190 + sx), want) << sx << "," << sy;
        }
    }
    EXPECT_EQ(px(206, 195), kBack);
    EXPECT_EQ(px(193, 195), kBack);
}

TEST_F(RenderTest, ScalesEnlargeAndNegativeScalesTurnHalfRound) {
    drawImageRotated(300, 100, 2.0f, 0.0f, kPattern20);
    for (int sy = 0; sy < 12; ++sy)
        for (int sx = 0; sx < 20; ++sx)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    uint32_t want = (sx == 1 && sy == 1) ? kBack : patternAt(sx, sy);
                    // At scale 2 the picture is 40x24 and its top-left corner is at (300 - 20, 100
                    // - 12) = (280, 88). Each source pixel must fill a whole 2x2 block, with no
                    // smoothing between neighbours.
                    ASSERT_EQ(px(280 + 2 * sx + i, 88 + 2 * sy + j), want);
                }
    EXPECT_EQ(px(279, 100), kBack);
    EXPECT_EQ(px(320, 100), kBack);

    // A negative scale flips both axes, which is the same as half a turn, so source pixel (19, 11)
    // comes out at the top-left corner (100, 300).
    drawImageRotated(110, 306, -1.0f, 0.0f, kPattern20);
    expectPattern(100, 300, [](int x, int y, int* sx, int* sy) { *sx = 19 - x, *sy = 11 - y; });
}

// One sum to check: src is first dimmed by br, bg and bb, then combined with dst by mode and param
// to give want.
struct BlendCase {
    const char* name;
    int mode, param;
    int br, bg, bb;
    uint32_t src, dst, want;
};

// Strengths and brightness count in 255ths. For "additive", 128 / 255 of (200, 100, 50) is about
// (100, 50, 25); added to (100, 200, 250) that gives (200, 250, 275), and the last channel stops
// at 255. Subtracting stops at 0 in the same way. "brightness then alpha" takes 200 to 100 and
// then to 50, which shows that the two factors multiply.
const BlendCase kBlendCases[] = {
    {"none", 0, 0, 255, 255, 255, rgb(200, 100, 50), rgb(1, 2, 3), rgb(200, 100, 50)},
    {"alpha half", 1, 128, 255, 255, 255, rgb(255, 255, 255), rgb(0, 0, 0), rgb(128, 128, 128)},
    {"alpha mixes both", 1, 64, 255, 255, 255, rgb(255, 0, 100), rgb(0, 255, 100), rgb(64, 191, 100)},
    {"alpha full", 1, 255, 255, 255, 255, rgb(9, 8, 7), rgb(200, 200, 200), rgb(9, 8, 7)},
    {"alpha zero", 1, 0, 255, 255, 255, rgb(9, 8, 7), rgb(200, 200, 200), rgb(200, 200, 200)},
    {"additive", 2, 128, 255, 255, 255, rgb(200, 100, 50), rgb(100, 200, 250), rgb(200, 250, 255)},
    {"additive saturates", 2, 255, 255, 255, 255, rgb(255, 255, 255), rgb(90, 90, 90), rgb(255, 255, 255)},
    {"subtractive", 3, 255, 255, 255, 255, rgb(50, 100, 200), rgb(100, 50, 150), rgb(50, 0, 0)},
    {"subtractive half", 3, 128, 255, 255, 255, rgb(200, 100, 50), rgb(150, 150, 150), rgb(50, 100, 125)},
    {"brightness", 0, 255, 128, 255, 0, rgb(200, 200, 200), rgb(1, 2, 3), rgb(100, 200, 0)},
    {"brightness then alpha", 1, 128, 128, 128, 128, rgb(200, 200, 200), rgb(0, 0, 0), rgb(50, 50, 50)},
    {"brightness then additive", 2, 255, 63, 63, 95, rgb(255, 255, 255), rgb(10, 10, 10), rgb(73, 73, 105)},
};

// Each case goes through the box, the straight picture and the turned picture, so the three ways
// of drawing have to agree on the same arithmetic.
TEST_F(RenderTest, BlendModesAndBrightnessGiveExactChannels) {
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        // As a filled box ...
        rtest::resetDrawState();
        rtest::clearScreen(c.dst);
        setBlend(c.mode, c.param);
        setBright(c.br, c.bg, c.bb);
        fillBox(10, 10, 12, 12, c.src);
        EXPECT_EQ(px(10, 10), c.want);
        // The box ends are exclusive, so (12, 12) must still hold the ground colour.
        EXPECT_EQ(px(12, 12), c.dst);
        // ... and as a picture, plain and turned.
        uint32_t pixel = 0xFF000000u | c.src;
        // The pixel has full alpha, so only the blend parameter and the brightness can change the
        // result. Slot 9 gets a new picture for each case.
        setImageEntry(9, createImage(1, 1, &pixel));
        drawImage(20, 10, 9);
        drawImageRotated(40, 10, 1.0f, 0.0f, 9);
        EXPECT_EQ(px(20, 10), c.want);
        // A 1x1 picture centred on (40, 10) reaches half a pixel each way, from 39.5 to 40.5. The
        // centre of screen pixel 39 lies exactly on the near edge, which counts as inside, while
        // that of pixel 40 lies on the far edge, which does not. Rows work alike, hence (39, 9).
        EXPECT_EQ(px(39, 9), c.want);
    }
}

TEST_F(RenderTest, SoftAlphaPixelsMixWithTheBlendParameter) {
    rtest::clearScreen(0);
    drawImage(0, 0, kSoftAlpha);
    EXPECT_EQ(px(0, 0), 0u);
    EXPECT_EQ(px(1, 0), rgb(64, 64, 64));
    EXPECT_EQ(px(2, 0), rgb(128, 128, 128));
    EXPECT_EQ(px(3, 0), rgb(255, 255, 255));
    setBlend(1, 128);  // pixel alpha 128 at half opacity: a = 64
    drawImage(0, 1, kSoftAlpha);
    EXPECT_EQ(px(1, 1), rgb(32, 32, 32));
    EXPECT_EQ(px(2, 1), rgb(64, 64, 64));
    setBlend(2, 255);  // adds the pixel scaled by its own alpha
    drawImageRotated(2, 2, 1.0f, 0.0f, kSoftAlpha);  // covers x 0..3 of row 1
    EXPECT_EQ(px(0, 1), 0u);
    // Row 1 still holds the result of the half-strength draw, and this one adds to it: 32 + 64 =
    // 96 here and 64 + 128 = 192 at the next pixel.
    EXPECT_EQ(px(1, 1), rgb(96, 96, 96));
    EXPECT_EQ(px(2, 1), rgb(192, 192, 192));
}

// The parameter is limited to 0..255 before it is compared with the current one, so 300, 255 and
// 999 are the same request in mode 1 and only the first counts as a change. blendChanges is
// compared with a saved value since only its growth matters.
TEST_F(RenderTest, SetBlendClampsAndSkipsRepeatedPairs) {
    setBlend(1, 300);
    EXPECT_EQ(blendMode, 1);
    EXPECT_EQ(blendParam, 255);
    int64_t changes = blendChanges;
    setBlend(1, 255);
    setBlend(1, 999);
    EXPECT_EQ(blendChanges, changes);
    setBlend(2, -5);
    EXPECT_EQ(blendParam, 0);
    EXPECT_EQ(blendChanges, changes + 1);
    setBlend(2, 0);
    EXPECT_EQ(blendChanges, changes + 1);
    // Additive with strength 0 draws nothing.
    fillBox(0, 0, 640, 480, rgb(255, 255, 255));
    EXPECT_EQ(px(5, 5), kBack);
}

TEST_F(RenderTest, FadeOverlayDrawsTheVeilAndLeavesAlphaMode) {
    setBlend(2, 77);
    // A fade of 0 draws nothing and must also leave the caller's blend setting as it was.
    fadeOverlay(0);
    EXPECT_EQ(px(0, 0), kBack);
    EXPECT_EQ(blendMode, 2);
    EXPECT_EQ(blendParam, 77);

    rtest::clearScreen(rgb(255, 255, 255));
    fadeOverlay(-64);
    // The veil is the dark blue (0, 0, 31), and the sign of the amount does not alter its
    // strength. At 64 the white ground keeps 191 / 255 of itself, and blue gains 31 * 64 / 255,
    // about 8, giving 199.
    EXPECT_EQ(px(0, 0), rgb(191, 191, 199));
    EXPECT_EQ(px(639, 479), rgb(191, 191, 199));
    EXPECT_EQ(blendMode, 1);
    EXPECT_EQ(blendParam, 64);

    // The strength stops at 255, so the veil replaces the ground completely and shows its own
    // colour.
    fadeOverlay(300);
    EXPECT_EQ(px(320, 240), rgb(0, 0, 31));
    fadeOverlay(INT_MIN);  // no overflow in taking the size
    EXPECT_EQ(blendParam, 255);
}

TEST_F(RenderTest, BoxesHaveExclusiveEndsEitherWayRound) {
    const uint32_t red = rgb(255, 0, 0);
    fillBox(10, 20, 13, 22, red);
    // The corners are given in reverse order. The box still covers columns 110 to 112 and rows 20
    // to 21, the same shape as the first one moved by 100.
    fillBox(113, 22, 110, 20, red);
    for (int base : {0, 100}) {
        // The scan goes one pixel beyond the box on each side, so a box that is too large fails as
        // well as one that is too small.
        for (int y = 19; y <= 22; ++y)
            for (int x = 9; x <= 13; ++x) {
                bool inside = x >= 10 && x < 13 && y >= 20 && y < 22;
                ASSERT_EQ(px(base + x, y), inside ? red : kBack) << base + x << "," << y;
            }
    }
    fillBox(50, 50, 50, 60, red);  // no width: nothing
    EXPECT_EQ(px(50, 55), kBack);
}

TEST_F(RenderTest, TranslucentOutlinesCirclesAndLinesTouchEachPixelOnce) {
    rtest::clearScreen(0);
    // At half strength over black, a pixel drawn once is 128 and one drawn twice would be about
    // 192. Corners or circle points hit a second time therefore show up as a wrong colour.
    setBlend(1, 128);
    const uint32_t white = rgb(255, 255, 255), half = rgb(128, 128, 128);
    drawBoxOutline(10, 10, 20, 16, white);
    for (int y = 9; y <= 16; ++y)
        for (int x = 9; x <= 20; ++x) {
            // The outline has exclusive ends like the filled box, so its last column is 19 and its
            // last row is 15.
            bool edge = (x == 10 || x == 19 || y == 10 || y == 15) && x >= 10 && x <= 19 && y >= 10 && y <= 15;
            ASSERT_EQ(px(x, y), edge ? half : 0u) << x << "," << y;
        }

    drawCircleOutline(100, 100, 10, white);
    int ring = 0;
    for (int y = 85; y <= 115; ++y)
        for (int x = 85; x <= 115; ++x) {
            uint32_t p = px(x, y);
            ASSERT_TRUE(p == 0u || p == half) << x << "," << y;
            // The colour check alone would also accept a circle with hardly any points, so the lit
            // pixels are counted too.
            ring += p == half;
        }
    EXPECT_EQ(px(110, 100), half);
    EXPECT_EQ(px(100, 90), half);
    EXPECT_EQ(px(100, 100), 0u);
    EXPECT_GT(ring, 50);

    setBlend(0, 255);
    drawLine(5, 30, 10, 30, white);  // the end point is not drawn
    for (int x = 4; x <= 10; ++x) EXPECT_EQ(px(x, 30), (x >= 5 && x <= 9) ? white : 0u) << x;
    // Drawn backwards, the line still includes its starting point (40, 40) and leaves out its end
    // (36, 36).
    drawLine(40, 40, 36, 36, white);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(px(36 + i, 36 + i), i >= 1 ? white : 0u) << i;
    // Radius 0 is a single pixel at the centre; a negative radius draws nothing.
    drawCircleOutline(200, 200, 0, white);
    EXPECT_EQ(px(200, 200), white);
    drawCircleOutline(300, 300, -3, white);
    EXPECT_EQ(px(300, 300), 0u);
}

TEST_F(RenderTest, CaptureHoldsTheScreenAndDrawsItBack) {
    ScratchDir dir;  // no image files: every sheet fails, the capture exists
    ASSERT_TRUE(dir.ok());
    setImageFolder(dir.path());
    loadImageCatalogue();
    setImageFolder("");
    int w = 0, h = 0;
    ASSERT_TRUE(imageSize(kCaptureImage, &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Set again after the load, so the draw below does not depend on what loading left in this
    // slot.
    setImageEntry(kPattern20, createImage(20, 12, rtest::patternPixels(20, 12).data()));
    // Only the picture's top-left 10x10 pixels fit here, so the capture is also tested in the
    // bottom-right corner of the screen.
    drawImage(630, 470, kPattern20);
    fillBox(0, 0, 5, 5, rgb(0, 255, 0));  // the colour key does not punch holes
    std::vector<uint32_t> before(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH);
    captureScreen();
    // With the screen black, the frame can only come back from the capture.
    rtest::clearScreen(0);
    drawImage(0, 0, kCaptureImage);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kitFramebuffer()));
    setBright(127, 127, 127);
    drawImage(0, 0, kCaptureImage);
    EXPECT_EQ(px(0, 0), rgb(0, 127, 0));
}

// Half off screen at each edge: what remains on screen is exactly the
// matching part of the picture.
TEST_F(RenderTest, DrawsAcrossEachEdgeKeepTheVisiblePart) {
    struct Edge {
        int x, y;
    };
    // Each offset cuts the 20x12 picture in half: x = -10 leaves source columns 10 to 19, x = 630
    // leaves columns 0 to 9, and the rows split 6 and 6. The last two cut two edges at once.
    const Edge kEdges[] = {{-10, 100}, {630, 100}, {100, -6}, {100, 474}, {-10, -6}, {630, 474}};
    for (const Edge& e : kEdges) {
        for (bool mirror : {false, true}) {
            rtest::clearScreen(kBack);
            drawImage(e.x, e.y, kPattern20 | (mirror ? kMirror : 0));
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 20; ++x) {
                    int sx = e.x + x, sy = e.y + y;
                    if (sx < 0 || sy < 0 || sx >= kScreenW || sy >= kScreenH) continue;
                    // Clipping happens on screen, so a mirrored picture at the left edge loses the
                    // right-hand columns of its source.
                    int ix = mirror ? 19 - x : x;
                    uint32_t want = (ix == 1 && y == 1) ? kBack : patternAt(ix, y);
                    ASSERT_EQ(px(sx, sy), want) << e.x << "," << e.y << " mirror " << mirror;
                }
            // The same draw through the turned path (scale 1, angle 0).
            std::vector<uint32_t> plain(kitFramebuffer(), kitFramebuffer() + kScreenW * kScreenH);
            rtest::clearScreen(kBack);
            if (!mirror) {
                drawImageRotated(e.x + 10, e.y + 6, 1.0f, 0.0f, kPattern20);
                EXPECT_TRUE(std::equal(plain.begin(), plain.end(), kitFramebuffer())) << e.x << "," << e.y;
            }
        }
    }
}

TEST_F(RenderTest, ExtremeArgumentsStayInsideTheScreen) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // None of these may draw anything.
    for (float scale : {inf, -inf, nan, 0.0f, 1e-9f, -1e-9f}) drawImageRotated(320, 240, scale, 0.5f, kPattern16);
    for (float angle : {inf, -inf, nan}) drawImageRotated(320, 240, 1.0f, angle, kPattern16);
    for (int c : {INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX}) {
        drawImage(c, c, kPattern16);
        drawImage(c, 100, kPattern16 | kMirror);
        drawImageRotated(c, c, 3.0f, 1.0f, kPattern16);
        // Even enlarged to 160000 pixels the picture misses the screen: centred at 100000 it
        // reaches down only to 20000, and centred at -100000 only up to -20000.
        drawImageRotated(c, 240, 1e4f, 0.0f, kPattern16);
        drawCircleOutline(c, c, 50, 0xFFFFFF);
        drawCircleOutline(320, 240, c, 0xFFFFFF);  // radius beyond the screen or negative
    }
    for (int32_t word : {-1, 0x3FFF, 0x7FFFFFFF, INT_MIN, kCaptureImage + 1}) drawImage(0, 0, word);
    for (int n : {-1, 0x3FFF, INT_MAX, INT_MIN, kImageCount}) drawImageRotated(320, 240, 1.0f, 0.0f, n);
    EXPECT_EQ(framebufferHash(kitFramebuffer()), [] {
        rtest::clearScreen(kBack);
        return framebufferHash(kitFramebuffer());
    }());

    // A huge scale fills the screen with the centre pixel.
    drawImageRotated(320, 240, 1e6f, 0.0f, kPattern16);
    // One source pixel now covers a million screen pixels. In 16.16 fixed point the step is 65536
    // / 1e6, which rounds to 0, so every screen pixel reads the exact centre of the source, 8.0,
    // and gets pixel (8, 8). Without that rounding, pixels left of the centre would read column 7.
    EXPECT_EQ(px(0, 0), patternAt(8, 8));
    EXPECT_EQ(px(639, 479), patternAt(8, 8));
    // No pixels are checked here; these two draws only have to return without going outside the
    // framebuffer.
    drawImageRotated(320, 240, 1e30f, 0.7f, kPattern16);
    drawImageRotated(INT_MAX, INT_MIN, 1e30f, 0.7f, kPattern16);

    // Boxes and lines far beyond the edges are cut to the screen.
    fillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, rgb(1, 2, 3));
    EXPECT_EQ(px(0, 0), rgb(1, 2, 3));
    EXPECT_EQ(px(639, 479), rgb(1, 2, 3));
    drawBoxOutline(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFF);
    // All four sides of this outline lie far outside the screen, so the filled colour must remain.
    EXPECT_EQ(px(0, 0), rgb(1, 2, 3));
    // The line is about 2^32 steps long, which does not fit an int, so it has to be cut to the
    // screen before it is walked. Both coordinates run alike, which takes it through (100, 100).
    drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFF);
    EXPECT_EQ(px(100, 100), 0xFFFFFFu);
    drawLine(-100000, 240, 100000, 240, 0xFF0000);
    EXPECT_EQ(px(0, 240), 0xFF0000u);
    EXPECT_EQ(px(639, 240), 0xFF0000u);
    drawLine(INT_MAX, 0, INT_MAX, 479, 0xFFFFFF);

    // Pictures of no size or impossible rectangles are refused.
    uint32_t one = 0xFFFFFFFFu;
    EXPECT_EQ(createImage(0, 1, &one), -1);
    EXPECT_EQ(createImage(-4, -4, &one), -1);
    EXPECT_EQ(createImage(1, 1, nullptr), -1);
    int32_t h = imageHandle(kPattern16);
    EXPECT_EQ(deriveImage(h, 0, 0, -1, 4), -1);
    // 8 + 9 = 17 goes one past the 16-pixel sheet, while 8 + 8 = 16 in the last check just fits.
    EXPECT_EQ(deriveImage(h, 8, 8, 9, 1), -1);
    EXPECT_EQ(deriveImage(h, -1, 0, 2, 2), -1);
    // x + w would overflow an int here, so the bounds check must not rely on that sum in 32 bits.
    EXPECT_EQ(deriveImage(h, INT_MAX, 0, INT_MAX, 1), -1);
    EXPECT_GT(deriveImage(h, 8, 8, 8, 8), 0);
}

TEST_F(RenderTest, DeletingAPictureEndsItsCutsToo) {
    int32_t sheet = imageHandle(kPattern16);
    int32_t part = deriveImage(sheet, 4, 4, 4, 4);
    setImageEntry(20, part);
    drawImage(0, 0, 20);
    // The cut starts at (4, 4) of the sheet, so its own top-left pixel is the sheet's (4, 4).
    EXPECT_EQ(px(0, 0), patternAt(4, 4));
    rtest::clearScreen(kBack);
    deleteImage(sheet);
    // The cut is tried through its slot, the sheet through its slot, and the cut by its bare
    // handle. All three still name something deleted and must draw nothing.
    drawImage(0, 0, 20);
    drawImage(0, 0, kPattern16);
    drawImageHandle(0, 0, part);
    EXPECT_EQ(px(0, 0), kBack);
    EXPECT_FALSE(handleSize(part, nullptr, nullptr));
    // A new picture may take the freed pixels' place; the old cut stays dead.
    uint32_t one = 0xFFFFFFFFu;
    EXPECT_GT(createImage(1, 1, &one), 0);
    EXPECT_FALSE(handleSize(part, nullptr, nullptr));
    drawImageHandle(0, 0, part);
    EXPECT_EQ(px(0, 0), kBack);
}

// Turned draws against a pixel-by-pixel reference: every screen pixel whose
// centre maps inside the source shows the sampled pixel, every other pixel
// is untouched. This checks the row spans, which the renderer works out
// without testing pixels one by one.
TEST_F(RenderTest, TurnedDrawsMatchAPixelByPixelReference) {
    uint32_t seed = 99;
    auto next = [&seed](int n) {
        // A small generator with a fixed seed gives the same 80 draws on each run. The unsigned
        // product wraps by design, and the shift below drops the low bits, which vary least.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    const int w = 20, h = 12;
    for (int draw = 0; draw < 80; ++draw) {
        // Centres range from -60 to 699 across and -60 to 539 down, so the draws cross all four
        // edges. Sizes go from 0.05 to 4.04 times either way round, and angles from -10 to just
        // under 10 radians, more than a full turn each way.
        int x = next(760) - 60, y = next(600) - 60;
        float scale = (next(2) ? 1.0f : -1.0f) * (0.05f + next(400) * 0.01f);
        float angle = (next(4000) - 2000) * 0.005f;
        SCOPED_TRACE(testing::Message() << "draw " << draw << " at " << x << "," << y << " scale " << scale
                                        << " angle " << angle);
        rtest::clearScreen(kBack);
        drawImageRotated(x, y, scale, angle, kPattern20);
        double sn, cs;
        // The reference takes the renderer's own sine and cosine so that both round to the same
        // steps; RenderSine checks their accuracy separately.
        ASSERT_TRUE(renderSinCos(angle, &sn, &cs));
        // The mapping goes from screen to source, so it divides by the scale. The steps are 16.16
        // fixed point: at scale 2 and angle 0, a is 32768, half a source pixel for each screen
        // pixel.
        const int64_t a = std::llround(cs / static_cast<double>(scale) * 65536.0);
        const int64_t b = std::llround(sn / static_cast<double>(scale) * 65536.0);
        for (int py = 0; py < kScreenH; ++py) {
            for (int pxl = 0; pxl < kScreenW; ++pxl) {
                // These are twice the distances from the centre of the screen pixel to the
                // picture's centre. Doubling keeps the half pixel in whole numbers, and the >> 1
                // below takes it out again.
                int64_t hdx = 2 * int64_t{pxl} + 1 - 2 * int64_t{x}, hdy = 2 * int64_t{py} + 1 - 2 * int64_t{y};
                // w << 15 is half the width in 16.16. With x = 100, column 90, scale 1 and angle
                // 0, hdx is -19 and u = 655360 - 622592 = 32768, which is 0.5, the middle of
                // source column 0.
                int64_t u = (int64_t{w} << 15) + ((a * hdx + b * hdy) >> 1);
                int64_t v = (int64_t{h} << 15) + ((a * hdy - b * hdx) >> 1);
                uint32_t want = kBack;
                // The range is tested before the fraction is cut off. The near edge belongs to the
                // picture and the far edge does not, so pictures side by side neither overlap nor
                // leave a gap.
                if (u >= 0 && v >= 0 && u < (int64_t{w} << 16) && v < (int64_t{h} << 16)) {
                    int sx = static_cast<int>(u >> 16), sy = static_cast<int>(v >> 16);
                    if (!(sx == 1 && sy == 1)) want = patternAt(sx, sy);
                }
                ASSERT_EQ(px(pxl, py), want) << "pixel " << pxl << "," << py;
            }
        }
    }
}

// The angles reach 68.5 radians, almost eleven turns each way, so bringing large angles back into
// one turn is tested as well.
TEST(RenderSine, MatchesTheLibraryClosely) {
    for (int i = -5000; i <= 5000; ++i) {
        double a = i * 0.0137;
        double s, c;
        ASSERT_TRUE(renderSinCos(a, &s, &c));
        ASSERT_NEAR(s, std::sin(a), 1e-12) << a;
        ASSERT_NEAR(c, std::cos(a), 1e-12) << a;
    }
}

// Whole frames over a coloured ground, pinned by hash so that any change in
// rounding, sampling or clipping shows.
struct Scene {
    const char* name;
    std::function<void()> draw;
    uint64_t hash;
};

void ground() {
    // The ground differs from place to place, so a blend that reads the wrong screen pixel changes
    // the hash, which a flat ground could hide.
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) px(x, y) = rgb(x & 255, y & 255, (x + y) & 255);
}

// k numbers the calls row by row from 0, and the scenes derive strength, tint, size and angle from
// it. A step of 40 gives 16 columns and 12 rows, so k runs to 191. Changing the step or the order
// changes the pinned frames.
void grid(int step, const std::function<void(int, int, int)>& at) {
    int k = 0;
    for (int y = 20; y < kScreenH; y += step)
        for (int x = 20; x < kScreenW; x += step) at(x, y, k++);
}

TEST_F(RenderTest, FramesMatchTheirPinnedHashes) {
    const Scene kScenes[] = {
        {"plain and mirrored",
         [] { grid(40, [](int x, int y, int k) { drawImage(x, y, kPattern20 | (k & 1 ? kMirror : 0)); }); },
         0x41c3a78f771af703ull},
        {"alpha",
         [] {
             grid(40, [](int x, int y, int k) {
                 // k * 7 passes 255 at k = 37, so the later pictures are all drawn at the limited
                 // full strength.
                 setBlend(1, k * 7);
                 drawImage(x, y, kPattern16);
             });
         },
         0x53204cd889b938afull},
        {"additive",
         [] {
             grid(40, [](int x, int y, int k) {
                 setBlend(2, k * 7);
                 drawImageRotated(x, y, 1.5f, k * 0.1f, kPattern16);
             });
         },
         0x255e4a08be662aaaull},
        {"subtractive",
         [] {
             grid(40, [](int x, int y, int k) {
                 setBlend(3, k * 7);
                 drawImage(x, y, kPattern20 | kMirror);
             });
         },
         0x71a7a476ed42b8a2ull},
        {"brightness",
         [] {
             grid(40, [](int x, int y, int k) {
                 // The arguments leave 0..255 on purpose of the formula, red from k = 86 and green
                 // from k = 128, so the hash also pins how setBright treats such values.
                 setBright(k * 3, 255 - k * 2, 127);
                 drawImage(x, y, kPattern20);
             });
         },
         0x6a0976dcd6dfffbcull},
        {"alpha blend at full strength, tinted, straight and turned",
         [] {
             grid(40, [](int x, int y, int k) {
                 setBlend(1, 255);
                 setBright(255 - k * 3, 90 + k, 40 + k * 2);
                 if (k % 2 == 0) {
                     drawImage(x, y, kPattern20 | (k % 4 == 0 ? kMirror : 0));
                 } else {
                     drawImageRotated(x, y, 0.75f + (k % 5) * 0.3f, k * 0.2f, kPattern16);
                 }
             });
         },
         0xdd6f8a981e96e81dull},
        {"rotated",
         [] { grid(48, [](int x, int y, int k) { drawImageRotated(x, y, 1.0f, k * kPi / 37, kPattern20); }); },
         0x97116f4ce53f76e9ull},
        {"scaled",
         [] {
             grid(64, [](int x, int y, int k) {
                 drawImageRotated(x, y, 0.25f + (k % 12) * 0.3f, -k * 0.05f, kPattern16);
             });
         },
         0x12cae4dcea351625ull},
        {"fade in", [] { fadeOverlay(-8 * 13); }, 0x2ef51755e0a06cd5ull},
        {"fade out", [] { drawImage(300, 200, kPattern20); fadeOverlay(8 * 29); }, 0xdc8f5146dfb46162ull},
        {"left and right edges", [] {
             for (int y = 0; y < 480; y += 30) {
                 // Each picture starts further left, from -10 to -25. It is 20 wide, so from -20
                 // on nothing of it is visible.
                 drawImage(-10 - y / 30, y, kPattern20);
                 drawImageRotated(640 + y / 20, y, 2.5f, y * 0.01f, kPattern20);
             }
         }, 0x2d0ae5048263e125ull},
        {"top and bottom edges", [] {
             for (int x = 0; x < 640; x += 30) {
                 drawImage(x, -6 - x / 60, kPattern20 | kMirror);
                 drawImageRotated(x, 480 + x / 40, 3.0f, -x * 0.01f, kPattern20);
             }
         }, 0xef57f63ac2e5c337ull},
        {"soft alpha in every mode", [] {
             grid(40, [](int x, int y, int k) {
                 setBlend(k % 4, 40 + k * 3);
                 setBright(255 - k, 200 + k % 56, 255);
                 if (k % 3 == 0) {
                     drawImage(x, y, kSoftRamp | (k & 1 ? kMirror : 0));
                 } else {
                     drawImageRotated(x, y, 0.5f + (k % 7) * 0.4f, k * 0.3f, kSoftRamp);
                 }
             });
         }, 0x6e5218fce7790613ull},
        {"small pictures turned additively and subtractively, tinted", [] {
             grid(36, [](int x, int y, int k) {
                 // The two modes alternate, and the strength stays between 20 and 255, so no
                 // picture drops out for having no strength.
                 setBlend(2 + k % 2, 20 + (k * 13) % 236);
                 setBright(255 - (k * 7) % 256, 60 + (k * 5) % 196, 255);
                 drawImageRotated(x, y, (k % 2 ? -1.0f : 1.0f) * (0.3f + (k % 11) * 0.27f), k * 0.173f,
                                  k % 3 ? kPattern20 : kPattern16);
             });
         }, 0xbda290d14b1a34a5ull},
        {"colour-keyed pictures at part strength, plain and tinted, straight, mirrored and turned, over every edge", [] {
             grid(52, [](int x, int y, int k) {
                 // The strength runs from 5 to 254, never reaching full, so each visible pixel has
                 // to be mixed with the ground.
                 setBlend(1, 5 + (k * 29) % 250);
                 if (k % 3 == 0) resetBright();
                 else setBright(255 - (k * 11) % 256, 40 + (k * 7) % 216, 90 + k % 166);
                 // Of each four pictures, the first is a straight 20x12 pattern, the second a
                 // mirrored keyed picture, and the other two are turned, with a negative scale
                 // once in every eight.
                 if (k % 4 < 2) {
                     drawImage(x - 18, y - 6, (k % 2 ? kKeyed37 : kPattern20) | (k % 4 == 1 ? kMirror : 0));
                 } else {
                     drawImageRotated(x, y, (k % 8 == 2 ? -1.0f : 1.0f) * (0.4f + (k % 9) * 0.45f), k * 0.37f,
                                      k % 3 ? kKeyed37 : kPattern16);
                 }
             });
             for (int i = 0; i < 16; ++i) {
                 setBlend(1, 17 + i * 15);
                 if (i % 2) resetBright();
                 else setBright(200, 255 - i * 9, 60 + i * 11);
                 const int along = 15 + i * 38;
                 // The four straight draws cross the left, right, top and bottom edges in turn,
                 // and a little less of the picture remains each time except at the bottom, where
                 // more appears. The four turned ones are centred on or close to the same edges.
                 drawImage(-3 - i * 2, along % 470, kKeyed37 | (i % 3 ? 0 : kMirror));
                 drawImage(620 + i, (along * 3) % 470, kKeyed37);
                 drawImage(along, -2 - i / 2, kKeyed37 | kMirror);
                 drawImage((along * 7) % 620, 475 - i / 3, kKeyed37);
                 drawImageRotated(i, (along * 5) % 480, 1.3f + i * 0.1f, i * 0.41f, kKeyed37);
                 drawImageRotated(639 - i, along, 2.1f, -i * 0.29f, kKeyed37);
                 drawImageRotated(along, 3, 0.9f + i * 0.05f, i * 0.7f, kKeyed37);
                 drawImageRotated((along * 3) % 640, 478, -1.7f, i * 0.13f, kKeyed37);
             }
         }, 0xd078b28e2f9487e5ull},
        {"boxes of one colour in every mode, tinted, odd widths", [] {
             for (int k = 0; k < 48; ++k) {
                 setBlend(k % 4, 30 + k * 5);
                 setBright(255 - k * 3, 128 + k, 255 - k);
                 int x = (k % 8) * 80 - 7, y = (k / 8) * 80 - 5;
                 // Before clipping, the widths run 13, 16, 19, 22 and so on, leaving 1, 0, 3 or 2
                 // pixels after whole groups of four. That exercises the ends of the rows where a
                 // four-pixel loop has to finish singly.
                 fillBox(x, y, x + 13 + k * 3, y + 9 + k, 0x10F0A0u + static_cast<uint32_t>(k) * 0x030507u);
             }
             // Clears the last box's tint, so it can have no part in the fade that follows.
             resetBright();
             fadeOverlay(-77);
         }, 0x975de18fda76556bull},
        {"primitives", [] {
             setBlend(1, 100);
             fillBox(600, 400, 700, 500, 0xFF8000);
             drawBoxOutline(-5, -5, 100, 60, 0x00FFFF);
             setBlend(2, 200);
             // The radius is larger than half the screen height, so the top and bottom of the
             // circle are cut off: 240 - 250 = -10.
             drawCircleOutline(320, 240, 250, 0xFFFFFF);
             drawCircleOutline(0, 0, 40, 0xFF00FF);
             setBlend(0, 255);
             for (int i = 0; i < 20; ++i) drawLine(320, 240, i * 47 - 130, (i % 2) ? -60 : 530 - i, 0x808080 + i);
         }, 0x8d4502d9cdced515ull},
    };
    for (const Scene& s : kScenes) {
        // The four-pixel loops and the one-pixel loops give the same frame.
        for (bool plain : {false, true}) {
            renderPlainLoopsOnly = plain;
            // Scenes leave their last blend mode and brightness behind, so both are reset before
            // each run, and the ground is painted again under the same settings.
            rtest::resetDrawState();
            ground();
            s.draw();
            uint64_t got = framebufferHash(kitFramebuffer());
            // A mismatch prints the new hash in hex, in the form the table uses. EXPECT lets the
            // remaining scenes run, and the loop always gets to the line that switches the
            // four-pixel loops back on.
            EXPECT_EQ(got, s.hash) << s.name << (plain ? " (plain loops)" : "") << ": 0x" << std::hex << got;
        }
        renderPlainLoopsOnly = false;
    }
}

}  // namespace
