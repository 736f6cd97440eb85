// Sixty frames a second from a fixed anchor. Frame n's time is the anchor
// plus n sixtieths of a second, so a late frame is made up by the next ones
// and rounding never adds up. Where the display's blanks fall on that
// schedule (60 Hz, or a whole multiple of it) each frame is presented on
// the blank nearest its time, tear-free; anywhere else the clock decides.
#include "platform/pacing.h"

#include <cmath>

namespace {

// Tolerance around 60 Hz and its multiples: a 59.94 Hz mode counts as 60.
constexpr double kRefreshToleranceHz = 1.0;
constexpr int kMaxBlanksPerFrame = 4;
constexpr double kMaxPlausibleRefreshHz = 600.0;
// A present that waits for the blank leaves the frame at least a sixth of
// its time for the game's own work from this refresh up.
constexpr double kMinRefreshForVsyncClockHz = 72.0;
// A measured blank rate this far from the reported refresh means the
// driver does not wait (or waits for something else).
constexpr double kBlankRateTolerance = 0.15;
constexpr int kQueueFillPresents = 3;
constexpr int kMeasuredPresents = 9;

}  // namespace

int64_t frameOffsetUs(int64_t frame) { return frame * 1000000 / kGameFramesPerSecond; }

PacePlan choosePacePlan(double refreshHz, double blankHz, bool vsyncMode) {
    const PacePlan clock{PaceKind::Clock, 1, false};
    if (!vsyncMode) return clock;
    // Nothing reported: trust what was measured, if a display could
    // refresh that fast (presents that do not wait run in the thousands).
    if (refreshHz <= 0 && blankHz <= kMaxPlausibleRefreshHz) refreshHz = blankHz;
    bool waits = refreshHz > 0 && std::fabs(blankHz - refreshHz) <= refreshHz * kBlankRateTolerance;
    if (!waits) return clock;
    for (int n = 1; n <= kMaxBlanksPerFrame; ++n)
        if (std::fabs(refreshHz - n * kGameFramesPerSecond) <= n * kRefreshToleranceHz)
            return PacePlan{PaceKind::Blanks, n, true};
    // Between multiples the clock paces. A present may still wait for the
    // blank when a refresh is well shorter than a frame (75, 144, 165 Hz
    // ...): that only delays the picture, never the schedule. Just above 60
    // Hz a present could wait nearly a whole frame, and at 50 Hz it would
    // hold every frame for a fifth too long.
    return PacePlan{PaceKind::Clock, 1, refreshHz >= kMinRefreshForVsyncClockHz};
}

void waitUntilUs(const PaceDevice& device, int64_t targetUs) {
    for (;;) {
        int64_t left = targetUs - device.nowUs(device.ctx);
        if (left <= 0) return;
        if (left > device.sleepSlackUs) device.sleepUs(device.ctx, left - device.sleepSlackUs);
        else device.yield(device.ctx);
    }
}

double measureBlankHz(const PaceDevice& device) {
    for (int i = 0; i < kQueueFillPresents; ++i) device.present(device.ctx);
    int64_t start = device.nowUs(device.ctx);
    for (int i = 0; i < kMeasuredPresents; ++i) device.present(device.ctx);
    int64_t elapsed = device.nowUs(device.ctx) - start;
    if (elapsed < 1) elapsed = 1;
    return kMeasuredPresents * 1e6 / static_cast<double>(elapsed);
}

void pacerSetPlan(Pacer& pacer, const PacePlan& plan, double refreshHz) {
    pacer.plan = plan;
    int n = plan.blanksPerFrame < 1 ? 1 : plan.blanksPerFrame;
    pacer.blankUs = plan.kind == PaceKind::Blanks && refreshHz > 0 ? static_cast<int64_t>(1e6 / refreshHz)
                                                                   : kFrameUs / n;
    pacer.started = false;
    pacer.lastBlankUs = -1;
}

void paceFrame(Pacer& pacer, const PaceDevice& device, bool show) {
    int64_t now = device.nowUs(device.ctx);
    if (!pacer.started) {
        pacer.anchorUs = now;
        pacer.frame = 0;
        pacer.started = true;
    }
    ++pacer.frame;
    int64_t target = pacer.anchorUs + frameOffsetUs(pacer.frame);
    if (now - target > kReanchorFrames * kFrameUs) {
        // Far behind (a stalled machine, a dragged window): start over from
        // now rather than race through the missed frames.
        pacer.anchorUs = now - frameOffsetUs(pacer.frame);
        target = now;
        pacer.lastBlankUs = -1;
        ++pacer.reanchors;
    }

    if (pacer.plan.kind == PaceKind::Clock) {
        // More than a frame behind (presents slower than a frame on a
        // loaded machine, a software renderer): the game goes on at its
        // speed and the picture waits, but never for long.
        if (show && now - target > kFrameUs && pacer.unshownInRow < kMaxUnshownInRow) {
            ++pacer.dropped;
            ++pacer.unshownInRow;
            return;
        }
        // The picture goes up as soon as it is drawn and the wait comes
        // after, so however long a present takes (a software renderer, a
        // busy X server) the next frame still starts on its time.
        if (show) {
            device.present(device.ctx);
            ++pacer.presents;
            pacer.unshownInRow = 0;
        }
        waitUntilUs(device, target);
        return;
    }

    // Blanks: a vsync present comes back on the first blank after it is
    // made. The blank meant for this frame is the one nearest its time, as
    // counted from the blank the last present came back on; the present is
    // made half a refresh before it, well clear of the blank before, so a
    // sleep that runs long or a guess a little off still hits it.
    const int64_t blank = pacer.blankUs;
    const int64_t half = blank / 2;
    int64_t aim = target;
    if (pacer.lastBlankUs >= 0) {
        int64_t k = (target - pacer.lastBlankUs + half) / blank;
        int64_t since = now - pacer.lastBlankUs;
        int64_t earliest = since < 0 ? 1 : since / blank + 1;
        if (k < earliest) k = earliest;
        aim = pacer.lastBlankUs + k * blank;
        // Even the nearest blank still to come is more than half a refresh
        // late (a display a little slower than 60 Hz, a slow frame): this
        // frame is not shown, so the next one is on time again.
        if (show && aim - target > half) {
            ++pacer.dropped;
            return;
        }
    }
    waitUntilUs(device, aim - half);
    if (show) {
        device.present(device.ctx);
        ++pacer.presents;
        pacer.lastBlankUs = device.nowUs(device.ctx);
    }
}
