// Stand-in pictures: a labelled box per image, coloured by family.
#include <algorithm>

#include "art.h"

// Paints a placeholder for an image: paintStandIn fills and frames the canvas in shades of its
// family's colour, then centres the image number on top. Names match exactly, and an unlisted
// family gets grey.
uint32_t familyColour(const std::string& family) {
  static const std::pair<const char*, uint32_t> table[] = {
      {"hud", 0xC08030},     {"menu", 0x304080},    {"backdrop", 0x283858}, {"rubble", 0x806050},
      {"portrait", 0xA05080}, {"key", 0xD0C040},    {"item", 0x40B0B0},     {"title", 0x8060C0},
      {"spark", 0xF0A040},   {"font_small", 0xE0E0E0}, {"font_large", 0xE0E0E0}, {"player", 0xC04040},
      {"chain", 0xA0A0B0},   {"enemy", 0x60A040},   {"boss", 0x9030A0},     {"tile", 0x607080},
      {"caption", 0x405060}, {"logo", 0xE06020},
  };
  for (auto& [name, colour] : table)
    if (family == name) return colour;
  return 0x808080;
}

Paint paintStandIn(const ImageEntry& e, Canvas& out, const ArtContext&) {
  uint32_t base = familyColour(e.family);
  out.rect(0, 0, out.w, out.h, shade(base, 110));
  // Must follow the fill, which covers the whole canvas and would hide the border.
  out.frame(0, 0, out.w, out.h, shade(base, 300));
  std::string label = std::to_string(e.image);
  // Whole-number division: a height of 64 allows 64 / 9 = 7, capped at 4 below, while a height
  // under 9 gives 0, raised to 1.
  int scale = std::max(1, std::min(out.w / (labelWidth(label) + 4), out.h / 9));
  scale = std::min(scale, 4);
  int lw = labelWidth(label, scale);
  if (lw > out.w - 2) { scale = 1; lw = labelWidth(label, 1); }
  drawLabel(out, (out.w - lw) / 2, (out.h - 5 * scale) / 2, label, 0xFFFFFF, scale);
  return Paint::Drawn;
}
