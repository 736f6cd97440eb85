// The software rasteriser under the image calls: copies, mirrored copies,
// scaled and rotated copies, boxes, lines and circles into the kit's
// 640x480 framebuffer, through the current blend mode and draw brightness.
// All arithmetic is integer (rotations use a fixed-point inverse map built
// from our own sine), so every machine produces the same pixels.
#pragma once

#include <cstdint>

// A rectangle of pixels to draw from: 0xAARRGGBB, alpha 0 transparent.
// partialAlpha is false when every alpha is 0 or 255 (colour-keyed art),
// which lets the copy loops skip the blending arithmetic.
struct RenderSource {
    const uint32_t* pixels;
    int32_t stride;
    int32_t w;
    int32_t h;
    bool partialAlpha;
};

// The blend pair in force (0 none, 1 alpha, 2 additive, 3 subtractive; the
// parameter 0..255) and the draw brightness per channel (255 = unchanged).
extern int32_t blendMode;
extern int32_t blendParam;
extern int32_t brightR;
extern int32_t brightG;
extern int32_t brightB;
// How many times the blend pair actually changed (setBlend skips repeats).
extern int64_t blendChanges;
// Draw with the plain one-pixel loops instead of the SSE2 ones (tests
// compare both; they must give the same pixels).
extern bool renderPlainLoopsOnly;
// Leave the framebuffer alone: every draw call still runs up to its pixel
// loops, so the game draws (and takes its random numbers) exactly as it
// would, but no pixel is written. For tools that want only the game state,
// such as the run finder, where drawing is most of the cost.
extern bool renderSkipPixels;

void renderCopy(int x, int y, const RenderSource& src, bool mirror);
// Centred at (x, y), scaled and rotated clockwise on screen by angle
// radians; nearest sampling. Negative scales turn the picture half round;
// scales that are not finite or below 1/10000 in size draw nothing.
void renderRotated(int x, int y, double scale, double angle, const RenderSource& src);
void renderFill(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour);
void renderPlot(int x, int y, uint32_t colour);

// Deterministic sine and cosine (same bits on every IEEE machine).
bool renderSinCos(double angle, double* s, double* c);
