// Decoding the image sheets: pictures decoded side by side on helper
// threads come out exactly as decoded one by one, in the same order, broken
// files included; big sheets (large-page memory) hold every pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/png_decode.h"
#include "platform/render_test_support.h"
#include "support/scratch_dir.h"

namespace {

// A colour that names its position, with the colour key here and there.
uint32_t pictureColour(int n, int x, int y) {
    if ((x * 7 + y * 3 + n) % 29 == 0) return 0x00FF00u;
    return rtest::rgb(x & 255, y & 255, 0x40 | ((x >> 8) << 4) | ((y >> 8) << 2) | (n & 3));
}

std::vector<uint8_t> pngBytes(const ScratchDir& dir, int n, int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = pictureColour(n, x, y);
    std::string name = std::to_string(n);
    name.insert(0, 1, 'p');
    name.append(".png");
    std::string path = dir.file(name);
    EXPECT_TRUE(rtest::writeSheet(path, w, h, p, false));
    return rtest::fileStart(path, 64u << 20);
}

TEST(PngDecode, SheetsDecodeAloneOrSideBySideToTheSamePixelsInOrder) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Sizes on both sides of the large-page buffers (2 MB = 524288 pixels).
    const int kSizes[][2] = {{1024, 600}, {40, 30}, {1, 1}, {724, 724}, {512, 1024}, {3, 5}};
    std::vector<std::vector<uint8_t>> files;
    for (int n = 0; n < 6; ++n) files.push_back(pngBytes(dir, n, kSizes[n][0], kSizes[n][1]));
    std::vector<uint8_t> cut(files[1].begin(), files[1].begin() + static_cast<long>(files[1].size() / 2));
    files.insert(files.begin() + 2, cut);                                        // cut short
    files.insert(files.begin() + 4, std::vector<uint8_t>{'n', 'o', 'p', 'e'});  // no picture
    files.push_back({});
    const int count = static_cast<int>(files.size());
    const bool kDecodes[] = {true, true, false, true, false, true, true, true, false};

    std::vector<DecodedPicture> alone(files.size());
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(decodePng(files[i], &alone[i]), kDecodes[i]) << i;
        EXPECT_EQ(alone[i].ok, kDecodes[i]) << i;
        if (!kDecodes[i]) {
            EXPECT_TRUE(alone[i].pixels.empty()) << i;
        }
    }
    // Every pixel of the first picture: the key and its colours.
    ASSERT_EQ(alone[0].w, 1024);
    ASSERT_EQ(alone[0].h, 600);
    EXPECT_FALSE(alone[0].partialAlpha);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint32_t c = pictureColour(0, x, y);
            ASSERT_EQ(alone[0].pixels[static_cast<size_t>(y) * 1024 + x], c == 0x00FF00u ? 0u : 0xFF000000u | c)
                << x << "," << y;
        }

    for (int helpers : {0, 1, 3, 8}) {
        std::vector<DecodedPicture> together(files.size());
        std::vector<int> order;
        decodePngsInOrder(files.data(), together.data(), count, helpers, [&](int i) {
            order.push_back(i);
            // Picture i is finished when it is handed over.
            EXPECT_EQ(together[i].ok, kDecodes[i]) << i;
            EXPECT_TRUE(together[i].pixels == alone[i].pixels) << i;
        });
        ASSERT_EQ(static_cast<int>(order.size()), count) << helpers;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(order[i], i);
            EXPECT_EQ(together[i].w, alone[i].w);
            EXPECT_EQ(together[i].h, alone[i].h);
            EXPECT_TRUE(together[i].pixels == alone[i].pixels) << i << " with " << helpers << " helpers";
        }
    }
}

}  // namespace
