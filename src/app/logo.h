// The opening logo sweep after the load.
#pragma once

// 64 frames: the logo fades in from under a dark blue veil and out again.
// Returns 0, or -1 when the window was closed.
int logoSweep();
