// Helpers for the boss fights: the chain's point put on a spot for one
// frame (so the pool's own touch, guard and hit rules run), and the runs of
// equal state an actor goes through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "actor_family_fixture.h"
#include "actors/pool.h"
#include "platform/mixer.h"
#include "platform/sound.h"

namespace bossfight {

using family::World;

// The chain's point rests on (x, y) during the next frame only.
inline void aimChainAt(const World& w, int32_t x, int32_t y) {
    actor[fParam1][w.player] = 5;
    actor[fParam2][w.player] = x - actor[fPosX][w.player];
    actor[fParam3][w.player] = y - actor[fPosY][w.player];
}

inline void lowerChain(const World& w) {
    actor[fParam1][w.player] = 0;
    actor[fParam2][w.player] = 0;
    actor[fParam3][w.player] = 0;
}

// One frame with the chain's point on (x, y).
inline void stepStriking(World& w, int32_t x, int32_t y) {
    aimChainAt(w, x, y);
    w.step();
    lowerChain(w);
}

// One frame with the chain's point on the centre of the actor in `slot`.
inline void stepStrikingActor(World& w, int slot) {
    stepStriking(w, actor[fPosX][slot], actor[fPosY][slot]);
}

struct Span {
    int32_t state;
    int frames;
    bool operator==(const Span& o) const { return state == o.state && frames == o.frames; }
};

inline std::ostream& operator<<(std::ostream& out, const Span& s) {
    return out << "{state " << s.state << ", " << s.frames << " frames}";
}

// Runs `frames` frames, noting the state each frame starts in, and returns
// the runs of equal state (the last run may be cut short).
inline std::vector<Span> stateSpans(World& w, int slot, int frames) {
    std::vector<Span> spans;
    for (int i = 0; i < frames; ++i) {
        const int32_t s = actor[fState][slot];
        if (spans.empty() || spans.back().state != s) spans.push_back({s, 0});
        spans.back().frames += 1;
        w.step();
    }
    return spans;
}

// Steps until the condition holds (checked after each frame); the number
// of frames run, or -1 when the budget ran out first.
inline int framesUntil(World& w, int budget, const std::function<bool()>& done) {
    for (int i = 1; i <= budget; ++i) {
        w.step();
        if (done()) return i;
    }
    return -1;
}

inline std::vector<family::ShotRecord> shotsAt(const World& w, int frame) {
    std::vector<family::ShotRecord> out;
    for (const family::ShotRecord& s : w.shots)
        if (s.frame == frame) out.push_back(s);
    return out;
}

// Silent clips in every voice slot, so that a voice started can be seen.
inline void loadVoiceClips() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    family::loadEffectClips();
    const std::string path = writeSilentClip("tovaline_boss_voice", 8000, 8000);
    for (int n = 0; n < kVoiceCount; ++n) voiceHandle[n] = mixerLoadClip(path, 3);
    std::filesystem::remove(path);
}

// The voices started since the last call (each stopped again).
inline std::vector<int> takeVoices() {
    std::vector<int> out;
    for (int n = 0; n < kVoiceCount; ++n) {
        if (voicePlaying(n)) {
            out.push_back(n);
            mixerStop(voiceHandle[n]);
        }
    }
    return out;
}

struct VoiceRecord {
    int frame;
    int voice;
    bool operator==(const VoiceRecord& o) const { return frame == o.frame && voice == o.voice; }
};

inline std::ostream& operator<<(std::ostream& out, const VoiceRecord& v) {
    return out << "{frame " << v.frame << ", voice " << v.voice << "}";
}

// Runs frames noting every voice started, by frame number of the world.
inline void runHearing(World& w, int frames, std::vector<VoiceRecord>* heard) {
    for (int i = 0; i < frames; ++i) {
        const int f = w.frame;
        w.step();
        for (int v : takeVoices()) heard->push_back({f, v});
    }
}

inline bool startWorld(World& w, const std::string& stage, int32_t px, int32_t py, int32_t tier, int32_t cameraX = 0) {
    std::string error;
    if (!w.start(stage, px, py, tier, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    w.setCamera(cameraX, 0);
    loadVoiceClips();
    takeVoices();
    return true;
}

}  // namespace bossfight
