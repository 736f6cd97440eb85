#include "actors/actor_types.h"

#include "actors/behaviours.h"

// imageNo, param1-3, flags, boxW, boxH, touchDamage, hp, deathSound,
// drawHalfW, drawHalfH, areaW, areaH, fineVelX
const ActorTemplate actorTemplates[50] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {768, 1, 0, 0, 0, 48, 48, 1, 999999, 2, 32, 32, 0, 0, 0},              // 0x2001 crusher
    {769, 0, 0, 0, 0, 48, 48, 4, 8, 2, 32, 32, 0, 0, 0},                   // 0x2002 hovering shooter
    {0, 0, 0, 0, 3, 24, 24, 2, 1, 0, 0, 0, 0, 0, 0},                       // 0x2003 shot
    {782, 8, 0, 0, 4, 40, 80, 4, 20, 2, 32, 48, 0, 0, 0},                  // 0x2004 walking soldier
    {786, 0, 0, 0, 0x4000, 40, 40, 4, 12, 2, 32, 31, 0, 0, 0},             // 0x2005 sprayer
    {789, 0, 0, 0, 0x4000, 40, 40, 16, 8, 2, 32, 32, 64, 64, 0},           // 0x2006 turret
    {789, 256, 0, 0, 0x4000, 40, 40, 20, 8, 2, 32, 32, 64, 64, 0},         // 0x2007 turret
    {789, 512, 0, 0, 0x4000, 40, 40, 20, 8, 2, 32, 32, 64, 64, 0},         // 0x2008 turret
    {789, 768, 0, 0, 0x4000, 40, 40, 20, 8, 2, 32, 32, 64, 64, 0},         // 0x2009 turret
    {1024, 0, 0, 0, 0x8004, 224, 224, 5, 160, 2, 128, 176, 0, 0, 0},       // 0x200A giant jumper
    {0, 0, 0, 0, 0, 24, 24, 2, 1, 0, 0, 0, 0, 0, 0},                       // 0x200B shock wave
    {792, 1, 0, 0, 0x4000, 112, 48, 1, 999999, 2, 32, 32, 128, 48, 0},     // 0x200C crusher platform
    {793, 2, 0, 0, 0x4004, 40, 40, 4, 16, 2, 32, 31, 0, 0, 0},             // 0x200D patroller
    {1541, 2, 0, 0, 0, 40, 40, 20, 999999, 2, 32, 32, 0, 0, 0},            // 0x200E drop trap
    {792, -1, 0, 0, 0x4008, 112, 48, 1, 999999, 2, 32, 32, 128, 48, 0},    // 0x200F sliding crusher
    {795, -1, 0, 0, 12, 40, 40, 4, 15, 2, 32, 31, 0, 0, 0},                // 0x2010 sniper
    {796, 0, 0, 0, 8, 192, 192, 0, 999999, 2, 112, 96, 0, 0, 0},           // 0x2011 giant roller
    {1032, 0, 0, 0, 0x800C, 128, 96, 10, 160, 2, 64, 64, 0, 0, 0},         // 0x2012 heavy machine
    {1579, 0, 0, 0, 0x4000, 0, 0, 10, 999999, 2, 32, 32, 64, 128, 0},      // 0x2013 sinking platform
    {1033, 0, 0, 0, 0x8004, 64, 64, 6, 160, 2, 40, 40, 0, 0, 0},           // 0x2014 flying boss
    {0, 0, 0, 0, 0, 0, 0, 0, 999999, 2, 0, 0, 0, 0, 0},                    // 0x2015 flyer spawner
    {769, 0, 0, 0, 0, 48, 56, 4, 1, 2, 32, 32, 0, 0, 0},                   // 0x2016 flyer
    {1037, 0, 0, 0, 0x8014, 0, 112, 2, 160, 2, 32, 56, 64, 80, 0},         // 0x2017 final boss
    {1068, 0, 0, 0, 8, 80, 440, 2, 999999, 2, 40, 254, 0, 0, 0},           // 0x2018 pillar
    {1070, 0, 0, 0, 0, 16, 56, 2, 8, 2, 32, 30, 0, 0, 0},                  // 0x2019 boulder
    {0, 0, 0, 0, 0, 0, 0, 2, 999999, 2, 0, 0, 0, 0, 0},                    // 0x201A expanding ring
    {1063, 0, 0, 0, 4, 16, 16, 2, 32, 2, 0, 0, 0, 0, 0},                   // 0x201B debris
    {1056, 0, 0, 0, 8, 30, 16, 2, 8, 19, 16, 14, 0, 0, 0},                 // 0x201C mine
    {1055, 0, 0, 0, 0x4008, 120, 192, 2, 16, 2, 64, 96, 80, 176, 0},       // 0x201D block cannon
    {1054, 0, 0, 0, 4, 120, 120, 3, 40, 2, 40, 40, 0, 0, 0},               // 0x201E bouncing ball
    {1579, 0, 0, 0, 0x4000, 0, 0, 2, 999999, 2, 32, 32, 64, 64, 0},        // 0x201F barrier
    {1075, -1, 64, 0, 0x8004, 48, 72, 3, 160, 2, 24, 39, 0, 0, 240},       // 0x2020 door boss
    {1075, -1, 64, 0, 4, 48, 72, 2, 1, 19, 24, 39, 0, 0, 240},             // 0x2021 decoy
    {1037, 0, 5, 0, 0x8034, 64, 112, 2, 160, 2, 32, 56, 64, 112, 0},       // 0x2022 rival boss
    {1053, 0, 0, 0, 0, 0, 0, 0, 160, 2, 0, 0, 0, 0, 0},                    // 0x2023 defeated figure
    {44, 0, 0, 0, 32, 80, 80, 2, 12, 15, 0, 0, 0, 0, 0},                   // 0x2024 orb
    {768, 7, 0, 0, 0, 48, 48, 1, 999999, 2, 32, 32, 0, 0, 0},              // 0x2025 crusher
    {792, 5, 0, 0, 0x4000, 112, 48, 1, 999999, 2, 32, 32, 128, 48, 0},     // 0x2026 crusher platform
    {1032, 0, 0, 0, 12, 128, 96, 20, 160, 2, 64, 64, 0, 0, 0},             // 0x2027 heavy machine
    {789, 0, 0, 0, 0x4000, 40, 40, 16, 99999, 2, 32, 32, 64, 64, 0},       // 0x2028 turret
    {1579, 0, 0, 0, 0x4000, 0, 0, 1, 999999, 2, 32, 32, 64, 64, 0},        // 0x2029 falling block
    {792, 5, 0, 0, 0x4000, 112, 48, 1, 12, 2, 32, 32, 128, 48, 0},         // 0x202A crusher platform
    {17439, 0, 0, 0, 8, 120, 192, 2, 56, 2, 64, 96, 0, 0, 0},              // 0x202B big cannon
    {1084, 0, 1, 0, 12, 64, 128, 4, 16, 19, 32, 64, 0, 0, 0},              // 0x202C flying gun
    {1085, 0, 1, 0, 8, 160, 176, 4, 64, 2, 64, 88, 0, 0, 0},               // 0x202D pillar caller
    {1032, 0, 0, 0, 0x800C, 128, 96, 20, 160, 2, 64, 64, 0, 0, 0},         // 0x202E twin machine
    {17416, 0, 0, 0, 12, 128, 96, 20, 64, 2, 64, 64, 0, 0, 0},             // 0x202F twin machine
    {1796, 3, 2, 0, 8, 0, 0, 16, 999999, 2, 0, 0, 0, 0, 0},                // 0x2030 ring emitter
    {1086, 0, 0, 0, 0x8008, 64, 112, 4, 160, 2, 32, 80, 0, 0, 0},          // 0x2031 radial boss
};

namespace {

// Every index without a behaviour of its own falls back to the turret.
const ActorBehaviour kBehaviours[50] = {
    nullptr,
    actCrusher,          // 0x2001
    actHoveringShooter,  // 0x2002
    actShot,             // 0x2003
    actWalkingSoldier,   // 0x2004
    actSprayer,          // 0x2005
    actTurret,           // 0x2006
    actTurret,           // 0x2007
    actTurret,           // 0x2008
    actTurret,           // 0x2009
    actGiantJumper,      // 0x200A
    actShockWave,        // 0x200B
    actCrusherPlatform,  // 0x200C
    actPatroller,        // 0x200D
    actDropTrap,         // 0x200E
    actSlidingCrusher,   // 0x200F
    actSniper,           // 0x2010
    actGiantRoller,      // 0x2011
    actHeavyMachine,     // 0x2012
    actSinkingPlatform,  // 0x2013
    actFlyingBoss,       // 0x2014
    actFlyerSpawner,     // 0x2015
    actFlyer,            // 0x2016
    actFinalBoss,        // 0x2017
    actPillar,           // 0x2018
    actBoulder,          // 0x2019
    actExpandingRing,    // 0x201A
    actDebris,           // 0x201B
    actMine,             // 0x201C
    actBlockCannon,      // 0x201D
    actBouncingBall,     // 0x201E
    actBarrier,          // 0x201F
    actDoorBoss,         // 0x2020
    actDoorBoss,         // 0x2021
    actRivalBoss,        // 0x2022
    actDefeatedFigure,   // 0x2023
    actOrb,              // 0x2024
    actCrusher,          // 0x2025
    actCrusherPlatform,  // 0x2026
    actHeavyMachine,     // 0x2027
    actTurret,           // 0x2028
    actFallingBlock,     // 0x2029
    actCrusherPlatform,  // 0x202A
    actBigCannon,        // 0x202B
    actFlyingGun,        // 0x202C
    actPillarCaller,     // 0x202D
    actTwinMachine,      // 0x202E
    actTwinMachine,      // 0x202F
    actRingEmitter,      // 0x2030
    actRadialBoss,       // 0x2031
};

}  // namespace

ActorBehaviour actorBehaviour(int32_t typeIndex) {
    if (typeIndex < 1 || typeIndex > 49) return nullptr;
    return kBehaviours[typeIndex] ? kBehaviours[typeIndex] : actTurret;
}

bool boxShiftedRight(int32_t kind) {
    return kind == 0x200C || kind == 0x2026 || kind == 0x202A || kind == 0x200F;
}
