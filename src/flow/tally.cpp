// The "AREA COMPLETED" tally of the normal game, which ranks the clear of
// an area and keeps the best record of each area, and the time-attack
// result, which keeps the best time of the stage and offers to save the
// replay.
#include <algorithm>

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "flow/interlude.h"
#include "flow/interlude_scenes.h"
#include "flow/runstage.h"
#include "platform/images.h"
#include "platform/text.h"
#include "platform/sound.h"
#include "replay/replay.h"
#include "stage/stagemap.h"

namespace {

constexpr int32_t kRecordFrame = 240;  // the records are written when every row is shown
constexpr int32_t kRowFrames = 48;
constexpr int32_t kRows = 5;
constexpr int kAreaSlots = 10;
constexpr int32_t kExtraLifeItem = 99;
constexpr const char* kRankLetters[7] = {"E", "D", "C", "B", "A", "S", "SS"};

int32_t& pf(int field) { return playerField(field); }
bool playback() { return (pf(fPlayMode) & 0x80) != 0; }

// Milliseconds between two readings of the 31-bit counter, across its wrap.
int32_t millisBetween(int32_t from, int32_t to) {
    return static_cast<int32_t>((static_cast<uint32_t>(to) - static_cast<uint32_t>(from)) & 0x7FFFFFFFu);
}

int32_t areaLimitSeconds(int32_t stage) {
    const int32_t first = 4 * (stage / 4);
    int32_t limit = 30;
    for (int32_t k = 0; k < 4; ++k) limit += qualifyingSeconds(first + k);
    return limit;
}

// Draws the rows shown so far and returns the rank points they give.
int32_t drawRows(int32_t rows, int32_t stage, int32_t area, int32_t lap) {
    int32_t points = 0;
    for (int32_t j = 0; j < rows; ++j) {
        const int y = 160 + 48 * j;
        resetBright();
        if (j == 2 && area == 4) drawSmallText(128, y, "NIKUGETS");
        else drawTextSmall(128, y, 41 + j);
        setBright(255, 255, 127);
        if (j == 0) {
            if (lap / 1000 < areaLimitSeconds(stage)) {
                points += 1;
                setBright(255, 127, 127);
            }
            drawLapTime(320, y, lap);
        } else if (j == 1) {
            drawNumber(404, y, pf(fGemsTaken), 4, false);
        } else if (j == 2 && area == 4) {
            // Area 5 rewards going without meat.
            const int32_t v = pf(fMeatTaken);
            const int32_t t = std::max(0, 2 - v / 2);
            points += t;
            setBright(255, 250 - 42 * t, 127);
            drawNumber(404, y, v, 4, false);
        } else if (j == 2) {
            const int32_t v = pf(fDiamondsTaken);
            if (v > 2) {
                points += 1;
                setBright(255, 191, 127);
            }
            if (v > 5) {
                points += 1;
                setBright(255, 127, 127);
            }
            drawNumber(404, y, v, 4, false);
        } else if (j == 3) {
            const int32_t v = pf(fDeathsThisRun);
            if (v > 0) {
                drawNumber(404, y, v, 4, false);
            } else {
                setBright(255, 127, 127);
                drawTextSmall(384, y, 46);
                points += 3;
            }
        } else {
            setBright(255, 127, 127);
            drawSmallText(400, y + 12, "RANK");
            drawLargeText(448, y, kRankLetters[std::clamp(points, 0, 6)]);
        }
    }
    return points;
}

void storeAreaRecord(int32_t stage, int32_t points, int32_t lap) {
    const int32_t s = stage / 4;
    if (s < 0 || s >= kAreaSlots) return;  // no such area slot: nothing to keep
    setConfigWord(kCfgClearedBits, static_cast<int32_t>(static_cast<uint32_t>(configWord(kCfgClearedBits)) | (1u << s)));
    if (points > 4) applyItem(kExtraLifeItem);
    const int lapWord = kCfgAreaBest + 2 * s;
    const int rankWord = lapWord + 1;
    if (points > configWord(rankWord) || (points == configWord(rankWord) && lap < configWord(lapWord))) {
        setConfigWord(lapWord, lap);
        setConfigWord(rankWord, points);
    }
}

}  // namespace

void tallyFrame(InterludeState& s) {
    const int32_t d = pf(fTier);
    const int32_t n = pf(fStageNo);
    const int32_t area = (n % 20) / 4;
    setBlend(1, std::min(8 * s.e, 255));
    resetBright();
    drawTextLarge(160, 80, 40);

    int32_t rows = 0;
    if (d <= 1) {
        rows = s.e / kRowFrames;
        if (rows < 6 && s.e % kRowFrames == 0) {
            if (rows < 5) playEffect(12);
            else playEffect(2);
        }
        rows = std::min(rows, kRows);
    } else if (s.e < 200) {
        s.e = 200;  // the hardest difficulty shows only the title
    }

    const int32_t lap = millisBetween(pf(fStartMs), pf(fFinishMs));
    const int32_t points = drawRows(rows, n, area, lap);
    if (s.e == kRecordFrame) {
        if (d <= 1) storeAreaRecord(n, points, lap);
        else markStageCleared();
    }
    if (jumpReleased(s) && s.e > kRecordFrame) {
        s.outcome = 3;
        s.ended = true;
    }
}

int timeAttackRecordWord() {
    const int32_t tier = pf(fTier);
    const int32_t k = pf(fStageNo) % 20;
    if (tier < 0 || tier > 2 || k < 0 || k > 17) return -1;
    return kCfgStageBest + 18 * tier + k;
}

void timeAttackResultFrame(InterludeState& s) {
    const int32_t e = s.e;
    setBlend(1, std::min(8 * e, 255));
    resetBright();
    drawTextLarge(160, 80, 40);
    drawTextSmall(128, 240, 41);
    setBright(255, 255, 127);
    setBlend(1, std::min(8 * e, 255));
    const int32_t t = clearTimeMs(pf(fAge));
    drawLapTime(320, 240, t);

    const int word = timeAttackRecordWord();
    if (!playback() && word >= 0) {
        const int32_t u = s.storedBest;
        if (t < u || u < 1) {
            if (e == 2) setConfigWord(word, t);
            if (e % 16 < 12) {
                setBright(255, 127, 127);
                drawTextSmall(320, 256, 51);
            }
        }
    }
    if (!(jumpReleased(s) && e > 59)) return;
    s.outcome = 3;
    s.ended = true;
    if (playback()) return;
    // The question goes over the frozen stage the play flow captured before
    // the result opened, not over the result itself.
    if (askYesNo(31, 95) == -1) saveReplay(pf(fStageNo), t);
}
