// Pixel-art text grids: glyph sources of the bitmap fonts, and a tiny
// built-in 3x5 label font for the contact sheets and stand-in boxes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

using Grid = std::vector<std::string>;  // rows of characters; '.' is empty

// Reads "= X" headed grids from a text file (lines starting "//" are comments).
bool readGlyphFile(const std::string& path, std::map<char, Grid>* out, std::string* error);
// Scale2x (EPX) enlargement of a one-bit grid: smooth diagonals when doubled.
Grid scale2x(const Grid& g);
// Reads a palette-coded sprite grid: "name:" header lines followed by rows;
// used by the hand-drawn sprites.
bool readSpriteFile(const std::string& path, std::map<std::string, Grid>* out, std::string* error);

// Draws text with the 3x5 label font at (x, y); scale enlarges the pixels.
void drawLabel(Canvas& c, int x, int y, const std::string& text, uint32_t colour, int scale = 1);
int labelWidth(const std::string& text, int scale = 1);
