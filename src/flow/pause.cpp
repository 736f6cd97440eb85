// The pause menu: QUIT GAME, CONTINUE GAME, AREA RETRY and CONFIG over the
// darkened stage. Quitting and retrying ask "ARE YOU SURE?"; CONFIG opens
// the options screen in its in-game form and comes back here.
#include "flow/pause.h"

#include "menus/options.h"
#include "menus/title.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int kItems = 4;
constexpr int kFirstHelpText = 80;

void drawPause(int cursor) {
    setBlend(0, 255);
    setBright(63, 63, 95);
    drawImage(0, 0, kCaptureImage);
    setBright(255, 255, 127);
    drawSmallText(48, 96, "PAUSE");
    drawBoxOutline(48, 144 + 24 * cursor, 240, 160 + 24 * cursor, makeColour(255, 255, 255));
    resetBright();
    drawTextLine(128, 112, kFirstHelpText + cursor);
    for (int i = 0; i < kItems; ++i) {
        setBlend(1, i == cursor ? 255 : 95);
        drawSmallText(64, 144 + 24 * i, menuItemText(kPauseFirstItem + i));
    }
}

}  // namespace

int runPauseMenu() {
    int cursor = kPauseContinue;
    int32_t previous = 0;
    bool open = true;
    while (open) {
        const int32_t w = readMenuWord();
        if (previous == 0) {
            if (w & kInUp) {
                cursor = (cursor + 3) % kItems;
                playEffect(5);
            }
            if (w & kInDown) {
                cursor = (cursor + 1) % kItems;
                playEffect(5);
            }
        }
        if ((previous & kInJump) && !(w & kInJump)) {
            if (cursor == kPauseConfig) runOptionsMenu(false);
            else open = false;
            playEffect(9);
        }
        drawPause(cursor);
        if (kitProcessMessages() == -1) return -1;
        endFrame();
        previous = w;
    }
    if (cursor == kPauseQuit || cursor == kPauseRetry) {
        // A closed window answers like "YES"; the stage loop's next pump ends the run.
        if (askYesNo(39, 77) == 1) return kPauseContinue;
    }
    return cursor;
}
