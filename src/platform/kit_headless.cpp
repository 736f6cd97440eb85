// The headless twin of the SDL backend: no window, no audio device, a virtual
// millisecond clock and scripted input. Every present and every vertical
// blank waited for advances the clock by 16, 16, 17 ms in turn, so a run of
// frames takes the same virtual time on every machine.
#include <cstring>

#include "platform/kit_backend.h"

namespace {

struct HeadlessState {
    int32_t clockMs = 0;
    int patternStep = 0;
    int64_t pumps = 0;
    int64_t presents = 0;
    int64_t closeAtPump = -1;
    int answer = kKitAnswerNo;
    int relaunches = 0;
    bool failNextRelaunch = false;
    int inits = 0;
    int shutdowns = 0;
    bool failNextInit = false;
    bool cursorShown = true;
    int64_t vblanks = 0;
    KitSettings settings;
    std::vector<HeadlessMessageBox> boxes;
    std::function<uint32_t(int64_t)> padSources[4];
    std::function<HeadlessMouse(int64_t)> mouseSource;
    int64_t tapsReadAt = -1;  // the frame whose taps were read
    std::function<void(const uint32_t*)> presentHook;
    std::function<void()> frameEndHook;
};

HeadlessState g_state;

// Input of the frame in progress: the pump that ends frame n has index n, so
// reads before it belong to pump index g_state.pumps.
int64_t currentFrame() { return g_state.pumps; }

void advanceOneBlank() {
    static const int kPattern[3] = {16, 16, 17};
    g_state.clockMs = (g_state.clockMs + kPattern[g_state.patternStep]) & 0x7FFFFFFF;
    g_state.patternStep = (g_state.patternStep + 1) % 3;
}

int hlInit(const KitSettings& settings) {
    ++g_state.inits;
    g_state.settings = settings;
    if (g_state.failNextInit) {
        g_state.failNextInit = false;
        return -1;
    }
    return 0;
}

void hlShutdown() { ++g_state.shutdowns; }

void hlPresent(const uint32_t* pixels) {
    ++g_state.presents;
    if (g_state.presentHook) g_state.presentHook(pixels);
    advanceOneBlank();
}

void hlWaitVBlank(int count) {
    for (int i = 0; i < count; ++i) {
        ++g_state.vblanks;
        advanceOneBlank();
    }
}

void hlEndFrame(const KitFrameEnd& frame, const uint32_t* pixels) {
    // TIMER presents every frame; its clock moves one blank a present.
    if (frame.timer || frame.show) {
        hlPresent(pixels);
    } else {
        hlWaitVBlank(frame.skipBlanks);
    }
    if (g_state.frameEndHook) g_state.frameEndHook();
}

int hlProcessMessages() {
    int64_t index = g_state.pumps++;
    if (g_state.closeAtPump >= 0 && index >= g_state.closeAtPump) return -1;
    return 0;
}

int hlWaitPumping(int ms) {
    if (ms > 0) g_state.clockMs = (g_state.clockMs + ms) & 0x7FFFFFFF;
    if (g_state.closeAtPump >= 0 && g_state.pumps >= g_state.closeAtPump) return -1;
    return 0;
}

int32_t hlMillis() { return g_state.clockMs; }

uint32_t hlReadPad(int device) {
    if (device < 0 || device > 3 || !g_state.padSources[device]) return 0;
    return g_state.padSources[device](currentFrame());
}

int hlJoypadCount() { return 0; }

void hlMouse(int* x, int* y) {
    HeadlessMouse m = g_state.mouseSource ? g_state.mouseSource(currentFrame()) : HeadlessMouse{};
    if (x) *x = m.x;
    if (y) *y = m.y;
}

// A tap of the frame is latched like a press the SDL backend saw between
// two reads: the first read of the frame sees it, later ones do not.
int hlMouseButtons() {
    if (!g_state.mouseSource) return 0;
    const HeadlessMouse m = g_state.mouseSource(currentFrame());
    int latched = 0;
    if (g_state.tapsReadAt != currentFrame()) latched = m.taps;
    g_state.tapsReadAt = currentFrame();
    return m.buttons | latched;
}

void hlShowCursor(bool show) { g_state.cursorShown = show; }

int hlMessageBox(const std::string& text, const std::string& caption, KitButtons buttons) {
    g_state.boxes.push_back(HeadlessMessageBox{text, caption, buttons});
    return buttons == kKitOk ? kKitAnswerOk : g_state.answer;
}

bool hlRelaunch() {
    if (g_state.failNextRelaunch) {
        g_state.failNextRelaunch = false;
        return false;
    }
    ++g_state.relaunches;
    return true;
}

bool hlOpenAudio(KitAudioCallback) { return false; }
int hlAudioRate() { return 44100; }
void hlLockAudio() {}
void hlUnlockAudio() {}

const KitOps kHeadlessOps = {
    hlInit,      hlShutdown,     hlPresent,    hlEndFrame,   hlWaitPumping, hlProcessMessages,
    hlMillis,    hlReadPad,      hlJoypadCount, hlMouse,      hlMouseButtons, hlShowCursor, hlMessageBox,
    hlRelaunch,  hlOpenAudio,    hlAudioRate,  hlLockAudio,   hlUnlockAudio,
};

}  // namespace

const KitOps& headlessKitOps() { return kHeadlessOps; }

void headlessReset() { g_state = HeadlessState{}; }
void headlessSetPadSource(std::function<uint32_t(int64_t)> source) { g_state.padSources[0] = std::move(source); }
void headlessSetDevicePadSource(int device, std::function<uint32_t(int64_t)> source) {
    if (device >= 0 && device < 4) g_state.padSources[device] = std::move(source);
}
void headlessFailNextInit() { g_state.failNextInit = true; }
const std::vector<HeadlessMessageBox>& headlessMessageBoxes() { return g_state.boxes; }
const KitSettings& headlessLastSettings() { return g_state.settings; }
bool headlessCursorShown() { return g_state.cursorShown; }
int64_t headlessVBlankCount() { return g_state.vblanks; }
int headlessInitCount() { return g_state.inits; }
int headlessShutdownCount() { return g_state.shutdowns; }
void headlessSetMouseSource(std::function<HeadlessMouse(int64_t)> source) { g_state.mouseSource = std::move(source); }
void headlessCloseAtPump(int64_t pump) { g_state.closeAtPump = pump; }
void headlessSetMessageBoxAnswer(int answer) { g_state.answer = answer; }
int64_t headlessPumpCount() { return g_state.pumps; }
int64_t headlessPresentCount() { return g_state.presents; }
int headlessRelaunchCount() { return g_state.relaunches; }
void headlessFailNextRelaunch() { g_state.failNextRelaunch = true; }
void headlessSetPresentHook(std::function<void(const uint32_t*)> hook) { g_state.presentHook = std::move(hook); }
void headlessSetFrameEndHook(std::function<void()> hook) { g_state.frameEndHook = std::move(hook); }
