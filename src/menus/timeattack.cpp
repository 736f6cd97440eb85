// The time-attack menu. One column per difficulty, one row per stage; a
// stage is open once its area was cleared in the normal game (on
// KNIGHTMARE, once the stage itself was cleared). JUMP on a cell opens the
// PLAY line, where LEFT picks a live run and RIGHT the stored replay; the
// ReplayBuffer always holds the replay of the cell under the cursor, so a
// playback finds it there.
#include "menus/timeattack.h"

#include "actors/trig.h"
#include "app/config.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "replay/replay.h"
#include "stage/stagemap.h"

int32_t taRow = 0;
int32_t taColumn = 0;

namespace {

const char* const kStageNames[18] = {
    "AREA 1A", "AREA 1B", "AREA 1C", "AREA 1BOSS", "AREA 2A",    "AREA 2B",    "AREA 2C",    "AREA 2BOSS", "AREA 3A",
    "AREA 3B", "AREA 3C", "AREA 3BOSS", "AREA 4A", "AREA 4B",    "AREA 4C",    "AREA 4BOSS", "AREA 5",     "AREA 5DEPTH",
};

constexpr int kBackdropImage = 50;
constexpr int kArrowImage = 190;
constexpr int kFirstDifficultyText = 28;
constexpr int kLeaveFrames = 32;   // the choice is returned 31 frames after it was made
constexpr int kEtudeRows = 17;     // ETUDE has no "AREA 5DEPTH"
constexpr int kRows = 18;
constexpr int kKnightmareArea5Row = 16;
constexpr int kKnightmareFirstBit = 10;

int32_t stageOf(int column, int row) { return 20 * column + row; }

bool clearedBit(int bit) {
    if (bit < 0 || bit > 31) return false;
    return (static_cast<uint32_t>(configWord(kCfgClearedBits)) >> bit) & 1u;
}

int wrapInto(int v, int count) {
    if (v < 0) return count - 1;
    if (v >= count) return 0;
    return v;
}

struct TimeAttackMenu {
    int columns = 2;
    int transition = 0;
    bool playOpen = false;
    int playChoice = 0;       // 0 live run, 1 stored replay
    int32_t replayTime = -1;  // below 1: no replay to play
    bool keepResult = true;
    bool reload = true;
    int32_t n = 0;
    int32_t previous = 0;
};

void playLineInput(TimeAttackMenu& m, int32_t w) {
    if (w & kInLeft) {
        playEffect(5);
        m.playChoice = 0;
    }
    if (w & kInRight) {
        playEffect(5);
        m.playChoice = 1;
    }
    const bool unlocked = timeAttackStageUnlocked(taColumn, taRow);
    const bool hasReplay = m.replayTime >= 1;
    if (!unlocked) m.playChoice = 1;
    if (!hasReplay) m.playChoice = 0;
    if (!unlocked && !hasReplay) {
        m.playOpen = false;  // nothing to run or watch here
    } else if (w & kInJump) {
        m.transition = 1;
        playEffect(9);
    }
    if (w & kInAttack) {
        playEffect(9);
        m.playOpen = false;
    }
}

void gridInput(TimeAttackMenu& m, int32_t w) {
    const struct {
        int32_t bit;
        int dRow, dColumn;
    } moves[4] = {{kInUp, -1, 0}, {kInDown, 1, 0}, {kInLeft, 0, -1}, {kInRight, 0, 1}};
    for (const auto& move : moves) {
        if (!(w & move.bit)) continue;
        taRow += move.dRow;
        taColumn += move.dColumn;
        playEffect(5);
        m.reload = true;
    }
    taColumn = wrapInto(taColumn, m.columns);
    taRow = wrapInto(taRow, timeAttackRows(taColumn));
    if (w & kInJump) {
        playEffect(9);
        m.playOpen = true;
    }
    if (w & kInAttack) {
        m.transition += 1;
        playEffect(9);
        m.keepResult = false;
    }
}

void drawGrid(const TimeAttackMenu& m) {
    const uint32_t white = makeColour(255, 255, 255);
    for (int d = 0; d < m.columns; ++d) {
        const int x = 40 + 200 * d;
        setBright(127, 255, 255);
        setBlend(1, d == taColumn ? 255 : 95);
        drawTextSmall(x, 76, kFirstDifficultyText + d);
        for (int k = 0; k < timeAttackRows(d); ++k) {
            const int y = 96 + 20 * k;
            setBlend(1, d == taColumn && k == taRow ? 255 : 95);
            resetBright();
            drawBoxOutline(x, y, x + 160, y + 16, white);
            if (!timeAttackStageUnlocked(d, k)) continue;
            if (timeAttackStageQualified(d, k)) setBright(127, 255, 255);
            drawSmallText(x, y, kStageNames[k]);
        }
    }
}

// A time, or "NO RECORDS" faded when there is none; the fade stays for the
// rest of the frame.
void drawTimeOrNone(int x, int y, int32_t ms) {
    if (ms < 1) {
        setBlend(1, 95);
        drawSmallText(x, y, "NO RECORDS");
        return;
    }
    drawLapTime(x, y, ms);
}

void drawSelection(const TimeAttackMenu& m) {
    setBlend(0, 255);
    setBright(127, 255, 255);
    const bool unlocked = timeAttackStageUnlocked(taColumn, taRow);
    drawSmallText(320, 8, unlocked ? kStageNames[taRow] : "??????????");
    drawTextSmall(480, 8, kFirstDifficultyText + taColumn);
    resetBright();
    drawSmallText(320, 24, "QUALIFY TIME");
    drawSmallText(320, 40, "RECORD TIME");
    drawSmallText(320, 56, "REPLAY TIME");
    setBright(255, 255, 127);
    drawLapTime(480, 24, qualifyingSeconds(stageOf(taColumn, taRow)) * 1000);
    drawTimeOrNone(480, 40, configWord(kCfgStageBest + 18 * taColumn + taRow));
    drawTimeOrNone(480, 56, m.replayTime);
}

void drawMenu(const TimeAttackMenu& m) {
    setBlend(0, 255);
    const float phi = gameRadians(static_cast<double>(m.n), 128.0);
    setBright(159 - truncScaled(gameSin(phi), -32.0), 95, 191 - truncScaled(gameCos(phi), 32.0));
    drawImage(0, 0, kBackdropImage);
    setBright(255, 255, 127);
    drawLargeText(8, 8, "TIME ATTACK MODE");
    resetBright();
    if (m.playOpen) {
        drawSmallText(200, 56, "PLAY");
        drawImage(m.playChoice == 0 ? 184 : 304, 56, kArrowImage);
    }
    drawGrid(m);
    drawSelection(m);
}

}  // namespace

void resetTimeAttackCursor() {
    taRow = 0;
    taColumn = 0;
}

int timeAttackColumns() { return knightmareOffered() ? 3 : 2; }

int timeAttackRows(int column) { return column == 0 ? kEtudeRows : kRows; }

bool timeAttackStageUnlocked(int column, int row) {
    if (column < 0 || column > 2 || row < 0 || row >= timeAttackRows(column)) return false;
    if (column < 2) return clearedBit(5 * column + row / 4);
    if (clearedBit(kKnightmareFirstBit + row)) return true;
    // Clearing the depth also opens area 5 itself.
    return row == kKnightmareArea5Row && clearedBit(kKnightmareFirstBit + kRows - 1);
}

bool timeAttackStageQualified(int column, int row) {
    if (column < 0 || column > 2 || row < 0 || row >= kRows) return false;
    const int32_t best = configWord(kCfgStageBest + 18 * column + row);
    return best > 0 && best < qualifyingSeconds(stageOf(column, row)) * 1000;
}

const char* timeAttackStageName(int row) { return row >= 0 && row < kRows ? kStageNames[row] : ""; }

int runTimeAttackMenu() {
    TimeAttackMenu m;
    m.columns = timeAttackColumns();
    // A remembered cell the grid no longer has starts the menu on the first.
    if (taColumn < 0 || taColumn >= m.columns) taColumn = 0;
    if (taRow < 0 || taRow >= timeAttackRows(taColumn)) taRow = 0;
    for (;;) {
        const int32_t w = readMenuWord();
        if (m.transition >= 1) {
            m.transition += 1;
        } else if (m.previous == 0) {
            if (m.playOpen) playLineInput(m, w);
            else gridInput(m, w);
        }
        if (m.reload) {
            m.replayTime = loadReplay(stageOf(taColumn, taRow));
            m.reload = false;
        }

        drawMenu(m);

        if (kitProcessMessages() == -1) return -1;
        endFrame();
        m.n += 1;
        m.previous = w;
        if (m.transition >= kLeaveFrames) {
            if (!m.keepResult) return -1;
            return stageOf(taColumn, taRow) + kTimeAttackPlaybackCode * m.playChoice;
        }
    }
}

int runStagePicker() {
    const int code = runTimeAttackMenu();
    if (code < 0) return -1;
    return code % kTimeAttackPlaybackCode;
}
