// The giant jumping boss: it faces left across its arena, crashes down
// with shock waves and falling rubble, throws arcs of shots and drags
// itself toward the player on two hands that take turns reaching forward.
// A player who gets behind it is leapt after at once.
//
// States: 0 start, 10 in the air; after each landing three rounds of
// recovering (1, 4, 7), throwing (2, 5, 8) and dragging (3, 6, 9). The
// hands are drawing positions only: left hand (areaW, areaH), right hand
// (fineVelX, fineVelY).
#include "actors/actor_motion.h"
#include "actors/behaviours.h"
#include "actors/boss_common.h"
#include "actors/pool.h"
#include "actors/solid_steps.h"
#include "particles/particles.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

using boss::dirOf;

constexpr int32_t kShockWaveType = 0x0B;
constexpr int32_t kShockWaveFlash = 1029;

int32_t stepToward(int32_t a, int32_t b) {
    if (a > b) a -= 1;
    if (a < b) a += 1;
    return a;
}

void shockWave(int32_t x, int32_t y, int32_t acceleration) {
    const int s = spawnActor(x, y, kShockWaveType);
    if (s < 0) return;
    actor[fParam1][s] = acceleration;
    actor[fParam2][s] = kShockWaveFlash;
}

// Thrown arcs leave from 160 pixels in front of the body.
void throwArc(int32_t x, int32_t y, int32_t c, int32_t velX, bool hard) {
    if (hard) spawnShot(x - 160, y + c / 2, velX, -3, 1, 80, 320, 34);
    else spawnShot(x - 160, y + c / 2, velX, -3, 1, 64, 320, 2);
    playEffect(10);
}

}  // namespace

void actGiantJumper(int slot) {
    int32_t x = actor[fPosX][slot];
    int32_t y = actor[fPosY][slot];
    int32_t velX = actor[fVelX][slot];
    int32_t velY = actor[fVelY][slot];
    int32_t state = actor[fState][slot];
    int32_t c = actor[fParam1][slot] + 1;
    int32_t& leftX = actor[fAreaW][slot];
    int32_t& leftY = actor[fAreaH][slot];
    int32_t& rightX = actor[fFineVelX][slot];
    int32_t& rightY = actor[fFineVelY][slot];
    const int32_t age = actor[fAge][slot];
    const bool hard = playerTier() == 2;

    const int32_t s = state;
    switch (s) {
    case 0:
        state = 10;
        playEffect(3);
        leftX = x - 128;
        leftY = y - 16;
        rightX = x + 32;
        rightY = y - 16;
        velX = -5;
        velY = -8;
        break;
    case 1:
    case 4:
    case 7:  // recovering from the landing
        if (c < 8) velX = easeTowardZero(velX);
        if (c == 30) playEffect(14);
        if (c > 60) state = s + 1;
        break;
    case 2:
    case 5:
    case 8:  // ten arcs, ever faster to the left
        if (c % 4 == 0) throwArc(x, y, c, -(c / 4), hard);
        if (c > 39) state = s + 1;
        break;
    case 3:
    case 6:
    case 9: {  // dragging forward, longer each round
        if (c > 15 * s) state = s + 1;
        if (c % 4 == 0 && velX > -4) velX -= 1;
        if (isSolidAt(x - 128, y) || dirOf(x) > 0) state = 10;
        if (hard && c % 4 == 0) throwArc(x, y, c, c / -3, true);
        if (state == 10) {
            playEffect(3);
            velX = x - playerX() > 320 ? -5 : 4;
            velY = -8;
        }
        if (c % 16 == 3) playEffect(13);
        break;
    }
    case 10:  // in the air
        if (c % 4 == 0) velY += 1;
        if (isSolidAt(x, y + 158)) {
            y = liftWhileSolid(x, y, 158);
            leftY = y - 16;
            rightY = y - 16;
            velY = 0;
            playEffect(2);
            for (int i = 0; i < 8; ++i) rubbleShower();
            shockWave(x, y + 158, -1);
            shockWave(x, y + 158, 1);
            setShake(30);
            playEffect(10);
            if (dirOf(x) > 0) {  // the player got behind it: straight after them
                velX = 4;
                velY = -8;
                state = 10;
            } else {
                state = 1;
            }
            c = 0;
        }
        break;
    default:
        break;
    }
    if (state != s) c = 0;

    // Hands: while dragging they take turns reaching forward, otherwise
    // both settle back beside the body.
    const int32_t ty = y - 16;
    if (state == 3 || state == 6 || state == 9) {
        if (age % 32 < 16) {
            for (int i = 0; i < 8; ++i) leftX = stepToward(leftX, x - 128);
            leftY -= 2;
            for (int i = 0; i < 4; ++i)
                if (rightY < ty) rightY += 1;
        } else {
            for (int i = 0; i < 8; ++i) rightX = stepToward(rightX, x + 32);
            rightY -= 2;
            for (int i = 0; i < 4; ++i)
                if (leftY < ty) leftY += 1;
        }
        if (age % 16 == 0) {
            playEffect(12);
            setShake(3);
        }
    } else {
        for (int i = 0; i < 8; ++i) {
            leftX = stepToward(leftX, x - 128);
            rightX = stepToward(rightX, x + 32);
        }
        for (int i = 0; i < 4; ++i) {
            leftY = stepToward(leftY, ty);
            rightY = stepToward(rightY, ty);
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (leftX > x - 64) leftX -= 1;
        if (leftX < x - 192) leftX += 1;
        if (rightX > x + 96) rightX -= 1;
        if (rightX < x - 32) rightX += 1;
    }

    if (age % 4 == 0 && actor[fHitTimer][slot] > 0) velX = easeTowardZero(velX);
    y += velY;
    x += velX;
    for (int n = 0; n < kMaxSolidSteps && isSolidAt(x + 128, y); ++n) x -= 1;

    boss::storeMotion(slot, x, y, velX, velY, state, c);
}
