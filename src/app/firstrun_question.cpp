// The first-run question. On a real desktop it is asked in the game's own
// window, drawn with the kit font: the platform's message box can not be
// relied on there (on X11 it is drawn with the server's core fonts, which
// on a stock system have no kana or kanji, and nothing tells whether the
// text came out), while the kit font is the face the game's own Japanese
// lines are drawn with. The platform box is the fall-back when that window
// can not be opened; the headless kit answers through its scripted box.
#include "app/firstrun_question.h"

#include <cstdio>

#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kitfont.h"
#include "platform/text.h"

namespace {

// The question and its title, in Japanese and in English.
constexpr const char* kQuestion[2] = {"ふるすくりーんできどーしまスカ？", "Start in full screen?"};
constexpr const char* kCaption[2] = {"画面望度選択", "Screen mode"};

struct Choice {
    const char* label;
    int answer;
};
// Left to right as the platform box shows them; Yes is where the cursor starts.
constexpr Choice kChoices[] = {{"Yes", kKitAnswerYes}, {"No", kKitAnswerNo}, {"Cancel", kKitAnswerCancel}};
constexpr int kChoiceCount = 3;

// Raw pad bits (keyboard and pads alike).
constexpr uint32_t kPadLeft = 0x2, kPadRight = 0x4;
constexpr uint32_t kPadConfirm = 0x10 | 0x2000;  // Z or button 0, Space or button 9
constexpr uint32_t kPadCancel = 0x1000;          // Esc or button 8

// The panel in the middle of the 640x480 window.
constexpr int kPanelX = 160, kPanelY = 170, kPanelW = 320, kPanelH = 140;
constexpr int kButtonW = 80, kButtonH = 22, kButtonGap = 16, kButtonY = kPanelY + 92;

void drawCentred(int centreX, int y, const char* utf8, uint32_t colour, uint32_t edge) {
    drawKitString(centreX - kitStringAdvance(utf8) / 2, y, utf8, colour, edge);
}

void drawQuestion(const char* text, const char* caption, int selected) {
    const uint32_t black = makeColour(0, 0, 0), white = makeColour(255, 255, 255);
    // Opaque and at full brightness, whatever was drawn before.
    setBlend(0, 255);
    resetBright();
    fillBox(0, 0, kScreenW, kScreenH, makeColour(16, 16, 32));
    fillBox(kPanelX, kPanelY, kPanelX + kPanelW, kPanelY + kPanelH, makeColour(200, 200, 210));
    fillBox(kPanelX, kPanelY, kPanelX + kPanelW, kPanelY + 20, makeColour(40, 60, 140));
    drawKitString(kPanelX + 6, kPanelY + 4, caption, white, black);
    drawCentred(kScreenW / 2, kPanelY + 48, text, white, black);
    const int rowW = kChoiceCount * kButtonW + (kChoiceCount - 1) * kButtonGap;
    int x = (kScreenW - rowW) / 2;
    for (int i = 0; i < kChoiceCount; ++i) {
        bool on = i == selected;
        fillBox(x - 2, kButtonY - 2, x + kButtonW + 2, kButtonY + kButtonH + 2, on ? white : makeColour(90, 90, 100));
        fillBox(x, kButtonY, x + kButtonW, kButtonY + kButtonH, on ? makeColour(40, 60, 140) : makeColour(150, 150, 160));
        drawCentred(x + kButtonW / 2, kButtonY + 5, kChoices[i].label, white, black);
        x += kButtonW + kButtonGap;
    }
    drawCentred(kScreenW / 2, kPanelY + kPanelH + 16, "← → : select    Z / Space : OK    Esc : Cancel", white, black);
}

}  // namespace

int askInGameWindow(const char* text, const char* caption) {
    if (!kitFontReady() || kitFontMissingGlyphs(text) != 0 || kitFontMissingGlyphs(caption) != 0)
        return kKitAnswerUnavailable;
    KitSettings settings;
    settings.windowed = true;
    settings.caption = caption;
    if (kitInit(settings) != 0) return kKitAnswerUnavailable;
    kitShowCursor(true);
    int selected = 0;
    // Keys already down when the window opens (the Enter that started the
    // game, say) count only once they were let go.
    uint32_t previous = ~0u;
    int answer = kKitAnswerCancel;
    for (;;) {
        if (kitProcessMessages() < 0) break;  // closing the window is Cancel
        uint32_t pads = readRawPads();
        uint32_t pressed = pads & ~previous;
        previous = pads;
        if (pressed & kPadLeft) selected = (selected + kChoiceCount - 1) % kChoiceCount;
        if (pressed & kPadRight) selected = (selected + 1) % kChoiceCount;
        if (pressed & kPadCancel) break;
        if (pressed & kPadConfirm) {
            answer = kChoices[selected].answer;
            break;
        }
        drawQuestion(text, caption, selected);
        kitPresent();
    }
    kitShutdown();
    return answer;
}

int askFirstRunScreenMode() {
    const char* const question = localised(kQuestion[0], kQuestion[1]);
    const char* const caption = localised(kCaption[0], kCaption[1]);
    int answer = kKitAnswerUnavailable;
    bool triedWindow = false;
    if (kitBackend() == KitBackend::Sdl) {
        answer = askInGameWindow(question, caption);
        triedWindow = true;
    }
    if (answer == kKitAnswerUnavailable) answer = kitMessageBox(question, caption, kKitYesNoCancel);
    if (answer == kKitAnswerUnavailable && !triedWindow) answer = askInGameWindow(question, caption);
    if (answer == kKitAnswerUnavailable) {
        // Nobody could be asked: nothing is written, so the question comes
        // again next time instead of being answered for the player.
        std::fprintf(stderr, "tovaline: the first-run question (full screen or window) could not be shown\n");
        return kKitAnswerCancel;
    }
    return answer;
}
