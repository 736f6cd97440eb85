// The rival on its arena (floor line y 266): fighting spells and specials
// with their frame counts, hurt only in the air, the hit-stop after a
// guarded blow, the fire pillar (when it is called and the walls it
// breaks), the ellipse trap, the shot curtain and the defeat through the
// defeated figure.
#include <gtest/gtest.h>

#include "boss_support.h"
#include "platform/kit.h"

namespace {

using bossfight::Span;
using bossfight::stateSpans;
using bossfight::VoiceRecord;
using family::ShotRecord;
using family::World;

constexpr int32_t kRival = 0x2022;
constexpr int32_t kFigure = 0x2023;

// Steps until the rival is up in the air (y at most 230) and can be struck.
int untilAirborne(World& w, int rival) {
    return bossfight::framesUntil(w, 400, [&] {
        return actor[fPosY][rival] <= 230 && actor[fHitTimer][rival] == 0 && actor[fVelY][rival] < 0;
    });
}

std::vector<int> voicesOf(const std::vector<VoiceRecord>& heard, int voice) {
    std::vector<int> out;
    for (const VoiceRecord& v : heard)
        if (v.voice == voice) out.push_back(v.frame);
    return out;
}

TEST(RivalBoss, FightingSpellsThenEllipseTrapsThenTheCurtain) {
    struct Case {
        int32_t tier;
        int traps;
    };
    for (const Case& c : {Case{0, 5}, Case{2, 3}}) {
        SCOPED_TRACE(c.tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 160, 319, c.tier));
        const int rival = World::find(kRival);
        ASSERT_GE(rival, 0);
        actor[fHp][rival] = 999999;  // it must outlast the player's standing still
        std::vector<Span> expected = {{0, 602}};
        for (int i = 0; i < c.traps; ++i) {
            expected.push_back({1, 209});
            expected.push_back({0, 601});
        }
        expected.push_back({2, 201});
        expected.push_back({0, 601});
        expected.push_back({2, 10});
        int total = 0;
        for (const Span& s : expected) total += s.frames;
        std::vector<Span> spans;
        std::vector<VoiceRecord> heard;
        for (int i = 0; i < total; ++i) {
            const int32_t s = actor[fState][rival];
            if (spans.empty() || spans.back().state != s) spans.push_back({s, 0});
            spans.back().frames += 1;
            bossfight::runHearing(w, 1, &heard);
        }
        EXPECT_EQ(spans, expected);
        EXPECT_EQ(voicesOf(heard, 22).size(), static_cast<size_t>(c.traps));
        EXPECT_EQ(voicesOf(heard, 23).size(), 2u);
        EXPECT_EQ(voicesOf(heard, 22).front(), 601);
    }
}

TEST(RivalBoss, HurtOnlyInTheAir) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 160, 319, 0));
    const int rival = World::find(kRival);
    w.run(3);  // hopping, but still low: y above 240
    ASSERT_GT(actor[fPosY][rival], 240);
    ASSERT_EQ(actor[fAreaH][rival], 112);
    bossfight::stepStrikingActor(w, rival);
    EXPECT_EQ(actor[fHp][rival], 160) << "on the floor every blow lands on its guard";
    EXPECT_EQ(actor[fGuardHits][rival], 1);
    EXPECT_EQ(actor[fHitTimer][rival], 20);
    EXPECT_EQ(w.effectFrames(20).size(), 1u);
    w.step();
    EXPECT_EQ(actor[fImageNo][rival] & 0x3FFF, 1041) << "the guard pose";

    ASSERT_GT(untilAirborne(w, rival), 0);
    EXPECT_EQ(actor[fAreaH][rival], 0);
    bossfight::stepStrikingActor(w, rival);
    EXPECT_EQ(actor[fHp][rival], 148);
    EXPECT_EQ(actor[fGuardHits][rival], 0);
}

TEST(RivalBoss, GuardedBlowFreezesTheGameOnce) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 160, 319, 0));
    const int rival = World::find(kRival);
    w.run(3);
    bossfight::stepStrikingActor(w, rival);
    std::vector<int32_t> stops;
    for (int i = 1; i <= 30; ++i) {
        const int32_t before = kitMillis();
        w.step();
        if (kitMillis() - before == 160) {
            stops.push_back(i);
        } else {
            EXPECT_EQ(kitMillis(), before);
        }
    }
    EXPECT_EQ(stops, std::vector<int32_t>{9}) << "when its hit timer reads 12";
}

TEST(RivalBoss, FirePillarCalledBySomeBlowsOnly) {
    struct Case {
        int32_t tier;
        int32_t hpBefore;
        bool pillar;
    };
    // Tier 0 blows cost 12, tier 2 blows 8.
    const Case cases[] = {{0, 132, true},  {0, 92, true},  {0, 112, false}, {0, 76, false},
                          {0, 75, true},   {1, 128, true}, {2, 100, true},  {2, 88, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " hp " << c.hpBefore);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 224, 319, c.tier));
        const int rival = World::find(kRival);
        ASSERT_GT(untilAirborne(w, rival), 0);
        actor[fHp][rival] = c.hpBefore;
        bossfight::stepStrikingActor(w, rival);
        ASSERT_LT(actor[fHp][rival], c.hpBefore);
        w.step();
        EXPECT_EQ(actor[fAux33][rival], 0);
        w.step();  // the second frame after the blow
        EXPECT_EQ(actor[fAux33][rival], c.pillar ? 1 : 0);
        if (c.pillar) {
            EXPECT_EQ(actor[fAux34][rival], 224);
        }
    }
}

TEST(RivalBoss, FirePillarBreaksTheWallsOfThePlayersColumn) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 224, 319, 0));
    const int rival = World::find(kRival);
    ASSERT_GT(untilAirborne(w, rival), 0);
    actor[fHp][rival] = 132;
    bossfight::stepStrikingActor(w, rival);
    w.run(2);
    ASSERT_EQ(actor[fAux33][rival], 1);
    actor[fState][w.player] = 0;
    actor[fAux7][w.player] = 20;
    const int32_t health = 20;
    // Column 3 from the bottom up: rows 6 and 5 of the floor, the block of
    // row 1; the floor's bottom row 7 and the other columns stay.
    const int lit = bossfight::framesUntil(w, 200, [&] { return actor[fAux33][rival] == 0; });
    ASSERT_GT(lit, 0);
    for (int32_t row : {1, 5, 6}) EXPECT_EQ(cellAt(224, row * 64 + 32), 0u) << "row " << row;
    EXPECT_NE(cellAt(224, 7 * 64 + 32) & kTileWall, 0u);
    EXPECT_NE(cellAt(160, 5 * 64 + 32) & kTileWall, 0u);
    EXPECT_NE(cellAt(288, 5 * 64 + 32) & kTileWall, 0u);
    EXPECT_NE(cellAt(480, 1 * 64 + 32) & kTileWall, 0u) << "the other block stays";
    // It knocked the player back without taking health.
    EXPECT_EQ(actor[fAux7][w.player], health);
    EXPECT_EQ(actor[fState][w.player], 11);
    // The live map only: the checkpoint copy still has the walls.
    EXPECT_NE(static_cast<uint32_t>(checkpointMap[16 + 5 * 16 + 3]) & kTileWall, 0u);
}

TEST(RivalBoss, EllipseTrapClosesOnThePlayer) {
    for (bool far : {false, true}) {
        SCOPED_TRACE(far);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 400, 319, 1));
        const int rival = World::find(kRival);
        w.run(2);
        for (int i = 0; i < kActorSlots; ++i)  // its opening shot must not knock the player away
            if (actor[fKind][i] == 0x2003) freeSlot(i);
        actor[fState][rival] = 1;
        actor[fParam1][rival] = 33;  // past the frames that follow the player
        actor[fAux35][rival] = far ? 1000 : 400;
        actor[fAux36][rival] = 319 - 32;
        actor[fState][w.player] = 0;
        actor[fAux7][w.player] = 20;
        w.run(96 - 33);  // up to f 95
        EXPECT_EQ(actor[fAux7][w.player], 20);
        w.run(1);
        EXPECT_EQ(w.effectFrames(18), std::vector<int>{w.frame - 1});
        w.run(80);  // f 97 .. 176: it opens and closes
        if (far) {
            EXPECT_EQ(actor[fAux7][w.player], 20);
        } else {
            EXPECT_LT(actor[fAux7][w.player], 20);
        }
        EXPECT_EQ(actor[fState][w.player], 0) << "small hurts do not knock back";
        EXPECT_EQ(headerWord(kHdrShake), 30);
        w.run(33);  // f 177 .. 209
        EXPECT_EQ(actor[fState][rival], 0);
    }
}

TEST(RivalBoss, ShotCurtainFallsFromTheTopOfTheWorld) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 160, 319, 0));
    const int rival = World::find(kRival);
    w.run(2);
    actor[fParam2][rival] = 0;    // no ellipse traps left
    actor[fParam1][rival] = 601;  // the spell is over
    std::vector<VoiceRecord> heard;
    bossfight::runHearing(w, 1, &heard);
    EXPECT_EQ(actor[fState][rival], 2);
    EXPECT_EQ(actor[fVelY][rival], -4);
    EXPECT_EQ(heard, (std::vector<VoiceRecord>{{2, 23}}));
    const int start = w.frame;  // f 1
    w.run(200);
    // A row every 32 frames across the top of the world, drifting one way
    // and then the other (the part of a row outside the active window, or
    // born inside a wall, is gone at once).
    std::vector<ShotRecord> fan;
    std::vector<std::vector<ShotRecord>> rows;
    for (const ShotRecord& s : family::shotsBetween(w.shots, start, start + 200)) {
        if (s.y == 0) {
            if (rows.empty() || rows.back().front().frame != s.frame) rows.push_back({});
            rows.back().push_back(s);
        } else if (s.image == 80 && s.trail == 150) {
            fan.push_back(s);
        }
    }
    ASSERT_EQ(rows.size(), 6u);  // f 32, 64, ... 192
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].front().frame, start + 31 + 32 * static_cast<int>(r));
        const int32_t k = (rows[0].front().x % 160 == 80) == (r % 2 == 0) ? 1 : 0;
        EXPECT_GE(rows[r].size(), 4u);
        for (const ShotRecord& s : rows[r]) {
            EXPECT_EQ(s.x % 160, 80 * k);
            EXPECT_EQ(s.velX, 2 * k - 1);
            EXPECT_EQ(s.flags, 35);
            EXPECT_EQ(s.image, 64);
        }
    }
    // At the top of its hop, fifteen arcs fanned out from above its head.
    ASSERT_EQ(fan.size(), 15u);
    EXPECT_EQ(fan.front().velX, -21);
    EXPECT_EQ(fan.back().velX, 21);
    EXPECT_EQ(fan.front().flags, 34);
    w.run(1);
    EXPECT_EQ(actor[fState][rival], 0);
}

TEST(RivalBoss, DefeatLeavesTheFigureThatEndsTheStage) {
    struct Case {
        int32_t playMode;
        int32_t result;
    };
    for (const Case& c : {Case{1, 0x8009}, Case{2, 3}}) {
        SCOPED_TRACE(c.playMode);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_rival", 160, 319, 0));
        actor[fPlayMode][w.player] = c.playMode;
        const int rival = World::find(kRival);
        ASSERT_GT(untilAirborne(w, rival), 0);
        actor[fHp][rival] = 12;
        bossfight::stepStrikingActor(w, rival);
        ASSERT_EQ(actor[fHp][rival], 0);
        const int32_t x = actor[fPosX][rival];
        std::vector<VoiceRecord> heard;
        bossfight::runHearing(w, 20, &heard);
        EXPECT_EQ(actor[fKind][rival], kRival) << "shaking through its hit recovery";
        bossfight::runHearing(w, 1, &heard);
        EXPECT_NE(actor[fKind][rival], kRival);
        EXPECT_EQ(voicesOf(heard, 28).size(), 1u);
        const int figure = World::find(kFigure);
        ASSERT_GE(figure, 0);
        EXPECT_EQ(actor[fVelX][figure], 2) << "thrown away from the player";
        EXPECT_EQ(actor[fHomeX][figure], x);
        // 128 frames of its own: one may already have run in its first frame.
        const int ownFrames = actor[fAge][figure];
        const int ended = bossfight::framesUntil(w, 300, [&] { return actor[fResult][w.player] != -1; });
        EXPECT_EQ(ended + ownFrames, 129);
        EXPECT_EQ(actor[fResult][w.player], c.result);
    }
}

}  // namespace
