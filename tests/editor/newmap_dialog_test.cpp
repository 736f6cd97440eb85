// The size dialog for new maps: steps of 9 columns and 7 rows, one step per
// fresh key press, and never a map above the StageMap's 8175 cells.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"

namespace editortest {
namespace {

// Non-background pixels in a band of a captured frame.
int inkIn(const std::vector<uint32_t>& frame, int y1, int y2) {
    // Row y2 itself is left out, so a call with 400 and 416 looks at rows 400 to 415 over the full
    // screen width.
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = 0; x < kScreenW; ++x) n += frame[static_cast<size_t>(y) * kScreenW + x] != makeColour(0, 0, 63);
    return n;
}

// Parentheses matter here: braces would ask for a two-element list instead of that many copies.
std::vector<uint32_t> repeated(uint32_t word, int times) { return std::vector<uint32_t>(times, word); }

// Parts keep their order, which the cases rely on: 31 RIGHT and 24 DOWN end at 290 x 22 or 38 x
// 176 depending on which comes first.
std::vector<uint32_t> concat(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(EditorTest, SizeDialogStepsAndStaysWithinTheMapCapacity) {
    // The dimension stepped last wins and the other gives way in whole steps. At 290 columns a
    // fourth row step would make 290 * 29 = 8410 cells, so the width drops to 281, giving 8149. At
    // 176 rows, 47 columns would be 8272, so 38 remain.
    const struct {
        const char* name;
        std::vector<uint32_t> taps;  // JUMP is added
        int32_t width, height;
        bool cut;  // the last step had to cut the other dimension
    } cases[] = {
        {"smallest", {}, 11, 8, false},
        {"nothing below one step", {kPadUp, kPadLeft}, 11, 8, false},
        {"one step each way and back", {kPadRight, kPadDown, kPadRight, kPadUp}, 29, 8, false},
        {"widest", repeated(kPadRight, 40), 290, 8, false},
        {"tallest", repeated(kPadDown, 30), 11, 176, false},
        {"wide, then rows as far as they fit", concat({repeated(kPadRight, 31), repeated(kPadDown, 2)}), 290, 22, false},
        {"wide, then one row too many: columns cut", concat({repeated(kPadRight, 31), repeated(kPadDown, 3)}), 281, 29, true},
        {"tall, then widened: rows cut", concat({repeated(kPadDown, 24), repeated(kPadRight, 31)}), 290, 22, true},
        {"wide, then made tall: columns cut", concat({repeated(kPadRight, 31), repeated(kPadDown, 24)}), 38, 176, true},
        {"both at once", {kPadRight | kPadDown, kPadRight | kPadDown}, 29, 22, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        pad.clear();
        headlessSetPadSource([this](int64_t pump) { return pad.count(pump) ? pad[pump] : 0u; });
        std::vector<uint32_t> taps = c.taps;
        taps.push_back(kPadJump);
        // The dialog returns in the frame that reads JUMP, so the pump count expected below is one
        // more than this index.
        const int64_t jumpFrame = tapPad(0, taps) - 2;
        FrameGrabber grab;
        grab.want(jumpFrame - 2);  // the last step shown
        grab.install();
        clearMaps();
        EXPECT_EQ(newMapDialog(), 0);
        EXPECT_EQ(headlessPumpCount(), jumpFrame + 1);
        EXPECT_EQ(liveMap[kHdrWidth], c.width);
        EXPECT_EQ(liveMap[kHdrHeight], c.height);
        // With JUMP as the only tap there is no earlier step, and the wanted frame index would be
        // negative.
        if (jumpFrame >= 2) {
            // This band must hold some drawing exactly when the last step cut the other dimension.
            EXPECT_EQ(inkIn(grab.frame(jumpFrame - 2), 400, 416) > 0, c.cut);
            if (c.cut) writeFramebufferPng(framePath("editor_size_dialog_cut"), grab.frame(jumpFrame - 2).data());
        }
        headlessSetPresentHook(nullptr);
    }
}

// Held keys step once; random walks never leave the capacity.
TEST_F(EditorTest, SizeDialogHeldKeysAndRandomWalks) {
    pad.clear();
    for (int64_t p = 0; p < 10; ++p) pad[p] = kPadRight;
    // DOWN joins while RIGHT is still down, and the height is expected to stay 8. Pump 14 has no
    // entry, so the keys are released before JUMP.
    for (int64_t p = 10; p < 14; ++p) pad[p] = kPadRight | kPadDown;  // still held: nothing new
    tapPad(15, {kPadJump});
    EXPECT_EQ(newMapDialog(), 0);
    EXPECT_EQ(liveMap[kHdrWidth], 20);
    EXPECT_EQ(liveMap[kHdrHeight], 8);

    // A fixed seed repeats the same walks on each run.
    std::mt19937 random(9);
    // RIGHT and DOWN each appear twice, so the walks drift towards the capacity limit.
    const uint32_t keys[] = {kPadUp, kPadDown, kPadLeft, kPadRight, kPadRight | kPadDown};
    for (int walk = 0; walk < 24; ++walk) {
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        pad.clear();
        headlessSetPadSource([this](int64_t pump) { return pad.count(pump) ? pad[pump] : 0u; });
        std::vector<uint32_t> taps;
        for (int i = 0; i < 80; ++i) taps.push_back(keys[random() % 5]);
        taps.push_back(kPadJump);
        tapPad(0, taps);
        clearMaps();
        ASSERT_EQ(newMapDialog(), 0);
        const int32_t w = liveMap[kHdrWidth], h = liveMap[kHdrHeight];
        EXPECT_LE(w * h, kMapMaxCells) << w << " x " << h;
        // Cuts must land on the step grid too: 281 is 2 + 31 * 9.
        EXPECT_EQ((w - 2) % 9, 0);
        EXPECT_EQ((h - 1) % 7, 0);
        EXPECT_TRUE(w >= 11 && w <= 290 && h >= 8 && h <= 176) << w << " x " << h;
    }
}

}  // namespace
}  // namespace editortest
