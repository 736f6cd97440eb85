// Big pictures: stage backdrops, menu and title pictures, the logo, the
// loading screen and the area titles of the intro sweep.
#include <cmath>

#include "art.h"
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

void farRuinsSky(Canvas& c) {  // 1806: drawn darkened, so painted bright
  skyGradient(c, 0, 480, 0x283080, 0x8A70C0);
  stars(c, 1806, 500, 320);
  moonDisc(c, 780, 110, 46);
  ridge(c, 3, 330, 120, 256, 0x403878, 0x7068B0);
  skyline(c, 17, 520, 760, 350, 0x2C2458, 0xFFC060, false);
  ridge(c, 5, 400, 60, 128, 0x201C48, 0x403C78);
  for (int y = 400; y < 480; ++y)  // thin bands of ground mist
    for (int x = 0; x < c.w; ++x) {
      int band = valueNoise(8, x, y * 6, 64, 16) - (y - 400);
      if (band > 150 && bayer4(x, y) < (band - 150) / 8) c.set(x, y, 0x5A54A0);
    }
}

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

void catacombStrip(Canvas& c) {  // 1795: underground, top of the screen
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int row = y / 24, off = (row % 2) * 32, bx = (x + off) % 64, by = y % 24;
      uint32_t col = (bx == 0 || by == 0) ? 0x0C0A16 : mix(0x2A2236, 0x3C3248, valueNoise(95, x, y, 8, 16) / 2);
      int fade = y * 256 / 256;  // darken towards the bottom
      if (fade / 16 > bayer4(x, y) + 6) col = mix(col, 0x000000, std::min(256, (fade - 96) * 2));
      c.set(x, y, col);
    }
  for (int k = 0; k < 2; ++k) {  // skull niches
    int nx = 20 + k * 64, ny = 40 + k * 60;
    c.rect(nx, ny, 24, 20, 0x08060C);
    c.ellipse(nx + 12, ny, 12, 8, 0x08060C);
    c.ellipse(nx + 12, ny + 10, 6, 6, 0x8C8478);
    c.set(nx + 9, ny + 10, 0x08060C); c.set(nx + 15, ny + 10, 0x08060C);
  }
  for (int x = 5; x < 128; x += 23) {  // roots
    float len = 30 + (x * 7) % 40;
    c.thickLine(x, 0, x + 4, len, 2, 0x1A140C);
  }
}

void snowWall(Canvas& c) {  // 1793: tiles 128 x 256 both ways
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      int row = y / 32, off = (row % 2) * 32, bx = (x + off) % 64, by = y % 32;
      int n = valueNoise(93, x, y, 16, 8) / 4 + valueNoise(94, x, y, 4, 32) / 8;
      uint32_t col = mix(0x1C2C5C, 0x3A5488, n);
      if (bx == 0 || by == 0) col = 0x101838;
      else if (by == 1 || bx == 1) col = mix(col, 0x8CA8E0, 120);
      c.set(x, y, col);
    }
  for (int x = 0; x < 128; ++x)  // frost on the upper edges of each row
    for (int r = 0; r < 8; ++r) {
      int y = r * 32 + 1;
      if (valueNoise(97, x, r, 6, 22) > 140) { c.set(x, y, 0xD8E8FF); c.set(x, y + 1, 0xA0B8E8); }
    }
  Rng rng(1793);
  for (int i = 0; i < 12; ++i) {  // ice crystals glinting
    int x = rng.range(128), y = rng.range(256);
    c.set(x, y, 0xE8F4FF); c.set(x + 1, y, 0x80A0D8); c.set(x, y + 1, 0x80A0D8);
  }
}

void fortressSky(Canvas& c) {  // 1807: scrolls 1:1 vertically with the camera
  skyGradient(c, 0, 480, 0x301858, 0xC06040);
  stars(c, 1807, 300, 260);
  moonDisc(c, 300, 120, 60);
  // The fortress: blocky towers with glowing furnaces.
  Rng rng(33);
  for (int x = 0; x < 1024;) {
    int w = 40 + rng.range(60), h = 120 + rng.range(200);
    c.rect(x, 480 - h, w, h, 0x281C38);
    c.rect(x + 4, 480 - h - 10, w - 8, 10, 0x281C38);
    for (int k = 0; k < 3 + rng.range(4); ++k) {
      int wx = x + 6 + rng.range(std::max(1, w - 14)), wy = 480 - h + 16 + rng.range(std::max(1, h - 40));
      c.rect(wx, wy, 6, 3, 0xFF8030);
      c.hline(wx, wx + 5, wy, 0xFFD080);
    }
    if (rng.range(2)) {  // chimney with smoke
      int cx = x + w / 2;
      c.rect(cx - 4, 480 - h - 40, 8, 40, 0x281C38);
      for (int k = 0; k < 6; ++k) c.disc(cx + k * 6, 480 - h - 48 - k * 10, 6 + k, 0x504060);
    }
    x += w + rng.range(20);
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

void cathedral(Canvas& c) {  // 1808: drawn tinted blue
  skyGradient(c, 0, 480, 0x101020, 0x403860);
  for (int k = 0; k < 8; ++k) {  // rows of pillars and tall windows
    int x = k * 128;
    for (int y = 40; y < 420; ++y)
      for (int i = 36; i < 92; ++i) {
        float dx = (i - 64) / 28.0f, dy = (y - 130) / 90.0f;
        if (y < 130 && dx * dx + dy * dy > 1) continue;
        bool lead = (i % 14 == 8) || (y % 40 == 0);
        c.set(x + i, y, lead ? 0x201830 : mix(0x8090D0, 0xE0E8FF, (valueNoise(k, i, y, 10) + y / 2) / 2));
      }
    c.rect(x, 0, 24, 480, 0x2A2440);
    c.rect(x + 104, 0, 24, 480, 0x2A2440);
    c.vline(x + 2, 0, 479, 0x4A4468);
    c.vline(x + 106, 0, 479, 0x4A4468);
  }
  for (int x = 0; x < 1024; ++x) {  // vaulted ceiling arches
    float t = std::fabs(std::fmod(x, 128.0f) - 64) / 64;
    int y = static_cast<int>(40 - 36 * std::sqrt(std::max(0.0f, 1 - t * t)));
    for (int yy = 0; yy < y + 6; ++yy) c.set(x, yy, yy > y ? 0x4A4468 : 0x181428);
  }
  c.rect(0, 420, 1024, 60, 0x1C1830);
  for (int x = 0; x < 1024; x += 32) c.vline(x, 420, 479, 0x0C0A18);
  c.hline(0, 1023, 420, 0x5A5480);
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
    case 1810: case 1819: case 1820: case 1821: return paintPortrait(e, c, ctx);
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
