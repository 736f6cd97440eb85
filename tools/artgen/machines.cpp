// Arcane machines: every enemy and boss picture that is not a humanoid
// figure (those come from figures.tsv through paintPlayer).
#include <cmath>

#include "art.h"
#include "palette.h"

namespace {

const uint32_t kGlow = 0xFF7020, kGlowHot = 0xFFE080, kRune = 0x60E0FF;

// Shaded metal ellipse: lit from the upper left.
void metalBall(Canvas& c, float cx, float cy, float rx, float ry, uint32_t base) {
  for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= cx + rx + 1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = dx * dx + dy * dy;
      if (d > 1) continue;
      // Light grows towards the upper left and, through 1 - d, towards the middle. The centre
      // gives 0.5 and f 255, the upper-left rim 1 and f 310, the opposite rim -1 and f 90.
      float light = -(dx * 0.6f + dy * 0.8f) + (1 - d) * 0.5f;
      int f = 200 + static_cast<int>(light * 110);
      // Brightness is cut to steps of 24 and the dither blurs the borders between them. An f of
      // 260 has a remainder of 20: where bayer4 is 3 or less it becomes 268 and lands on 264,
      // elsewhere it drops to 240. Remainders below 16 stay in the lower step either way.
      if (bayer4(x, y) * 6 < (f % 24)) f += 8;
      c.set(x, y, shade(base, f - (f % 24)));
    }
  c.disc(cx - rx * 0.4f, cy - ry * 0.45f, std::max(1.0f, rx * 0.12f), mix(base, 0xFFFFFF, 200));
}

// The edge lines overlap at the corners and later ones win, so the dark bottom and right edges
// take the corners they share with the lit ones. Rivets start 4 pixels in and repeat every 10: a
// box at x 6, 52 wide, gets them at 10, 20, 30, 40 and 50.
void metalBox(Canvas& c, int x, int y, int w, int h, uint32_t base) {
  c.rect(x, y, w, h, base);
  c.hline(x, x + w - 1, y, shade(base, 360));
  c.vline(x, y, y + h - 1, shade(base, 320));
  c.hline(x, x + w - 1, y + h - 1, shade(base, 130));
  c.vline(x + w - 1, y, y + h - 1, shade(base, 150));
  for (int i = x + 4; i < x + w - 3; i += 10) {
    c.set(i, y + 3, shade(base, 420));
    c.set(i, y + h - 4, shade(base, 420));
  }
}

// Four discs from large to small, each covering part of the one before, so the order matters. The
// inner two move up and left for a glint. The white spot has a floor of 1 pixel, which takes
// effect at r 3, where r * 0.3 is 0.9.
void eye(Canvas& c, float cx, float cy, float r, uint32_t colour) {
  c.disc(cx, cy, r + 1.5f, pal::ink);
  c.disc(cx, cy, r, shade(colour, 170));
  c.disc(cx - r * 0.15f, cy - r * 0.15f, r * 0.7f, colour);
  c.disc(cx - r * 0.3f, cy - r * 0.3f, std::max(1.0f, r * 0.3f), 0xFFFFFF);
}

// w is half the angle of a spike's base, so the bases cover 70 percent of the circle. They are
// straight chords at radius r, and callers paint the body afterwards to hide them.
void spikeRing(Canvas& c, float cx, float cy, float r, int n, float len, uint32_t col, float phase = 0) {
  for (int k = 0; k < n; ++k) {
    float a = phase + k * 6.2832f / n, w = 3.14159f / n * 0.7f;
    c.polygon({{cx + r * std::cos(a - w), cy + r * std::sin(a - w)}, {cx + (r + len) * std::cos(a), cy + (r + len) * std::sin(a)},
               {cx + r * std::cos(a + w), cy + r * std::sin(a + w)}}, col);
  }
}

// Closing step of the painters that want an ink line: outlines the scratch canvas and copies it to
// c. Whatever is drawn on c after this call stays without an outline, as the sniper's sparks and
// the owl's rays do.
void finish(Canvas& c, Canvas& o) {
  o.outline(pal::ink);
  c.blit(o, 0, 0, true);
}

// Teeth are four-cornered, wider at the base than at the tip, and reach 1.2 r, so the canvas needs
// room for that: r 56 reaches 67.2. The body disc is painted after them and covers their straight
// base edges.
void gearShape(Canvas& c, float cx, float cy, float r, int teeth, uint32_t col, uint32_t hole, float phase = 0) {
  for (int k = 0; k < teeth; ++k) {
    float a = phase + k * 6.2832f / teeth, w = 3.14159f / teeth * 0.55f;
    c.polygon({{cx + r * std::cos(a - w * 1.3f), cy + r * std::sin(a - w * 1.3f)}, {cx + r * 1.2f * std::cos(a - w), cy + r * 1.2f * std::sin(a - w)},
               {cx + r * 1.2f * std::cos(a + w), cy + r * 1.2f * std::sin(a + w)}, {cx + r * std::cos(a + w * 1.3f), cy + r * std::sin(a + w * 1.3f)}}, col);
  }
  c.disc(cx, cy, r, col);
  c.ellipseRing(cx, cy, r * 0.75f, r * 0.75f, r * 0.12f, shade(col, 140));
  c.disc(cx, cy, r * 0.25f, hole);
}

// ---- Small enemies -------------------------------------------------------

void crusherBlock(Canvas& c) {  // 768
  Canvas o(64, 64);
  metalBox(o, 6, 6, 52, 46, pal::steel1);
  for (int i = 0; i < 5; ++i) o.polygon({{8 + i * 10.0f, 52}, {13 + i * 10.0f, 63}, {18 + i * 10.0f, 52}}, pal::steel3);
  o.rect(26, 0, 12, 8, pal::steel2);
  o.rect(16, 18, 32, 14, pal::ink);
  o.rect(18, 20, 12, 10, kGlow); o.rect(34, 20, 12, 10, kGlow);
  o.rect(20, 22, 6, 4, kGlowHot); o.rect(36, 22, 6, 4, kGlowHot);
  o.hline(14, 49, 40, pal::steel0);
  finish(c, o);
}

// The sine puts the wing tips level in frames 0 and 4, highest in frame 2 (y 10) and lowest in
// frame 6 (y 38). Image 777 reuses frame 2. The eye flashes in the two level frames.
void hoverShooter(Canvas& c, int frame) {  // 769-776: an orb on beating iron wings
  Canvas o(64, 64);
  float flap = std::sin(frame * 6.2832f / 8) * 14;
  for (int side = -1; side <= 1; side += 2) {
    float tipY = 24 - flap, rootX = 32 + side * 10.0f, tipX = 32 + side * 30.0f;
    o.polygon({{rootX, 28}, {tipX, tipY}, {tipX - side * 4, tipY + 10}, {32 + side * 22.0f, tipY + 14}, {rootX, 38}}, 0x3C2C5C);
    o.thickLine(rootX, 29, tipX, tipY, 2, 0x8A78B8);
    o.thickLine(32 + side * 18.0f, 30 - flap * 0.5f, 32 + side * 20.0f, tipY + 12, 1, 0x6A5890);
  }
  metalBall(o, 32, 32, 14, 14, 0x5A4A80);
  o.ellipseRing(32, 32, 14, 14, 2, pal::brass1);
  eye(o, 31, 32, 6, (frame % 4 == 0) ? kGlowHot : 0xFF4060);
  o.polygon({{26, 46}, {38, 46}, {32, 56}}, pal::brass1);
  finish(c, o);
}

void anchorMount(Canvas& c, int variant) {  // 778, 779: ceiling mount; its lowest 16 rows are a chain link
  Canvas o(64, 64);
  o.rect(12, 0, 40, 10, pal::steel2);
  o.hline(12, 51, 0, pal::steel3);
  o.polygon({{20, 10}, {44, 10}, {36, 26}, {28, 26}}, pal::steel1);
  o.disc(32, 30, 6, pal::brass1);
  o.disc(32, 30, 3, pal::ink);
  o.rect(30, 36, 4, 12, pal::steel2);
  finish(c, o);
  // The link (also cut alone as images 780 and 781): alternating turns.
  Canvas l(64, 16);
  if (variant == 0) { l.ellipseRing(32, 8, 4, 7.5f, 2, 0xC8D0E0); l.set(30, 4, 0xFFFFFF); }
  else { l.rect(30, 0, 4, 16, 0xC8D0E0); l.vline(30, 0, 15, 0xFFFFFF); }
  // The link is inked on its own 16-row canvas and copied over rows 48 to 63 after the mount is
  // done. Its outline therefore owes nothing to the mount above, and the strip also works when cut
  // out alone.
  l.outline(pal::ink);
  c.blit(l, 0, 48, true);
}

void sprayer(Canvas& c, int frame) {  // 786-788: a fountain engine that shakes and spouts
  Canvas o(64, 64);
  o.polygon({{14, 63}, {18, 40}, {12, 28}, {52, 28}, {46, 40}, {50, 63}}, 0x4A5A70);
  o.rect(10, 24, 44, 6, pal::brass1);
  o.hline(10, 53, 24, pal::brass2);
  for (int k = 0; k < 3; ++k) {
    float x = 20 + k * 12.0f;
    // Top and height change by the same amount, so the pipes grow upwards while their foot stays
    // at row 26. In frame 2 the middle pipe starts at y 6 and is 20 high.
    o.rect(static_cast<int>(x) - 3, 12 - (k == 1 ? 4 : 0) - frame, 6, 14 + (k == 1 ? 4 : 0) + frame, pal::steel2);
    o.disc(x, 11.0f - (k == 1 ? 4 : 0) - frame, 3, frame == 2 ? kGlowHot : kGlow);
  }
  o.rect(22, 44, 20, 8, pal::ink);
  o.rect(24, 46, 16, 4, frame == 1 ? kGlowHot : kGlow);
  finish(c, o);
}

void orbTurret(Canvas& c, int frame) {  // 789 (and ring satellites 1059-1062): barrel points up
  Canvas o(64, 64);
  o.rect(28, 4, 8, 22, pal::steel2);
  o.vline(29, 4, 25, pal::steel3);
  o.rect(26, 2, 12, 5, pal::steel1);
  metalBall(o, 32, 36, 17, 17, 0x4E5A78);
  o.ellipseRing(32, 36, 17, 17, 2, pal::brass1);
  // Each frame turns the four lamps by 45 degrees. They stand 90 degrees apart, so frames 0 and 2
  // have lamps in the same places and differ in which one is bright, the k 0 lamp.
  float a = frame * 0.785f;
  for (int k = 0; k < 4; ++k) {
    float b = a + k * 1.5708f;
    o.disc(32 + 11 * std::cos(b), 36 + 11 * std::sin(b), 2, k == 0 ? kRune : 0x3A90B0);
  }
  eye(o, 32, 36, 5, kGlow);
  finish(c, o);
}

void pressPlatform(Canvas& c) {  // 792: 128x64 spiked press (solid top 48 rows)
  Canvas o(128, 64);
  metalBox(o, 0, 0, 128, 48, pal::steel1);
  for (int x = 0; x < 128; ++x)
    for (int y = 6; y < 12; ++y) o.set(x, y, ((x + y) / 6) % 2 ? pal::brass2 : pal::ink);
  for (int k = 0; k < 3; ++k) gearShape(o, 24 + k * 40.0f, 30, 8, 8, pal::steel2, pal::ink, k * 0.3f);
  for (int i = 0; i < 8; ++i) o.polygon({{i * 16.0f + 1, 48}, {i * 16.0f + 8, 63}, {i * 16.0f + 15, 48}}, pal::steel3);
  finish(c, o);
}

void patroller(Canvas& c) {  // 793: clockwork beetle, facing left
  Canvas o(64, 64);
  o.ellipse(34, 38, 24, 16, 0x5A3A70);
  o.ellipse(32, 34, 20, 11, 0x7A56A0);
  o.vline(34, 24, 50, 0x3A2450);
  o.ellipse(12, 42, 9, 8, pal::steel1);
  eye(o, 9, 41, 3, kGlow);
  o.thickLine(6, 36, 1, 28, 1.5f, pal::steel3);
  for (int k = 0; k < 3; ++k) {
    float x = 20 + k * 14.0f;
    o.thickLine(x, 48, x - 5, 60, 2, pal::steel2);
    o.thickLine(x - 5, 60, x - 9, 62, 2, pal::steel2);
  }
  gearShape(o, 44, 32, 5, 6, pal::brass1, pal::ink);
  finish(c, o);
}

void sniper(Canvas& c, bool striking) {  // 794, 795: tripod lens that locks a spot
  Canvas o(64, 64);
  o.thickLine(32, 40, 14, 63, 3, pal::steel2);
  o.thickLine(32, 40, 50, 63, 3, pal::steel2);
  o.thickLine(32, 40, 32, 63, 3, pal::steel1);
  metalBox(o, 18, 18, 28, 24, 0x4A4060);
  o.rect(4, 24, 16, 10, pal::steel1);
  o.disc(6, 29, 6, pal::steel2);
  eye(o, 6, 29, 4, striking ? 0xFF3040 : kRune);
  o.rect(40, 12, 4, 8, pal::brass1);
  o.disc(42, 10, 3, striking ? kGlowHot : pal::brass2);
  finish(c, o);
  // The sparks go on c after finish, so they stay plain white dots without ink, in columns 1 and 2
  // in front of the lens.
  if (striking)
    for (int k = 0; k < 6; ++k) c.set(2 - k % 2, 22 + k * 3, 0xFFFFFF);
}

void giantRoller(Canvas& c) {  // 796: spiked stone wheel, rotates
  Canvas o(224, 192);
  spikeRing(o, 112, 96, 80, 16, 14, pal::steel3);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 224; ++x) {
      float dx = x + 0.5f - 112, dy = y + 0.5f - 96;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r > 82) continue;
      int n = valueNoise(796, x, y, 10) / 3;
      uint32_t col = mix(pal::stone1, pal::stone3, n + static_cast<int>(-(dx + dy) * 0.4f) + 60);
      if (r > 76) col = pal::steel1;
      o.set(x, y, col);
    }
  o.ellipseRing(112, 96, 50, 50, 4, pal::stone0);
  for (int k = 0; k < 6; ++k) {
    float a = k * 1.0472f;
    o.thickLine(112 + 20 * std::cos(a), 96 + 20 * std::sin(a), 112 + 74 * std::cos(a), 96 + 74 * std::sin(a), 5, pal::stone0);
  }
  o.disc(112, 96, 22, pal::steel1);
  eye(o, 112, 96, 10, kGlow);
  finish(c, o);
}

void mine(Canvas& c, int frame) {  // 1056-1058
  Canvas o(32, 32);
  o.ellipse(16, 24, 13, 8, pal::steel1);
  o.ellipse(16, 21, 10, 7, pal::steel2);
  for (int k = 0; k < 5; ++k) o.rect(4 + k * 6, 14, 2, 4, pal::steel3);
  o.disc(16, 18, 3.5f, frame == 1 ? kGlowHot : frame == 2 ? 0xFF3040 : kGlow);
  finish(c, o);
}

void satellite(Canvas& c, int frame) { orbTurret(c, frame); }

void debrisPiece(Canvas& c) {  // 1063
  Canvas o(32, 16);
  o.polygon({{2, 8}, {10, 2}, {28, 4}, {30, 11}, {14, 14}}, pal::steel2);
  o.hline(10, 27, 4, pal::steel3);
  o.rect(14, 7, 3, 3, pal::brass1);
  finish(c, o);
}

void exhaust(Canvas& c, int frame) {  // 1064-1067: the heavy machine's chimney flame
  Canvas o(16, 24);
  // The flame grows from 12 to 21 pixels over frames 0 to 3, which still fits the 24 rows. Three
  // triangles share the foot, with 100, 70 and 40 percent of the height.
  float h = 12 + frame * 3.0f;
  o.polygon({{3, 24}, {8, 24 - h}, {13, 24}}, pal::fire1);
  o.polygon({{5, 24}, {8, 24 - h * 0.7f}, {11, 24}}, pal::fire2);
  o.polygon({{7, 24}, {8, 24 - h * 0.4f}, {9, 24}}, pal::fire3);
  c.blit(o, 0, 0, true);
}

void boulder(Canvas& c, int frame) {  // 1070-1072
  Canvas o(64, 64);
  // The seed is the same for each frame, so the nine corner radii repeat and the frames show one
  // stone turned 0.35 radians at a time. The cracks below use the same turn to stay in place on
  // it.
  Rng rng(70);
  std::vector<Pt> p;
  for (int k = 0; k < 9; ++k) {
    float a = k * 0.698f + frame * 0.35f, r = 26 + rng.range(5);
    p.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
  }
  o.polygon(p, pal::stone2);
  // The opaque test keeps the texture inside the polygon. The weight falls towards the lower
  // right: before noise it is 72 at (16, 16) and 8 at (48, 48).
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (o.opaque(x, y)) o.set(x, y, mix(pal::stone1, pal::stone3, valueNoise(71 + frame, x, y, 8) / 2 + (64 - x - y) + 40));
  for (int k = 0; k < 3; ++k) {
    float a = frame * 0.35f + k * 2.1f;
    o.thickLine(32 + 6 * std::cos(a), 32 + 6 * std::sin(a), 32 + 20 * std::cos(a + 0.4f), 32 + 20 * std::sin(a + 0.4f), 1.5f, pal::stone0);
  }
  finish(c, o);
}

// ---- Bosses and big machines ------------------------------------------------

void heavyArm(Canvas& c, bool lit) {  // 1030/1031: the heavy machine's fist
  Canvas o(64, 68);
  uint32_t base = lit ? 0xE8E0FF : 0x5A4A78;
  o.rect(22, 0, 20, 20, pal::steel1);
  metalBall(o, 32, 40, 26, 24, base);
  for (int k = 0; k < 4; ++k) o.rect(10 + k * 12, 56, 8, 10, lit ? 0xFFFFFF : pal::steel2);
  eye(o, 32, 38, 7, lit ? 0xFFFFFF : kGlow);
  finish(c, o);
}

void heavyBody(Canvas& c) {  // 1032: 128x192 furnace engine on treads, facing left
  Canvas o(128, 192);
  metalBox(o, 20, 40, 96, 110, 0x4A3A68);
  o.rect(64, 6, 24, 40, pal::steel1);  // chimney
  o.rect(60, 0, 32, 8, pal::steel2);
  o.rect(30, 60, 56, 40, pal::ink);
  for (int y = 62; y < 98; ++y) for (int x = 32; x < 84; ++x) o.set(x, y, mix(pal::fire0, pal::fire2, (98 - y) * 6 + valueNoise(32, x, y, 6) / 2));
  for (int x = 32; x < 84; x += 8) o.vline(x, 60, 99, pal::steel1);
  gearShape(o, 98, 120, 14, 10, pal::brass1, pal::ink);
  o.rect(8, 150, 112, 36, pal::steel0);
  for (int k = 0; k < 6; ++k) gearShape(o, 18 + k * 19.0f, 168, 8, 8, pal::steel2, pal::ink, k * 0.4f);
  o.hline(8, 119, 150, pal::steel3);
  o.rect(0, 110, 24, 16, pal::steel1);  // shoulder socket of the arm
  // Shading comes after the hull parts and before the thrown light and the eye, so those two keep
  // their full colour.
  formShade(o, 10, 170, 2);
  // The test amounts to bayer4 below 116 - y: the limit is 16 on row 100, just under the grate,
  // and 1 on row 115, so the light thins out downwards.
  for (int y = 100; y < 116; ++y)  // the furnace's light thrown on the hull below its grate
    for (int x = 30; x < 86; ++x)
      if (bayer4(x, y) * 16 < (116 - y) * 16) o.blendOver(x, y, kGlow, 70);
  eye(o, 12, 118, 5, kGlow);
  finish(c, o);
}

void flyingBoss(Canvas& c, int frame) {  // 1033-1036: clockwork owl
  Canvas o(80, 80);
  // wing is added to y, so -10 in frame 2 lifts the wings, 10 in frame 1 lowers them, and frame 3
  // is a small drop of 4.
  float wing = frame == 2 ? -10.0f : frame == 1 ? 10.0f : frame == 3 ? 4.0f : 0.0f;
  for (int side = -1; side <= 1; side += 2)
    o.polygon({{40 + side * 12.0f, 30}, {40 + side * 38.0f, 22 + wing}, {40 + side * 34.0f, 44 + wing}, {40 + side * 16.0f, 52}}, 0x4A3470);
  o.ellipse(40, 42, 20, 26, 0x6A4C98);
  o.ellipse(40, 50, 12, 14, 0x8A70B8);
  for (int y = 40; y < 62; y += 5) o.hline(32, 48, y, 0x5A4088);
  o.polygon({{24, 22}, {30, 8}, {36, 20}}, 0x6A4C98);
  o.polygon({{56, 22}, {50, 8}, {44, 20}}, 0x6A4C98);
  for (int k = 0; k < 4; ++k)  // feather plates on each wing
    for (int side = -1; side <= 1; side += 2)
      o.thickLine(40 + side * (18.0f + k * 5), 32 + wing * k / 4, 40 + side * (16.0f + k * 5), 50 + wing * k / 5, 1.2f, 0x34245A);
  formShade(o, 6, 170, 1);
  uint32_t eyeCol = frame == 2 ? 0xFF3040 : kGlowHot;
  eye(o, 32, 30, 6, eyeCol);
  eye(o, 48, 30, 6, eyeCol);
  o.polygon({{37, 36}, {43, 36}, {40, 42}}, pal::brass2);
  o.polygon({{30, 68}, {34, 78}, {38, 68}}, pal::brass1);
  o.polygon({{42, 68}, {46, 78}, {50, 68}}, pal::brass1);
  finish(c, o);
  // The eight rays of the frame with red eyes and raised wings are drawn on c after finish and so
  // get no ink. They run from 30 to 37 pixels out from (40, 42).
  if (frame == 2)
    for (int k = 0; k < 8; ++k) {
      float a = k * 0.785f;
      c.thickLine(40 + 30 * std::cos(a), 42 + 30 * std::sin(a), 40 + 37 * std::cos(a), 42 + 37 * std::sin(a), 1.2f, 0xFFE0FF);
    }
}

void bouncingBall(Canvas& c) {  // 1054
  Canvas o(80, 80);
  // The spikes come before the ball, which has the same radius of 30 and hides their bases. The
  // tips reach 38, which leaves room for the outline in a half width of 40.
  spikeRing(o, 40, 40, 30, 12, 8, pal::steel3);
  metalBall(o, 40, 40, 30, 30, 0x6A3A5A);
  o.ellipseRing(40, 40, 20, 20, 2, pal::brass1);
  eye(o, 40, 40, 8, kGlow);
  finish(c, o);
}

void blockCannon(Canvas& c) {  // 1055: 160x192, muzzle to the left
  Canvas o(160, 192);
  metalBox(o, 32, 8, 120, 184, 0x3E3458);
  for (int y = 20; y < 180; y += 32) o.hline(34, 149, y, pal::steel0);
  o.rect(0, 56, 48, 40, pal::steel1);
  o.rect(0, 52, 10, 48, pal::steel2);
  o.disc(6, 76, 10, pal::ink);
  o.disc(6, 76, 6, kGlow);
  gearShape(o, 110, 60, 18, 10, pal::brass1, pal::ink);
  gearShape(o, 90, 140, 24, 12, pal::brass1, pal::ink, 0.2f);
  eye(o, 60, 140, 8, kRune);
  finish(c, o);
}

void pillar(Canvas& c, bool top) {  // 1068 (head) and 1069 (shaft)
  Canvas o(80, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 14; x < 66; ++x) {
      int t = (x - 14) * 5;
      o.set(x, y, mix(pal::stone3, pal::stone0, t) );
    }
  for (int y = 0; y < 256; y += 32) o.hline(14, 65, y, pal::stone0);
  if (top) {
    // setRaw puts the key colour back over the first 40 rows, so nothing of the shaft shows
    // between the spikes drawn there next. Without it they would stand before a solid block.
    for (int y = 0; y < 40; ++y) for (int x = 0; x < 80; ++x) o.setRaw(x, y, kKey);
    for (int k = 0; k < 4; ++k) o.polygon({{14 + k * 13.0f, 40}, {20.5f + k * 13.0f, 4}, {27 + k * 13.0f, 40}}, pal::steel3);
    o.rect(8, 40, 64, 14, pal::stone2);
    o.hline(8, 71, 40, pal::stone3);
    for (int k = 0; k < 3; ++k) o.rect(28, 80 + k * 50, 24, 6, kRune);
  }
  finish(c, o);
}

void energyBar(Canvas& c) {  // 1083
  for (int x = 0; x < 160; ++x)
    for (int y = 0; y < 16; ++y) {
      float d = std::fabs(y - 7.5f) / 8;
      // Brightness falls off from the middle row and the middle column. Column 80 peaks at 239 and
      // column 0 at 26, which is under the cut of 30, so the bar fades out before its ends.
      int t = static_cast<int>((1 - d) * 255 * (1 - std::fabs(x - 80) / 90.0f));
      if (t > 30 + bayer4(x, y) * 4) c.set(x, y, mix(0x402080, 0xF0D0FF, t));
    }
}

void flyingGun(Canvas& c) {  // 1084: 64x128
  Canvas o(64, 128);
  for (int side = -1; side <= 1; side += 2) o.polygon({{32, 30}, {32 + side * 30.0f, 16}, {32 + side * 26.0f, 40}}, 0x4A3470);
  metalBox(o, 16, 24, 32, 70, 0x4E4A70);
  o.rect(26, 94, 12, 30, pal::steel2);
  o.rect(24, 120, 16, 6, pal::steel1);
  eye(o, 32, 48, 7, kGlow);
  o.rect(20, 70, 24, 4, pal::brass2);
  finish(c, o);
}

void pillarCaller(Canvas& c) {  // 1085: drawn turned a quarter anticlockwise, so its top faces right here
  Canvas o(176, 192);
  metalBox(o, 10, 30, 140, 132, 0x3E3458);
  for (int k = 0; k < 3; ++k) o.polygon({{150, 50.0f + k * 40}, {174, 66.0f + k * 40}, {150, 82.0f + k * 40}}, pal::steel3);
  gearShape(o, 80, 96, 40, 14, pal::brass1, pal::ink);
  eye(o, 80, 96, 14, kRune);
  for (int k = 0; k < 4; ++k) o.rect(0, 44 + k * 30, 12, 14, pal::steel2);
  finish(c, o);
}

void shockFlash(Canvas& c) {  // 1029: drawn additively, turned upright: left end at the floor
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 32; ++y) {
      // The flash tapers from a half height of 15 at the left to 3 at the right, and t also fades
      // along it. In column 128 half is about 9 and row 15 gets a t of 119; in column 255 t is 0,
      // so nothing is set.
      float along = x / 255.0f, half = 15 * (1 - along * 0.8f);
      float d = std::fabs(y - 15.5f);
      if (d > half) continue;
      int t = static_cast<int>(255 * (1 - d / half) * (1 - along));
      if (t < 20 + bayer4(x, y) * 3) continue;
      c.set(x, y, mix(0x601808, 0xFFE8A0, t));
    }
}

// The giant: body 1024, head 1025, hands 1026, legs 1027, elbows 1028.
void giantBody(Canvas& c) {
  Canvas o(320, 224);
  o.ellipse(160, 120, 150, 96, 0x3A2C58);
  o.ellipse(150, 100, 120, 70, 0x4C3A74);
  for (int k = 0; k < 7; ++k) o.polygon({{50.0f + k * 36, 40.0f - (k % 2) * 8}, {62.0f + k * 36, 4}, {74.0f + k * 36, 44}}, pal::steel2);
  // The step of 14 makes y / 14 switch between even and odd from band to band: 60 gives 4 and 74
  // gives 5. The rivets shift by 12, half their spacing, on the odd ones.
  for (int y = 60; y < 200; y += 14) {  // lapped armour bands, each lit along its upper lip
    o.hline(40, 280, y, 0x2A2040);
    o.hline(44, 276, y + 1, 0x6A58A0);
    for (int x = 52 + (y / 14 % 2) * 12; x < 270; x += 24) o.set(x, y + 4, 0x9A88D0);
  }
  formShade(o, 36, 190, 3);
  o.disc(160, 130, 34, pal::ink);
  // The fire has radius 30 inside an ink disc of 34, which leaves a dark rim. Its weight is 255 at
  // the centre and falls by 8 a pixel to about 15 at the edge.
  for (int y = 100; y < 164; ++y) for (int x = 126; x < 194; ++x) {
    float dx = x - 160.0f, dy = y - 130.0f;
    if (dx * dx + dy * dy < 30 * 30) o.set(x, y, mix(pal::fire0, pal::fire3, static_cast<int>(255 - std::sqrt(dx * dx + dy * dy) * 8)));
  }
  for (int k = 0; k < 10; ++k) {  // the furnace's glow spilling over its rim
    float a = k * 0.628f;
    o.thickLine(160 + 36 * std::cos(a), 130 + 36 * std::sin(a), 160 + 44 * std::cos(a), 130 + 44 * std::sin(a), 2, mix(0x4C3A74, kGlow, 150));
  }
  gearShape(o, 250, 150, 22, 10, pal::brass1, pal::ink);
  finish(c, o);
}
void giantHead(Canvas& c) {
  Canvas o(256, 256);
  o.ellipse(140, 130, 100, 90, 0x4C3A74);
  o.polygon({{60, 70}, {20, 10}, {90, 50}}, pal::steel2);
  o.polygon({{200, 70}, {240, 10}, {170, 50}}, pal::steel2);
  o.polygon({{40, 140}, {90, 200}, {140, 220}, {100, 160}}, 0x3A2C58);  // jaw
  for (int k = 0; k < 6; ++k) o.polygon({{60.0f + k * 14, 160.0f + k * 8}, {66.0f + k * 14, 184.0f + k * 8}, {72.0f + k * 14, 164.0f + k * 8}}, 0xE8E0D0);
  eye(o, 90, 110, 16, 0xFF3040);
  eye(o, 150, 100, 12, 0xFF3040);
  o.ellipseRing(140, 130, 100, 90, 4, 0x2A2040);
  o.thickLine(70, 60, 120, 40, 6, 0x6A58A0);  // brow ridge
  o.thickLine(160, 40, 210, 56, 6, 0x6A58A0);
  for (int k = 0; k < 5; ++k) o.thickLine(110 + k * 14.0f, 36, 104 + k * 16.0f, 70, 2, 0x3A2C58);  // scored plates on the crown
  formShade(o, 34, 190, 3);
  // The eyes are painted a second time at the same places, because formShade works on the canvas
  // that already holds them and this puts their plain colours back on top.
  eye(o, 90, 110, 16, 0xFF3040);
  eye(o, 150, 100, 12, 0xFF3040);
  finish(c, o);
}
void giantHand(Canvas& c) {
  Canvas o(192, 192);
  o.ellipse(96, 110, 70, 56, 0x4C3A74);
  // Fingers sit 34 apart and lean 8 to the left, so the claw is centred on x - 8 to meet the
  // fingertip, and its point reaches the last row, 191.
  for (int k = 0; k < 4; ++k) {
    float x = 40 + k * 34.0f;
    o.thickLine(x, 130, x - 8, 182, 16, 0x3A2C58);
    o.polygon({{x - 16, 176}, {x - 8, 191}, {x, 176}}, pal::steel3);
  }
  o.ellipseRing(96, 110, 70, 56, 3, 0x2A2040);
  for (int k = 0; k < 4; ++k) o.disc(40 + k * 34.0f, 128, 7, 0x6A58A0);  // knuckles
  formShade(o, 26, 190, 3);
  eye(o, 96, 100, 10, kGlow);
  finish(c, o);
}
void giantLeg(Canvas& c) {
  Canvas o(160, 158);
  o.polygon({{40, 0}, {120, 0}, {110, 110}, {140, 150}, {20, 150}, {50, 110}}, 0x3A2C58);
  o.rect(20, 140, 120, 16, pal::steel1);
  for (int k = 0; k < 4; ++k) o.polygon({{22 + k * 30.0f, 156}, {36 + k * 30.0f, 140}, {50 + k * 30.0f, 156}}, pal::steel3);
  o.thickLine(56, 4, 48, 104, 3, 0x6A58A0);  // a lit seam down the shin
  formShade(o, 24, 190, 3);
  gearShape(o, 80, 60, 22, 10, pal::brass1, pal::ink);
  finish(c, o);
}
void giantElbow(Canvas& c) {
  Canvas o(160, 160);
  gearShape(o, 80, 80, 56, 16, 0x4C3A74, pal::ink);
  // Shading goes between the gear and the eye, so the eye stays as bright as eye() paints it.
  formShade(o, 14, 170, 2);
  eye(o, 80, 80, 12, kRune);
  finish(c, o);
}

}  // namespace

Paint paintPlayer(const ImageEntry& e, Canvas& out, const ArtContext& ctx);

// paintPlayer has first say, and the numbers below count only when it did not draw. Both work on
// the same c. Offsets into a range become frame numbers, so image 1061 is satellite frame 2.
// Shared is returned for images 780, 781 and 1059 without any machine being painted.
Paint paintMachine(const ImageEntry& e, Canvas& c, const ArtContext& ctx) {
  if (paintPlayer(e, c, ctx) == Paint::Drawn) return Paint::Drawn;
  int n = e.image;
  if (n == 768) crusherBlock(c);
  else if (n >= 769 && n <= 776) hoverShooter(c, n - 769);
  else if (n == 777) hoverShooter(c, 2);
  else if (n == 778 || n == 779) anchorMount(c, n - 778);
  else if (n == 780 || n == 781) return Paint::Shared;  // lowest rows of 778 and 779
  else if (n >= 786 && n <= 788) sprayer(c, n - 786);
  else if (n == 789) orbTurret(c, 0);
  else if (n == 1059) return Paint::Shared;  // the same cut as 789
  else if (n >= 1060 && n <= 1062) satellite(c, n - 1059);
  else if (n == 792) pressPlatform(c);
  else if (n == 793) patroller(c);
  else if (n == 794 || n == 795) sniper(c, n == 795);
  else if (n == 796) giantRoller(c);
  else if (n == 1030 || n == 1031) heavyArm(c, n == 1031);
  else if (n == 1032) heavyBody(c);
  else if (n >= 1033 && n <= 1036) flyingBoss(c, n - 1033);
  else if (n == 1054) bouncingBall(c);
  else if (n == 1055) blockCannon(c);
  else if (n >= 1056 && n <= 1058) mine(c, n - 1056);
  else if (n == 1063) debrisPiece(c);
  else if (n >= 1064 && n <= 1067) exhaust(c, n - 1064);
  else if (n == 1068 || n == 1069) pillar(c, n == 1068);
  else if (n >= 1070 && n <= 1072) boulder(c, n - 1070);
  else if (n == 1083) energyBar(c);
  else if (n == 1084) flyingGun(c);
  else if (n == 1085) pillarCaller(c);
  else if (n == 1029) shockFlash(c);
  else if (n == 1024) giantBody(c);
  else if (n == 1025) giantHead(c);
  else if (n == 1026) giantHand(c);
  else if (n == 1027) giantLeg(c);
  else if (n == 1028) giantElbow(c);
  else return Paint::Unhandled;
  return Paint::Drawn;
}
