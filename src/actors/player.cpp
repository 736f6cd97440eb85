// The player's per-frame update: attack start, the twelve movement states,
// the cells under the body (keys, goal, damage, checkpoints), movement with
// doors and walls, the camera, and the chain that breaks cells.
#include "actors/player.h"

#include <cstdint>

#include "actors/pool.h"
#include "actors/solid_steps.h"
#include "actors/trig.h"
#include "particles/particles.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

// Advances the player by one frame and returns the stage result. updatePlayer binds a Step to the
// player's pool fields, so whatever the helpers write through its references is stored at once;
// only the input, the state timer T, the old age and the end code are local. One state handler
// runs per frame and sets velocity, while the move itself comes later, after the body's cell has
// been read at the old position. Handlers may switch state several times in a frame, and the last
// switch wins. The numeric order of the states matters: an attack can start only from those below
// kDying.
enum PlayerState : int32_t {
    kStand = 0,
    kWalk = 1,
    kCrouch = 2,
    kGetUp = 3,
    kJump = 4,
    kFall = 5,
    kAttack = 6,
    kCrouchAttack = 7,
    kAirAttack = 8,
    kSlide = 9,
    kDying = 10,
    kHurt = 11,
};

// The player's fields for one update, bound once.
struct Step {
    int32_t& x = playerField(fPosX);
    int32_t& y = playerField(fPosY);
    int32_t& vx = playerField(fVelX);
    int32_t& vy = playerField(fVelY);
    int32_t& facing = playerField(fHomeX);
    int32_t& state = playerField(fState);
    // Input bits of this frame and of the last one; the player's fHomeY carries them from frame to
    // frame.
    int32_t in = 0;
    int32_t prev = 0;
    // Stored in fAux11 and raised by one on entry, so a state set by a handler first runs with T
    // at 1, while an attack begun before runState first runs with T at 0.
    int32_t T = 0;   // frames in the current state
    int32_t a = 0;   // age before this frame
    int32_t ended = -1;  // 1 or 3 when this frame ended the stage
};

bool pressed(const Step& p, int32_t bit) { return (p.in & bit) && !(p.prev & bit); }
bool held(const Step& p, int32_t bit) { return (p.in & bit) != 0; }
bool groundBelow(const Step& p) { return isSolidAt(p.x, p.y + 1); }

// Re-entering the current state leaves T running, so handlers can call this every frame without
// restarting their own timing.
void setState(Step& p, int32_t next) {
    if (p.state == next) return;
    p.state = next;
    p.T = 0;
}

void friction(int32_t& v) {
    if (v > 0) v -= 1;
    else if (v < 0) v += 1;
}

// Only adds speed below 3; a faster drift, such as one left over from a slide, is kept until the
// opposite direction is held.
void steer(Step& p) {
    if (held(p, kInRight) && p.vx < 3) p.vx += 1;
    if (held(p, kInLeft) && p.vx > -3) p.vx -= 1;
}

void landOut(Step& p) { p.y = raiseOutOfSolid(p.x, p.y); }

bool headBlocked(const Step& p) { return isSolidAt(p.x - 8, p.y - 48) || isSolidAt(p.x + 8, p.y - 48); }

void startAttack(Step& p) {
    int32_t next = kAttack;
    int32_t yOffset = -40;
    if (p.state == kCrouch) {
        next = kCrouchAttack;
        yOffset = -16;
    } else if (p.state == kGetUp || p.state == kJump) {
        next = kAirAttack;
    }
    // Written directly rather than through setState, so T restarts even when a new attack begins
    // during kAttack. From kFall the state is kAttack for a moment, and attack() turns it into
    // kAirAttack in the same frame.
    p.state = next;
    if (p.vx > 6) p.vx = 6;
    if (p.vx < -6) p.vx = -6;
    playerField(fParam2) = -16 * p.facing;
    playerField(fParam3) = yOffset;
    // A positive fParam1 starts the clock that chain() runs on. The fHp count beside it blocks
    // another attack until chain() clears it on the return.
    playerField(fParam1) += 1;
    playerField(fHp) += 1;
    p.T = 0;
    // The chain's reach per frame: 6 plus the forward speed, or plain 6 when drifting backward.
    // Walking at 3 gives 9; only a forward speed of 5 or 6 passes 10 and earns the louder branch
    // below.
    int32_t swing = (static_cast<int64_t>(p.vx) * p.facing < 0) ? 6 * p.facing : p.vx + 6 * p.facing;
    playerField(fFlags) = swing;
    if (swing > 10 || swing < -10) {
        playVoice(2);
    } else if (randomInt(4) < 2) {
        playVoice(randomInt(1));
    }
    playerField(fBoxW) = 0;
    playerField(fBoxH) = 40 * p.facing;
    playerField(fTouchDamage) = next == kCrouchAttack ? -16 : -40;
    playerField(fDeathSound) = -16 * p.facing;
    playEffect(1);
}

void standOrWalk(Step& p) {
    p.vy = 0;
    // With no button down speed fades every frame, otherwise every fourth; a held direction then
    // overrides it.
    if (p.in == 0 || p.a % 4 == 0) friction(p.vx);
    bool moving = false;
    if (held(p, kInRight) && !held(p, kInDown)) {
        p.vx = 3;
        p.facing = 1;
        moving = true;
    }
    if (held(p, kInLeft) && !held(p, kInDown)) {
        p.vx = -3;
        p.facing = -1;
        moving = true;
    }
    setState(p, (moving || p.vx != 0) ? kWalk : kStand);
    if (pressed(p, kInJump)) {
        setState(p, kJump);
        // Drops any leftover drift, so a jump from the ground leaves at exactly -3, 0 or 3.
        p.vx = 0;
        if (held(p, kInLeft)) p.vx = -3;
        if (held(p, kInRight)) p.vx = 3;
    } else if (held(p, kInDown)) {
        setState(p, kCrouch);
    }
    // Tested last so that missing ground overrides a jump or crouch chosen above.
    if (!groundBelow(p)) setState(p, kFall);
}

void crouch(Step& p) {
    if (p.T % 4 == 3) friction(p.vx);
    if (!held(p, kInDown)) setState(p, kGetUp);
    // Reads last frame's bit, not a fresh press: the slide starts a frame after JUMP goes down,
    // and a JUMP still held from before the crouch also triggers it.
    if (p.prev & kInJump) {
        setState(p, kSlide);
        // The first move is the full 16 pixels, then updatePlayer clamps the speed to 12. slide()
        // takes off 1 every second frame, so an undisturbed slide ends at T 24.
        p.vx = 16 * p.facing;
        playEffect(3);
    }
    if (!groundBelow(p)) setState(p, kFall);
}

void getUp(Step& p) {
    if (p.T > 17) setState(p, kStand);
    if (!groundBelow(p)) setState(p, kFall);
}

// Five frames of crouch, the take-off on the sixth; the rise lasts while
// JUMP is held and the head is free.
void jump(Step& p) {
    steer(p);
    // From -8 the speed reaches 0 at T 36, so a jump held throughout rises 3 * 8 + 4 * (7 + 6 +
    // ... + 1) = 136 pixels. The step at T 4 is overwritten by the take-off.
    if (p.T % 4 == 0 && p.vy < 8) p.vy += 1;
    if (p.T == 5) {
        p.vy = -8;
        playEffect(6);
    }
    if (p.T >= 6) {
        bool rising = held(p, kInJump) && p.vy < 0 && !headBlocked(p);
        if (!rising) {
            // Moves down until the head is free; the step limit keeps a cramped spot from looping
            // forever.
            for (int n = 0; n < kMaxSolidSteps && headBlocked(p); ++n) p.y += 1;
            setState(p, kFall);
            p.vy = 0;
        }
    }
}

void fall(Step& p) {
    steer(p);
    if (p.T % 2 == 0) p.vy += 1;
    // No limit here: clamp12 caps the speed only after the move, so one frame can fall up to 14
    // pixels.
    if (held(p, kInDown)) p.vy += 1;
    if (isSolidAt(p.x, p.y)) {
        landOut(p);
        p.vy = 0;
        setState(p, kStand);
        playEffect(5);
    }
}

void attack(Step& p, int32_t after) {
    if (p.T % 4 == 0) friction(p.vx);
    if (p.T > 43) setState(p, after);
    if (!groundBelow(p)) {
        // Overrides the ending above, and T starts again in the air; landing in airAttack restarts
        // it likewise.
        setState(p, kAirAttack);
    } else if (isSolidAt(p.x, p.y)) {
        landOut(p);
        p.vy = 0;
    }
}

void airAttack(Step& p) {
    if (p.T % 4 == 0 && p.vy < 8) p.vy += 1;
    if (held(p, kInDown)) p.vy += 1;
    if (isSolidAt(p.x, p.y)) {
        landOut(p);
        p.vy = 0;
        setState(p, kAttack);
    }
    if (isSolidAt(p.x, p.y - 56) && p.vy < 0) p.vy = 0;
    if (p.T > 43) setState(p, kFall);
    // Rewritten each frame because a crouching attack carried over an edge arrives with -16.
    playerField(fTouchDamage) = -40;
}

void slide(Step& p) {
    if (held(p, kInRight)) p.facing = 1;
    if (held(p, kInLeft)) p.facing = -1;
    if (p.T % 2 == 0) {
        friction(p.vx);
        const PlayerAnimFrame& f = playerAnimFrame(kSlide, p.T);
        int32_t image = f.image | 0x8000 | (p.facing > 0 ? 0x4000 : 0);
        spawnShadow(p.x + (p.facing < 0 ? f.dxLeft : f.dxRight), p.y + f.dy + 2, 0, 0, image);
    }
    // Ground is checked only once the speed is spent, so a slide crosses gaps without falling.
    if (p.vx == 0) setState(p, groundBelow(p) ? kGetUp : kFall);
}

void respawnAtCheckpoint(Step& p) {
    int32_t& lives = playerField(fImageNo);
    // A count of 99 never runs down.
    if (lives != 99) lives -= 1;
    playerField(fAux7) = 20;
    playerField(fTimeLeft) = 180;
    p.x = playerField(fAux34);
    p.y = playerField(fAux35);
    setState(p, kStand);
    restartFromCheckpoint();
    // Restarting the age also restarts the delay before the screen scrolls by itself in stages 53
    // and 55.
    playerField(fAge) = 0;
    if (playerField(fStageNo) == 55) playerField(fAux33) = 1344;
    // The camera is kept both in the player's fields and in the header words, so both are set. The
    // checkpoint lands 320 pixels from the left edge.
    playerField(fGuardHits) = playerField(fAux34) - 320;
    setHeaderWord(kHdrCameraX, playerField(fGuardHits));
    setHeaderWord(kHdrCameraY, playerField(fAux33));
    for (int n = 0; n < 16; ++n) scrollCamera(0, 0);
    playerField(fAngle) = 7;  // the checkpoint under the player does not fire again
}

void dying(Step& p) {
    p.vx = 0;
    p.vy = 0;
    if (playerField(fImageNo) > 1) {
        if (p.T > 59) respawnAtCheckpoint(p);
        return;
    }
    // Last life: T is 1 for a single frame, so it is taken once, and the count of 0 keeps this
    // branch until a button ends the stage.
    if (p.T == 1) playerField(fImageNo) -= 1;
    if (p.T > 59 && (pressed(p, kInJump) || pressed(p, kInPause))) {
        playerField(fResult) = 1;
        p.ended = 1;
    }
}

void hurt(Step& p) {
    if (p.T % 2 == 0) p.vy += 1;
    if (isSolidAt(p.x, p.y)) {
        landOut(p);
        p.vy = 0;
        setState(p, kStand);
    }
    if (p.T > 15 && pressed(p, kInJump)) {
        sparkRing(p.x, p.y, 32, 768, 768, 80, 100);
        playVoice(1);
        playEffect(6);
        p.state = kJump;
        // Enters the jump past its take-off at T 5, which would otherwise replace the weaker -4
        // with -8.
        p.T = 6;
        p.vy = -4;
        p.vx /= 2;
    }
}

void runState(Step& p) {
    switch (p.state) {
        case kStand:
        case kWalk: standOrWalk(p); break;
        case kCrouch: crouch(p); break;
        case kGetUp: getUp(p); break;
        case kJump: jump(p); break;
        case kFall: fall(p); break;
        case kAttack: attack(p, kStand); break;
        case kCrouchAttack: attack(p, kCrouch); break;
        case kAirAttack: airAttack(p); break;
        case kSlide: slide(p); break;
        case kDying: dying(p); break;
        case kHurt: hurt(p); break;
        default: break;
    }
}

void loseLife(Step& p) {
    playMusic(-1);
    playVoice(7);
    setState(p, kDying);
    p.T = 0;
    countDeath();
}

// Seven kinds in two runs of graphics: 36 to 39 give 0 to 3, 44 to 46 give 4 to 6. Doors use the
// same numbering from 56, so key 45 is kind 5 and opens door 61.
int keyKindOfGraphic(uint32_t g) {
    if (g >= 36 && g <= 39) return static_cast<int>(g - 36);
    if (g >= 44 && g <= 46) return static_cast<int>(g - 44 + 4);
    return -1;
}

int32_t cellCentre(int32_t v) { return (v / 64) * 64 + 32; }

// Two sparkles circle a checkpoint; touching a new one saves the map.
void checkpoint(Step& p, uint32_t w, int32_t lastWord) {
    const int32_t age = playerField(fAge);
    const int32_t cx = cellCentre(p.x);
    const int32_t cy = cellCentre(p.y - 32);
    const int32_t r = 48 + truncScaled(gameSin(gameRadians(age, 128.0)), 16);
    // Multiplied unsigned because a large age would overflow a signed product.
    const int32_t u0 = static_cast<int32_t>(static_cast<uint32_t>(age) * 19u);
    for (int32_t u : {u0, u0 + 512}) {
        const float a = gameRadians(u);
        const int32_t image = (u % 1024 > 512) ? (72 | 0x8000) : 72;
        const int32_t sx = cx + truncScaled(gameCos(a), r);
        const int32_t sy = cy + static_cast<int32_t>(0.5 * static_cast<double>(r) * static_cast<double>(gameSin(a)));
        spawnSpark(sx, sy, 768, 128, image, 100);
    }
    // lastWord is the cell word of the previous frame, so standing still on a checkpoint saves
    // only once.
    if (static_cast<int32_t>(w) != lastWord) {
        playVoice(3);
        playEffect(4);
        playerField(fAux34) = cx;
        playerField(fAux35) = p.y;
        saveCheckpoint();
        spawnNotice(p.x, p.y, 3, false);
    }
}

void bodyCell(Step& p) {
    const uint32_t w = cellAt(p.x, p.y - 32);
    const int32_t lastWord = playerField(fAngle);
    playerField(fAngle) = static_cast<int32_t>(w);
    const uint32_t g = w & kTileGraphicMask;

    int key = keyKindOfGraphic(g);
    if (key >= 0) {
        // A stage file may start a count anywhere; it stops at the top.
        const int32_t held = headerWord(kHdrKeyCount + key);
        setHeaderWord(kHdrKeyCount + key, held < INT32_MAX ? held + 1 : held);
        setCellAt(p.x, p.y - 32, 0);
        playEffect(9);
        playVoice(8);
    }
    if (g == 63 && groundBelow(p)) {
        playerField(fFinishMs) = kitMillis();
        playerField(fResult) = 3;
        p.ended = 3;
        if (playerField(fTier) >= 2) markStageCleared();
    }
    if (playerField(fAux7) > 0) {
        // Health emptied here is noticed on the next frame, when the other branch starts the
        // death.
        if (w & kTileDamage) damagePlayer(20);
    } else if (p.state != kDying) {
        loseLife(p);
    }
    // The state is tested again because the branch above may just have started dying.
    if (playerField(fTimeLeft) < 1 && p.state != kDying) loseLife(p);
    if (g == 7) checkpoint(p, w, lastWord);
}

// Called between the move and pushOutOfWalls, so the cell is already replaced when the walls are
// tested.
void openDoor(Step& p) {
    const int32_t dx = p.x + 14 * p.facing;
    const int32_t dy = p.y - 8;
    const uint32_t g = cellAt(dx, dy) & kTileGraphicMask;
    if (g < 56 || g > 62) return;
    const int kind = static_cast<int>(g - 56);
    if (headerWord(kHdrKeyCount + kind) <= 0) return;
    setHeaderWord(kHdrKeyCount + kind, headerWord(kHdrKeyCount + kind) - 1);
    setCellAt(dx, dy, 48);
    playEffect(7);
}

// Four probes, 16 pixels to each side at two heights, shift the body by at most 2 pixels a pass.
// Solid on both sides cancels out, and speed is left alone.
void pushOutOfWalls(Step& p) {
    for (int pass = 0; pass < 16; ++pass) {
        if (isSolidAt(p.x + 16, p.y - 8)) p.x -= 1;
        if (isSolidAt(p.x - 16, p.y - 8)) p.x += 1;
        if (isSolidAt(p.x + 16, p.y - 40)) p.x -= 1;
        if (isSolidAt(p.x - 16, p.y - 40)) p.x += 1;
    }
}

int32_t clamp12(int32_t v) { return v < -12 ? -12 : (v > 12 ? 12 : v); }

void keepCamera(int64_t dx, int64_t dy) {
    int32_t cx = 0;
    int32_t cy = 0;
    scrollCamera(dx, dy, &cx, &cy);
    playerField(fGuardHits) = cx;
    playerField(fAux33) = cy;
}

void camera(Step& p) {
    const int32_t stage = playerField(fStageNo);
    const int32_t age = playerField(fAge);
    if (stage == 55) {
        // The climb: the camera rises on its own and the screen's edges bound
        // the player.
        if (age > 89) {
            // True in the lower part of the map, as y grows downward: there the camera climbs a
            // pixel every 3 frames, above it every 2.
            const bool high = playerField(fAux33) >= 480;
            if (age % (high ? 3 : 2) == 0) keepCamera(0, -1);
        }
        const int32_t camY = playerField(fAux33);
        if (p.y < camY) p.y = camY;
        if (p.y > static_cast<int64_t>(camY) + 512 && age > 3) playerField(fAux7) -= 20;
    } else {
        // A stage file may start the camera anywhere (it is clamped only
        // when it scrolls), so the distance is taken in 64 bits.
        const int64_t camY = playerField(fAux33);
        int32_t dy = 0;
        // Turns the view by 448 of its 480 pixels. From camera 0, a player at 481 ends up 33
        // pixels below the new top edge, so the view does not flip straight back.
        if (p.y - camY > 480) dy = 448;
        else if (p.y - camY < 0 && camY > 0) dy = -448;
        if (dy != 0) {
            const int32_t before = headerWord(kHdrCameraY);
            keepCamera(0, dy);
            const int64_t moved = static_cast<int64_t>(playerField(fAux33)) - before;
            // Near the map's edge the camera may move less than asked; actors are replaced only
            // after a nearly full turn.
            if (moved > 400 || moved < -400) {
                removeActors();
                spawnMarkedActors();
            }
        }
    }
    if (stage == 53 && age > 29) {
        // The chase: the screen scrolls right and drags the player along.
        if (playerField(fAux7) > 0) {
            keepCamera(1, 0);
            const int32_t camX = playerField(fGuardHits);
            if (p.x - camX < 16) {
                p.x = camX + 16;
                if (p.vx < 0) p.vx = 0;
                if (p.state == kStand) {
                    p.state = kWalk;
                    // T has already been stored by now, so the field itself must be reset;
                    // setState would change only the local copy.
                    playerField(fAux11) = 0;
                }
            }
        }
        if (p.x - playerField(fGuardHits) > 624) p.x -= 1;
    } else {
        // A stage file may start the camera anywhere: 64 bits here too.
        const int64_t screenX = static_cast<int64_t>(p.x) - playerField(fGuardHits);
        int64_t dx = 0;
        // Between 240 and 400 the camera rests; beyond that it moves by the excess, so 410 scrolls
        // 10.
        if (screenX < 240) dx = screenX - 240;
        else if (screenX > 400) dx = screenX - 400;
        keepCamera(dx, 0);
    }
}

// The cell a chain breaks becomes empty, or rubble shaped by its
// neighbours; a marked cell releases its item.
void breakCell(int32_t px, int32_t py) {
    const uint32_t word = cellAt(px, py);
    if (!(word & kTileBreak)) return;
    const int32_t cx = cellCentre(px);
    const int32_t cy = cellCentre(py);
    sparkBurst(cx, cy, 16, 800, 0x8040);
    const uint32_t old = word & kTileGraphicMask;
    uint32_t rubble = 0;
    if (old >= 8 && old <= 55) {
        const uint32_t ground = kTileWall | kTileFake;
        // Later tests win: ground on the right beats ground on the left, and an open cell above
        // beats both.
        rubble = 50;
        if (cellAt(px - 64, py) & ground) rubble = 49;
        if (cellAt(px + 64, py) & ground) rubble = 51;
        if (!(cellAt(px, py - 64) & ground)) rubble = 47;
    }
    setCellAt(px, py, rubble);
    // Taken from the word read before the cell was overwritten; the top 8 bits select the item.
    const int32_t param = static_cast<int32_t>(word >> 24);
    if ((word & kTileItem) && param > 0) spawnItem(cx - 16, cy - 32, param);
    playEffect(2);
}

void chain(Step& p) {
    int32_t& counter = playerField(fParam1);
    if (counter <= 0) return;
    int32_t& offsetX = playerField(fParam2);
    breakCell(p.x + offsetX, p.y + playerField(fParam3));
    const int32_t n = counter + 1;
    if (n < 30) {
        // Twenty steps: standing and facing right, the offset goes from -16 to 104 at 6 a frame,
        // then holds until the count reaches 30.
        if (n >= 4 && n <= 23) offsetX += playerField(fFlags);
        counter = n;
        return;
    }
    // Returns 16 a frame, so 104 falls to 24 in five frames and ends the attack. If the player has
    // turned round meanwhile, the test below passes at once.
    offsetX += -16 * p.facing;
    const bool back = p.facing > 0 ? offsetX < 32 : offsetX > -32;
    if (back) {
        counter = 0;
        playerField(fHp) = 0;
    } else {
        counter = n;
    }
}

}  // namespace

int32_t updatePlayer(int32_t in) {
    Step p;
    p.in = in;
    p.prev = playerField(fHomeY);
    p.T = playerField(fAux11) + 1;

    playerField(fLiveFrames) += 1;
    p.a = playerField(fAge);
    playerField(fAge) += 1;
    // One unit of time per 60 frames, and none once health is gone.
    if (playerField(fAux7) > 0 && p.a % 60 == 0 && playerField(fTimeLeft) > 0) playerField(fTimeLeft) -= 1;

    if (pressed(p, kInAttack) && playerField(fHp) < 1 && p.state < kDying) startAttack(p);
    runState(p);
    if (groundBelow(p) && isSolidAt(p.x, p.y)) landOut(p);
    bodyCell(p);
    p.x += p.vx;
    p.y += p.vy;
    openDoor(p);
    pushOutOfWalls(p);
    p.vy = clamp12(p.vy);
    p.vx = clamp12(p.vx);
    playerField(fHomeY) = in;
    playerField(fAux11) = p.T;
    camera(p);
    chain(p);
    // A result stored by an earlier frame is still returned when this one ended nothing.
    if (p.ended > 0) return p.ended;
    return playerField(fResult);
}
