// The game result screen driven with scripted pads: what it shows for a
// fresh record and for stored records (checked on a black backdrop against
// the same texts drawn alone), the gem threshold, leaving on a release of
// JUMP or ATTACK, the time accounting of every frame, the save on leaving
// and none when the window closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "menus/result.h"
#include "platform/text.h"

namespace {

using namespace flowtest;

constexpr int kBackdropImage = 50;

struct Rect {
    int x1, y1, x2, y2;
};

class ResultTest : public FlowTest {
protected:
    void TearDown() override {
        if (blackBackdrop_ > 0) {
            setImageEntry(kBackdropImage, savedBackdrop_);
            deleteImage(blackBackdrop_);
        }
        FlowTest::TearDown();
    }
    // The backdrop becomes plain black, so that the texts can be compared
    // with the same texts drawn alone.
    void useBlackBackdrop() {
        std::vector<uint32_t> black(kScreenW * kScreenH, 0xFF000000u);
        savedBackdrop_ = imageHandle(kBackdropImage);
        blackBackdrop_ = createImage(kScreenW, kScreenH, black.data());
        ASSERT_GT(blackBackdrop_, 0);
        setImageEntry(kBackdropImage, blackBackdrop_);
    }
    // Runs the screen until a JUMP tap lets it go; keeps its last frame and
    // writes its third frame as a picture when given a name.
    void showAndLeave(const char* dumpName = nullptr) {
        freshRun();
        if (dumpName) {
            const std::string name = dumpName;
            headlessSetPresentHook([name](const uint32_t*) {
                if (headlessPumpCount() == 3) dumpFrame(name);
            });
        }
        MenuScript(5).tap(kJump).into(pad);
        ASSERT_EQ(runGameResult(), 0);
        const uint32_t* fb = kitFramebuffer();
        shown.assign(fb, fb + kScreenW * kScreenH);
    }
    // The rectangle of the screen looks exactly like `draw` alone on black.
    void expectShows(const Rect& r, const std::function<void()>& draw, const char* what) {
        setBlend(0, 255);
        resetBright();
        fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
        draw();
        setBlend(0, 255);
        resetBright();
        const uint32_t* fb = kitFramebuffer();
        int differing = 0, inked = 0;
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) {
                if (fb[y * kScreenW + x] != shown[y * kScreenW + x]) ++differing;
                if ((fb[y * kScreenW + x] & 0xFFFFFF) != 0) ++inked;
            }
        EXPECT_EQ(differing, 0) << what;
        EXPECT_GT(inked, 0) << what << ": the expected drawing is empty";
    }
    static void noRecord(int c, int k) {
        setBlend(1, 95);
        drawSmallText(192 + 176 * c + 24, 200 + 48 * k, "NO RECORD");
    }
    static Rect cell(int c, int k) {
        const int x = 192 + 176 * c, y = 200 + 48 * k;
        return {x, y - 12, x + 160, y + 20};
    }

    std::vector<uint32_t> shown;

private:
    int32_t savedBackdrop_ = 0;
    int32_t blackBackdrop_ = 0;
};

TEST_F(ResultTest, FreshRecordShowsOneDeathFiftyGemsToGoAndNoRecords) {
    showAndLeave("result_fresh");

    useBlackBackdrop();
    showAndLeave();
    expectShows({400, 96, 520, 112}, [] {
        drawImage(400, 64, 280);
        setBright(255, 255, 127);
        drawSmallText(488, 96, "1");
    }, "death count 1, right-aligned in eight digits");
    expectShows({200, 64, 320, 80}, [] {
        setBright(255, 255, 127);
        drawTextSmall(32, 64, 48);
        drawImage(256, 64, 220);
        resetBright();
        drawSmallText(244, 64, "0");
        drawSmallText(268, 64, "50");
    }, "gems 0, next threshold 50");
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << "column " << c << " area " << k + 1);
            expectShows(cell(c, k), [c, k] { noRecord(c, k); }, "NO RECORD");
        }
}

TEST_F(ResultTest, StoredRecordsShowLapAndRank) {
    setConfigWord(kCfgTotalGems, 5000);
    setConfigWord(kCfgDeaths, 123456789);  // more than eight digits: the lowest eight
    const int slotNocturne3 = 5 + 2, slotNocturne5 = 5 + 4;
    setConfigWord(kCfgAreaBest + 2 * slotNocturne3, 83456);
    setConfigWord(kCfgAreaBest + 2 * slotNocturne3 + 1, 0);
    setConfigWord(kCfgAreaBest + 2 * slotNocturne5, 600000);
    setConfigWord(kCfgAreaBest + 2 * slotNocturne5 + 1, 6);
    setConfigWord(kCfgAreaBest + 0, 45000);
    setConfigWord(kCfgAreaBest + 1, 4);
    showAndLeave("result_records");

    useBlackBackdrop();
    showAndLeave();
    expectShows({400, 96, 520, 112}, [] {
        drawImage(400, 64, 280);
        setBright(255, 255, 127);
        drawSmallText(404, 96, "23456789");
    }, "death count");
    expectShows({200, 64, 320, 80}, [] {
        setBright(255, 255, 127);
        drawTextSmall(32, 64, 48);
        drawImage(256, 64, 220);
        resetBright();
        drawSmallText(208, 64, "5000");
        drawSmallText(268, 64, "9999");
    }, "the last threshold shows its last four digits");
    auto lap = [](int c, int k, int32_t ms, const char* rank) {
        const int x = 192 + 176 * c, y = 200 + 48 * k;
        resetBright();
        drawLapTime(x - 16, y, ms);
        setBright(255, 127, 127);
        drawLargeText(x + 124, y - 12, rank);
    };
    expectShows({352, 284, 560, 316}, [&] { lap(1, 2, 83456, "E"); }, "rank points 0 still show E");
    expectShows({352, 380, 560, 412}, [&] { lap(1, 4, 600000, "SS"); }, "SS");
    expectShows(cell(0, 1), [] { noRecord(0, 1); }, "the other cells keep NO RECORD");
}

// Leaving: a release of JUMP or ATTACK (also of a JUMP held as the screen
// opened), in the frame after which the screen saves and returns.
TEST_F(ResultTest, LeavesOnTheReleaseOfJumpOrAttack) {
    struct Case {
        const char* name;
        std::function<uint32_t(int64_t)> pad;
        int64_t frames;
    };
    const Case cases[] = {
        {"JUMP tapped", [](int64_t p) { return p == 10 ? kJump : 0u; }, 12},
        {"ATTACK tapped", [](int64_t p) { return p == 10 ? kAttack : 0u; }, 12},
        {"JUMP held from before", [](int64_t p) { return p < 7 ? kJump : 0u; }, 8},
        {"PAUSE does nothing", [](int64_t p) { return p == 10 ? kPause : (p == 20 ? kAttack : 0u); }, 22},
        {"a direction does nothing", [](int64_t p) { return p == 10 ? kDown : (p == 20 ? kJump : 0u); }, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        pad.rule = c.pad;
        std::filesystem::remove(kConfigFileName);
        EXPECT_EQ(runGameResult(), 0);
        EXPECT_EQ(headlessPumpCount(), c.frames);
        EXPECT_EQ(savedConfig().size(), 160u);
    }
}

// TOTAL TIME is accounted on every frame, so the save on leaving holds the
// clock of that moment; an open play period is counted into PLAY TIME once.
TEST_F(ResultTest, AccountsTimeEveryFrameAndSavesIt) {
    lastAccountMs = 0;
    playPeriodStart = 0;
    setConfigWord(kCfgTotalTime, 5000);
    setConfigWord(kCfgPlayTime, 7000);
    pad.rule = [](int64_t p) { return p == 100 ? kJump : 0u; };
    int32_t shownTotal = -1;
    headlessSetPresentHook([&](const uint32_t*) {
        if (headlessPumpCount() == 51) shownTotal = configWord(kCfgTotalTime);
    });
    EXPECT_EQ(runGameResult(), 0);
    const std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[kCfgTotalTime], 5000 + saved[kCfgScrambleSeed]);  // the seed is the clock at the save
    EXPECT_EQ(saved[kCfgPlayTime], 7000);
    EXPECT_GT(shownTotal, 5000);
    EXPECT_LT(shownTotal, saved[kCfgTotalTime]);

    freshRun();
    lastAccountMs = kitMillis();
    playPeriodStart = 1;
    setConfigWord(kCfgPlayTime, 0);
    pad.rule = [](int64_t p) { return p == 30 ? kAttack : 0u; };
    EXPECT_EQ(runGameResult(), 0);
    // Counted at the first frame's accounting: the clock then, less 1.
    EXPECT_GT(configWord(kCfgPlayTime), 0);
    EXPECT_LT(configWord(kCfgPlayTime), 100);
    EXPECT_EQ(playPeriodStart, 0);
}

TEST_F(ResultTest, ClosedWindowSavesNothing) {
    std::filesystem::remove(kConfigFileName);
    headlessCloseAtPump(20);
    EXPECT_EQ(runGameResult(), -1);
    EXPECT_EQ(headlessPumpCount(), 21);
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

}  // namespace
