// The two bitmap fonts, the number and time displays and the yes/no prompt.
#include "platform/text.h"

#include <algorithm>

#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/sound.h"

namespace {

// Small font: 16x16 glyphs 12 apart; image 128 + code for codes 48..95.
constexpr int kSmallGlyphBase = 128;
constexpr int kSmallAdvance = 12;
constexpr int kSmallSpace = 6;
constexpr int kDigitImage = 176;
constexpr int kColonImage = 186;
constexpr int kMinusImage = 191;
// The cell of "?" holds the minus sign, so the question mark has a cell of its own.
constexpr int kQuestionImage = 175;
// Large font: 24x32 glyphs 20 apart; image 159 + code for codes 65..92.
constexpr int kLargeGlyphBase = 159;
constexpr int kLargeAdvance = 20;
constexpr int kLargeSpace = 10;
// More digits than any 32-bit value has; larger requests are cut to this.
constexpr int kMaxDigits = 64;

void drawBitmapText(int x, int y, const char* text, int base, int advance, int space, int question) {
    if (!text) return;
    int64_t pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (pen > kScreenW) return;  // the rest lies off screen to the right
        if (*p == ' ') {
            pen += space;
            continue;
        }
        const int image = *p == '?' && question != 0 ? question : base + *p;
        if (pen > -32) drawImage(static_cast<int>(pen), y, image);
        pen += advance;
    }
}

}  // namespace

void drawSmallText(int x, int y, const char* text) {
    drawBitmapText(x, y, text, kSmallGlyphBase, kSmallAdvance, kSmallSpace, kQuestionImage);
}

void drawLargeText(int x, int y, const char* text) {
    drawBitmapText(x, y, text, kLargeGlyphBase, kLargeAdvance, kLargeSpace, 0);
}

void drawTextLine(int x, int y, int number) {
    drawKitString(x, y, textEntry(number), makeColour(255, 255, 255), makeColour(0, 0, 0));
}

void drawTextSmall(int x, int y, int number) { drawSmallText(x, y, textEntry(number)); }
void drawTextLarge(int x, int y, int number) { drawLargeText(x, y, textEntry(number)); }

// Right-aligned in `digits` cells of 12 pixels, the right-most cell at
// x + 12 * digits - 8. Without zeros, leading zeros are left out (0 still
// shows one "0"); a minus sign goes one cell left of the last digit drawn.
void drawNumber(int x, int y, int32_t value, int digits, bool zeros) {
    int64_t n = value < 0 ? -int64_t{value} : int64_t{value};
    int count = std::min(digits, kMaxDigits);
    int64_t cell = int64_t{x} + int64_t{kSmallAdvance} * digits - 8;
    int64_t lastDrawn = 0;
    bool drewAny = false;
    for (int i = 0; i < count; ++i) {
        if (zeros || i == 0 || n != 0) {
            drawImage(static_cast<int>(std::clamp<int64_t>(cell, INT32_MIN, INT32_MAX)), y,
                      kDigitImage + static_cast<int>(n % 10));
            lastDrawn = cell;
            drewAny = true;
        }
        n /= 10;
        cell -= kSmallAdvance;
    }
    if (value < 0 && drewAny) {
        drawImage(static_cast<int>(std::clamp<int64_t>(lastDrawn - kSmallAdvance, INT32_MIN, INT32_MAX)), y,
                  kMinusImage);
    }
}

// H:MM:SS, hours right-aligned in four cells ending at x + 48.
void drawHours(int x, int y, int32_t seconds) {
    if (seconds < 0) return;
    int32_t s = seconds % 60;
    drawNumber(x + 96, y, s, 2, false);
    if (s < 10) drawImage(x + 100, y, kDigitImage);
    drawImage(x + 90, y, kColonImage);
    int32_t m = (seconds / 60) % 60;
    drawNumber(x + 64, y, m, 2, false);
    if (m < 10) drawImage(x + 68, y, kDigitImage);
    drawImage(x + 58, y, kColonImage);
    drawNumber(x + 8, y, std::min<int32_t>(seconds / 3600, 9999), 4, false);
}

// M:SS:mmm, minutes right-aligned in three cells ending at x + 48.
void drawLapTime(int x, int y, int32_t milliseconds) {
    if (milliseconds < 0) return;
    drawNumber(x + 96, y, milliseconds % 1000, 3, true);
    drawImage(x + 90, y, kColonImage);
    drawNumber(x + 64, y, (milliseconds / 1000) % 60, 2, true);
    drawImage(x + 58, y, kColonImage);
    drawNumber(x + 20, y, std::min<int32_t>(milliseconds / 60000, 999), 3, false);
}

// The modal prompt over the captured screen. Nothing is preselected: UP or
// DOWN must pick "YES" or "NO" first (only when nothing was held the frame
// before), and the choice is taken when JUMP is let go. Returns -1 for
// "YES", 1 for "NO", -1 when the window was closed.
int askYesNo(int question, int help) {
    playVoice(32);
    int32_t selection = 0, result = 0, previous = 0;
    for (;;) {
        int32_t word = readInputWord();
        if (previous == 0) {
            if (word & kInUp) {
                selection = -1;
                playEffect(5);
            }
            if (word & kInDown) {
                selection = 1;
                playEffect(5);
            }
        } else if (selection != 0 && (previous & kInJump) && !(word & kInJump)) {
            result = selection;
            playEffect(9);
        }

        setBlend(0, 255);
        setBright(63, 63, 95);
        drawImage(0, 0, kCaptureImage);
        resetBright();
        drawTextSmall(48, 96, question);
        drawTextLine(160, 112, help);
        setBright(255, 255, 127);
        setBlend(1, selection == -1 ? 255 : 95);
        drawTextLarge(80, 136, 32);
        setBlend(1, selection == 1 ? 255 : 95);
        drawTextLarge(80, 184, 34);

        if (kitProcessMessages() == -1) return -1;
        endFrame();
        if (result != 0) return result;
        previous = word;
    }
}
