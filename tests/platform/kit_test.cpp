// Kit behaviour that both backends share, checked on the headless one.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit.h"
#include "platform/sys.h"
#include "support/scratch_dir.h"

namespace {

TEST(KitTest, MouseIsAlwaysInsideTheFramebuffer) {
    headlessReset();
    struct Case {
        int x, y, wantX, wantY;
    };
    const Case cases[] = {
        {10, 20, 10, 20}, {-5, -1, 0, 0}, {640, 480, 639, 479}, {100000, -100000, 639, 0},
    };
    for (const Case& c : cases) {
        headlessSetMouseSource([&](int64_t) { return HeadlessMouse{c.x, c.y, 1}; });
        int x = -1, y = -1;
        kitMouse(&x, &y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        EXPECT_EQ(kitMouseButtons(), 1);
    }
    headlessReset();
}

// A tap within one frame is seen by the frame's first read of the buttons
// only; a held button by every read.
TEST(KitTest, MouseTapIsLatchedOnceAFrame) {
    headlessReset();
    headlessSetMouseSource([](int64_t pump) {
        if (pump == 0) return HeadlessMouse{10, 10, 0, 1};
        return HeadlessMouse{10, 10, 2, 1};
    });
    EXPECT_EQ(kitMouseButtons(), 1);
    EXPECT_EQ(kitMouseButtons(), 0);
    kitProcessMessages();
    EXPECT_EQ(kitMouseButtons(), 3);
    EXPECT_EQ(kitMouseButtons(), 2);
    headlessReset();
}

TEST(KitTest, RelaunchWaitsUntilTheKitIsDown) {
    headlessReset();
    ASSERT_EQ(kitInit(KitSettings{}), 0);
    EXPECT_FALSE(kitRelaunch());
    EXPECT_EQ(headlessRelaunchCount(), 0);
    kitShutdown();
    EXPECT_TRUE(kitRelaunch());
    EXPECT_EQ(headlessRelaunchCount(), 1);
}

// The program's path is kept from start-up: a package upgrade during play
// replaces the file, and the running program's own link to it then names a
// deleted file. A program that is not there is reported as not started.
TEST(KitTest, RelaunchUsesThePathFromStartUpAndReportsAMissingProgram) {
    kitSetRelaunchArguments({"--data-dir", "saves"});
    EXPECT_EQ(kitRelaunchProgram(), sysProgramPath());
    EXPECT_TRUE(std::filesystem::is_regular_file(kitRelaunchProgram())) << kitRelaunchProgram();
    EXPECT_EQ(kitRelaunchArguments(), (std::vector<std::string>{"--data-dir", "saves"}));
    kitSetRelaunchArguments({});

    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    EXPECT_FALSE(sysRelaunch(dir.file("removed-by-an-upgrade"), {}));
    EXPECT_FALSE(sysRelaunch("", {}));
}

TEST(KitTest, HeadlessInitFailureIsReportedOnce) {
    headlessReset();
    headlessFailNextInit();
    EXPECT_EQ(kitInit(KitSettings{}), -1);
    EXPECT_FALSE(kitIsUp());
    EXPECT_EQ(kitInit(KitSettings{}), 0);
    EXPECT_TRUE(kitIsUp());
    kitShutdown();
}

TEST(KitTest, PadsReadOnlyTheirOwnScript) {
    headlessReset();
    headlessSetDevicePadSource(2, [](int64_t frame) { return frame == 1 ? 0x20u : 0u; });
    EXPECT_EQ(kitReadPad(2), 0u);
    kitProcessMessages();
    EXPECT_EQ(kitReadPad(2), 0x20u);
    EXPECT_EQ(kitReadPad(0), 0u);
    EXPECT_EQ(kitReadPad(7), 0u);
    EXPECT_EQ(kitReadPad(-1), 0u);
    headlessReset();
}

}  // namespace
