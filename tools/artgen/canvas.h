// A plain RGB picture and the drawing operations the art is made with.
// Colours are 0xRRGGBB; kKey (0, 255, 0) is the transparent colour of the
// game's sheets, so every operation here draws hard edges against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kKey = 0x00FF00;

inline uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}
inline int red(uint32_t c) { return (c >> 16) & 255; }
inline int green(uint32_t c) { return (c >> 8) & 255; }
inline int blue(uint32_t c) { return c & 255; }
// Mixes a towards b by t/256; never produces the key colour.
uint32_t mix(uint32_t a, uint32_t b, int t);
// Scales brightness by f/256 (f may exceed 256 to lighten towards white).
uint32_t shade(uint32_t c, int f);
// Nudges a colour that happens to equal the key so it stays opaque.
inline uint32_t safe(uint32_t c) { return c == kKey ? 0x00FE00 : c; }

// Deterministic generator (xorshift32) for noise and scatter.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; }
  int range(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }  // 0..n-1
  int between(int a, int b) { return a + range(b - a + 1); }
};

// 2D value noise in 0..255, smooth over `cell` pixels, wraps every `period` cells.
int valueNoise(uint32_t seed, int x, int y, int cell, int period = 1 << 20);

struct Pt { float x, y; };

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  Canvas() = default;
  Canvas(int width, int height, uint32_t fill = kKey) : w(width), h(height), px(size_t(width) * height, fill) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint32_t get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : kKey; }
  void set(int x, int y, uint32_t c) { if (inside(x, y)) px[size_t(y) * w + x] = safe(c); }
  void setRaw(int x, int y, uint32_t c) { if (inside(x, y)) px[size_t(y) * w + x] = c; }
  bool opaque(int x, int y) const { return get(x, y) != kKey; }
  // Blends c over an opaque pixel only (t/256); transparent pixels stay so.
  void blendOver(int x, int y, uint32_t c, int t);
  void plot(int x, int y, uint32_t c, int t = 256) { if (t >= 256) set(x, y, c); else if (t > 0 && opaque(x, y)) blendOver(x, y, c, t); }

  void fill(uint32_t c);
  void rect(int x, int y, int rw, int rh, uint32_t c);
  void frame(int x, int y, int rw, int rh, uint32_t c);
  void hline(int x0, int x1, int y, uint32_t c);
  void vline(int x, int y0, int y1, uint32_t c);
  void line(int x0, int y0, int x1, int y1, uint32_t c);
  void thickLine(float x0, float y0, float x1, float y1, float width, uint32_t c);
  void ellipse(float cx, float cy, float rx, float ry, uint32_t c);
  void ellipseRing(float cx, float cy, float rx, float ry, float thick, uint32_t c);
  void disc(float cx, float cy, float r, uint32_t c) { ellipse(cx, cy, r, r, c); }
  // Cuts an elliptic hole back to the key colour (ellipse() never draws the key).
  void carveEllipse(float cx, float cy, float rx, float ry);
  void polygon(const std::vector<Pt>& pts, uint32_t c);
  // Vertical gradient from top colour to bottom colour over the rectangle.
  void vgradient(int x, int y, int rw, int rh, uint32_t top, uint32_t bottom);
  // Ordered-dither gradient (crisp pixel art look), levels between two colours.
  void vgradientDither(int x, int y, int rw, int rh, uint32_t top, uint32_t bottom);
  // Adds a one-pixel outline around every opaque region.
  void outline(uint32_t c, bool diagonal = false);
  // Darkens opaque pixels whose neighbour towards (dx, dy) is transparent or
  // lighter ones facing the light: simple rim shading.
  void rimShade(int dx, int dy, int darkF, int lightF);
  void blit(const Canvas& src, int x, int y, bool keyTransparent = false);
  void blitMirror(const Canvas& src, int x, int y, bool keyTransparent = true);
  // Replaces every opaque pixel by f(pixel).
  template <class F> void mapOpaque(F f) { for (auto& p : px) if (p != kKey) p = safe(f(p)); }
  Canvas sub(int x, int y, int rw, int rh) const;
  Canvas mirrored() const;
  Canvas scaledNearest(int factor) const;
};

// Gives a flat layer volume: pixels near the edge facing away from the key
// light (which comes from the upper left) sink into a dithered violet
// shadow, a thin rim towards the light brightens, and the far edge picks up
// a touch of torch-warm bounce. The frame's border counts as no edge.
void formShade(Canvas& L, int band, int shadowT, int rim, bool warmBounce = true);

// 4x4 Bayer threshold 0..15.
int bayer4(int x, int y);
