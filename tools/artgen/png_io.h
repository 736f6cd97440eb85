// Writing and reading the game's sheet files: an 8-bit RGB PNG whose first
// four bytes are replaced by the game's marker.
#pragma once

#include <string>

#include "canvas.h"

extern const unsigned char kSheetMarker[4];

// Encodes with fixed settings so the same picture always gives the same bytes.
bool encodePng(const Canvas& c, std::string* out);
bool decodePng(const std::string& bytes, Canvas* out);
bool writeSheetFile(const std::string& path, const Canvas& c);   // with the marker
bool readSheetFile(const std::string& path, Canvas* out);        // accepts marker or signature
bool writePngFile(const std::string& path, const Canvas& c);     // plain PNG (contact sheets)
bool readFile(const std::string& path, std::string* out);
bool writeWholeFile(const std::string& path, const std::string& bytes);
