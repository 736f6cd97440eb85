// The real-time frame schedule of the SDL backend: sixty game frames a
// second whatever the display refreshes at and whether or not its driver
// waits for the vertical blank. Everything here is a plain function of a
// clock handed in, so the schedule runs the same on a virtual display in the
// tests as on the real one.
#pragma once

#include <cstdint>

constexpr int kGameFramesPerSecond = 60;
// Frame n of a schedule ends n * 1000000 / 60 microseconds after its anchor,
// rounded down (16666, 33333, 50000, ...): sixty frames in exactly one second.
int64_t frameOffsetUs(int64_t frame);
constexpr int64_t kFrameUs = 16667;
// A frame this many frames late (half a second: a machine that stalled, a
// window being dragged) starts a new schedule instead of running the missed
// frames back to back. Shorter delays are made up by frames that are run
// but not shown, where leaving out a picture wins the time back.
constexpr int kReanchorFrames = 30;
// Frames in a row the schedule may leave unshown to catch up: the clock
// pacing, to make up for slow presents; the blank pacing, once, to keep a
// display a little slower than 60 Hz in step.
constexpr int kMaxUnshownInRow = 3;
constexpr int kMaxUnshownInRowOnBlanks = 1;

// How frames are brought to the screen.
enum class PaceKind : uint8_t {
    Blanks,  // present with vsync on the blank nearest each frame's time
    Clock,   // present as soon as drawn, then wait for the frame's time on the clock
};

struct PacePlan {
    PaceKind kind;
    int blanksPerFrame;     // Blanks: display refreshes per game frame (1 at 60 Hz, 2 at 120 Hz ...)
    bool presentWithVsync;  // the renderer waits for the blank when presenting
    bool operator==(const PacePlan&) const = default;
};

// refreshHz: what the display mode reports (0 when unknown). blankHz: the
// rate vsync presents were measured to run at (measureBlankHz; far above
// any refresh when the driver does not wait). vsyncMode: FRAME CONTROL is
// VSYNC. The 30FPS setting does not enter: it only decides which frames
// are presented, never how long one lasts.
PacePlan choosePacePlan(double refreshHz, double blankHz, bool vsyncMode);

// What the schedule needs of a display. The SDL backend supplies the real
// counter, the system's sleep and the renderer; the tests a virtual display.
struct PaceDevice {
    int64_t (*nowUs)(void* ctx);
    void (*sleepUs)(void* ctx, int64_t us);  // may oversleep, more on a busy machine
    void (*yield)(void* ctx);                // give the core away for a moment
    void (*present)(void* ctx);              // with or without vsync, as set up
    void (*setVsync)(void* ctx, bool on);    // whether presents wait for the blank
    void* ctx;
    int64_t sleepSlackUs;                    // how far a sleep may overshoot: waited out by yielding
};

// Waits until the clock reads targetUs: sleeps until the device's slack
// before it, then yields until the time has come.
void waitUntilUs(const PaceDevice& device, int64_t targetUs);

// Presents back to back (with vsync, as set up) and returns how many of
// them a second went through once the driver's queue was full.
double measureBlankHz(const PaceDevice& device);

struct Pacer {
    PacePlan plan{PaceKind::Clock, 1, false};
    bool hasPlan = false;
    int64_t blankUs = kFrameUs;  // one refresh of the display
    int64_t anchorUs = 0;
    int64_t frame = 0;  // frames ended since the anchor
    bool started = false;
    int64_t lastBlankUs = -1;  // when the last vsync present came back
    int unshownInRow = 0;
    // What the game itself costs a frame, without its deliberate waits and
    // without presenting (a running average): tells whether leaving a
    // picture out can win time back at all.
    int64_t lastEndUs = -1;  // when the last paceFrame returned
    int64_t heldSinceEndUs = 0;
    int64_t workUs = 0;
    bool workKnown = false;
    // Clock plan on a display that waits for the blank: a present may wait
    // up to one refresh, which only fits while the game leaves that much of
    // the frame free; otherwise presents go up at once (a tear, but no
    // frame lost to the wait).
    int64_t refreshUs = 0;
    bool vsyncNow = false;
    // Counts for diagnosis and tests.
    int64_t presents = 0;
    int64_t dropped = 0;   // frames not shown to keep up with the clock
    int64_t slowed = 0;    // late frames shown after all: the game ran slower
    int64_t reanchors = 0;
    int64_t heldUs = 0;    // deliberate waits, in all
};

// Starts a schedule (again) with this plan; the next frame ends one frame
// after the first paceFrame call.
void pacerSetPlan(Pacer& pacer, const PacePlan& plan, double refreshHz);

// Ends one game frame: waits for its time and presents it when show is set
// (a 30FPS skipped frame in VSYNC mode shows nothing and only waits).
void paceFrame(Pacer& pacer, const PaceDevice& device, bool show);

// The display the window is on, as far as the schedule knows it.
struct PaceDisplay {
    int index = -1;        // which of the system's displays
    double refreshHz = 0;  // what its mode reports, 0 when unknown
    double blankHz = 0;    // how fast vsync presents went through there (0: not measured)
};

// Chooses the plan for this frame. When the window is on another display
// than the plan was made for, or the refresh changed, or `changed` says the
// picture goes up another way now (full screen switched, a display event),
// the vsync presents are measured again first (when vsyncAllowed). A plan
// that differs from the one in use starts the schedule again, with the
// renderer's vsync set to match. True when the plan was set anew.
bool pacerFollowDisplay(Pacer& pacer, PaceDisplay& known, const PaceDevice& device, int index, double refreshHz,
                        bool changed, bool vsyncAllowed, bool vsyncMode);

// The game waited this long on purpose inside a frame (a hit stop, a frame
// of slow motion): that time belongs to the frame, so the schedule moves on
// by it instead of counting it as lateness to make up afterwards.
void pacerHold(Pacer& pacer, int64_t us);
