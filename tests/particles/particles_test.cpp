// The particle pool: slot search, the kinds' motion and lifetimes, items and
// their pick-up, and the random numbers the spawns draw.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actors/player.h"
#include "actors/pool.h"
#include "actors/run_world.h"
#include "particles/item_table.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "stage/stagemap.h"

using namespace runworld;

namespace {

// Two generators count as equal only when the index and the whole word array match, so both would
// give the same numbers from here on.
bool sameGenerator(const RandomState& a, const RandomState& b) {
    return a.index == b.index && std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        startKit();
        // Cells are 64 pixels, so floor row 7 starts at y 448 and 447 is the last free pixel above
        // it. The resting heights expected below are measured from 447.
        room(30, 10, 7);
        placeAt(100, 447);
        // Clearing also puts the cursor back so that the next spawn takes slot 4. Many tests here
        // name that slot directly.
        clearParticles();
    }
    void fillAllBut(int freeSlot) {
        // Only the kind is written, which is enough to make a slot count as taken. Passing -1
        // matches no slot and leaves the pool full.
        for (int i = 4; i <= 1997; ++i) particle[pKind][i] = i == freeSlot ? 0 : 4;
    }
};

TEST_F(ParticleTest, SearchStartsAtTheLastSlotReturned) {
    EXPECT_EQ(spawnFlash(0, 0, 1), 4);
    EXPECT_EQ(spawnFlash(0, 0, 1), 5);
    freeParticle(4);
    // The search begins at slot 5, still in use, and moves up to 6. The freed slot 4 is reached
    // only after a wrap.
    EXPECT_EQ(spawnFlash(0, 0, 1), 6) << "4 is behind the cursor";
}

TEST_F(ParticleTest, SearchWrapsAndFailsOneShortOfItsStart) {
    fillAllBut(10);
    particleCursor = 1996;
    EXPECT_EQ(allocParticle(), 10) << "1996, 1997, then 4 onward";
    fillAllBut(-1);
    particleCursor = 4;
    EXPECT_EQ(allocParticle(), -1);
    EXPECT_EQ(particleCursor, 4);
    particleCursor = 10;
    EXPECT_EQ(allocParticle(), -1);
    // A failed search still moves the cursor: started at 10 it stops on 9, while started at 4 it
    // ends on 4 again.
    EXPECT_EQ(particleCursor, 9);
    fillAllBut(9);
    // The cursor has to be set again because the failed search above moved it. From 10 the search
    // runs to 1997, wraps to 4 and gives up on reaching 9 without testing it.
    particleCursor = 10;
    EXPECT_EQ(allocParticle(), -1) << "the slot just before the start is never looked at";
    for (int reserved : {0, 1, 2, 3, 1998, 1999}) EXPECT_EQ(particle[pKind][reserved], 0);
}

TEST_F(ParticleTest, VelocityFromAngleTruncatesSinglePrecisionProducts) {
    struct Case {
        // A full turn is 1024 units and positive vy points down. Angle 128 is 45 degrees: 1000 *
        // 0.7071 = 707.1, cut to 707. Angle 85 is about 29.9 degrees, where 300 * 0.498 = 149.5
        // becomes 149, so rounding to nearest would fail here.
        int32_t angle, speed, vx, vy;
    } cases[] = {{0, 640, 640, 0}, {256, 640, 0, 640}, {512, 640, -640, 0}, {768, 640, 0, -640},
                 {1024, 640, 640, 0}, {128, 1000, 707, 707}, {85, 300, 260, 149}};
    for (const Case& c : cases) {
        ASSERT_TRUE(spawnShadow(50, 60, c.angle, c.speed, 14));
        // spawnShadow reports only success, so the slot is read from the cursor, which rests on
        // the slot last handed out.
        const int slot = particleCursor;
        EXPECT_EQ(particle[pVx][slot], c.vx) << "angle " << c.angle;
        EXPECT_EQ(particle[pVy][slot], c.vy) << "angle " << c.angle;
        EXPECT_EQ(particle[pFineX][slot], 50 * 256);
    }
}

TEST_F(ParticleTest, SparkAnimatesEveryTwoFramesAndLastsFifteen) {
    int slot = spawnSpark(100, 100, 0, 256, 0x8040, 100);
    ASSERT_GE(slot, 0);
    for (int f = 1; f <= 15; ++f) {
        updateParticles();
        ASSERT_EQ(particle[pKind][slot], 1) << "update " << f;
        // The mask drops the high bits of 0x8040 and leaves image 64. Update 1 still shows 64,
        // updates 2 and 3 show 65, and update 15 shows 71.
        EXPECT_EQ(particle[pImage][slot] & 0x3FFF, 64 + f / 2);
        // Speed 256 is one whole pixel per update, as positions are kept in 256ths of a pixel.
        EXPECT_EQ(particle[pX][slot], 100 + f);
    }
    updateParticles();
    EXPECT_EQ(particle[pKind][slot], 0);
}

TEST_F(ParticleTest, SparkDrawsItsRotationAndBurstsDrawInOrder) {
    seedRandom(5);
    const int32_t rotation = randomInt(1024);
    seedRandom(5);
    int slot = spawnSpark(0, 0, 0, 0, 64, 100);
    EXPECT_EQ(particle[pRotation][slot], rotation);

    seedRandom(9);
    // The same seed is replayed by hand in the order scale, speed, angle. Reordering the draws
    // inside sparkBurst would change all three values even though their ranges stay the same.
    const int32_t scale = 160 + randomInt(160);
    const int32_t speed = 800 + randomInt(800);
    const int32_t angle = randomInt(1024);
    seedRandom(9);
    clearParticles();
    sparkBurst(0, 0, 1, 800, 64);
    EXPECT_EQ(particle[pScale][4], scale);
    EXPECT_EQ(particle[pSpeed][4], speed);
    EXPECT_EQ(particle[pHeading][4], angle);
}

TEST_F(ParticleTest, RingSetsItsVerticalSpeedAndSkipsWhenEmpty) {
    sparkRing(0, 0, 0, 100, 100, 64, 100);
    EXPECT_EQ(particleCursor, 4);
    EXPECT_EQ(particle[pKind][4], 0);
    sparkRing(0, 0, 4, 768, 1600, 72, 160);
    // The four sparks take slots 4 to 7, a quarter turn (256 units) apart. Slot 5 points straight
    // down and slot 6 straight left, which shows the horizontal speed 768 and the vertical 1600
    // separately.
    EXPECT_EQ(particle[pVx][5], 0);
    EXPECT_EQ(particle[pVy][5], 1600) << "quarter turn: vertical speed v";
    EXPECT_EQ(particle[pVx][6], -768);
    EXPECT_EQ(particle[pHeading][7], 768);
}

TEST_F(ParticleTest, ItemKindOutsideTheTableIsNotSpawned) {
    for (int32_t kind : {-1, 7, 9, 255}) EXPECT_EQ(spawnItem(200, 200, kind), -1) << kind;
    EXPECT_EQ(particle[pKind][4], 0);
    EXPECT_TRUE(drawItemIcon(0, 0, 28)) << "the sentinel record";
    EXPECT_TRUE(drawItemIcon(0, 0, 400));
    EXPECT_FALSE(drawItemIcon(0, 0, 12));
}

TEST_F(ParticleTest, ItemFallsAndRestsWhereItsFootMeetsTheFloor) {
    int slot = spawnItem(600, 300, 1);
    ASSERT_GE(slot, 0);
    for (int f = 0; f < 30; ++f) updateParticles();
    // An ordinary item's foot is 30 pixels below its y, so it rests at 417.
    EXPECT_EQ(particle[pY][slot], 447 - 30);
    EXPECT_EQ(particle[pSpeed][slot], 1) << "landed once";
    EXPECT_EQ(particle[pVy][slot], 0);
}

TEST_F(ParticleTest, LyingItemBlinksFromItsHundredEightyFirstUpdateAndGoesAtItsTwoFortyFirst) {
    int slot = spawnItem(600, 300, 4);
    std::vector<int32_t> images;
    for (int f = 1; f <= 241; ++f) {
        updateParticles();
        ASSERT_EQ(particle[pKind][slot], f <= 240 ? 3 : 0) << "update " << f;
        if (f >= 180 && f <= 185) images.push_back(particle[pImage][slot]);
    }
    // These are updates 180 to 185. Image 192 replaces the item's own 43 in steps of two updates,
    // but update 181 catches only the second half of a step. The count runs from the spawn, so
    // time spent falling uses up part of the 240 updates.
    EXPECT_EQ(images, (std::vector<int32_t>{43, 192, 43, 43, 192, 192}));
}

TEST_F(ParticleTest, GoalItemHangsThenFallsAndShakesTheScreen) {
    int slot = spawnItem(600, 100, 5);
    int sparks = 0;
    for (int f = 1; f <= 120; ++f) {
        updateParticles();
        ASSERT_EQ(particle[pY][slot], 100) << "hangs until its 121st update";
    }
    for (int i = 0; i < kParticleSlots; ++i) sparks += particle[pKind][i] == 1;
    EXPECT_GT(sparks, 0);
    // The guard ends the loop after 100 updates if the item never lands. Otherwise the loop stops
    // on the landing update, so the shake is read just as the landing left it.
    int guard = 0;
    while (particle[pSpeed][slot] == 0 && guard++ < 100) updateParticles();
    EXPECT_EQ(particle[pY][slot], 447 - 62);
    EXPECT_EQ(headerWord(kHdrShake), 30);
    // An ordinary item would be gone after 240 updates, so 300 more are enough to show the
    // difference.
    for (int f = 0; f < 300; ++f) updateParticles();
    EXPECT_EQ(particle[pKind][slot], 3) << "the goal never expires";
}

TEST_F(ParticleTest, PickUpAppliesTheItemAndClearsADiamondsMarker) {
    putCell(3, 5, 0x12 | kTileWall | kTileBreak | kTileItem | (3u << 24));
    int gem = spawnItem(100 - 16, 447 - 31, 1);
    int diamond = spawnItem(100 - 16, 447 - 31, 3);
    // An item keeps its origin in pOriginX and pRotation, the latter holding the y. Pixel 202 / 64
    // gives column 3 and 330 / 64 gives row 5, the cell marked above.
    particle[pOriginX][diamond] = 3 * 64 + 10;
    particle[pRotation][diamond] = 5 * 64 + 10;
    pf(fImageNo) = 3;
    updateParticles();
    EXPECT_EQ(particle[pKind][gem], 0);
    EXPECT_EQ(particle[pKind][diamond], 0);
    EXPECT_EQ(pf(fAux10), 1);
    EXPECT_EQ(pf(fGemsTaken), 1);
    EXPECT_EQ(pf(fDiamondsTaken), 1);
    EXPECT_EQ(pf(fImageNo), 3) << "no extra life in a time attack";
    const int64_t cell = mapCellIndex(liveMap, 3, 5);
    EXPECT_EQ(static_cast<uint32_t>(pristineMap[cell]) & (kTileItem | 0xFF000000u), 0u);
    EXPECT_EQ(static_cast<uint32_t>(checkpointMap[cell]) & kTileItem, 0u);
    EXPECT_NE(static_cast<uint32_t>(liveMap[cell]) & kTileItem, 0u) << "the live map keeps its marker";
}

TEST_F(ParticleTest, DriftWithoutWanderFallsStraightAndSpeedsUp) {
    setHeaderWord(kHdrCameraX, 0);
    setHeaderWord(kHdrCameraY, 0);
    int ok = spawnDrift(300, 100, 0x8050, false);
    ASSERT_EQ(ok, 1);
    const int slot = particleCursor;
    EXPECT_EQ(particle[pVx][slot], 0);
    EXPECT_EQ(particle[pVy][slot], 64);
    // The particle starts 32 updates' worth of movement further down: 100 * 256 + 32 * 64 = 27648,
    // which is y 108.
    EXPECT_EQ(particle[pFineY][slot], 100 * 256 + 32 * 64);
    EXPECT_EQ(particle[pSpin][slot], 0);
    updateParticles();
    EXPECT_EQ(particle[pSpeed][slot], 65);
    EXPECT_EQ(particle[pVy][slot], 65);
    EXPECT_EQ(particle[pX][slot], 300);
}

TEST_F(ParticleTest, DriftDrawsItsFirstNumberEvenWhenThePoolIsFull) {
    fillAllBut(-1);
    seedRandom(77);
    // One draw is the whole expected cost of a failed spawn. Moving that draw behind the slot
    // search would shift every later random number whenever the pool is full.
    randomInt(1024);
    RandomState expected;
    saveRandomState(&expected);
    seedRandom(77);
    EXPECT_EQ(spawnDrift(10, 10, 0x8050, true), 0);
    RandomState after;
    saveRandomState(&after);
    EXPECT_TRUE(sameGenerator(expected, after));
}

TEST_F(ParticleTest, LifetimesOfTheShortLivedKinds) {
    struct Case {
        int kind;
        // The lifetime is the last update after which the particle still exists; the following one
        // frees it. Kinds 5 and 7 differ by a single update, 128 against 127.
        int lifetime;
    } cases[] = {{2, 15}, {4, 15}, {5, 128}, {6, 15}, {7, 127}};
    for (const Case& c : cases) {
        clearParticles();
        switch (c.kind) {
            case 2: spawnShadow(100, 100, 0, 0, 14); break;
            case 4: spawnFlash(100, 100, 64); break;
            case 5: spawnNotice(100, 100, 3, false); break;
            case 6: spawnDebris(100, 100, 0, 0, 17, false); break;
            case 7: spawnMarker(); break;
        }
        ASSERT_EQ(particle[pKind][4], c.kind);
        for (int f = 0; f < c.lifetime; ++f) updateParticles();
        EXPECT_EQ(particle[pKind][4], c.kind) << "kind " << c.kind << " lives " << c.lifetime << " updates";
        updateParticles();
        EXPECT_EQ(particle[pKind][4], 0) << "kind " << c.kind;
    }
}

}  // namespace
