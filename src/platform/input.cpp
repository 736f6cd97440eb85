// Frame pacing and input: the InputWord read from the keyboard and four
// joypads, the ReplayBuffer the stage loop records into or plays from, and
// endFrame with its frame-rate meter and VSYNC or TIMER pacing.
#include "platform/input.h"

#include "platform/images.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/text.h"

ReplayBuffer replayBuffer{};
FrameClock frameClock{};

namespace {

InputSettings inputSettings;
PacingSettings pacingSettings;

// The meter shows on every drawn frame at the bottom right.
constexpr int kMeterX = 560;
constexpr int kMeterY = 464;
constexpr int kMeterDigits = 4;
constexpr int kMeterImage = 8;
constexpr int kMeterImageX = 583;
constexpr int32_t kMeterWindowFrames = 60;

// Differences of the 31-bit millisecond counter, correct across its wrap.
int32_t millisSince(int32_t then, int32_t now) {
    return static_cast<int32_t>((static_cast<uint32_t>(now) - static_cast<uint32_t>(then)) & 0x7FFFFFFFu);
}

// The cursor only ever holds 0..35999; anything else (a buffer written by
// hand) is folded back before it is used as an index.
int32_t safeCursor() {
    int32_t c = replayBuffer.cursor;
    if (c < 0 || c >= kReplayWords) {
        c = 0;
        replayBuffer.cursor = 0;
    }
    return c;
}

void measureFrameRate() {
    frameClock.meterFrames += 1;
    int32_t now = kitMillis();
    if (frameClock.meterFrames >= kMeterWindowFrames) {
        int32_t elapsed = millisSince(frameClock.meterStartMs, now);
        // A window can not take less than a millisecond; this only keeps the
        // division finite when the counter stood still.
        if (elapsed < 1) elapsed = 1;
        frameClock.meterValue = static_cast<int32_t>(6000.0 / (elapsed / 1000.0));
        frameClock.meterFrames = 0;
        frameClock.meterStartMs = now;
    }
}

}  // namespace

void setInputSettings(const InputSettings& settings) { inputSettings = settings; }
void setPacingSettings(const PacingSettings& settings) { pacingSettings = settings; }

uint32_t readRawPads() {
    // Keyboard with joypad 1, then joypads 4, 3 and 2.
    return kitReadPad(0) | kitReadPad(3) | kitReadPad(2) | kitReadPad(1);
}

int32_t mapRawToInputWord(uint32_t raw) {
    int32_t out = static_cast<int32_t>(raw & 0xFu);
    for (int i = 0; i < kAssignableBits; ++i) {
        if ((raw & inputSettings.keyMask[i]) != 0) out |= kInJump << i;
    }
    return out;
}

int32_t readInputWord() { return mapRawToInputWord(readRawPads()); }

int32_t menuInputWord(uint32_t raw) {
    int32_t w = mapRawToInputWord(raw);
    uint32_t assigned = 0;
    for (int i = 0; i < kAssignableBits; ++i) assigned |= inputSettings.keyMask[i];
    if (raw & (kRawSpaceKey | kRawEnterKey) & ~assigned) w |= kInJump;
    return w;
}

int32_t readMenuWord() { return menuInputWord(readRawPads()); }

void resetReplayBuffer(int32_t stage) {
    for (int32_t& w : replayBuffer.words) w = 0;
    replayBuffer.cursor = 0;
    replayBuffer.overflow = false;
    appendWord(stage);
    appendWord(0);
}

void appendWord(int32_t value) {
    replayBuffer.words[safeCursor()] = value;
    advanceCursor();
}

void advanceCursor() {
    int32_t next = safeCursor() + 1;
    if (next >= kReplayWords) {
        next = 0;
        replayBuffer.overflow = true;
    }
    replayBuffer.cursor = next;
}

void inputStep(bool playback) {
    advanceCursor();
    if (!playback) replayBuffer.words[safeCursor()] = readInputWord();
}

int32_t streamWord() { return replayBuffer.words[safeCursor()]; }

bool isSkipFrame() { return inputSettings.halfRate && frameClock.skipParity >= 1; }

void resetFrameClock() {
    int32_t now = kitMillis();
    frameClock.frameCount = 0;
    frameClock.skipParity = 0;
    frameClock.meterFrames = 0;
    frameClock.meterValue = 0;
    frameClock.meterStartMs = now;
}

void presentFrame() {
    // TIMER shows every frame; VSYNC shows drawn frames on the blank and
    // lets a skipped frame's blanks pass (one in a window, two in full
    // screen). The kit keeps either to sixty frames a second of real time.
    // The three frames of 16, 16 and 17 ms the game was first timed with
    // are that same pace on a millisecond clock.
    KitFrameEnd frame;
    frame.timer = pacingSettings.timer;
    frame.show = frame.timer || !isSkipFrame();
    frame.skipBlanks = pacingSettings.windowed ? 1 : 2;
    kitEndFrame(frame);
    frameClock.lastPresentMs = kitMillis();
}

void endFrame() {
    if (!isSkipFrame()) {
        setBlend(0, 255);
        setBright(255, 255, 127);
        measureFrameRate();
        drawNumber(kMeterX, kMeterY, frameClock.meterValue, kMeterDigits, true);
        drawImage(kMeterImageX, kMeterY, kMeterImage);
        resetBright();
        musicFadeStep();
    }
    presentFrame();
    // Wraps to 0 after 2^31 frames, which keeps the parity alternating.
    frameClock.frameCount = static_cast<int32_t>((static_cast<uint32_t>(frameClock.frameCount) + 1u) & 0x7FFFFFFFu);
    frameClock.skipParity = frameClock.frameCount & 1;
}
