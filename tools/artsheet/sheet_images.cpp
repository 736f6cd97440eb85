/*
 * Loads sheet files and cuts pictures out of them: loadSheets records which sheets were read,
 * cutImage refuses the rest, and paintTransparency makes key-coloured pixels visible.
 */
#include "sheet_images.h"

#include <cstdio>

#include "png_io.h"

bool loadSheets(const std::string& datDir, SheetSet* set) {
  bool any = false;
  for (int s = 0; s < kSheetCount; ++s) {
    if (!sheetLoaded(s)) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/ch%02d.dat", s);
    set->loaded[s] = readSheetFile(datDir + name, &set->sheets[s]);
    // Success needs just one readable sheet, so callers must still check each cutImage result.
    any = any || set->loaded[s];
  }
  return any;
}

bool cutImage(const SheetSet& set, const ImageEntry& e, Canvas* out) {
  if (e.sheet < 0 || e.sheet >= kSheetCount || !set.loaded[e.sheet]) return false;
  *out = set.sheets[e.sheet].sub(e.x, e.y, e.w, e.h);
  return true;
}

void paintTransparency(Canvas& c, uint32_t dark, uint32_t light) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.get(x, y) == kKey) c.setRaw(x, y, ((x / 8 + y / 8) & 1) ? light : dark);
}
