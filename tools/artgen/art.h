// Shared state of the art generator and the painter of each image family.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "glyphs.h"
#include "inventory.h"

struct ArtContext {
  std::string contentDir;
  std::vector<ImageEntry> inventory;
  std::map<char, Grid> smallGlyphs;
  std::map<char, Grid> largeGlyphs;
  std::map<std::string, Grid> sprites;
  bool standIn = false;  // draw every image as a labelled box
};

enum class Paint { Drawn, Shared, Unhandled };

// A painter fills `out` (already sized to the image, key coloured) or says
// the image shares its pixels with another image it overlaps (Shared).
using Painter = Paint (*)(const ImageEntry& e, Canvas& out, const ArtContext& ctx);

// The painter for a family name, or nullptr.
Painter painterFor(const std::string& family);

// Family painters (one source file each).
Paint paintStandIn(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintSmallFont(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintLargeFont(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintPlayer(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintHud(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintItem(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintScenery(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintCaption(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintMachine(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintPortrait(const ImageEntry& e, Canvas& out, const ArtContext& ctx);
Paint paintTile(const ImageEntry& e, Canvas& out, const ArtContext& ctx);

// The start-up picture (sheet 19), drawn whole.
void paintLoadingScreen(Canvas& sheet, const ArtContext& ctx);
// Colour that marks a family on stand-ins and contact sheets.
uint32_t familyColour(const std::string& family);
