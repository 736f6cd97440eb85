/*
 * Parses pose tables and paints one humanoid per pose, working from the back of the body to the
 * front. drawFigure turns a pose's offsets and angles into joint points, picks colours and gear
 * with costumeFor, and passes both to the limb, hair, head and weapon routines through a shared
 * Ctx. Later shapes cover earlier ones, so the order of calls decides what lies in front. Angles
 * are in degrees, with 0 pointing down and 90 to the left, the way the figures face.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "palette.h"

// A file that cannot be opened gives an empty map, because the first getline fails. When an image
// number is repeated, the last line wins.
std::map<int, Pose> readPoseTable(const std::string& path) {
  std::map<int, Pose> out;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int image;
    Pose p;
    // All 20 numbers must parse, or the line is dropped without a message.
    if (!(in >> image >> p.w >> p.h >> p.ox >> p.foot >> p.hipx >> p.hipy >> p.torso >> p.head >> p.bArm1 >> p.bArm2 >> p.fArm1 >>
          p.fArm2 >> p.bFootX >> p.bFootY >> p.fFootX >> p.fFootY >> p.coat >> p.hair >> p.whip))
      continue;
    std::string costume;
    float scale;
    // Scale can only follow a costume: a lone trailing 1.2 is taken as a costume name, which
    // costumeFor answers with its default colours, and the scale stays 1. Columns that are missing
    // keep Pose's defaults.
    if (in >> costume) p.costume = costume;
    if (in >> scale) p.scale = scale;
    out[image] = p;
  }
  return out;
}

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;
// Unit vector in a picture whose y grows downwards: 0 gives (0, 1), down; 90 gives (-1, 0), left;
// 180 gives up. A positive angle therefore swings a hanging limb forwards.
Pt dirOf(float a) { return {-std::sin(a * kDeg), std::cos(a * kDeg)}; }
Pt add(Pt a, Pt b, float k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

// The L, M and D shades run from light to dark. Either mask or helmet also swaps bare hands for
// gauntlets and adds knee guards; mask alone brings the cape and longer coat tails.
struct Costume {
  uint32_t hairL, hairM, hairD;
  uint32_t coatL, coatM, coatD, lining, trim;
  uint32_t legs, bootL, boot, bootD;
  uint32_t skin, skinD, belt, blouse;
  bool mask = false;    // a white porcelain mask over the face
  bool helmet = false;  // a crested helm instead of loose hair
  int weapon = 0;       // 0 whip handle, 1 lance, 2 gun
  float hairLength = 1.0f;
};

Costume costumeFor(const std::string& name) {
  // The values are positional and must follow the field order of Costume. This set is also the
  // fallback for an unknown name, and the branches below overwrite only what differs from it.
  Costume c{0xF0E8FF, 0xB8B0E0, 0x7870A8, 0x6450B0, 0x3E2E7C, 0x241A4E, 0xA82048, 0xE0B050,
            0x2E2640, 0x7A4A3C, 0x4E2C26, 0x2A1616, 0xF0C8B0, 0xC08C7C, 0x5A3418, 0xE8E4F4};
  if (name == "knight") {  // the masked knight: black-violet armour, crimson cape, raven hair
    c.hairL = 0x5A4A78; c.hairM = 0x302444; c.hairD = 0x180E24;
    c.coatL = 0x8A8CA8; c.coatM = 0x4C4E68; c.coatD = 0x2A2A40; c.lining = 0xC02040; c.trim = 0xD8A848;
    c.legs = 0x3A3A52; c.bootL = 0x8A8CA8; c.boot = 0x4C4E68; c.bootD = 0x262638;
    c.belt = 0x7A1830; c.blouse = 0xB0B4CC;
    c.mask = true; c.weapon = 1; c.hairLength = 1.3f;
  } else if (name == "soldier") {  // faceless helmeted soldier with a gun-lance
    // Hair and skin keep their defaults here, since a helmet stops the hair, head and arm routines
    // from using them.
    c.coatL = 0x6A7890; c.coatM = 0x3C4860; c.coatD = 0x222A3C; c.lining = 0x2C5A50; c.trim = 0xB08030;
    c.legs = 0x2A3040; c.bootL = 0x5A6478; c.boot = 0x384050; c.bootD = 0x1E2430;
    c.belt = 0x3A2A20; c.blouse = 0x8A94A8;
    c.helmet = true; c.weapon = 2;
  } else if (name == "doppel") {  // the door boss's mirror doubles: the heroine in shadow colours
    c.hairL = 0xB0A0D0; c.hairM = 0x7868A0; c.hairD = 0x40386A;
    c.coatL = 0x3A3050; c.coatM = 0x221C34; c.coatD = 0x120E1E; c.lining = 0x40C0B0; c.trim = 0x60E0D0;
    c.legs = 0x18141E; c.boot = 0x2A2030; c.bootL = 0x40344A; c.bootD = 0x100C14;
    c.skin = 0x8C88A8; c.skinD = 0x5C5878; c.belt = 0x2A2030; c.blouse = 0x7C7898;
    c.mask = true;
  }
  return c;
}

// Holds references, so the canvas and costume must outlive it; drawFigure keeps the costume as a
// local for that reason.
struct Ctx {
  Canvas& c;
  const Costume& k;
  float s;
};

void limb(Canvas& c, Pt a, Pt b, float w, uint32_t colour) { c.thickLine(a.x, a.y, b.x, b.y, w, colour); }

// Finds the knee from hip and foot alone, with thigh and shin both 18 * scale long, so a pose
// never states a knee angle.
void drawLeg(Ctx& x, Pt hip, Pt foot, bool back) {
  const float L = 18 * x.s;
  float dx = foot.x - hip.x, dy = foot.y - hip.y;
  float d = std::sqrt(dx * dx + dy * dy);
  // A foot out of reach is pulled in along the same line to just short of full stretch, which
  // keeps the square root below from going negative. The drawn foot then falls short of the
  // pose's.
  if (d > 2 * L - 0.05f) {
    foot = add(hip, {dx / d, dy / d}, 2 * L - 0.05f);
    d = 2 * L - 0.05f;
    dx = foot.x - hip.x;
    dy = foot.y - hip.y;
  }
  // Keeps the divisions by d finite when foot and hip coincide.
  if (d < 1) d = 1;
  float hgt = std::sqrt(std::max(0.0f, L * L - d * d / 4));
  // The knee sits hgt to the side of the hip-foot midpoint, on the side that bends forwards. With
  // scale 1 and the foot 30 straight below the hip, hgt is sqrt(324 - 225), about 10, so the knee
  // lies 15 down and 10 to the left.
  Pt knee = {hip.x + dx / 2 - dy / d * hgt, hip.y + dy / 2 + dx / d * hgt};
  // Inverse of dirOf: the angle of the shin, from which boot and toe take their direction.
  float a2 = std::atan2(-(foot.x - knee.x), foot.y - knee.y) / kDeg;
  uint32_t tight = back ? shade(x.k.legs, 190) : x.k.legs;
  limb(x.c, hip, knee, 6.5f * x.s, tight);
  Pt bootTop = add(knee, dirOf(a2), 4 * x.s);
  limb(x.c, knee, bootTop, 5.2f * x.s, tight);
  limb(x.c, bootTop, foot, 5.6f * x.s, back ? x.k.bootD : x.k.boot);
  Pt toe = add(foot, dirOf(a2 + 90), 6 * x.s);
  limb(x.c, foot, toe, 4.0f * x.s, back ? x.k.bootD : x.k.boot);
  x.c.disc(bootTop.x, bootTop.y, 1.2f * x.s, back ? x.k.boot : x.k.bootL);
  if (x.k.helmet || x.k.mask) x.c.disc(knee.x, knee.y, 2.4f * x.s, back ? x.k.coatD : x.k.coatL);  // knee guard
}

void drawWeapon(Ctx& x, Pt hand, float a2, bool front) {
  Pt fwd = dirOf(a2);
  if (x.k.weapon == 0) {
    if (!front) return;
    Pt tip = add(hand, fwd, 9 * x.s);
    limb(x.c, hand, tip, 3.0f * x.s, x.k.bootD);
    x.c.disc(tip.x, tip.y, 1.6f * x.s, 0xC8D0E0);
  } else if (x.k.weapon == 1) {  // lance-sword: long pale blade
    // A blade that would run out of the frame is drawn shorter, so it never
    // ends in a hard cut at the picture's edge.
    float room = 1e9f;
    // Room is the distance the hand can travel along fwd before it meets a two-pixel margin. The
    // 0.01 tests skip an axis the blade barely moves along, where the division would blow up.
    const float lo = 2, hiX = x.c.w - 3.0f, hiY = x.c.h - 3.0f;
    if (fwd.x < -0.01f) room = std::min(room, (hand.x - lo) / -fwd.x);
    if (fwd.x > 0.01f) room = std::min(room, (hiX - hand.x) / fwd.x);
    if (fwd.y < -0.01f) room = std::min(room, (hand.y - lo) / -fwd.y);
    if (fwd.y > 0.01f) room = std::min(room, (hiY - hand.y) / fwd.y);
    // The 3 * scale held back is for the point drawn beyond tip. At scale 1, a hand at x = 20
    // aiming left has room 18 and reach 15, so the blade ends at x = 5 and its point at x = 2.
    float reach = std::max(std::min(30 * x.s, room - 3 * x.s), 8 * x.s);
    Pt back = add(hand, fwd, -6 * x.s), tip = add(hand, fwd, reach);
    limb(x.c, back, hand, 3.0f * x.s, 0x3A2A30);
    Pt guardA = add(hand, dirOf(a2 + 90), 4 * x.s), guardB = add(hand, dirOf(a2 + 90), -4 * x.s);
    limb(x.c, guardA, guardB, 2.2f * x.s, x.k.trim);
    limb(x.c, add(hand, fwd, 2 * x.s), tip, 3.2f * x.s, 0xD8E0F0);
    limb(x.c, add(hand, fwd, 3 * x.s), add(tip, fwd, -3 * x.s), 1.0f * x.s, 0x8890B8);
    x.c.polygon({add(tip, dirOf(a2 + 90), 1.6f * x.s), add(tip, fwd, 3 * x.s), add(tip, dirOf(a2 + 90), -1.6f * x.s)}, 0xD8E0F0);  // point
  } else {  // gun-lance: a heavy barrel with a glowing chamber
    Pt tip = add(hand, fwd, 20 * x.s), butt = add(hand, fwd, -8 * x.s);
    limb(x.c, butt, tip, 5.0f * x.s, 0x3A4050);
    limb(x.c, add(hand, fwd, 2 * x.s), tip, 2.2f * x.s, 0x6A7488);
    x.c.disc(hand.x + fwd.x * 6 * x.s, hand.y + fwd.y * 6 * x.s, 2.0f * x.s, 0x40E0C0);
  }
}

// Both angles are measured from straight down, so a2 is not relative to the upper arm. The weapon
// follows the forearm's angle and is drawn over the hand.
Pt drawArm(Ctx& x, Pt shoulder, float a1, float a2, bool back, bool weapon) {
  Pt elbow = add(shoulder, dirOf(a1), 11 * x.s);
  Pt hand = add(elbow, dirOf(a2), 11 * x.s);
  uint32_t sleeve = back ? x.k.coatD : x.k.coatM;
  limb(x.c, shoulder, elbow, 5.5f * x.s, sleeve);
  // The sleeve stops at 8 of the forearm's 11 units, leaving the rest for the hand.
  Pt cuff = add(elbow, dirOf(a2), 8 * x.s);
  limb(x.c, elbow, cuff, 5.0f * x.s, sleeve);
  x.c.disc(cuff.x, cuff.y, 2.4f * x.s, back ? shade(x.k.trim, 170) : x.k.trim);
  bool gauntlet = x.k.mask || x.k.helmet;
  x.c.disc(hand.x, hand.y, 2.3f * x.s, gauntlet ? (back ? x.k.coatD : x.k.coatL) : (back ? x.k.skinD : x.k.skin));
  if (weapon) drawWeapon(x, hand, a2, !back);
  return hand;
}

void drawHairBack(Ctx& x, Pt h, float fl) {
  if (x.k.helmet) return;
  float s = x.s, L = x.k.hairLength;
  // A positive fl streams the hair backwards and lifts it, most strongly at the tip. With scale
  // and hairLength 1, fl = 10 moves the tip from (6, 19) to (17, 12) relative to the head.
  std::vector<Pt> pts = {add(h, {-1 * s, -7 * s}), add(h, {5 * s, -6 * s}), add(h, {(8 + fl * 0.5f) * s, (2 - fl * 0.3f) * s}),
                         add(h, {(9 + fl * 1.0f) * s, (13 * L - fl * 0.6f) * s}), add(h, {(6 + fl * 1.1f) * s, (19 * L - fl * 0.7f) * s}),
                         add(h, {(4 + fl * 0.7f) * s, (14 * L - fl * 0.5f) * s}), add(h, {1 * s, 7 * s})};
  x.c.polygon(pts, x.k.hairD);
  std::vector<Pt> inner = {add(h, {0, -6 * s}), add(h, {5 * s, -5 * s}), add(h, {(7 + fl * 0.5f) * s, (3 - fl * 0.3f) * s}),
                           add(h, {(7 + fl * 0.9f) * s, (12 * L - fl * 0.6f) * s}), add(h, {(4 + fl * 0.6f) * s, (11 * L - fl * 0.5f) * s}),
                           add(h, {1 * s, 5 * s})};
  // The smaller, lighter shape leaves a dark border of the first one showing.
  x.c.polygon(inner, x.k.hairM);
}

void drawHead(Ctx& x, Pt h) {
  Canvas& c = x.c;
  float s = x.s;
  if (x.k.helmet) {  // crested helm with a glowing visor slit
    c.disc(h.x, h.y, 6.6f * s, x.k.coatM);
    c.ellipse(h.x + 0.5f * s, h.y - 2 * s, 6 * s, 4.5f * s, x.k.coatL);
    c.polygon({add(h, {-2 * s, -6 * s}), add(h, {8 * s, -11 * s}), add(h, {5 * s, -5 * s})}, x.k.lining);
    limb(c, add(h, {-6.5f * s, 0}), add(h, {-1 * s, 0}), 1.6f * s, 0x60FFD0);
    return;
  }
  c.disc(h.x, h.y, 6.0f * s, x.k.skin);
  c.ellipse(h.x + 2.0f * s, h.y - 3.0f * s, 6.2f * s, 4.2f * s, x.k.hairM);
  c.ellipse(h.x + 1.5f * s, h.y - 4.0f * s, 4.6f * s, 2.6f * s, x.k.hairL);
  c.polygon({add(h, {2 * s, -2 * s}), add(h, {7 * s, -3 * s}), add(h, {7 * s, 6 * s}), add(h, {3 * s, 5 * s})}, x.k.hairM);
  if (x.k.mask) {  // porcelain mask with a crimson tear
    c.polygon({add(h, {-6.6f * s, -2.5f * s}), add(h, {-1 * s, -4 * s}), add(h, {1 * s, 3 * s}), add(h, {-2 * s, 6 * s}),
               add(h, {-6.2f * s, 3 * s})}, 0xF0F0F8);
    limb(c, add(h, {-5.5f * s, -0.5f * s}), add(h, {-2.5f * s, -0.5f * s}), 1.4f * s, x.k.hairD);
    c.set(static_cast<int>(h.x - 4 * s), static_cast<int>(h.y + 1.5f * s), x.k.lining);
    c.set(static_cast<int>(h.x - 4 * s), static_cast<int>(h.y + 2.5f * s), x.k.lining);
    return;
  }
  c.polygon({add(h, {-6.2f * s, -3.5f * s}), add(h, {-2 * s, -6.5f * s}), add(h, {-1 * s, -2 * s}), add(h, {-4.5f * s, -1.2f * s})}, x.k.hairL);
  // Floored once, then offset by whole pixels, so the eye's pixels stay side by side wherever the
  // head lands.
  int ex = static_cast<int>(std::floor(h.x - 3.5f * s)), ey = static_cast<int>(std::floor(h.y));
  c.set(ex, ey, 0x301850);
  c.set(ex, ey - 1, 0x7048C0);
  c.set(ex + 1, ey, 0xFFFFFF);
  c.set(ex - 1, ey + static_cast<int>(3 * s + 0.5f), x.k.skinD);
  c.set(static_cast<int>(h.x + 4 * s), static_cast<int>(h.y - 6 * s), x.k.lining);
  c.set(static_cast<int>(h.x + 5 * s), static_cast<int>(h.y - 5 * s), x.k.lining);
}

}  // namespace

// Draws onto the canvas as it stands, without clearing it. The pose's w and h are not used here,
// so the caller has to size the canvas.
void drawFigure(Canvas& c, const Pose& p) {
  Costume k = costumeFor(p.costume);
  Ctx x{c, k, p.scale};
  float s = p.scale;
  Pt o{static_cast<float>(p.ox), static_cast<float>(p.foot)};
  // Pose offsets count from the ground point (ox, foot), with negative y upwards: at scale 0.5 a
  // hipy of -36 puts the hip 18 pixels above it.
  auto P = [&](float a, float b) { return Pt{o.x + a * s, o.y + b * s}; };
  Pt hip = P(p.hipx, p.hipy);
  // A positive torso leans the body to the left. The side vector next to it points to the figure's
  // front, so negative multiples of it lie towards the back.
  Pt up = dirOf(180 - p.torso);
  Pt side = dirOf(90 - p.torso);
  Pt neck = add(hip, up, 24 * s);
  Pt shoulderB = add(add(neck, side, -2.0f * s), up, -3 * s);
  Pt shoulderF = add(add(neck, side, 1.0f * s), up, -3 * s);
  Pt headC = add(neck, dirOf(180 - p.head), 7 * s);
  Pt fFoot = P(p.fFootX, p.fFootY);

  drawHairBack(x, headC, p.hair);
  drawArm(x, shoulderB, p.bArm1, p.bArm2, true, false);
  drawLeg(x, add(hip, side, -2 * s), P(p.bFootX, p.bFootY), true);
  // Coat or cape tails behind the legs.
  Pt waistB = add(hip, side, -6 * s), waistF = add(hip, side, 4 * s);
  float len = (k.mask ? 36 : 30) * s;
  Pt down = dirOf(p.torso * 0.3f - p.coat);
  // Coat swings the tails twice, by angle and by this shift: at scale 1, a coat of 10 adds 9
  // pixels backwards and 2.5 up.
  Pt hemB = add(add(waistB, down, len), {p.coat * 0.9f * s, -p.coat * 0.25f * s});
  // Angle from hip to front foot, so that the cloth follows the stride. A foot 4 ahead and 34
  // below gives about 7 degrees.
  float frontSwing = std::atan2(-(fFoot.x - hip.x), fFoot.y - hip.y) / kDeg;
  Pt hemF = add(waistF, dirOf(frontSwing * 0.5f - p.coat * 0.3f), len - 8 * s);
  Pt hemM = {(hemB.x + hemF.x) / 2 + 2 * s, (hemB.y + hemF.y) / 2 + 3 * s};
  if (k.mask) {  // a cape from the shoulders
    Pt capeTop = add(neck, side, -3 * s);
    c.polygon({capeTop, add(hemB, {3 * s, 2 * s}), hemM, waistF}, k.lining);
    c.polygon({capeTop, add(hemB, {1 * s, 0}), add(hemM, {-2 * s, -1 * s}), waistB}, shade(k.lining, 150));
  }
  c.polygon({waistB, hemB, hemM, waistF}, k.lining);
  // Pulled in from the lining's back and lower edges, so a strip of lining stays visible there.
  c.polygon({waistB, add(hemB, {-2 * s, -1 * s}), add(hemM, {-3 * s, -1 * s}), add(waistF, {-2 * s, 0})}, k.coatD);
  limb(c, add(hemB, {-2 * s, -1 * s}), add(hemM, {-3 * s, -1 * s}), 2.0f * s, shade(k.trim, 200));

  drawLeg(x, add(hip, side, 2 * s), fFoot, false);
  // The front panel goes over the front leg just drawn and hides the top of the thigh.
  Pt frontHem = add(waistF, dirOf(frontSwing * 0.7f - p.coat * 0.2f), 18 * s);
  c.polygon({add(waistF, side, 1 * s), add(waistB, side, 2 * s), add(frontHem, side, 3 * s), add(frontHem, side, -2 * s)}, k.coatM);
  limb(c, add(frontHem, side, -2 * s), add(frontHem, side, 3 * s), 2.0f * s, k.trim);

  Pt chest = add(hip, up, 14 * s);
  c.polygon({add(hip, side, -6 * s), add(hip, side, 5 * s), add(neck, side, 5 * s), add(neck, side, -5 * s)}, k.coatM);
  c.polygon({add(chest, side, -2 * s), add(chest, side, 4.5f * s), add(neck, side, 4.5f * s), add(neck, side, 0)}, k.coatL);
  c.polygon({add(add(neck, up, -1 * s), side, 1 * s), add(add(neck, up, -1 * s), side, 4 * s), add(add(chest, up, 4 * s), side, 3.5f * s)}, k.blouse);
  Pt beltC = add(hip, up, 3 * s);
  limb(c, add(beltC, side, -6 * s), add(beltC, side, 5 * s), 2.6f * s, k.belt);
  c.disc(beltC.x + side.x * 3.5f * s, beltC.y + side.y * 3.5f * s, 1.3f * s, k.trim);
  limb(c, add(neck, side, -4 * s), add(add(neck, up, 2 * s), side, -1 * s), 2.4f * s, k.coatL);

  drawHead(x, headC);
  // Drawn after the head so that a raised arm or weapon passes in front of the face.
  drawArm(x, shoulderF, p.fArm1, p.fArm2, false, p.whip != 0);
  // Covers the joint between sleeve and torso.
  c.disc(shoulderF.x, shoulderF.y, 3.2f * s, k.coatL);
  c.set(static_cast<int>(shoulderF.x), static_cast<int>(shoulderF.y - 2 * s), k.trim);
  // Has to come last: run earlier, it would ring separate parts instead of the finished
  // silhouette.
  c.outline(pal::ink);
}
