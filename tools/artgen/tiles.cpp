// Map tiles 1536-1663: materials that repeat every 64 pixels, scenery,
// keys, doors, rubble and the other cells with a rule attached.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "art.h"
#include "palette.h"

// Kinds outside 0 to 6 are clamped to the nearest entry, so -3 gives the first colour and 9 the
// last. Keys and door locks both take their colour from here, which is what makes them match.
uint32_t keyColour(int kind) {
  static const uint32_t colours[7] = {0xE02838, 0x3078F0, 0x28C060, 0xF0C028, 0xA048F0, 0x20C8C8, 0xD8DCEC};
  return colours[kind < 0 ? 0 : kind > 6 ? 6 : kind];
}

namespace {

// One row of the tile table: style selects the painter in paintTile, and arg is passed on as text
// for that painter to interpret.
struct TileSpec { std::string style, arg; };

// Returns 128 entries whatever the file holds; index g stands for image 1536 + g. Cells without a
// row, or all of them when the file cannot be opened, keep a blank style, which paintTile reports
// as Unhandled.
std::vector<TileSpec> readTiles(const std::string& path) {
  std::vector<TileSpec> out(128);
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int g;
    TileSpec t;
    // All three fields must be present: a row with a style but no third word fails the read and is
    // dropped, so styles that take no argument still need a filler word. When an index appears
    // twice, the later row wins.
    if (in >> g >> t.style >> t.arg && g >= 0 && g < 128) out[g] = t;
  }
  return out;
}

// ---- Materials -------------------------------------------------------------

struct Ramp { uint32_t c0, c1, c2, c3; };
// The four stops run from the joint colour c0 up to the lightest, c3; the textures below choose a
// brightness and let rampAt turn it into a colour.
const Ramp kStone{pal::stone0, pal::stone1, pal::stone2, pal::stone3};
const Ramp kBrick{pal::brick0, pal::brick1, pal::brick2, pal::brick3};
const Ramp kEarth{pal::earth0, pal::earth1, pal::earth2, 0x7A6A7C};
const Ramp kSteel{pal::steel0, pal::steel1, pal::steel2, pal::steel3};

// Each pair of neighbouring stops covers 64 steps, and the factor 4 stretches those to a mix
// weight: v = 100 lies in the middle pair with weight 36 * 4 = 144. Bright values are capped at
// 256, but there is no lower clamp, so callers must keep v at 0 or above.
uint32_t rampAt(const Ramp& r, int v) {  // v 0..3*64
  if (v < 64) return mix(r.c0, r.c1, v * 4);
  if (v < 128) return mix(r.c1, r.c2, (v - 64) * 4);
  return mix(r.c2, r.c3, std::min(256, (v - 128) * 4));
}

// Ashlar blocks 32 high, 64 long, alternate rows offset by 32.
void stoneTexture(Canvas& c, const Ramp& r, uint32_t seed) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Adding off before the modulo moves the joint of the lower row to x = 32, so its block runs
      // over the side of the tile and continues in the next one. At x = 40 in row 1, 40 + 32 = 72
      // gives bx = 8.
      int row = y / 32, off = row * 32, bx = (x + off) % 64, by = y % 32;
      int block = row * 2 + ((x + off) / 64);
      // The tone comes from arithmetic on seed and block number rather than from Rng, so it is the
      // same for each pixel of a block. It takes one of five values from 92 to 116: seed 1, block
      // 0 gives 7 % 5 = 2, hence 104.
      int tone = 92 + static_cast<int>((seed * 7 + block * 37) % 5) * 6;
      int n = valueNoise(seed + 11, x, y, 8, 8) / 8 + valueNoise(seed + 5, x, y, 2, 32) / 12;
      int v = tone + n - 12;
      // Order matters in this chain: mortar is tested first so that joints stay dark where they
      // cross a bevel, and the lit edge wins over the shadow where those two meet.
      if (by == 0 || bx == 0) v = 18;                  // mortar
      else if (by == 1 || bx == 1) v += 30;            // lit upper-left bevel
      else if (by == 31 || bx == 63) v = 40;           // shadowed lower-right
      else if (by == 30 || bx == 62) v -= 18;
      c.set(x, y, rampAt(r, v));
    }
  // Cracks and pits.
  Rng rng(seed * 131 + 7);
  for (int i = 0; i < 6; ++i) {
    int x = 4 + rng.range(56), y = 4 + rng.range(56);
    c.set(x, y, r.c0);
    if (rng.range(2)) c.set(x + 1, y, shade(r.c1, 200));
  }
}

// Small bricks 16x8, rows offset by 8.
void brickTexture(Canvas& c, const Ramp& r, uint32_t seed) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // In pixels a brick is 32 wide and 16 high, and odd rows shift by 16, half a brick.
      int row = y / 16, off = (row % 2) * 16, bx = (x + off) % 32, by = y % 16;
      // The % 64 gives a brick that crosses the tile's side one number, and so one tone, on both
      // ends. In row 1, x = 50 gives 66 % 64 = 2 and x = 5 gives 21, and both are brick 4.
      int brick = row * 4 + ((x + off) % 64) / 32;
      int tone = 90 + static_cast<int>((seed * 3 + brick * 29) % 7) * 5;
      int v = tone + valueNoise(seed, x, y, 4, 16) / 10 - 12;
      if (by == 0 || bx == 0) v = 14;
      else if (by == 1 || bx == 1) v += 26;
      else if (by == 15 || bx == 31) v = 36;
      c.set(x, y, rampAt(r, v));
    }
}

void earthTexture(Canvas& c, uint32_t seed) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int v = 70 + valueNoise(seed, x, y, 8, 8) / 5 + valueNoise(seed + 3, x, y, 3, 21) / 8 - 30;
      c.set(x, y, rampAt(kEarth, v));
    }
  Rng rng(seed);
  for (int i = 0; i < 9; ++i) {  // embedded pebbles
    int x = 4 + rng.range(56), y = 4 + rng.range(56), rr = 2 + rng.range(3);
    // The pebble is one pixel wider than it is tall, with a light dot up and left of its centre
    // and a dark line near its foot. For rr = 3 that line lies at y + 2, from x - 2 to x + 2.
    c.ellipse(x, y, rr + 1, rr, pal::earth2);
    c.set(x - 1, y - 1, 0x8C7C90);
    c.hline(x - rr + 1, x + rr - 1, y + rr - 1, pal::earth0);
  }
}

void steelTexture(Canvas& c, uint32_t seed) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int bx = x % 32, by = y % 32;
      int v = 96 + valueNoise(seed, x, y, 16, 4) / 16 + (bayer4(x, y) > 12 ? 4 : 0);
      if (bx == 0 || by == 0) v = 10;
      else if (bx == 1 || by == 1) v = 150;
      else if (bx == 31 || by == 31) v = 36;
      c.set(x, y, rampAt(kSteel, v));
    }
  for (int py = 0; py < 2; ++py)  // rivets in each plate
    for (int px = 0; px < 2; ++px)
      for (int k = 0; k < 4; ++k) {
        // k counts the four corners of a plate: k % 2 selects the column and k / 2 the row, so k =
        // 1 is the upper right rivet.
        int x = px * 32 + (k % 2 ? 26 : 5), y = py * 32 + (k / 2 ? 26 : 5);
        c.rect(x, y, 2, 2, pal::steel3);
        // The light square goes down first, then one dark pixel at the lower right and one bright
        // pixel at the upper left turn it into a raised head.
        c.set(x + 1, y + 1, pal::steel0);
        c.set(x, y, 0xC8D4E8);
      }
}

// "snow" gets an earth body here; the white comes later from the edge functions. Any name not
// listed becomes steel, and edgeTop ends in the same fallback, so an unknown material still gets a
// matching rail.
void materialFill(Canvas& c, const std::string& mat, uint32_t seed) {
  if (mat == "stone") stoneTexture(c, kStone, seed);
  else if (mat == "brick") brickTexture(c, kBrick, seed);
  else if (mat == "snow") earthTexture(c, seed);
  else steelTexture(c, seed);
}

// Edge treatment: a dark rim and highlight on the open side.
void edgeLeft(Canvas& c, const std::string& mat) {
  for (int y = 0; y < 64; ++y) {
    // The inner two columns are read back and reshaded, so the edge functions have to run after
    // materialFill. The left side is lightened while edgeRight and edgeBottom darken theirs, which
    // keeps the light coming from the upper left.
    c.set(0, y, pal::ink);
    c.set(1, y, shade(c.get(1, y), 330));
    c.set(2, y, shade(c.get(2, y), 290));
  }
  if (mat == "snow")
    for (int y = 0; y < 64; y += 1) if (valueNoise(77, 0, y, 6) > 150) c.set(1, y, pal::snow1);
}
void edgeRight(Canvas& c, const std::string&) {
  for (int y = 0; y < 64; ++y) {
    c.set(63, y, pal::ink);
    c.set(62, y, shade(c.get(62, y), 150));
    c.set(61, y, shade(c.get(61, y), 200));
  }
}
void edgeBottom(Canvas& c, const std::string& mat) {
  for (int x = 0; x < 64; ++x) {
    c.set(x, 63, pal::ink);
    c.set(x, 62, shade(c.get(x, 62), 140));
    c.set(x, 61, shade(c.get(x, 61), 190));
  }
  if (mat == "snow")  // icicles
    for (int x = 3; x < 62; x += 7) {
      // The rows work out as 63 - len to 62, which leaves the ink rim in row 63 intact. For x = 3,
      // len = 5 + 39 % 9 = 8, so the icicle covers rows 55 to 62 and is two pixels wide for k = 0
      // and 1.
      int len = 5 + (x * 13) % 9;
      for (int k = 0; k < len; ++k) {
        int wdt = k < len / 3 ? 2 : 1;
        for (int i = 0; i < wdt; ++i) c.set(x + i, 63 - 3 + k - len + 3, k < 2 ? pal::ice1 : pal::ice2);
      }
    }
}
// Paints an opaque band over the top rows of the finished material. The noise seeds are fixed
// numbers, not the tile's own seed, so the moss or snow profile is the same on all three seed
// variants.
void edgeTop(Canvas& c, const std::string& mat) {
  if (mat == "stone") {  // moss and grass fringe
    for (int x = 0; x < 64; ++x) {
      int depth = 5 + valueNoise(31, x, 0, 6, 64 / 6 + 1) / 40;
      for (int y = 0; y < depth; ++y) c.set(x, y, y == 0 ? pal::moss2 : y < 3 ? pal::moss1 : pal::moss0);
      // Loose tufts hang below the fringe: this test hits columns divisible by 5, and the next one
      // hits columns where x % 9 is 0 or 5.
      if ((x * 7) % 5 == 0) c.set(x, depth, pal::moss0);
      if ((x * 11) % 9 < 2) c.set(x, depth + 1, pal::moss0);
    }
    for (int x = 2; x < 64; x += 5) c.set(x, 0, 0x6CB088);
  } else if (mat == "brick") {  // stone coping
    c.rect(0, 0, 64, 10, pal::stone2);
    c.hline(0, 63, 0, pal::stone3);
    c.hline(0, 63, 1, mix(pal::stone3, pal::stone2, 128));
    c.hline(0, 63, 8, pal::stone1);
    c.hline(0, 63, 9, pal::ink);
    for (int x = 0; x < 64; x += 32) c.vline(x, 0, 8, pal::stone1);
  } else if (mat == "snow") {  // snow cap with drifts
    for (int x = 0; x < 64; ++x) {
      // The bands are counted from both ends of the column. With depth 9, row 0 is the bright lip,
      // rows 1 to 5 are dithered, rows 6 and 7 are snow1 and row 8 is the snow0 underside.
      int depth = 9 + valueNoise(41, x, 0, 16, 4) / 32;
      for (int y = 0; y < depth; ++y)
        c.set(x, y, y == 0 ? pal::snow2 : y < depth - 3 ? (bayer4(x, y) < 3 ? pal::snow1 : pal::snow2) : y < depth - 1 ? pal::snow1 : pal::snow0);
    }
  } else {  // hazard rail on metal
    c.rect(0, 0, 64, 8, pal::steel2);
    c.hline(0, 63, 0, pal::steel3);
    // The diagonal stripes are 4 pixels wide and repeat every 8 pixels, which divides 64, so they
    // run on unbroken into the tile beside this one.
    for (int x = 0; x < 64; ++x)
      for (int y = 2; y < 6; ++y) c.set(x, y, ((x + y) / 4) % 2 ? pal::brass2 : pal::ink);
    c.hline(0, 63, 7, pal::ink);
  }
}

void paintMaterial(Canvas& c, const std::string& arg, int g) {
  auto colon = arg.find(':');
  // arg reads "material:role". Without a colon the whole string is the material and the role
  // becomes "fill", which gets no edges; an unknown role ends up the same way.
  std::string mat = arg.substr(0, colon), role = colon == std::string::npos ? "fill" : arg.substr(colon + 1);
  // Cycles through seeds 1, 2 and 3 by table index, so neighbouring entries of one material differ
  // but a given entry is the same on each run.
  uint32_t seed = static_cast<uint32_t>(g % 3 + 1);
  // The ice slab returns early: it carries its own frame and takes neither the edge functions nor
  // the cut corners.
  if (mat == "snow" && role == "slab") {  // a clear ice block
    c.vgradientDither(0, 0, 64, 64, pal::ice2, pal::ice0);
    for (int k = 0; k < 3; ++k) c.thickLine(10 + 18 * k, 50, 22 + 18 * k, 12, 2, mix(pal::ice2, 0xFFFFFF, 160));
    c.frame(0, 0, 64, 64, pal::ink);
    c.frame(1, 1, 62, 62, pal::ice2);
    return;
  }
  materialFill(c, mat, seed);
  bool top = role == "top" || role == "topleft" || role == "topright" || role == "slab";
  bool left = role == "left" || role == "topleft" || role == "slab";
  bool right = role == "right" || role == "topright" || role == "slab";
  bool bottom = role == "bottom" || role == "slab";
  if (left) edgeLeft(c, mat);
  if (right) edgeRight(c, mat);
  if (bottom) edgeBottom(c, mat);
  // The top goes on after the other edges so that its cap covers their ink rims in the upper rows.
  if (top) edgeTop(c, mat);
  // Cuts a six-pixel triangle (3, 2, then 1) out of the corner by writing the key colour with
  // setRaw. This has to follow edgeTop, which would fill the corner again.
  if (top && left) for (int y = 0; y < 3; ++y) for (int x = 0; x < 3 - y; ++x) c.setRaw(x, y, kKey);
  if (top && right) for (int y = 0; y < 3; ++y) for (int x = 0; x < 3 - y; ++x) c.setRaw(63 - x, y, kKey);
}

// ---- Keys, doors and special cells ---------------------------------------

void drawKeyShape(Canvas& c, float cx, float top, float scale, uint32_t col) {
  // An ornate key standing upright: ring bow, shaft, two bits.
  uint32_t dark = shade(col, 120), light = mix(col, 0xFFFFFF, 140);
  float s = scale;
  // The key is built on a layer of its own so that the rim shading and the outline follow its
  // shape and leave the glow already in c alone.
  Canvas k(c.w, c.h);
  k.ellipseRing(cx, top + 5 * s, 5 * s, 5 * s, 2.4f * s, col);
  // The lengths are in units of s, measured down from top. At the 1.9 used by paintKeyTile, with
  // top = 10, the shaft covers rows 28 to 51. The floor of 2 keeps the shaft visible at small
  // scales.
  k.rect(static_cast<int>(cx - 1.2f * s), static_cast<int>(top + 9.5f * s), static_cast<int>(std::max(2.0f, 2.4f * s)), static_cast<int>(13 * s), col);
  k.rect(static_cast<int>(cx + 1.0f * s), static_cast<int>(top + 17 * s), static_cast<int>(3.5f * s), static_cast<int>(2 * s), col);
  k.rect(static_cast<int>(cx + 1.0f * s), static_cast<int>(top + 20.5f * s), static_cast<int>(2.5f * s), static_cast<int>(2 * s), col);
  k.rimShade(1, 1, 150, 330);
  k.outline(pal::ink);
  (void)dark; (void)light;
  c.blit(k, 0, 0, true);
}

void paintKeyTile(Canvas& c, int kind) {
  uint32_t col = keyColour(kind);
  for (int r = 22; r > 0; r -= 2)  // soft glow made of dithered rings
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
        // Discs shrink from r = 22 to 2, each overwriting the middle of the last with a denser and
        // stronger colour. The limit (22 - r) / 3 is 0 for the first two, which paint nothing, 1
        // for r = 18 and 6 for r = 2, where the mix weight is 140.
        if (dx * dx + dy * dy < r * r && bayer4(x, y) < (22 - r) / 3) c.set(x, y, mix(pal::night1, col, 60 + (22 - r) * 4));
      }
  drawKeyShape(c, 32, 10, 1.9f, col);
}

void paintDoor(Canvas& c, int kind, bool open) {
  // Stone arch frame with a heavy banded door.
  stoneTexture(c, kStone, 9);
  c.rect(8, 8, 48, 56, pal::ink);
  c.ellipse(32, 20, 24, 14, pal::ink);
  if (open) {
    Canvas in(64, 64);
    in.vgradient(10, 10, 44, 54, pal::night0, pal::night1);
    in.ellipse(32, 21, 22, 12, pal::night0);
    // The interior is copied only where c still shows ink, which keeps it inside the arch opening
    // and off the stonework; the coordinate limits leave an ink border around it.
    for (int y = 0; y < 64; ++y) for (int x = 0; x < 64; ++x) if (in.opaque(x, y) && c.get(x, y) == pal::ink && x > 9 && x < 55 && y > 9) c.set(x, y, in.get(x, y));
    // the door swung inward, seen edge-on at the left
    c.rect(10, 14, 6, 50, pal::wood1);
    c.vline(15, 14, 63, pal::wood0);
    c.vline(10, 14, 63, pal::wood2);
    c.rect(10, 26, 6, 3, pal::steel2);
    c.rect(10, 48, 6, 3, pal::steel2);
    return;
  }
  uint32_t col = keyColour(kind);
  for (int y = 10; y < 64; ++y)
    for (int x = 10; x < 54; ++x) {
      float dx = (x + 0.5f - 32) / 22, dy = (y + 0.5f - 21) / 12;
      // Above row 21 the door is clipped to an ellipse, so its rounded top follows the arch.
      if (y < 21 && dx * dx + dy * dy > 1) continue;
      int plank = (x - 10) / 11;
      // The 44 pixels of door split into four planks of 11. Each starts with a dark seam column,
      // and the base weight rises by 30 per plank so they can be told apart.
      uint32_t w = ((x - 10) % 11 == 0) ? pal::wood0 : mix(pal::wood1, pal::wood2, 60 + plank * 30 + valueNoise(4, x, y * 4, 6) / 6);
      c.set(x, y, w);
    }
  for (int yb : {24, 50}) {  // iron bands with studs
    c.rect(10, yb, 44, 4, pal::steel1);
    c.hline(10, 53, yb, pal::steel3);
    for (int x = 13; x < 54; x += 8) c.set(x, yb + 2, 0xD0D8E8);
  }
  // The coloured lock plate.
  c.rect(25, 33, 14, 14, pal::ink);
  c.rect(26, 34, 12, 12, shade(col, 180));
  c.rect(27, 35, 10, 10, col);
  c.hline(27, 36, 35, mix(col, 0xFFFFFF, 150));
  c.disc(32, 39, 2, pal::ink);
  c.rect(31, 40, 2, 4, pal::ink);
  c.set(26, 34, 0xFFFFFF);
}

void paintBrazier(Canvas& c) {
  // Stone plinth, iron bowl, fire.
  c.rect(22, 44, 20, 20, pal::stone1);
  c.rect(18, 58, 28, 6, pal::stone2);
  c.hline(18, 45, 58, pal::stone3);
  c.vline(22, 44, 57, pal::stone2);
  c.polygon({{8, 30}, {56, 30}, {48, 44}, {16, 44}}, pal::steel1);
  c.hline(8, 55, 30, pal::steel3);
  c.hline(9, 54, 31, pal::steel2);
  for (int x = 12; x < 54; x += 8) c.rect(x, 34, 3, 3, pal::brass1);
  Canvas f(64, 64);
  f.polygon({{14, 30}, {20, 14}, {24, 22}, {30, 4}, {36, 18}, {42, 10}, {50, 30}}, pal::fire1);
  f.polygon({{19, 30}, {25, 18}, {30, 24}, {33, 12}, {38, 22}, {45, 30}}, pal::fire2);
  f.polygon({{25, 30}, {30, 22}, {33, 26}, {37, 20}, {40, 30}}, pal::fire3);
  c.blit(f, 0, 0, true);
  c.outline(pal::ink);
}

void paintFlameGlow(Canvas& c) {
  // Drawn additively: warm light that brightens the fire and its cell.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float dx = (x + 0.5f - 32) / 30, dy = (y + 0.5f - 28) / 30;
      float d = dx * dx + dy * dy;
      if (d >= 1) continue;
      int t = static_cast<int>((1 - d) * 180);
      // Near the rim t falls towards 0 and just the dither levels of 12 and up pass, so the glow
      // breaks into scattered pixels instead of ending in a hard circle. At the centre t is close
      // to 180, which gives about rgb(135, 54, 15).
      if (t + bayer4(x, y) * 2 < 24) continue;
      c.set(x, y, rgb(t * 3 / 4, t * 3 / 10, t / 12));
    }
  Canvas f(64, 64);
  f.polygon({{22, 36}, {28, 16}, {32, 24}, {35, 8}, {39, 22}, {43, 36}}, 0xC06018);
  f.polygon({{27, 36}, {31, 24}, {34, 28}, {37, 20}, {39, 36}}, 0xF0B050);
  c.blit(f, 0, 0, true);
}

void paintCheckpoint(Canvas& c) {
  // Rune stone with a blue spirit lantern on top.
  Canvas s(64, 64);
  s.polygon({{16, 63}, {18, 24}, {24, 18}, {40, 18}, {46, 24}, {48, 63}}, pal::stone2);
  s.rimShade(1, 0, 150, 310);
  for (int y = 28; y < 56; y += 9) {
    s.hline(28, 36, y, 0x60D0FF);
    s.vline(32, y, y + 5, 0x60D0FF);
  }
  s.rect(26, 8, 12, 12, pal::steel1);
  s.rect(28, 10, 8, 8, 0x80E0FF);
  s.rect(30, 12, 4, 4, 0xFFFFFF);
  s.rect(24, 6, 16, 3, pal::steel2);
  s.outline(pal::ink);
  for (int y = 0; y < 64; ++y)  // faint halo
    for (int x = 0; x < 64; ++x) {
      float dx = x - 32.0f, dy = y - 14.0f;
      // The halo comes after the outline, otherwise its loose dots would each get an ink rim. The
      // opaque test keeps it behind the stone, and 144 is a radius of 12 around the lantern.
      if (!s.opaque(x, y) && dx * dx + dy * dy < 144 && bayer4(x, y) < 4) s.set(x, y, 0x3060A0);
    }
  c.blit(s, 0, 0, true);
}

void paintGoal(Canvas& c) {
  // A gate of moonlight: a stone arch filled with swirling pale light.
  for (int y = 6; y < 64; ++y)
    for (int x = 10; x < 54; ++x) {
      float dx = (x + 0.5f - 32) / 22, dy = (y + 0.5f - 22) / 16;
      if (y < 22 && dx * dx + dy * dy > 1) continue;
      float cx = (x + 0.5f - 32) / 22, cy = (y + 0.5f - 36) / 28;
      float d = std::sqrt(cx * cx + cy * cy);
      // Three times the angle gives three arms, and adding d * 9 winds them as they move outwards.
      float swirl = std::sin(std::atan2(cy, cx) * 3 + d * 9);
      // Brightness falls from about 240 in the middle to about 40 at d = 1, with the swirl adding
      // or taking up to 30; the clamp below keeps the sum a legal mix weight.
      int t = static_cast<int>((1.2f - d) * 200 + swirl * 30);
      c.set(x, y, mix(0x2A3080, 0xF4F8FF, std::clamp(t + bayer4(x, y) * 6, 0, 256)));
    }
  Canvas a(64, 64);
  a.ellipseRing(32, 22, 26, 20, 5, pal::stone2);
  // ellipseRing draws the full ring, so its lower half is wiped before the two pillars are drawn;
  // doing this later would erase them.
  for (int y = 23; y < 64; ++y) for (int x = 0; x < 64; ++x) a.setRaw(x, y, kKey);  // keep the upper half
  a.rect(6, 22, 6, 42, pal::stone2);
  a.rect(52, 22, 6, 42, pal::stone2);
  for (int y = 24; y < 64; y += 8) { a.hline(6, 11, y, pal::stone1); a.hline(52, 57, y, pal::stone1); }
  a.rect(28, 0, 8, 6, pal::stone3);
  a.disc(32, 4, 3, 0x80E0FF);
  a.rimShade(1, 0, 150, 320);
  c.blit(a, 0, 0, true);
  for (int i = 0; i < 4; ++i) { c.set(22 + i * 7, 30 + (i % 2) * 14, 0xFFFFFF); c.set(23 + i * 7, 31 + (i % 2) * 14, 0xC0D0FF); }
  c.outline(pal::ink);
}

void paintHatch(Canvas& c, bool open) {
  brickTexture(c, kBrick, 5);
  c.rect(6, 6, 52, 52, pal::ink);
  if (open) {
    c.vgradient(8, 8, 48, 48, pal::night0, pal::violet0);
    c.polygon({{8, 8}, {18, 14}, {18, 56}, {8, 56}}, pal::steel1);  // panel swung aside
    c.vline(8, 8, 55, pal::steel3);
    for (int y = 16; y < 56; y += 10) c.set(12, y, pal::brass2);
  } else {
    steelTexture(c, 3);
    c.frame(6, 6, 52, 52, pal::ink);
    c.frame(7, 7, 50, 50, pal::steel3);
    for (int y = 12; y < 56; y += 8) c.hline(10, 53, y, pal::steel1);
    c.rect(26, 26, 12, 12, pal::brass1);
    c.frame(26, 26, 12, 12, pal::ink);
    c.hline(27, 36, 27, pal::brass2);
  }
}

void paintRubble(Canvas& c, const std::string& kind) {
  // A fixed seed for each kind makes the heap come out the same on each run. The random draws form
  // one sequence, so adding or removing one changes all the chunks after it.
  Rng rng(kind == "floor" ? 1 : kind == "left" ? 2 : kind == "right" ? 3 : 4);
  auto chunk = [&](float x, float y, float r) {
    std::vector<Pt> p;
    for (int k = 0; k < 6; ++k) {
      // The corners sit 60 degrees apart (1.047 radians) and the jitter stays below 0.4 radians,
      // so they keep their order and the outline cannot cross itself.
      float a = k * 1.047f + rng.range(40) * 0.01f;
      float rr = r * (0.7f + rng.range(30) * 0.01f);
      p.push_back({x + rr * std::cos(a), y + rr * 0.8f * std::sin(a)});
    }
    c.polygon(p, rng.range(2) ? pal::stone2 : pal::stone1);
  };
  // The floor heap is drawn for all kinds; the three lines after it add a column at one side or a
  // row along the ceiling.
  for (int i = 0; i < 9; ++i) chunk(6 + rng.range(52), 56 + rng.range(6), 4 + rng.range(5));
  if (kind == "left") for (int i = 0; i < 7; ++i) chunk(2 + rng.range(10), 4 + i * 8, 5 + rng.range(4));
  if (kind == "right") for (int i = 0; i < 7; ++i) chunk(62 - rng.range(10), 4 + i * 8, 5 + rng.range(4));
  if (kind == "hang") for (int i = 0; i < 6; ++i) chunk(6 + i * 10, 2 + rng.range(5), 4 + rng.range(4));
  c.rimShade(1, 1, 150, 320);
  c.outline(pal::ink);
}

void paintCrumble(Canvas& c) {
  stoneTexture(c, kStone, 2);
  Rng rng(44);
  for (int i = 0; i < 5; ++i) {  // wide cracks
    int x = rng.range(64), y = 0;
    while (y < 64) {
      c.set(x, y, pal::ink);
      c.set(x + 1, y, pal::stone0);
      y += 1;
      // A crack drops one row per step and drifts by at most one column, so it stays connected
      // from top to bottom.
      x += rng.range(3) - 1;
    }
  }
}

void paintHidden(Canvas& c) {
  stoneTexture(c, kBrick, 6);
  c.frame(0, 0, 64, 64, pal::ink);
  c.frame(1, 1, 62, 62, pal::brick3);
  // carved sigil
  c.ellipseRing(32, 32, 14, 14, 2, pal::brick0);
  c.line(32, 16, 32, 48, pal::brick0);
  c.line(16, 32, 48, 32, pal::brick0);
  c.ellipseRing(32, 32, 13, 13, 1, pal::brick3);
}

void paintSinkPlatform(Canvas& c, bool top) {
  if (top) {
    c.rect(0, 0, 64, 20, pal::stone2);
    stoneTexture(c, kStone, 8);
    for (int y = 20; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // The sides step inwards by one pixel every five rows: row 20 keeps columns 4 to 59, and
        // row 60, with inset 8, keeps 12 to 51.
        int inset = (y - 20) / 5;
        if (x < 4 + inset || x > 59 - inset) c.setRaw(x, y, kKey);
      }
    c.hline(0, 63, 0, pal::stone3);
    c.hline(0, 63, 19, pal::stone0);
    for (int x = 6; x < 60; x += 13) c.rect(x, 6, 3, 3, 0x60D0FF);  // runes that make it float
  } else {
    for (int y = 0; y < 64; ++y) {
      // The lower half narrows to a point: half is 24 in row 0 and 2 in row 61, and row 62 gives
      // 1, which ends the loop.
      int half = 24 - y * 3 / 8;
      if (half < 2) break;
      for (int x = 32 - half; x < 32 + half; ++x) c.set(x, y, mix(pal::stone1, pal::stone2, valueNoise(3, x, y, 4) ));
    }
    c.disc(32, 44, 4, 0x60D0FF);
    c.disc(32, 44, 2, 0xFFFFFF);
  }
  c.outline(pal::ink);
}

void paintRollerFloor(Canvas& c, bool broken) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int plank = x / 16;
      uint32_t w = (x % 16 == 0) ? pal::wood0 : mix(pal::wood1, pal::wood2, 80 + (plank * 47) % 90 + valueNoise(9, x, y * 3, 5) / 5);
      c.set(x, y, w);
    }
  for (int yb : {4, 56}) { c.rect(0, yb, 64, 4, pal::steel1); c.hline(0, 63, yb, pal::steel3); }
  if (broken) {
    Rng rng(12);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (y < 26 + valueNoise(5, x, 0, 8) / 10) c.setRaw(x, y, kKey);
    c.outline(pal::ink);
    for (int i = 0; i < 6; ++i) c.line(8 + i * 9, 32 + rng.range(8), 10 + i * 9 + rng.range(4), 63, pal::ink);
  }
}

void paintSpikes(Canvas& c, const std::string& dir) {
  Canvas s(64, 64);
  s.rect(0, 52, 64, 12, pal::steel1);
  s.hline(0, 63, 52, pal::steel3);
  for (int i = 0; i < 4; ++i) {
    float x0 = i * 16.0f;
    s.polygon({{x0 + 1, 52}, {x0 + 8, 10}, {x0 + 15, 52}}, pal::steel2);
    s.polygon({{x0 + 5, 52}, {x0 + 8, 14}, {x0 + 8, 52}}, pal::steel3);
    s.set(static_cast<int>(x0 + 8), 11, 0xF0F0FF);
    s.set(static_cast<int>(x0 + 8), 13, pal::blood);
  }
  s.outline(pal::ink);
  Canvas r(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The spikes are drawn and outlined once pointing up, then read back through mirrored or
      // swapped coordinates. For "down", result row 0 takes source row 63, which puts the steel
      // base at the top; for "left", the base rows 52 to 63 become columns 52 to 63.
      uint32_t v = dir == "up" ? s.get(x, y) : dir == "down" ? s.get(x, 63 - y) : dir == "left" ? s.get(y, x) : s.get(63 - y, x);
      r.setRaw(x, y, v);
    }
  c.blit(r, 0, 0, true);
}

}  // namespace

// Defined in tiles_scenery.cpp.
void paintBreakable(Canvas& c, const std::string& kind, int g);
void paintDecor(Canvas& c, const std::string& kind, int g);
void paintDropTrap(Canvas& c);

// Looks up the table row for the image and hands the canvas to the painter its style names. Images
// outside 1536 to 1663 and unknown or blank styles return Unhandled with the canvas untouched.
Paint paintTile(const ImageEntry& e, Canvas& out, const ArtContext& ctx) {
  // The table is read once, on the first call, so a later call with another contentDir still uses
  // the first one.
  static std::vector<TileSpec> specs = readTiles(ctx.contentDir + "/tiles.tsv");
  int g = e.image - 1536;
  if (g < 0 || g >= 128) return Paint::Unhandled;
  const TileSpec& t = specs[g];
  if (t.style == "empty") {
    // Dots along the top and left sides alone are enough: placed side by side, empty cells show a
    // full grid.
    for (int i = 0; i < 64; i += 4) { out.set(i, 0, 0x404060); out.set(0, i, 0x404060); }
    return Paint::Drawn;
  }
  // Returns before any drawing, so the caller gets the Shared result and an unchanged canvas.
  if (t.style == "shared") return Paint::Shared;
  if (t.style == "material") paintMaterial(out, t.arg, g);
  else if (t.style == "key") paintKeyTile(out, std::atoi(t.arg.c_str()));
  else if (t.style == "door") paintDoor(out, std::atoi(t.arg.c_str()), false);
  else if (t.style == "opendoor") paintDoor(out, 0, true);
  else if (t.style == "brazier") paintBrazier(out);
  else if (t.style == "flameglow") paintFlameGlow(out);
  else if (t.style == "checkpoint") paintCheckpoint(out);
  else if (t.style == "goal") paintGoal(out);
  else if (t.style == "hatch") paintHatch(out, t.arg == "open");
  else if (t.style == "rubble") paintRubble(out, t.arg);
  else if (t.style == "crumble") paintCrumble(out);
  else if (t.style == "hidden") paintHidden(out);
  else if (t.style == "sinkplat") paintSinkPlatform(out, t.arg == "top");
  else if (t.style == "rollerfloor") paintRollerFloor(out, t.arg == "broken");
  else if (t.style == "spikes") paintSpikes(out, t.arg);
  else if (t.style == "droptrap") paintDropTrap(out);
  else if (t.style == "breakable") paintBreakable(out, t.arg, g);
  else if (t.style == "decor") paintDecor(out, t.arg, g);
  else return Paint::Unhandled;
  return Paint::Drawn;
}

// Shared with other painters.
void tileStoneTexture(Canvas& c, uint32_t seed) { stoneTexture(c, kStone, seed); }
// The textures sit in the unnamed namespace above; these wrappers give them external linkage so
// the scenery painters can call them.
void tileBrickTexture(Canvas& c, uint32_t seed) { brickTexture(c, kBrick, seed); }
void tileSteelTexture(Canvas& c, uint32_t seed) { steelTexture(c, seed); }
void tileEarthTexture(Canvas& c, uint32_t seed) { earthTexture(c, seed); }
void tileKeyShape(Canvas& c, float cx, float top, float scale, uint32_t col) { drawKeyShape(c, cx, top, scale, col); }
