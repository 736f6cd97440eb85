// The type template table (the defaults a spawned actor starts with) and the
// behaviour dispatch table, both indexed by type index 1-49 (type code
// 0x2000 + index).
#pragma once

#include <cstdint>

struct ActorTemplate {
    int32_t imageNo;
    int32_t param1, param2, param3, flags;
    int32_t boxW, boxH, touchDamage, hp, deathSound;
    int32_t drawHalfW, drawHalfH, areaW, areaH, fineVelX;
};

// Row t for type index t; row 0 is unused.
extern const ActorTemplate actorTemplates[50];

using ActorBehaviour = void (*)(int slot);
// The behaviour of a type index 1-49; nullptr outside that range.
ActorBehaviour actorBehaviour(int32_t typeIndex);

// True for kinds 0x2001-0x2031.
inline bool isTypeCode(int32_t kind) { return kind >= 0x2001 && kind <= 0x2031; }
// Types whose hit box sits 32 pixels right of the reference point after
// their behaviour has run.
bool boxShiftedRight(int32_t kind);
