// The options screen. Eleven lines: nine settings edited with LEFT and
// RIGHT (the last, LANGUAGE, kept in its own file), KEY ASSIGN (a box where
// pressing one button alone assigns it to JUMP, ATTACK or PAUSE) and EXIT.
// Opened from the pause menu the first five lines are locked: they need a
// restart or would change the running game. Leaving saves the configuration
// and tells the caller whether a setting read only at start-up changed.
#include "menus/options.h"

#include <cstdint>

#include "app/config.h"
#include "app/language.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int kItems = 11;
constexpr int kLanguageItem = 8;
constexpr int kKeyAssignItem = 9;
constexpr int kExitItem = 10;
constexpr int kFirstInGameItem = 5;   // items 0-4 are locked in game
constexpr int kBoxLines = 5;
constexpr int kBoxDefaults = 3;
constexpr int kBoxExit = 4;
constexpr int kFadeFrames = 32;
constexpr int kTitlePicture = 16;
constexpr int kFirstBoxText = 20;
constexpr int kFirstBoxHelpText = 84;
constexpr int kSampleEvery = 30;      // frames between SE VOLUME samples
constexpr int32_t kButtonBitsFrom = 0x10;
constexpr int32_t kMaxVolume = 100;

constexpr int32_t kLives[9] = {1, 3, 5, 7, 9, 15, 30, 50, 99};

// Label and help line of each line (LANGUAGE came later than the others,
// so its texts sit at the end of the TextTable).
constexpr int kItemLabel[kItems] = {0, 1, 2, 3, 4, 5, 6, 7, 104, 8, 9};
constexpr int kItemHelp[kItems] = {64, 65, 66, 67, 68, 69, 70, 71, 107, 72, 73};
constexpr int kLanguageValueText = 105;  // "JAPANESE", "ENGLISH"

// The word each settable line edits (LANGUAGE edits no word).
constexpr int kItemWord[8] = {
    kCfgPlayerRest, kCfgScreenMode, kCfgColourMode, kCfgFrameRate,
    kCfgFrameControl, kCfgPlayVoice, kCfgBgmVolume, kCfgSeVolume,
};
// The words the box assigns, and their defaults.
constexpr int kKeyWords[3] = {kCfgJumpKey, kCfgAttackKey, kCfgPauseKey};
constexpr int32_t kDefaultKeys[3] = {0x10, 0x20, 0x1000};

struct OptionsScreen {
    bool inGame = false;
    int e = kExitItem;
    int j = kBoxExit;
    bool keyBoxOpen = false;
    int transition = 0;
    int32_t n = 0;
    int32_t previous = 0;
    int restCount = 3;  // PLAYER REST choices offered
    int32_t openedScreenMode = 0;
    int32_t openedColourMode = 0;
    int32_t openedFrameControl = 0;
    TextLanguage openedLanguage = TextLanguage::Japanese;
};

int wrap(int v, int count) { return ((v % count) + count) % count; }

int valueCount(const OptionsScreen& s, int item) {
    if (item == 0) return s.restCount;
    if (item <= 5 || item == kLanguageItem) return 2;
    return kMaxVolume + 1;
}

// LANGUAGE: 0 Japanese, 1 English; it takes effect at once.
int32_t itemValue(int item) {
    if (item == kLanguageItem) return textLanguage() == TextLanguage::English ? 1 : 0;
    return configWord(kItemWord[item]);
}

void setItemValue(int item, int32_t value) {
    if (item == kLanguageItem) setTextLanguage(value == 1 ? TextLanguage::English : TextLanguage::Japanese);
    else setConfigWord(kItemWord[item], value);
}

bool released(int32_t previous, int32_t w, int32_t bit) { return (previous & bit) && !(w & bit); }

// A single button bit from 0x10 to 0x8000 and nothing else: a direction or
// a second button held with it assigns nothing.
bool singleButton(uint32_t raw) {
    if (raw < static_cast<uint32_t>(kButtonBitsFrom) || raw > 0x8000u) return false;
    return (raw & (raw - 1)) == 0;
}

void keyBoxInput(OptionsScreen& s, int32_t w) {
    if (s.previous == 0) {
        if (w & kInUp) {
            s.j = wrap(s.j - 1, kBoxLines);
            playEffect(5);
        }
        if (w & kInDown) {
            s.j = wrap(s.j + 1, kBoxLines);
            playEffect(5);
        }
        if (s.j < kBoxDefaults) {
            const uint32_t raw = readRawPads();
            if (singleButton(raw)) {
                setConfigWord(kKeyWords[s.j], static_cast<int32_t>(raw));
                playEffect(9);
            }
        }
        return;
    }
    // DEFAULT SETTING and EXIT answer the release of any button.
    if (s.previous >= kButtonBitsFrom && w < kButtonBitsFrom) {
        if (s.j == kBoxDefaults) {
            for (int m = 0; m < 3; ++m) setConfigWord(kKeyWords[m], kDefaultKeys[m]);
            playEffect(9);
        } else if (s.j == kBoxExit) {
            playEffect(9);
            s.keyBoxOpen = false;
        }
    }
}

void stepCursor(OptionsScreen& s, int delta) {
    s.e = wrap(s.e + delta, kItems);
    playEffect(5);
    if (!s.inGame) return;
    if (s.e == 0) s.e = kFirstInGameItem;
    if (s.e == kFirstInGameItem - 1) s.e = kExitItem;
}

void mainListInput(OptionsScreen& s, int32_t w) {
    if (s.previous == 0) {
        if (w & kInUp) stepCursor(s, -1);
        if (w & kInDown) stepCursor(s, 1);
        if (s.e < kKeyAssignItem) {
            const int32_t value = itemValue(s.e);
            if ((w & kInRight) && value < valueCount(s, s.e) - 1) {
                setItemValue(s.e, value + 1);
                playEffect(5);
            }
            if ((w & kInLeft) && itemValue(s.e) > 0) {
                setItemValue(s.e, itemValue(s.e) - 1);
                playEffect(5);
            }
        }
        return;
    }
    if ((s.e == kKeyAssignItem || s.e == kExitItem) && released(s.previous, w, kInJump)) {
        playEffect(9);
        if (s.e == kExitItem) s.transition = s.inGame ? kFadeFrames : 1;
        else s.keyBoxOpen = true;
    }
    if (released(s.previous, w, kInAttack)) {
        s.e = kExitItem;
        playEffect(5);
    }
}

// Alpha of a line or a value: bright when chosen, dim otherwise; the
// locked lines of the in-game form dimmer still.
int alphaFor(const OptionsScreen& s, int item, bool chosen) {
    const bool locked = s.inGame && item < kFirstInGameItem;
    if (chosen) return locked ? 127 : 255;
    return locked ? 47 : 95;
}

void drawVolume(const OptionsScreen& s, int item, int y) {
    setBlend(1, 255);
    int32_t v = configWord(kItemWord[item]);
    drawNumber(448, y, v, 3, false);
    if (v < 0) v = 0;
    if (v > kMaxVolume) v = kMaxVolume;
    const uint32_t white = makeColour(255, 255, 255);
    for (int m = 0; m < v; ++m) fillBox(240 + 2 * m, y + 4, 241 + 2 * m, y + 12, white);
    resetBright();
    drawBoxOutline(238, y + 2, 441, y + 14, white);
    if (s.e == 7) applyEffectVolume();
}

void drawItemValue(const OptionsScreen& s, int l, int y) {
    if (l == 0) {
        const int32_t current = configWord(kCfgPlayerRest);
        for (int m = 0; m < s.restCount; ++m) {
            setBlend(1, alphaFor(s, l, m == current));
            drawNumber(240 + 40 * m, y, kLives[m], 2, false);
        }
    } else if (l <= 5) {
        const int32_t current = configWord(kItemWord[l]);
        setBlend(1, alphaFor(s, l, current == 0));
        drawTextSmall(240, y, 8 + 2 * l);
        setBlend(1, alphaFor(s, l, current == 1));
        drawTextSmall(320, y, 9 + 2 * l);
    } else if (l == 6 || l == 7) {
        drawVolume(s, l, y);
    } else if (l == kLanguageItem) {
        // "JAPANESE" is longer than the other values: the second one moves right.
        const int32_t current = itemValue(l);
        setBlend(1, alphaFor(s, l, current == 0));
        drawTextSmall(240, y, kLanguageValueText);
        setBlend(1, alphaFor(s, l, current == 1));
        drawTextSmall(352, y, kLanguageValueText + 1);
    }
}

void drawKeyBox(const OptionsScreen& s) {
    resetBright();
    setBlend(1, 63);
    fillBox(192, 320, 480, 448, makeColour(0, 127, 127));
    drawBoxOutline(192, 320, 480, 448, makeColour(255, 255, 255));
    for (int m = 0; m < kBoxLines; ++m) {
        const int y = 328 + 24 * m;
        setBlend(1, m == s.j ? 255 : 95);
        resetBright();
        drawTextSmall(240, y, kFirstBoxText + m);
        if (m < 3) {
            setBright(127, 255, 127);
            drawNumber(360, y, configWord(kKeyWords[m]), 4, true);
        }
    }
    resetBright();
}

void drawOptions(const OptionsScreen& s) {
    setBlend(0, 255);
    setBright(63, 63, 95);
    drawImage(0, 0, s.inGame ? kCaptureImage : kTitlePicture);
    resetBright();
    drawSmallText(16, 80, "GAME CONFIG");
    drawTextLine(192, 104, kItemHelp[s.e]);
    if (!s.keyBoxOpen) {
        setBlend(1, 63);
        drawBoxOutline(24, 128 + 24 * s.e, 616, 144 + 24 * s.e, makeColour(255, 255, 255));
    } else {
        drawTextLine(192, 456, kFirstBoxHelpText + s.j);
    }
    for (int l = 0; l < kItems; ++l) {
        const int y = 128 + 24 * l;
        setBlend(1, alphaFor(s, l, s.e == l));
        resetBright();
        drawTextSmall(48, y, kItemLabel[l]);
        setBright(127, 255, 127);
        drawItemValue(s, l, y);
    }
    // The sample sounds at the volume being set; played once even though
    // both volume rows set the volume.
    if (s.e == 7 && s.n % kSampleEvery == 0) playEffect(9);
    if (s.keyBoxOpen) drawKeyBox(s);
    resetBright();
    fadeOverlay(8 * s.transition);
}

}  // namespace

int runOptionsMenu(bool fromTitle) {
    OptionsScreen s;
    s.inGame = !fromTitle;
    s.transition = fromTitle ? -kFadeFrames : 0;
    s.restCount = thresholdCount(configWord(kCfgTotalGems));
    s.openedScreenMode = configWord(kCfgScreenMode);
    s.openedColourMode = configWord(kCfgColourMode);
    s.openedFrameControl = configWord(kCfgFrameControl);
    s.openedLanguage = textLanguage();
    for (;;) {
        const int32_t w = readInputWord();
        if (s.transition != 0) {
            s.transition += 1;
        } else if (s.keyBoxOpen) {
            keyBoxInput(s, w);
        } else {
            mainListInput(s, w);
        }

        drawOptions(s);

        if (kitProcessMessages() == -1) return -1;
        endFrame();
        s.n += 1;
        s.previous = w;
        if (s.transition >= kFadeFrames) {
            saveConfiguration();
            // Only a choice made here is kept: untouched, the game goes on
            // following the system's language.
            if (textLanguage() != s.openedLanguage) saveLanguageSetting();
            const bool same = configWord(kCfgScreenMode) == s.openedScreenMode &&
                              configWord(kCfgColourMode) == s.openedColourMode &&
                              configWord(kCfgFrameControl) == s.openedFrameControl;
            return same ? 0 : 1;
        }
    }
}
