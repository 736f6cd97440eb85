// Scenery tiles: breakable objects and background decoration.
#include <cmath>

#include "art.h"
#include "palette.h"

// Repeated by hand from tiles.cpp, so a signature changed on one side alone would surface at link
// time rather than when compiling.
void tileStoneTexture(Canvas& c, uint32_t seed);
void tileBrickTexture(Canvas& c, uint32_t seed);
void tileSteelTexture(Canvas& c, uint32_t seed);
void tileEarthTexture(Canvas& c, uint32_t seed);

namespace {

// Each of the count cracks starts in the middle half of the cell and sends out three branches in
// random directions. The seed fixes the whole pattern.
void cracks(Canvas& c, uint32_t seed, int count, uint32_t col) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    int x = 16 + rng.range(32), y = 16 + rng.range(32);
    for (int k = 0; k < 3; ++k) {
      int dx = rng.range(3) - 1, dy = rng.range(3) - 1;
      // A direction of (0, 0) would leave the branch on one spot, so it is turned into a step to
      // the right.
      if (!dx && !dy) dx = 1;
      int px = x, py = y;
      // The bound is drawn again on each pass: the first 10 steps always run, after which the
      // branch may stop at any step, with 19 pixels as the longest. Each test also uses up a
      // random number, so changing it alters the branches that follow.
      for (int s = 0; s < 10 + rng.range(10); ++s) {
        c.set(px, py, col);
        px += dx; py += dy;
        if (rng.range(3) == 0) px += rng.range(3) - 1;
      }
    }
  }
}

// Last step for a finished object. It changes obj itself, adding the ink rim on the object's own
// layer before laying it over c.
void outlined(Canvas& c, Canvas& obj) {
  obj.outline(pal::ink);
  c.blit(obj, 0, 0, true);
}

void woodBox(Canvas& o, int x, int y, int w, int h) {
  // Multiplying i by 6 makes the noise change faster across than down, which stretches it into
  // upright grain. Bands of 8 rows alternate by 30 in weight to suggest boards.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      o.set(x + i, y + j, mix(pal::wood1, pal::wood2, 80 + valueNoise(2, i * 6, j, 5) / 4 + ((j / 8) % 2) * 30));
  o.frame(x, y, w, h, pal::wood0);
  o.frame(x + 1, y + 1, w - 2, h - 2, pal::wood2);
  o.line(x + 2, y + 2, x + w - 3, y + h - 3, pal::wood0);
  // A lighter copy of the brace one row lower gives the dark diagonal some thickness.
  o.line(x + 2, y + 3, x + w - 3, y + h - 2, pal::wood1);
  // k and m choose the side, so the four 2-pixel nails sit two pixels in from each edge: a box at
  // x = 2 with w = 60 has them at columns 4 and 58.
  for (int k : {0, 1}) for (int m : {0, 1}) o.rect(x + 2 + k * (w - 6), y + 2 + m * (h - 6), 2, 2, pal::steel3);
}

}  // namespace

void paintDropTrap(Canvas& c) {
  // Spiked iron weight hanging from its chain.
  Canvas o(64, 64);
  o.rect(30, 0, 4, 10, pal::steel2);
  o.rect(10, 10, 44, 34, pal::steel1);
  tileSteelTexture(o, 2);
  // tileSteelTexture fills the whole cell, so everything outside columns 10 to 53 and rows 10 to
  // 43 is cleared back to the key colour. The chain and the spikes must be drawn after this or
  // they would be wiped too.
  for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) if (y < 10 || y >= 44 || x < 10 || x >= 54) o.setRaw(x, y, kKey);
  o.rect(29, 0, 6, 10, pal::steel2);
  o.vline(30, 0, 9, pal::steel3);
  for (int i = 0; i < 5; ++i) {
    // Five spikes of 8.8 pixels add up to 44, the exact width of the block, so the last one ends
    // at column 54.
    float x0 = 10 + i * 8.8f;
    o.polygon({{x0, 44}, {x0 + 4.4f, 62}, {x0 + 8.8f, 44}}, pal::steel3);
    o.vline(static_cast<int>(x0 + 4), 46, 58, 0xE0E8F8);
  }
  o.rect(24, 20, 16, 12, pal::fire1);
  o.rect(26, 22, 12, 8, pal::fire2);  // a glowing eye slot
  o.hline(26, 37, 22, pal::fire3);
  outlined(c, o);
}

// Builds the object on its own layer, and outlined() finishes all the kinds at the end. The table
// index serves as seed, so two cells of one kind can crack differently yet look the same on each
// run. A kind that matches no branch becomes the cracked stone block.
void paintBreakable(Canvas& c, const std::string& kind, int g) {
  Canvas o(64, 64);
  uint32_t seed = static_cast<uint32_t>(g);
  if (kind == "crate" || kind == "crate2") {
    if (kind == "crate") woodBox(o, 2, 2, 60, 62);
    else { woodBox(o, 2, 30, 30, 34); woodBox(o, 32, 30, 30, 34); woodBox(o, 16, 2, 30, 28); }
  } else if (kind == "urn" || kind == "vase" || kind == "pot") {
    uint32_t body = kind == "urn" ? pal::stone2 : kind == "vase" ? 0x3A4A90 : 0x8A4A34;
    // The heights are measured up from the floor at row 64 and scaled by sc, so pots of any size
    // stand on the same ground: the lip starts at row 6 for sc = 1 and at row 29 for sc = 0.6.
    auto pot = [&](float cx, float sc) {
      o.ellipse(cx, 64 - 26 * sc, 22 * sc, 24 * sc, body);
      o.rect(static_cast<int>(cx - 10 * sc), static_cast<int>(64 - 56 * sc), static_cast<int>(20 * sc), static_cast<int>(12 * sc), body);
      o.rect(static_cast<int>(cx - 14 * sc), static_cast<int>(64 - 58 * sc), static_cast<int>(28 * sc), static_cast<int>(5 * sc), shade(body, 300));
      o.rect(static_cast<int>(cx - 14 * sc), static_cast<int>(63 - 4 * sc), static_cast<int>(28 * sc), static_cast<int>(4 * sc), shade(body, 150));
    };
    // The smallest pot is drawn last and so stands in front of the gap between the other two.
    if (kind == "pot") { pot(18, 0.6f); pot(46, 0.65f); pot(32, 0.45f); } else pot(32, 1.0f);
    o.rimShade(1, 0, 150, 300);
    if (kind == "vase")
      for (int x = 16; x < 48; x += 4) o.set(x, 38 + (x % 8 ? 1 : -1), 0xE0C060);
  } else if (kind == "tomb") {
    o.rect(12, 20, 40, 44, pal::stone2);
    o.ellipse(32, 20, 20, 14, pal::stone2);
    o.rimShade(1, 0, 150, 300);
    // The cross, the moss and the crack come after the rim shading, which therefore works on the
    // shape of the bare stone.
    o.rect(30, 18, 4, 24, pal::stone0);
    o.rect(22, 24, 20, 4, pal::stone0);
    o.rect(8, 58, 48, 6, pal::moss1);
    cracks(o, seed, 1, pal::stone0);
  } else if (kind == "barrel") {
    o.ellipse(32, 33, 24, 30, pal::wood1);
    // The staves are dark columns at multiples of 9. Testing opaque() keeps them, and the hoops
    // below, within the rounded barrel.
    for (int y = 3; y < 63; ++y) for (int x = 0; x < 64; ++x) if (o.opaque(x, y) && x % 9 == 0) o.set(x, y, pal::wood0);
    o.rimShade(1, 0, 150, 300);
    for (int yb : {12, 50}) { for (int x = 0; x < 64; ++x) if (o.opaque(x, yb)) { o.set(x, yb, pal::steel2); o.set(x, yb + 1, pal::steel1); } }
  } else if (kind == "statue") {
    o.rect(12, 48, 40, 16, pal::stone2);
    o.polygon({{18, 48}, {20, 24}, {32, 14}, {44, 24}, {46, 48}}, pal::stone1);
    o.polygon({{8, 22}, {22, 30}, {20, 40}}, pal::stone1);
    o.polygon({{56, 22}, {42, 30}, {44, 40}}, pal::stone1);
    o.polygon({{24, 16}, {26, 6}, {30, 14}}, pal::stone2);
    o.polygon({{40, 16}, {38, 6}, {34, 14}}, pal::stone2);
    o.rimShade(1, 0, 150, 320);
    // The eyes are set after the shading so that it cannot dull them.
    o.set(28, 22, 0xFF4040); o.set(36, 22, 0xFF4040);
  } else if (kind == "books") {
    woodBox(o, 2, 2, 60, 62);
    for (int shelf = 0; shelf < 3; ++shelf) {
      int y0 = 6 + shelf * 19;
      o.rect(5, y0, 54, 16, pal::wood0);
      for (int x = 6; x < 58;) {
        // Sizes and colours come from x and shelf, so the row looks random but needs no generator.
        // On shelf 0, x = 6 gives w = 3 + 42 % 4 = 5 and h = 11 + 18 % 5 = 14, and the next book
        // starts at 12. Heights stay between 11 and 15, below the 16 rows of the shelf.
        int w = 3 + (x * 7 + shelf) % 4, h = 11 + (x * 3) % 5;
        uint32_t col = (x * 5 + shelf) % 4 == 0 ? 0x803040 : (x % 3 == 0 ? 0x304880 : 0x406040);
        o.rect(x, y0 + 16 - h, w, h, col);
        o.vline(x, y0 + 16 - h, y0 + 15, shade(col, 300));
        x += w + 1;
      }
    }
  } else if (kind == "icecrack" || kind == "icicle") {
    o.vgradientDither(0, 0, 64, 64, pal::ice2, pal::ice0);
    o.frame(1, 1, 62, 62, pal::ice2);
    cracks(o, seed, 2, 0xFFFFFF);
    if (kind == "icicle") {
      // Clearing the lower 16 rows after the cracks also removes any crack that ran down there,
      // before the icicles are hung from row 47.
      for (int y = 48; y < 64; ++y) for (int x = 0; x < 64; ++x) o.setRaw(x, y, kKey);
      // x % 3 varies the length: the icicle at x = 4 ends at row 58, the one at 12 at row 62 and
      // the one at 20 at row 54.
      for (int x = 4; x < 60; x += 8) o.polygon({{static_cast<float>(x), 47}, {x + 3.0f, 62.0f - (x % 3) * 4}, {x + 6.0f, 47}}, pal::ice1);
    }
  } else if (kind == "machine" || kind == "gear" || kind == "cracked3" || kind == "cracked5" || kind == "pipes") {
    tileSteelTexture(o, seed);
    if (kind == "machine")
      for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) if (y > 22 && y < 42) o.set(x, y, ((x + y) / 6) % 2 ? pal::brass2 : pal::ink);
    if (kind == "gear") {
      for (int k = 0; k < 12; ++k) {
        float a = k * 0.5236f;
        // Twelve spokes 30 degrees apart (0.5236 radians) reach 22 pixels out; the disc of radius
        // 17 then covers their inner part, leaving about 5 pixels showing as teeth.
        o.thickLine(32, 32, 32 + 22 * std::cos(a), 32 + 22 * std::sin(a), 6, pal::brass1);
      }
      o.disc(32, 32, 17, pal::brass1);
      o.ellipseRing(32, 32, 17, 17, 2, pal::brass2);
      o.disc(32, 32, 5, pal::ink);
    }
    if (kind == "pipes") {
      o.rect(0, 24, 64, 16, pal::brass1); o.hline(0, 63, 25, pal::brass2); o.hline(0, 63, 39, pal::brass0);
      // The upright pipe is drawn second and passes over the level one; the valve then hides the
      // crossing.
      o.rect(24, 0, 16, 64, pal::brass1); o.vline(25, 0, 63, pal::brass2); o.vline(39, 0, 63, pal::brass0);
      o.disc(32, 32, 11, pal::steel2); o.disc(32, 32, 6, pal::fire1); o.disc(31, 31, 2, pal::fire3);
    }
    // What remains here is "cracked3" and "cracked5", plain plates that differ through their seed.
    // The ink frame follows, so cracks do not break the border.
    if (kind != "machine" && kind != "gear" && kind != "pipes") cracks(o, seed, 2, pal::ink);
    o.frame(0, 0, 64, 64, pal::ink);
  } else if (kind == "candles") {
    o.rect(16, 40, 32, 24, pal::stone2);
    o.hline(16, 47, 40, pal::stone3);
    o.rect(30, 18, 4, 22, pal::brass1);
    o.rect(14, 22, 36, 3, pal::brass1);
    for (int x : {14, 30, 46}) {
      o.rect(x, 10, 4, 12, 0xE8E0D0);
      o.polygon({{x - 1.0f, 10}, {x + 2.0f, 1}, {x + 5.0f, 10}}, pal::fire2);
      o.set(x + 2, 6, pal::fire3);
    }
  } else if (kind == "bricks" || kind == "cracked2") {
    tileBrickTexture(o, seed);
    // Leaves a stub of wall in columns 20 to 48 from row 6 and clears the rest of the top 14 rows,
    // so the cell looks half broken down. The outline added at the end follows this new edge.
    if (kind == "bricks") for (int y = 0; y < 14; ++y) for (int x = 0; x < 64; ++x) if (x < 20 || x > 48 || y < 6) o.setRaw(x, y, kKey);
    cracks(o, seed, 2, pal::ink);
  } else if (kind == "snowblock" || kind == "cracked4") {
    tileEarthTexture(o, seed);
    // The snow depth runs 10, 13, 12, 11 and repeats, which gives a toothed lower edge. The cracks
    // come afterwards and so cut through the snow as well.
    for (int x = 0; x < 64; ++x) for (int y = 0; y < 10 + (x * 7) % 4; ++y) o.set(x, y, y == 0 ? pal::snow2 : pal::snow1);
    cracks(o, seed, 2, pal::ink);
  } else if (kind == "glass" || kind == "rose") {
    tileStoneTexture(o, seed);
    float cx = 32, cy = 32;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        float r = std::sqrt(dx * dx + dy * dy);
        // The rose is a circle of radius 24. The other window is 32 wide with a round head of
        // radius 16 centred 8 pixels above the middle: at dy = -20.5, dx = 9.5 sums to 246.5 and
        // is inside, while 10.5 sums to 266.5 and is not.
        bool in = kind == "rose" ? r < 24 : (std::fabs(dx) < 16 && (dy > -8 || dx * dx + (dy + 8) * (dy + 8) < 256) && dy < 26);
        if (!in) continue;
        // Adding pi makes the angle positive, so the division numbers 45-degree wedges from 0 and
        // the array index cannot go negative.
        int seg = static_cast<int>((std::atan2(dy, dx) + 3.1416f) / 0.785f);
        uint32_t cols[4] = {0x8030A0, 0x3050C0, 0xC03050, 0x30A0A0};
        // The colours move on by one for each 8 pixels of radius, so rings as well as wedges
        // change: wedge 3 at r = 20 gives (3 + 2) % 4 = 1.
        uint32_t col = cols[(seg + static_cast<int>(r / 8)) % 4];
        // Lead lines are rings and spokes in the rose, the spokes being the first 0.06 radians of
        // each wedge, and a plain grid in the other window.
        bool lead = (kind == "rose" ? (static_cast<int>(r) % 8 == 0 || std::fabs(std::fmod(std::atan2(dy, dx) + 3.1416f, 0.785f)) < 0.06f) : (x % 8 == 0 || y % 10 == 0));
        o.set(x, y, lead ? pal::ink : mix(col, 0xFFFFFF, 40 + valueNoise(1, x, y, 3) / 6));
      }
  } else if (kind == "coffin") {
    o.polygon({{22, 2}, {42, 2}, {52, 16}, {46, 63}, {18, 63}, {12, 16}}, pal::wood1);
    o.rimShade(1, 0, 150, 300);
    o.rect(30, 14, 4, 26, pal::brass2);
    o.rect(24, 20, 16, 4, pal::brass2);
  } else if (kind == "skulls") {
    tileStoneTexture(o, seed);
    o.rect(10, 14, 44, 40, pal::stone0);
    o.ellipse(32, 14, 22, 10, pal::stone0);
    for (int i = 0; i < 3; ++i) {
      float x = 20 + i * 12.0f, y = 42 - (i % 2) * 14.0f;
      o.ellipse(x, y, 6, 6, 0xD8D0C0);
      o.rect(static_cast<int>(x) - 3, static_cast<int>(y) + 4, 6, 4, 0xD8D0C0);
      o.set(static_cast<int>(x) - 2, static_cast<int>(y), pal::ink); o.set(static_cast<int>(x) + 2, static_cast<int>(y), pal::ink);
    }
  } else if (kind == "lantern") {
    tileBrickTexture(o, seed);
    o.rect(20, 10, 24, 34, pal::steel1);
    o.rect(23, 14, 18, 26, pal::fire2);
    o.rect(27, 18, 10, 18, pal::fire3);
    o.rect(18, 8, 28, 4, pal::steel2);
    o.rect(18, 42, 28, 4, pal::steel2);
    o.vline(32, 0, 8, pal::steel2);
  } else if (kind == "shield") {
    tileStoneTexture(o, seed);
    o.polygon({{14, 10}, {50, 10}, {50, 34}, {32, 56}, {14, 34}}, 0x5030A0);
    // The right half is painted again in a lighter colour, which gives the shield a ridge down the
    // middle.
    o.polygon({{32, 10}, {50, 10}, {50, 34}, {32, 56}}, 0x7050C0);
    o.thickLine(20, 16, 44, 44, 3, pal::brass2);
    o.thickLine(44, 16, 20, 44, 3, pal::brass2);
  } else if (kind == "chest") {
    o.rect(6, 24, 52, 40, pal::wood1);
    o.ellipse(32, 26, 26, 12, pal::wood2);
    o.rect(6, 26, 52, 4, pal::steel2);
    o.rect(28, 32, 8, 10, pal::brass2);
    o.rimShade(1, 0, 150, 300);
  } else if (kind == "hay") {
    o.rect(4, 14, 56, 50, 0x8A7A40);
    for (int x = 5; x < 60; x += 3) o.vline(x, 15, 63, 0x6A5A28);
    // The snow covers the upper ends of the stalks, so it has to come after them.
    o.rect(4, 10, 56, 8, pal::snow1);
    o.hline(4, 59, 10, pal::snow2);
    o.rect(4, 34, 56, 3, pal::wood0);
  } else {  // cracked stone block
    tileStoneTexture(o, seed);
    cracks(o, seed, 3, pal::ink);
  }
  outlined(c, o);
}

// Works like paintBreakable, but wall backgrounds, "void" and "moon" copy their layer and return
// before outlined(), so they get no ink rim. There is no fallback: a kind that matches no branch
// leaves the layer blank, and paintTile still returns Drawn.
void paintDecor(Canvas& c, const std::string& kind, int g) {
  Canvas o(64, 64);
  uint32_t seed = static_cast<uint32_t>(g);
  if (kind == "window") {
    for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) o.set(x, y, mix(pal::brick0, pal::brick1, valueNoise(3, x, y, 8) / 3));
    o.rect(18, 20, 28, 44, pal::ink);
    o.ellipse(32, 20, 14, 14, pal::ink);
    for (int y = 8; y < 64; ++y)
      for (int x = 20; x < 44; ++x) {
        float dx = x + 0.5f - 32, dy = y + 0.5f - 20;
        if (y < 20 && dx * dx + dy * dy > 144) continue;
        // Skipped pixels keep the ink painted beneath, which forms the centre bar and the
        // crosspiece. The pane's radius of 12 inside an ink arch of 14 leaves the frame in the
        // same way.
        if (x == 31 || x == 32 || y == 36) continue;
        o.set(x, y, mix(0x8090E0, 0xD0D8FF, (y - 8) * 4 + bayer4(x, y) * 4));
      }
  } else if (kind == "pillar" || kind == "capital" || kind == "base") {
    for (int y = 0; y < 64; ++y)
      for (int x = 16; x < 48; ++x) {
        // t rises by 8 per column, so the light comes from the left: columns 16 to 23 are stone3,
        // 24 to 35 stone2 and the rest stone1, with a darker groove every 8 columns.
        int t = (x - 16) * 8;
        uint32_t col = t < 60 ? pal::stone3 : t < 160 ? pal::stone2 : pal::stone1;
        if ((x - 16) % 8 == 0) col = pal::stone1;
        o.set(x, y, col);
      }
    if (kind == "capital") { o.rect(8, 0, 48, 12, pal::stone2); o.hline(8, 55, 0, pal::stone3); o.rect(12, 12, 40, 6, pal::stone1); }
    if (kind == "base") { o.rect(8, 52, 48, 12, pal::stone2); o.hline(8, 55, 52, pal::stone3); o.rect(12, 46, 40, 6, pal::stone2); }
  } else if (kind == "chain") {
    // Starting at -8 puts a link across the top edge, so the chain seems to come from above the
    // cell.
    for (int y = -8; y < 64; y += 14) {
      o.ellipseRing(32, y + 7, 5, 8, 2, pal::steel2);
      o.rect(31, y + 12, 2, 6, pal::steel3);
    }
  } else if (kind == "banner") {
    o.rect(12, 0, 40, 4, pal::brass1);
    o.polygon({{16, 4}, {48, 4}, {48, 60}, {40, 50}, {32, 62}, {24, 50}, {16, 60}}, pal::violet1);
    o.polygon({{16, 4}, {24, 4}, {24, 50}, {16, 60}}, pal::violet0);
    o.ellipseRing(32, 24, 8, 8, 2, pal::brass2);
  } else if (kind == "fence") {
    for (int x = 4; x < 64; x += 12) {
      o.rect(x, 12, 3, 52, pal::steel1);
      o.polygon({{x - 2.0f, 13}, {x + 1.5f, 2}, {x + 5.0f, 13}}, pal::steel2);
    }
    o.rect(0, 24, 64, 3, pal::steel1);
    o.rect(0, 50, 64, 3, pal::steel1);
  } else if (kind == "backwall") {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        int row = y / 16, off = (row % 2) * 16, bx = (x + off) % 32, by = y % 16;
        // The joints follow the layout of brickTexture, but in night colours, so the wall stays
        // behind the foreground.
        o.set(x, y, (bx == 0 || by == 0) ? pal::night0 : mix(pal::night1, pal::violet0, valueNoise(seed, x, y, 8, 8) / 2));
      }
    // Copied without an outline, since a rim around each cell would show as a grid across a wide
    // wall.
    c.blit(o, 0, 0, true);
    return;
  } else if (kind == "bridge") {
    for (int x = 0; x < 64; ++x) for (int y = 0; y < 14; ++y) o.set(x, y, x % 16 == 0 ? pal::wood0 : (y < 2 ? pal::wood2 : pal::wood1));
    o.thickLine(0, 14, 64, 14, 2, pal::steel1);
    for (int x = 8; x < 64; x += 16) o.thickLine(x, 14, x, 24, 2, pal::steel1);
  } else if (kind == "grate") {
    // Bars are 2 pixels wide every 8, the first pixel lit. The holes are never written and stay
    // transparent.
    for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) if (x % 8 < 2 || y % 8 < 2) o.set(x, y, (x % 8 == 0 || y % 8 == 0) ? pal::steel3 : pal::steel1);
  } else if (kind == "stairs" || kind == "stairsl") {
    Canvas s(64, 64);
    tileStoneTexture(s, seed);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        int step = kind == "stairs" ? x / 16 : (63 - x) / 16;
        // A full stone tile serves as source, and the part from the step's top row downwards is
        // copied. For x = 40 on "stairs", step 2 starts at row 48 - 32 = 16; "stairsl" counts from
        // the right instead.
        if (y >= 48 - step * 16) o.set(x, y, s.get(x, y));
        if (y == 48 - step * 16) o.set(x, y, pal::stone3);
      }
  } else if (kind == "grave") {
    o.rect(18, 22, 28, 40, pal::stone2);
    o.ellipse(32, 22, 14, 10, pal::stone2);
    o.rimShade(1, 0, 150, 300);
    o.rect(30, 18, 4, 20, pal::stone0);
    o.rect(24, 24, 16, 4, pal::stone0);
    o.rect(10, 60, 44, 4, pal::moss1);
  } else if (kind == "tree" || kind == "snowtree") {
    if (kind == "tree") {
      o.thickLine(32, 64, 30, 20, 7, pal::wood0);
      o.thickLine(30, 30, 14, 12, 3, pal::wood0);
      o.thickLine(31, 24, 46, 6, 3, pal::wood0);
      o.thickLine(20, 18, 12, 20, 2, pal::wood0);
      o.thickLine(42, 12, 52, 14, 2, pal::wood0);
    } else {
      for (int k = 0; k < 4; ++k) {
        // Tiers are 16 high but start 13 apart, so each wider one covers the lowest 3 rows of the
        // tier above, its snow included.
        float y0 = 6 + k * 13.0f, hw = 8 + k * 6.0f;
        o.polygon({{32, y0}, {32 + hw, y0 + 16}, {32 - hw, y0 + 16}}, 0x1E4038);
        o.polygon({{32, y0}, {32 + hw * 0.6f, y0 + 9}, {32 - hw * 0.7f, y0 + 10}}, pal::snow1);
      }
      o.rect(29, 56, 6, 8, pal::wood0);
    }
  } else if (kind == "pipeh" || kind == "pipev") {
    bool h = kind == "pipeh";
    for (int a = 0; a < 64; ++a)
      for (int b = 20; b < 44; ++b) {
        int t = b - 20;
        uint32_t col = t < 4 ? pal::brass2 : t < 14 ? pal::brass1 : pal::brass0;
        if (a % 32 < 4) col = shade(col, 140);
        // a runs along the pipe and b across it, so one loop serves both directions by swapping
        // the coordinates.
        if (h) o.set(a, b, col); else o.set(b, a, col);
      }
  } else if (kind == "lava") {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        int n = valueNoise(seed, x, y, 8, 8);
        o.set(x, y, y < 6 ? pal::fire3 : mix(pal::fire0, pal::fire2, n));
      }
  } else if (kind == "icefloor") {
    tileEarthTexture(o, seed);
    // The weight y * 12 ends at 228 in row 19, so the ice fades towards ice1 without passing 256.
    for (int y = 0; y < 20; ++y) for (int x = 0; x < 64; ++x) o.set(x, y, y < 2 ? 0xFFFFFF : mix(pal::ice2, pal::ice1, y * 12));
  } else if (kind == "ladder") {
    o.rect(14, 0, 5, 64, pal::wood1); o.rect(45, 0, 5, 64, pal::wood1);
    for (int y = 6; y < 64; y += 16) o.rect(14, y, 36, 4, pal::wood2);
  } else if (kind == "lamp") {
    o.rect(30, 20, 4, 44, pal::steel1);
    o.rect(22, 6, 20, 16, pal::steel1);
    o.rect(25, 9, 14, 10, pal::fire2);
    o.rect(28, 11, 8, 6, pal::fire3);
    o.polygon({{20, 6}, {32, 0}, {44, 6}}, pal::steel2);
  } else if (kind == "gearwall" || kind == "conduit" || kind == "machwall") {
    for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) o.set(x, y, (x % 32 == 0 || y % 32 == 0) ? pal::night0 : mix(pal::steel0, pal::night1, valueNoise(seed, x, y, 16, 4) / 2));
    if (kind == "gearwall") {
      // Ten spokes 36 degrees apart reach to radius 24, and the disc of 19 leaves their ends as
      // teeth.
      for (int k = 0; k < 10; ++k) { float a = k * 0.628f; o.thickLine(32, 32, 32 + 24 * std::cos(a), 32 + 24 * std::sin(a), 6, pal::steel1); }
      o.disc(32, 32, 19, pal::steel1); o.disc(32, 32, 8, pal::steel0);
    }
    if (kind == "conduit") {
      o.rect(0, 26, 64, 12, pal::steel1);
      for (int x = 6; x < 64; x += 16) o.rect(x, 30, 4, 4, 0x40E0C0);
    }
    c.blit(o, 0, 0, true);
    return;
  } else if (kind == "void") {
    o.rect(0, 0, 64, 64, 0x000004);
    c.blit(o, 0, 0, true);
    return;
  } else if (kind == "moon") {
    // A moon-lit cloud: a few round puffs, kept clear of the cell's edges
    // so a lone cell in the sky reads as a cloud, not a square. Lit where
    // the sky is just above, dark where it is just below; the rim is
    // dithered into the key colour, never blended.
    const int puffs[4][3] = {{20, 38, 13}, {33, 30, 17}, {46, 37, 13}, {32, 42, 12}};
    // The cloud is the union of the puffs: for each one, radius minus distance says how far inside
    // a point lies, and the largest value wins. The centre of the second puff gives 17. The noise
    // shifts this by up to 2 either way, which roughens the edge; a negative result is sky.
    auto depthAt = [&](int x, int y) {
      int depth = -999;  // how far inside the nearest puff edge, in pixels
      for (const auto& p : puffs) {
        const int dx = x - p[0], dy = y - p[1];
        depth = std::max(depth, p[2] - static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy))));
      }
      return depth + (valueNoise(seed, x, y, 6) - 128) / 48;
    };
    for (int y = 2; y < 62; ++y)
      for (int x = 2; x < 62; ++x) {
        const int depth = depthAt(x, y);
        if (depth < 0) continue;
        // At depth 0 dither levels 0 to 3 survive and at depth 1 levels 0 to 11, so the rim thins
        // out in two steps while each pixel stays fully opaque or fully clear.
        if (depth < 2 && bayer4(x, y) * 2 > depth * 16 + 6) continue;
        uint32_t col = 0x5C6298;
        // The shape is probed again at shifted points: sky within 3 rows above gives the bright
        // colour, within 6 a dithered mix, and sky 4 rows below the dark one. The upper tests come
        // first, so thin parts read as lit.
        if (depthAt(x, y - 3) < 0) col = 0xB4BCEC;
        else if (depthAt(x, y - 6) < 0) col = bayer4(x, y) > 7 ? 0xB4BCEC : 0x8890C8;
        else if (depthAt(x, y + 4) < 0) col = 0x3E4274;
        o.set(x, y, col);
      }
    c.blit(o, 0, 0, true);
    return;
  }
  outlined(c, o);
}
