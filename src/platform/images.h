// Image catalogue and drawing primitives. Images are numbered 0..2048; a
// spec is an image number with bit 14 (kMirror) for a left-right mirror.
#pragma once

#include <cstdint>
#include <string>

constexpr int kImageCount = 2049;
constexpr int kCaptureImage = 2048;
constexpr int32_t kMirror = 0x4000;

// The image files dat/ch00.dat .. dat/ch19.dat are PNG files whose first
// four bytes (the start of the PNG signature) are replaced by this marker.
// The art generator writes it; every load puts it back.
constexpr int kSheetCount = 20;
constexpr uint8_t kImageMarker[4] = {'T', 'O', 'V', 'A'};
constexpr uint8_t kPngSignatureStart[4] = {0x89, 'P', 'N', 'G'};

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

// --- Handles -------------------------------------------------------------
// A handle names a picture: a loaded sheet, a rectangle cut from one (sharing
// its pixels) or the capture screen. 0 and -1 name nothing and draw nothing.
void drawImageHandle(int x, int y, int32_t handle);  // top-left, transparent
bool handleSize(int32_t handle, int* w, int* h);
// Handle of a rectangle of an image; -1 when the image is gone or the
// rectangle is not inside it.
int32_t deriveImage(int32_t handle, int x, int y, int w, int h);
// Frees a picture. Deleting a sheet also ends every rectangle cut from it.
void deleteImage(int32_t handle);
// A new picture from 0xAARRGGBB pixels (alpha 0 transparent), or -1.
int32_t createImage(int w, int h, const uint32_t* argb);

// --- Start-up catalogue --------------------------------------------------
// Folder that holds dat/ (default: the working directory). Tests and tools
// point it at a game folder.
void setImageFolder(const std::string& folder);
std::string sheetPath(int sheet);  // "" for sheets without a file
// The loading screen: the loader hands over sheet 19 as its backdrop and
// asks for a refresh after every sheet it loads and every image it cuts.
using LoadingBackgroundHook = void (*)(int32_t handle);
using LoadingRefreshHook = void (*)();
void setLoadingHooks(LoadingBackgroundHook background, LoadingRefreshHook refresh);
// Sets one entry of the ImageTable (tests and tools that build pictures).
void setImageEntry(int number, int32_t handle);
// Frees every picture and empties the ImageTable (tests).
void resetImageCatalogue();
// Number of images the cut table names (the SpriteCutTable rows expanded).
int spriteCutCount();
