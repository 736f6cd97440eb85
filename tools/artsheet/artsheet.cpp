// artsheet: renders every numbered image of the inventory, each with its
// number, onto PNG pages (transparent areas shown as a dark checker).
//   artsheet <content/art> <game dat folder> <output prefix> [first last]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glyphs.h"
#include "png_io.h"
#include "sheet_images.h"

// Places the pictures in inventory order, left to right in rows, and starts a new page when a row
// no longer fits.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: artsheet <content/art> <dat folder> <output prefix> [first last]\n");
    return 2;
  }
  std::vector<ImageEntry> inv;
  std::string error;
  if (!readInventory(std::string(argv[1]) + "/inventory.tsv", &inv, &error)) {
    std::fprintf(stderr, "artsheet: %s\n", error.c_str());
    return 1;
  }
  SheetSet set;
  if (!loadSheets(argv[2], &set)) {
    std::fprintf(stderr, "artsheet: no sheets in %s\n", argv[2]);
    return 1;
  }
  // The range counts only when both ends are given, and both are included.
  int first = argc > 5 ? std::atoi(argv[4]) : 0, last = argc > 5 ? std::atoi(argv[5]) : 2047;
  const int pageW = 1280, pageH = 960, gap = 6, labelH = 8;
  int page = 0, x = gap, y = gap, rowH = 0;
  Canvas canvas(pageW, pageH, 0x303038);
  // Writes the page and moves the cursor back to the top left, so the caller can go on placing at
  // x, y at once. Numbering starts at 00.
  auto flush = [&]() {
    char name[64];
    std::snprintf(name, sizeof name, "-%02d.png", page++);
    writePngFile(std::string(argv[3]) + name, canvas);
    canvas = Canvas(pageW, pageH, 0x303038);
    x = gap; y = gap; rowH = 0;
  };
  bool dirty = false;
  for (const auto& e : inv) {
    if (e.image < first || e.image > last) continue;
    Canvas pic;
    if (!cutImage(set, e, &pic)) continue;
    int f = 1;
    while (pic.w / f > pageW - 2 * gap || pic.h / f > pageH / 2) ++f;
    if (f > 1) {  // shrink big pictures by sampling
      Canvas small(pic.w / f, pic.h / f);
      // Taking single pixels keeps the key colour exact for paintTransparency below; averaging
      // would blend it into the edges.
      for (int j = 0; j < small.h; ++j)
        for (int i = 0; i < small.w; ++i) small.setRaw(i, j, pic.get(i * f, j * f));
      pic = small;
    }
    paintTransparency(pic, 0x1A1A20, 0x242430);
    std::string label = std::to_string(e.image) + (f > 1 ? " 1/" + std::to_string(f) : "");
    int cellW = std::max(pic.w, labelWidth(label) * 2), cellH = pic.h + labelH * 2;
    // The row wrap must come before the page check, since it moves y down. A cell is at most 480 +
    // 16 high, so it fits on an empty page.
    if (x + cellW > pageW - gap) { x = gap; y += rowH + gap; rowH = 0; }
    if (y + cellH > pageH - gap) { flush(); }
    drawLabel(canvas, x, y, label, 0xFFE080, 2);
    canvas.frame(x - 1, y + labelH * 2 - 3, pic.w + 2, pic.h + 2, 0x5060A0);
    canvas.blit(pic, x, y + labelH * 2 - 2);
    x += cellW + gap;
    rowH = std::max(rowH, cellH);
    dirty = true;
  }
  // Writes the last, partly filled page; if no picture was placed, no page is written.
  if (dirty) flush();
  std::printf("artsheet: %d pages\n", page);
  return 0;
}
