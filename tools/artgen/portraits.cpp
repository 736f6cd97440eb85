// Dialogue portraits (26, 28, 29), the form title card (27) and the
// "THE END" banner (1821); the other closing pictures are scenery.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "figure.h"
#include "palette.h"
#include "text_render.h"

namespace {

struct BustLook {
  uint32_t hairL, hairM, hairD, coatL, coatM, coatD, lining, trim, iris;
  bool mask;
};

constexpr uint32_t kMoonShadow = 0x2A1E5A;  // shadows lean violet under the moon
constexpr uint32_t kTorchRim = 0xFFB060;    // warm torch glow from the right

void layerOver(Canvas& c, const Canvas& l) { c.blit(l, 0, 0, true); }

// A bust facing left (mirror it for facing right): head at (hx, hy).
void bust(Canvas& c, float hx, float hy, const BustLook& k) {
  const uint32_t skin = 0xF6D6C4, skinS = 0xDCAC9C, skinD = 0xB88078;
  const int W = c.w, H = c.h;
  // Hair behind the head and down the back, with a few darker strands.
  Canvas hb(W, H);
  hb.polygon({{hx - 40, hy - 90}, {hx + 90, hy - 80}, {hx + 130, hy + 40}, {hx + 150, hy + 220}, {hx + 120, hy + 246}, {hx + 90, hy + 250},
              {hx + 60, hy + 200}, {hx + 40, hy + 120}}, k.hairM);
  for (int i = 0; i < 5; ++i)
    hb.thickLine(hx + 60 + i * 14, hy - 40 + i * 6, hx + 80 + i * 14, hy + 200 + i * 8, 2, k.hairD);
  formShade(hb, 40, 190, 3);
  layerOver(c, hb);
  // Shoulders and coat: moonlit front, folds, a crimson-lined collar.
  float by = hy + 150;
  Canvas coat(W, H);
  coat.polygon({{hx - 160, 480}, {hx - 120, by + 20}, {hx - 20, by - 20}, {hx + 80, by - 10}, {hx + 200, by + 40}, {hx + 240, 480}}, k.coatM);
  coat.polygon({{hx - 120, by + 20}, {hx - 60, by}, {hx - 90, 480}, {hx - 160, 480}}, k.coatL);
  coat.thickLine(hx + 110, by + 40, hx + 140, 480, 4, k.coatD);  // folds
  coat.thickLine(hx + 40, by + 70, hx + 60, 480, 3, k.coatD);
  coat.thickLine(hx - 110, by + 60, hx - 130, 480, 3, shade(k.coatL, 200));
  for (int b = 0; b < 3; ++b) coat.disc(hx - 12, by + 130 + b * 40.0f, 5, k.trim);  // buttons
  formShade(coat, 70, 200, 4);
  Canvas collar(W, H);
  collar.polygon({{hx - 70, by - 30}, {hx - 10, by + 40}, {hx + 60, by - 30}, {hx + 70, by + 10}, {hx - 10, by + 90}, {hx - 90, by + 5}}, k.lining);
  formShade(collar, 16, 170, 2, false);
  coat.blit(collar, 0, 0, true);
  coat.thickLine(hx - 90, by + 5, hx - 10, by + 90, 6, k.trim);
  coat.thickLine(hx - 10, by + 90, hx + 70, by + 10, 6, k.trim);
  coat.thickLine(hx - 88, by + 3, hx - 12, by + 86, 2, shade(k.trim, 330));  // glint along the trim
  coat.polygon({{hx - 40, by - 10}, {hx + 30, by - 10}, {hx - 5, by + 60}}, 0xECE8F6);  // blouse
  coat.polygon({{hx + 6, by - 10}, {hx + 30, by - 10}, {hx - 5, by + 60}}, 0xC8C0E0);
  layerOver(c, coat);
  // Neck, in the chin's shadow at the top.
  c.polygon({{hx - 22, hy + 60}, {hx + 28, hy + 60}, {hx + 24, by}, {hx - 18, by}}, skinS);
  c.polygon({{hx - 22, hy + 60}, {hx + 28, hy + 60}, {hx + 26, hy + 96}, {hx - 20, hy + 110}}, skinD);
  // Face: a soft oval with a pointed chin, three-quarter view to the left.
  Canvas face(W, H);
  face.polygon({{hx - 62, hy - 30}, {hx - 60, hy + 14}, {hx - 54, hy + 40}, {hx - 42, hy + 66}, {hx - 26, hy + 86}, {hx - 8, hy + 96},
                {hx + 12, hy + 90}, {hx + 34, hy + 74}, {hx + 52, hy + 46}, {hx + 60, hy}, {hx + 60, hy - 40}, {hx, hy - 70}}, skin);
  formShade(face, 34, 150, 2);
  for (int y = static_cast<int>(hy - 70); y < hy - 4; ++y)  // the fringe's shadow on the brow
    for (int x = static_cast<int>(hx - 64); x < hx + 62; ++x)
      if (y < hy - 22 + 6 * std::sin(x * 0.2f) && bayer4(x, y) < 12) face.blendOver(x, y, kMoonShadow, 60);
  auto blush = [&](float cx, float cy, float rx) {
    for (int y = static_cast<int>(cy - 8); y <= cy + 8; ++y)
      for (int x = static_cast<int>(cx - rx); x <= cx + rx; ++x) {
        float dx = (x - cx) / rx, dy = (y - cy) / 8.0f;
        if (dx * dx + dy * dy < 1 && (bayer4(x, y) & 1)) face.blendOver(x, y, 0xF07888, 70);
      }
  };
  if (!k.mask) blush(hx - 40, hy + 40, 14);
  blush(hx + 26, hy + 36, 12);
  layerOver(c, face);
  // Eyes: lash line, layered iris with a lit lower half, two catch lights.
  auto eyeAt = [&](float ex, float ey, float w) {
    c.ellipse(ex, ey + 1, w, 14, 0xFFFFFF);
    c.ellipse(ex, ey - 6, w, 6, 0xD8D4EC);  // the lid's shadow on the white
    c.ellipse(ex - w * 0.25f, ey + 1, w * 0.58f, 13, shade(k.iris, 150));
    c.ellipse(ex - w * 0.25f, ey + 5, w * 0.48f, 8, k.iris);
    c.ellipse(ex - w * 0.25f, ey + 8, w * 0.34f, 4, shade(k.iris, 330));
    c.ellipse(ex - w * 0.25f, ey + 1, w * 0.2f, 6, pal::ink);
    c.disc(ex - w * 0.45f, ey - 4, 3.5f, 0xFFFFFF);
    c.disc(ex + w * 0.05f, ey + 7, 1.6f, 0xFFFFFF);
    c.thickLine(ex - w - 3, ey - 9, ex + w + 2, ey - 14, 5, pal::ink);  // upper lash line
    c.thickLine(ex - w - 3, ey - 9, ex - w - 8, ey - 3, 3, pal::ink);   // lash flick
    c.thickLine(ex - w * 0.6f, ey + 15, ex + w * 0.5f, ey + 15, 1, skinD);
    c.thickLine(ex - w * 0.6f, ey - 27, ex + w * 0.7f, ey - 31, 4, k.hairD);  // brow
  };
  if (!k.mask) eyeAt(hx - 32, hy + 6, 17);
  eyeAt(hx + 22, hy + 4, 13);
  c.thickLine(hx - 44, hy + 30, hx - 40, hy + 44, 2, skinD);  // nose and its shadow
  c.thickLine(hx - 40, hy + 44, hx - 34, hy + 45, 2, skinD);
  c.thickLine(hx - 36, hy + 64, hx - 18, hy + 62, 3, 0xA05068);  // mouth
  c.thickLine(hx - 32, hy + 69, hx - 22, hy + 68, 2, 0xE8B0A8);   // lower lip light
  if (k.mask) {  // porcelain half mask over her right side, cracked
    Canvas m(W, H);
    m.polygon({{hx - 66, hy - 30}, {hx + 2, hy - 40}, {hx + 6, hy + 10}, {hx - 10, hy + 50}, {hx - 56, hy + 40}}, 0xF4F4FA);
    formShade(m, 14, 150, 2, false);
    m.ellipse(hx - 32, hy + 6, 15, 8, pal::ink);
    m.disc(hx - 30, hy + 6, 5, 0xFF3050);
    m.disc(hx - 31, hy + 5, 2, 0xFFD0D8);
    m.thickLine(hx - 30, hy + 16, hx - 34, hy + 44, 3, 0xC01838);  // crimson tear
    m.thickLine(hx - 4, hy - 36, hx - 16, hy - 4, 2, pal::ink);    // the crack
    m.thickLine(hx - 16, hy - 4, hx - 8, hy + 14, 2, pal::ink);
    m.thickLine(hx - 16, hy - 4, hx - 26, hy - 12, 1, pal::ink);
    m.thickLine(hx - 60, hy - 20, hx - 20, hy - 30, 2, 0xC8A040);  // gilt edge of the brow
    m.outline(pal::ink);
    layerOver(c, m);
  }
  // Fringe and crown: pointed locks, strands and a band of moonlight.
  Canvas top(W, H);
  for (int i = 0; i < 7; ++i) {
    float x0 = hx - 72 + i * 22;
    float len = 40 + (i % 3) * 14;
    float tip = x0 + 4 + (i < 3 ? -6 : 6);
    top.polygon({{x0 - 6, hy - 80}, {x0 + 26, hy - 80}, {tip, hy - 80 + len}}, i % 2 ? k.hairL : k.hairM);
    top.thickLine(x0 + 10, hy - 78, tip + 1, hy - 84 + len, 1.5f, k.hairD);
  }
  top.ellipse(hx + 6, hy - 74, 78, 30, k.hairM);
  top.ellipse(hx - 6, hy - 82, 52, 16, k.hairL);
  top.polygon({{hx - 62, hy - 40}, {hx - 78, hy + 60}, {hx - 70, hy + 170}, {hx - 50, hy + 120}, {hx - 52, hy + 20}}, k.hairM);  // side lock
  top.thickLine(hx - 60, hy - 20, hx - 66, hy + 120, 2, k.hairD);
  formShade(top, 22, 170, 3);
  for (int i = 0; i < 9; ++i) {  // the halo of shine across the crown
    float a = 3.6f + i * 0.2f;
    float x0 = hx + 6 + 64 * std::cos(a), y0 = hy - 70 + 22 * std::sin(a);
    top.thickLine(x0, y0, x0 + 10, y0 - 2, 3, shade(k.hairL, 300));
  }
  top.thickLine(hx - 66, hy - 20, hx - 70, hy + 140, 3, shade(k.hairL, 290));
  layerOver(c, top);
  c.outline(pal::ink);
  c.outline(pal::ink);
}

void heroinePortrait(Canvas& c) {  // 26
  BustLook k{0xF4EEFF, 0xC0B8E4, 0x7C74AC, 0x6A56B8, 0x40307E, 0x261C50, 0xB0244E, 0xE4B454, 0x7A4CD0, false};
  bust(c, 250, 200, k);
  // Chain coiled over the shoulder.
  for (int i = 0; i < 12; ++i) {
    float t = i / 11.0f;
    float x = 180 + 160 * t, y = 360 + 40 * std::sin(t * 3.1416f);
    c.ellipseRing(x, y, 7, 5, 2.2f, 0xD0D8EC);
  }
}

void knightPortrait(Canvas& c) {  // 28: faces right, so drawn facing left and mirrored
  Canvas m(352, 480);
  BustLook k{0x6A5A8C, 0x3A2C52, 0x1A1028, 0x9496B0, 0x54566E, 0x2C2C42, 0xC42244, 0xD8A848, 0xB03050, true};
  bust(m, 210, 200, k);
  // Pauldron: three lapped steel plates with gilt edges and rivets.
  for (int i = 2; i >= 0; --i) {
    Canvas plate(m.w, m.h);
    float ox = i * 14.0f, oy = i * 22.0f;
    plate.polygon({{36 + ox, 376 + oy}, {70 + ox, 340 + oy}, {110 + ox, 326 + oy}, {168 + ox, 352 + oy}, {150 + ox, 384 + oy},
                   {118 + ox, 414 + oy}}, shade(0x7A7C98, 256 - i * 22));
    formShade(plate, 14, 170, 3);
    plate.thickLine(38 + ox, 374 + oy, 70 + ox, 340 + oy, 3, 0xD8A848);
    plate.thickLine(70 + ox, 340 + oy, 110 + ox, 326 + oy, 3, 0xD8A848);
    plate.disc(76 + ox, 352 + oy, 3, 0xE8D8A0);
    plate.disc(104 + ox, 344 + oy, 3, 0xE8D8A0);
    plate.outline(pal::ink);
    m.blit(plate, 0, 0, true);
  }
  m.outline(pal::ink);
  c.blit(m.mirrored(), 0, 0, true);
}

void gearDisc(Canvas& c, float cx, float cy, float r, int teeth, uint32_t col) {
  for (int k = 0; k < teeth; ++k) {
    float a = k * 6.2832f / teeth, w = 3.14159f / teeth * 0.55f;
    c.polygon({{cx + r * std::cos(a - w * 1.3f), cy + r * std::sin(a - w * 1.3f)}, {cx + r * 1.15f * std::cos(a - w), cy + r * 1.15f * std::sin(a - w)},
               {cx + r * 1.15f * std::cos(a + w), cy + r * 1.15f * std::sin(a + w)}, {cx + r * std::cos(a + w * 1.3f), cy + r * std::sin(a + w * 1.3f)}}, col);
  }
  c.disc(cx, cy, r, col);
  c.ellipseRing(cx, cy, r * 0.7f, r * 0.7f, 3, shade(col, 150));
  for (int k = 0; k < 5; ++k) {  // spokes between rim and hub
    float a = k * 1.2566f + 0.3f;
    c.thickLine(cx + r * 0.22f * std::cos(a), cy + r * 0.22f * std::sin(a), cx + r * 0.68f * std::cos(a), cy + r * 0.68f * std::sin(a), r * 0.09f,
                shade(col, 140));
  }
  c.disc(cx, cy, r * 0.2f, shade(col, 120));
  c.disc(cx - r * 0.05f, cy - r * 0.05f, r * 0.08f, shade(col, 190));
}

// Lights a layer from a furnace at (fx, fy): pixels whose neighbour towards
// the fire is open catch a warm rim, the far side sinks into shadow.
void furnaceLight(Canvas& L, float fx, float fy, int rim, int band) {
  Canvas src = L;
  for (int y = 0; y < L.h; ++y)
    for (int x = 0; x < L.w; ++x) {
      uint32_t v = src.get(x, y);
      if (v == kKey) continue;
      float dx = fx - x, dy = fy - y, d = std::sqrt(dx * dx + dy * dy);
      if (d < 1) continue;
      dx /= d; dy /= d;
      auto openAt = [&](float sx, float sy, int n) {
        for (int k = 1; k <= n; ++k) {
          int px = static_cast<int>(std::lround(x + sx * k)), py = static_cast<int>(std::lround(y + sy * k));
          if (src.inside(px, py) && !src.opaque(px, py)) return k;
        }
        return 0;
      };
      if (int k = openAt(dx, dy, rim)) { L.setRaw(x, y, safe(mix(v, kTorchRim, 200 - k * 40))); continue; }
      if (int k = openAt(-dx, -dy, band)) {
        if (bayer4(x, y) * band < (band - k + 1) * 16) L.setRaw(x, y, safe(mix(v, 0x0E0A1C, 120)));
      }
    }
}

void machineHeart(Canvas& c) {  // 29: 608x480
  const float fx = 304, fy = 260;
  Canvas back(c.w, c.h);
  for (int k = 0; k < 6; ++k) {  // cables, each with a glint along its top
    float y = 80 + k * 60.0f;
    back.thickLine(0, y, 240, y + 40, 10, 0x241C38);
    back.thickLine(608, y + 20, 380, y + 50, 10, 0x241C38);
  }
  furnaceLight(back, fx, fy, 2, 4);
  layerOver(c, back);
  Canvas gears(c.w, c.h);
  gearDisc(gears, 120, 140, 100, 18, 0x3A2C5C);
  gearDisc(gears, 480, 120, 90, 16, 0x3A2C5C);
  gearDisc(gears, 500, 380, 110, 20, 0x2E2450);
  gearDisc(gears, 110, 390, 80, 14, 0x2E2450);
  furnaceLight(gears, fx, fy, 4, 26);
  layerOver(c, gears);
  // The heart: a great ribbed vessel with a furnace core.
  Canvas v(c.w, c.h);
  v.ellipse(304, 250, 170, 190, 0x4A2A50);
  v.ellipse(290, 230, 140, 160, 0x6A3A6A);
  for (int k = -3; k <= 3; ++k) {
    v.thickLine(304 + k * 40.0f, 80, 304 + k * 46.0f, 420, 6, 0x3A1C40);
    v.thickLine(302 + k * 40.0f, 80, 302 + k * 46.0f, 420, 2, 0x9A5A8A);  // lit edge of each rib
  }
  for (int b = 0; b < 3; ++b) v.ellipseRing(304, 250, 168 - b * 2.0f, 110 + b * 50.0f, 3, 0x2A1430);  // hoops
  formShade(v, 40, 170, 3, false);
  layerOver(c, v);
  for (int y = 120; y < 400; ++y)
    for (int x = 180; x < 430; ++x) {
      float dx = (x - 304) / 120.0f, dy = (y - 270) / 130.0f;
      float d = dx * dx + dy * dy;
      if (d < 1) c.set(x, y, mix(0x601028, 0xFFD070, static_cast<int>((1 - d) * 320) - bayer4(x, y) * 10));
    }
  for (int k = 0; k < 12; ++k) {  // rays of the core behind the mask
    float a = k * 0.5236f + 0.2f;
    for (int t = 60; t < 130; ++t) {
      int x = static_cast<int>(304 + t * std::cos(a)), y = static_cast<int>(262 + t * 1.08f * std::sin(a));
      if (bayer4(x, y) < 10) c.blendOver(x, y, 0xFFF0C0, 150 - t);
    }
  }
  // The mask at its centre, lit from below by the fire.
  Canvas m(c.w, c.h);
  m.polygon({{250, 170}, {358, 170}, {370, 230}, {340, 320}, {304, 340}, {268, 320}, {238, 230}}, 0xF0F0F8);
  m.polygon({{304, 170}, {358, 170}, {370, 230}, {340, 320}, {304, 340}}, 0xCCCCE0);
  m.polygon({{238, 230}, {250, 200}, {268, 250}, {262, 300}}, 0xDCDCEC);  // cheekbone plane
  formShade(m, 16, 140, 2, true);
  for (int e = 0; e < 2; ++e) {
    float ex = e ? 332 : 276;
    m.ellipse(ex, 238, 22, 12, 0x4A1020);
    m.ellipse(ex, 236, 18, 9, pal::ink);
    m.disc(ex, 236, 6, 0xFF3050);
    m.disc(ex - 1, 235, 2.5f, 0xFFE0A0);
    m.thickLine(ex - 22, 222, ex + 20, 216 + e * 12.0f, 3, 0x9A9AB8);  // carved brow
  }
  m.thickLine(290, 300, 318, 300, 3, pal::ink);
  m.thickLine(292, 304, 316, 304, 1, 0xA8A8C4);
  m.thickLine(330, 172, 322, 206, 2, pal::ink);  // hairline crack
  m.thickLine(322, 206, 336, 222, 2, pal::ink);
  m.thickLine(304, 176, 304, 290, 1, 0xB8B8D0);  // the ridge of the nose
  m.outline(pal::ink);
  layerOver(c, m);
  // Crown of pipes: round brass, lit from the left, each with a steam plume.
  for (int k = 0; k < 5; ++k) {
    int x = 220 + k * 42, y0 = 40 + (k % 2) * 20;
    for (int i = 0; i < 20; ++i) {
      int t = i < 5 ? 330 : i < 12 ? 256 : i < 16 ? 190 : 140;
      for (int y = y0; y < y0 + 80; ++y) c.set(x + i, y, shade(0x8A6A30, t));
    }
    c.rect(x - 3, y0 - 4, 26, 8, 0xC89A48);
    c.hline(x - 3, x + 22, y0 - 4, 0xF0D088);
    c.rect(x - 2, y0 + 30, 24, 4, 0x5A4020);
    for (int p = 0; p < 3; ++p) c.disc(x + 10 + p * 3.0f, y0 - 12 - p * 10.0f, 5 + p * 2.0f, p == 2 ? 0x8A84A8 : 0xB0AAC8);
  }
  c.outline(pal::ink);
  c.outline(pal::ink);
}

void knightCard(Canvas& c) {  // 27: the final boss as a tall figure
  Pose p;
  p.w = 480; p.h = 480; p.ox = 240; p.foot = 470;
  p.hipx = 0; p.hipy = -36; p.torso = -4; p.head = -6;
  p.bArm1 = -40; p.bArm2 = -10; p.fArm1 = 120; p.fArm2 = 160;
  p.bFootX = 8; p.bFootY = -2; p.fFootX = -10; p.fFootY = -2;
  p.coat = 10; p.hair = 14; p.whip = 1; p.costume = "knight"; p.scale = 5.4f;
  drawFigure(c, p);
  c.outline(pal::ink);
}

void endBanner(Canvas& c) {  // 1821
  std::string font = findFontFile("IPAGothic");
  Coverage cov;
  int asc = 0;
  if (!font.empty() && renderText(font, 72, "THE END", &cov, &asc)) stampCoverage(c, cov, (640 - cov.w) / 2, (128 - cov.h) / 2, 0xFFFFFF, 0xC0A8F0, pal::ink, 3);
}

}  // namespace

Paint paintPortrait(const ImageEntry& e, Canvas& c, const ArtContext&) {
  switch (e.image) {
    case 26: heroinePortrait(c); break;
    case 27: knightCard(c); break;
    case 28: knightPortrait(c); break;
    case 29: machineHeart(c); break;
    case 1821: endBanner(c); break;
    default: return Paint::Unhandled;
  }
  return Paint::Drawn;
}
