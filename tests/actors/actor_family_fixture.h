// A small world for watching one family of actor types: a test stage from
// content/stages, the actors its markers spawn, a standing player, and a
// frame loop (actors, then particles, as the stage run does) that logs every
// shot spawned and every sound effect started, frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/mixer.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "support/silent_clip.h"

namespace family {

constexpr int32_t kShotKind = 0x2003;

struct ShotRecord {
    int frame;
    int slot;
    int32_t x, y;  // where it was released (its home point)
    int32_t velX;
    int32_t gravity, image, trail, flags;
    int32_t fineVelX, fineVelY;
};

struct EffectRecord {
    int frame;
    int effect;
};

// Every effect gets a clip of its own so that a play can be seen: a clip
// lasts a whole second of the kit's clock, far longer than a frame.
inline void loadEffectClips() {
    bool loaded = true;
    for (int n = 1; n < kEffectCount; ++n) loaded = loaded && mixerCheck(effectHandle[n]) >= 0;
    if (loaded) return;
    // One second of silence.
    const std::string path = writeSilentClip("tovaline_family_clip", 22050, 22050);
    for (int n = 1; n < kEffectCount; ++n) {
        if (mixerCheck(effectHandle[n]) < 0) effectHandle[n] = mixerLoadClip(path, 3);
    }
    std::filesystem::remove(path);
}

inline std::string readStageSource(const std::string& name) {
    std::ifstream in(std::string(TOVALINE_SOURCE_DIR) + "/content/stages/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class World {
public:
    // Loads the stage into all three map copies and starts it as a stage
    // run would: the player first (slot 4 of a cleared pool), then the
    // restart that spawns the marked actors. Returns false with a message
    // in *error when the stage source does not parse.
    bool start(const std::string& stage, int32_t px, int32_t py, int32_t tier, std::string* error,
               int32_t stageNumber = 70) {
        loadEffectClips();
        static int32_t block[kMapWords];
        std::memset(block, 0, sizeof block);
        if (!parseStageText(readStageSource(stage), block, error)) return false;
        clearMaps();
        std::memcpy(liveMap, block, sizeof block);
        std::memcpy(checkpointMap, block, sizeof block);
        std::memcpy(pristineMap, block, sizeof block);
        currentStage = stageNumber;
        seedRandom(37564);
        clearPool();
        player = allocSlot();
        if (player < 0) return false;
        actor[fKind][player] = kPlayerKind;
        playerSlot = player;
        actor[fHomeX][player] = 1;
        actor[fAux7][player] = 20;  // health
        actor[fAux8][player] = 20;
        actor[fImageNo][player] = 3;
        actor[fTier][player] = tier;
        actor[fResult][player] = -1;
        actor[fTimeLeft][player] = 180;
        actor[fPlayMode][player] = 1;
        restartFromCheckpoint();
        placePlayerAt(px, py);
        frame = 0;
        shots.clear();
        effects.clear();
        silenceEffects();
        return true;
    }

    void placePlayerAt(int32_t px, int32_t py) {
        actor[fPosX][player] = px;
        actor[fPosY][player] = py;
    }

    void setCamera(int32_t x, int32_t y) {
        setHeaderWord(kHdrCameraX, x);
        setHeaderWord(kHdrCameraY, y);
    }

    // Frees every actor whose spawn point lies outside [left, right), so
    // that one bay of a stage can be watched alone.
    void keepOnly(int32_t left, int32_t right) {
        for (int i = 0; i < kActorSlots; ++i) {
            if (!(actor[fKind][i] & kActiveBit)) continue;
            if (actor[fHomeX][i] < left || actor[fHomeX][i] >= right) freeSlot(i);
        }
    }

    // The n-th active actor of a kind in slot order, or -1.
    static int find(int32_t kind, int nth = 0) {
        for (int i = 0; i < kActorSlots; ++i) {
            if (actor[fKind][i] == kind && nth-- == 0) return i;
        }
        return -1;
    }

    static int count(int32_t kind) {
        int n = 0;
        for (int i = 0; i < kActorSlots; ++i) n += actor[fKind][i] == kind ? 1 : 0;
        return n;
    }

    // One frame: every actor, then every particle.
    void step() {
        int32_t prevKind[kActorSlots];
        int32_t prevAge[kActorSlots];
        for (int i = 0; i < kActorSlots; ++i) {
            prevKind[i] = actor[fKind][i];
            prevAge[i] = actor[fAge][i];
        }
        updateActors();
        updateParticles();
        for (int i = 0; i < kActorSlots; ++i) {
            if (actor[fKind][i] != kShotKind) continue;
            const bool fresh = prevKind[i] != kShotKind || actor[fAge][i] <= prevAge[i];
            if (!fresh) continue;
            shots.push_back({frame, i, actor[fHomeX][i], actor[fHomeY][i], actor[fVelX][i], actor[fParam1][i],
                             actor[fParam2][i], actor[fParam3][i], actor[fFlags][i], actor[fFineVelX][i],
                             actor[fFineVelY][i]});
        }
        for (int n = 1; n < kEffectCount; ++n) {
            if (effectPlaying(n)) effects.push_back({frame, n});
        }
        silenceEffects();
        ++frame;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }

    // Runs until the condition holds or the frame budget is spent; true when
    // it held.
    bool runUntil(int budget, const std::function<bool()>& done) {
        for (int i = 0; i < budget; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }

    std::vector<int> shotFrames() const {
        std::vector<int> out;
        for (const ShotRecord& s : shots) out.push_back(s.frame);
        return out;
    }

    std::vector<int> effectFrames(int effect) const {
        std::vector<int> out;
        for (const EffectRecord& e : effects)
            if (e.effect == effect) out.push_back(e.frame);
        return out;
    }

    static void silenceEffects() {
        for (int n = 1; n < kEffectCount; ++n) mixerStop(effectHandle[n]);
    }

    int player = -1;
    int frame = 0;
    std::vector<ShotRecord> shots;
    std::vector<EffectRecord> effects;
};

// Struck by the chain, as the pool does it: knocked back unless the type
// has flags bit 3, 12 damage on tier 0 (8 above), 20 frames of recovery.
inline void strike(int slot) {
    if (!(actor[fFlags][slot] & kActNoKnockback)) actor[fVelX][slot] = -8 * sideAwayFromPlayer(actor[fPosX][slot]);
    hitActor(slot, playerField(fTier) <= 0 ? 12 : 8);
    actor[fHitTimer][slot] = 20;
}

// --- Table-driven rhythm runs ------------------------------------------------

struct ExpectedShot {
    int frame;
    int32_t x, y, velX, gravity, image, trail, flags, fineVelX, fineVelY;
};

struct EffectExpectation {
    int effect;
    std::vector<int> frames;
};

// Field `field` of the nth actor of `kind` holds `value` after frame `frame`.
struct FieldAt {
    int frame;
    int32_t kind;
    int nth;
    int field;
    int32_t value;
};

// Every member has a default so that a case names only what it needs.
struct RhythmCase {
    const char* name = "";
    const char* stage = "";
    int32_t keepLeft = 0, keepRight = 0;  // spawn x range of the actors watched
    int32_t cameraX = 0;
    int32_t playerX = 0, playerY = 0, tier = 0;
    int frames = 0;
    std::vector<int> shotFrames = {};  // one entry per shot released (empty: none)
    std::vector<ExpectedShot> shots = {};
    std::vector<EffectExpectation> effects = {};
    std::vector<FieldAt> samples = {};
    std::function<void(World&)> prepare = {};  // after the start, before frame 0
    std::function<void(World&)> check = {};    // after the last frame
    // Things done to the world just before a given frame (a hit, a move).
    std::vector<std::pair<int, std::function<void(World&)>>> actions = {};
};

inline bool sameShot(const ShotRecord& s, const ExpectedShot& e) {
    return s.frame == e.frame && s.x == e.x && s.y == e.y && s.velX == e.velX && s.gravity == e.gravity &&
           s.image == e.image && s.trail == e.trail && s.flags == e.flags && s.fineVelX == e.fineVelX &&
           s.fineVelY == e.fineVelY;
}

inline std::string describe(const ShotRecord& s) {
    char b[200];
    std::snprintf(b, sizeof b, "frame %d at (%d, %d) velX %d g %d image %d trail %d flags %d fine (%d, %d)", s.frame,
                  s.x, s.y, s.velX, s.gravity, s.image, s.trail, s.flags, s.fineVelX, s.fineVelY);
    return b;
}

inline void runRhythmCase(const RhythmCase& c) {
    SCOPED_TRACE(c.name);
    World w;
    std::string error;
    ASSERT_TRUE(w.start(c.stage, c.playerX, c.playerY, c.tier, &error)) << error;
    w.keepOnly(c.keepLeft, c.keepRight);
    w.setCamera(c.cameraX, 0);
    if (c.prepare) c.prepare(w);
    for (int f = 0; f < c.frames; ++f) {
        for (const auto& a : c.actions) {
            if (a.first == f) a.second(w);
        }
        w.step();
        for (const FieldAt& s : c.samples) {
            if (s.frame != f) continue;
            const int slot = World::find(s.kind, s.nth);
            if (slot < 0) {
                ADD_FAILURE() << "no actor " << std::hex << s.kind << std::dec << " after frame " << f;
                continue;
            }
            EXPECT_EQ(actor[s.field][slot], s.value) << "field " << s.field << " of " << std::hex << s.kind
                                                     << std::dec << " after frame " << f;
        }
    }
    EXPECT_EQ(w.shotFrames(), c.shotFrames);
    for (const ExpectedShot& e : c.shots) {
        bool found = false;
        for (const ShotRecord& s : w.shots) found = found || sameShot(s, e);
        EXPECT_TRUE(found) << "no shot at frame " << e.frame << " from (" << e.x << ", " << e.y << ")";
        if (!found) {
            for (const ShotRecord& s : w.shots) {
                if (s.frame == e.frame) ADD_FAILURE() << "  seen: " << describe(s);
            }
        }
    }
    for (const EffectExpectation& e : c.effects) {
        EXPECT_EQ(w.effectFrames(e.effect), e.frames) << "effect " << e.effect;
    }
    if (c.check) c.check(w);
}

inline std::vector<int> volleys(std::initializer_list<int> frames, int perVolley) {
    std::vector<int> out;
    for (int f : frames)
        for (int i = 0; i < perVolley; ++i) out.push_back(f);
    return out;
}

inline std::vector<int> everyNth(int from, int to, int step) {
    std::vector<int> out;
    for (int f = from; f <= to; f += step) out.push_back(f);
    return out;
}

inline std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Shots released at or after frame `from` and before frame `to`.
inline std::vector<ShotRecord> shotsBetween(const std::vector<ShotRecord>& all, int from, int to) {
    std::vector<ShotRecord> out;
    for (const ShotRecord& s : all)
        if (s.frame >= from && s.frame < to) out.push_back(s);
    return out;
}

}  // namespace family
