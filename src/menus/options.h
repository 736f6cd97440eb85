// The options screen ("GAME CONFIG").
#pragma once

// fromTitle: opened from the title menu (else from the pause menu, where
// the first five lines are locked). 0 nothing that needs a restart changed,
// 1 SCREEN MODE, COLOUR MODE or FRAME CONTROL differs from when the screen
// opened (restart needed), -1 window closed.
int runOptionsMenu(bool fromTitle);
