// The title menu driven with scripted pads: the mode codes, the 32-frame
// fades, the idle time-out to the demo, the editor on ATTACK, and the help
// line of the selected item, or the notice that there is no Japanese font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "menus/title.h"
#include "platform/kitfont.h"

namespace {

using namespace flowtest;

class TitleTest : public FlowTest {};

struct TitleCase {
    const char* name;
    std::vector<std::pair<int64_t, uint32_t>> presses;  // pump, word held for that one frame
    int expectedCode;
    int64_t expectedFrames;  // frames the menu ran, its last one included
};

// Input is taken from frame 32 on (after the fade-in); a choice fades out
// over 32 frames counting the frame of the press; the time-out fades out in
// 17 frames.
const TitleCase kTitleCases[] = {
    {"jump on the first frame that reads input", {{32, kJump}}, 0, 64},
    {"down twice", {{32, kDown}, {34, kDown}, {36, kJump}}, 2, 68},
    {"up from the top wraps to QUIT GAME", {{32, kUp}, {34, kJump}}, 4, 66},
    {"five downs come back to the top", {{32, kDown}, {34, kDown}, {36, kDown}, {38, kDown}, {40, kDown}, {42, kJump}}, 0, 74},
    {"attack opens the editor", {{40, kAttack}}, 6, 72},
    {"attack with jump in one frame: the editor wins", {{33, kDown}, {40, kJump | kAttack}}, 6, 71},
    {"up and down together leave the cursor", {{32, kUp | kDown}, {34, kJump}}, 0, 66},
    {"presses during the fade-in are ignored", {{10, kDown}, {20, kJump}, {40, kJump}}, 0, 72},
    {"a press with the previous frame held is ignored", {{40, kDown}, {41, kJump}, {50, kJump}}, 1, 82},
    {"idle for 601 frames starts the demo", {}, 5, 618},
    {"a choice in the last 32 frames turns into the demo", {{590, kJump}}, 5, 612},
    {"a cursor move restarts the idle count", {{300, kDown}}, 5, 918},
};

TEST_F(TitleTest, ModeCodesAndFrameCounts) {
    for (const TitleCase& c : kTitleCases) {
        SCOPED_TRACE(c.name);
        headlessReset();
        PadDriver script;
        for (const auto& [pump, word] : c.presses) script.at(pump, word);
        script.install();
        currentMusic = -1;
        EXPECT_EQ(runTitleMenu(), c.expectedCode);
        EXPECT_EQ(headlessPumpCount(), c.expectedFrames);
        EXPECT_EQ(currentMusic, 0);
    }
}

TEST_F(TitleTest, HeldJumpFromThePreviousScreenChoosesNothing) {
    // JUMP held from before the menu opened until frame 50, then DOWN and JUMP.
    pad.rule = [](int64_t pump) { return pump <= 50 ? kJump : 0u; };
    pad.at(60, kDown);
    pad.at(62, kJump);
    EXPECT_EQ(runTitleMenu(), 1);
    EXPECT_EQ(headlessPumpCount(), 94);
}

TEST_F(TitleTest, ClosedWindowEndsTheMenuAtOnce) {
    headlessCloseAtPump(5);
    EXPECT_EQ(runTitleMenu(), -1);
    EXPECT_EQ(headlessPumpCount(), 6);
}

// The selected item's help line is drawn in the band under the items; a
// different item gives a different line there, and nothing else changes.
TEST_F(TitleTest, HelpLineFollowsTheCursor) {
    ASSERT_TRUE(kitFontReady()) << "no Japanese Gothic face found (fonts-ipafont-gothic)";
    std::vector<std::vector<uint32_t>> frames;
    headlessSetPresentHook([&](const uint32_t* pixels) {
        const int64_t pump = headlessPumpCount() - 1;
        if (pump == 40 || pump == 50) frames.emplace_back(pixels, pixels + kScreenW * kScreenH);
    });
    pad.at(45, kDown);
    pad.at(60, kJump);
    runTitleMenu();
    headlessSetPresentHook(nullptr);
    ASSERT_EQ(frames.size(), 2u);
    int changedInBand = 0, changedElsewhere = 0;
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            const bool differs = frames[0][y * kScreenW + x] != frames[1][y * kScreenW + x];
            const bool inBand = y >= 440;
            const bool inItems = y < 210;  // the highlight moved from item 0 to item 1
            if (differs && inBand) ++changedInBand;
            if (differs && !inBand && !inItems) ++changedElsewhere;
        }
    }
    EXPECT_GT(changedInBand, 50);
    EXPECT_EQ(changedElsewhere, 0);
    std::memcpy(kitFramebuffer(), frames[1].data(), frames[1].size() * sizeof(uint32_t));
    dumpFrame("title_time_attack");
}

std::string noSystemFace(int*) { return ""; }

// Without a Japanese face (none on the system, none shipped in the content
// folder) the band under the items says so in the bitmap font instead of a
// blank help line; the rest of the title is as it was.
TEST_F(TitleTest, WithoutAJapaneseFontTheBandSaysSo) {
    ASSERT_TRUE(kitFontReady()) << "no Japanese Gothic face found (fonts-ipafont-gothic)";
    auto titleFrame = [&] {
        std::vector<uint32_t> frame;
        freshRun();
        headlessSetPresentHook([&](const uint32_t* pixels) {
            if (headlessPumpCount() - 1 == 40) frame.assign(pixels, pixels + kScreenW * kScreenH);
        });
        pad.at(60, kJump);
        runTitleMenu();
        headlessSetPresentHook(nullptr);
        return frame;
    };
    const std::vector<uint32_t> withFont = titleFrame();
    // The fixture's working folder has no fonts/.
    kitFontUseSystemLookup(noSystemFace);
    kitFontReset();
    testing::internal::CaptureStderr();
    const std::vector<uint32_t> withoutFont = titleFrame();
    const std::string told = testing::internal::GetCapturedStderr();
    const bool noFace = !kitFontReady();
    kitFontUseSystemLookup(nullptr);
    kitFontReset();
    ASSERT_TRUE(noFace);
    EXPECT_NE(told.find("fonts-ipafont-gothic"), std::string::npos) << told;
    ASSERT_EQ(withFont.size(), withoutFont.size());
    ASSERT_FALSE(withFont.empty());
    int changedInBand = 0, changedElsewhere = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (withFont[y * kScreenW + x] != withoutFont[y * kScreenW + x]) ++(y >= 440 ? changedInBand : changedElsewhere);
    EXPECT_GT(changedInBand, 500);
    EXPECT_EQ(changedElsewhere, 0);
    std::memcpy(kitFramebuffer(), withoutFont.data(), withoutFont.size() * sizeof(uint32_t));
    dumpFrame("title_no_japanese_font");
}

}  // namespace
