// The ending of a difficulty. After the last stage of a difficulty is
// cleared, the frozen stage stays behind the closing dialogue (scenes 10 to
// 16, whose last line pales away while the music stops); the picture then
// whites out and clears to the difficulty's name and its closing line: a
// hint at the next difficulty, or, after the hardest, congratulations.
// JUMP (let go after the line has settled) fades back to the title.
#include <algorithm>
#include <cstring>

#include "flow/gamescreen.h"
#include "flow/interlude.h"
#include "flow/playflow.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kitfont.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int32_t kWhiteOutFrames = 32;   // the dialogue's last picture turns white
constexpr int32_t kSettleFrames = 120;    // JUMP is not taken before this frame
constexpr int32_t kFadeFrames = 32;
constexpr int kFirstClosingText = 101;    // 101 ETUDE, 102 NOCTURNE, 103 KNIGHTMARE
constexpr int kFirstDifficultyText = 28;

void drawClosingCard(int32_t tier, int32_t e) {
    setBlend(0, 255);
    resetBright();
    if (e < kWhiteOutFrames) {
        drawImage(0, 0, kCaptureImage);
        setBlend(1, std::min(8 * (e + 1), 255));
        fillBox(0, 0, kScreenW, kScreenH, makeColour(255, 255, 255));
        return;
    }
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 63));
    setBright(255, 255, 127);
    const char* name = textEntry(kFirstDifficultyText + tier);
    const int nameWidth = 20 * static_cast<int>(std::strlen(name));
    drawLargeText((kScreenW - nameWidth) / 2, 176, name);
    resetBright();
    const int line = kFirstClosingText + tier;
    drawTextLine((kScreenW - kitStringAdvance(textEntry(line))) / 2, 240, line);
    // The white clears over the next 32 frames.
    const int32_t white = 255 - 8 * (e - kWhiteOutFrames);
    if (white > 0) {
        setBlend(1, white);
        fillBox(0, 0, kScreenW, kScreenH, makeColour(255, 255, 255));
    }
}

}  // namespace

int runDifficultyEnding(int32_t tier) {
    tier = std::clamp(tier, 0, 2);
    // The closing dialogue plays over the stage as it was left.
    drawGameScreen();
    captureScreen();
    runInterlude(kSceneEndingChain);
    if (kitProcessMessages() == -1) return -1;
    captureScreen();
    // Whatever still plays (the line can be skipped before the music stops) fades away.
    playMusic(-1);

    int32_t previous = 0;
    int32_t leaving = 0;
    for (int32_t e = 0;; ++e) {
        const int32_t w = readInputWord();
        if (leaving > 0) {
            leaving += 1;
        } else if (e > kSettleFrames && (previous & kInJump) && !(w & kInJump)) {
            leaving = 1;
        }
        drawClosingCard(tier, e);
        fadeOverlay(8 * leaving);
        if (kitProcessMessages() == -1) return -1;
        endFrame();
        previous = w;
        if (leaving >= kFadeFrames) return 0;
    }
}
