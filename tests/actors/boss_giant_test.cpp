// The giant jumping boss on its test arena: the leap - recover - throw -
// drag round and its frame counts, the throws, the drags cut short by a
// wall or by the player getting behind it, the leap's direction, and its
// hands, which only follow the body.
#include <gtest/gtest.h>

#include "boss_support.h"

namespace {

using bossfight::Span;
using bossfight::stateSpans;
using family::ShotRecord;
using family::World;

constexpr int32_t kGiant = 0x200A;
constexpr int32_t kShockWave = 0x200B;

// Frames with the camera kept on the giant's throwing hand.
void follow(World& w, int giant, int frames) {
    for (int i = 0; i < frames; ++i) {
        w.setCamera(actor[fPosX][giant] - 400, 0);
        w.step();
    }
}

TEST(GiantJumper, OneRoundOfRecoveringThrowingAndDragging) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_giant", 200, 447, 0, 1600));
    const int giant = World::find(kGiant);
    ASSERT_GE(giant, 0);
    // 75 frames in the air from the start (velY -8, +1 every 4), then the
    // three rounds; the drags take 46, 91 and 136 frames at most.
    const std::vector<Span> spans = stateSpans(w, giant, 1 + 75 + 3 * (61 + 40) + 46 + 91 + 136 + 5);
    const std::vector<Span> expected = {{0, 1},  {10, 75}, {1, 61}, {2, 40}, {3, 46},  {4, 61},
                                        {5, 40}, {6, 91},  {7, 61}, {8, 40}, {9, 136}, {10, 5}};
    EXPECT_EQ(spans, expected);
    // The landing: the body rests with y + 158 on the floor, hands level.
    World again;
    ASSERT_TRUE(bossfight::startWorld(again, "test_boss_giant", 200, 447, 0, 1600));
    again.run(76);
    EXPECT_EQ(actor[fPosY][giant], 289);
    EXPECT_EQ(actor[fAreaH][giant], 273);
    EXPECT_EQ(actor[fFineVelY][giant], 273);
    EXPECT_EQ(World::count(kShockWave), 2);
    EXPECT_EQ(headerWord(kHdrShake), 30);
    EXPECT_EQ(again.effectFrames(2), std::vector<int>{75});
}

TEST(GiantJumper, EachThrowIsTenArcsFromInFrontOfTheBody) {
    for (int32_t tier : {0, 2}) {
        SCOPED_TRACE(tier);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_giant", 200, 447, tier, 1600));
        const int giant = World::find(kGiant);
        follow(w, giant, 137);  // the first throwing state starts at frame 137
        const int32_t x = actor[fPosX][giant];
        const int32_t y = actor[fPosY][giant];
        follow(w, giant, 40);
        const std::vector<ShotRecord> arcs = family::shotsBetween(w.shots, 137, 177);
        ASSERT_EQ(arcs.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            const int c = 4 * (i + 1);
            EXPECT_EQ(arcs[i].frame, 136 + c);
            EXPECT_EQ(arcs[i].x, x - 160);
            EXPECT_EQ(arcs[i].y, y + c / 2);
            EXPECT_EQ(arcs[i].velX, -(c / 4));
            EXPECT_EQ(arcs[i].gravity, 1);
            EXPECT_EQ(arcs[i].trail, 320);
            EXPECT_EQ(arcs[i].image, tier == 2 ? 80 : 64);
            EXPECT_EQ(arcs[i].flags, tier == 2 ? 34 : 2);
        }
        // Dragging: silent below tier 2, arcs every 4 frames on tier 2.
        follow(w, giant, 46);
        const std::vector<ShotRecord> drag = family::shotsBetween(w.shots, 177, 223);
        if (tier == 2) {
            ASSERT_EQ(drag.size(), 11u);
            EXPECT_EQ(drag[0].velX, -1);   // c 4: 4 / -3, toward zero
            EXPECT_EQ(drag[1].velX, -2);   // c 8
            EXPECT_EQ(drag[10].velX, -14);  // c 44
        } else {
            EXPECT_TRUE(drag.empty());
        }
    }
}

TEST(GiantJumper, LeapsAfterAPlayerWhoGetsBehindIt) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_giant", 200, 447, 0, 1600));
    const int giant = World::find(kGiant);
    w.run(150);  // throwing, in state 2
    ASSERT_EQ(actor[fState][giant], 2);
    w.placePlayerAt(actor[fPosX][giant] + 300, 447);
    w.run(28);  // the drag starts, and ends at once: the player is behind it
    EXPECT_EQ(actor[fState][giant], 10);
    EXPECT_EQ(actor[fVelX][giant], 4);
    EXPECT_EQ(actor[fVelY][giant], -8);
    // On landing with the player still behind, it leaps again straight away.
    w.run(10);
    const int landed = bossfight::framesUntil(w, 200, [&] { return actor[fVelY][giant] == -8; });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(actor[fState][giant], 10);
    EXPECT_EQ(actor[fVelX][giant], 4);
}

TEST(GiantJumper, LeapsLeftOnlyWhenFarRightOfThePlayer) {
    struct Case {
        int32_t playerX;
        int32_t velX;
    };
    // The first drag ends at the wall when the giant is moved next to it;
    // x - px decides the leap: more than 320 goes left.
    for (const Case& c : {Case{100, 4}, Case{300, 4}, Case{180 - 321, -5}}) {
        SCOPED_TRACE(c.playerX);
        World w;
        ASSERT_TRUE(bossfight::startWorld(w, "test_boss_giant", 1000, 447, 0, 1600));
        const int giant = World::find(kGiant);
        w.run(176);  // last frame of the first throw
        ASSERT_EQ(actor[fState][giant], 2);
        actor[fPosX][giant] = 180;  // x - 128 is inside the left wall
        w.placePlayerAt(c.playerX, 447);
        w.step();
        EXPECT_EQ(actor[fState][giant], 3);
        w.step();
        EXPECT_EQ(actor[fState][giant], 10);
        EXPECT_EQ(actor[fVelX][giant], c.velX);
    }
}

TEST(GiantJumper, HandsFollowTheBodyAndNeverTouch) {
    World w;
    ASSERT_TRUE(bossfight::startWorld(w, "test_boss_giant", 200, 447, 0, 1600));
    const int giant = World::find(kGiant);
    int drags = 0;
    int32_t lastLeftY = 0;
    bool leftRose = false, rightRose = false;
    for (int i = 0; i < 700; ++i) {
        const int32_t x = actor[fPosX][giant];
        const int32_t rightY = actor[fFineVelY][giant];
        lastLeftY = actor[fAreaH][giant];
        w.step();
        const int32_t s = actor[fState][giant];
        if (s == 3 || s == 6 || s == 9) {
            ++drags;
            if (actor[fAreaH][giant] == lastLeftY - 2) leftRose = true;
            if (actor[fFineVelY][giant] == rightY - 2) rightRose = true;
        }
        // Within 8 pixels of their band about the body after each frame.
        EXPECT_GE(actor[fAreaW][giant], x - 192 - 8);
        EXPECT_LE(actor[fAreaW][giant], x - 64 + 8);
        EXPECT_LE(actor[fFineVelX][giant], x + 96 + 8);
    }
    EXPECT_GT(drags, 100);
    EXPECT_TRUE(leftRose);
    EXPECT_TRUE(rightRose);
    // Only the body's box touches: the hands are drawing positions.
    EXPECT_EQ(actor[fBoxW][giant], 224);
    EXPECT_EQ(actor[fBoxH][giant], 224);
}

}  // namespace
