// SDL2 backend: one window, the 640x480 back buffer shown through a single
// streaming texture, scaled by whole multiples and letterboxed; keyboard and
// up to four game controllers mapped to raw pad words.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kit_backend.h"
#include "platform/sys.h"

namespace {

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool colour16 = false;
    bool vsync = true;
    bool closed = false;
    int refreshHz = 60;
    // Some drivers accept the vsync request and then do not wait. After a
    // run of presents that came back far too soon, the backend paces them
    // itself to the display's refresh.
    Uint64 lastPresentTicks = 0;
    int quickPresents = 0;
    bool vsyncEmulated = false;
    SDL_AudioDeviceID audio = 0;
    KitAudioCallback audioCallback = nullptr;
    int audioRate = 44100;
    SDL_GameController* pads[4] = {nullptr, nullptr, nullptr, nullptr};
    SDL_Joystick* sticks[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<uint32_t> converted;
};

SdlState g_sdl;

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

// Undoes a half-finished start, so the failure message box that follows is
// not given a window that is gone.
int failInit() {
    // The one line of diagnosis the player gets besides the message box.
    std::fprintf(stderr, "tovaline: the display could not be started: %s\n", SDL_GetError());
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

int sdlInit(const KitSettings& s) {
    if (!startSdl()) return failInit();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Created hidden and shown once the renderer is made: a renderer that
    // falls back to another graphics API recreates the window, and the
    // recreated one is not always mapped again.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_sdl.window = SDL_CreateWindow(s.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW,
                                    kScreenH, flags);
    if (!g_sdl.window) return failInit();
    SDL_SetWindowMinimumSize(g_sdl.window, kScreenW, kScreenH);
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    g_sdl.renderer = SDL_CreateRenderer(g_sdl.window, -1, rflags);
    if (!g_sdl.renderer) g_sdl.renderer = SDL_CreateRenderer(g_sdl.window, -1, s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!g_sdl.renderer) g_sdl.renderer = SDL_CreateRenderer(g_sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_sdl.renderer) return failInit();
    g_sdl.texture = SDL_CreateTexture(g_sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenW,
                                      kScreenH);
    if (!g_sdl.texture) return failInit();
    SDL_ShowWindow(g_sdl.window);
    SDL_DisplayMode mode;
    g_sdl.refreshHz = 60;
    int display = SDL_GetWindowDisplayIndex(g_sdl.window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 30)
        g_sdl.refreshHz = mode.refresh_rate;
    g_sdl.colour16 = s.colour16;
    g_sdl.vsync = s.vsync;
    g_sdl.closed = false;
    g_sdl.lastPresentTicks = 0;
    g_sdl.quickPresents = 0;
    g_sdl.vsyncEmulated = false;
    // The game reads keys as buttons; no input method should pop up.
    SDL_StopTextInput();
    g_sdl.converted.assign(kScreenW * kScreenH, 0);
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
    if (g_sdl.texture) SDL_DestroyTexture(g_sdl.texture);
    if (g_sdl.renderer) SDL_DestroyRenderer(g_sdl.renderer);
    if (g_sdl.window) SDL_DestroyWindow(g_sdl.window);
    g_sdl.texture = nullptr;
    g_sdl.renderer = nullptr;
    g_sdl.window = nullptr;
    SDL_Quit();
}

// The largest whole multiple that fits, at least 1x, centred.
SDL_Rect destinationRect() {
    int w = kScreenW, h = kScreenH;
    SDL_GetRendererOutputSize(g_sdl.renderer, &w, &h);
    int scale = std::min(w / kScreenW, h / kScreenH);
    if (scale < 1) scale = 1;
    SDL_Rect r;
    r.w = kScreenW * scale;
    r.h = kScreenH * scale;
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void sleepUntilTicks(Uint64 until) {
    Uint64 freq = SDL_GetPerformanceFrequency();
    for (;;) {
        Uint64 now = SDL_GetPerformanceCounter();
        if (now >= until) return;
        if ((until - now) * 1000 / freq > 2) SDL_Delay(1);
    }
}

Uint64 refreshPeriodTicks() { return SDL_GetPerformanceFrequency() / static_cast<Uint64>(g_sdl.refreshHz); }

// Called right after each present in VSYNC mode.
void holdVsyncPace() {
    Uint64 period = refreshPeriodTicks();
    Uint64 now = SDL_GetPerformanceCounter();
    if (g_sdl.lastPresentTicks != 0 && !g_sdl.vsyncEmulated) {
        // A working vsync can not return eight presents in a row in well
        // under a refresh each (drivers queue at most a few frames).
        if (now - g_sdl.lastPresentTicks < period * 4 / 5) {
            if (++g_sdl.quickPresents >= 8) g_sdl.vsyncEmulated = true;
        } else {
            g_sdl.quickPresents = 0;
        }
    }
    if (g_sdl.vsyncEmulated && g_sdl.lastPresentTicks != 0 && now - g_sdl.lastPresentTicks < period) {
        sleepUntilTicks(g_sdl.lastPresentTicks + period);
        now = SDL_GetPerformanceCounter();
    }
    g_sdl.lastPresentTicks = now;
}

void sdlPresent(const uint32_t* pixels) {
    if (!g_sdl.renderer) return;
    const uint32_t* source = pixels;
    if (g_sdl.colour16) {
        for (int i = 0; i < kScreenW * kScreenH; ++i) {
            uint32_t p = pixels[i];
            uint32_t r = (p >> 19) & 31, g = (p >> 10) & 63, b = (p >> 3) & 31;
            g_sdl.converted[i] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
        source = g_sdl.converted.data();
    }
    SDL_UpdateTexture(g_sdl.texture, nullptr, source, kScreenW * 4);
    SDL_SetRenderDrawColor(g_sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_sdl.renderer);
    SDL_Rect dst = destinationRect();
    SDL_RenderCopy(g_sdl.renderer, g_sdl.texture, nullptr, &dst);
    SDL_RenderPresent(g_sdl.renderer);
    if (g_sdl.vsync) holdVsyncPace();
}

void sdlWaitVBlank(int count) {
    // SDL has no bare vertical-blank wait; sleep for the blanks' duration.
    if (count <= 0) return;
    sleepUntilTicks(SDL_GetPerformanceCounter() + refreshPeriodTicks() * static_cast<Uint64>(count));
}

// Milliseconds of the monotonic clock (time since boot), cut to 31 bits
// like the counter the game was written for. It runs before the kit is up,
// so the first-run save is seeded from it too.
int32_t sdlMillis() { return sysMillis(); }

void sdlSpinUntil(int32_t targetMs) {
    for (;;) {
        // Milliseconds left on the 31-bit counter; a target more than half
        // the range away counts as already passed.
        uint32_t left = (static_cast<uint32_t>(targetMs) - static_cast<uint32_t>(sdlMillis())) & 0x7FFFFFFFu;
        if (left == 0 || left >= 0x40000000u) return;
        if (left > 2) SDL_Delay(1);
    }
}

int sdlProcessMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: g_sdl.closed = true; break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED: openControllers(); break;
            default: break;
        }
    }
    return g_sdl.closed ? -1 : 0;
}

int sdlWaitPumping(int ms) {
    int32_t until = static_cast<int32_t>((static_cast<uint32_t>(sdlMillis()) + static_cast<uint32_t>(ms < 0 ? 0 : ms)) &
                                         0x7FFFFFFFu);
    for (;;) {
        uint32_t left = (static_cast<uint32_t>(until) - static_cast<uint32_t>(sdlMillis())) & 0x7FFFFFFFu;
        if (left == 0 || left >= 0x40000000u) break;
        if (sdlProcessMessages() < 0) return -1;
        SDL_Delay(1);
    }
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
    if (k[SDL_SCANCODE_SPACE]) raw |= 0x2000;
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
        // notice goes to the terminal, and the screen-mode question takes
        // the safe answer, a window.
        if (buttons == kKitOk) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return kKitAnswerOk;
        }
        return kKitAnswerNo;
    }
    // Closing the box without a button counts as its escape answer.
    if (answer < 0) answer = buttons == kKitOk ? kKitAnswerOk : kKitAnswerCancel;
    return answer;
}

bool sdlRelaunch() { return sysRelaunch(); }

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
    sdlInit,      sdlShutdown,  sdlPresent,     sdlWaitVBlank,   sdlSpinUntil,  sdlWaitPumping, sdlProcessMessages,
    sdlMillis,    sdlReadPad,   sdlJoypadCount, sdlMouse,        sdlMouseButtons, sdlShowCursor, sdlMessageBox,
    sdlRelaunch,  sdlOpenAudio, sdlAudioRate,   sdlLockAudio,    sdlUnlockAudio,
};

}  // namespace

const KitOps& sdlKitOps() { return kSdlOps; }
