// The loading screen shown while the images load: a backdrop (the start-up
// picture once the image loader has it) and a spinner line of text.
#pragma once

#include <cstdint>

// Handle of the start-up picture, set by the image loader; 0 while none.
extern int32_t loadingBackground;
extern int32_t lastLoadingRefreshMs;

// The image loader hands over its start-up picture through this.
void setLoadingBackground(int32_t handle);

// Redraws and presents the loading screen when at least 16 ms passed since
// the last refresh; otherwise does nothing.
void refreshLoadingScreen();
