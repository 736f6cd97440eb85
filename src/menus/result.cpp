// The game result screen: the death count, the gem total with the next
// unlock threshold, the running and play times, and the best lap and rank
// of each area of ETUDE and NOCTURNE. Read-only apart from the time
// accounting, which goes on every frame so TOTAL TIME counts up on screen.
#include "menus/result.h"

#include <algorithm>
#include <cstdint>

#include "actors/trig.h"
#include "app/config.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr int kBackdropImage = 50;
constexpr int kDeathsImage = 280;
constexpr int kSeparatorImage = 220;
constexpr int kFirstCaptionText = 48;  // TOTAL GET GEMS, TOTAL TIME, PLAY TIME
constexpr int32_t kGemDisplayCap = 9999;
constexpr int kAreas = 5;
constexpr int kRankPointsTop = 6;
const char* const kRankLetters[kRankPointsTop + 1] = {"E", "D", "C", "B", "A", "S", "SS"};

bool released(int32_t previous, int32_t w, int32_t bit) { return (previous & bit) && !(w & bit); }

void drawStatistics() {
    setBright(255, 255, 127);
    drawLargeText(16, 16, "GAME RESULT");
    drawNumber(400, 96, configWord(kCfgDeaths), 8, false);

    const int32_t gems = std::min(configWord(kCfgTotalGems), kGemDisplayCap);
    const int32_t threshold = thresholdValue(thresholdCount(gems));
    for (int i = 0; i < 3; ++i) {
        const int y = 64 + 24 * i;
        setBright(255, 255, 127);
        drawTextSmall(32, y, kFirstCaptionText + i);
        if (i == 0) drawImage(256, y, kSeparatorImage);
        resetBright();
        if (i == 0) {
            drawNumber(204, y, gems, 4, false);
            // The threshold starts right after the separator whatever its length.
            const int x = threshold >= 1000 ? 264 : threshold >= 100 ? 252 : 240;
            drawNumber(x, y, threshold, 4, false);
        } else {
            drawHours(192, y, configWord(i == 1 ? kCfgTotalTime : kCfgPlayTime) / 1000);
        }
    }
}

void drawAreaRecords() {
    setBright(255, 255, 127);
    drawTextSmall(208, 160, 28);
    drawTextSmall(384, 160, 29);
    for (int k = 1; k <= kAreas; ++k) {
        const int y = 200 + 48 * (k - 1);
        drawSmallText(128, y, "AREA");
        drawNumber(176, y, k, 1, false);
    }
    for (int c = 0; c < 2; ++c) {
        const int x = 192 + 176 * c;
        for (int k = 0; k < kAreas; ++k) {
            const int y = 200 + 48 * k;
            const int slot = kAreas * c + k;
            const int32_t lap = configWord(kCfgAreaBest + 2 * slot);
            const int32_t points = configWord(kCfgAreaBest + 2 * slot + 1);
            resetBright();
            if (lap > 0) {
                drawLapTime(x - 16, y, lap);
                setBright(255, 127, 127);
                // Points outside the seven ranks show the nearest one.
                drawLargeText(x + 124, y - 12, kRankLetters[std::clamp(points, 0, kRankPointsTop)]);
            } else {
                setBlend(1, 95);
                drawSmallText(x + 24, y, "NO RECORD");
                setBlend(0, 255);
            }
        }
    }
}

void drawResult(int32_t n) {
    setBlend(0, 255);
    const float phi = gameRadians(static_cast<double>(n), 128.0);
    setBright(159 - truncScaled(gameSin(phi), -32.0), 191 - truncScaled(gameCos(phi), 32.0), 95);
    drawImage(0, 0, kBackdropImage);
    resetBright();
    drawImage(400, 64, kDeathsImage);
    drawStatistics();
    drawAreaRecords();
    resetBright();
}

}  // namespace

int runGameResult() {
    int32_t previous = 0;
    int32_t n = 0;
    bool closing = false;
    while (!closing) {
        const int32_t w = readMenuWord();
        if (released(previous, w, kInJump) || released(previous, w, kInAttack)) {
            playEffect(9);
            closing = true;
        }
        drawResult(n);
        if (kitProcessMessages() == -1) return -1;
        endFrame();
        accountPlayTime();
        n += 1;
        previous = w;
    }
    saveConfiguration();
    return 0;
}
