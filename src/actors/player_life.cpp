// Setting the player up for a run and a stage, damage, collected items,
// lives and deaths, and the touch tests the actors and items use.
#include "actors/player.h"

#include "actors/pool.h"
#include "app/config.h"
#include "particles/particles.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

// Claims the player's slot, fills it for a stage or a timed run, and changes health, lives, time
// and counters as hits and items arrive. The player's state sits in the pool fields reached
// through pf, so a create function has to claim the slot before the rest has a player to work on.
// Placement and the run reset copy currentStage into the slot and only then record progress from
// it. Deaths, gems and the furthest stage also go to config words, which do not vanish with the
// slot.
const int32_t kLivesChoices[9] = {1, 3, 5, 7, 9, 15, 30, 50, 99};

constexpr int32_t kNormalGame = 0x01;
constexpr int32_t kTimeAttack = 0x02;
constexpr int32_t kPlayback = 0x80;

int32_t& pf(int field) { return playerField(field); }

// Entries 0, 1 and 2 use words 24, 34 and 44; createPlayer counts its starts in the word after
// each.
int progressWord(int32_t entry) { return 24 + 10 * entry; }

// Normal game only: the entry remembers the furthest stage entered.
void recordProgress() {
    if (pf(fPlayMode) & kTimeAttack) return;
    const int32_t entry = pf(fEntrySlot);
    if (entry < 0 || entry > 2) return;
    // The tier sits above the stage byte, so with stages below 256 a higher tier outranks any
    // stage of a lower one. Tier 2, stage 45 is 557, which createPlayer splits back into 2 and 45.
    const int32_t reached = pf(fStageNo) + 256 * pf(fTier);
    if (configWord(progressWord(entry)) < reached) setConfigWord(progressWord(entry), reached);
}

bool takeSlot() {
    int slot = allocSlot();
    if (slot < 0) return false;
    playerSlot = slot;
    for (int f = 0; f < kActorFields; ++f) actor[f][slot] = 0;
    // The player's kind lacks kActiveBit, so updateActors and removeActors pass over this slot
    // while allocSlot sees it as taken.
    actor[fKind][slot] = kPlayerKind;
    return true;
}

}  // namespace

bool createPlayer(int entry) {
    if (entry < 0 || entry > 2) return false;
    if (!takeSlot()) return false;
    int32_t choice = configWord(kCfgPlayerRest);
    if (choice < 0) choice = 0;
    if (choice > 8) choice = 8;
    pf(fImageNo) = kLivesChoices[choice];
    pf(fAux8) = 20;
    pf(fEntrySlot) = entry;
    const int32_t progress = configWord(progressWord(entry));
    pf(fTier) = (progress >> 8) & 0xFF;
    pf(fStageNo) = progress & 0xFF;
    setConfigWord(progressWord(entry) + 1, configWord(progressWord(entry) + 1) + 1);
    pf(fPlayMode) = kNormalGame;
    return true;
}

// Code 145 gives stage 45, tier 45 / 20 = 2 and, from the hundreds, the playback bit; code 45 is
// the same stage and tier without that bit.
bool createPlayerTimeAttack(int code) {
    if (code < 0) return false;
    if (!takeSlot()) return false;
    pf(fAge) = 0;
    pf(fImageNo) = 1;
    pf(fAux8) = 20;
    pf(fTier) = (code % 100) / 20;
    pf(fStageNo) = code % 100;
    pf(fPlayMode) = code / 100 > 0 ? (kTimeAttack | kPlayback) : kTimeAttack;
    return true;
}

namespace {

constexpr int32_t kStartMargin = 4096;  // pixels a start may lie outside the map

int32_t heldNearMap(int32_t v, int32_t cells) {
    // The 64-bit product keeps a huge map size from overflowing before the comparison.
    const int64_t hi = static_cast<int64_t>(cells) * kCellSize + kStartMargin;
    if (v < -kStartMargin) return -kStartMargin;
    if (v > hi) return static_cast<int32_t>(hi);
    return v;
}

}  // namespace

void placePlayer() {
    pf(fAge) = 0;
    // A start far outside the map (only a damaged or hand-edited file has
    // one) is held a few screens from its edge, so the player's arithmetic
    // stays far from overflowing; every real start is inside the map.
    pf(fPosX) = heldNearMap(headerWord(kHdrStartX), headerWord(kHdrWidth));
    pf(fPosY) = heldNearMap(headerWord(kHdrStartY), headerWord(kHdrHeight));
    pf(fAux34) = pf(fPosX);
    pf(fAux35) = pf(fPosY);
    pf(fVelX) = 0;
    pf(fVelY) = 0;
    pf(fHomeX) = 1;
    pf(fGuardHits) = headerWord(kHdrCameraX);
    pf(fAux33) = headerWord(kHdrCameraY);
    pf(fResult) = -1;
    pf(fStageNo) = currentStage;
    recordProgress();
}

// Health, clock and per-run counts start over, while lives, fDeaths and the fAux10 count towards
// an extra life carry on.
void resetPlayerForRun() {
    pf(fVelX) = 0;
    pf(fVelY) = 0;
    pf(fAge) = 0;
    pf(fAux7) = 20;
    pf(fTimeLeft) = 180;
    pf(fStageNo) = currentStage;
    recordProgress();
    pf(fDeathsThisRun) = 0;
    pf(fGemsTaken) = 0;
    pf(fDiamondsTaken) = 0;
    pf(fMeatTaken) = 0;
    pf(fStartMs) = kitMillis();
    pf(fLiveFrames) = 0;
}

// Damage is halved on the easiest tier except for a full-bar hit; a graze
// (1) only sparks.
void damagePlayer(int32_t amount) {
    // On tier 0 a hit of 5 costs 2, a hit of 20 costs 20, and a 1, halved to 0, is raised back to
    // 1. An amount of 0 costs nothing yet still goes on to the knockback.
    int32_t loss = (pf(fTier) > 0 || amount > 19) ? amount : amount / 2;
    if (amount > 0 && loss < 1) loss = 1;
    pf(fAux7) -= loss;
    const int32_t x = pf(fPosX);
    const int32_t y = pf(fPosY);
    if (amount == 1) {
        sparkBurst(x, y - 32, 2, 640, 64);
        if (pf(fAge) % 4 == 0) playEffect(8);
        return;
    }
    sparkBurst(x, y - 32, 16, 640, 64);
    playEffect(8);
    cancelAttack();
    const int32_t health = pf(fAux7);
    if (health < 1) return;
    if (health > 4) playVoice(amount > 4 ? 5 : 4);
    else playVoice(6);
    // touchAndHit has already turned the player towards the attacker, so moving against the facing
    // moves away from it.
    const int32_t facing = pf(fHomeX);
    if (pf(fTier) == 0) {
        pf(fVelX) = -2 * facing;
        pf(fVelY) = -6;
    } else {
        pf(fVelX) = -6 * facing;
        pf(fVelY) = -4;
    }
    // State 11 makes bodyTouches fail, so contact cannot hurt again until the state changes.
    pf(fState) = 11;
    pf(fAux11) = 0;
}

void applyItem(int32_t kind) {
    int32_t& lives = pf(fImageNo);
    const int32_t x = pf(fPosX);
    const int32_t y = pf(fPosY);
    switch (kind) {
        case 1:  // gem
            pf(fAux10) += 1;
            pf(fGemsTaken) += 1;
            if (!(pf(fPlayMode) & kPlayback)) setConfigWord(kCfgTotalGems, configWord(kCfgTotalGems) + 1);
            // fAux10 counts towards the next life, apart from the run's total: the 100th gem adds
            // a life and sets it back to 0.
            if (pf(fAux10) >= 100) {
                lives += 1;
                pf(fAux10) = 0;
                playEffect(9);
                playVoice(9);
            } else {
                playEffect(9);
            }
            break;
        case 2:  // meat
            playEffect(9);
            playVoice(18);
            pf(fMeatTaken) += 1;
            pf(fAux7) = pf(fAux7) + 10 > 20 ? 20 : pf(fAux7) + 10;
            spawnNotice(x, y, 0, false);
            break;
        case 3:  // diamond
            playEffect(9);
            pf(fDiamondsTaken) += 1;
            if (lives > 98) {
                playVoice(8);
            } else {
                if (!(pf(fPlayMode) & kTimeAttack)) {
                    lives += 1;
                    spawnNotice(x, y, 1, false);
                }
                playVoice(9);
            }
            break;
        case 4:  // clock
            playEffect(9);
            playVoice(8);
            // Time at 280 becomes 300, not 310; a clock already above 300 is left as it is.
            if (pf(fTimeLeft) < 300) pf(fTimeLeft) = pf(fTimeLeft) + 30 > 300 ? 300 : pf(fTimeLeft) + 30;
            spawnNotice(x, y, 2, false);
            break;
        case 5:  // goal
            pf(fResult) = (pf(fPlayMode) & kTimeAttack) ? 3 : 0x8009;
            playEffect(22);
            playVoice(36 + randomInt(1));
            stopMusic();
            pf(fFinishMs) = kitMillis();
            break;
        case 6:  // poison
            playEffect(9);
            pf(fAux7) = 0;
            spawnNotice(x, y, 4, false);
            break;
        case 99:  // extra life from the tally
            playEffect(9);
            if (lives < 99) {
                lives += 1;
                playVoice(9);
            }
            break;
        default:
            break;
    }
}

void countDeath() {
    pf(fDeaths) += 1;
    pf(fDeathsThisRun) += 1;
    setConfigWord(kCfgDeaths, configWord(kCfgDeaths) + 1);
}

// Returns false for a normal game on its last life, where nothing is counted or refilled. Starting
// with 3 lives it succeeds twice, going to 2 and then 1. A time attack carries on at 1 life with
// its start time set anew, and 99 lives never run down.
bool giveUpLife() {
    if (pf(fImageNo) < 2) {
        if (!(pf(fPlayMode) & kTimeAttack)) return false;
        countDeath();
        pf(fAux7) = 20;
        pf(fStartMs) = kitMillis();
        return true;
    }
    countDeath();
    if (pf(fImageNo) != 99) pf(fImageNo) -= 1;
    pf(fAux7) = 20;
    return true;
}

// The cleared-stage bits of the hardest difficulty (stages 40-59 give bits
// 10-29). The shift count is taken modulo 32 as the machine does, so odd
// stage numbers cannot shift out of the word.
void markStageCleared() {
    if (pf(fPlayMode) & kTimeAttack) return;
    // Stage 45 gives bit 15. Below stage 30 the remainder is negative and the mask wraps it: 25
    // gives -5 and so bit 27.
    const uint32_t shift = static_cast<uint32_t>((pf(fStageNo) - 30) % 32) & 31u;
    setConfigWord(kCfgClearedBits, static_cast<int32_t>(static_cast<uint32_t>(configWord(kCfgClearedBits)) | (1u << shift)));
}

void cancelAttack() {
    pf(fHp) = 0;
    // 0 is outside the 1 to 30 that attackTouches accepts, so the attack stops hitting at once.
    pf(fParam1) = 0;
}

bool bodyTouches(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (pf(fState) == 11 || pf(fAux7) <= 0) return false;
    const PlayerAnimFrame& f = playerAnimFrame(pf(fState), pf(fAux11));
    const int32_t bl = pf(fPosX) + f.bodyL;
    const int32_t bt = pf(fPosY) + f.bodyT;
    return bl < right && left < bl + f.bodyW && bt < bottom && top < bt + f.bodyH;
}

bool attackTouches(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t counter = pf(fParam1);
    if (counter < 1 || counter > 30) return false;
    const int32_t ax = pf(fPosX) + pf(fParam2);
    const int32_t ay = pf(fPosY) + pf(fParam3);
    // The attack is a 24-pixel square around the offset point: at ax 100 it spans 88 to 112, and a
    // box whose left edge is 112 is missed.
    return ax - 12 < right && left < ax + 12 && ay - 12 < bottom && top < ay + 12;
}

void setResult(int32_t value) { pf(fResult) = value; }
void setCameraX(int32_t value) { pf(fGuardHits) = value; }
