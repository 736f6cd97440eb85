// Loading the marked image files and cutting the catalogue: the marker swap
// on disk, the colour key, sheets that are missing or broken, and where the
// numbered images come from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/images.h"
#include "platform/kit.h"
#include "platform/render.h"
#include "platform/render_test_support.h"
#include "support/scratch_dir.h"

using rtest::px;
using rtest::rgb;

namespace {

constexpr uint32_t kBack = 0x0A0B0C;

// A sheet colour that names its position: red and green are the low bytes
// of x and y, blue holds their high bits and the sheet number. Never the
// colour key, since blue is at least 0x80.
uint32_t sheetColour(int sheet, int x, int y) {
    return rgb(x & 255, y & 255, 0x80 | ((x >> 8) << 5) | ((y >> 8) << 4) | (sheet & 15));
}

std::vector<uint32_t> sheetPixels(int sheet, int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = sheetColour(sheet, x, y);
    return p;
}

bool startsWithMarker(const std::string& path) {
    auto start = rtest::fileStart(path, 4);
    return start.size() == 4 && std::equal(start.begin(), start.end(), kImageMarker);
}

class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(std::filesystem::create_directory(dir.file("dat")));
        resetImageCatalogue();
        rtest::resetDrawState();
        rtest::clearScreen(kBack);
        setImageFolder(dir.path());
    }
    void TearDown() override {
        setImageFolder("");
        setLoadingHooks(nullptr, nullptr);
        resetImageCatalogue();
    }
    std::string sheetFile(int sheet) { return sheetPath(sheet); }
    void writeSheet(int sheet, int w, int h, bool marked = true) {
        ASSERT_TRUE(rtest::writeSheet(sheetFile(sheet), w, h, sheetPixels(sheet, w, h), marked));
    }
    void writeBytes(int sheet, const std::string& bytes) {
        FILE* f = std::fopen(sheetFile(sheet).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ScratchDir dir;
};

TEST_F(ImagesTest, SheetNamesFollowTheTable) {
    EXPECT_EQ(sheetPath(0), dir.path() + "/dat/ch00.dat");
    EXPECT_EQ(sheetPath(19), dir.path() + "/dat/ch19.dat");
    for (int sheet : {-1, 4, 5, 6, 7, 8, 20}) {
        EXPECT_EQ(sheetPath(sheet), "") << sheet;
        EXPECT_EQ(loadMarkedImage(sheet), -1) << sheet;
    }
}

TEST_F(ImagesTest, MarkedSheetLoadsAndKeepsItsMarker) {
    writeSheet(3, 40, 30);
    int32_t handle = loadMarkedImage(3);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(startsWithMarker(sheetFile(3)));
    int w = 0, h = 0;
    ASSERT_TRUE(handleSize(handle, &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    drawImageHandle(5, 7, handle);
    EXPECT_EQ(px(5, 7), sheetColour(3, 0, 0));
    EXPECT_EQ(px(44, 36), sheetColour(3, 39, 29));
    EXPECT_EQ(px(45, 36), kBack);
    // Loading again works the same: the marker went back on.
    EXPECT_GT(loadMarkedImage(3), 0);
}

TEST_F(ImagesTest, PlainPngLoadsAndThenCarriesTheMarker) {
    writeSheet(2, 8, 8, false);
    ASSERT_FALSE(startsWithMarker(sheetFile(2)));
    EXPECT_GT(loadMarkedImage(2), 0);
    EXPECT_TRUE(startsWithMarker(sheetFile(2)));
}

TEST_F(ImagesTest, MissingOrBrokenFilesGiveMinusOne) {
    EXPECT_EQ(loadMarkedImage(1), -1);
    EXPECT_FALSE(std::filesystem::exists(sheetFile(1))) << "a missing sheet must not be created";

    const std::string kBroken[] = {"", "TO", "TOVA", "garbage that is no picture at all",
                                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0", 20)};
    for (const std::string& bytes : kBroken) {
        writeBytes(1, bytes);
        EXPECT_EQ(loadMarkedImage(1), -1) << bytes.size();
    }
    // A PNG cut short after its header.
    writeSheet(1, 64, 64);
    auto whole = rtest::fileStart(sheetFile(1), 1 << 20);
    writeBytes(1, std::string(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    EXPECT_EQ(loadMarkedImage(1), -1);
    EXPECT_TRUE(startsWithMarker(sheetFile(1)));
}

TEST_F(ImagesTest, ColourKeyGreenIsTransparent) {
    std::vector<uint32_t> p = {rgb(0, 255, 0), rgb(0, 254, 0), rgb(1, 255, 0), rgb(0, 255, 1)};
    ASSERT_TRUE(rtest::writeSheet(sheetFile(9), 4, 1, p, true));
    int32_t handle = loadMarkedImage(9);
    ASSERT_GT(handle, 0);
    drawImageHandle(0, 0, handle);
    EXPECT_EQ(px(0, 0), kBack);
    EXPECT_EQ(px(1, 0), rgb(0, 254, 0));
    EXPECT_EQ(px(2, 0), rgb(1, 255, 0));
    EXPECT_EQ(px(3, 0), rgb(0, 255, 1));
}

// What the start-up display was handed and how often it was refreshed.
int32_t handedBackground = 0;
int refreshes = 0;
void recordBackground(int32_t handle) { handedBackground = handle; }
void countRefresh() { ++refreshes; }

// One catalogue load over a folder with sheets 1, 11 and 19, a broken
// sheet 0, and the others missing.
TEST_F(ImagesTest, CatalogueCutsTheNumberedImages) {
    writeSheet(1, 512, 512);
    writeSheet(11, 512, 512);
    writeSheet(19, 64, 48);
    writeBytes(0, "TOVA not a picture");
    handedBackground = 0;
    refreshes = 0;
    setLoadingHooks(recordBackground, countRefresh);
    loadImageCatalogue();

    // Sheet 19 was drawn and handed over as the backdrop, then deleted.
    EXPECT_GT(handedBackground, 0);
    EXPECT_EQ(px(0, 0), sheetColour(19, 0, 0));
    EXPECT_EQ(px(63, 47), sheetColour(19, 63, 47));
    EXPECT_FALSE(handleSize(handedBackground, nullptr, nullptr));
    // A refresh after the backdrop, after each of 13 sheets and each cut.
    EXPECT_EQ(spriteCutCount(), 243);
    EXPECT_EQ(refreshes, 1 + 13 + 48 + 28 + 243 + 128);
    for (int sheet : {0, 1, 11, 19}) EXPECT_TRUE(startsWithMarker(sheetFile(sheet))) << sheet;

    // (image, x, y, w, h) on sheet 1, from the fonts and the cut table.
    struct Cut {
        int image, x, y, w, h;
    };
    const Cut kSheet1[] = {
        {176, 0, 16, 16, 16},   {191, 240, 16, 16, 16}, {223, 240, 48, 16, 16},  {224, 0, 320, 24, 32},
        {237, 312, 320, 24, 32}, {251, 312, 352, 24, 32}, {1, 0, 64, 80, 32},     {7, 96, 0, 8, 16},
        {10, 128, 80, 48, 16},  {12, 216, 64, 40, 16},  {19, 120, 8, 8, 8},      {36, 128, 128, 32, 32},
        {40, 32, 96, 32, 32},   {42, 192, 96, 32, 32},  {87, 224, 384, 32, 32},  {262, 400, 0, 48, 80},
        {274, 336, 320, 48, 80}, {293, 448, 400, 64, 80}, {296, 384, 384, 64, 64}, {514, 144, 0, 16, 16},
    };
    for (const Cut& c : kSheet1) {
        SCOPED_TRACE(c.image);
        int w = 0, h = 0;
        ASSERT_TRUE(imageSize(c.image, &w, &h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        rtest::clearScreen(kBack);
        drawImage(100, 100, c.image);
        EXPECT_EQ(px(100, 100), sheetColour(1, c.x, c.y));
        EXPECT_EQ(px(100 + c.w - 1, 100 + c.h - 1), sheetColour(1, c.x + c.w - 1, c.y + c.h - 1));
        EXPECT_EQ(px(100 + c.w, 100), kBack);
        drawImage(300, 100, c.image | kMirror);
        EXPECT_EQ(px(300, 100), sheetColour(1, c.x + c.w - 1, c.y));
    }
    // Map tiles: image 1536 + 8 row + column from sheet 11.
    for (int g : {0, 9, 63}) {
        rtest::clearScreen(kBack);
        drawImage(0, 0, 1536 + g);
        EXPECT_EQ(px(0, 0), sheetColour(11, 64 * (g % 8), 64 * (g / 8))) << g;
        EXPECT_EQ(px(63, 63), sheetColour(11, 64 * (g % 8) + 63, 64 * (g / 8) + 63)) << g;
    }
    // Cuts from the broken sheet 0 and the missing sheets are -1 and draw
    // nothing; numbers that no rule names stay 0.
    for (int n : {16, 50, 1796, 768, 1024, 1038, 1600, 1663, 1810}) EXPECT_EQ(imageHandle(n), -1) << n;
    for (int n : {0, 4, 31, 48, 49, 88, 255, 1087, 1802, 2047}) EXPECT_EQ(imageHandle(n), 0) << n;
    rtest::clearScreen(kBack);
    for (int n : {16, 1600, 0, 4, 2047}) {
        drawImage(0, 0, n);
        drawImageRotated(320, 240, 2.0f, 0.5f, n);
    }
    EXPECT_EQ(framebufferHash(kitFramebuffer()), [] {
        rtest::clearScreen(kBack);
        return framebufferHash(kitFramebuffer());
    }());
    int w = 0, h = 0;
    ASSERT_TRUE(imageSize(kCaptureImage, &w, &h));
    EXPECT_EQ(w, kScreenW);
    EXPECT_EQ(h, kScreenH);
}

TEST_F(ImagesTest, RectanglesThatLeaveASmallSheetAreEmpty) {
    writeSheet(1, 128, 128);  // far smaller than the cut table expects
    loadImageCatalogue();
    EXPECT_GT(imageHandle(176), 0);   // inside
    EXPECT_EQ(imageHandle(224), -1);  // y 320 lies outside
    EXPECT_EQ(imageHandle(8), -1);    // x 208 + 48 lies outside
}

}  // namespace
