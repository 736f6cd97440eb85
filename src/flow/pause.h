// The pause menu over the frozen stage.
#pragma once

// Cursor positions, which are also the results.
constexpr int kPauseQuit = 0;
constexpr int kPauseContinue = 1;
constexpr int kPauseRetry = 2;
constexpr int kPauseConfig = 3;

// 0 quit confirmed, 1 continue, 2 retry confirmed, -1 window closed.
int runPauseMenu();
