// Text drawn at build time with FreeType (faces found through fontconfig):
// the dialogue captions in the Japanese Gothic face and the logo lettering.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

struct Coverage {
  int w = 0, h = 0;
  std::vector<uint8_t> a;  // 0..255
  int at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[size_t(y) * w + x]; }
};

// Path of the font file fontconfig picks for a family name, or "".
std::string findFontFile(const std::string& family);
// Renders UTF-8 text at the pixel size; the baseline sits at `ascent` rows.
bool renderText(const std::string& fontFile, int pixelSize, const std::string& utf8, Coverage* out, int* ascent);
// Draws coverage into the canvas at (x, y): a hard-edged `edge` border of
// `edgeWidth` pixels around the ink, the ink itself blended towards `edge`
// only (never towards the transparent key), filled top-to-bottom with a
// gradient.
void stampCoverage(Canvas& c, const Coverage& cov, int x, int y, uint32_t top, uint32_t bottom, uint32_t edge, int edgeWidth);
