// Behaviours not written yet stand still. Each family's file replaces its
// block here when it lands.
#include "actors/behaviours.h"

void actCrusher(int) {}
void actCrusherPlatform(int) {}
void actShot(int) {}
void actShockWave(int) {}
void actDropTrap(int) {}
void actSlidingCrusher(int) {}
void actGiantRoller(int) {}
void actSinkingPlatform(int) {}
void actFlyer(int) {}
void actPillar(int) {}
void actBoulder(int) {}
void actDebris(int) {}
void actBarrier(int) {}
void actDefeatedFigure(int) {}
void actFallingBlock(int) {}

void actHoveringShooter(int) {}
void actWalkingSoldier(int) {}
void actSprayer(int) {}
void actPatroller(int) {}
void actSniper(int) {}
void actFlyerSpawner(int) {}
void actMine(int) {}

void actTurret(int) {}
void actExpandingRing(int) {}
void actBlockCannon(int) {}
void actBouncingBall(int) {}
void actBigCannon(int) {}
void actFlyingGun(int) {}
void actPillarCaller(int) {}
void actRingEmitter(int) {}

void actGiantJumper(int) {}
void actHeavyMachine(int) {}
void actFlyingBoss(int) {}
void actFinalBoss(int) {}
void actDoorBoss(int) {}
void actRivalBoss(int) {}
void actOrb(int) {}
void actTwinMachine(int) {}
void actRadialBoss(int) {}
