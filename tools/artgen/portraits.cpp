// Dialogue portraits (26, 28, 29), the form title card (27) and the
// pictures no screen shows (1810, 1819-1821).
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

// A bust facing left (mirror it for facing right): head at (hx, hy).
void bust(Canvas& c, float hx, float hy, const BustLook& k) {
  const uint32_t skin = 0xF4D0BC, skinS = 0xD8A898, skinD = 0xB88078;
  // Hair behind the head and down the back.
  c.polygon({{hx - 40, hy - 90}, {hx + 90, hy - 80}, {hx + 130, hy + 40}, {hx + 150, hy + 220}, {hx + 90, hy + 250}, {hx + 40, hy + 120}}, k.hairD);
  c.polygon({{hx - 30, hy - 85}, {hx + 80, hy - 75}, {hx + 115, hy + 40}, {hx + 125, hy + 200}, {hx + 80, hy + 210}, {hx + 40, hy + 100}}, k.hairM);
  // Shoulders and coat.
  float by = hy + 150;
  c.polygon({{hx - 160, 480}, {hx - 120, by + 20}, {hx - 20, by - 20}, {hx + 80, by - 10}, {hx + 200, by + 40}, {hx + 240, 480}}, k.coatM);
  c.polygon({{hx + 80, by - 10}, {hx + 200, by + 40}, {hx + 240, 480}, {hx + 120, 480}}, k.coatD);
  c.polygon({{hx - 120, by + 20}, {hx - 60, by}, {hx - 90, 480}, {hx - 160, 480}}, k.coatL);
  // Collar with trim and the lining.
  c.polygon({{hx - 70, by - 30}, {hx - 10, by + 40}, {hx + 60, by - 30}, {hx + 70, by + 10}, {hx - 10, by + 90}, {hx - 90, by + 5}}, k.lining);
  c.thickLine(hx - 90, by + 5, hx - 10, by + 90, 6, k.trim);
  c.thickLine(hx - 10, by + 90, hx + 70, by + 10, 6, k.trim);
  c.polygon({{hx - 40, by - 10}, {hx + 30, by - 10}, {hx - 5, by + 60}}, 0xECE8F6);  // blouse
  // Neck.
  c.polygon({{hx - 22, hy + 60}, {hx + 28, hy + 60}, {hx + 24, by}, {hx - 18, by}}, skinS);
  // Face: a soft oval with a pointed chin, three-quarter view to the left.
  c.polygon({{hx - 62, hy - 30}, {hx - 58, hy + 30}, {hx - 30, hy + 82}, {hx - 8, hy + 96}, {hx + 30, hy + 78}, {hx + 58, hy + 30},
             {hx + 60, hy - 40}, {hx, hy - 70}}, skin);
  c.polygon({{hx + 30, hy + 78}, {hx + 58, hy + 30}, {hx + 60, hy - 40}, {hx + 40, hy - 40}, {hx + 40, hy + 40}}, skinS);
  // Eyes.
  auto eyeAt = [&](float ex, float ey, float w) {
    c.ellipse(ex, ey, w, 14, 0xFFFFFF);
    c.ellipse(ex - w * 0.25f, ey + 1, w * 0.55f, 13, k.iris);
    c.ellipse(ex - w * 0.25f, ey + 5, w * 0.5f, 8, shade(k.iris, 160));
    c.ellipse(ex - w * 0.25f, ey + 2, w * 0.22f, 6, pal::ink);
    c.disc(ex - w * 0.4f, ey - 5, 3.5f, 0xFFFFFF);
    c.thickLine(ex - w - 2, ey - 10, ex + w + 2, ey - 14, 5, pal::ink);
    c.thickLine(ex - w * 0.6f, ey - 26, ex + w * 0.7f, ey - 30, 4, k.hairD);  // brow
  };
  if (!k.mask) eyeAt(hx - 32, hy + 6, 17);
  eyeAt(hx + 22, hy + 4, 13);
  c.thickLine(hx - 44, hy + 36, hx - 40, hy + 44, 2, skinD);  // nose
  c.thickLine(hx - 36, hy + 64, hx - 18, hy + 62, 3, 0xB06070);  // mouth
  if (k.mask) {  // porcelain half mask over her right side, cracked
    c.polygon({{hx - 66, hy - 30}, {hx + 2, hy - 40}, {hx + 6, hy + 10}, {hx - 10, hy + 50}, {hx - 56, hy + 40}}, 0xF4F4FA);
    c.polygon({{hx - 56, hy + 40}, {hx - 10, hy + 50}, {hx + 6, hy + 10}, {hx - 4, hy + 30}}, 0xD0D0E0);
    c.ellipse(hx - 32, hy + 6, 15, 8, pal::ink);
    c.disc(hx - 30, hy + 6, 4, 0xFF3050);
    c.thickLine(hx - 30, hy + 16, hx - 34, hy + 44, 3, 0xC01838);  // crimson tear
    c.thickLine(hx - 4, hy - 36, hx - 16, hy - 4, 2, pal::ink);    // the crack
    c.thickLine(hx - 16, hy - 4, hx - 8, hy + 14, 2, pal::ink);
  }
  // Fringe: pointed locks over the forehead.
  for (int i = 0; i < 7; ++i) {
    float x0 = hx - 72 + i * 22;
    float len = 40 + (i % 3) * 14;
    c.polygon({{x0 - 6, hy - 80}, {x0 + 26, hy - 80}, {x0 + 4 + (i < 3 ? -6 : 6), hy - 80 + len}}, i % 2 ? k.hairL : k.hairM);
  }
  c.ellipse(hx + 6, hy - 74, 78, 30, k.hairM);
  c.ellipse(hx - 6, hy - 82, 52, 16, k.hairL);
  // Long side lock in front of the shoulder.
  c.polygon({{hx - 62, hy - 40}, {hx - 78, hy + 60}, {hx - 70, hy + 170}, {hx - 50, hy + 120}, {hx - 52, hy + 20}}, k.hairM);
  c.thickLine(hx - 66, hy - 20, hx - 70, hy + 140, 3, k.hairL);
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
  // Pauldron plates.
  m.polygon({{40, 380}, {110, 330}, {170, 360}, {120, 420}}, 0x7A7C98);
  m.thickLine(40, 380, 110, 330, 3, 0xC8CCE0);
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
  c.disc(cx, cy, r * 0.2f, shade(col, 120));
}

void machineHeart(Canvas& c) {  // 29: 608x480
  gearDisc(c, 120, 140, 100, 18, 0x3A2C5C);
  gearDisc(c, 480, 120, 90, 16, 0x3A2C5C);
  gearDisc(c, 500, 380, 110, 20, 0x2E2450);
  gearDisc(c, 110, 390, 80, 14, 0x2E2450);
  for (int k = 0; k < 6; ++k) {  // cables
    float y = 80 + k * 60.0f;
    c.thickLine(0, y, 240, y + 40, 10, 0x241C38);
    c.thickLine(608, y + 20, 380, y + 50, 10, 0x241C38);
  }
  // The heart: a great ribbed vessel with a furnace core.
  c.ellipse(304, 250, 170, 190, 0x4A2A50);
  c.ellipse(290, 230, 140, 160, 0x6A3A6A);
  for (int k = -3; k <= 3; ++k) c.thickLine(304 + k * 40.0f, 80, 304 + k * 46.0f, 420, 5, 0x3A1C40);
  for (int y = 140; y < 380; ++y)
    for (int x = 200; x < 410; ++x) {
      float dx = (x - 304) / 100.0f, dy = (y - 270) / 110.0f;
      float d = dx * dx + dy * dy;
      if (d < 1) c.set(x, y, mix(0x801020, 0xFFC060, static_cast<int>((1 - d) * 300) - bayer4(x, y) * 8));
    }
  // The mask at its centre.
  c.polygon({{250, 170}, {358, 170}, {370, 230}, {340, 320}, {304, 340}, {268, 320}, {238, 230}}, 0xF0F0F8);
  c.polygon({{304, 170}, {358, 170}, {370, 230}, {340, 320}, {304, 340}}, 0xCCCCE0);
  c.ellipse(276, 236, 18, 9, pal::ink);
  c.ellipse(332, 236, 18, 9, pal::ink);
  c.disc(276, 236, 5, 0xFF3050);
  c.disc(332, 236, 5, 0xFF3050);
  c.thickLine(290, 300, 318, 300, 3, pal::ink);
  // Crown of pipes.
  for (int k = 0; k < 5; ++k) {
    float x = 220 + k * 42.0f;
    c.rect(static_cast<int>(x), 40 + (k % 2) * 20, 20, 80, 0x8A6A30);
    c.rect(static_cast<int>(x) - 3, 36 + (k % 2) * 20, 26, 8, 0xC89A48);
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

void endingPicture(Canvas& c) {  // 1810: dawn over the highway, two figures
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int t = y * 256 / 480;
      uint32_t col = y < 260 ? mix(0x403878, 0xF0A070, t * 2) : mix(0x3A2C48, 0x1A1424, (y - 260) * 2);
      if ((t % 16) > bayer4(x, y) * 2 + 8 && y < 260) col = mix(col, 0xF0B080, 30);
      c.set(x, y, col);
    }
  c.disc(320, 260, 60, 0xFFE0A0);
  for (int x = 0; x < 640; ++x) for (int y = 250; y < 262; ++y) if (valueNoise(18, x, 0, 32) / 16 + 250 < y) c.set(x, y, 0x5A4060);
  c.polygon({{240, 480}, {400, 480}, {330, 262}, {310, 262}}, 0x5A4A64);
  Pose a; a.w = 640; a.h = 480; a.ox = 300; a.foot = 420; a.bArm1 = -8; a.bArm2 = 10; a.fArm1 = 6; a.fArm2 = 20; a.scale = 1.6f;
  Pose b = a; b.ox = 340; b.costume = "knight"; b.whip = 0;
  Canvas figs(640, 480);
  drawFigure(figs, b);
  drawFigure(figs, a);
  for (auto& v : figs.px) if (v != kKey) v = safe(mix(v, 0x201828, 150));
  c.blit(figs, 0, 0, true);
}

void moonPicture(Canvas& c) {  // 1819
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 384; ++x) {
      float dx = x - 192.0f, dy = y - 192.0f;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d < 120) c.set(x, y, mix(0xE8ECFF, 0xB8C0E8, static_cast<int>(d)));
      else if (d < 190 && bayer4(x, y) * 12 < 190 - d) c.set(x, y, 0x8090D0);
    }
  for (int k = 0; k < 3; ++k) c.ellipse(140 + k * 60.0f, 300 - k * 30.0f, 90, 18, 0x4A4C80);
}

void towerPicture(Canvas& c) {  // 1820: the Moongate tower
  c.polygon({{120, 640}, {140, 120}, {192, 20}, {244, 120}, {264, 640}}, 0x3A2C58);
  c.polygon({{192, 20}, {244, 120}, {264, 640}, {200, 640}}, 0x2A2040);
  for (int y = 160; y < 620; y += 60) { c.rect(180, y, 24, 36, 0xFFC060); c.ellipse(192, y, 12, 10, 0xFFC060); }
  c.disc(192, 90, 26, 0xE8ECFF);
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
    case 1810: endingPicture(c); break;
    case 1819: moonPicture(c); break;
    case 1820: towerPicture(c); break;
    case 1821: endBanner(c); break;
    default: return Paint::Unhandled;
  }
  return Paint::Drawn;
}
