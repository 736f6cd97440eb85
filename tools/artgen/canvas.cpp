/*
 * Draws shapes, gradients, dithering, noise and shading into a grid of packed colours, with
 * integer colour weights where 256 means the whole. kKey marks an empty pixel, and shapes decide
 * what to cover by testing pixel centres. The outline, rim and form shading passes find their
 * edges where painted pixels meet empty ones, so they have to run after the shapes are drawn. They
 * decide from a copy or a mark list, so that pixels they have just written do not affect the rest
 * of the pass.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

// t runs from 0, which gives a, to 256, which gives b, and is clamped to that range. A channel
// going from 100 to 200 at t = 64 becomes 100 + 100 * 64 / 256 = 125.
uint32_t mix(uint32_t a, uint32_t b, int t) {
  t = std::clamp(t, 0, 256);
  auto m = [t](int x, int y) { return x + ((y - x) * t) / 256; };
  return safe(rgb(m(red(a), red(b)), m(green(a), green(b)), m(blue(a), blue(b))));
}

// 256 leaves the colour as it is and 128 halves it. Above 256 it moves towards white instead: 384
// is halfway there, and 512 or more is white.
uint32_t shade(uint32_t c, int f) {
  if (f <= 256) return safe(rgb(red(c) * f / 256, green(c) * f / 256, blue(c) * f / 256));
  return mix(c, 0xFFFFFF, std::min(256, f - 256));
}

// The table holds 0 to 15 once each, so comparing a level with it turns on that share of each 4 by
// 4 block. Masking with 3 also works for negative coordinates.
int bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return m[y & 3][x & 3];
}

static uint32_t hash3(uint32_t seed, int x, int y) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15; h *= 0x2C1B3C6Du; h ^= h >> 12; h *= 0x297A2D39u; h ^= h >> 15;
  return h;
}

// Points spaced cell pixels apart get hashed values of 0 to 255, and pixels between them are
// blended. The point numbers wrap at period, so the pattern tiles every cell * period pixels; both
// must be above 0.
int valueNoise(uint32_t seed, int x, int y, int cell, int period) {
  // Plain division rounds towards zero, which would put -1 in cell 0. With a cell of 8 this gives
  // -1, and the offset inside the cell is 7.
  auto fl = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int cx = fl(x, cell), cy = fl(y, cell);
  int fx = x - cx * cell, fy = y - cy * cell;
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  auto v = [&](int i, int j) { return static_cast<int>(hash3(seed, wrap(i), wrap(j)) & 255); };
  // Smoothstep weights in 0..256.
  auto sm = [cell](int f) { int t = f * 256 / cell; return t * t * (768 - 2 * t) / 65536; };
  // The weights ease in and out: a quarter of the way across a cell the weight is 40, not 64, and
  // halfway it is 128.
  int wx = sm(fx), wy = sm(fy);
  int a = v(cx, cy) + (v(cx + 1, cy) - v(cx, cy)) * wx / 256;
  int b = v(cx, cy + 1) + (v(cx + 1, cy + 1) - v(cx, cy + 1)) * wx / 256;
  return a + (b - a) * wy / 256;
}

// Empty pixels are left alone, so a blend tints what is already painted and never widens its
// shape.
void Canvas::blendOver(int x, int y, uint32_t c, int t) {
  if (!inside(x, y)) return;
  uint32_t& p = px[size_t(y) * w + x];
  if (p == kKey) return;
  p = mix(p, c, t);
}

void Canvas::fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }

void Canvas::rect(int x, int y, int rw, int rh, uint32_t c) {
  for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
    for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) px[size_t(j) * w + i] = c == kKey ? kKey : safe(c);
}

void Canvas::frame(int x, int y, int rw, int rh, uint32_t c) {
  hline(x, x + rw - 1, y, c); hline(x, x + rw - 1, y + rh - 1, c);
  vline(x, y, y + rh - 1, c); vline(x + rw - 1, y, y + rh - 1, c);
}

void Canvas::hline(int x0, int x1, int y, uint32_t c) { for (int x = x0; x <= x1; ++x) set(x, y, c); }
void Canvas::vline(int x, int y0, int y1, uint32_t c) { for (int y = y0; y <= y1; ++y) set(x, y, c); }

void Canvas::line(int x0, int y0, int x1, int y1, uint32_t c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    // Both tests use the same e2, so one pass can step in x and y together. From (0,0) to (4,2)
    // the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Canvas::thickLine(float x0, float y0, float x1, float y1, float width, uint32_t c) {
  float r = width / 2.0f;
  int minx = static_cast<int>(std::floor(std::min(x0, x1) - r)), maxx = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  int miny = static_cast<int>(std::floor(std::min(y0, y1) - r)), maxy = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
  for (int y = miny; y <= maxy; ++y)
    for (int x = minx; x <= maxx; ++x) {
      float px_ = x + 0.5f - x0, py_ = y + 0.5f - y0;
      // t is the nearest point on the segment, from 0 to 1. The clamp gives the line round ends,
      // and a line of no length becomes a dot.
      float t = len2 > 0 ? std::clamp((px_ * vx + py_ * vy) / len2, 0.0f, 1.0f) : 0.0f;
      float ex = px_ - t * vx, ey = py_ - t * vy;
      if (ex * ex + ey * ey <= r * r) set(x, y, c);
    }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, uint32_t c) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
    }
}

void Canvas::carveEllipse(float cx, float cy, float rx, float ry) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) setRaw(x, y, kKey);
    }
}

void Canvas::ellipseRing(float cx, float cy, float rx, float ry, float thick, uint32_t c) {
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = dx * dx + dy * dy;
      // The floor of 0.5 keeps the inner radii above zero when thick reaches the outer radius.
      float ix = (x + 0.5f - cx) / std::max(0.5f, rx - thick), iy = (y + 0.5f - cy) / std::max(0.5f, ry - thick);
      if (d <= 1.0f && ix * ix + iy * iy > 1.0f) set(x, y, c);
    }
}

void Canvas::polygon(const std::vector<Pt>& pts, uint32_t c) {
  if (pts.size() < 3) return;
  float miny = pts[0].y, maxy = pts[0].y;
  for (auto& p : pts) { miny = std::min(miny, p.y); maxy = std::max(maxy, p.y); }
  std::vector<float> xs;
  for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y) {
    float sy = y + 0.5f;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      // An edge counts when one end is at or above the scan line and the other strictly below it.
      // A corner shared by two edges is therefore not counted twice in passing, and a level edge
      // is left out, so the division is never by zero.
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Fills the pixels whose centres lie between a pair of crossings: 2.0 and 5.0 give pixels 2
      // to 4.
      int x0 = static_cast<int>(std::ceil(xs[i] - 0.5f)), x1 = static_cast<int>(std::floor(xs[i + 1] - 0.5f));
      for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
  }
}

void Canvas::vgradient(int x, int y, int rw, int rh, uint32_t top, uint32_t bottom) {
  for (int j = 0; j < rh; ++j) {
    uint32_t c = mix(top, bottom, rh > 1 ? j * 256 / (rh - 1) : 0);
    for (int i = 0; i < rw; ++i) set(x + i, y + j, c);
  }
}

void Canvas::vgradientDither(int x, int y, int rw, int rh, uint32_t top, uint32_t bottom) {
  const int levels = 6;
  for (int j = 0; j < rh; ++j)
    for (int i = 0; i < rw; ++i) {
      // With 13 rows, row 3 has t = 384, so lv is 1 and fr is 8. The 8 of 16 pixels whose table
      // value is below 8 go up to level 2, which mixes the two levels evenly.
      int t = rh > 1 ? j * 256 * levels / (rh - 1) : 0;  // position in level units * 256
      int lv = t / 256, fr = (t % 256) / 16;
      if (fr > bayer4(x + i, y + j)) ++lv;
      set(x + i, y + j, mix(top, bottom, std::min(levels, lv) * 256 / levels));
    }
}

void Canvas::outline(uint32_t c, bool diagonal) {
  // Marks are collected first and painted afterwards; painting at once would make new pixels count
  // as neighbours and spread the outline.
  std::vector<uint8_t> mark(px.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (opaque(x, y)) continue;
      bool n = opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1);
      if (!n && diagonal) n = opaque(x - 1, y - 1) || opaque(x + 1, y - 1) || opaque(x - 1, y + 1) || opaque(x + 1, y + 1);
      if (n) mark[size_t(y) * w + x] = 1;
    }
  for (size_t i = 0; i < px.size(); ++i) if (mark[i]) px[i] = safe(c);
}

// (dx, dy) points to the dark side: a painted pixel with an empty one there is darkened, and
// otherwise one with an empty pixel on the opposite side is lightened. Where both hold, dark wins.
void Canvas::rimShade(int dx, int dy, int darkF, int lightF) {
  Canvas src = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!src.opaque(x, y)) continue;
      if (!src.opaque(x + dx, y + dy)) px[size_t(y) * w + x] = shade(src.get(x, y), darkF);
      else if (!src.opaque(x - dx, y - dy)) px[size_t(y) * w + x] = shade(src.get(x, y), lightF);
    }
}

// With keyTransparent off, empty source pixels are copied too and erase what lies under them.
void Canvas::blit(const Canvas& src, int x, int y, bool keyTransparent) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      uint32_t c = src.px[size_t(j) * src.w + i];
      if (keyTransparent && c == kKey) continue;
      setRaw(x + i, y + j, c);
    }
}

void Canvas::blitMirror(const Canvas& src, int x, int y, bool keyTransparent) { blit(src.mirrored(), x, y, keyTransparent); }

Canvas Canvas::sub(int x, int y, int rw, int rh) const {
  Canvas out(rw, rh);
  for (int j = 0; j < rh; ++j)
    for (int i = 0; i < rw; ++i) out.px[size_t(j) * rw + i] = get(x + i, y + j);
  return out;
}

Canvas Canvas::mirrored() const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.px[size_t(j) * w + i] = px[size_t(j) * w + (w - 1 - i)];
  return out;
}

Canvas Canvas::scaledNearest(int f) const {
  Canvas out(w * f, h * f);
  for (int j = 0; j < out.h; ++j)
    for (int i = 0; i < out.w; ++i) out.px[size_t(j) * out.w + i] = px[size_t(j / f) * w + i / f];
  return out;
}

constexpr uint32_t kMoonShadow = 0x2A1E5A;  // shadows lean violet under the moon
constexpr uint32_t kMoonRim = 0xDCE6FF;     // cool rim light from the left

// Lights edges that face up and left, and darkens a band along the right and lower edges. clearAt
// gives the distance to the first empty pixel in a direction, or 0 when there is none within
// reach.
void formShade(Canvas& L, int band, int shadowT, int rim, bool warmBounce) {
  constexpr uint32_t kTorchRim = 0xFFB060;
  Canvas src = L;
  auto clearAt = [&](int x, int y, int dx, int dy, int n) {
    for (int k = 1; k <= n; ++k)
      if (src.inside(x + dx * k, y + dy * k) && !src.opaque(x + dx * k, y + dy * k)) return k;  // the frame's edge is no edge of the form
    return 0;
  };
  for (int y = 0; y < L.h; ++y)
    for (int x = 0; x < L.w; ++x) {
      uint32_t v = src.get(x, y);
      if (v == kKey) continue;
      int lit = clearAt(x, y, -1, -1, rim);
      // The rim fades by distance: weight 100 at the edge pixel, 80 at the next. A lit pixel is
      // finished here and takes no shadow.
      if (lit) { L.setRaw(x, y, safe(mix(v, kMoonRim, 120 - lit * 20))); continue; }
      int k = clearAt(x, y, 1, 0, band);
      int ky = clearAt(x, y, 0, 1, band / 2);
      // The lower edge gets only half the band, so its distance is doubled to compare with the
      // right one; the nearer edge sets the shadow.
      if (ky && (!k || ky * 2 < k)) k = ky * 2;
      if (!k) continue;
      int t = shadowT * (band - k + 1) / band;                 // deeper towards the edge
      // Only the outer half of the band is thinned. With band 6 and shadowT 120, k = 5 gives t =
      // 40 and a limit of 162, so 5 of 16 pixels stay unshaded; at k = 6 it is 11 of 16.
      if (bayer4(x, y) * 16 > t * 256 / std::max(1, shadowT) * 2 - 8 && k > band / 2) continue;  // dithered boundary
      uint32_t d = mix(v, kMoonShadow, t);
      if (warmBounce && k <= 2) d = mix(d, kTorchRim, 70);
      L.setRaw(x, y, safe(d));
    }
}
