// Head-up display pieces, keys, items, rubble, sparks and the chain.
#include <cmath>

#include "art.h"
#include "palette.h"

void tileKeyShape(Canvas& c, float cx, float top, float scale, uint32_t col);

namespace {

// Small bitmap-font text stamped into a picture (for the HUD labels).
void stampText(Canvas& c, const ArtContext& ctx, int x, int y, const std::string& text, uint32_t top, uint32_t bottom,
               int advance = 10) {
  // The letters go on a scratch canvas as large as c, so the ink outline forms round the text
  // alone and not round what c already holds.
  Canvas t(c.w, c.h);
  for (char ch : text) {
    // A character without a glyph draws nothing but still moves x on, which leaves a gap of normal
    // width.
    auto it = ctx.smallGlyphs.find(ch);
    if (it != ctx.smallGlyphs.end()) {
      const Grid& g = it->second;
      // A set pixel takes its colour from its row: the mix weight is 0 in row 0, 128 in row 5 and
      // 230 in row 9, a vertical fade from the top to the bottom colour.
      for (int j = 0; j < static_cast<int>(g.size()); ++j)
        for (int i = 0; i < static_cast<int>(g[j].size()); ++i)
          if (g[j][i] == '#') t.set(x + i, y + j, mix(top, bottom, j * 256 / 10));
    }
    // A space takes half a step, rounded down: 5 pixels for the default advance of 10. With the
    // advance of 9 used for STAGE, the letters start at x 1, 10, 19, 28 and 37.
    x += ch == ' ' ? advance / 2 : advance;
  }
  t.outline(pal::ink);
  c.blit(t, 0, 0, true);
}

// A 3x5 pixel word for tiny labels (FPS meter).
void tinyText(Canvas& c, int x, int y, const std::string& s, uint32_t col) {
  Canvas t(c.w, c.h);
  drawLabel(t, x, y, s, col);
  t.outline(pal::ink);
  c.blit(t, 0, 0, true);
}

// Paints a kite whose widest points lie 0.2 r above the centre, then lays a lighter upper-right
// facet and a darker lower-left one over it, so the full shape has to come first. With r 12 at
// (16, 17) the tips are at y 5 and 29 and the highlight lands on (12, 12).
void gem(Canvas& c, float cx, float cy, float r, uint32_t colour) {
  Canvas g(c.w, c.h);
  g.polygon({{cx, cy - r}, {cx + r, cy - r * 0.2f}, {cx, cy + r}, {cx - r, cy - r * 0.2f}}, colour);
  g.polygon({{cx, cy - r}, {cx + r, cy - r * 0.2f}, {cx, cy - r * 0.2f}}, mix(colour, 0xFFFFFF, 150));
  g.polygon({{cx - r, cy - r * 0.2f}, {cx, cy - r * 0.2f}, {cx, cy + r}}, shade(colour, 170));
  g.set(static_cast<int>(cx - r * 0.3f), static_cast<int>(cy - r * 0.4f), 0xFFFFFF);
  g.outline(pal::ink);
  c.blit(g, 0, 0, true);
}

// The bar's top edge spans x 2 to 8 and its bottom edge 0 to 6. Both are 6 wide, so bars set 6
// pixels apart meet edge to edge despite the slant. The ink shape goes down first and shows as a
// border round the smaller inner one.
void healthCell(Canvas& c, uint32_t fill, uint32_t light, bool empty) {
  // 8x16 cell, drawn every 6 pixels: a slanted bar.
  c.polygon({{2, 2}, {8, 2}, {6, 14}, {0, 14}}, pal::ink);
  // An empty cell uses a fixed dark fill and gets no highlights, so fill and light are ignored and
  // image 6 can pass zeros.
  if (empty) {
    c.polygon({{3, 3}, {7, 3}, {5, 13}, {1, 13}}, 0x2A2440);
    return;
  }
  c.polygon({{3, 3}, {7, 3}, {5, 13}, {1, 13}}, fill);
  c.line(3, 3, 6, 3, light);
  c.line(3, 4, 2, 9, light);
}

void paintKeyIcon(Canvas& c, int kind) {
  // Drawn every 16 pixels in the HUD: a slim upright key.
  tileKeyShape(c, 16, 3, 1.15f, keyColour(kind));
}

// t runs from 0 in frame 0 to 1 in frame 7, and sizes, distances and colour weights follow from
// it. Family 0 is the embers, 1 the star, and any other value gets the orb.
void spark(Canvas& c, int family, int frame) {
  // Eight frames of a spark, drawn additively: dark pixels add little.
  float t = frame / 7.0f;
  float cx = 16, cy = 16;
  if (family == 0) {  // warm ember burst: bright core that scatters into flecks
    float r = 3 + 10 * t;
    int n = 8;
    for (int k = 0; k < n; ++k) {
      float a = k * 6.2832f / n + (k % 2) * 0.3f;
      float x = cx + r * std::cos(a), y = cy + r * std::sin(a) * 0.9f;
      float s = 3.5f * (1 - t) + 0.8f;
      c.disc(x, y, s, mix(0xFFE0A0, 0x802008, static_cast<int>(t * 256)));
      c.disc(x, y, s * 0.5f, mix(0xFFFFFF, 0xC04010, static_cast<int>(t * 256)));
    }
    float core = 7 * (1 - t);
    if (core > 0.5f) { c.disc(cx, cy, core, 0xFFA040); c.disc(cx, cy, core * 0.6f, 0xFFF0C0); }
  } else if (family == 1) {  // cold star: a four-pointed glint that turns and fades
    // The star turns 1.6 radians over the eight frames, just over a quarter turn, so with four
    // points the last frame stands almost as the first did, at half the length.
    float a0 = t * 1.6f;
    float len = 14 * (1 - t * 0.5f), w = 3.2f * (1 - t) + 0.8f;
    uint32_t col = mix(0xC8E8FF, 0x2040A0, static_cast<int>(t * 230));
    for (int k = 0; k < 4; ++k) {
      float a = a0 + k * 1.5708f;
      c.polygon({{cx + len * std::cos(a), cy + len * std::sin(a)}, {cx + w * std::cos(a + 1.5708f), cy + w * std::sin(a + 1.5708f)},
                 {cx + w * std::cos(a - 1.5708f), cy + w * std::sin(a - 1.5708f)}}, col);
    }
    c.disc(cx, cy, 4 * (1 - t) + 1, mix(0xFFFFFF, 0x4060C0, static_cast<int>(t * 256)));
  } else {  // violet orb: an arcane bubble that swells into a ring and fades
    float r = 4 + 10 * t;
    uint32_t rim = mix(0xF8C8FF, 0x501878, static_cast<int>(t * 240));
    // The fill appears in frames 0 to 3, the last with a weight of 214. Stopping at t 0.5 keeps t
    // * 500 below 250.
    if (t < 0.5f) c.disc(cx, cy, r - 1, mix(0xC060F0, 0x401060, static_cast<int>(t * 500)));
    c.ellipseRing(cx, cy, r, r, 2.6f - t, rim);
    if (t < 0.7f) c.disc(cx, cy, 3.0f * (1 - t), 0xFFFFFF);
  }
}

void rubblePiece(Canvas& c, int variant) {
  // The seed depends on variant alone, 3 for variant 0 and 20 for variant 1, so a piece keeps its
  // shape from one run to the next.
  Rng rng(static_cast<uint32_t>(variant * 17 + 3));
  float cx = c.w / 2.0f, cy = c.h / 2.0f, r = c.w / 2.0f - 1.5f;
  std::vector<Pt> p;
  for (int k = 0; k < 6; ++k) {
    float a = k * 1.0472f + rng.range(30) * 0.01f;
    float rr = r * (0.65f + rng.range(35) * 0.01f);
    p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  uint32_t base = variant % 3 == 0 ? pal::stone2 : variant % 3 == 1 ? pal::brick2 : pal::stone1;
  c.polygon(p, base);
  c.rimShade(1, 1, 150, 330);
  c.outline(pal::ink);
}

}  // namespace

// Picks the picture by image number alone. Shared means that nothing is painted because the pixels
// belong to another image's picture, and Unhandled that the number has no painter here.
Paint paintHud(const ImageEntry& e, Canvas& c, const ArtContext& ctx) {
  const uint32_t labelTop = 0xFFE8B0, labelBottom = 0xE09040;  // torch-gold labels
  switch (e.image) {
    case 1:  // labels of the health and boss gauges
      c.polygon({{0, 2}, {78, 2}, {74, 14}, {0, 14}}, 0x1A1430);
      c.polygon({{0, 18}, {78, 18}, {74, 30}, {0, 30}}, 0x1A1430);
      stampText(c, ctx, 3, 1, "LIFE", labelTop, labelBottom);
      stampText(c, ctx, 3, 17, "BOSS", 0xFFC0D0, 0xD04060);
      c.hline(46, 72, 8, 0x6050A0);
      c.hline(46, 72, 24, 0x6050A0);
      return Paint::Drawn;
    case 2:  // lives and time labels
      stampText(c, ctx, 1, 1, "REST", labelTop, labelBottom);
      stampText(c, ctx, 1, 17, "TIME", labelTop, labelBottom);
      return Paint::Drawn;
    case 3:
      gem(c, 8, 8, 6.5f, 0x40E0F0);
      return Paint::Drawn;
    case 5: healthCell(c, 0xF04868, 0xFFB8C8, false); return Paint::Drawn;
    case 6: healthCell(c, 0, 0, true); return Paint::Drawn;
    case 7: healthCell(c, 0xFFB030, 0xFFF0A0, false); return Paint::Drawn;
    case 8: {  // over the frame-rate digits: the decimal point and "FPS"
      c.rect(3, 11, 2, 2, 0xFFFF80);
      c.frame(2, 10, 4, 4, pal::ink);
      tinyText(c, 31, 6, "FPS", 0xFFFF80);
      return Paint::Drawn;
    }
    case 9: stampText(c, ctx, 1, 1, "KEYS", labelTop, labelBottom); return Paint::Drawn;
    case 10: stampText(c, ctx, 1, 1, "AREA", labelTop, labelBottom); return Paint::Drawn;
    case 11: stampText(c, ctx, 1, 1, "GEMS", labelTop, labelBottom); return Paint::Drawn;
    case 12: stampText(c, ctx, 1, 1, "LAPS", labelTop, labelBottom); return Paint::Drawn;
    case 13: stampText(c, ctx, 1, 1, "STAGE", labelTop, labelBottom, 9); return Paint::Drawn;
    case 14: {  // guarded hit: a shield with a glint
      Canvas t(32, 16);
      t.polygon({{10, 1}, {22, 1}, {22, 8}, {16, 15}, {10, 8}}, 0xE8ECFF);
      t.polygon({{16, 1}, {22, 1}, {22, 8}, {16, 15}}, 0xB0B8E0);
      t.vline(16, 2, 13, 0x8088C0);
      t.outline(pal::ink);
      c.blit(t, 0, 0, true);
      // These glints are drawn on c after the blit, so they get no ink outline, unlike the shield.
      c.hline(2, 7, 4, 0xFFFFFF); c.hline(25, 30, 4, 0xFFFFFF);
      c.hline(3, 7, 9, 0xE0E8FF); c.hline(25, 29, 9, 0xE0E8FF);
      return Paint::Drawn;
    }
    case 30: return Paint::Shared;  // left part of image 8
    case 15:  // target marker of falling attacks
      c.ellipseRing(16, 16, 14, 14, 2.5f, 0xF0F0FF);
      c.ellipseRing(16, 16, 7, 7, 2, 0xF0F0FF);
      c.rect(15, 0, 2, 8, 0xF0F0FF); c.rect(15, 24, 2, 8, 0xF0F0FF);
      c.rect(0, 15, 8, 2, 0xF0F0FF); c.rect(24, 15, 8, 2, 0xF0F0FF);
      return Paint::Drawn;
    case 45:  // translucent key tray
      c.rect(0, 4, 128, 26, 0x141028);
      c.frame(0, 4, 128, 26, 0x6858A8);
      c.hline(1, 126, 5, 0x9888D0);
      for (int x = 4; x < 124; x += 8) c.set(x, 28, 0x4A3C80);
      return Paint::Drawn;
    case 51: case 52: {  // stage clock and its alarm picture
      bool alarm = e.image == 52;
      uint32_t face = alarm ? 0xFF6050 : 0xF0E8D0;
      c.disc(8, 9, 6.5f, face);
      c.ellipseRing(8, 9, 6.5f, 6.5f, 1.5f, alarm ? 0xFFD040 : pal::brass2);
      c.rect(7, 0, 3, 2, pal::brass2);
      c.vline(8, 5, 9, pal::ink);
      c.hline(8, 11, 9, pal::ink);
      if (alarm) { c.line(0, 2, 2, 0, 0xFFFF80); c.line(15, 2, 13, 0, 0xFFFF80); }
      c.outline(pal::ink);
      return Paint::Drawn;
    }
    case 17: case 18: case 19: case 20: case 21: case 22: case 23:
      rubblePiece(c, e.image - 17);
      return Paint::Drawn;
    case 512: {  // chain tip: a barbed silver weight
      Canvas t(32, 32);
      t.polygon({{16, 3}, {26, 16}, {16, 29}, {6, 16}}, 0xB8C4DC);
      t.polygon({{16, 3}, {26, 16}, {16, 16}}, 0xF0F4FF);
      t.polygon({{6, 16}, {16, 16}, {16, 29}}, 0x6C7898);
      t.disc(16, 16, 3, 0xA040E0);
      t.set(15, 15, 0xF0D0FF);
      t.outline(pal::ink);
      c.blit(t, 0, 0, true);
      return Paint::Drawn;
    }
    case 513:  // dark halo under the links
      c.disc(8, 8, 4.5f, 0x241838);
      return Paint::Drawn;
    case 514:  // one silver link
      c.ellipseRing(8, 8, 3.5f, 2.6f, 1.4f, 0xD8E0F0);
      c.set(6, 7, 0xFFFFFF);
      return Paint::Drawn;
    default: break;
  }
  if (e.image >= 32 && e.image <= 38) { paintKeyIcon(c, e.image - 32); return Paint::Drawn; }
  // Three families of eight frames fill images 64 to 87: image 75 is offset 11, so family 1, frame
  // 3.
  if (e.image >= 64 && e.image <= 87) { spark(c, (e.image - 64) / 8, (e.image - 64) % 8); return Paint::Drawn; }
  return Paint::Unhandled;
}

// Cases that end in break leave their picture in o for the shared shading, outline and blit after
// the switch. The gems and the crystal return early because they bring their own outline.
Paint paintItem(const ImageEntry& e, Canvas& c, const ArtContext&) {
  Canvas o(c.w, c.h);
  switch (e.image) {
    case 39:  // gem
      gem(c, 16, 17, 12, 0x40D8F0);
      return Paint::Drawn;
    case 40:  // roast meat on the bone
      o.ellipse(18, 18, 11, 9, 0x9A4A2A);
      o.ellipse(16, 16, 8, 6, 0xC06A3C);
      o.set(13, 13, 0xF0B080); o.set(14, 13, 0xF0B080);
      o.thickLine(6, 26, 10, 22, 3, 0xF0E8D8);
      o.disc(5, 27, 2.5f, 0xF0E8D8); o.disc(7, 29, 2.5f, 0xF0E8D8);
      break;
    case 41:  // kind 0: a black rose (no effect)
      o.thickLine(16, 30, 16, 16, 2, 0x2C5A3A);
      o.polygon({{16, 22}, {22, 18}, {20, 24}}, 0x2C5A3A);
      o.disc(16, 12, 7, 0x6A1028);
      o.ellipseRing(16, 12, 7, 7, 1.5f, 0xA02040);
      o.ellipseRing(16, 12, 3.5f, 3.5f, 1, 0xC03050);
      break;
    case 42:  // diamond: a big white brilliant
      gem(c, 16, 17, 14, 0xF0F4FF);
      return Paint::Drawn;
    case 43:  // clock: a brass pocket watch
      o.disc(16, 18, 12, pal::brass1);
      o.disc(16, 18, 9.5f, 0xF4ECD8);
      o.rect(14, 3, 4, 4, pal::brass2);
      o.vline(16, 11, 18, pal::ink);
      o.hline(16, 21, 18, pal::ink);
      // Twelve hour marks at 30 degree steps. The cast cuts towards zero, so 6.93 becomes 6 and
      // -6.93 becomes -6, and the ring stays even about the centre.
      for (int k = 0; k < 12; ++k) o.set(16 + static_cast<int>(8 * std::cos(k * 0.5236f)), 18 + static_cast<int>(8 * std::sin(k * 0.5236f)), 0x806040);
      o.set(11, 12, 0xFFFFFF);
      break;
    case 44: {  // kind 5: the boss's heart crystal that ends the area
      // The halo is built from discs that shrink from radius 30 to 21 while the bayer4 limit rises
      // from 1 to 10, so the dots grow denser inwards. Smaller discs come later and overwrite with
      // a higher mix weight, 20 at the rim and 200 at radius 21.
      for (int r = 30; r > 20; --r)
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            if (dx * dx + dy * dy < r * r && bayer4(x, y) < (31 - r)) o.set(x, y, mix(0x201060, 0xA060FF, (31 - r) * 20));
          }
      // The crystal has its own canvas so that the ink follows its edge and not the dots of the
      // halo.
      Canvas g(64, 64);
      g.polygon({{32, 6}, {50, 26}, {32, 58}, {14, 26}}, 0xC070FF);
      g.polygon({{32, 6}, {50, 26}, {32, 26}}, 0xF0D0FF);
      g.polygon({{14, 26}, {32, 26}, {32, 58}}, 0x7030B0);
      g.polygon({{22, 26}, {32, 14}, {42, 26}, {32, 44}}, 0xE8B0FF);
      g.set(28, 16, 0xFFFFFF); g.set(29, 16, 0xFFFFFF); g.set(28, 17, 0xFFFFFF);
      g.outline(pal::ink);
      o.blit(g, 0, 0, true);
      c.blit(o, 0, 0, true);
      return Paint::Drawn;
    }
    case 46:  // poison: a green flask with a skull mark
      o.ellipse(16, 20, 10, 10, 0x40B040);
      o.rect(13, 4, 6, 8, 0xA0C8C0);
      o.rect(12, 3, 8, 2, pal::wood1);
      o.ellipse(13, 17, 3, 3, 0x90F080);
      o.disc(16, 21, 3.5f, 0xF0F0E0);
      o.set(15, 21, pal::ink); o.set(17, 21, pal::ink);
      break;
    case 47: {  // rival boss's remaining life: a masked face emblem
      o.polygon({{16, 3}, {27, 9}, {25, 24}, {16, 30}, {7, 24}, {5, 9}}, 0xE8E4F0);
      o.polygon({{16, 3}, {27, 9}, {25, 24}, {16, 30}}, 0xB8B0D0);
      o.rect(9, 13, 5, 3, pal::ink); o.rect(18, 13, 5, 3, pal::ink);
      o.set(11, 14, 0xFF3050); o.set(20, 14, 0xFF3050);
      o.vline(16, 4, 29, 0x9088B0);
      break;
    }
    default: return Paint::Unhandled;
  }
  // Shading comes before the outline, so the ink line itself is not shaded.
  o.rimShade(1, 1, 170, 300);
  o.outline(pal::ink);
  c.blit(o, 0, 0, true);
  return Paint::Drawn;
}
