// The whole program: configuration, kit set-up, loading, logo sweep, the
// top-level loop and shutdown. main() picks the SDL backend and calls
// runGame; tests call it on the headless backend.
#pragma once

#include <cstdint>

#include "platform/kit.h"

// 0 after a normal shutdown, -1 when the first-run question was cancelled
// or the kit could not start.
int runGame();

// The kit settings the configuration asks for.
KitSettings kitSettingsFromConfig();
// Brings the kit up as the configuration says; -1 (after a message box)
// when it can not start.
int setUpKit();
// Releases the kit and, when CONFIG asked for it, starts the game again.
// False when that new copy could not be started: this one goes on.
bool shutDownGame();

extern int32_t joypadsAtStart;  // joypads connected when the kit came up
