/*
 * Draws one frame of a running stage back to front, so each layer covers the ones before it, and
 * the area card that slides over it. Positions, health and counters come from the player's fields
 * through pf; boss gauge, key counts and stage number come from shared game state. Blend and
 * brightness are global too, so a routine that changes them affects whatever is drawn next.
 */
#include "flow/gamescreen.h"

#include "actors/player.h"
#include "actors/pool.h"
#include "actors/trig.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "stage/mapdraw.h"
#include "stage/stagemap.h"

namespace {

int32_t& pf(int field) { return playerField(field); }

// The chain: two strands of links from the hand to the point, then the point.
void drawChain(int32_t sx, int32_t sy) {
    const int32_t ax = pf(fBoxH) + sx;
    const int32_t ay = pf(fTouchDamage) + sy;
    const int32_t bx = pf(fParam2) + sx;
    const int32_t by = pf(fParam3) + sy;
    for (int32_t i = 1; i <= 2; ++i) {
        for (int32_t k = 0; k <= 16; ++k) {
            // Multiplying by 16 before the one division spreads the links evenly: from ax 100 to
            // bx 140, k = 5 gives (1600 + 200) / 16 = 112.
            const int32_t px = (16 * ax + k * (bx - ax)) / 16;
            const int32_t py = (16 * ay + k * (by - ay)) / 16;
            drawImage(px - 8, py - 8, 512 + i);
        }
    }
    drawImage(bx - 16, by - 16, 512);
}

void drawHealth() {
    const int32_t maxHealth = pf(fAux8);
    const int32_t health = pf(fAux7);
    for (int32_t i = 0; i < maxHealth && i < 100; ++i) drawImage(84 + 6 * i, 4, i < health ? 5 : 6);
}

void drawBossGauge() {
    if (bossGaugeFull <= 0) return;
    // Filled cells past the limit get picture 7: phase 1 gives 9, so cells 10 and up; phase 3
    // gives -1, so every filled cell.
    const int32_t limit = bossPhase > 0 ? 14 - 5 * bossPhase : 20;
    for (int32_t i = 0; i < bossGaugeFull && i < 100; ++i) {
        int32_t image = 5;
        if (i >= bossGauge) image = 6;
        else if (bossPhase > 0 && i > limit) image = 7;
        drawImage(84 + 6 * i, 20, image);
    }
}

// "HURRY UP" blinks faster as the clock runs out, with a beep on each blink.
void drawClock(int32_t h, int32_t timeLeft) {
    int32_t icon = 51;
    if (timeLeft >= 1 && timeLeft <= 30) {
        const int32_t period = timeLeft >= 16 ? 32 : (timeLeft >= 6 ? 16 : 8);
        const int32_t f = h % period;
        if (f < period / 2) {
            drawTextSmall(224, 4, 47);
            icon = 52;
        }
        if (f == 0) playEffect(23);
    }
    drawImage(206, 4, icon);
}

// Keys held bob in a wave, each 13 frames behind the one before.
void drawKeys(int32_t h) {
    int32_t x = 16;
    int32_t a = h;
    for (int k = 0; k < 7; ++k) {
        const int32_t count = headerWord(kHdrKeyCount + k);
        // x and a carry over from one kind of key to the next, which keeps the row and its wave
        // unbroken; drawing stops at the right edge.
        for (int32_t j = 0; j < count && x < kScreenW; ++j) {
            const int32_t y = 448 - truncScaled(gameSin(gameRadians(a, 64.0)), -4);
            drawImage(x, y, 32 + k);
            x += 16;
            a += 13;
        }
    }
}

}  // namespace

void drawGameScreen() {
    drawMap(false);
    drawParticles(1);
    drawActors();
    drawPlayer();
    drawParticles(0);
    drawHud();
}

void drawPlayer() {
    const int32_t sx = pf(fPosX) - pf(fGuardHits);
    const int32_t sy = pf(fPosY) - pf(fAux33);
    if (pf(fParam1) > 11) drawChain(sx, sy);
    const PlayerAnimFrame& r = playerAnimFrame(pf(fState), pf(fAux11));
    // The sign of this field picks the side: negative draws the picture as stored, otherwise it is
    // mirrored and needs its own x offset.
    if (pf(fHomeX) < 0) drawImage(sx + r.dxLeft, sy + r.dy + 2, r.image);
    else drawImage(sx + r.dxRight, sy + r.dy + 2, r.image | kMirror);

    // An invisible wall under the player shows as a translucent block.
    const uint32_t below = cellAt(pf(fPosX), pf(fPosY) + 64);
    if ((below & kTileWall) && (below & kTileGraphicMask) == 0) {
        setBlend(1, 127);
        // Snaps to the 64-pixel cell under the player: at y 130 the block's top is (130 / 64 + 1)
        // * 64 = 192, before scrolling.
        drawImage((pf(fPosX) / 64) * 64 - pf(fGuardHits), (pf(fPosY) / 64 + 1) * 64 - pf(fAux33), 1579);
        setBlend(0, 255);
    }
}

void drawHud() {
    const int32_t h = pf(fAge);
    const int32_t timeLeft = pf(fTimeLeft);
    setBlend(1, 255);
    drawImage(4, 4, 1);
    drawHealth();
    drawBossGauge();
    drawImage(4, 36, 2);
    drawImage(96, 36, 3);
    drawImage(4, 416, 10);
    drawClock(h, timeLeft);

    const int32_t v = 191 + 2 * (h % 32);
    setBright(v, v, v);
    if (bossPhase > 0 && pf(fResult) == -1) drawTextSmall(224, 20, 35 + bossPhase);

    setBright(127, 191, 255);
    drawNumber(48, 36, pf(fImageNo), 2, true);
    drawNumber(48, 52, timeLeft, 3, true);
    drawNumber(112, 36, pf(fAux10), 2, false);
    // Stage 27 gives g = 7: area 2, and picture 196 for its fourth stage. From g = 16 on it is
    // area 5, which has no such picture.
    const int32_t g = currentStage % 20;
    drawNumber(48, 416, g / 4 + 1, 1, false);
    if (g < 16) drawImage(64, 416, 193 + g % 4);

    setBright(255, 255, 255);
    setBlend(1, 127);
    drawImage(8, 440, 45);
    setBlend(1, 255);
    drawKeys(h);
    drawImage(4, 432, 9);

    setBright(255, 255, 127);
    drawTextSmall(4, 400, 28 + pf(fTier));
    if (pf(fImageNo) < 1) drawSmallText(270, 200, "GAME OVER");
    if (timeLeft < 1) drawSmallText(282, 240, "TIME UP");
    const int32_t frames = pf(fLiveFrames);
    drawLapTime(500, 448, 16 * frames + 2 * (frames / 3));
    setBright(255, 255, 255);
}

// Opacity climbs by 8 a frame to 240 at clock 30, holds, then falls from clock 122 to 7 at clock
// 151. At 152 it would be negative, so the caller must keep clock within 1 to 151.
void drawIntroSweep(int32_t clock, int32_t stage) {
    const int32_t area = (stage % 20) / 4;
    int32_t m = clock <= 120 ? 8 * clock : 1215 - 8 * clock;
    if (m > 240) m = 240;
    setBlend(1, m / 2);
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
    setBlend(1, m);
    drawImage(272 - 2 * clock, 128, 53);
    drawImage(496 - 2 * clock, 128, 54 + area);
    drawImage(2 * clock, 240, 59 + area);
}
