// The game's stages (content/stages/stageNN.txt for the three difficulties:
// 0-17, 20-37, 40-57): each loads and fits the map, starts the player on
// solid ground, uses only actor types and item kinds that exist, has its way
// out (a goal cell, or the boss whose defeat ends the stage), and the boss
// arenas have the shapes their bosses move in. That each stage can really
// be finished is shown by its golden run (tests/tools/golden_runs_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "stage_test_support.h"

namespace {

// Actor types released only by other actors; a stage marker never names them.
constexpr int kReleasedTypes[] = {3, 11, 22, 24, 25, 27, 33, 35, 36};
// Types that carry the boss gauge: their defeat releases the goal item (or,
// for the final boss and the rival, the defeated figure that ends the stage).
constexpr int kBossTypes[] = {10, 18, 20, 23, 32, 34, 46, 49};

bool isBossType(int t) {
    for (int b : kBossTypes)
        if (b == t) return true;
    return false;
}

// What each stage holds: its music track, the boss of a boss stage, and
// whether it ends in a goal cell.
struct StagePlan {
    int stage;
    int music;
    int boss;   // type index of the boss marker, 0 for none
    bool goal;  // a goal cell ends the stage (else the boss's defeat does)
};
constexpr int kMusicRuins = 1, kMusicSnow = 2, kMusicFortress = 3, kMusicBoss = 4, kMusicDepth = 5, kMusicRival = 6;
const StagePlan kPlan[] = {
    // ETUDE
    {0, kMusicRuins, 0, true}, {1, kMusicRuins, 0, true}, {2, kMusicRuins, 0, true}, {3, kMusicBoss, 49, false},
    {4, kMusicRuins, 0, true}, {5, kMusicRuins, 0, true}, {6, kMusicRuins, 0, true}, {7, kMusicBoss, 32, false},
    {8, kMusicSnow, 0, true}, {9, kMusicSnow, 0, true}, {10, kMusicSnow, 0, true}, {11, kMusicBoss, 10, false},
    {12, kMusicFortress, 0, true}, {13, kMusicFortress, 0, true}, {14, kMusicFortress, 0, true},
    {15, kMusicBoss, 18, false}, {16, kMusicRival, 34, false}, {17, kMusicDepth, 23, false},
    // NOCTURNE
    {20, kMusicRuins, 0, true}, {21, kMusicRuins, 0, true}, {22, kMusicRuins, 0, true}, {23, kMusicBoss, 20, false},
    {24, kMusicRuins, 0, true}, {25, kMusicRuins, 0, true}, {26, kMusicRuins, 0, true}, {27, kMusicBoss, 46, false},
    {28, kMusicSnow, 0, true}, {29, kMusicSnow, 0, true}, {30, kMusicSnow, 0, true}, {31, kMusicBoss, 32, false},
    {32, kMusicFortress, 0, true}, {33, kMusicFortress, 0, true}, {34, kMusicFortress, 0, true},
    {35, kMusicBoss, 10, false}, {36, kMusicRival, 34, false}, {37, kMusicDepth, 23, false},
    // KNIGHTMARE: stage 54 holds the door boss behind its barrier before the
    // goal; stage 55 is the climb to the flying boss.
    {40, kMusicRuins, 0, true}, {41, kMusicRuins, 0, true}, {42, kMusicRuins, 0, true}, {43, kMusicBoss, 49, false},
    {44, kMusicRuins, 0, true}, {45, kMusicRuins, 0, true}, {46, kMusicRuins, 0, true}, {47, kMusicBoss, 18, false},
    {48, kMusicSnow, 0, true}, {49, kMusicSnow, 0, true}, {50, kMusicSnow, 0, true}, {51, kMusicBoss, 10, false},
    {52, kMusicFortress, 0, true}, {53, kMusicFortress, 0, true}, {54, kMusicFortress, 32, true},
    {55, kMusicBoss, 20, false}, {56, kMusicRival, 34, false}, {57, kMusicDepth, 23, false},
};
constexpr int kStageCount = sizeof(kPlan) / sizeof(kPlan[0]);

// Stages whose source is not written yet: their tests are skipped, and a
// test below fails as soon as one of them appears (take it off this list).
const std::vector<int> kStagesToCome = {
};

bool stageToCome(int stage) {
    for (int s : kStagesToCome)
        if (s == stage) return true;
    return false;
}

const StagePlan& planOf(int stage) {
    for (const StagePlan& p : kPlan)
        if (p.stage == stage) return p;
    return kPlan[0];
}

// The boss stage of each difficulty that holds the given boss type.
std::vector<int> stagesWithBoss(int type) {
    std::vector<int> out;
    for (const StagePlan& p : kPlan)
        if (p.boss == type) out.push_back(p.stage);
    return out;
}

std::string stagePath(int stage) {
    char name[64];
    std::snprintf(name, sizeof name, "/content/stages/stage%02d.txt", stage);
    return std::string(TOVALINE_SOURCE_DIR) + name;
}

// Loads the stage source into the live map (the map queries then answer
// for it); false with the parser's message on failure.
bool loadIntoLiveMap(int stage, std::string* error) {
    static int32_t block[kMapWords];
    if (!parseStageText(stest::readText(stagePath(stage)), block, error)) return false;
    clearPool();
    clearMaps();
    std::memcpy(liveMap, block, sizeof liveMap);
    return true;
}

struct Marker {
    int col, row;
    uint32_t word;
};

std::vector<Marker> cellsWith(uint32_t bit) {
    std::vector<Marker> out;
    const int32_t w = liveMap[kHdrWidth];
    const int32_t h = liveMap[kHdrHeight];
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            const uint32_t word = static_cast<uint32_t>(liveMap[kMapHeaderWords + r * w + c]);
            if ((word & bit) != 0) out.push_back({c, r, word});
        }
    return out;
}

std::vector<Marker> cellsWithGraphic(bool (*test)(int32_t)) {
    std::vector<Marker> out;
    const int32_t w = liveMap[kHdrWidth];
    const int32_t h = liveMap[kHdrHeight];
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            const uint32_t word = static_cast<uint32_t>(liveMap[kMapHeaderWords + r * w + c]);
            if (test(tileGraphic(word))) out.push_back({c, r, word});
        }
    return out;
}

bool isGoal(int32_t g) { return g == kGraphicGoal; }
bool isCheckpoint(int32_t g) { return g == kGraphicCheckpoint; }
bool isKey(int32_t g) { return isKeyGraphic(g); }
bool isDoor(int32_t g) { return isLockedDoorGraphic(g); }

int keyKind(int32_t g) { return g <= 39 ? g - 36 : g - 44 + 4; }

// The boss markers of the stage: (col, row, type).
std::vector<Marker> bossMarkers() {
    std::vector<Marker> out;
    for (const Marker& m : cellsWith(kTileEnemy))
        if (isBossType(tileParamSigned(m.word))) out.push_back(m);
    return out;
}

class GameStageTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (stageToCome(GetParam())) GTEST_SKIP() << "stage not written yet";
        std::string error;
        ASSERT_TRUE(loadIntoLiveMap(GetParam(), &error)) << error;
    }
    void TearDown() override { clearMaps(); }
};

TEST_P(GameStageTest, FitsTheMapAndPlaysItsTrack) {
    const int32_t w = liveMap[kHdrWidth];
    const int32_t h = liveMap[kHdrHeight];
    EXPECT_GE(w, 1);
    EXPECT_GE(h, 1);
    EXPECT_LE(w * h, kMapMaxCells);
    EXPECT_TRUE(stageBlockValid(liveMap));
    EXPECT_EQ(liveMap[kHdrStyle] & 0xFF, planOf(GetParam()).music);
    const int32_t backdrop = backdropStyle();
    EXPECT_TRUE(backdrop >= 0 && backdrop <= 9 && backdrop != 5 && backdrop != 6) << "backdrop " << backdrop;
    for (int i = kHdrKeyCount; i <= kHdrShake; ++i) EXPECT_EQ(liveMap[i], 0) << "header word " << i;
}

TEST_P(GameStageTest, StartsOnSolidGround) {
    const int32_t x = liveMap[kHdrStartX];
    const int32_t y = liveMap[kHdrStartY];
    EXPECT_TRUE(isSolidAt(x, y + 1)) << "no ground under the start";
    for (int32_t dy : {0, 8, 40, 64}) EXPECT_FALSE(isSolidAt(x, y - dy)) << "start inside a wall at " << dy;
    for (int32_t dx : {-16, 16}) EXPECT_FALSE(isSolidAt(x + dx, y - 8)) << "start pressed into a wall";
    EXPECT_EQ(cellAt(x, y - 32) & kTileDamage, 0u) << "start in a damage cell";
    EXPECT_NE(tileGraphic(cellAt(x, y - 32)), kGraphicGoal);
}

TEST_P(GameStageTest, UsesOnlyActorsAndItemsThatExist) {
    for (const Marker& m : cellsWith(kTileEnemy)) {
        const int t = tileParamSigned(m.word);
        EXPECT_TRUE(t >= kFirstType && t <= kLastType) << "type " << t << " at " << m.col << "," << m.row;
        for (int released : kReleasedTypes) EXPECT_NE(t, released) << "at " << m.col << "," << m.row;
        EXPECT_EQ(m.word & (kTileItem | kTileWall | kTileDamage), 0u) << "marker cell " << m.col << "," << m.row;
    }
    for (const Marker& m : cellsWith(kTileItem)) {
        const int kind = tileParam(m.word);
        EXPECT_TRUE(kind >= 1 && kind <= 6) << "item kind " << kind << " at " << m.col << "," << m.row;
        EXPECT_NE(kind, 5) << "the goal item comes from the boss only";
        EXPECT_TRUE(m.word & kTileBreak) << "an item nobody can break out at " << m.col << "," << m.row;
    }
    for (const Marker& m : cellsWith(kTileBreak))
        EXPECT_TRUE(m.word & kTileWall) << "breakable cell without WALL at " << m.col << "," << m.row;
}

TEST_P(GameStageTest, EveryLockedDoorHasItsKey) {
    std::map<int, int> keys, doors;
    for (const Marker& m : cellsWithGraphic(isKey)) keys[keyKind(tileGraphic(m.word))] += 1;
    for (const Marker& m : cellsWithGraphic(isDoor)) {
        doors[tileGraphic(m.word) - kGraphicFirstDoor] += 1;
        EXPECT_TRUE(m.word & kTileWall) << "a door that does not block at " << m.col << "," << m.row;
    }
    for (const auto& [kind, count] : doors) EXPECT_GE(keys[kind], count) << "doors of kind " << kind;
}

TEST_P(GameStageTest, HasItsWayOut) {
    const StagePlan& plan = planOf(GetParam());
    const std::vector<Marker> goals = cellsWithGraphic(isGoal);
    const std::vector<Marker> bosses = bossMarkers();
    if (plan.goal) {
        ASSERT_FALSE(goals.empty()) << "no goal";
        for (const Marker& m : goals) {
            const int32_t x = m.col * kCellSize + 32;
            const int32_t y = m.row * kCellSize + 32;
            EXPECT_TRUE(isSolidAt(x, (m.row + 1) * kCellSize)) << "goal in the air at " << m.col << "," << m.row;
            EXPECT_FALSE(isSolidAt(x, y));
            EXPECT_EQ(m.word & kTileDamage, 0u);
        }
        EXPECT_FALSE(cellsWithGraphic(isCheckpoint).empty()) << "no checkpoint";
    } else {
        EXPECT_TRUE(goals.empty()) << "a boss stage ends with its boss";
    }
    if (plan.boss == 0) {
        EXPECT_TRUE(bosses.empty());
    } else {
        ASSERT_EQ(bosses.size(), 1u);
        EXPECT_EQ(tileParamSigned(bosses[0].word), plan.boss);
    }
}

std::vector<int> allStages() {
    std::vector<int> out;
    for (const StagePlan& p : kPlan) out.push_back(p.stage);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Game, GameStageTest, ::testing::ValuesIn(allStages()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "stage%02d", info.param);
                             return std::string(name);
                         });

TEST(GameStages, EachDifficultyHasEveryBossFamilyAndEndsWithTheFinalBoss) {
    // The radial or flying boss, the door boss, the giant, the heavy machine
    // or the twins, the rival and the final boss: in every difficulty.
    const std::vector<std::vector<int>> families = {{49, 20}, {32}, {10}, {18, 46}, {34}, {23}};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        for (const std::vector<int>& family : families) {
            int seen = 0;
            for (const StagePlan& p : kPlan)
                if (p.stage / 20 == d)
                    for (int t : family) seen += p.boss == t;
            EXPECT_GE(seen, 1) << "boss family of type " << family[0];
        }
        EXPECT_EQ(planOf(20 * d + 17).boss, 23) << "the final boss ends area 5";
    }
    EXPECT_EQ(kStageCount, 54);
}

TEST(GameStages, OnlyTheStagesStillToComeAreMissing) {
    for (const StagePlan& p : kPlan)
        EXPECT_EQ(std::ifstream(stagePath(p.stage)).good(), !stageToCome(p.stage)) << "stage " << p.stage;
}

// --- Boss arenas --------------------------------------------------------------

class BossArena : public ::testing::Test {
protected:
    Marker load(int stage) {
        std::string error;
        EXPECT_TRUE(loadIntoLiveMap(stage, &error)) << error;
        const std::vector<Marker> bosses = bossMarkers();
        EXPECT_EQ(bosses.size(), 1u);
        return bosses.empty() ? Marker{0, 0, 0} : bosses[0];
    }
    void TearDown() override { clearMaps(); }
};

TEST_F(BossArena, TheFinalBossWaitsOverAFloorItCanDashAcross) {
    for (int stage : stagesWithBoss(23)) {
        SCOPED_TRACE(stage);
        const Marker m = load(stage);
        const int32_t x = m.col * kCellSize + 32;
        // It waits with its centre at y 328, feet on the floor whose top is y 384.
        EXPECT_TRUE(isSolidAt(x, 384));
        EXPECT_FALSE(isSolidAt(x, 383));
        // Dash targets lie within 96 ... 1216; the floor runs under all of them
        // with room above for the fighter, and walls close the arena.
        for (int32_t fx = 96; fx <= 1216; fx += 8) EXPECT_TRUE(isSolidAt(fx, 384)) << fx;
        for (int32_t fx = 96; fx < 1216; fx += 8)
            for (int32_t fy = 200; fy <= 383; fy += 8) EXPECT_FALSE(isSolidAt(fx, fy)) << fx << "," << fy;
        EXPECT_TRUE(isSolidAt(32, 328));
        EXPECT_TRUE(isSolidAt(1248, 328));
        // The pillars rise through the floor from y 736: nothing but the floor
        // stands in their way up to the fighter's height.
        for (int32_t fx = 96; fx < 1216; fx += 32) EXPECT_FALSE(isSolidAt(fx, 280)) << fx;
        // The appearance scene pans the camera 160 pixels to the right.
        EXPECT_GE((liveMap[kHdrWidth] - 10) * kCellSize, 160);
    }
}

TEST_F(BossArena, TheRivalStandsOnTheFloorLineAtTheTopLeftOfTheWorld) {
    for (int stage : stagesWithBoss(34)) {
        SCOPED_TRACE(stage);
        const Marker m = load(stage);
        const int32_t x = m.col * kCellSize + 32;
        EXPECT_TRUE(isSolidAt(x, 266 + 54)) << "the floor under the rival";
        EXPECT_FALSE(isSolidAt(x, 266));
        // The arena floor line (y 320) runs under the whole arena, the fire
        // pillar starts at y 440 beneath it, and the shot curtain falls from the
        // top of the world at x 0 ... 1680.
        // Below the arena's top row (which may hold a few roof blocks, as the
        // test arena's does) the air is open for its hops and dashes.
        for (int32_t fx = 96; fx <= 576; fx += 16) {
            EXPECT_TRUE(isSolidAt(fx, 320)) << fx;
            for (int32_t fy = 128; fy < 320; fy += 16) EXPECT_FALSE(isSolidAt(fx, fy)) << fx << "," << fy;
        }
        EXPECT_LT(x, 1680);
    }
}

TEST_F(BossArena, TheDoorBossFindsAHatchAtEveryPointItMayChoose) {
    for (int stage : stagesWithBoss(32)) {
        SCOPED_TRACE(stage);
        load(stage);
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int32_t r = 0; r <= 3; ++r) {
            if (r % 2 == 0)
                for (int32_t k = 0; k <= 3; ++k) points.push_back({160 + 128 * k, 24 + 128 * r});
            else
                for (int32_t k = 0; k <= 4; ++k) points.push_back({96 + 128 * k, 24 + 128 * r});
        }
        ASSERT_EQ(points.size(), 18u);
        for (const auto& [x, y] : points) {
            EXPECT_EQ(cellAt(x, y), 6u) << "hatch at " << x << "," << y;
            EXPECT_TRUE(isSolidAt(x, y + 41)) << "floor under the hatch at " << x << "," << y;
        }
    }
}

TEST_F(BossArena, TheHeavyMachineTurnsAtItsPointsInsideAClosedArena) {
    for (int stage : stagesWithBoss(18)) {
        SCOPED_TRACE(stage);
        const Marker m = load(stage);
        const int32_t x = m.col * kCellSize + 32 + 32;  // it shifts 32 right on its first frame
        // It lands on the floor (its centre 84 above it) and rests against the
        // right wall at x 640; it flies over at y < 120 between its turn points
        // x 128 and 480, so the air above the arena is open.
        int32_t floorY = 0;
        while (floorY < 1024 && !isSolidAt(x, floorY)) floorY += 1;
        ASSERT_LT(floorY, 1024);
        const int32_t restY = floorY - 84;
        for (int32_t fx = 96; fx <= 600; fx += 8) {
            EXPECT_TRUE(isSolidAt(fx, floorY)) << fx;
            for (int32_t fy = 40; fy < floorY; fy += 8) EXPECT_FALSE(isSolidAt(fx, fy)) << fx << "," << fy;
        }
        EXPECT_TRUE(isSolidAt(640, restY)) << "the right wall the machine rests against";
        EXPECT_TRUE(isSolidAt(63, restY)) << "the left wall";
        EXPECT_GT(x, 128);
        EXPECT_LT(x, 640);
    }
}

TEST_F(BossArena, TheGiantHasRoomToLeapAndDrag) {
    for (int stage : stagesWithBoss(10)) {
        SCOPED_TRACE(stage);
        const Marker m = load(stage);
        const int32_t x = m.col * kCellSize + 32;
        int32_t floorY = m.row * kCellSize;
        while (floorY < liveMap[kHdrHeight] * kCellSize && !isSolidAt(x, floorY)) floorY += 1;
        // Its body is 224 high and it lands with its centre 158 above the floor;
        // it drags itself left over open floor toward a wall.
        for (int32_t fx = 64 + 128; fx <= x; fx += 16) {
            EXPECT_TRUE(isSolidAt(fx, floorY)) << fx;
            EXPECT_FALSE(isSolidAt(fx, floorY - 160)) << fx;
        }
    }
}

TEST_F(BossArena, TheRadialBossHasMinionsToStrike) {
    for (int stage : stagesWithBoss(49)) {
        SCOPED_TRACE(stage);
        load(stage);
        int minions = 0;
        for (const Marker& e : cellsWith(kTileEnemy))
            if (!isBossType(tileParamSigned(e.word))) minions += 1;
        EXPECT_GE(minions, 2);
    }
}

}  // namespace
