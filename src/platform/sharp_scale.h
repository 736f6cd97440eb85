// The picture fitted to a size between 1x and 2x with crisp pixels, drawn
// by the processor for SDL's software renderer (a graphics card does the
// same with a nearest and a smooth texture step). The result is what
// scaling the picture up by a whole multiple with nearest pixels and then
// smoothly down to the size would give: pixels stay sharp, and only the
// seams between them are blended, so no row or column comes out thicker
// than its neighbours.
#pragma once

#include <cstdint>
#include <vector>

struct SharpScaler {
    int dstW = 0, dstH = 0, stepScale = 0;
    // Per output column and row: the two source pixels and the second's
    // weight out of 256.
    std::vector<int32_t> x0, x1, y0, y1;
    std::vector<uint16_t> wx, wy;
    // Two source rows already scaled across, and which rows they are: each
    // source row is scaled across once, then copied or blended down.
    std::vector<uint32_t> rowA, rowB;
    int rowAIs = -1, rowBIs = -1;
};

// Makes the tables for a 640x480 source (no-op when they are already so).
void prepareSharpScaler(SharpScaler& s, int dstW, int dstH, int stepScale);
// src: 640x480 pixels 0x00RRGGBB; dst: dstW x dstH with a row pitch in pixels.
void sharpScale(SharpScaler& s, const uint32_t* src, uint32_t* dst, int dstPitch);
