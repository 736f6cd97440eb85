// Forwards the kit calls to the selected backend and owns the back buffer.
#include "platform/kit.h"

#include <algorithm>
#include <vector>

#include "platform/kit_backend.h"
#include "platform/sys.h"

namespace {

KitBackend g_backend = KitBackend::Headless;
// True only from a successful kitInit to the next kitShutdown; kitShutdown and kitRelaunch both
// test it.
bool g_up = false;
// Sized once and never resized, so a pointer from kitFramebuffer stays good across kitShutdown and
// another kitInit.
std::vector<uint32_t> g_framebuffer(kScreenW * kScreenH, 0);

// Looked up on every call, so a backend selected while the kit is up would receive the shutdown of
// one it never started.
const KitOps& ops() {
    return g_backend == KitBackend::Sdl ? sdlKitOps() : headlessKitOps();
}

}  // namespace

void kitSelectBackend(KitBackend backend) { g_backend = backend; }
KitBackend kitBackend() { return g_backend; }

int kitInit(const KitSettings& settings) {
    std::fill(g_framebuffer.begin(), g_framebuffer.end(), 0u);
    int rc = ops().init(settings);
    // After a failed init this stays false, and kitShutdown then leaves the backend alone.
    g_up = rc == 0;
    return rc;
}

void kitShutdown() {
    if (!g_up) return;
    ops().shutdown();
    g_up = false;
}

bool kitIsUp() { return g_up; }
uint32_t* kitFramebuffer() { return g_framebuffer.data(); }
void kitPresent() { ops().present(g_framebuffer.data()); }
void kitEndFrame(const KitFrameEnd& frame) { ops().endFrame(frame, g_framebuffer.data()); }
int kitWaitPumping(int ms) { return ops().waitPumping(ms); }
int kitProcessMessages() { return ops().processMessages(); }
// Dropping the sign bit keeps the count at 0 or above: 0x7FFFFFFF is followed by 0, so take
// differences modulo 2^31.
int32_t kitMillis() { return ops().millis() & 0x7FFFFFFF; }
uint32_t kitReadPad(int device) { return ops().readPad(device); }
int kitJoypadCount() { return ops().joypadCount(); }
void kitMouse(int* x, int* y) {
    int mx = 0, my = 0;
    ops().mouse(&mx, &my);
    // A pointer outside the picture sticks to its edge, x 700 giving 639; either argument may be
    // null.
    if (x) *x = std::clamp(mx, 0, kScreenW - 1);
    if (y) *y = std::clamp(my, 0, kScreenH - 1);
}
int kitMouseButtons() { return ops().mouseButtons(); }
void kitShowCursor(bool show) { ops().showCursor(show); }

int kitMessageBox(const std::string& text, const std::string& caption, KitButtons buttons) {
    return ops().messageBox(text, caption, buttons);
}

namespace {
std::vector<std::string> relaunchArguments;
std::string relaunchProgram;
}  // namespace

void kitSetRelaunchArguments(const std::vector<std::string>& arguments) {
    relaunchArguments = arguments;
    // Until this runs the stored path is empty.
    relaunchProgram = sysProgramPath();
}
const std::vector<std::string>& kitRelaunchArguments() { return relaunchArguments; }
const std::string& kitRelaunchProgram() { return relaunchProgram; }

bool kitRelaunch() {
    // A second instance must not meet this one's window or audio device.
    if (g_up) return false;
    return ops().relaunch();
}
// A plain function pointer cannot carry captured state.
bool kitOpenAudio(KitAudioCallback callback) { return ops().openAudio(callback); }
int kitAudioRate() { return ops().audioRate(); }
void kitLockAudio() { ops().lockAudio(); }
void kitUnlockAudio() { ops().unlockAudio(); }
