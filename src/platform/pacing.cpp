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
    pacer.refreshUs = refreshHz > 0 ? static_cast<int64_t>(1e6 / refreshHz) : 0;
    pacer.vsyncNow = plan.presentWithVsync;
    pacer.started = false;
    pacer.lastBlankUs = -1;
    pacer.unshownInRow = 0;
}

bool pacerFollowDisplay(Pacer& pacer, PaceDisplay& known, const PaceDevice& device, int index, double refreshHz,
                        bool changed, bool vsyncAllowed, bool vsyncMode) {
    if (changed || index != known.index || refreshHz != known.refreshHz) {
        known.index = index;
        known.refreshHz = refreshHz;
        known.blankHz = 0;
        if (vsyncAllowed) {
            device.setVsync(device.ctx, true);
            known.blankHz = measureBlankHz(device);
        }
        pacer.hasPlan = false;
    }
    PacePlan plan = choosePacePlan(known.refreshHz, known.blankHz, vsyncAllowed && vsyncMode);
    if (pacer.hasPlan && plan == pacer.plan) return false;
    device.setVsync(device.ctx, plan.presentWithVsync);
    pacerSetPlan(pacer, plan, known.refreshHz > 0 ? known.refreshHz : known.blankHz);
    pacer.hasPlan = true;
    return true;
}

void pacerHold(Pacer& pacer, int64_t us) {
    if (us <= 0) return;
    if (pacer.started) pacer.anchorUs += us;
    pacer.heldSinceEndUs += us;
    pacer.heldUs += us;
}

namespace {

// A sample of the game's own work counts at most this much, so one stall
// (loading a stage) does not hide what an ordinary frame costs.
constexpr int64_t kMaxWorkSampleUs = 4 * kFrameUs;

void noteWork(Pacer& pacer, int64_t now) {
    if (pacer.lastEndUs >= 0) {
        int64_t sample = now - pacer.lastEndUs - pacer.heldSinceEndUs;
        sample = sample < 0 ? 0 : sample > kMaxWorkSampleUs ? kMaxWorkSampleUs : sample;
        if (!pacer.workKnown) pacer.workUs = sample;
        else pacer.workUs += (sample - pacer.workUs) / 8;
        pacer.workKnown = true;
    }
    pacer.heldSinceEndUs = 0;
}

// The frame is this late and will be shown anyway: the schedule starts from
// it, so the game runs slower for a moment instead of racing afterwards.
void slowDown(Pacer& pacer, int64_t lateUs) {
    pacer.anchorUs += lateUs;
    ++pacer.slowed;
}

void present(Pacer& pacer, const PaceDevice& device) {
    device.present(device.ctx);
    ++pacer.presents;
    pacer.unshownInRow = 0;
}

// Turning vsync off comes as soon as the game's work and a refresh's wait no
// longer fit a frame; turning it back on only with this much room to spare,
// so a game near the edge does not switch every frame.
constexpr int64_t kVsyncRoomUs = 2000;

void followWork(Pacer& pacer, const PaceDevice& device) {
    if (!pacer.plan.presentWithVsync) return;
    int64_t need = pacer.workUs + pacer.refreshUs;
    bool want = pacer.vsyncNow ? need <= kFrameUs : need + kVsyncRoomUs <= kFrameUs;
    if (want == pacer.vsyncNow) return;
    pacer.vsyncNow = want;
    device.setVsync(device.ctx, want);
}

void paceByClock(Pacer& pacer, const PaceDevice& device, bool show, int64_t now, int64_t target) {
    followWork(pacer, device);
    // More than a frame behind. Where presenting is what costs the time (a
    // software renderer, a busy X server) a picture is left out and the game
    // keeps its speed; never many in a row. Where the game's own work takes
    // a frame or more, leaving pictures out wins nothing back: every frame
    // is shown and the game runs as fast as the machine can.
    if (show && now - target > kFrameUs) {
        if (pacer.workUs < kFrameUs && pacer.unshownInRow < kMaxUnshownInRow) {
            ++pacer.dropped;
            ++pacer.unshownInRow;
            return;
        }
        slowDown(pacer, now - target);
        target = now;
    }
    // The picture goes up as soon as it is drawn and the wait comes after,
    // so however long a present takes the next frame still starts on time.
    if (show) present(pacer, device);
    waitUntilUs(device, target);
}

void paceByBlanks(Pacer& pacer, const PaceDevice& device, bool show, int64_t now, int64_t target) {
    // A vsync present comes back on the first blank after it is made. The
    // blank meant for this frame is the one nearest its time, as counted
    // from the blank the last present came back on; the present is made
    // half a refresh before it, well clear of the blank before, so a sleep
    // that runs long or a guess a little off still hits it.
    const int64_t blank = pacer.blankUs;
    const int64_t half = blank / 2;
    int64_t aim = target;
    if (pacer.lastBlankUs >= 0) {
        int64_t k = (target - pacer.lastBlankUs + half) / blank;
        int64_t since = now - pacer.lastBlankUs;
        int64_t earliest = since < 0 ? 1 : since / blank + 1;
        if (k >= earliest) {
            aim = pacer.lastBlankUs + k * blank;
        } else if (k >= 1) {
            // The frame was not ready for its blank (the machine needs more
            // than a refresh for it): it goes up on the next one and the
            // game runs slower, as a game held by vsync does.
            aim = pacer.lastBlankUs + earliest * blank;
            slowDown(pacer, aim - target);
        } else {
            // The blank nearest this frame's time is the one the last frame
            // came back on: the display has drifted half a refresh behind
            // the schedule (one a little slower than 60 Hz). One frame goes
            // unshown and the blanks after it fall on the schedule again.
            if (show && pacer.unshownInRow < kMaxUnshownInRowOnBlanks) {
                ++pacer.dropped;
                ++pacer.unshownInRow;
                return;
            }
            aim = pacer.lastBlankUs + earliest * blank;
        }
    }
    waitUntilUs(device, aim - half);
    if (show) {
        present(pacer, device);
        pacer.lastBlankUs = device.nowUs(device.ctx);
    }
}

}  // namespace

void paceFrame(Pacer& pacer, const PaceDevice& device, bool show) {
    int64_t now = device.nowUs(device.ctx);
    noteWork(pacer, now);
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
    if (pacer.plan.kind == PaceKind::Clock) paceByClock(pacer, device, show, now, target);
    else paceByBlanks(pacer, device, show, now, target);
    pacer.lastEndUs = device.nowUs(device.ctx);
}
