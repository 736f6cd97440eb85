// The generator must match the 1998 reference Mersenne Twister bit for bit,
// since every replay depends on it. The reference below is written out in
// the old style (mag01 table, three loops) independently of the game's code.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/random.h"

namespace {

struct Reference1998 {
    uint32_t mt[624];
    int mti = 625;

    void sgenrand(uint32_t seed) {
        for (int i = 0; i < 624; i++) {
            mt[i] = seed & 0xffff0000u;
            seed = 69069u * seed + 1u;
            mt[i] |= (seed & 0xffff0000u) >> 16;
            seed = 69069u * seed + 1u;
        }
        mti = 624;
    }

    uint32_t genrand() {
        static const uint32_t mag01[2] = {0x0u, 0x9908b0dfu};
        uint32_t y;
        if (mti >= 624) {
            int kk;
            if (mti == 625) sgenrand(4357);
            for (kk = 0; kk < 624 - 397; kk++) {
                y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
                mt[kk] = mt[kk + 397] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            for (; kk < 623; kk++) {
                y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
                mt[kk] = mt[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            y = (mt[623] & 0x80000000u) | (mt[0] & 0x7fffffffu);
            mt[623] = mt[396] ^ (y >> 1) ^ mag01[y & 0x1];
            mti = 0;
        }
        y = mt[mti++];
        y ^= (y >> 11);
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= (y >> 18);
        return y;
    }
};

}  // namespace

TEST(Random, MatchesReferenceAcrossSeedsAndBlocks) {
    for (uint32_t seed : {37564u, 4357u, 0u, 1u, 0xFFFFFFFFu, 123456789u}) {
        Reference1998 ref;
        ref.sgenrand(seed);
        seedRandom(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(randomRaw(), ref.genrand()) << "seed " << seed << " draw " << i;
    }
}

TEST(Random, RandomIntUsesUpperHalfOfProductAndOneDraw) {
    Reference1998 ref;
    ref.sgenrand(37564);
    seedRandom(37564);
    const int32_t bounds[] = {0, 1, 6, 63, 479, 1023, 0x7FFFFFFE, 0x7FFFFFFF, -1, -5};
    for (int round = 0; round < 50; ++round) {
        for (int32_t n : bounds) {
            uint32_t r = ref.genrand();
            int64_t expect = (static_cast<int64_t>(r) * (static_cast<int64_t>(n) + 1)) >> 32;
            ASSERT_EQ(randomInt(n), static_cast<int32_t>(expect)) << n;
            if (n >= 0) {
                // Cross-check the range promise.
                ASSERT_GE(expect, 0);
                ASSERT_LE(expect, n);
            }
        }
    }
}

TEST(Random, SmallHelpers) {
    EXPECT_EQ(pingPongFrame(-5, 1), -1);
    EXPECT_EQ(pingPongFrame(7, 2), 1);
    const int32_t expected[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int a = 0; a < 8; ++a) EXPECT_EQ(pingPongFrame(a, 1), expected[a]);
    EXPECT_EQ(thresholdCount(-1), 0);
    EXPECT_EQ(thresholdCount(0), 3);
    EXPECT_EQ(thresholdCount(49), 3);
    EXPECT_EQ(thresholdCount(50), 4);
    EXPECT_EQ(thresholdCount(4999), 8);
    EXPECT_EQ(thresholdCount(5000), 9);
    EXPECT_EQ(thresholdCount(2147483647), 9);
    EXPECT_EQ(thresholdValue(9), 99999999);
    EXPECT_EQ(distanceSquared(0, 0, 3, 4), 25);
    EXPECT_EQ(distanceSquared(-3, 2, 3, -6), 100);
}

TEST(Random, AngleToTable) {
    struct Case { int x1, y1, x2, y2, angle; };
    const Case cases[] = {
        {0, 0, 10, 0, 0},     {0, 0, 0, 10, 255},   {0, 0, -10, 0, 511},  {0, 0, 0, -10, 769},
        {0, 0, 10, 10, 127},  {0, 0, -10, 10, 383}, {0, 0, -10, -10, 641}, {0, 0, 10, -10, 897},
        {5, 5, 5, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(angleTo(c.x1, c.y1, c.x2, c.y2), c.angle) << c.x2 << "," << c.y2;
}

TEST(Random, SymmetricAndSignStayInRange) {
    seedRandom(99);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = randSymmetric(3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        int32_t s = randSign();
        ASSERT_TRUE(s == 1 || s == -1);
    }
}

TEST(Random, StateSnapshotRestoresSequence) {
    seedRandom(37564);
    for (int i = 0; i < 700; ++i) randomRaw();
    RandomState snap;
    saveRandomState(&snap);
    uint32_t a[10];
    for (uint32_t& v : a) v = randomRaw();
    loadRandomState(snap);
    for (uint32_t v : a) EXPECT_EQ(randomRaw(), v);
}

// The state the program starts in: no seed yet, the block used up. The
// first draw seeds with 4357 on its own. The pinned words come from CPython's
// Mersenne Twister (random.Random.setstate with the 1998 seeding of 4357,
// then getrandbits(32)), not from the reference above.
TEST(Random, UnseededFirstDrawSeedsWith4357) {
    RandomState fresh{};
    fresh.index = 624;
    fresh.seeded = false;
    loadRandomState(fresh);
    const uint32_t pinned[] = {0xaae64ac3u, 0x5e7c47dau, 0xb98e8121u, 0xb010f327u};
    Reference1998 ref;  // unseeded as well: its first draw seeds itself
    for (uint32_t v : pinned) {
        const uint32_t got = randomRaw();
        EXPECT_EQ(got, v);
        EXPECT_EQ(got, ref.genrand());
    }
}

// The bound the configuration scrambling draws with: 0..0x7FFFFFFF, the raw
// word halved. Pinned from CPython's generator as above, seed 37564.
TEST(Random, LargestBoundIsTheRawDrawHalved) {
    seedRandom(37564);
    const int32_t pinned[] = {0x3d3f6866, 0x14ad246e, 0x049bb7a3, 0x2033529b, 0x49824094, 0x1bcfce1e};
    for (int32_t v : pinned) EXPECT_EQ(randomInt(0x7FFFFFFF), v);
}
