// The real-time frame schedule on a virtual display: a clock that moves only
// when the schedule sleeps, yields or presents, blanks at a chosen refresh,
// a driver that waits for them or not, and a machine that is idle or busy
// (sleeps that overshoot, yields that lose the core for a while). Over
// 6000 game frames the wall clock must agree with the game's 60 frames a
// second within one frame, and the game's own meter must read 60.00.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pacing.h"

namespace {

struct VirtualDisplay {
    int64_t now = 1000000;
    double refreshHz = 60;
    bool driverWaits = true;  // false: vsync presents return at once
    bool vsyncOn = true;
    int64_t phaseUs = 3217;   // where the blanks fall against the clock
    bool busy = false;
    // Sleeps to the microsecond that overshoot a little (nanosleep), or
    // whole milliseconds that overshoot by up to one, four when busy.
    bool coarseSleeps = false;
    uint32_t noise = 12345;
    std::vector<int64_t> presents;  // clock at each present's return

    uint32_t next() {
        noise = noise * 1664525u + 1013904223u;
        return noise >> 8;
    }
    int64_t blankTime(int64_t k) const { return phaseUs + static_cast<int64_t>(std::floor(k * 1e6 / refreshHz)); }
    // Index of the first blank at or after t.
    int64_t blankAtOrAfter(int64_t t) const {
        int64_t k = static_cast<int64_t>(std::floor((t - phaseUs) * refreshHz / 1e6));
        while (blankTime(k) < t) ++k;
        while (blankTime(k - 1) >= t) --k;
        return k;
    }
};

int64_t vdNow(void* ctx) { return static_cast<VirtualDisplay*>(ctx)->now; }
void vdSleep(void* ctx, int64_t us) {
    auto* d = static_cast<VirtualDisplay*>(ctx);
    // A sleep never ends early.
    if (d->coarseSleeps) d->now += (us + 999) / 1000 * 1000 + 50 + d->next() % (d->busy ? 4000 : 1000);
    else d->now += us + 50 + d->next() % (d->busy ? 400 : 100);
}
void vdYield(void* ctx) {
    auto* d = static_cast<VirtualDisplay*>(ctx);
    d->now += 5;
    // On a busy machine a yield sometimes hands the core to another job.
    if (d->busy && d->next() % 16 == 0) d->now += 1500;
}
void vdPresent(void* ctx) {
    auto* d = static_cast<VirtualDisplay*>(ctx);
    d->now += 300;  // the upload and copy
    if (d->vsyncOn && d->driverWaits) d->now = d->blankTime(d->blankAtOrAfter(d->now));
    d->presents.push_back(d->now);
}

void vdSetVsync(void* ctx, bool on) { static_cast<VirtualDisplay*>(ctx)->vsyncOn = on; }

PaceDevice deviceOf(VirtualDisplay& d) {
    return PaceDevice{vdNow, vdSleep, vdYield, vdPresent, vdSetVsync, &d, d.coarseSleeps ? 2000 : 0};
}

struct RefreshCase {
    double reportedHz, trueHz;
    bool driverWaits;
    PaceKind kind;
    int blanksPerFrame;
    bool presentWithVsync;
    int maxDropped;  // frames not shown to keep time, over the run
    const char* what;
};

constexpr RefreshCase kRefreshCases[] = {
    {50, 50, true, PaceKind::Clock, 1, false, 0, "50 Hz: clock, vsync would slow every frame"},
    {60, 59.94, true, PaceKind::Blanks, 1, true, 8, "59.94 Hz reported as 60: a frame dropped every ~17 s"},
    {59, 59.94, true, PaceKind::Blanks, 1, true, 8, "59.94 Hz reported as 59"},
    {60, 60, true, PaceKind::Blanks, 1, true, 0, "60 Hz: every frame on its blank"},
    {75, 75, true, PaceKind::Clock, 1, true, 0, "75 Hz: clock, presented with vsync"},
    {120, 120, true, PaceKind::Blanks, 2, true, 0, "120 Hz: two blanks a frame"},
    {144, 144, true, PaceKind::Clock, 1, true, 0, "144 Hz: clock, presented with vsync"},
    {165, 165, true, PaceKind::Clock, 1, true, 0, "165 Hz: clock, presented with vsync"},
    {240, 240, true, PaceKind::Blanks, 4, true, 0, "240 Hz: four blanks a frame"},
    {60, 60, false, PaceKind::Clock, 1, false, 0, "driver ignoring vsync (Xvfb): clock"},
    {0, 60, true, PaceKind::Blanks, 1, true, 0, "no refresh reported: the measured one counts"},
    {0, 60, false, PaceKind::Clock, 1, false, 0, "no refresh reported, driver ignoring vsync: clock"},
};

struct Mode {
    bool vsyncMode, thirtyFps, busy;
    bool coarseSleeps = false;
};

constexpr int kFrames = 6000;
constexpr int64_t kGameSpanUs = 100000000;  // 6000 frames at 60 a second

struct RunResult {
    PacePlan plan;
    int64_t startUs, endUs;
    std::vector<int32_t> meter;  // the game's meter after each window
    Pacer pacer;
    std::vector<int64_t> presents;
};

// Runs 6000 game frames the way the SDL backend does: measure the blanks,
// choose the plan, then per frame some game logic and paceFrame. The meter
// is the game's own arithmetic on the millisecond counter, read at the
// start of each drawn frame's end.
RunResult runFrames(const RefreshCase& c, const Mode& m) {
    VirtualDisplay d;
    d.refreshHz = c.trueHz;
    d.driverWaits = c.driverWaits;
    d.busy = m.busy;
    d.coarseSleeps = m.coarseSleeps;
    PaceDevice device = deviceOf(d);
    d.vsyncOn = m.vsyncMode;
    double blankHz = m.vsyncMode ? measureBlankHz(device) : 0;
    RunResult r{};
    r.plan = choosePacePlan(c.reportedHz, blankHz, m.vsyncMode);
    d.vsyncOn = r.plan.presentWithVsync;
    pacerSetPlan(r.pacer, r.plan, c.reportedHz > 0 ? c.reportedHz : blankHz);
    d.presents.clear();

    int meterFrames = 0;
    int64_t meterStartMs = d.now / 1000;
    r.startUs = d.now;
    for (int i = 0; i < kFrames; ++i) {
        d.now += 1500 + (m.busy ? d.next() % 4000 : d.next() % 300);  // game logic and drawing
        bool drawn = !m.thirtyFps || i % 2 == 0;
        if (drawn && ++meterFrames >= 60) {
            int64_t nowMs = d.now / 1000;
            r.meter.push_back(static_cast<int32_t>(6000.0 / ((nowMs - meterStartMs) / 1000.0)));
            meterFrames = 0;
            meterStartMs = nowMs;
        }
        // TIMER presents every frame; VSYNC shows only the drawn ones.
        paceFrame(r.pacer, device, !m.vsyncMode || drawn);
    }
    r.endUs = d.now;
    r.presents = d.presents;
    return r;
}

std::string describe(const RefreshCase& c, const Mode& m) {
    return std::string(c.what) + (m.vsyncMode ? " / VSYNC" : " / TIMER") + (m.thirtyFps ? " / 30FPS" : " / 60FPS") +
           (m.busy ? " / busy" : " / idle") + (m.coarseSleeps ? " / coarse sleeps" : "");
}

// The whole table in both modes, at both frame rates, idle and busy.
TEST(Pacing, GameTimeKeepsToWallTimeOnEveryDisplay) {
    const Mode modes[] = {
        {true, false, false}, {true, true, false}, {true, false, true},
        {false, false, false}, {false, true, false}, {false, false, true},
        {true, false, false, true}, {false, false, true, true},
    };
    for (const RefreshCase& c : kRefreshCases) {
        for (const Mode& m : modes) {
            std::string what = describe(c, m);
            RunResult r = runFrames(c, m);
            if (m.vsyncMode) {
                EXPECT_EQ(r.plan.kind, c.kind) << what;
                EXPECT_EQ(r.plan.blanksPerFrame, c.blanksPerFrame) << what;
                EXPECT_EQ(r.plan.presentWithVsync, c.presentWithVsync) << what;
            } else {
                EXPECT_EQ(r.plan, (PacePlan{PaceKind::Clock, 1, false})) << what;
            }
            // Frame 6000 ends 100 s after the start, give or take one frame.
            EXPECT_LE(std::llabs(r.endUs - r.startUs - kGameSpanUs), kFrameUs) << what;
            EXPECT_EQ(r.pacer.reanchors, 0) << what;
            EXPECT_LE(r.pacer.dropped, m.busy ? 60 : c.maxDropped) << what;

            // After the first window the meter reads 60.00 (30.00 at 30FPS)
            // within 0.10; the two windows around a dropped frame may read
            // one frame more and less.
            int32_t expected = m.thirtyFps ? 3000 : 6000;
            int outside = 0;
            for (size_t w = 1; w < r.meter.size(); ++w)
                if (std::abs(r.meter[w] - expected) > 10) ++outside;
            if (!m.busy) {
                EXPECT_LE(outside, 2 * c.maxDropped) << what;
            }
        }
    }
}

// Where the blanks set the pace, every present is made on a blank and
// frames are spaced by exactly the whole number of blanks per frame (apart
// from the few dropped to keep time on a 59.94 Hz display).
TEST(Pacing, BlankPacedFramesLandOnEveryNthBlank) {
    for (const RefreshCase& c : kRefreshCases) {
        if (c.kind != PaceKind::Blanks) continue;
        VirtualDisplay probe;
        probe.refreshHz = c.trueHz;
        RunResult r = runFrames(c, Mode{true, false, false});
        int uneven = 0;
        for (size_t i = 1; i < r.presents.size(); ++i) {
            int64_t k = probe.blankAtOrAfter(r.presents[i]);
            EXPECT_EQ(probe.blankTime(k), r.presents[i]) << c.what << " present " << i;
            int64_t gap = k - probe.blankAtOrAfter(r.presents[i - 1]);
            if (gap != c.blanksPerFrame) ++uneven;
        }
        EXPECT_LE(uneven, 2 * c.maxDropped) << c.what;
        EXPECT_EQ(r.pacer.presents + r.pacer.dropped, kFrames) << c.what;
    }
}

// A machine that stalls for a second (swapping, a dragged window) starts
// the schedule again instead of running the lost frames back to back;
// before and after, frames keep their 60 a second.
TEST(Pacing, LongStallReanchorsInsteadOfRacing) {
    const RefreshCase clockDriver{60, 60, false, PaceKind::Clock, 1, false, 0, "stall"};
    const bool vsyncModes[] = {false, true};
    for (bool vsyncMode : vsyncModes) {
        VirtualDisplay d;
        d.driverWaits = clockDriver.driverWaits;
        PaceDevice device = deviceOf(d);
        Pacer pacer;
        pacerSetPlan(pacer, choosePacePlan(60, vsyncMode ? measureBlankHz(device) : 0, vsyncMode), 60);
        int64_t stallEnd = 0;
        std::vector<int64_t> frameEnds;
        for (int i = 0; i < 600; ++i) {
            d.now += 1000;
            if (i == 300) {
                d.now += 1000000;
                stallEnd = d.now;
            }
            paceFrame(pacer, device, true);
            frameEnds.push_back(d.now);
        }
        EXPECT_EQ(pacer.reanchors, 1);
        // No burst: even the frames right after the stall take their time.
        for (int i = 302; i < 600; ++i) EXPECT_GE(frameEnds[i] - frameEnds[i - 1], kFrameUs - 1000) << i;
        // The 299 frames after the stall take 299 sixtieths of a second.
        EXPECT_LE(std::llabs(frameEnds[599] - stallEnd - frameOffsetUs(299)), 1000);
    }
}

// Presents slower than a frame (a software renderer on a loaded machine):
// the game keeps its sixty frames a second and shows what it can, never
// leaving more than three frames in a row unshown.
TEST(Pacing, SlowPresentsCostPicturesNotGameTime) {
    VirtualDisplay d;
    d.driverWaits = false;
    PaceDevice slow = deviceOf(d);
    slow.present = [](void* ctx) {
        auto* v = static_cast<VirtualDisplay*>(ctx);
        v->now += 25000;
        v->presents.push_back(v->now);
    };
    Pacer pacer;
    pacerSetPlan(pacer, choosePacePlan(60, 0, false), 60);
    int64_t start = d.now;
    int unshownInRow = 0, longestUnshown = 0;
    for (int i = 0; i < kFrames; ++i) {
        d.now += 1500;
        size_t before = d.presents.size();
        paceFrame(pacer, slow, true);
        unshownInRow = d.presents.size() == before ? unshownInRow + 1 : 0;
        longestUnshown = std::max(longestUnshown, unshownInRow);
    }
    EXPECT_LE(std::llabs(d.now - start - kGameSpanUs), 2 * 25000);  // the last present may run past
    EXPECT_EQ(pacer.reanchors, 0);
    EXPECT_LE(longestUnshown, kMaxUnshownInRow);
    EXPECT_GT(d.presents.size(), static_cast<size_t>(kFrames / 2));
}

// --- The moments a player watches most closely -----------------------------
//
// The game as the SDL backend runs it: each frame the game's own work, the
// deliberate waits of a hit stop or slow motion (pacerHold, as the backend's
// wait does), the display followed (pacerFollowDisplay) and the frame paced.
// What is checked is what the player sees: pictures per game frame, the
// longest time the screen stands still, how many game frames run in the
// quarter second after the moment (a burst shows as too many), and the
// game time in all.

enum class Moment { HitStop, SlowMotion, Work15, Work18, Work25, DisplayTo144 };

struct MomentCase {
    Moment moment;
    const char* what;
};

constexpr MomentCase kMoments[] = {
    {Moment::HitStop, "hit stop of 160 ms"},
    {Moment::SlowMotion, "slow motion: 130 frames of +30 ms"},
    {Moment::Work15, "a machine that needs 15 ms a frame"},
    {Moment::Work18, "a machine that needs 18 ms a frame"},
    {Moment::Work25, "a machine that needs 25 ms a frame"},
    {Moment::DisplayTo144, "the window moves from a 60 Hz display to a 144 Hz one"},
};

struct DisplayCase {
    double refreshHz;
    bool driverWaits;
    const char* what;
};

constexpr DisplayCase kDisplays[] = {
    {60, true, "60 Hz"}, {120, true, "120 Hz"}, {144, true, "144 Hz"},
    {75, true, "75 Hz"}, {50, true, "50 Hz"},   {60, false, "no vsync (driver ignores it)"},
};

constexpr int kMomentFrame = 600;      // where the moment begins
constexpr int kSlowMotionFrames = 130;
constexpr int64_t kHitStopUs = 160000;
constexpr int64_t kSlowMotionUs = 30000;
constexpr int kMomentRunFrames = 1200;

struct MomentRun {
    std::vector<int64_t> frameEnds;  // clock as each frame's pacing returned
    std::vector<bool> shown;         // whether the frame's own present was made
    std::vector<int64_t> presents;   // every picture that went up
    int64_t momentEndUs = 0;         // when the moment's last frame ended
    int64_t heldUs = 0;
    Pacer pacer;
    PacePlan planAfter;
};

int64_t workOf(Moment m) {
    switch (m) {
        case Moment::Work15: return 15000;
        case Moment::Work18: return 18000;
        case Moment::Work25: return 25000;
        default: return 1500;
    }
}

MomentRun runMoment(const DisplayCase& dc, Moment moment, bool vsyncMode) {
    VirtualDisplay d;
    d.refreshHz = dc.refreshHz;
    d.driverWaits = dc.driverWaits;
    PaceDevice device = deviceOf(d);
    MomentRun r;
    PaceDisplay known;
    int index = 0;
    const int64_t work = workOf(moment);
    int lastMomentFrame = kMomentFrame;
    if (moment == Moment::SlowMotion) lastMomentFrame = kMomentFrame + kSlowMotionFrames - 1;
    for (int i = 0; i < kMomentRunFrames; ++i) {
        d.now += work + d.next() % 300;
        if (moment == Moment::HitStop && i == kMomentFrame) {
            d.now += kHitStopUs;
            pacerHold(r.pacer, kHitStopUs);
            r.heldUs += kHitStopUs;
        }
        if (moment == Moment::SlowMotion && i >= kMomentFrame && i <= lastMomentFrame) {
            d.now += kSlowMotionUs;
            pacerHold(r.pacer, kSlowMotionUs);
            r.heldUs += kSlowMotionUs;
        }
        if (moment == Moment::DisplayTo144 && i == kMomentFrame) {
            d.refreshHz = 144;
            index = 1;
        }
        pacerFollowDisplay(r.pacer, known, device, index, d.refreshHz, false, vsyncMode, vsyncMode);
        int64_t before = r.pacer.presents;
        paceFrame(r.pacer, device, true);
        r.frameEnds.push_back(d.now);
        r.shown.push_back(r.pacer.presents > before);
        if (i == lastMomentFrame) r.momentEndUs = d.now;
    }
    r.presents = d.presents;
    r.planAfter = r.pacer.plan;
    return r;
}

int64_t longestGap(const std::vector<int64_t>& times, int64_t from, int64_t to) {
    int64_t longest = 0;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i - 1] >= from && times[i] <= to) longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
}

int framesWithin(const std::vector<int64_t>& ends, int64_t from, int64_t to) {
    int n = 0;
    for (int64_t t : ends) n += t > from && t <= to ? 1 : 0;
    return n;
}

int longestUnshown(const std::vector<bool>& shown) {
    int run = 0, longest = 0;
    for (bool s : shown) {
        run = s ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The whole table: both FRAME CONTROL modes on every display, every moment.
TEST(Pacing, BigMomentsLookAsTheGameMeansThem) {
    for (bool vsyncMode : {true, false}) {
        for (const DisplayCase& dc : kDisplays) {
            for (const MomentCase& mc : kMoments) {
                if (mc.moment == Moment::DisplayTo144 && dc.refreshHz != 60) continue;
                const std::string what =
                    std::string(mc.what) + " / " + dc.what + (vsyncMode ? " / VSYNC" : " / TIMER");
                MomentRun r = runMoment(dc, mc.moment, vsyncMode);
                const int frames = static_cast<int>(r.frameEnds.size());
                const int shown = static_cast<int>(std::count(r.shown.begin(), r.shown.end(), true));
                const int64_t span = r.frameEnds.back() - r.frameEnds.front();
                const int64_t gameSpan = frameOffsetUs(frames - 1) + r.heldUs;
                const bool blanks = r.planAfter.kind == PaceKind::Blanks;
                const double refreshUs = 1e6 / dc.refreshHz;
                const int64_t steady = r.frameEnds[kMomentFrame - 1];

                switch (mc.moment) {
                    case Moment::HitStop:
                    case Moment::SlowMotion: {
                        // Every frame shown, the moment itself included:
                        // slow motion looks slow, a hit stop is a freeze.
                        EXPECT_EQ(shown, frames) << what;
                        const int64_t held = mc.moment == Moment::HitStop ? kHitStopUs : kSlowMotionUs;
                        EXPECT_LE(longestGap(r.presents, steady, r.momentEndUs + 1000000),
                                  held + kFrameUs + static_cast<int64_t>(refreshUs) + 1000)
                            << what;
                        // Then the game goes on at sixty, with no burst to
                        // catch up: 15 frames in the next quarter second.
                        int after = framesWithin(r.frameEnds, r.momentEndUs, r.momentEndUs + 250000);
                        EXPECT_GE(after, 14) << what;
                        EXPECT_LE(after, 16) << what;
                        // Game time is the frames plus what the game waited.
                        EXPECT_LE(std::llabs(span - gameSpan), kFrameUs) << what;
                        EXPECT_EQ(r.pacer.reanchors, 0) << what;
                        break;
                    }
                    case Moment::Work15: {
                        // Fast enough: game time kept; pictures are left out
                        // only where a present waiting for a blank costs the
                        // time, and never many in a row.
                        EXPECT_LE(std::llabs(span - gameSpan), 2 * kFrameUs) << what;
                        EXPECT_LE(longestUnshown(r.shown), kMaxUnshownInRow) << what;
                        EXPECT_GE(shown * 2, frames) << what;
                        if (blanks || !r.planAfter.presentWithVsync) {
                            EXPECT_EQ(shown, frames) << what;
                        }
                        break;
                    }
                    case Moment::Work18:
                    case Moment::Work25: {
                        // Too slow for sixty. The picture never stands still
                        // for long: every frame is shown, on the next blank
                        // under VSYNC, as soon as it is drawn by the clock.
                        const int64_t work = workOf(mc.moment);
                        EXPECT_EQ(shown, frames) << what;
                        EXPECT_LE(longestUnshown(r.shown), 0) << what;
                        const int64_t slack = blanks || r.planAfter.presentWithVsync
                                                  ? static_cast<int64_t>(refreshUs) + 1000
                                                  : 1000;
                        EXPECT_LE(longestGap(r.presents, steady, r.frameEnds.back()), work + 300 + slack + 500) << what;
                        // The game runs as fast as the machine and the
                        // display allow, no slower.
                        double perSecond = (frames - 1) * 1e6 / static_cast<double>(span);
                        EXPECT_GE(perSecond, 1e6 / static_cast<double>(work + 300 + slack + 500)) << what;
                        EXPECT_EQ(r.pacer.reanchors, 0) << what;
                        break;
                    }
                    case Moment::DisplayTo144: {
                        // The plan follows the display: on 144 Hz the clock
                        // paces (144 is no whole multiple of 60), and the
                        // picture moves on every frame, no hitches.
                        if (vsyncMode) {
                            EXPECT_EQ(r.planAfter, (PacePlan{PaceKind::Clock, 1, dc.driverWaits})) << what;
                        }
                        const int64_t settled = r.momentEndUs + 250000;
                        EXPECT_LE(longestGap(r.presents, settled, r.frameEnds.back()), kFrameUs + 7000 + 1000) << what;
                        int after = framesWithin(r.frameEnds, r.momentEndUs, r.momentEndUs + 250000);
                        EXPECT_LE(after, 16) << what;
                        EXPECT_EQ(shown, frames) << what;
                        // The re-measurement costs a moment (a dozen
                        // refreshes), never a race to make it up.
                        EXPECT_LE(std::llabs(span - gameSpan), 8 * kFrameUs) << what;
                        break;
                    }
                }
            }
        }
    }
}

TEST(Pacing, ScheduleIsSixtyFramesPerSecondFromTheAnchor) {
    EXPECT_EQ(frameOffsetUs(1), 16666);
    EXPECT_EQ(frameOffsetUs(3), 50000);
    EXPECT_EQ(frameOffsetUs(60), 1000000);
    EXPECT_EQ(frameOffsetUs(216000), 3600000000LL);  // an hour, no drift
}

}  // namespace
