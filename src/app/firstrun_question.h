// The first-run question (full screen or a window), asked before the game's
// window exists. Returns kKitAnswerYes, kKitAnswerNo or kKitAnswerCancel.
#pragma once

int askFirstRunScreenMode();

// The same question in the game's own window, drawn with the kit font and
// answered with the keyboard or a pad. kKitAnswerUnavailable when no window
// could be opened or the font lacks the text.
int askInGameWindow(const char* text, const char* caption);
