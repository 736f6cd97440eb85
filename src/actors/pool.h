// The ActorPool: 512 slots of 64 signed 32-bit fields as parallel arrays,
// the type template table, allocation, spawning, the per-frame update and
// the drawing pass.
#pragma once

#include <cstdint>

// Declares the storage and the calls through which actors, player and stage share state. The
// arrays are open to direct indexing, and fKind alone decides whether a slot is free (0), taken,
// or updated each frame (kActiveBit set). Spawning returns a slot number, or -1 on failure; the
// number names whatever holds the slot now, so a kept one goes stale once the slot is freed and
// reused.
constexpr int kActorSlots = 512;
constexpr int kActorFields = 64;

// Several fields change meaning with the kind. For the player fImageNo is lives, fAux7 health,
// fHomeX the facing, and fGuardHits and fAux33 the camera position.
enum ActorField : int {
    fKind = 0,
    fPosX = 1,
    fPosY = 2,
    fVelX = 3,
    fVelY = 4,
    fHomeX = 5,
    fHomeY = 6,
    fAux7 = 7,
    fAux8 = 8,
    fImageNo = 9,
    fAux10 = 10,
    fAux11 = 11,
    fAngle = 12,
    fState = 14,
    fAge = 15,
    fParam1 = 16,
    fParam2 = 17,
    fParam3 = 18,
    fFlags = 19,
    fBoxW = 20,
    fBoxH = 21,
    fTouchDamage = 22,
    fHp = 23,
    fDeathSound = 24,
    fDrawHalfW = 25,
    fDrawHalfH = 26,
    // A guarded or platform width, but a 1/256-pixel x position for aimed shots and a linked slot
    // number for kind 0x2024.
    fAreaW = 27,
    fAreaH = 28,
    fFineVelX = 29,
    fFineVelY = 30,
    fHitTimer = 31,
    fGuardHits = 32,
    fAux33 = 33,
    fAux34 = 34,
    fAux35 = 35,
    fAux36 = 36,
    // Player-only RunState fields.
    fPlayMode = 42,
    fEntrySlot = 43,
    fStageNo = 44,
    fTier = 45,
    fResult = 46,
    fTimeLeft = 47,
    fStartMs = 48,
    fFinishMs = 49,
    fDeaths = 50,
    fDeathsThisRun = 51,
    fGemsTaken = 52,
    fDiamondsTaken = 53,
    fMeatTaken = 54,
    fLiveFrames = 55,
};

enum ActorFlags : int32_t {
    kActBounce = 0x1,
    kActDieOnWall = 0x2,
    kActPushOut = 0x4,
    kActNoKnockback = 0x8,
    kActGuarded = 0x10,
    kActHarmless = 0x20,
    kActFine = 0x2000,
    kActPlatform = 0x4000,
    kActBoss = 0x8000,
};

constexpr int32_t kPlayerKind = 0x11;
// spawnActor adds the type index to this value, so type 27 becomes kind 0x201B.
constexpr int32_t kActiveBit = 0x2000;
constexpr int kFirstType = 1;
constexpr int kLastType = 49;

// actor[field][slot]
extern int32_t actor[kActorFields][kActorSlots];
extern int32_t allocCursor;
extern int32_t playerSlot;
extern int32_t bossGauge;
extern int32_t bossGaugeFull;
extern int32_t bossPhase;

// Player field shorthand: playerField(f) is actor[f][playerSlot].
int32_t& playerField(int field);

void clearPool();
void resetBossGauge();
void removeActors();
void freeSlot(int slot);
int allocSlot();
int findKind(int32_t kind);
int spawnActor(int32_t x, int32_t y, int32_t typeIndex);
int spawnShot(int32_t x, int32_t y, int32_t velX, int32_t velY, int32_t p1, int32_t p2, int32_t p3, int32_t flags);
int spawnAimedShot(int32_t x, int32_t y, int32_t angle, int32_t speed, int32_t p1, int32_t p2, int32_t p3,
                   int32_t flags);
bool inActiveWindow(int32_t x, int32_t y);
int32_t sideAwayFromPlayer(int32_t x);
void hitActor(int slot, int32_t damage);
bool actorPlatformAt(int32_t x, int32_t y);  // the solid-platform part of isSolidAt
int32_t templateImage(int typeIndex);        // imageNo of a template row, 0 when out of range
void updateActors();
void drawActors();
