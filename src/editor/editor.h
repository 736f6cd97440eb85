// The built-in stage editor.
#pragma once

int runStageEditor();  // 0, -1

// The size dialog for a new map: the keys choose columns and rows of
// screens, JUMP makes the empty map. 0, or -1 when the window was closed.
int newMapDialog();

// True when (px, py) lies strictly inside the square of half-size r around
// (cx, cy).
bool inSquare(int px, int py, int cx, int cy, int r);

// The stage picker the editor opens with (the time-attack menu); tests put
// their own in. It returns a stage 0-59, or a negative value to leave.
struct StageEditorScreens {
    int (*picker)();
};
extern StageEditorScreens stageEditorScreens;
void restoreStageEditorScreens();
