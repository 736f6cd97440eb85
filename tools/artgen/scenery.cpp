// Big pictures: stage backdrops, menu and title pictures, the logo, the
// loading screen and the area titles of the intro sweep.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "art.h"
#include "figure.h"
#include "palette.h"
#include "text_render.h"

void tileStoneTexture(Canvas& c, uint32_t seed);

namespace {

const char* kGothic = "IPAGothic";

void skyGradient(Canvas& c, int y0, int y1, uint32_t top, uint32_t bottom) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < c.w; ++x) {
      int t = (y - y0) * 256 * 8 / std::max(1, y1 - y0 - 1);
      int lv = t / 256;
      if ((t % 256) / 16 > bayer4(x, y)) ++lv;
      c.set(x, y, mix(top, bottom, std::min(8, lv) * 32));
    }
}

void stars(Canvas& c, uint32_t seed, int count, int yMax) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    int x = rng.range(c.w), y = rng.range(std::max(1, yMax));
    int b = rng.range(4);
    uint32_t col = b == 3 ? 0xFFFFFF : b == 2 ? 0xC8D0FF : 0x8088C0;
    c.set(x, y, col);
    if (b == 3 && rng.range(3) == 0) { c.set(x - 1, y, 0x6068A0); c.set(x + 1, y, 0x6068A0); c.set(x, y - 1, 0x6068A0); c.set(x, y + 1, 0x6068A0); }
  }
}

void moonDisc(Canvas& c, float cx, float cy, float r) {
  for (int y = static_cast<int>(cy - r * 2.6f); y <= cy + r * 2.6f; ++y)
    for (int x = static_cast<int>(cx - r * 2.6f); x <= cx + r * 2.6f; ++x) {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
      if (d > 1 && d < 2.6f && c.inside(x, y)) {
        int t = static_cast<int>((2.6f - d) / 1.6f * 110);
        if (t > bayer4(x, y) * 7) c.set(x, y, mix(c.get(x, y), pal::moonGlow, t));
      }
    }
  c.disc(cx, cy, r, pal::moon);
  for (int k = 0; k < 6; ++k) {  // maria and craters
    float a = k * 2.3f + 0.4f, rr = r * (0.10f + 0.05f * (k % 3));
    float x = cx + std::cos(a) * r * (0.3f + 0.1f * (k % 2)), y = cy + std::sin(a) * r * 0.4f;
    c.ellipse(x, y, rr, rr * 0.85f, 0xD4D8F0);
    c.ellipse(x + rr * 0.2f, y + rr * 0.2f, rr * 0.6f, rr * 0.5f, 0xDCE0F4);
  }
  for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)  // shaded limb
    for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = dx * dx + dy * dy;
      if (d < r * r && d > (r - 3) * (r - 3) && dx + dy > 0) c.set(x, y, 0xB0B4D8);
    }
}

// Height of a ridge at column x (periodic over the picture width).
int ridgeHeight(uint32_t seed, int x, int width, int cell, int amp) {
  int period = std::max(1, width / cell);
  return valueNoise(seed, x, 0, cell, period) * amp / 256 + valueNoise(seed + 9, x, 0, cell / 4 + 1, std::max(1, width / (cell / 4 + 1))) * amp / 1024;
}

void ridge(Canvas& c, uint32_t seed, int baseY, int amp, int cell, uint32_t col, uint32_t rim) {
  for (int x = 0; x < c.w; ++x) {
    int top = baseY - ridgeHeight(seed, x, c.w, cell, amp);
    for (int y = std::max(0, top); y < c.h; ++y) c.set(x, y, y == top ? rim : col);
  }
}

// Gothic skyline: towers with pointed roofs and lit windows.
void skyline(Canvas& c, uint32_t seed, int x0, int x1, int baseY, uint32_t col, uint32_t windowCol, bool wrap) {
  Rng rng(seed);
  int x = x0;
  while (x < x1) {
    int w = 14 + rng.range(26), h = 30 + rng.range(90);
    int top = baseY - h;
    for (int i = 0; i < w; ++i) {
      int px = wrap ? ((x + i) % c.w + c.w) % c.w : x + i;
      for (int y = top; y < c.h; ++y) c.set(px, y, col);
    }
    int roof = 10 + rng.range(24);
    for (int i = 0; i < w; ++i) {
      int px = wrap ? ((x + i) % c.w + c.w) % c.w : x + i;
      float f = 1 - std::fabs((i + 0.5f) - w / 2.0f) / (w / 2.0f);
      for (int y = top - static_cast<int>(roof * f); y < top; ++y) c.set(px, y, col);
    }
    for (int k = 0; k < 2 + rng.range(3); ++k) {
      int wx = x + 3 + rng.range(std::max(1, w - 6)), wy = top + 8 + rng.range(std::max(1, h - 20));
      int px = wrap ? (wx % c.w + c.w) % c.w : wx;
      if (rng.range(3)) { c.set(px, wy, windowCol); c.set(px, wy + 1, windowCol); }
    }
    x += w + rng.range(10) - 2;
  }
}

void deadTree(Canvas& c, float x, float base, float h, uint32_t col, uint32_t seed) {
  Rng rng(seed);
  c.thickLine(x, base, x, base - h, 4, col);
  for (int k = 0; k < 5; ++k) {
    float y = base - h * (0.4f + 0.12f * k);
    float dir = (k % 2) ? 1.0f : -1.0f;
    float len = h * (0.45f - 0.06f * k);
    c.thickLine(x, y, x + dir * len, y - len * 0.6f, 2, col);
    c.thickLine(x + dir * len * 0.6f, y - len * 0.36f, x + dir * len * 0.8f, y - len * 0.9f, 1.2f, col);
    (void)rng;
  }
}

void ruinedArch(Canvas& c, int x, int base, int w, int h, uint32_t col, uint32_t rim) {
  Canvas a(c.w, c.h);
  a.rect(x, base - h, w, h, col);
  a.carveEllipse(x + w / 2.0f, base - h * 0.45f, w * 0.32f, h * 0.4f);
  a.rect(x + static_cast<int>(w * 0.18f), base - static_cast<int>(h * 0.45f), static_cast<int>(w * 0.64f), static_cast<int>(h * 0.45f), kKey);
  for (int i = 0; i < w; ++i) {  // broken top
    int bite = valueNoise(static_cast<uint32_t>(x), i, 0, 5) / 20;
    for (int y = base - h; y < base - h + bite; ++y) a.setRaw(x + i, y, kKey);
  }
  for (int yy = 0; yy < a.h; ++yy)
    for (int xx = 0; xx < a.w; ++xx)
      if (a.opaque(xx, yy)) c.set(xx, yy, (!a.opaque(xx, yy - 1) || !a.opaque(xx - 1, yy)) ? rim : col);
}

void magicCircle(Canvas& c, float cx, float cy, float R, uint32_t bright, uint32_t dim) {
  c.ellipseRing(cx, cy, R, R, 3, bright);
  c.ellipseRing(cx, cy, R - 10, R - 10, 1.5f, dim);
  c.ellipseRing(cx, cy, R * 0.62f, R * 0.62f, 2.5f, bright);
  c.ellipseRing(cx, cy, R * 0.3f, R * 0.3f, 2, bright);
  for (int k = 0; k < 6; ++k) {  // hexagram
    float a = k * 1.0472f - 1.5708f, b = (k + 2) * 1.0472f - 1.5708f;
    c.thickLine(cx + R * 0.62f * std::cos(a), cy + R * 0.62f * std::sin(a), cx + R * 0.62f * std::cos(b), cy + R * 0.62f * std::sin(b), 2, dim);
  }
  for (int k = 0; k < 24; ++k) {  // runes between the outer rings
    float a = k * 0.2618f;
    float x = cx + (R - 5) * std::cos(a), y = cy + (R - 5) * std::sin(a);
    int kind = k % 4;
    if (kind == 0) c.disc(x, y, 2, bright);
    else if (kind == 1) c.thickLine(x - 2 * std::sin(a), y + 2 * std::cos(a), x + 2 * std::sin(a), y - 2 * std::cos(a), 1.2f, bright);
    else if (kind == 2) c.ellipseRing(x, y, 2.5f, 2.5f, 1, dim);
    else c.thickLine(x - 2, y - 2, x + 2, y + 2, 1, dim);
  }
  for (int k = 0; k < 12; ++k) {  // spokes of the inner wheel
    float a = k * 0.5236f;
    c.thickLine(cx + R * 0.3f * std::cos(a), cy + R * 0.3f * std::sin(a), cx + R * 0.55f * std::cos(a), cy + R * 0.55f * std::sin(a), 1.2f, dim);
  }
  c.disc(cx, cy, R * 0.08f, bright);
}

void gear(Canvas& c, float cx, float cy, float r, int teeth, uint32_t col, uint32_t hole) {
  for (int k = 0; k < teeth; ++k) {
    float a = k * 6.2832f / teeth;
    float w = 3.14159f / teeth * 0.9f;
    c.polygon({{cx + r * std::cos(a - w), cy + r * std::sin(a - w)}, {cx + (r + r * 0.18f) * std::cos(a - w * 0.6f), cy + (r + r * 0.18f) * std::sin(a - w * 0.6f)},
               {cx + (r + r * 0.18f) * std::cos(a + w * 0.6f), cy + (r + r * 0.18f) * std::sin(a + w * 0.6f)}, {cx + r * std::cos(a + w), cy + r * std::sin(a + w)}}, col);
  }
  c.disc(cx, cy, r, col);
  c.disc(cx, cy, r * 0.72f, hole);
  for (int k = 0; k < 4; ++k) {
    float a = k * 1.5708f + 0.4f;
    c.thickLine(cx, cy, cx + r * 0.75f * std::cos(a), cy + r * 0.75f * std::sin(a), r * 0.14f, col);
  }
  c.disc(cx, cy, r * 0.2f, col);
}

// ---- Individual pictures ----------------------------------------------------

void ruinsStrip(Canvas& c) {  // 1792: tiles every 128
  // Far layer: a broken curtain wall, one window still lit by a torch.
  Canvas far(128, 256);
  for (int x = 0; x < 128; ++x) {
    int top = 132 - ridgeHeight(31, x, 128, 32, 36);
    if ((x / 6) % 3 == 0 && top < 118) top += 6;  // the stumps of crenellations
    for (int y = top; y < 256; ++y) far.set(x, y, 0x221C40);
  }
  for (int y = 146; y < 164; ++y)  // an empty window open onto the sky
    for (int x = 82; x < 90; ++x)
      if (y >= 150 || (x - 85.5f) * (x - 85.5f) + (y - 150) * (y - 150) < 16) far.setRaw(x, y, kKey);
  far.rect(24, 146, 8, 16, 0x8A4A30);
  far.ellipse(28, 146, 4, 4, 0x8A4A30);
  far.rect(25, 148, 6, 13, 0xE08A40);
  far.hline(25, 30, 148, 0xFFC070);
  formShade(far, 4, 100, 1, false);
  c.blit(far, 0, 0, true);
  // Middle layer: the arch, a snapped column and the dead tree, drawn three
  // times so whatever crosses the strip's edge comes back on the other side.
  for (int o : {-128, 0, 128}) {
    ruinedArch(c, 8 + o, 256, 56, 150, 0x342C58, 0x6A60A8);
    int cx = 78 + o;
    c.rect(cx, 120, 14, 136, 0x3A3262);
    c.vline(cx, 120, 255, 0x7A70B8);  // moonlit flank
    c.vline(cx + 1, 120, 255, 0x5A5090);
    for (int k = 4; k < 14; k += 4) c.vline(cx + k, 124, 255, 0x2A2450);  // fluting
    c.vline(cx + 13, 120, 255, 0x201A3C);
    c.polygon({{cx - 1.0f, 121}, {cx + 3.0f, 110}, {cx + 7.0f, 116}, {cx + 11.0f, 106}, {cx + 15.0f, 121}}, 0x3A3262);  // the break
    c.rect(cx - 3, 116, 20, 5, 0x4A4280);  // capital
    c.hline(cx - 3, cx + 16, 116, 0x8A80C8);
    c.thickLine(cx + 2, 140, cx + 6, 200, 1.5f, 0x2E4A44);  // ivy
    c.thickLine(cx + 6, 200, cx + 3, 240, 1.5f, 0x2E4A44);
    for (int k = 0; k < 6; ++k) c.set(cx + 3 + (k % 3), 150 + k * 14, 0x4A7A60);
    deadTree(c, 112 + o, 240, 120, 0x2A2448, 7);
  }
  // Near ground with a moonlit lip, grass and two leaning grave markers.
  for (int x = 0; x < 128; ++x) {
    int top = 200 - ridgeHeight(21, x, 128, 32, 40);
    for (int y = top; y < 256; ++y) c.set(x, y, y == top ? 0x6A64A8 : y == top + 1 ? 0x3E3870 : 0x2A2448);
  }
  for (int x = 0; x < 128; x += 3) {  // grass tufts
    int top = 200 - ridgeHeight(21, x, 128, 32, 40);
    c.set(x, top - 1, 0x3A5A58);
    c.set(x + 1, top - 2, 0x4A7A68);
  }
  for (int g = 0; g < 2; ++g) {
    int gx = 46 + g * 50, gy = 200 - ridgeHeight(21, gx, 128, 32, 40);
    c.polygon({{gx - 4.0f, gy + 2.0f}, {gx - 4.0f + g, gy - 14.0f}, {gx + 0.0f + g, gy - 18.0f}, {gx + 4.0f + g, gy - 14.0f}, {gx + 4.0f, gy + 2.0f}},
              0x4A4478);
    c.vline(gx - 4 + g, gy - 14, gy + 1, 0x8A84C0);
    c.hline(gx - 1, gx + 1, gy - 10, 0x221C40);
    c.vline(gx, gy - 13, gy - 6, 0x221C40);
  }
  // Ground mist: a pale band that thickens towards the bottom.
  for (int y = 200; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int t = (y - 200) * 3 + valueNoise(1792, x, y, 16, 8) / 4 - 40;
      if (t > bayer4(x, y) * 8) c.blendOver(x, y, 0x7870B0, std::min(90, t));
    }
}

void fortressStrip(Canvas& c) {  // 1794: tiles every 256; drawn at a third of its brightness, so painted bright
  // Back: a jagged wall of machine halls.
  Canvas back(256, 320);
  for (int x = 0; x < 256; ++x) {
    int top = 120 - ridgeHeight(41, x, 256, 64, 30);
    if ((x / 8) % 4 == 0) top -= 6;  // vents along the roofline
    for (int y = top; y < 320; ++y) back.set(x, y, 0x4A4068);
  }
  for (int y = 140; y < 320; y += 22) back.hline(0, 255, y, 0x3A3258);  // hull seams
  formShade(back, 6, 120, 1, false);
  c.blit(back, 0, 0, true);
  // Pipes: round, lit from the left, with collars; a gear turns behind them.
  Canvas mid(256, 320);
  gear(mid, 180, 90, 34, 10, 0x6A5A90, 0x2A2440);
  for (int k = 0; k < 3; ++k) {
    int x = 20 + k * 84, y0 = 40 + k * 20;
    for (int i = 0; i < 26; ++i) {
      uint32_t col = i < 4 ? 0x9A90C8 : i < 12 ? 0x6A6098 : i < 20 ? 0x4A4270 : 0x342E52;
      for (int y = y0; y < 320; ++y) mid.set(x + i, y, col);
    }
    mid.rect(x - 4, y0, 34, 8, 0x7A70A8);
    mid.hline(x - 4, x + 29, y0, 0xC0B8E8);
    for (int y = y0 + 60; y < 320; y += 70) {
      mid.rect(x - 2, y, 30, 6, 0x5A5084);
      mid.hline(x - 2, x + 27, y, 0xA098D0);
    }
  }
  formShade(mid, 5, 140, 1, false);
  c.blit(mid, 0, 0, true);
  // The catwalk and its row of furnace lamps, each throwing light down.
  c.rect(0, 150, 256, 10, 0x5A5080);
  c.hline(0, 255, 150, 0x9A90C8);
  c.hline(0, 255, 159, 0x2A2440);
  for (int x = 0; x < 256; x += 8) c.vline(x, 160, 175, 0x3A3458);  // railing struts under it
  for (int x = 4; x < 256; x += 16) {
    c.rect(x, 153, 4, 4, 0xFF7020);
    c.set(x + 1, 153, 0xFFE080);
    for (int y = 160; y < 200; ++y)
      for (int i = -6; i <= 9; ++i)
        if (std::abs(i - 2) * 8 < (y - 158) * 2 && bayer4(x + i, y) * 6 < 200 - y) c.blendOver(x + i, y, 0xFF9040, 60);
  }
  // Steam curling from the pipe tops.
  for (int k = 0; k < 3; ++k)
    for (int p = 0; p < 4; ++p) c.disc(33 + k * 84 + p * 4.0f, 34 + k * 20 - p * 7.0f, 3 + p * 1.5f, mix(0x8A84B0, 0x5A5480, p * 60));
}

// A pointed (two-centred) arch: inside when (x, y) is under the arch of
// half-width hw whose springing line is at sy, in a column of depth down to y1.
bool inPointedArch(float x, float y, float cx, float sy, float hw, float y1) {
  if (y > y1 || std::fabs(x - cx) > hw) return false;
  if (y >= sy) return true;
  float ox = x < cx ? cx + hw * 0.6f : cx - hw * 0.6f, r = hw * 1.6f;
  return (x - ox) * (x - ox) + (y - sy) * (y - sy) <= r * r;
}

// Distance from a to b along a strip that repeats every `period` pixels.
float wrapDist(float a, float b, int period) {
  float d = std::fmod(std::fabs(a - b), static_cast<float>(period));
  return std::min(d, period - d);
}

// A dithered glow of colour `col` around (cx, cy), strongest `peak`/256 at
// the centre, fading to nothing at radius r; `period` > 0 wraps it
// horizontally so strips stay seamless.
void glow(Canvas& c, float cx, float cy, float r, uint32_t col, int peak, int period = 0) {
  for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
    for (int x = period ? 0 : static_cast<int>(cx - r); x <= (period ? c.w - 1 : cx + r); ++x) {
      float dx = period ? wrapDist(x + 0.5f, cx, period) : x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy) / r;
      if (d >= 1) continue;
      int t = static_cast<int>((1 - d) * (1 - d) * peak);
      if (t > bayer4(x, y) * 4) c.blendOver(x, y, col, t);
    }
}

void skull(Canvas& c, float x, float y, uint32_t bone, uint32_t dark) {
  c.ellipse(x, y, 3.6f, 3.2f, bone);
  c.rect(static_cast<int>(x) - 2, static_cast<int>(y) + 2, 4, 2, bone);
  c.set(static_cast<int>(x) + 2, static_cast<int>(y) + 1, shade(bone, 170));
  c.set(static_cast<int>(x) + 1, static_cast<int>(y) + 3, shade(bone, 170));
  c.set(static_cast<int>(x) - 2, static_cast<int>(y), dark);
  c.set(static_cast<int>(x) - 1, static_cast<int>(y), dark);
  c.set(static_cast<int>(x) + 1, static_cast<int>(y), dark);
  c.set(static_cast<int>(x) + 2, static_cast<int>(y), dark);
  c.set(static_cast<int>(x), static_cast<int>(y) + 2, dark);
  c.set(static_cast<int>(x) - 1, static_cast<int>(y) - 2, shade(bone, 300));
}

void catacombStrip(Canvas& c) {  // 1795: underground, drawn at 95/255 over black, so painted bright
  // Dressed stone in uneven courses, each block its own shade, lit from the upper left.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int row = y / 20, by = y % 20;
      int bw = row % 3 == 1 ? 64 : 32;
      int gx = (x + row * 37) % 128, bx = gx % bw, id = gx / bw;
      int tone = valueNoise(9501, row, id, 1);
      int n = valueNoise(9502, x, y, 4, 32) / 3 + valueNoise(9503, x, y, 2, 64) / 6;
      uint32_t col = mix(0x4E4462, 0x74668A, tone / 2 + n / 2);
      if (bx == 0 || by == 0) col = 0x1A1424;
      else if (by == 1 || bx == 1) col = mix(col, 0xA89CC0, 110);
      else if (by == 19 || bx == bw - 1) col = mix(col, 0x2A2238, 120);
      c.set(x, y, col);
    }
  // The ossuary niche: a pointed arch stacked with skulls and long bones.
  const float ax = 52, top = 34, bottom = 168, halfW = 30;
  for (int y = static_cast<int>(top); y < bottom; ++y)
    for (int x = static_cast<int>(ax - halfW - 6); x <= ax + halfW + 6; ++x) {
      float dx = std::fabs(x + 0.5f - ax);
      // A pointed arch: two circles of radius 60 whose centres sit 30 px to either side.
      float cxo = x + 0.5f < ax ? ax + 30 : ax - 30;
      float ddx = x + 0.5f - cxo, ddy = y + 0.5f - (top + 56);
      bool inArch = y >= top + 56 ? dx <= halfW : ddx * ddx + ddy * ddy <= 60.0f * 60.0f && dx <= halfW;
      bool inRim = y >= top + 56 ? dx <= halfW + 6 : ddx * ddx + ddy * ddy <= 66.0f * 66.0f && dx <= halfW + 6;
      if (inArch) c.set(x, y, mix(0x140E1E, 0x241A30, static_cast<int>((y - top) * 1.2f)));
      else if (inRim) c.set(x, y, (x + y) % 9 == 0 ? 0x3A3050 : x < ax ? 0x9A8EB4 : 0x5E5278);
    }
  for (int k = 0; k < 6; ++k) {  // rows of skulls over rows of bones
    float y = 86 + k * 14;
    for (float x = ax - halfW + 4 + (k % 2) * 4; x <= ax + halfW - 4; x += 8) {
      float dx = std::fabs(x - ax);
      if (y < top + 56 && dx > halfW - 8) continue;
      skull(c, x, y, mix(0xD8CCB0, 0x9A8E7C, k * 30), 0x120C18);
    }
    c.thickLine(ax - halfW + 2, y + 6, ax + halfW - 2, y + 6, 2.2f, mix(0xC4B89C, 0x8A7E6C, k * 30));
    c.hline(static_cast<int>(ax - halfW + 2), static_cast<int>(ax + halfW - 2), static_cast<int>(y + 7), 0x3A2E3A);
  }
  for (int k = 0; k < 2; ++k)  // the sill
    c.hline(static_cast<int>(ax - halfW - 8), static_cast<int>(ax + halfW + 8), static_cast<int>(bottom) + k, k ? 0x3A3050 : 0xB0A4C8);
  // A torch in its sconce throws warm light over the stones around it.
  const float tx = 108, ty = 82;
  glow(c, tx, ty, 44, 0xFF9A48, 210, 128);
  c.rect(static_cast<int>(tx) - 3, static_cast<int>(ty) + 6, 6, 3, 0x2A2030);
  c.thickLine(tx, ty + 8, tx, ty + 20, 2, 0x2A2030);
  c.thickLine(tx, ty + 20, tx + 6, ty + 26, 2, 0x2A2030);
  c.rect(static_cast<int>(tx) - 2, static_cast<int>(ty) + 1, 4, 6, 0x5A3420);
  c.polygon({{tx - 3, ty + 2}, {tx - 1, ty - 8}, {tx + 1, ty - 5}, {tx + 2, ty - 11}, {tx + 4, ty + 2}}, pal::fire1);
  c.polygon({{tx - 1.5f, ty + 2}, {tx, ty - 4}, {tx + 2.5f, ty + 2}}, pal::fire3);
  // Roots pushing through the vault.
  Rng rng(1795);
  for (int k = 0; k < 5; ++k) {
    float x = 6 + k * 25 + rng.range(8), len = 14 + rng.range(30);
    c.thickLine(x, 0, x + rng.range(7) - 3, len, 2, 0x2E2024);
    c.thickLine(x + 1, 0, x + rng.range(5) - 2 + 1, len * 0.7f, 1, 0x5E4A44);
  }
  // Darkness swallows the lower half: a dithered fade ending in black.
  for (int y = 120; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int t = (y - 120) * 256 * 8 / 120;
      int lv = t / 256;
      if ((t % 256) / 16 > bayer4(x, y)) ++lv;
      c.set(x, y, mix(c.get(x, y), 0x000000, std::min(8, lv) * 32));
    }
}

void snowWall(Canvas& c) {  // 1793: the frozen keep's wall; tiles 128 x 256 both ways
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int row = y / 32, by = y % 32;
      int gx = (x + (row * 24) % 64) % 128, bx = gx % 64, id = gx / 64;
      int tone = valueNoise(9301, row, id, 1);
      int n = valueNoise(9302, x, y, 8, 16) / 3 + valueNoise(9303, x, y, 2, 64) / 8;
      uint32_t col = mix(0x1A2A56, 0x2A4272, tone / 3 + n / 2);
      if (bx == 0 || by == 0) col = 0x111A3C;
      else if (by == 1 || bx == 1) col = mix(col, 0x7C98D0, 80);
      else if (by >= 30 || bx == 63) col = mix(col, 0x0E1636, 90);
      // Sheets of old ice glaze the masonry, thickest where the noise says.
      int glaze = valueNoise(9304, x + y / 3, y, 32, 4);
      if (glaze > 140) {
        col = mix(col, 0x3E6AA4, std::min(80, (glaze - 140) * 2));
        if ((x * 2 + y) % 61 == 0 && glaze > 190) col = mix(col, 0x9CC0EC, 90);  // a glint along the glaze
      }
      c.set(x, y, col);
    }
  // Snow lodged on the block tops, heavier in places.
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 128; ++x) {
      int n = valueNoise(9305, x, r, 8, 16);
      int depth = n > 150 ? 1 + (n - 150) / 40 : 0;
      for (int d = 0; d < depth; ++d) c.set(x, r * 32 + 1 + d, d == 0 ? 0xC8D8F4 : 0x8AA2D8);
    }
  // A frozen cornice across the top of every storey, icicles hanging from it.
  for (int x = 0; x < 128; ++x) {
    for (int y = 0; y < 10; ++y) c.set(x, y, y == 0 ? 0xDCE8FF : y < 3 ? 0x9CB4E4 : y == 9 ? 0x0C1432 : mix(0x3A5488, 0x24386A, y * 28));
    int len = 2 + valueNoise(9306, x, 0, 3, 43) / 22;
    if (valueNoise(9307, x, 0, 5, 26) < 110) len = 1;
    for (int y = 10; y < 10 + len; ++y) c.set(x, y, y == 10 + len - 1 ? 0x6C90C8 : (x % 3 == 0 ? 0xB8D4F4 : 0x5C84BC));
  }
  // An arrow slit deep in the wall, the snowy night showing through it.
  for (int y = 120; y < 196; ++y)
    for (int x = 80; x < 100; ++x) {
      bool hole = inPointedArch(x + 0.5f, y + 0.5f, 90, 132, 5, 190), splay = inPointedArch(x + 0.5f, y + 0.5f, 90, 130, 9, 194);
      if (hole) c.set(x, y, (valueNoise(9308, x, y, 1) > 236) ? 0xA8B8E8 : mix(0x0A0E26, 0x18204A, (y - 120) * 3));
      else if (splay) c.set(x, y, x < 90 ? 0x4A68A4 : 0x16224A);
    }
  c.hline(80, 99, 194, 0xD8E6FF);
  c.hline(80, 99, 195, 0x8AA2D8);
  Rng rng(1793);
  for (int i = 0; i < 14; ++i) {  // crystals glinting in the ice
    int x = rng.range(128), y = 14 + rng.range(240);
    c.set(x, y, 0xE8F4FF); c.set(x + 1, y, 0x6C8CC8); c.set(x, y + 1, 0x6C8CC8);
  }
}

// Smoke or cloud: a noisy horizontal band, its underside lit by `under`.
void cloudBand(Canvas& c, uint32_t seed, int y0, int y1, uint32_t body, uint32_t under, int density) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < c.w; ++x) {
      int n = valueNoise(seed, x, y * 3, 48) / 2 + valueNoise(seed + 1, x, y * 2, 12) / 2;
      int edge = std::min(y - y0, y1 - 1 - y) * 12;
      int v = n + std::min(0, edge - 60) - (256 - density);
      if (v <= bayer4(x, y) * 3) continue;
      uint32_t col = mix(body, under, std::clamp((y - y0) * 256 / std::max(1, y1 - y0) - 60, 0, 200));
      c.blendOver(x, y, col, std::min(200, v * 4));
    }
}

void fortressSky(Canvas& c) {  // 1807: dusk over the machine fortress; scrolls 1:1 vertically with the camera
  skyGradient(c, 0, 300, 0x0E0A26, 0x34184A);
  skyGradient(c, 300, 480, 0x34184A, 0x7A3036);
  stars(c, 1807, 220, 200);
  moonDisc(c, 250, 96, 30);
  cloudBand(c, 71, 70, 130, 0x3A2450, 0x6A3A50, 120);   // smoke drifting across the moon
  cloudBand(c, 72, 200, 250, 0x40204A, 0x8A4040, 110);
  // Searchlights sweeping the sky from two towers.
  const float beams[2][3] = {{380, 300, 300}, {820, 280, 940}};  // foot x, foot y, x where the beam leaves the top
  for (const auto& b : beams)
    for (int y = 0; y < static_cast<int>(b[1]); ++y) {
      float t = (b[1] - y) / b[1];
      float cx = b[0] + (b[2] - b[0]) * t, half = 2 + t * 26;
      for (int x = static_cast<int>(cx - half); x <= cx + half; ++x) {
        int a = static_cast<int>((1 - std::fabs(x - cx) / half) * (1 - t * 0.7f) * 70);
        if (a > bayer4(x, y) * 5) c.blendOver(x, y, 0xB0B8E8, a);
      }
    }
  // Far halls in the haze.
  Canvas far(1024, 480);
  Rng rng(7);
  for (int x = 0; x < 1024;) {
    int w = 30 + rng.range(70), h = 60 + rng.range(90);
    far.rect(x, 480 - h, w, h, 0x4A2A52);
    if (rng.range(3) == 0) far.rect(x + w / 3, 480 - h - 30, 6, 30, 0x4A2A52);  // a stack
    if (rng.range(2)) far.polygon({{x + 0.0f, 480.0f - h}, {x + w * 0.5f, 480.0f - h - 14}, {x + w + 0.0f, 480.0f - h}}, 0x4A2A52);
    x += w + rng.range(8);
  }
  for (int y = 330; y < 480; ++y)  // a scatter of distant lit windows
    for (int x = 0; x < 1024; ++x)
      if (far.opaque(x, y) && (y * 7 + x / 3) % 41 == 0 && x % 9 < 3) far.set(x, y, 0xC0703C);
  c.blit(far, 0, 0, true);
  for (int y = 360; y < 480; ++y)  // furnace haze rising between the halls
    for (int x = 0; x < 1024; ++x) {
      int t = (y - 360) * 2 - valueNoise(73, x, y, 24) / 4;
      if (t > bayer4(x, y) * 5) c.blendOver(x, y, 0xA04838, std::min(120, t));
    }
  // The fortress: keep, towers, gantries and a great wheel, black against the glow.
  Canvas near(1024, 480);
  const uint32_t iron = 0x1E1428;
  const int towers[][3] = {{40, 50, 250}, {150, 40, 180}, {300, 90, 300}, {360, 36, 330}, {480, 60, 220}, {600, 110, 270},
                           {730, 44, 350}, {800, 70, 240}, {900, 56, 300}, {975, 49, 200}};
  for (const auto& t : towers) {
    int x = t[0], w = t[1], h = t[2], top = 480 - h;
    near.rect(x, top, w, h, iron);
    near.rect(x - 3, top, w + 6, 6, iron);                              // parapet
    for (int k = 0; k < w + 6; k += 8) near.rect(x - 3 + k, top - 5, 4, 5, iron);
    for (int k = 0; k < 3; ++k) near.rect(x + 4 + k * (w - 8) / 3, top - 24 - k * 9, 5, 24 + k * 9, iron);  // stacks
    for (int y = top + 20; y < 470; y += 26)                              // rows of furnace slits
      for (int i = x + 6; i + 4 < x + w - 4; i += 12)
        if (valueNoise(74, i, y, 1) < 120) { near.rect(i, y, 4, 2, 0xE0702C); near.hline(i, i + 3, y, 0xFFC070); }
  }
  for (int k = 0; k < 3; ++k) {  // gantry bridges between the towers
    int y = 260 + k * 60, x0 = 80 + k * 300, x1 = x0 + 240;
    near.rect(x0, y, x1 - x0, 5, iron);
    for (int x = x0; x < x1; x += 10) near.line(x, y + 5, x + 10, y + 14, iron), near.line(x + 10, y + 5, x, y + 14, iron);
    near.rect(x0, y + 14, x1 - x0, 2, iron);
  }
  near.thickLine(640, 480, 660, 170, 6, iron);  // a crane's jib over the works
  near.thickLine(660, 170, 560, 190, 4, iron);
  near.line(570, 190, 570, 240, iron);
  near.rect(565, 240, 10, 8, iron);
  gear(near, 330, 240, 58, 14, iron, 0x2E1E38);
  c.blit(near, 0, 0, true);
  for (int y = 0; y < 480; ++y)  // the glow catching the upper-left rims
    for (int x = 1; x < 1024; ++x)
      if (near.opaque(x, y) && (!near.opaque(x - 1, y) || !near.opaque(x, y - 1)) && near.get(x, y) == iron) c.set(x, y, 0x5A3450);
  for (size_t k = 0; k < std::size(towers); k += 2) {  // smoke from some of the stacks, lit from below
    const auto& t = towers[k];
    float sx = t[0] + 6.0f, sy = 480.0f - t[2] - 30;
    for (int y = static_cast<int>(sy) - 110; y < sy; ++y) {
      float up = sy - y, cx = sx + up * 0.6f, r = 4 + up * 0.22f;
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
        int n = valueNoise(75 + static_cast<uint32_t>(k), x - static_cast<int>(up * 0.6f), y, 9);
        int a = static_cast<int>((1 - std::fabs(x - cx) / r) * (1 - up / 110) * 300) + n / 2 - 90;
        if (a > bayer4(x, y) * 6) c.blendOver(x, y, mix(0x7A4450, 0x40304E, static_cast<int>(up * 3)), std::min(150, a));
      }
    }
  }
}

// Stained glass in a lancet: panes of blue, violet and pale moonlit glass,
// a few warm ones, held by lead.
uint32_t glassAt(int x, int y, uint32_t seed) {
  int px = x / 7, py = y / 9;
  if (x % 7 == 0 || y % 9 == 0) return 0x282038;
  int h = valueNoise(seed, px, py, 1);
  uint32_t base = h < 90 ? 0x5A78D8 : h < 160 ? 0x9A7AD8 : h < 235 ? 0xB8CCF4 : 0xF0B060;
  return mix(base, 0xFFFFFF, valueNoise(seed + 1, x, y, 5) / 5);
}

void cathedral(Canvas& c) {  // 1808: the drowned chapel, drawn tinted blue, so painted bright
  // The far wall: courses of stone fading up into the dark of the vault.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 1024; ++x) {
      int by = y % 16, bx = (x + (y / 16) * 13) % 40;
      uint32_t col = mix(0x3C3454, 0x5A5274, valueNoise(8081, x, y, 6) / 2 + valueNoise(8082, y / 16, (x + (y / 16) * 13) / 40, 1) / 3);
      if (by == 0 || bx == 0) col = 0x2A2440;
      c.set(x, y, mix(col, 0x100C1C, std::max(0, 200 - y) * 5 / 4));
    }
  // Lancet windows in pairs under pointed hoods, a rose window in the middle.
  const float lancets[] = {110, 290, 734, 914};
  for (float wx : lancets)
    for (int y = 60; y < 370; ++y)
      for (int x = static_cast<int>(wx - 44); x <= wx + 44; ++x) {
        if (inPointedArch(x + 0.5f, y + 0.5f, wx, 130, 44, 370) && !inPointedArch(x + 0.5f, y + 0.5f, wx, 134, 38, 366)) {
          c.set(x, y, x < wx ? 0x8A82AC : 0x4A4266);  // the moulding
          continue;
        }
        for (float side : {-18.0f, 18.0f})
          if (inPointedArch(x + 0.5f, y + 0.5f, wx + side, 150, 14, 360)) c.set(x, y, glassAt(x, y, static_cast<uint32_t>(wx + side)));
        float dy = y - 112.0f, dx = x - wx;
        if (dx * dx + dy * dy < 100) c.set(x, y, glassAt(x + 3, y + 4, 808));  // the oculus above the pair
        if (dx * dx + dy * dy < 100 && dx * dx + dy * dy > 64) c.set(x, y, 0x282038);
      }
  const float rx = 512, ry = 150, rr = 74;
  for (int y = static_cast<int>(ry - rr - 8); y <= ry + rr + 8; ++y)
    for (int x = static_cast<int>(rx - rr - 8); x <= rx + rr + 8; ++x) {
      float dx = x + 0.5f - rx, dy = y + 0.5f - ry, d = std::sqrt(dx * dx + dy * dy);
      if (d > rr + 8) continue;
      if (d > rr) { c.set(x, y, dx + dy < 0 ? 0x8A82AC : 0x4A4266); continue; }
      float a = std::atan2(dy, dx);
      float petal = std::fabs(std::sin(a * 6));  // twelve petals of tracery
      bool lead = std::fabs(d - rr * 0.38f) < 1.5f || std::fabs(d - rr * 0.72f) < 1.5f || (d > rr * 0.38f && petal < 0.08f) ||
                  (d > rr * 0.72f && std::fabs(std::sin(a * 12)) < 0.1f);
      uint32_t glass = d < rr * 0.38f ? mix(0xF0C070, 0xB8CCF4, static_cast<int>(d * 8)) : d < rr * 0.72f ? glassAt(x, y, 5120) : glassAt(x + 2, y, 5121);
      c.set(x, y, lead ? 0x282038 : glass);
    }
  // Moonlight falling through the glass in slanting shafts.
  for (float wx : {110.0f, 290.0f, 512.0f, 734.0f, 914.0f})
    for (int y = 150; y < 480; ++y) {
      float cx = wx + (y - 150) * 0.45f, half = 30 + (y - 150) * 0.08f;
      for (int x = static_cast<int>(cx - half); x <= cx + half; ++x) {
        int a = static_cast<int>((1 - std::fabs(x - cx) / half) * 56);
        if (a > bayer4(x, y) * 4 + 4) c.blendOver(x, y, 0xC8D4FF, a);
      }
    }
  // Clustered piers between the bays and the ribs of the vault springing from them.
  const float piers[] = {0, 200, 400, 624, 824, 1024};
  for (size_t k = 0; k + 1 < std::size(piers); ++k) {  // ribs: a pointed arch from pier to pier
    float a = piers[k], b = piers[k + 1], m = (a + b) / 2, hw = (b - a) / 2;
    for (int x = static_cast<int>(a); x < b; ++x)
      for (int y = 0; y < 60; ++y) {
        bool outer = inPointedArch(x + 0.5f, y + 0.5f, m, 50, hw, 480), inner = inPointedArch(x + 0.5f, y + 0.5f, m, 54, hw - 8, 480);
        if (!outer) c.set(x, y, 0x0E0A18);
        else if (!inner) c.set(x, y, y < 30 ? 0x5A5278 : 0x3A3252);
      }
  }
  for (float px : piers) {
    int x0 = static_cast<int>(px) - 22;
    for (int x = x0; x < x0 + 44; ++x) {
      int i = x - x0;
      int shaft = i < 10 ? i : i < 34 ? (i - 10) % 12 : 34 + (i - 34);
      uint32_t col = shaft < 2 ? 0x7A72A0 : shaft < 6 ? 0x4A4268 : 0x2C2644;
      if (i >= 10 && i < 34) col = (i - 10) % 12 < 3 ? 0x6A6290 : (i - 10) % 12 < 8 ? 0x3E3660 : 0x2A2442;
      for (int y = 40; y < 480; ++y) c.set(x, y, col);
    }
    c.rect(x0 - 4, 40, 52, 10, 0x3E3660);  // capital
    c.hline(x0 - 4, x0 + 47, 40, 0x8A82AC);
  }
  // Candles on tall stands, their flames reflected below.
  for (float cx : {188.0f, 412.0f, 612.0f, 836.0f}) {
    c.thickLine(cx, 360, cx, 420, 2, 0x2A2238);
    c.rect(static_cast<int>(cx) - 8, 356, 17, 3, 0x3A2E44);
    for (int k = -1; k <= 1; ++k) {
      c.rect(static_cast<int>(cx) + k * 6 - 1, 346, 3, 10, 0xE8E0D0);
      c.set(static_cast<int>(cx) + k * 6, 343, pal::fire3);
      c.set(static_cast<int>(cx) + k * 6, 344, pal::fire2);
      c.set(static_cast<int>(cx) + k * 6, 345, pal::fire2);
    }
    glow(c, cx, 344, 36, 0xFFB060, 90);
  }
  // The nave is flooded: dark water mirroring the windows, broken by ripples.
  const int water = 420;
  Canvas above = c;
  for (int y = water; y < 480; ++y)
    for (int x = 0; x < 1024; ++x) {
      int wob = (valueNoise(8083, x, y * 4, 16) - 128) / 24;
      int sy = water - 1 - (y - water) * 2;
      uint32_t r = above.get(std::clamp(x + wob, 0, 1023), std::max(0, sy));
      uint32_t col = mix(r, 0x141028, 150 + (y - water));
      if ((y - water) % 7 == 0 && valueNoise(8084, x, y, 20) > 150) col = mix(col, 0xA8B4E8, 90);
      c.set(x, y, col);
    }
  c.hline(0, 1023, water, 0x8A90C8);
}

void farRuinsSky(Canvas& c) {  // 1806: drawn at 95/255, so painted bright; mostly its top 300 rows show
  skyGradient(c, 0, 480, 0x22287A, 0x9078C8);
  stars(c, 1806, 520, 300);
  moonDisc(c, 780, 104, 46);
  cloudBand(c, 1861, 120, 170, 0x6A64B4, 0xB0A8E8, 100);  // thin cloud under the moon
  cloudBand(c, 1862, 40, 70, 0x4A4C9C, 0x7A78C8, 80);
  // Far peaks with moonlit snow above the snowline, violet on the faces turned from the moon.
  Canvas peaks(1024, 480);
  auto topAt = [](int x) { x = (x % 1024 + 1024) % 1024; return 300 - ridgeHeight(3, x, 1024, 128, 150) + ridgeHeight(4, x, 1024, 16, 16); };
  auto broad = [&](int x) { int sum = 0; for (int k = -8; k <= 8; ++k) sum += topAt(x + k); return sum / 17; };
  for (int x = 0; x < 1024; ++x) {
    int t = topAt(x);
    int slope = broad(x + 5) - broad(x - 5);  // > 0: the slope falls away towards the moon on the right
    int snowline = 236 + valueNoise(1863, x, 0, 12) / 12;
    for (int y = std::max(0, t); y < 480; ++y) {
      bool snow = y < snowline && y - t < 26 + valueNoise(1864, x, y, 6) / 16;
      if (snow && y >= snowline - 4 && bayer4(x, y) > (snowline - y) * 4) snow = false;
      // Faces towards the moon catch more light the steeper they fall; mist pales the feet.
      int light = std::clamp(slope * 24, -60, 80) * std::max(0, 40 - (y - t)) / 40;
      uint32_t col = snow ? mix(0xA0A8E0, 0xE8ECFF, 128 + light) : mix(0x3E3884, 0x6A64B0, 90 + light + (y - t) / 2);
      if (y == t) col = 0xE8ECFF;
      peaks.set(x, y, col);
    }
  }
  c.blit(peaks, 0, 0, true);
  ridge(c, 3, 330, 80, 256, 0x3A3478, 0x7068B0);
  skyline(c, 17, 520, 760, 350, 0x2C2458, 0xFFC060, false);
  ridge(c, 5, 400, 60, 128, 0x201C48, 0x403C78);
  for (int y = 300; y < 480; ++y)  // bands of ground mist between the ridges
    for (int x = 0; x < c.w; ++x) {
      int band = valueNoise(8, x, y * 6, 64, 16) - std::abs(y - 360) * 2;
      if (band > 120 && bayer4(x, y) < (band - 120) / 8) c.blendOver(x, y, 0x8A84C8, 120);
    }
}

void cosmicClockwork(Canvas& c) {  // 1809: the final stage
  skyGradient(c, 0, 480, 0x100828, 0x402060);
  stars(c, 1809, 700, 480);
  // The vortex the night drains into: five dithered spiral arms winding in
  // to a pale eye, warmer towards the centre.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 1024; ++x) {
      float dx = x - 512.0f, dy = (y - 250.0f) * 1.6f;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r < 4 || r > 520) continue;
      float a = std::atan2(dy, dx) + std::log(r) * 2.2f;
      float arm = 0.5f + 0.5f * std::cos(a * 5);
      int t = static_cast<int>(arm * arm * 200 * (1 - r / 520)) - bayer4(x, y) * 6;
      if (t <= 0) continue;
      uint32_t tint = r < 120 ? mix(0xFFB070, 0xC070E0, static_cast<int>(r * 2)) : mix(0xC070E0, 0x6050C0, std::min(256, static_cast<int>(r - 120)));
      c.set(x, y, mix(c.get(x, y), tint, std::min(170, t)));
    }
  for (int y = 230; y < 270; ++y)  // the eye
    for (int x = 480; x < 544; ++x) {
      float dx = (x - 512) / 30.0f, dy = (y - 250) / 18.0f;
      float d = dx * dx + dy * dy;
      if (d < 1 && (1 - d) * 16 > bayer4(x, y)) c.set(x, y, mix(0xFFE8C0, 0xFFFFFF, static_cast<int>((1 - d) * 256)));
    }
  stars(c, 1810, 120, 480);  // stars drawn in front of the swirl
  Canvas g(1024, 480);
  gear(g, 200, 300, 150, 24, 0x3A2A60, 0x1A1030);
  gear(g, 520, 120, 90, 16, 0x4A3470, 0x1A1030);
  gear(g, 820, 340, 180, 28, 0x3A2A60, 0x1A1030);
  const float holes[3][3] = {{200, 300, 150}, {520, 120, 90}, {820, 340, 180}};  // the small wheel in front stays solid
  for (const auto& h : holes) {  // open the wheels between their spokes so the swirl shows through
    Canvas spokes(1024, 480);
    for (int k = 0; k < 4; ++k) {
      float a = k * 1.5708f + 0.4f;
      spokes.thickLine(h[0], h[1], h[0] + h[2] * 0.75f * std::cos(a), h[1] + h[2] * 0.75f * std::sin(a), h[2] * 0.14f, 0x3A2A60);
    }
    spokes.disc(h[0], h[1], h[2] * 0.2f, 0x3A2A60);
    g.carveEllipse(h[0], h[1], h[2] * 0.72f, h[2] * 0.72f);
    for (size_t i = 0; i < g.px.size(); ++i)
      if (spokes.px[i] != kKey && g.px[i] == kKey) g.px[i] = spokes.px[i];
  }
  gear(g, 700, 380, 60, 12, 0x5A4480, 0x201438);
  formShade(g, 10, 150, 2);
  c.blit(g, 0, 0, true);
  moonDisc(c, 520, 120, 40);
  for (int k = 0; k < 4; ++k) magicCircle(c, 120 + k * 260.0f, 420, 40, 0x9070D0, 0x5A4890);
}

// ---- Pictures of the ending --------------------------------------------------

void endingPicture(Canvas& c) {  // 1810: dawn over the highway, the two sisters walking home
  skyGradient(c, 0, 200, 0x1E2260, 0x8A4E88);
  skyGradient(c, 200, 300, 0x8A4E88, 0xF0A468);
  stars(c, 1810, 60, 90);
  glow(c, 320, 300, 200, 0xFFD890, 150);
  cloudBand(c, 1811, 120, 170, 0x5A3A78, 0xF09A78, 110);
  cloudBand(c, 1812, 226, 256, 0x8A5078, 0xFFC890, 90);
  c.disc(320, 300, 44, 0xFFE6A8);           // the sun half risen
  c.disc(320, 300, 36, 0xFFF4D8);
  ridge(c, 1813, 300, 26, 128, 0x5A3A6A, 0xF0A070);     // far hills, their crests catching the dawn
  for (int y = 300; y < 480; ++y)           // the plain, darker towards the viewer
    for (int x = 0; x < 640; ++x)
      if (y > 304 || c.get(x, y) == safe(0x5A3A6A)) {
        int t = (y - 300) * 256 / 180;
        uint32_t col = mix(0x5A3A6A, 0x1A1426, t);
        if (valueNoise(1814, x, y * 6, 24) > 200 && y < 360) col = mix(col, 0xC08080, 24);  // dew catching the light
        c.set(x, y, col);
      }
  // The highway running to the sunrise, its stones glinting.
  const float vx = 320, vy = 300;
  for (int y = static_cast<int>(vy) + 1; y < 480; ++y) {
    float t = (y - vy) / (480 - vy), half = 4 + t * 150;
    float depth = 30.0f / (t + 0.05f);
    for (int x = static_cast<int>(vx - half); x <= vx + half; ++x) {
      float u = (x - (vx - half)) / (2 * half);
      bool joint = static_cast<int>(depth) % 7 == 0 || std::fabs(std::fmod(u * 6 + (static_cast<int>(depth / 7) % 2) * 0.5f, 1.0f)) < 0.06f;
      uint32_t col = mix(0xC89080, 0x4A3A58, static_cast<int>(t * 256));
      float centre = 1 - std::fabs(u - 0.5f) * 2;  // the sheen of the low sun along the middle
      col = mix(col, 0xFFD0A0, static_cast<int>(centre * centre * (1 - t) * 120));
      if (joint) col = shade(col, 190);
      if (x < vx - half + 2 || x > vx + half - 2) col = 0x2A2034;
      c.set(x, y, col);
    }
  }
  // Ruins and a dead lamp at the roadside, black against the sky.
  for (int y = 292; y < 330; ++y)  // morning mist lying on the plain
    for (int x = 0; x < 640; ++x) {
      int t = valueNoise(1815, x, y * 5, 40) - std::abs(y - 308) * 8 - 60;
      if (t > bayer4(x, y) * 6) c.blendOver(x, y, 0xD8A0A8, std::min(110, t));
    }
  ruinedArch(c, 30, 334, 80, 120, 0x1A1226, 0x7A4A60);
  ruinedArch(c, 540, 326, 60, 90, 0x1A1226, 0x7A4A60);
  c.ellipse(70, 336, 60, 8, 0x241A30);  // the rubble they stand on
  c.ellipse(570, 328, 46, 6, 0x241A30);
  deadTree(c, 600, 420, 140, 0x140E1E, 1810);
  for (int side = -1; side <= 1; side += 2) {
    float x = vx + side * 120.0f;
    c.thickLine(x, 420, x, 340, 3, 0x140E1E);
    c.thickLine(x, 342, x - side * 10.0f, 338, 2, 0x140E1E);
    c.rect(static_cast<int>(x - side * 10.0f) - 3, 338, 7, 9, 0x140E1E);
  }
  // The sisters, seen from behind against the light, rimmed warm by it.
  Pose a; a.w = 640; a.h = 480; a.ox = 300; a.foot = 440; a.bArm1 = -8; a.bArm2 = 10; a.fArm1 = 6; a.fArm2 = 20; a.scale = 1.7f;
  Pose b = a; b.ox = 342; b.costume = "knight"; b.whip = 0;
  Canvas figs(640, 480);
  drawFigure(figs, b);
  drawFigure(figs, a);
  Canvas lit = figs;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!figs.opaque(x, y)) continue;
      bool rim = !figs.opaque(x, y - 1) || !figs.opaque(x + 1, y) || !figs.opaque(x - 1, y);
      lit.set(x, y, rim ? mix(figs.get(x, y), 0xFFC080, 170) : mix(figs.get(x, y), 0x1E1628, 170));
    }
  for (int x = 280; x < 370; ++x)  // their long shadows down the road
    for (int y = 441; y < 478; ++y)
      if (figs.opaque(x, 440 - (y - 441) * 3) && bayer4(x, y) < 12) c.set(x, y, mix(c.get(x, y), 0x1A1020, 150));
  c.blit(lit, 0, 0, true);
}

void moonPicture(Canvas& c) {  // 1819: the full moon over a sea of cloud (on the key colour)
  const float cx = 192, cy = 170, r = 104;
  for (int y = 0; y < 384; ++y)  // a halo in solid dithered rings: never blended into the key
    for (int x = 0; x < 384; ++x) {
      float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
      if (d <= r || d > r + 80) continue;
      float f = 1 - (d - r) / 80;
      if (f * f * 16 > bayer4(x, y)) c.set(x, y, f > 0.6f ? 0x8898D8 : f > 0.3f ? 0x5A68B0 : 0x3A4488);
    }
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 384; ++x) {
      float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r, d = dx * dx + dy * dy;
      if (d > 1) continue;
      int mare = valueNoise(1819, x, y, 22) + valueNoise(1820, x, y, 7) / 3 - 160;
      uint32_t col = mare > 0 ? mix(0xE8ECFF, 0xA8B0DC, std::min(200, mare * 3)) : 0xEEF2FF;
      float limb = dx * 0.6f + dy * 0.8f;                      // the lower right turns away from the light
      int s = static_cast<int>((limb + std::sqrt(d) * 0.5f) * 120);
      if (s > 40 + bayer4(x, y) * 4) col = mix(col, 0x7078B8, std::min(150, s - 40));
      c.set(x, y, col);
    }
  Rng rng(1819);
  for (int k = 0; k < 9; ++k) {  // craters with a lit rim towards the upper left
    float a = rng.range(628) / 100.0f, rr = r * rng.range(80) / 100.0f, cr = 3 + rng.range(8);
    float x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
    c.ellipseRing(x, y, cr, cr, 1.2f, 0xB0B6DC);
    c.ellipse(x - 0.8f, y - 0.8f, cr * 0.5f, cr * 0.5f, 0xF6F8FF);
  }
  // Cloud banks drifting across its foot, moonlit along their tops.
  const float banks[][4] = {{110, 262, 120, 24}, {270, 250, 110, 20}, {190, 296, 170, 30}, {60, 318, 80, 18}, {320, 322, 70, 16}, {192, 346, 190, 26}};
  for (const auto& b : banks) {
    Canvas cl(384, 384);
    for (int k = 0; k < 7; ++k) cl.ellipse(b[0] - b[2] * 0.8f + k * b[2] * 0.27f, b[1] - (k % 3) * b[3] * 0.25f, b[2] * 0.32f, b[3] * (0.6f + (k % 2) * 0.3f), 0x4A4A88);
    for (int y = 0; y < 384; ++y)
      for (int x = 0; x < 384; ++x) {
        if (!cl.opaque(x, y)) continue;
        int above = 0;
        while (above < 6 && cl.opaque(x, y - above - 1)) ++above;
        uint32_t col = above < 2 ? 0xD0D8FF : above < 5 ? 0x8A90D0 : mix(0x4A4A88, 0x2A2858, std::min(256, (y - static_cast<int>(b[1])) * 8 + 80));
        c.set(x, y, col);
      }
  }
}

void towerPicture(Canvas& c) {  // 1820: the Moongate tower on its crag (on the key colour)
  Canvas t(384, 640);
  t.polygon({{30, 640}, {84, 566}, {126, 546}, {146, 508}, {238, 508}, {262, 540}, {306, 552}, {354, 640}}, 0x3A2E4C);  // the crag
  for (int y = 508; y < 640; ++y)  // broken rock: strata and moonlit ledges
    for (int x = 0; x < 384; ++x) {
      if (!t.opaque(x, y)) continue;
      int n = valueNoise(1821, x, y * 3, 14);
      uint32_t col = mix(0x2A2238, 0x4E4066, n / 4 + std::max(0, 230 - x));
      if (n > 150 && (y + x / 5) % 13 == 0 && x < 200) col = 0x8A7CA8;
      t.set(x, y, col);
    }
  for (float bx : {120.0f, 252.0f}) t.polygon({{bx - 10, 522}, {bx, 300}, {bx + 12, 300}, {bx + 16, 522}}, 0x3C3258);  // buttresses
  t.polygon({{132, 522}, {146, 200}, {238, 200}, {252, 522}}, 0x463A66);                                              // the shaft
  t.polygon({{138, 206}, {148, 174}, {236, 174}, {246, 206}}, 0x524472);                                              // the belfry
  for (int k = 0; k < 6; ++k) t.rect(144 + k * 17, 162, 9, 13, 0x524472);                                             // battlements
  t.polygon({{160, 164}, {192, 24}, {224, 164}}, 0x3C3258);                                                           // the spire
  const Canvas flat = t;
  for (int y = 0; y < 640; ++y)  // light from the moon on the left, the far side in violet shadow
    for (int x = 0; x < 384; ++x) {
      uint32_t v = flat.get(x, y);
      if (v == kKey || y >= 522) continue;
      int left = x, right = x;
      while (flat.get(left - 1, y) == v) --left;
      while (flat.get(right + 1, y) == v) ++right;
      int u = right > left ? (x - left) * 256 / (right - left) : 128;
      t.setRaw(x, y, safe(u < 40 ? mix(v, 0xA8A0D8, 90) : u > 150 ? mix(v, 0x1A1430, std::min(180, (u - 150) * 2)) : v));
    }
  for (int y = 216; y < 522; y += 18)  // courses
    for (int x = 140; x < 246; ++x)
      if (t.opaque(x, y) && x > 134 + (522 - y) * 14 / 322) t.set(x, y, shade(t.get(x, y), 200));
  t.outline(pal::ink);
  c.blit(t, 0, 0, true);
  for (int k = 0; k < 4; ++k) {  // lit lancets climbing the shaft
    int y = 236 + k * 58, x = 186;
    for (int yy = y; yy < y + 30; ++yy)
      for (int xx = x - 6; xx <= x + 6; ++xx)
        if (inPointedArch(xx + 0.5f, yy + 0.5f, x + 0.5f, y + 8, 5, y + 28)) c.set(xx, yy, yy < y + 10 ? 0xFFE8A0 : 0xF0A040);
    c.hline(x - 6, x + 6, y + 29, 0x8A7AAA);
    for (int yy = y + 30; yy < y + 44; ++yy)  // the window's light spilling down the wall
      for (int xx = x - 5; xx <= x + 5; ++xx)
        if (bayer4(xx, yy) * 16 < (y + 44 - yy) * 12) c.blendOver(xx, yy, 0xF0A040, 60);
  }
  c.rect(180, 476, 13, 46, 0x0C0A18);  // the door, a little warm light at its foot
  c.ellipse(186.5f, 476, 6.5f, 6, 0x0C0A18);
  c.hline(181, 191, 520, 0xC07030);
  // The Moongate: a ring of runes about the spire, the moon caught inside it.
  for (int y = 20; y < 172; ++y)  // a pale halo inside the ring, in dithered solid steps
    for (int x = 120; x < 264; ++x) {
      float d = std::sqrt((x + 0.5f - 192) * (x + 0.5f - 192) + (y + 0.5f - 96) * (y + 0.5f - 96));
      if (d > 34 && d < 60 && (60 - d) / 26 * 16 > bayer4(x, y) + 4) c.set(x, y, d < 46 ? 0x8A80D0 : 0x5A4C9C);
    }
  c.disc(192, 96, 34, 0xE8ECFF);
  c.ellipse(182, 88, 9, 7, 0xC8CEF0);
  c.ellipse(202, 106, 6, 5, 0xD0D6F4);
  c.ellipseRing(192, 96, 64, 64, 7, 0x6A50A8);
  c.ellipseRing(192, 96, 62, 62, 3, 0xC0A0F0);
  c.ellipseRing(192, 96, 61, 61, 1, 0xF4E8FF);
  for (int k = 0; k < 12; ++k) {  // rune stones set in the ring
    float a = k * 0.5236f;
    c.disc(192 + 61 * std::cos(a), 96 + 61 * std::sin(a), 2.2f, 0xFFE0A0);
    c.set(static_cast<int>(192 + 61 * std::cos(a)), static_cast<int>(96 + 61 * std::sin(a)), 0xFFFFFF);
  }
  c.polygon({{187, 132}, {192, 24}, {197, 132}}, 0x2E2440);  // the spire's tip pierces the ring
  c.vline(191, 30, 70, 0x8A7AAA);
}

void fogBand(Canvas& c) {  // 25: subtracted from the picture: darker below
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < c.w; ++x) {
      int t = y * 4 + valueNoise(25, x, y, 16, 40) / 8 - 16;
      if (t < 8) continue;
      int v = std::min(220, t);
      c.set(x, y, rgb(v, v, v * 3 / 4));
    }
}

void arcaneSigil(Canvas& c) {  // 1796
  magicCircle(c, 192, 192, 186, 0xE0C0FF, 0x8060C0);
  for (int k = 0; k < 8; ++k) {  // outer flares
    float a = k * 0.7854f;
    c.thickLine(192 + 150 * std::cos(a), 192 + 150 * std::sin(a), 192 + 183 * std::cos(a), 192 + 183 * std::sin(a), 3, 0xF0E0FF);
  }
}

void titlePicture(Canvas& c, const ArtContext& ctx);

void menuPattern(Canvas& c) {  // 50: neutral grey so the screens can tint it
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Dressed stone blocks, 80 x 40, each a slightly different grey.
      int row = y / 40, off = (row % 2) * 40, bx = (x + off) % 80, by = y % 40;
      int block = static_cast<int>((static_cast<unsigned>(row * 131 + (x + off) / 80 * 71)) % 7);
      int n = 46 + block * 3 + valueNoise(51, x, y, 4) / 24;
      if (bx == 0 || by == 0) n = 26;
      else if (by == 1 || bx == 1) n += 14;
      else if (by == 39 || bx == 79) n -= 10;
      c.set(x, y, rgb(n, n, n + 4));
    }
  // Gothic tracery: repeated pointed arches and roundels.
  for (int k = 0; k < 6; ++k) {
    float cx = 53 + k * 107.0f;
    Canvas a(640, 480);
    a.ellipseRing(cx, 150, 50, 110, 3, 0x70707A);
    a.ellipseRing(cx, 150, 30, 30, 2, 0x70707A);
    a.ellipseRing(cx, 150, 12, 12, 2, 0x5A5A64);
    a.rect(static_cast<int>(cx - 50), 150, 3, 330, 0x5A5A64);
    a.rect(static_cast<int>(cx + 47), 150, 3, 330, 0x5A5A64);
    c.blit(a, 0, 0, true);
  }
  for (int x = 0; x < 640; ++x) {
    c.set(x, 300, 0x606068);
    c.set(x, 302, 0x505058);
  }
  for (int y = 440; y < 480; ++y) for (int x = 0; x < 640; ++x) c.set(x, y, mix(c.get(x, y), 0x101014, (y - 440) * 6));
}

void loadingScreen(Canvas& c) {
  skyGradient(c, 0, 480, 0x06061A, 0x2A1C48);
  stars(c, 19, 220, 360);
  moonDisc(c, 540, 90, 36);
  ridge(c, 191, 420, 70, 128, 0x141028, 0x2C2650);
  for (int x = 0; x < 640; ++x) for (int y = 456; y < 480; ++y) c.set(x, y, 0x0A0818);
}

// The logo: "TOVALINE" with a crescent moon and the road's name, drawn at
// a scale (1 for the logo sweep picture, larger on the title picture).
void logoScaled(Canvas& c, float k);
void logo(Canvas& c) { logoScaled(c, 1.0f); }
void logoScaled(Canvas& c, float k) {
  std::string font = findFontFile(kGothic);
  Coverage big, sub;
  int asc = 0, asc2 = 0;
  // Crescent behind the lettering.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float dx = x - 104.0f * k, dy = y - 58.0f * k;
      float d1 = dx * dx + dy * dy, ex = x - 118.0f * k, ey = y - 48.0f * k;
      if (d1 < 52 * 52 * k * k && ex * ex + ey * ey > 48 * 48 * k * k) c.set(x, y, mix(0xF0E0A8, 0xC09048, static_cast<int>(y * 3 / k)));
    }
  if (!font.empty() && renderText(font, static_cast<int>(46 * k), "TOVALINE", &big, &asc)) {
    int x = (c.w - big.w) / 2;
    Canvas t(c.w, c.h);
    stampCoverage(t, big, x, static_cast<int>(40 * k), 0xFFFFFF, 0xB0A0E8, 0x2A1450, static_cast<int>(2 * k));
    t.outline(0xE0B050);
    t.outline(pal::ink);
    c.blit(t, 0, 0, true);
  }
  if (!font.empty() && renderText(font, static_cast<int>(18 * k), "ノルヴァ街道", &sub, &asc2)) {
    Canvas t(c.w, c.h);
    stampCoverage(t, sub, (c.w - sub.w) / 2, static_cast<int>(104 * k), 0xFFE0A0, 0xE09040, pal::ink, static_cast<int>(k));
    c.blit(t, 0, 0, true);
  }
  // Chain flourish under the title.
  for (float x = 24 * k; x < 184 * k; x += 8 * k) {
    c.ellipseRing(x + 4 * k, 98 * k, 4 * k, 2.5f * k, 1.2f * k, 0xC8D0E8);
  }
}

struct AreaTitle { const char* name; const char* sub; };
const AreaTitle kAreas[5] = {{"RUINED HIGHWAY", "月下の廃道"}, {"SNOWFIELD PASS", "凍てつく雪原"}, {"MACHINE FORTRESS", "機械仕掛けの城塞"},
                             {"DROWNED CHAPEL", "沈める礼拝堂"}, {"THE MOONGATE", "月の門"}};

void titleText(Canvas& c, const std::string& text, int size, int y, uint32_t top, uint32_t bottom, bool centred) {
  std::string font = findFontFile(kGothic);
  Coverage cov;
  int asc = 0;
  if (font.empty() || !renderText(font, size, text, &cov, &asc)) return;
  int x = centred ? (c.w - cov.w) / 2 : 8;
  stampCoverage(c, cov, x, y, top, bottom, pal::ink, 2);
}

}  // namespace

Paint paintScenery(const ImageEntry& e, Canvas& c, const ArtContext& ctx) {
  switch (e.image) {
    case 16: titlePicture(c, ctx); return Paint::Drawn;
    case 24: return Paint::Shared;  // the whole strip of area-title pieces 53-58
    case 25: fogBand(c); return Paint::Drawn;
    case 50: menuPattern(c); return Paint::Drawn;
    case 53: titleText(c, "AREA", 52, 2, 0xFFFFFF, 0xD0B0FF, false); return Paint::Drawn;
    case 54: case 55: case 56: case 57:
      titleText(c, std::string(1, static_cast<char>('1' + e.image - 54)), 52, 2, 0xFFE8B0, 0xE09040, true);
      return Paint::Drawn;
    case 58: titleText(c, "FINAL", 52, 2, 0xFFB0B0, 0xE04060, true); return Paint::Drawn;
    case 1792: ruinsStrip(c); return Paint::Drawn;
    case 1793: snowWall(c); return Paint::Drawn;
    case 1794: fortressStrip(c); return Paint::Drawn;
    case 1795: catacombStrip(c); return Paint::Drawn;
    case 1796: arcaneSigil(c); return Paint::Drawn;
    case 1805: logo(c); return Paint::Drawn;
    case 1806: farRuinsSky(c); return Paint::Drawn;
    case 1807: fortressSky(c); return Paint::Drawn;
    case 1808: cathedral(c); return Paint::Drawn;
    case 1809: cosmicClockwork(c); return Paint::Drawn;
    case 1810: endingPicture(c); return Paint::Drawn;
    case 1819: moonPicture(c); return Paint::Drawn;
    case 1820: towerPicture(c); return Paint::Drawn;
    case 1821: return paintPortrait(e, c, ctx);
    default: break;
  }
  if (e.image >= 59 && e.image <= 63) {
    const AreaTitle& a = kAreas[e.image - 59];
    titleText(c, a.name, 40, 8, 0xFFFFFF, 0xB8C0F0, false);
    titleText(c, a.sub, 30, 64, 0xFFE0A0, 0xE08840, false);
    for (int x = 8; x < 376; ++x) if (x % 2 == 0) c.set(x, 60, 0xC0A0F0);
    return Paint::Drawn;
  }
  return Paint::Unhandled;
}

void paintLoadingScreen(Canvas& sheet, const ArtContext&) { loadingScreen(sheet); }

namespace {
void titlePicture(Canvas& c, const ArtContext&) {  // 16: menu text sits at the top left
  skyGradient(c, 0, 480, 0x080820, 0x40306A);
  stars(c, 16, 380, 300);
  moonDisc(c, 500, 104, 60);
  ridge(c, 161, 330, 80, 160, 0x241E4A, 0x443C7A);
  skyline(c, 162, 400, 600, 320, 0x1A1434, 0xFFB050, false);
  ridge(c, 163, 372, 30, 80, 0x161230, 0x2A2450);
  // The highway: paving in perspective from the front to the castle gate.
  const float vx = 470, vy = 330;
  for (int y = static_cast<int>(vy); y < 480; ++y) {
    float t = (y - vy) / (480 - vy);
    float half = 8 + t * 230, cx = vx + (320 - vx) * t;
    for (int x = static_cast<int>(cx - half); x <= cx + half; ++x) {
      float u = (x - (cx - half)) / (2 * half);
      float depth = 40.0f / (t + 0.08f);
      bool joint = static_cast<int>(depth) % 9 == 0 || std::fabs(std::fmod(u * 8 + (static_cast<int>(depth / 9) % 2) * 0.5f, 1.0f)) < 0.05f;
      uint32_t col = mix(0x2C2648, 0x5C5480, static_cast<int>(t * 200));
      if (joint) col = shade(col, 170);
      if (x < cx - half + 3 || x > cx + half - 3) col = 0x1A1430;
      c.set(x, y, col);
    }
  }
  deadTree(c, 60, 480, 170, 0x0C0A18, 3);
  deadTree(c, 610, 480, 120, 0x0C0A18, 4);
  for (int k = 0; k < 6; ++k) {  // lanterns on both sides of the road
    float t = (5 - k) / 5.0f;
    float y = vy + (480 - vy) * t * t * 0.9f + 6;
    float tt = (y - vy) / (480 - vy);
    float half = 8 + tt * 230, cx = vx + (320 - vx) * tt;
    for (int side = -1; side <= 1; side += 2) {
      float x = cx + side * (half + 6 + tt * 10);
      float h = 10 + tt * 60;
      c.thickLine(x, y, x, y - h, 1 + tt * 3, 0x0C0A18);
      c.disc(x, y - h, 1.5f + tt * 5, 0xFFB050);
      c.disc(x, y - h, 0.8f + tt * 2.5f, 0xFFF0C0);
    }
  }
  Canvas l(400, 228);
  logoScaled(l, 1.9f);
  c.blit(l, 236, 250, true);
}
}  // namespace
