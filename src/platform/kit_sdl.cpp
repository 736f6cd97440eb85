// SDL2 backend: one window, the 640x480 back buffer shown through a
// streaming texture, scaled by whole multiples and letterboxed (or fitted
// with crisp pixels where only 1x would fit whole, see screen_fit.h); keyboard and
// up to four game controllers mapped to raw pad words. Frames are paced to
// sixty a second by the schedule of pacing.h.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kit_backend.h"
#include "platform/pacing.h"
#include "platform/quantise565.h"
#include "platform/screen_fit.h"
#include "platform/sharp_scale.h"
#include "platform/sys.h"
#include "platform/window_icon.h"

namespace {

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The picture drawn stepScale times as big with nearest pixels, which is
    // smoothed down to a fitted rectangle (screen_fit.h).
    SDL_Texture* stepTexture = nullptr;
    int stepScale = 0;
    // SDL's software renderer: the fitted picture is drawn by our own sharp
    // scaler straight into a texture of the rectangle's size, which then goes
    // up without scaling (far cheaper than SDL's two scaled copies).
    bool softwareRenderer = false;
    SDL_Texture* fitTexture = nullptr;
    int fitW = 0, fitH = 0;
    SharpScaler scaler;
    std::vector<uint32_t> quantised;  // 16-bit colour: the frame as shown, before scaling
    bool colour16 = false;
    bool vsync = true;
    bool closed = false;
    PaceDisplay display;  // the display the pace was chosen for
    bool rendererVsync = false;
    Pacer pacer;
    int64_t plainSlotUs = -1;  // the grid place of the last plain present
    // TOVALINE_FRAME_LOG set: the pace chosen and every sixtieth frame are
    // written to stderr, for measuring the real frame rate from outside.
    bool frameLog = false;
    int64_t framesEnded = 0;
    int64_t presentUs = 0;  // time spent presenting since the last log line
    int32_t windowStartMs = 0;  // the millisecond counter as the last log line's frame ended
    int64_t loggedHeldUs = 0;   // the pacer's deliberate waits at the last log line
    // TOVALINE_FRAME_LOAD: microseconds of extra work every frame, to see
    // how the game behaves on a machine too slow for sixty.
    int64_t frameLoadUs = 0;
    // The picture goes up another way now (full screen switched, a display
    // event): the pace is measured and chosen again.
    bool displayChanged = false;
    // Mouse buttons pressed since the buttons were last read: the game reads
    // them once a frame, and a tap shorter than that would go unseen.
    int mousePresses = 0;
    SDL_AudioDeviceID audio = 0;
    KitAudioCallback audioCallback = nullptr;
    int audioRate = 44100;
    SDL_GameController* pads[4] = {nullptr, nullptr, nullptr, nullptr};
    SDL_Joystick* sticks[4] = {nullptr, nullptr, nullptr, nullptr};
};

SdlState g_sdl;

// Plain presents that may run ahead of their sixtieth of a second.
constexpr int64_t kPlainQueueFrames = 2;

void openControllers() {
    for (int i = 0; i < 4; ++i) {
        if (g_sdl.pads[i]) SDL_GameControllerClose(g_sdl.pads[i]);
        else if (g_sdl.sticks[i]) SDL_JoystickClose(g_sdl.sticks[i]);
        g_sdl.pads[i] = nullptr;
        g_sdl.sticks[i] = nullptr;
    }
    int slot = 0;
    for (int j = 0; j < SDL_NumJoysticks() && slot < 4; ++j) {
        if (SDL_IsGameController(j)) {
            g_sdl.pads[slot] = SDL_GameControllerOpen(j);
            if (g_sdl.pads[slot]) ++slot;
        } else {
            g_sdl.sticks[slot] = SDL_JoystickOpen(j);
            if (g_sdl.sticks[slot]) ++slot;
        }
    }
}

void destroyFitTextures() {
    if (g_sdl.stepTexture) SDL_DestroyTexture(g_sdl.stepTexture);
    g_sdl.stepTexture = nullptr;
    g_sdl.stepScale = 0;
    if (g_sdl.fitTexture) SDL_DestroyTexture(g_sdl.fitTexture);
    g_sdl.fitTexture = nullptr;
    g_sdl.fitW = g_sdl.fitH = 0;
}

// Undoes a half-finished start, so the failure message box that follows is
// not given a window that is gone.
int failInit() {
    // The one line of diagnosis the player gets besides the message box.
    std::fprintf(stderr, "tovaline: the display could not be started: %s\n", SDL_GetError());
    destroyFitTextures();
    if (g_sdl.texture) SDL_DestroyTexture(g_sdl.texture);
    if (g_sdl.renderer) SDL_DestroyRenderer(g_sdl.renderer);
    if (g_sdl.window) SDL_DestroyWindow(g_sdl.window);
    g_sdl.texture = nullptr;
    g_sdl.renderer = nullptr;
    g_sdl.window = nullptr;
    SDL_Quit();
    return -1;
}

// An X server can refuse a connection for a moment when it is busy; SDL
// then quietly falls back to a video driver that shows nothing, and the
// game would run in no window. Such a start is undone and tried again,
// unless that driver was asked for by name (SDL_VIDEODRIVER).
bool startSdl() {
    const Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool namedDriver = asked && *asked;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) SDL_Delay(50);
        if (SDL_Init(systems) != 0) continue;
        const char* driver = SDL_GetCurrentVideoDriver();
        bool showsNothing = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (!showsNothing || namedDriver) return true;
        SDL_Quit();
        SDL_SetError("no display to show the window on");
    }
    return false;
}

// Whether an OpenGL renderer's drawing is done by Mesa on the processor
// (llvmpipe, softpipe) rather than by a graphics card.
bool drawsWithSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    const unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// SDL's software renderer, put up through the window system's own
// framebuffer (X shared memory) rather than through an OpenGL texture.
SDL_Renderer* createSoftwareRenderer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(g_sdl.window, -1, SDL_RENDERER_SOFTWARE);
}

// The renderer that puts the frames up. OpenGL drawn by the processor (a
// machine or virtual machine without a graphics card) costs far more time
// and memory than SDL's software renderer for the same picture: where
// there is plainly no card the OpenGL libraries are not even loaded, and
// where OpenGL turns out to be drawn by the processor it is swapped out.
// A renderer the player names (SDL_RENDER_DRIVER) is kept as it is.
SDL_Renderer* createRenderer(bool vsync) {
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool playerNamedOne = named && *named;
    // Named or not, a software picture goes up without OpenGL underneath.
    const bool namedSoftware = playerNamedOne && SDL_strcasecmp(named, "software") == 0;
    if (namedSoftware || (!playerNamedOne && !sysMayHaveGraphicsDevice()))
        if (SDL_Renderer* soft = createSoftwareRenderer()) return soft;
    SDL_Renderer* renderer = SDL_CreateRenderer(g_sdl.window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!renderer) renderer = SDL_CreateRenderer(g_sdl.window, -1, vsyncFlag);
    if (renderer && !playerNamedOne && drawsWithSoftwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        if (SDL_Renderer* soft = createSoftwareRenderer()) return soft;
        // A window system without a framebuffer of its own: OpenGL it is.
        renderer = SDL_CreateRenderer(g_sdl.window, -1, vsyncFlag);
    }
    if (!renderer) renderer = createSoftwareRenderer();
    return renderer;
}

// Where the picture goes in the renderer's output.
PictureFit currentFit() {
    int w = kScreenW, h = kScreenH;
    SDL_GetRendererOutputSize(g_sdl.renderer, &w, &h);
    return fitPicture(w, h);
}

SDL_Rect destinationRect() {
    PictureFit f = currentFit();
    return SDL_Rect{f.x, f.y, f.w, f.h};
}

// The texture the nearest step draws into, made when the step's size
// changes. False where the renderer cannot draw into a texture.
bool stepTextureFor(int scale) {
    if (g_sdl.stepTexture && g_sdl.stepScale == scale) return true;
    if (g_sdl.stepTexture) SDL_DestroyTexture(g_sdl.stepTexture);
    g_sdl.stepTexture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                          kScreenW * scale, kScreenH * scale);
    g_sdl.stepScale = g_sdl.stepTexture ? scale : 0;
    if (!g_sdl.stepTexture) return false;
    SDL_SetTextureScaleMode(g_sdl.stepTexture, SDL_ScaleModeLinear);
    return true;
}

bool fitTextureFor(int w, int h) {
    if (g_sdl.fitTexture && g_sdl.fitW == w && g_sdl.fitH == h) return true;
    if (g_sdl.fitTexture) SDL_DestroyTexture(g_sdl.fitTexture);
    g_sdl.fitTexture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    g_sdl.fitW = g_sdl.fitTexture ? w : 0;
    g_sdl.fitH = g_sdl.fitTexture ? h : 0;
    return g_sdl.fitTexture != nullptr;
}

int64_t sdlNowUs() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 c = SDL_GetPerformanceCounter();
    return static_cast<int64_t>((c / freq) * 1000000u + (c % freq) * 1000000u / freq);
}

// Puts the frame into the streaming texture. The back buffer is already in
// the texture's own layout (0x00RRGGBB), so a 32-bit frame goes up as it
// is; a 16-bit one is quantised straight into the locked texture.
void uploadFrame(const uint32_t* pixels) {
    if (!g_sdl.colour16) {
        SDL_UpdateTexture(g_sdl.texture, nullptr, pixels, kScreenW * 4);
        return;
    }
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_sdl.texture, nullptr, &locked, &pitch) != 0) return;
    for (int y = 0; y < kScreenH; ++y) {
        const uint32_t* src = pixels + y * kScreenW;
        uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * pitch);
        for (int x = 0; x < kScreenW; ++x) dst[x] = quantise565(src[x]);
    }
    SDL_UnlockTexture(g_sdl.texture);
}

// The fitted picture by the renderer: whole pixels first (nearest) into
// the step texture, then one smooth step down to the rectangle. Null where
// the renderer cannot draw into a texture.
SDL_Texture* fittedByRenderer(const uint32_t* pixels, const PictureFit& fit) {
    uploadFrame(pixels);
    if (!stepTextureFor(fit.stepScale) || SDL_SetRenderTarget(g_sdl.renderer, g_sdl.stepTexture) != 0) return nullptr;
    SDL_RenderCopy(g_sdl.renderer, g_sdl.texture, nullptr, nullptr);
    SDL_SetRenderTarget(g_sdl.renderer, nullptr);
    return g_sdl.stepTexture;
}

// The same picture drawn by the processor into a texture of its own size.
SDL_Texture* fittedBySelf(const uint32_t* pixels, const PictureFit& fit) {
    if (!fitTextureFor(fit.w, fit.h)) return nullptr;
    if (g_sdl.colour16) {
        g_sdl.quantised.resize(static_cast<size_t>(kScreenW) * kScreenH);
        for (size_t i = 0; i < g_sdl.quantised.size(); ++i) g_sdl.quantised[i] = quantise565(pixels[i]);
        pixels = g_sdl.quantised.data();
    }
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_sdl.fitTexture, nullptr, &locked, &pitch) != 0) return nullptr;
    prepareSharpScaler(g_sdl.scaler, fit.w, fit.h, fit.stepScale);
    sharpScale(g_sdl.scaler, pixels, static_cast<uint32_t*>(locked), pitch / 4);
    SDL_UnlockTexture(g_sdl.fitTexture);
    return g_sdl.fitTexture;
}

void showFrame(const uint32_t* pixels) {
    if (!g_sdl.renderer) return;
    const PictureFit fit = currentFit();
    SDL_Texture* shown = nullptr;
    if (fit.stepScale >= 2)
        shown = g_sdl.softwareRenderer ? fittedBySelf(pixels, fit) : fittedByRenderer(pixels, fit);
    if (!shown) {
        // Whole multiples, or a renderer that cannot fit: plain nearest.
        uploadFrame(pixels);
        shown = g_sdl.texture;
    }
    SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_sdl.renderer);
    SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderCopy(g_sdl.renderer, shown, nullptr, &dst);
    SDL_RenderPresent(g_sdl.renderer);
    sysFrameShown(g_sdl.rendererVsync);
}

void setRendererVsync(bool on);

int64_t paceNow(void*) { return sdlNowUs(); }
void paceSleep(void*, int64_t us) { sysSleepUs(us); }
void paceYield(void*) { std::this_thread::yield(); }
void pacePresent(void* pixels) {
    int64_t start = sdlNowUs();
    showFrame(static_cast<const uint32_t*>(pixels));
    g_sdl.presentUs += sdlNowUs() - start;
}

void paceSetVsync(void*, bool on) { setRendererVsync(on); }

PaceDevice paceDevice(const uint32_t* pixels) {
    return PaceDevice{paceNow,      paceSleep, paceYield, pacePresent, paceSetVsync, const_cast<uint32_t*>(pixels),
                      sysSleepSlackUs()};
}

// Whether the renderer presents with vsync, as it says itself: the
// software renderer is made without it, whatever was asked.
bool rendererSaysVsync() {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(g_sdl.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void setRendererVsync(bool on) {
    if (g_sdl.rendererVsync == on) return;
    if (SDL_RenderSetVSync(g_sdl.renderer, on ? 1 : 0) == 0) g_sdl.rendererVsync = rendererSaysVsync();
}

// The refresh the window's display reports, 0 when unknown.
double displayRefreshHz(int display) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 20)
        return mode.refresh_rate;
    return 0;
}

// Chooses the pace for the display the window is on now. A driver that
// ignores vsync (Xvfb, some virtual machines) shows up in the measurement
// as presents far faster than the refresh, and the clock then paces the
// game. The measuring presents show `pixels` (the frame on screen, black at
// start-up) and are not counted as the game's own. With the frame log on, a
// pace chosen anew is written to stderr.
void followDisplay(const uint32_t* pixels, bool timer) {
    int index = SDL_GetWindowDisplayIndex(g_sdl.window);
    int64_t presentUs = g_sdl.presentUs;
    bool changed = pacerFollowDisplay(g_sdl.pacer, g_sdl.display, paceDevice(pixels), index, displayRefreshHz(index),
                                      g_sdl.displayChanged, g_sdl.vsync, !timer);
    g_sdl.presentUs = presentUs;
    g_sdl.displayChanged = false;
    SDL_RendererInfo info{};
    if (changed && g_sdl.frameLog && SDL_GetRendererInfo(g_sdl.renderer, &info) == 0) {
        const PacePlan& plan = g_sdl.pacer.plan;
        std::fprintf(stderr,
                     "tovaline: display %d, refresh %.2f Hz, vsync presents %.1f a second, renderer %s: %s, %d "
                     "blank(s) a frame%s\n",
                     g_sdl.display.index, g_sdl.display.refreshHz, g_sdl.display.blankHz, info.name,
                     plan.kind == PaceKind::Blanks ? "blanks" : "clock", plan.blanksPerFrame,
                     plan.presentWithVsync ? ", vsync" : "");
    }
}

int sdlInit(const KitSettings& s) {
    if (!startSdl()) return failInit();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Created hidden and shown once the renderer is made: a renderer that
    // falls back to another graphics API recreates the window, and the
    // recreated one is not always mapped again.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window opens as big as whole multiples fit the desktop (the size
    // it keeps when full screen is switched off again).
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) scale = firstWindowScale(desktop.w, desktop.h);
    g_sdl.window = SDL_CreateWindow(s.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kScreenW * scale, kScreenH * scale, flags);
    if (!g_sdl.window) return failInit();
    if (const WindowIcon& pic = windowIcon(); !pic.pixels.empty()) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pic.pixels.data()), pic.w, pic.h,
                                                               32, pic.w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon) SDL_SetWindowIcon(g_sdl.window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_SetWindowMinimumSize(g_sdl.window, kScreenW, kScreenH);
    g_sdl.renderer = createRenderer(s.vsync);
    if (!g_sdl.renderer) return failInit();
    g_sdl.texture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenW,
                                      kScreenH);
    if (!g_sdl.texture) return failInit();
    SDL_ShowWindow(g_sdl.window);
    g_sdl.colour16 = s.colour16;
    g_sdl.vsync = s.vsync;
    g_sdl.closed = false;
    g_sdl.mousePresses = 0;
    {
        SDL_RendererInfo info{};
        g_sdl.softwareRenderer = SDL_GetRendererInfo(g_sdl.renderer, &info) == 0 && info.name &&
                                 SDL_strcmp(info.name, "software") == 0;
    }
    g_sdl.rendererVsync = rendererSaysVsync();
    g_sdl.plainSlotUs = -1;
    g_sdl.presentUs = 0;
    g_sdl.pacer = Pacer{};
    g_sdl.display = PaceDisplay{};
    const char* frameLog = SDL_getenv("TOVALINE_FRAME_LOG");
    g_sdl.frameLog = frameLog && *frameLog;
    {
        std::vector<uint32_t> black(kScreenW * kScreenH, 0);
        followDisplay(black.data(), !s.vsync);
    }
    g_sdl.framesEnded = 0;
    g_sdl.windowStartMs = sysMillis();
    g_sdl.loggedHeldUs = g_sdl.pacer.heldUs;
    const char* frameLoad = SDL_getenv("TOVALINE_FRAME_LOAD");
    g_sdl.frameLoadUs = frameLoad ? std::clamp<int64_t>(std::atoll(frameLoad), 0, 1000000) : 0;
    // The game reads keys as buttons; no input method should pop up.
    SDL_StopTextInput();
    openControllers();
    return 0;
}

void sdlShutdown() {
    if (g_sdl.audio) SDL_CloseAudioDevice(g_sdl.audio);
    g_sdl.audio = 0;
    for (int i = 0; i < 4; ++i) {
        if (g_sdl.pads[i]) SDL_GameControllerClose(g_sdl.pads[i]);
        else if (g_sdl.sticks[i]) SDL_JoystickClose(g_sdl.sticks[i]);
        g_sdl.pads[i] = nullptr;
        g_sdl.sticks[i] = nullptr;
    }
    destroyFitTextures();
    if (g_sdl.texture) SDL_DestroyTexture(g_sdl.texture);
    if (g_sdl.renderer) SDL_DestroyRenderer(g_sdl.renderer);
    if (g_sdl.window) SDL_DestroyWindow(g_sdl.window);
    g_sdl.texture = nullptr;
    g_sdl.renderer = nullptr;
    g_sdl.window = nullptr;
    SDL_Quit();
}

// Loading screen, logo, editor: shown as they come, with the renderer's
// vsync as the frame plan left it. Where vsync does not hold them, they are
// kept to sixty a second the way a queue of flips keeps them: each present
// takes the next sixtieth of a second on a grid, and only a present more
// than two frames ahead of its place waits. A screen that presents in a
// loop (the editor) runs at sixty and does not spin a core; the loading
// screen, which shows a frame whenever 16 ms of loading have passed, is
// never held up (a wait there would count towards the next 16 ms, and
// loading would crawl from present to present).
void sdlPresent(const uint32_t* pixels) {
    if (!g_sdl.renderer) return;
    bool blanksHold = g_sdl.pacer.hasPlan && g_sdl.pacer.plan.kind == PaceKind::Blanks;
    if (!blanksHold) {
        int64_t now = sdlNowUs();
        int64_t slot = g_sdl.plainSlotUs < 0 ? now : std::max(now, g_sdl.plainSlotUs + kFrameUs);
        g_sdl.plainSlotUs = slot;
        if (slot - kPlainQueueFrames * kFrameUs > now) {
            PaceDevice device = paceDevice(pixels);
            waitUntilUs(device, slot - kPlainQueueFrames * kFrameUs);
        }
    }
    showFrame(pixels);
}

// Keeps the processor busy for a while, as a slower machine would be.
void spinFor(int64_t us) {
    const int64_t until = sdlNowUs() + us;
    while (sdlNowUs() < until) {
    }
}

void sdlEndFrame(const KitFrameEnd& frame, const uint32_t* pixels) {
    if (!g_sdl.renderer) return;
    // The game's meter has just read the counter; the log's window is timed
    // the same way, so it shows what the meter would.
    const int32_t endMs = g_sdl.frameLog ? sysMillis() : 0;
    if (g_sdl.frameLoadUs > 0) spinFor(g_sdl.frameLoadUs);
    // Asked every frame (SDL keeps the answers; no round trip to the window
    // system): a display changed without an event (a mode set from outside
    // the game) is followed too, and so is FRAME CONTROL changed in CONFIG.
    followDisplay(pixels, frame.timer);
    paceFrame(g_sdl.pacer, paceDevice(pixels), frame.show);
    ++g_sdl.framesEnded;
    if (g_sdl.frameLog && g_sdl.framesEnded % kGameFramesPerSecond == 0) {
        int32_t windowMs = endMs - g_sdl.windowStartMs;
        g_sdl.windowStartMs = endMs;
        int64_t heldMs = (g_sdl.pacer.heldUs - g_sdl.loggedHeldUs) / 1000;
        g_sdl.loggedHeldUs = g_sdl.pacer.heldUs;
        std::fprintf(stderr,
                     "tovaline: frames %lld (last 60 in %d ms, held %lld ms, presents %lld us a frame, %lld shown, "
                     "%lld dropped, %lld slowed, %lld restarts)\n",
                     static_cast<long long>(g_sdl.framesEnded), static_cast<int>(windowMs),
                     static_cast<long long>(heldMs), static_cast<long long>(g_sdl.presentUs / kGameFramesPerSecond),
                     static_cast<long long>(g_sdl.pacer.presents), static_cast<long long>(g_sdl.pacer.dropped),
                     static_cast<long long>(g_sdl.pacer.slowed), static_cast<long long>(g_sdl.pacer.reanchors));
        g_sdl.presentUs = 0;
    }
}

// Milliseconds of the monotonic clock (time since boot), cut to 31 bits
// like the counter the game was written for. It runs before the kit is up,
// so the first-run save is seeded from it too.
int32_t sdlMillis() { return sysMillis(); }

// Alt+Enter: full screen (the desktop's resolution, the picture scaled by
// whole multiples) or a window, for this run only; the configuration's
// SCREEN MODE changes only through CONFIG.
void toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(g_sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Full screen may put the picture up another way (a compositor steps
    // aside, or not), so the pace is measured again.
    g_sdl.displayChanged = true;
}

int sdlProcessMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: g_sdl.closed = true; break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat && g_sdl.window)
                    toggleFullScreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) g_sdl.mousePresses |= 1;
                if (e.button.button == SDL_BUTTON_RIGHT) g_sdl.mousePresses |= 2;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) g_sdl.displayChanged = true;
                break;
            case SDL_DISPLAYEVENT: g_sdl.displayChanged = true; break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED: openControllers(); break;
            default: break;
        }
    }
    return g_sdl.closed ? -1 : 0;
}

// A wait the game makes on purpose (a hit stop, a frame of slow motion):
// window messages keep flowing, and the frame schedule takes the time as
// part of this frame rather than as lateness to make up.
int sdlWaitPumping(int ms) {
    if (ms < 0) ms = 0;
    constexpr int64_t kPumpEveryUs = 1000;
    const int64_t until = sdlNowUs() + int64_t{ms} * 1000;
    for (;;) {
        if (sdlProcessMessages() < 0) return -1;
        int64_t left = until - sdlNowUs();
        if (left <= 0) break;
        sysSleepUs(std::min(left, kPumpEveryUs));
    }
    pacerHold(g_sdl.pacer, int64_t{ms} * 1000);
    return sdlProcessMessages();
}

uint32_t keyboardPad() {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    uint32_t raw = 0;
    if (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_KP_2]) raw |= 0x1;
    if (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_KP_4]) raw |= 0x2;
    if (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_KP_6]) raw |= 0x4;
    if (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_KP_8]) raw |= 0x8;
    if (k[SDL_SCANCODE_Z]) raw |= 0x10;
    if (k[SDL_SCANCODE_X]) raw |= 0x20;
    if (k[SDL_SCANCODE_C]) raw |= 0x40;
    if (k[SDL_SCANCODE_A]) raw |= 0x80;
    if (k[SDL_SCANCODE_S]) raw |= 0x100;
    if (k[SDL_SCANCODE_D]) raw |= 0x200;
    if (k[SDL_SCANCODE_Q]) raw |= 0x400;
    if (k[SDL_SCANCODE_W]) raw |= 0x800;
    if (k[SDL_SCANCODE_ESCAPE]) raw |= 0x1000;
    if (k[SDL_SCANCODE_SPACE]) raw |= kRawSpaceKey;
    if (k[SDL_SCANCODE_RETURN] || k[SDL_SCANCODE_KP_ENTER]) raw |= kRawEnterKey;
    return raw;
}

constexpr int kStickDeadZone = 12000;

uint32_t controllerPad(int index) {
    uint32_t raw = 0;
    if (SDL_GameController* c = g_sdl.pads[index]) {
        int ax = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        int ay = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > kStickDeadZone) raw |= 0x1;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -kStickDeadZone) raw |= 0x2;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > kStickDeadZone) raw |= 0x4;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -kStickDeadZone) raw |= 0x8;
        // Button n sets raw bit 0x10 << n. The order follows the classic
        // pad layout: A and B are buttons 0 and 1 (JUMP and ATTACK by
        // default), START is button 8 (PAUSE by default); then the triggers.
        static const SDL_GameControllerButton kOrder[] = {
            SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_LEFTSTICK,    SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
        };
        int n = 0;
        for (SDL_GameControllerButton b : kOrder) {
            if (SDL_GameControllerGetButton(c, b)) raw |= 0x10u << n;
            ++n;
        }
        int lt = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        int rt = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        if (lt > 16000) raw |= 0x10u << n;
        if (rt > 16000) raw |= 0x10u << (n + 1);
        // The rest of SDL's buttons follow, up to button 23.
        static const SDL_GameControllerButton kExtra[] = {
            SDL_CONTROLLER_BUTTON_MISC1,    SDL_CONTROLLER_BUTTON_PADDLE1, SDL_CONTROLLER_BUTTON_PADDLE2,
            SDL_CONTROLLER_BUTTON_PADDLE3,  SDL_CONTROLLER_BUTTON_PADDLE4, SDL_CONTROLLER_BUTTON_TOUCHPAD,
        };
        n += 2;
        for (SDL_GameControllerButton b : kExtra) {
            if (SDL_GameControllerGetButton(c, b)) raw |= 0x10u << n;
            ++n;
        }
    } else if (SDL_Joystick* j = g_sdl.sticks[index]) {
        int ax = SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
        int ay = SDL_JoystickNumAxes(j) > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
        Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : 0;
        if ((hat & SDL_HAT_DOWN) || ay > kStickDeadZone) raw |= 0x1;
        if ((hat & SDL_HAT_LEFT) || ax < -kStickDeadZone) raw |= 0x2;
        if ((hat & SDL_HAT_RIGHT) || ax > kStickDeadZone) raw |= 0x4;
        if ((hat & SDL_HAT_UP) || ay < -kStickDeadZone) raw |= 0x8;
        int buttons = std::min(SDL_JoystickNumButtons(j), 24);
        for (int b = 0; b < buttons; ++b)
            if (SDL_JoystickGetButton(j, b)) raw |= 0x10u << b;
    }
    return raw;
}

uint32_t sdlReadPad(int device) {
    if (device < 0 || device > 3) return 0;
    if (device != 0) return controllerPad(device);
    // The keyboard state is as fresh as the last event pump.
    SDL_PumpEvents();
    return controllerPad(0) | keyboardPad();
}

int sdlJoypadCount() {
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (g_sdl.pads[i] || g_sdl.sticks[i]) ++n;
    return n;
}

void sdlMouse(int* x, int* y) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    // Window coordinates to framebuffer coordinates through the letterbox.
    int ow = kScreenW, oh = kScreenH, ww = kScreenW, wh = kScreenH;
    if (g_sdl.renderer) SDL_GetRendererOutputSize(g_sdl.renderer, &ow, &oh);
    if (g_sdl.window) SDL_GetWindowSize(g_sdl.window, &ww, &wh);
    if (ww > 0 && wh > 0) {
        wx = wx * ow / ww;
        wy = wy * oh / wh;
    }
    SDL_Rect r = g_sdl.renderer ? destinationRect() : SDL_Rect{0, 0, kScreenW, kScreenH};
    int fx = (wx - r.x) * kScreenW / (r.w > 0 ? r.w : kScreenW);
    int fy = (wy - r.y) * kScreenH / (r.h > 0 ? r.h : kScreenH);
    if (x) *x = fx;
    if (y) *y = fy;
}

int sdlMouseButtons() {
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    int out = 0;
    if (b & SDL_BUTTON(SDL_BUTTON_LEFT)) out |= 1;
    if (b & SDL_BUTTON(SDL_BUTTON_RIGHT)) out |= 2;
    out |= g_sdl.mousePresses;
    g_sdl.mousePresses = 0;
    return out;
}

void sdlShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

int sdlMessageBox(const std::string& text, const std::string& caption, KitButtons buttons) {
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kKitAnswerOk, "OK"}};
    SDL_MessageBoxButtonData ync[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kKitAnswerYes, "Yes"},
        {0, kKitAnswerNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kKitAnswerCancel, "Cancel"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = g_sdl.window;
    data.title = caption.c_str();
    data.message = text.c_str();
    if (buttons == kKitOk) {
        data.numbuttons = 1;
        data.buttons = ok;
    } else {
        data.numbuttons = 3;
        data.buttons = ync;
    }
    int answer = buttons == kKitOk ? kKitAnswerOk : kKitAnswerCancel;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        // No way to show a box (no display or no dialog support): an OK
        // notice goes to the terminal; a question is left to the caller,
        // never answered for the player.
        if (buttons == kKitOk) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return kKitAnswerOk;
        }
        return kKitAnswerUnavailable;
    }
    // Closing the box without a button counts as its escape answer.
    if (answer < 0) answer = buttons == kKitOk ? kKitAnswerOk : kKitAnswerCancel;
    return answer;
}

bool sdlRelaunch() { return sysRelaunch(kitRelaunchProgram(), kitRelaunchArguments()); }

void audioThunk(void*, Uint8* stream, int len) {
    if (g_sdl.audioCallback) g_sdl.audioCallback(reinterpret_cast<int16_t*>(stream), len / 4);
    else std::memset(stream, 0, static_cast<size_t>(len));
}

bool sdlOpenAudio(KitAudioCallback callback) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioThunk;
    g_sdl.audioCallback = callback;
    g_sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_sdl.audio) return false;
    g_sdl.audioRate = have.freq;
    SDL_PauseAudioDevice(g_sdl.audio, 0);
    return true;
}

int sdlAudioRate() { return g_sdl.audioRate; }
void sdlLockAudio() {
    if (g_sdl.audio) SDL_LockAudioDevice(g_sdl.audio);
}
void sdlUnlockAudio() {
    if (g_sdl.audio) SDL_UnlockAudioDevice(g_sdl.audio);
}

const KitOps kSdlOps = {
    sdlInit,      sdlShutdown,  sdlPresent,     sdlEndFrame,    sdlWaitPumping, sdlProcessMessages,
    sdlMillis,    sdlReadPad,   sdlJoypadCount, sdlMouse,        sdlMouseButtons, sdlShowCursor, sdlMessageBox,
    sdlRelaunch,  sdlOpenAudio, sdlAudioRate,   sdlLockAudio,    sdlUnlockAudio,
};

}  // namespace

const KitOps& sdlKitOps() { return kSdlOps; }
