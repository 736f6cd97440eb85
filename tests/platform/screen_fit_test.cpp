// Where the picture goes on the screens players have, and the first
// window's size on their desktops.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <vector>

#include "platform/kit.h"
#include "platform/screen_fit.h"
#include "platform/sharp_scale.h"

namespace {

struct FitCase {
    int outW, outH;
    int x, y, w, h, stepScale;
};

TEST(ScreenFit, PictureOnCommonOutputs) {
    const FitCase cases[] = {
        {640, 480, 0, 0, 640, 480, 0},           // a window at 1x
        {1280, 720, 160, 0, 960, 720, 2},        // 720p: fitted, not 1x in wide borders
        {1366, 768, 171, 0, 1024, 768, 2},       // the common laptop screen
        {1024, 768, 0, 0, 1024, 768, 2},         // 4:3 exactly
        {800, 1000, 0, 200, 800, 600, 2},        // a tall window: bars above and below
        {680, 500, 20, 10, 640, 480, 0},         // barely bigger: 1x stays sharpest
        {1920, 1080, 320, 60, 1280, 960, 0},     // 2x fits whole
        {2560, 1440, 320, 0, 1920, 1440, 0},     // 3x
        {3840, 2160, 640, 120, 2560, 1920, 0},   // 4x
        {1280, 960, 0, 0, 1280, 960, 0},         // exactly 2x
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH);
        PictureFit f = fitPicture(c.outW, c.outH);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.w, c.w);
        EXPECT_EQ(f.h, c.h);
        EXPECT_EQ(f.stepScale, c.stepScale);
        // A fitted picture keeps 4:3 within a pixel.
        EXPECT_LE(std::abs(f.w * 3 - f.h * 4), 4);
    }
}

TEST(ScreenFit, FirstWindowScale) {
    EXPECT_EQ(firstWindowScale(1280, 720), 1);
    EXPECT_EQ(firstWindowScale(1366, 768), 1);
    EXPECT_EQ(firstWindowScale(1920, 1080), 2);
    EXPECT_EQ(firstWindowScale(2560, 1440), 3);
    EXPECT_EQ(firstWindowScale(3840, 2160), 4);
    EXPECT_EQ(firstWindowScale(320, 200), 1);  // never below 1x
}

}  // namespace

namespace {

// A picture of vertical stripes: column x has colour stripe(x).
uint32_t stripe(int x) { return (x * 0x010203u * 37u) & 0xFFFFFFu; }

TEST(SharpScale, WholeMultipleIsNearestAndFittingKeepsEveryColumnSharp) {
    std::vector<uint32_t> src(static_cast<size_t>(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) src[static_cast<size_t>(y) * kScreenW + x] = stripe(x) ^ (y & 1 ? 0x808080u : 0);

    // 2x exactly: every output pixel is its source pixel.
    SharpScaler s;
    prepareSharpScaler(s, 1280, 960, 2);
    std::vector<uint32_t> out(1280u * 960u);
    sharpScale(s, src.data(), out.data(), 1280);
    int wrong = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) wrong += out[static_cast<size_t>(y) * 1280 + x] != src[static_cast<size_t>(y / 2) * kScreenW + x / 2];
    EXPECT_EQ(wrong, 0);

    // 1024x768 (a 1366x768 screen): along a source row every output column
    // shows one source column or blends two neighbours, and each seam
    // between two source columns is blended in one output column at most
    // (plain smoothing would blur every column into the next).
    prepareSharpScaler(s, 1024, 768, 2);
    out.assign(1024u * 768u, 0);
    sharpScale(s, src.data(), out.data(), 1024);
    std::vector<int> blendsOfSeam(kScreenW, 0);
    int pure = 0;
    for (int x = 0; x < 1024; ++x) {
        const uint32_t v = out[static_cast<size_t>(x)];  // row 0 shows source row 0 unblended
        const int left = s.x0[static_cast<size_t>(x)], right = s.x1[static_cast<size_t>(x)];
        const uint32_t a = src[static_cast<size_t>(left)], b = src[static_cast<size_t>(right)];
        if (v == a || v == b) {
            ++pure;
            continue;
        }
        EXPECT_EQ(right, left + 1);
        ++blendsOfSeam[static_cast<size_t>(left)];
        for (int shift : {0, 8, 16}) {
            const int c = (v >> shift) & 0xFF, ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            EXPECT_GE(c, std::min(ca, cb));
            EXPECT_LE(c, std::max(ca, cb));
        }
    }
    EXPECT_LE(*std::max_element(blendsOfSeam.begin(), blendsOfSeam.end()), 1);
    EXPECT_GE(pure, 1024 - kScreenW);
}

}  // namespace
