// The title menu: five items over the title picture, ATTACK for the stage
// editor, and a demo when nobody touches the cursor for ten seconds.
#include "menus/title.h"

#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kitfont.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

const char* const kMenuItems[kMenuItemCount] = {
    "START GAME", "TIME ATTACK", "GAME RESULT", "CONFIG", "QUIT GAME", "CONTINUE GAME", "AREA RETRY", "CONFIG",
};

constexpr int kItems = 5;
constexpr int kDemoCode = 5;
constexpr int kEditorCode = 6;
constexpr int kIdleLimit = 600;      // frames without a cursor move before the demo
constexpr int kFadeFrames = 32;
constexpr int kFirstHelpText = 96;   // help lines of the five items
constexpr int kTitlePicture = 16;
// The help line sits in the band under the title picture's lettering.
constexpr int kHelpX = 96;
constexpr int kHelpY = 448;
// Without a Japanese face the help lines are blank: the band says why, in
// the bitmap font (capitals, digits and a few signs), left of the title
// picture's lettering.
constexpr int kNoFontX = 16;
constexpr const char* kNoFontNotice = "NO JAPANESE FONT FOUND";
// The notice sits at the foot of the picture, under the help line.
constexpr int kNoticeX = 8;
constexpr int kNoticeY = 464;

std::string notice;

// The bitmap font has capitals, digits and a few signs; anything else
// would pick some other picture, so it becomes a space.
std::string inBitmapLetters(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < '0' || c > '_') c = ' ';
    }
    return out;
}

void drawTitle(int cursor, int transition) {
    setBlend(0, 255);
    resetBright();
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 63));
    drawImage(0, 0, kTitlePicture);
    setBright(159, 255, 191);
    for (int j = 0; j < kItems; ++j) {
        setBlend(1, j == cursor ? 255 : 95);
        drawLargeText(8 + 8 * j, 8 + 40 * j, kMenuItems[kTitleFirstItem + j]);
    }
    resetBright();
    // The time-out and the editor leave the cursor off the list: no help line then.
    if (!kitFontReady()) {
        setBlend(0, 255);
        drawSmallText(kNoFontX, kHelpY, kNoFontNotice);
    } else if (cursor >= 0 && cursor < kItems) {
        setBlend(0, 255);
        drawTextLine(kHelpX, kHelpY, kFirstHelpText + cursor);
    }
    if (!notice.empty()) {
        setBlend(0, 255);
        if (kitFontReady()) drawKitString(kNoticeX, kNoticeY, notice.c_str(), makeColour(255, 255, 127), makeColour(0, 0, 0));
        else drawSmallText(kNoticeX, kNoticeY, inBitmapLetters(notice).c_str());
    }
    fadeOverlay(8 * transition);
}

}  // namespace

void setTitleNotice(const std::string& text) { notice = text; }
const std::string& titleNotice() { return notice; }

const char* menuItemText(int item) { return item >= 0 && item < kMenuItemCount ? kMenuItems[item] : ""; }

int runTitleMenu() {
    playMusic(0);
    int cursor = 0;
    int transition = -kFadeFrames;
    int idleFrames = 0;
    int32_t previous = 0;
    for (;;) {
        const int32_t w = readMenuWord();
        if (transition != 0) {
            transition += 1;
        } else if (previous == 0) {
            if (w & kInUp) {
                playEffect(5);
                cursor = cursor == 0 ? kItems - 1 : cursor - 1;
                idleFrames = 0;
            }
            if (w & kInDown) {
                playEffect(5);
                cursor = cursor == kItems - 1 ? 0 : cursor + 1;
                idleFrames = 0;
            }
            if (w & kInJump) {
                playEffect(9);
                transition = 1;
            }
            if (w & kInAttack) {
                // After a JUMP in the same frame this makes 2: the editor wins.
                playEffect(9);
                cursor = kEditorCode;
                transition += 1;
            }
        }
        // Tested while fading too, so a late choice can still turn into the demo.
        if (idleFrames > kIdleLimit) {
            transition += 1;
            cursor = kDemoCode;
        }

        drawTitle(cursor, transition);

        if (kitProcessMessages() == -1) return -1;
        endFrame();
        idleFrames += 1;
        previous = w;
        if (transition >= kFadeFrames) {
            notice.clear();  // said once
            return cursor;
        }
    }
}
