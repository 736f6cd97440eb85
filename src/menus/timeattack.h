// The time-attack menu: every stage of each difficulty with its qualifying,
// best and replay times. It doubles as the stage editor's stage picker.
#pragma once

#include <cstdint>

// The stage to run (0-59), the stage + 100 to play back its stored replay,
// or -1 when the player backed out; -1 also when the window was closed.
int runTimeAttackMenu();
constexpr int kTimeAttackPlaybackCode = 100;

// The stage editor's picker: the menu as the player sees it; the stage of
// the chosen cell (0-59), or -1 when the player backed out or the window
// was closed.
int runStagePicker();

// The remembered cursor: kept between visits, put on the first cell of
// ETUDE at start-up.
extern int32_t taRow;
extern int32_t taColumn;
void resetTimeAttackCursor();

// The grid: columns offered now (2, or 3 once KNIGHTMARE is unlocked), the
// rows of a column, the cell's stage, its unlock and its qualified mark.
int timeAttackColumns();
int timeAttackRows(int column);
bool timeAttackStageUnlocked(int column, int row);
bool timeAttackStageQualified(int column, int row);
const char* timeAttackStageName(int row);  // "" outside 0-17
