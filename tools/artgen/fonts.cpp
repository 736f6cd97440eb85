// The two bitmap fonts, drawn from the text grids in content/art/glyphs.
// Glyphs are near-white so the game's brightness tints colour them.
#include <algorithm>

#include "art.h"

namespace {

const uint32_t kEdge = 0x140E26;
constexpr int kQuestionImage = 175;

void stampGrid(Canvas& out, const Grid& g, int ox, int oy, uint32_t top, uint32_t bottom) {
  int h = static_cast<int>(g.size());
  for (int y = 0; y < h; ++y) {
    uint32_t c = mix(top, bottom, h > 1 ? y * 256 / (h - 1) : 0);
    for (int x = 0; x < static_cast<int>(g[y].size()); ++x)
      if (g[y][x] == '#') out.set(ox + x, oy + y, c);
  }
}

// The flash picture items blink to: a bright four-pointed glint.
void drawFlash(Canvas& out) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int dx = std::abs(2 * x - 15), dy = std::abs(2 * y - 15);  // distances in half pixels
      int d = dx + dy, m = std::min(dx, dy);
      if (d <= 7) out.set(x, y, 0xFFFFFF);
      else if (d <= 11) out.set(x, y, 0xFFF6C8);
      else if (m <= 1 && std::max(dx, dy) <= 15) out.set(x, y, 0xFFE890);
      else if (m <= 3 && std::max(dx, dy) <= 9) out.set(x, y, 0xFFD060);
    }
}

}  // namespace

Paint paintSmallFont(const ImageEntry& e, Canvas& out, const ArtContext& ctx) {
  char code = static_cast<char>(e.image - 128);
  if (code == '@') { drawFlash(out); return Paint::Drawn; }
  // The cell of "?" holds the minus sign of numbers; the question mark has
  // a cell of its own.
  if (e.image == kQuestionImage) code = '?';
  else if (code == '?') code = '-';
  auto it = ctx.smallGlyphs.find(code);
  if (it == ctx.smallGlyphs.end()) return Paint::Unhandled;
  stampGrid(out, it->second, 1, 2, 0xFFFFFF, 0xB4BCDC);
  out.outline(kEdge);
  return Paint::Drawn;
}

Paint paintLargeFont(const ImageEntry& e, Canvas& out, const ArtContext& ctx) {
  char code = static_cast<char>(e.image - 159);
  auto it = ctx.largeGlyphs.find(code);
  if (it == ctx.largeGlyphs.end()) it = ctx.smallGlyphs.find(code);
  if (it == ctx.smallGlyphs.end()) return Paint::Unhandled;
  Grid big = scale2x(it->second);
  stampGrid(out, big, 3, 4, 0xFFFFFF, 0xC8C0E8);
  // A darker lower band gives the letters weight.
  for (int y = 17; y < 26; ++y)
    for (int x = 0; x < out.w; ++x)
      if (out.opaque(x, y)) out.set(x, y, mix(out.get(x, y), 0x9088C0, (y - 16) * 14));
  // Bright top edge.
  for (int x = 0; x < out.w; ++x)
    for (int y = 0; y < out.h; ++y)
      if (out.opaque(x, y)) { if (!out.opaque(x, y - 1)) out.set(x, y, 0xFFFFFF); }
  out.outline(kEdge);
  return Paint::Drawn;
}
