// Placeholder bodies until this module is written.
#include "platform/images.h"

uint32_t makeColour([[maybe_unused]] int r, [[maybe_unused]] int g, [[maybe_unused]] int b) { return 0; }
int32_t loadMarkedImage([[maybe_unused]] int sheet) { return -1; }
void loadImageCatalogue() {}
int32_t imageHandle([[maybe_unused]] int number) { return -1; }
bool imageSize([[maybe_unused]] int number, [[maybe_unused]] int* w, [[maybe_unused]] int* h) { return false; }
void drawImage([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int32_t spec) {}
void drawImageRotated([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] float scale, [[maybe_unused]] float angle, [[maybe_unused]] int number) {}
void captureScreen() {}
void setBlend([[maybe_unused]] int mode, [[maybe_unused]] int param) {}
void setBright([[maybe_unused]] int r, [[maybe_unused]] int g, [[maybe_unused]] int b) {}
void resetBright() {}
void fadeOverlay([[maybe_unused]] int level) {}
void fillBox([[maybe_unused]] int x1, [[maybe_unused]] int y1, [[maybe_unused]] int x2, [[maybe_unused]] int y2, [[maybe_unused]] uint32_t colour) {}
void drawBoxOutline([[maybe_unused]] int x1, [[maybe_unused]] int y1, [[maybe_unused]] int x2, [[maybe_unused]] int y2, [[maybe_unused]] uint32_t colour) {}
void drawLine([[maybe_unused]] int x1, [[maybe_unused]] int y1, [[maybe_unused]] int x2, [[maybe_unused]] int y2, [[maybe_unused]] uint32_t colour) {}
void drawCircleOutline([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int r, [[maybe_unused]] uint32_t colour) {}
