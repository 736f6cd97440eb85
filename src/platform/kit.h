// The machine layer under the game: one window with a 640x480 software
// framebuffer, the input devices, the millisecond clock, the audio device,
// message boxes and the relaunch. Two backends implement it: SDL2 for play
// and a headless twin (virtual clock, scripted input) for tests and tools.
// Everything above this file is the same code on both.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

enum class KitBackend { Sdl, Headless };

// Must be called before kitInit; the game executable picks Sdl, tests and
// command-line tools pick Headless. Defaults to Headless.
void kitSelectBackend(KitBackend backend);
KitBackend kitBackend();

struct KitSettings {
    bool windowed = true;    // false: desktop full screen
    bool colour16 = false;   // show the picture quantised to 5-6-5
    bool vsync = true;       // present waits for the vertical blank
    std::string caption = "ノルヴァ街道";
};

int kitInit(const KitSettings& settings);  // 0, or -1 on failure
void kitShutdown();
bool kitIsUp();

// The back buffer: kScreenW * kScreenH pixels, 0x00RRGGBB, row by row.
uint32_t* kitFramebuffer();

void kitPresent();              // show the back buffer

// The end of one game frame (endFrame): wait for the frame's time and show
// it. The SDL backend keeps sixty frames a second of real time on any
// display (see pacing.h); the headless twin moves its virtual clock one
// blank a present (16, 16, 17 ms): TIMER and a shown VSYNC frame present,
// a VSYNC frame that is not shown lets skipBlanks blanks pass.
struct KitFrameEnd {
    bool timer = false;        // FRAME CONTROL is TIMER
    bool show = true;          // false: a 30FPS frame VSYNC does not present
    int skipBlanks = 1;
};
void kitEndFrame(const KitFrameEnd& frame);
// Waits ms milliseconds while keeping window messages flowing (hit-stops,
// slow motion). Returns -1 when the window was closed meanwhile.
int kitWaitPumping(int ms);
int kitProcessMessages();       // 0, or -1 once the window was closed
int32_t kitMillis();            // 31-bit millisecond counter

// Raw pad words in the game's bit layout (down 0x1, left 0x2, right 0x4,
// up 0x8, buttons from 0x10 up). Device 0 is the keyboard together with
// joypad 1; devices 1..3 are joypads 2..4.
uint32_t kitReadPad(int device);
// Keys the menus take as confirm besides JUMP, in the raw word of device 0:
// Space (the bit of pad button 9, as always) and Enter, which has a bit of
// its own above every pad button.
constexpr uint32_t kRawSpaceKey = 0x2000;
constexpr uint32_t kRawEnterKey = 0x10000000;
int kitJoypadCount();

// Mouse in framebuffer coordinates, always inside the framebuffer;
// buttons: 1 left, 2 right. A button counts as down when it is held, or was
// pressed at any time since the last call (a tap shorter than a frame is
// seen once).
void kitMouse(int* x, int* y);
int kitMouseButtons();
void kitShowCursor(bool show);

enum KitButtons { kKitOk = 0, kKitYesNoCancel = 1 };
// kKitAnswerUnavailable: the box could not be shown; nobody answered.
enum KitAnswer { kKitAnswerUnavailable = 0, kKitAnswerOk = 1, kKitAnswerYes = 6, kKitAnswerNo = 7, kKitAnswerCancel = 2 };
int kitMessageBox(const std::string& text, const std::string& caption, KitButtons buttons);

// Starts this program's own executable again (by the absolute path it had
// at start-up), after the display was released. Returns false when it
// could not be started, and while the kit is still up.
bool kitRelaunch();
// Called at start-up: the arguments the relaunched executable is given
// (none by default), and the executable's path as it is now.
void kitSetRelaunchArguments(const std::vector<std::string>& arguments);
const std::vector<std::string>& kitRelaunchArguments();
const std::string& kitRelaunchProgram();

// Audio device. The mixer callback fills interleaved stereo 16-bit frames at
// kitAudioRate(). The headless backend opens no device; the callback is
// never called there.
using KitAudioCallback = void (*)(int16_t* out, int frames);
bool kitOpenAudio(KitAudioCallback callback);
int kitAudioRate();
void kitLockAudio();
void kitUnlockAudio();

// --- Headless backend controls (tests and tools) -------------------------
// Input is indexed by the number of message pumps so far: every screen pumps
// exactly once per frame, so index n is the n-th frame of the program.
void headlessReset();  // clock, pump counter, scripts and answers to start
void headlessSetPadSource(std::function<uint32_t(int64_t pump)> source);  // device 0
void headlessSetDevicePadSource(int device, std::function<uint32_t(int64_t pump)> source);
// taps: buttons pressed and let go again within the frame (a touchpad tap,
// a click shorter than a frame), between two reads of the buttons.
struct HeadlessMouse { int x = 0, y = 0, buttons = 0, taps = 0; };
void headlessSetMouseSource(std::function<HeadlessMouse(int64_t pump)> source);
// The pump with this index (and every later one) reports a closed window.
void headlessCloseAtPump(int64_t pump);
void headlessSetMessageBoxAnswer(int answer);
// The next kitInit fails (once), as a missing display would.
void headlessFailNextInit();
struct HeadlessMessageBox {
    std::string text, caption;
    KitButtons buttons;
};
const std::vector<HeadlessMessageBox>& headlessMessageBoxes();
const KitSettings& headlessLastSettings();  // as given to the last kitInit
bool headlessCursorShown();
int64_t headlessPumpCount();
int64_t headlessPresentCount();
int64_t headlessVBlankCount();   // vertical blanks waited for without a present
int headlessRelaunchCount();
// The next relaunch fails (once), as a program file removed during play would.
void headlessFailNextRelaunch();
int headlessInitCount();
int headlessShutdownCount();
// Called on every present with the back buffer (frame dumps, hashes).
void headlessSetPresentHook(std::function<void(const uint32_t* pixels)> hook);
// Called at the end of every game frame (kitEndFrame), shown or skipped, in
// whichever screen it is: benchmarks time the frames between two calls.
void headlessSetFrameEndHook(std::function<void()> hook);
bool writeFramebufferPng(const std::string& path, const uint32_t* pixels);
uint64_t framebufferHash(const uint32_t* pixels);
