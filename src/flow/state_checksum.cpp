/*
 * Feeds words of simulation state, one after another, into a single 64-bit FNV-1a hash. The result
 * depends on sequence as well as content, so two values can be compared only if both were built
 * with the same order and the same pool sizes.
 */
#include "flow/state_checksum.h"

#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "stage/stagemap.h"

namespace {

// FNV-1a over 32-bit words, byte by byte in little-endian order.
struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void word(uint32_t w) {
        for (int b = 0; b < 4; ++b) {
            h ^= (w >> (8 * b)) & 0xFFu;
            h *= 0x100000001B3ull;
        }
    }
    void words(const int32_t* p, int n) {
        for (int i = 0; i < n; ++i) word(static_cast<uint32_t>(p[i]));
    }
};

}  // namespace

uint64_t stateChecksum() {
    Fnv f;
    f.words(liveMap, kMapWords);
    f.words(checkpointMap, kMapWords);
    for (int field = 0; field < kActorFields; ++field) {
        for (int slot = 0; slot < kActorSlots; ++slot) {
            // The player's excluded fields go in as 0 instead of being passed over, so each slot
            // still adds four bytes and the length of the hashed sequence stays fixed whichever
            // slot the player holds.
            const bool skipped =
                slot == playerSlot && (field == fStartMs || field == fFinishMs || field == fPlayMode);
            f.word(skipped ? 0u : static_cast<uint32_t>(actor[field][slot]));
        }
    }
    f.word(static_cast<uint32_t>(allocCursor));
    f.word(static_cast<uint32_t>(playerSlot));
    f.word(static_cast<uint32_t>(bossGauge));
    f.word(static_cast<uint32_t>(bossGaugeFull));
    f.word(static_cast<uint32_t>(bossPhase));
    for (int field = 0; field < kParticleFields; ++field) f.words(particle[field], kParticleSlots);
    f.word(static_cast<uint32_t>(particleCursor));
    RandomState rs;
    saveRandomState(&rs);
    for (uint32_t w : rs.words) f.word(w);
    f.word(static_cast<uint32_t>(rs.index));
    f.word(rs.seeded ? 1u : 0u);
    return f.h;
}
