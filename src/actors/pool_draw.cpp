// Drawing every active actor: hit flashes, the shake of dying actors and
// each type's own picture.
#include "actors/actor_types.h"
#include "actors/pool.h"
#include "actors/trig.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "stage/stagemap.h"

namespace {

// Walks the actor slots in index order and draws those with the active bit set, so later slots
// cover earlier ones where they overlap. For each one it builds a DrawContext with camera-relative
// coordinates, sets a tint if the actor was hit, then picks a drawing routine from the kind code.
// The routines read the pool fields straight through and write none of them. Blend and brightness
// are shared drawing state, so code that changes either puts it back before the next picture.
constexpr double kPi = kGamePi;

// Filled once per actor by drawActors. The shake is already in sx and sy, and left and top derive
// from them, whereas positions a routine reads from other fields stay steady.
struct DrawContext {
    int slot;
    int32_t camX, camY;
    int32_t sx, sy;      // screen position of the reference point
    int32_t left, top;   // screen position of the sprite's top-left corner
};

int32_t& at(int f, int slot) { return actor[f][slot]; }

// The mask drops the mirror bit and anything above it: 17452 becomes 1068. Pictures drawn through
// plain drawImage keep those bits.
void centred(const DrawContext& c, int32_t number, float angle = 0.0f, float scale = 1.0f) {
    drawImageRotated(c.sx, c.sy, scale, angle, number & 0x3FFF);
}

// 1024 units make a full turn, so 256 is a quarter turn.
float angleOf(int32_t angle) { return gameRadians(angle); }

// trunc(k * sin(value * pi / divisor)).
int32_t wave(int32_t value, double divisor, double k) {
    return truncScaled(gameSin(gameRadians(value, divisor)), k);
}

// Swings between -8 and 8 pixels over 128 frames; age 32 gives sin(pi/2), hence 8.
int32_t bob(int32_t age) { return wave(age, 64.0, 8); }
int32_t cycle(int32_t age) { return (age / 4) % 8; }
// Runs 0, 1, 2, 3, 2, 1, each held for four frames; age 17 gives s = 4 and so 2.
int32_t tri(int32_t age) {
    int32_t s = (age / 4) % 6;
    return s < 4 ? s : 6 - s;
}
// 1030 is the normal picture; 1031 shows while the hit timer runs or once hp is gone.
int32_t lit(int slot) { return (at(fHitTimer, slot) < 1 && at(fHp, slot) > 0) ? 1030 : 1031; }
int32_t flip(int slot) { return at(fHitTimer, slot) >= 1 ? kMirror : 0; }

void drawCrusher(const DrawContext& c) {
    const int i = c.slot;
    const int32_t hx = at(fHomeX, i) - c.camX;
    const int32_t hy = at(fHomeY, i) - c.camY;
    // The picture alternates with every 7 pixels of screen height, not with age.
    const int32_t w = (c.sy / 7) % 2;
    drawImageRotated(hx, hy, 1.0f, 0.0f, 778 + w);
    // Links every 16 pixels below the home point down to the body; only the
    // ones that can show on the screen are drawn.
    int64_t y = static_cast<int64_t>(hy) + 40;
    // Skips whole links only, so the spacing stays in step with the home point: y = -100 moves by
    // 48 to -52.
    if (y < -64) y += (-64 - y + 15) / 16 * 16;
    const int64_t end = c.sy < kScreenH + 64 ? c.sy : kScreenH + 64;
    for (; y < end; y += 16) drawImageRotated(hx, static_cast<int>(y), 1.0f, 0.0f, 780 + w);
    centred(c, at(fImageNo, i));
}

void drawGiantJumper(const DrawContext& c) {
    const int i = c.slot;
    // Parts sway by different shares of b, which runs from -16 to 16. With b = 16 the body rises
    // 16 pixels, while the two 1027 pictures spread 8 further out on each side.
    const int32_t b = wave(at(fAge, i), 56.0, 16);
    const int32_t cy = c.top - b / 2 + 112;
    const int32_t left = c.left;
    const int32_t top = c.top;
    // The area and fine velocity fields hold world positions of two outlying parts here, hence the
    // camera subtraction. Each 1028 link sits halfway between such a part and the body.
    drawImage((at(fAreaW, i) + left - c.camX + 32) / 2, cy, 1028);
    drawImage(at(fAreaW, i) - c.camX, at(fAreaH, i) - c.camY, 1026);
    drawImage(left - b / 2 - 32, top - b + 160, 1027);
    drawImage(left, top - b, 1024);
    drawImage(left + b / 2 + 32, top + b + 160, 1027);
    drawImage(at(fFineVelX, i) - c.camX, at(fFineVelY, i) - c.camY, 1026);
    drawImage((at(fFineVelX, i) - c.camX + left + 144) / 2, cy, 1028);
    drawImage(left - 128, top - 2 * b + 32, 1025);
}

void drawHeavyMachine(const DrawContext& c) {
    const int i = c.slot;
    const int32_t age = at(fAge, i);
    drawImage(c.sx - 64, c.sy - 101, 1032);
    drawImage(c.sx + 8, c.sy - 118, 1064 + tri(age));
    const int32_t state = at(fState, i);
    // In these states the part is detached and has its own world position in param2 and param3;
    // otherwise it rides on the body, with fAreaW as its height offset.
    if (state == 2 || state == 3 || state == 4) {
        drawImageRotated(at(fParam2, i) - c.camX, at(fParam3, i) - c.camY, 1.0f, 0.0f, lit(i));
    } else {
        drawImage(c.sx - 19, c.sy + at(fAreaW, i) - 163, lit(i) + flip(i));
    }
}

void drawTwinMachine(const DrawContext& c) {
    const int i = c.slot;
    const int32_t age = at(fAge, i);
    if (at(fState, i) > 6) {
        centred(c, lit(i));
    } else if (c.sx < 353) {
        // 17416 is 1032 plus the mirror bit 0x4000, so this branch is the mirrored counterpart of
        // the last one.
        drawImage(c.sx - 64, c.sy - 101, 17416);
        drawImage(c.sx - 18, c.sy - 118, 17448 + tri(age));
        const int32_t arm = (at(fHitTimer, i) < 1 && at(fHp, i) > 0) ? 17414 : 17415;
        // The arm is already mirrored, so a hit removes the bit instead of adding it: 17415
        // becomes 1031.
        drawImage(c.sx - 45, c.sy + at(fAreaW, i) - 163, arm - flip(i));
    } else {
        drawImage(c.sx - 64, c.sy - 101, 1032);
        drawImage(c.sx + 8, c.sy - 118, 1064 + tri(age));
        drawImage(c.sx - 19, c.sy + at(fAreaW, i) - 163, lit(i) + flip(i));
    }
}

void drawExpandingRing(const DrawContext& c) {
    const int i = c.slot;
    int32_t n = 255 - at(fAge, i);
    int32_t r = at(fParam1, i);
    const uint32_t white = makeColour(255, 255, 255);
    for (int k = 0; k < 8; ++k) {
        // Each inner circle is 32 weaker and 2 pixels smaller. At age 100 the strengths are 155,
        // 123, 91, 59 and 27, and the other three are skipped.
        if (n > 0) {
            setBlend(1, n);
            drawCircleOutline(c.sx, c.sy, r, white);
        }
        n -= 32;
        r -= 2;
    }
    setBlend(0, 255);
}

void drawRivalBoss(const DrawContext& c) {
    const int i = c.slot;
    const int32_t lives = at(fParam2, i);
    // One icon per remaining count, at fixed screen positions 28 pixels apart; the cap bounds the
    // loop if the field holds a huge value.
    for (int32_t k = 0; k < lives && k < 64; ++k) drawImage(206 + 28 * k, 20, 47);
    const int32_t p1 = at(fParam1, i);
    const int32_t age = at(fAge, i);
    // The limit of 96 keeps both scales positive. They shrink from 2.0 and 3.0 at p1 = 0 to 0.1
    // and 1.1 at 95, while the two pictures turn in opposite directions.
    if (at(fState, i) == 1 && p1 < 96) {
        setBlend(2, (p1 + 32) / 2);
        const int32_t x = at(fAux35, i) - c.camX;
        const int32_t y = at(fAux36, i) - c.camY;
        drawImageRotated(x, y, static_cast<float>((100 - p1) * 0.02), gameRadians(age, 96.0), 1796);
        drawImageRotated(x, y, static_cast<float>((150 - p1) * 0.02), gameRadians(-age, 64.0), 1796);
        setBlend(0, 255);
    }
    drawImage(c.left, c.top, at(fImageNo, i));
}

void drawRingEmitter(const DrawContext& c) {
    const int i = c.slot;
    centred(c, at(fImageNo, i), angleOf(at(fAngle, i)), 0.5f);
    const int32_t count = at(fParam1, i);
    if (count < 1) return;
    const int32_t age = at(fAge, i);
    int32_t a = at(fAngle, i);
    for (int32_t k = 0; k < count && k < 1024; ++k) {
        const float r = gameRadians(a);
        const int32_t x = c.sx + truncScaled(gameCos(r), 80);
        const int32_t y = c.sy + truncScaled(gameSin(r), 80);
        // The extra quarter turn follows actTurret, whose param1 is its aim plus 256, so each
        // picture faces outward.
        drawImageRotated(x, y, 1.0f, gameRadians(a + 256), 1059 + (age / 4) % 4);
        // Integer division leaves a small gap at the end: three spokes step by 341 and cover 1023
        // units.
        a += 1024 / count;
    }
}

void drawByType(const DrawContext& c, int32_t kind) {
    const int i = c.slot;
    const int32_t image = at(fImageNo, i);
    const int32_t age = at(fAge, i);
    switch (kind) {
        case 0x2001:
        case 0x2025:
            drawCrusher(c);
            break;
        case 0x2002:
            drawImageRotated(c.sx, c.sy + bob(age), 1.0f, 0.0f, (image + cycle(age)) & 0x3FFF);
            break;
        case 0x2003:
        case 0x200B:
        case 0x2015:
            // These kinds need their own case, or the default would draw their image.
            break;
        case 0x2016:
            drawImageRotated(c.sx, c.sy + bob(age), 1.0f, angleOf(at(fAngle, i)), (image + cycle(age)) & 0x3FFF);
            break;
        case 0x2013:
            drawImage(c.left, c.top, 1547);
            drawImage(c.left, c.sy + at(fDrawHalfH, i), 1563);
            break;
        case 0x2014:
            drawImage(c.left, c.top + bob(age), image);
            break;
        case 0x2006:
        case 0x2007:
        case 0x2008:
        case 0x2009:
        case 0x201B:
        case 0x2028:
            centred(c, image, angleOf(at(fParam1, i)));
            break;
        case 0x2024:
            setBlend(1, 63);
            for (int k = 0; k < 8; ++k) {
                // Separate statements fix the order of the two random draws, which C++ leaves open
                // between function arguments. Offsets run from -2 to 1.
                int32_t ry = randomInt(4);
                int32_t rx = randomInt(4);
                drawImageRotated(c.sx - 2 + rx, c.sy - 2 + ry, 1.0f, gameRadians(age, 96.0), image & 0x3FFF);
            }
            setBlend(0, 255);
            break;
        case 0x2011:
            // A param1 of 96 puts the picture exactly on the reference point.
            drawImageRotated(c.sx, c.sy + at(fParam1, i) - 96, 1.0f, angleOf(at(fAngle, i)), image & 0x3FFF);
            break;
        case 0x2023:
            centred(c, image, angleOf(at(fAngle, i)));
            break;
        case 0x200A:
            drawGiantJumper(c);
            break;
        case 0x2012:
        case 0x2027:
            drawHeavyMachine(c);
            break;
        case 0x202E:
        case 0x202F:
            drawTwinMachine(c);
            break;
        case 0x2017:
            drawImage(c.left, image == 1082 ? c.top - 16 : c.top, image);
            break;
        case 0x2018:
            drawImage(c.left, c.top, image);
            // The lower half mirrors the upper one's motion: as sy grows, this picture moves up by
            // the same amount.
            drawImage(c.left, 480 - c.sy, image + 1);
            break;
        case 0x201A:
            drawExpandingRing(c);
            break;
        case 0x201E:
            // Scale 1.0 at param1 = 0 and 2.0 at 80, the size at which actBouncingBall stops
            // growing it.
            centred(c, image, angleOf(at(fAngle, i)), static_cast<float>((at(fParam1, i) + 80) * 0.0125));
            break;
        case 0x2022:
            drawRivalBoss(c);
            break;
        case 0x202D:
            centred(c, image, static_cast<float>(-kPi / 2));
            break;
        case 0x2030:
            drawRingEmitter(c);
            break;
        default:
            drawImage(c.left, c.top, image);
            break;
    }
}

}  // namespace

void drawActors() {
    // Clears whatever blend and brightness earlier drawing left behind.
    setBlend(0, 255);
    resetBright();
    const int32_t camX = headerWord(kHdrCameraX);
    const int32_t camY = headerWord(kHdrCameraY);
    for (int i = 0; i < kActorSlots; ++i) {
        const int32_t kind = actor[fKind][i];
        if (!(kind & kActiveBit)) continue;
        DrawContext c{i, camX, camY, at(fPosX, i) - camX, at(fPosY, i) - camY, 0, 0};
        // Must come before left and top are worked out, so that the sprite corner shakes along
        // with the centre.
        if (at(fHp, i) < 1) {
            c.sx += randomInt(9) - 4;
            c.sy += randomInt(9) - 4;
        }
        bool flashed = false;
        const int32_t hitTimer = at(fHitTimer, i);
        // The tint shows for four frames out of every six, which makes it flicker.
        if (hitTimer > 0 && at(fAge, i) % 6 < 4) {
            // A fresh hit tints most strongly: timer 5 gives 175, and 16 or more is clamped to 0.
            // Guarded hits tint blue, others red.
            int32_t m = 255 - 16 * hitTimer;
            if (m < 0) m = 0;
            if (at(fGuardHits, i) > 0) setBright(m, m, 255);
            else setBright(255, m, m);
            flashed = true;
        }
        c.left = c.sx - at(fDrawHalfW, i);
        c.top = c.sy - at(fDrawHalfH, i);
        // An active slot whose kind is not a type code appears as a white outline of its draw box.
        if (!isTypeCode(kind)) {
            drawBoxOutline(c.left, c.top, c.sx + at(fDrawHalfW, i), c.sy + at(fDrawHalfH, i), makeColour(255, 255, 255));
        } else {
            drawByType(c, kind);
        }
        // Without this the tint would carry over to the next actor.
        if (flashed) resetBright();
    }
}
