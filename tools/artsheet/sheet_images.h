// Cutting numbered images out of the sheet files in a game folder, the way
// the game does, for the contact-sheet and strip tools.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "inventory.h"

struct SheetSet {
  Canvas sheets[kSheetCount];
  bool loaded[kSheetCount] = {};
};

bool loadSheets(const std::string& datDir, SheetSet* set);
// The picture of one image (key colour where transparent); false if absent.
bool cutImage(const SheetSet& set, const ImageEntry& e, Canvas* out);
// Shows the key colour as a dark checker so transparency is visible.
void paintTransparency(Canvas& c, uint32_t dark, uint32_t light);
