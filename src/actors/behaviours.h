// Type behaviours: one function per behaviour, each taking the actor's slot.
// The pool's dispatch table maps type codes to these; each family lives in a
// file of its own (traps.cpp, enemies.cpp, turrets.cpp, one per boss).
#pragma once

// Traps, platforms and projectiles.
void actCrusher(int slot);          // 0x2001, 0x2025
void actCrusherPlatform(int slot);  // 0x200C, 0x2026, 0x202A (box +32)
void actShot(int slot);             // 0x2003
void actShockWave(int slot);        // 0x200B
void actDropTrap(int slot);         // 0x200E
void actSlidingCrusher(int slot);   // 0x200F (box +32)
void actGiantRoller(int slot);      // 0x2011
void actSinkingPlatform(int slot);  // 0x2013
void actFlyer(int slot);            // 0x2016
void actPillar(int slot);           // 0x2018
void actBoulder(int slot);          // 0x2019
void actDebris(int slot);           // 0x201B
void actBarrier(int slot);          // 0x201F
void actDefeatedFigure(int slot);   // 0x2023
void actFallingBlock(int slot);     // 0x2029

// Small enemies.
void actHoveringShooter(int slot);  // 0x2002
void actWalkingSoldier(int slot);   // 0x2004
void actSprayer(int slot);          // 0x2005
void actPatroller(int slot);        // 0x200D
void actSniper(int slot);           // 0x2010
void actFlyerSpawner(int slot);     // 0x2015
void actMine(int slot);             // 0x201C

// Turrets, cannons and emitters.
void actTurret(int slot);           // 0x2006-0x2009, 0x2028 and every code without its own
void actExpandingRing(int slot);    // 0x201A
void actBlockCannon(int slot);      // 0x201D
void actBouncingBall(int slot);     // 0x201E
void actBigCannon(int slot);        // 0x202B
void actFlyingGun(int slot);        // 0x202C
void actPillarCaller(int slot);     // 0x202D
void actRingEmitter(int slot);      // 0x2030

// Bosses.
void actGiantJumper(int slot);      // 0x200A
void actHeavyMachine(int slot);     // 0x2012, 0x2027
void actFlyingBoss(int slot);       // 0x2014
void actFinalBoss(int slot);        // 0x2017
void actDoorBoss(int slot);         // 0x2020, 0x2021
void actRivalBoss(int slot);        // 0x2022
void actOrb(int slot);              // 0x2024
void actTwinMachine(int slot);      // 0x202E, 0x202F
void actRadialBoss(int slot);       // 0x2031
