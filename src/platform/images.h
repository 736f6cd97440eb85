// Image catalogue and drawing primitives. Images are numbered 0..2048; a
// spec is an image number with bit 14 (kMirror) for a left-right mirror.
#pragma once

#include <cstdint>

constexpr int kImageCount = 2049;
constexpr int kCaptureImage = 2048;
constexpr int32_t kMirror = 0x4000;

// Colour value: 0x00RRGGBB.
uint32_t makeColour(int r, int g, int b);

int32_t loadMarkedImage(int sheet);  // handle or -1
void loadImageCatalogue();
int32_t imageHandle(int number);     // entry of the ImageTable
bool imageSize(int number, int* w, int* h);

void drawImage(int x, int y, int32_t spec);
void drawImageRotated(int x, int y, float scale, float angle, int number);
void captureScreen();
void setBlend(int mode, int param);  // 0 none, 1 alpha, 2 additive, 3 subtractive
void setBright(int r, int g, int b);
void resetBright();
void fadeOverlay(int level);

// Boxes take exclusive end coordinates.
void fillBox(int x1, int y1, int x2, int y2, uint32_t colour);
void drawBoxOutline(int x1, int y1, int x2, int y2, uint32_t colour);
void drawLine(int x1, int y1, int x2, int y2, uint32_t colour);
void drawCircleOutline(int x, int y, int r, uint32_t colour);
