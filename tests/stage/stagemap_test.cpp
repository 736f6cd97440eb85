// The tile map: cell lookups at and past the edges, the camera clamp, the
// checkpoint copy, stage files (save size and marker, refused headers,
// short and long files) and the actors and snow a stage spawns.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/random.h"
#include "stage/stage_test_support.h"
#include "stage/stagemap.h"
#include "support/scratch_dir.h"

namespace {

using stest::installMap;
using stest::putCell;

constexpr uint32_t kWallWord = 0x10 | kTileWall;

class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPool();
        clearParticles();
        clearMaps();
        currentStage = -1;
    }
    void TearDown() override {
        clearPool();
        clearParticles();
        clearMaps();
    }
};

// --- Cells --------------------------------------------------------------

TEST_F(StageMapTest, CellLookupsTruncateTowardZeroAndReadWallOutside) {
    installMap(5, 4);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 5; ++col) putCell(col, row, static_cast<uint32_t>(0x100 + 16 * row + col));
    struct Case {
        int32_t x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0x100},          {-10, 10, 0x100},     {-63, 0, 0x100},        {0, -63, 0x100},
        {-64, 10, kTileWall},   {10, -64, kTileWall}, {-1000, 0, kTileWall},  {63, 63, 0x100},
        {64, 0, 0x101},         {319, 255, 0x134},    {320, 0, kTileWall},    {0, 256, kTileWall},
        {-63, 255, 0x130},      {INT32_MIN, 0, kTileWall}, {INT32_MAX, 0, kTileWall}, {0, INT32_MAX, kTileWall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(cellAt(c.x, c.y), c.expected);
    }
}

TEST_F(StageMapTest, WritesLandInTheirCellAndNowhereElse) {
    installMap(5, 4);
    setCellAt(130, 70, 0xAB0012u);  // column 2, row 1
    EXPECT_EQ(liveMap[kMapHeaderWords + 1 * 5 + 2], static_cast<int32_t>(0xAB0012u));
    EXPECT_EQ(checkpointMap[kMapHeaderWords + 1 * 5 + 2], 0) << "only the live map changes";

    const stest::MapSnapshot before = stest::snapshot();
    const int32_t outside[][2] = {{-64, 0}, {0, -64}, {320, 0}, {0, 256}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 5}};
    for (const auto& p : outside) {
        setCellAt(p[0], p[1], 0xFFFFFFFFu);
        clearItemMarker(p[0], p[1]);
    }
    EXPECT_TRUE(stest::snapshot() == before);
}

TEST_F(StageMapTest, ClearItemMarkerEditsOnlyTheStoredCopies) {
    installMap(4, 4);
    const uint32_t word = 0x12 | kTileWall | kTileBreak | kTileItem | (3u << 24);
    putCell(2, 3, word);
    clearItemMarker(2 * 64 + 5, 3 * 64 + 60);
    const uint32_t cleared = 0x12 | kTileWall | kTileBreak;
    EXPECT_EQ(static_cast<uint32_t>(checkpointMap[kMapHeaderWords + 3 * 4 + 2]), cleared);
    EXPECT_EQ(static_cast<uint32_t>(pristineMap[kMapHeaderWords + 3 * 4 + 2]), cleared);
    EXPECT_EQ(stest::liveCell(2, 3), word);
}

TEST_F(StageMapTest, SolidityUsesWallOutsideAndPlatformsButNotFake) {
    installMap(6, 6);
    putCell(1, 1, kWallWord);
    putCell(2, 1, 0x10 | kTileFake);
    putCell(3, 1, 0x10 | kTileDamage | kTileBreak);
    EXPECT_TRUE(isSolidAt(64 + 10, 64 + 10));
    EXPECT_FALSE(isSolidAt(128 + 10, 64 + 10));
    EXPECT_FALSE(isSolidAt(192 + 10, 64 + 10));
    EXPECT_FALSE(isSolidAt(-63, 10)) << "x -63 still lies in column 0";
    EXPECT_TRUE(isSolidAt(-64, 10));
    EXPECT_TRUE(isSolidAt(6 * 64, 10));
    EXPECT_TRUE(isSolidAt(10, 6 * 64));

    // A solid platform actor over an empty cell: open bounds around
    // (posX - drawHalfW, posY - drawHalfH), areaW x areaH.
    const int slot = 100;
    actor[fKind][slot] = 0x2013;
    actor[fFlags][slot] = kActPlatform;
    actor[fPosX][slot] = 300;
    actor[fPosY][slot] = 300;
    actor[fDrawHalfW][slot] = 32;
    actor[fDrawHalfH][slot] = 64;
    actor[fAreaW][slot] = 64;
    actor[fAreaH][slot] = 128;
    EXPECT_TRUE(isSolidAt(300, 300));
    EXPECT_FALSE(isSolidAt(268, 300)) << "the platform's edge is open";
    EXPECT_FALSE(isSolidAt(340, 300));
}

// Maps whose header claims more cells than the block holds (the editor or
// a header word set by hand can make one): no operation may reach past the
// 8192 words. Run under the sanitizers, any stray index fails here.
TEST_F(StageMapTest, StrangeSizesNeverReachPastTheBlock) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const int32_t sizes[][2] = {{100000, 100000}, {INT32_MAX, 2}, {2, INT32_MAX}, {-5, 3}, {3, -5}, {8192, 1},
                                {1, 8192},         {0, 0},         {INT32_MIN, INT32_MIN}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
        newMap(s[0], s[1]);
        liveMap[kHdrCameraX] = 64 * 8000;
        liveMap[kHdrCameraY] = 64 * 3;
        std::memcpy(checkpointMap, liveMap, sizeof liveMap);
        for (int i = kMapHeaderWords; i < kMapWords; ++i) liveMap[i] = static_cast<int32_t>(0x01 | kTileEnemy | kTileTint | (4u << 24));
        EXPECT_EQ(cellAt(64 * 9000, 0), kTileWall);
        EXPECT_EQ(cellAt(0, 64 * 9000), kTileWall);
        setCellAt(64 * 9000, 0, 0);
        setCellAt(0, 64 * 9000, 0);
        clearItemMarker(64 * 9000, 64);
        saveCheckpoint();
        spawnMarkedActors();
        clearPool();
        int32_t x = 0, y = 0;
        scrollCamera(1 << 30, 1 << 30, &x, &y);
        scrollCamera(-(1 << 30), -(1 << 30), &x, &y);
        EXPECT_FALSE(saveStageFile("never_written.dat"));
        EXPECT_TRUE(stest::readBytes("never_written.dat").empty());
        EXPECT_EQ(liveMap[kMapWords - 1], static_cast<int32_t>(0x01 | kTileEnemy | kTileTint | (4u << 24)));
    }
}

// --- Camera -------------------------------------------------------------

TEST_F(StageMapTest, CameraClampsToTheMapAndPinsSmallMaps) {
    struct Case {
        int32_t width, height, startX, startY, dx, dy, expectX, expectY;
    };
    const Case cases[] = {
        {8, 20, 0, 0, 0, 0, -128, 0},      // narrower than ten cells: pinned left of 0
        {8, 20, 0, 0, 500, 0, -128, 0},
        {10, 20, 0, 0, 300, 0, 0, 0},      // exactly ten cells: pinned at 0
        {11, 20, 0, 0, -500, 0, 32, 0},    // below twelve cells: x is pinned at 32
        {11, 20, 0, 0, 500, 0, 32, 0},
        {12, 20, 0, 0, 1000, 0, 128, 0},   // scrolls: 0 .. (12 - 10) * 64
        {12, 20, 100, 0, -150, 0, 0, 0},
        {20, 7, 0, 0, 0, 300, 0, -32},     // lower than a screen: y goes negative
        {20, 8, 0, 0, 0, 300, 0, 0},       // below nine rows: y is pinned at 0
        {20, 9, 0, 0, 0, 1000, 0, 96},
        {20, 9, 0, 50, 0, -60, 0, 0},
        {40, 30, 400, 300, 48, -20, 448, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " by (" << c.dx << ", " << c.dy << ")");
        installMap(c.width, c.height);
        checkpointMap[kHdrCameraX] = c.startX;
        checkpointMap[kHdrCameraY] = c.startY;
        ASSERT_TRUE(restartFromCheckpoint());
        EXPECT_EQ(noScrollX, c.width < 12);
        EXPECT_EQ(noScrollY, c.height < 9);
        int32_t x = 12345, y = 12345;
        scrollCamera(c.dx, c.dy, &x, &y);
        EXPECT_EQ(x, c.expectX);
        EXPECT_EQ(y, c.expectY);
        EXPECT_EQ(headerWord(kHdrCameraX), c.expectX);
        EXPECT_EQ(headerWord(kHdrCameraY), c.expectY);
    }
}

TEST_F(StageMapTest, ScrollLocksLastUntilTheMapsAreCleared) {
    installMap(11, 8);
    restartFromCheckpoint();
    setHeaderWord(kHdrWidth, 40);
    setHeaderWord(kHdrHeight, 40);
    restartFromCheckpoint();  // the checkpoint copy still says 11 x 8
    liveMap[kHdrWidth] = 40;
    liveMap[kHdrHeight] = 40;
    int32_t x = 0, y = 0;
    scrollCamera(500, 500, &x, &y);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 0);
    clearMaps();
    EXPECT_FALSE(noScrollX);
    EXPECT_FALSE(noScrollY);
}

// --- Checkpoint ---------------------------------------------------------

TEST_F(StageMapTest, CheckpointKeepsKeysAndDoorsButRestoresBrokenCells) {
    installMap(8, 3);
    const uint32_t breakable = 0x12 | kTileWall | kTileBreak;
    const uint32_t breakableWithItem = breakable | kTileItem | (3u << 24);
    putCell(1, 1, 36);                      // key of kind 0
    putCell(2, 1, 57 | kTileWall);          // locked door of kind 1
    putCell(3, 1, breakableWithItem);       // broken before the checkpoint
    putCell(4, 1, 38);                      // key of kind 2, taken after it
    putCell(5, 1, breakable);               // broken after it
    putCell(6, 1, 60 | kTileWall);          // locked door 4, turned to rubble
    putCell(7, 1, 44);                      // key of kind 4, left alone
    ASSERT_TRUE(restartFromCheckpoint());

    // Before the checkpoint: take key 0, open door 1 with a key 1 held,
    // break a block and pick up its item.
    setCellAt(1 * 64, 64, 0);
    setHeaderWord(kHdrKeyCount + 0, 1);
    setCellAt(2 * 64, 64, 48);
    setCellAt(3 * 64, 64, 50);
    clearItemMarker(3 * 64 + 32, 64 + 32);
    setCellAt(6 * 64, 64, 50);
    saveCheckpoint();

    // After it: take key 2 and break another block, then lose a life.
    setCellAt(4 * 64, 64, 0);
    setHeaderWord(kHdrKeyCount + 2, 1);
    setCellAt(5 * 64, 64, 0);
    ASSERT_TRUE(restartFromCheckpoint());

    EXPECT_EQ(stest::liveCell(1, 1), 0u) << "key taken before the checkpoint stays taken";
    EXPECT_EQ(stest::liveCell(2, 1), 48u) << "door opened before the checkpoint stays open";
    EXPECT_EQ(stest::liveCell(3, 1), breakable) << "broken cells come back, without the collected item";
    EXPECT_EQ(stest::liveCell(4, 1), 38u) << "key taken after the checkpoint comes back";
    EXPECT_EQ(stest::liveCell(5, 1), breakable);
    EXPECT_EQ(stest::liveCell(6, 1), 60 | kTileWall) << "only an empty or open-door cell replaces a door";
    EXPECT_EQ(stest::liveCell(7, 1), 44u);
    EXPECT_EQ(headerWord(kHdrKeyCount + 0), 1);
    EXPECT_EQ(headerWord(kHdrKeyCount + 2), 0);

    // Playing the stage again from its beginning: everything returns except
    // the item that was collected.
    resetToPristine();
    ASSERT_TRUE(restartFromCheckpoint());
    EXPECT_EQ(stest::liveCell(1, 1), 36u);
    EXPECT_EQ(stest::liveCell(2, 1), 57 | kTileWall);
    EXPECT_EQ(stest::liveCell(3, 1), breakable);
    EXPECT_EQ(headerWord(kHdrKeyCount + 0), 0);
}

// --- Stage files --------------------------------------------------------

TEST_F(StageMapTest, SaveWritesExactlyTheMapAndTheEndMarker) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const int32_t sizes[][2] = {{1, 1}, {11, 8}, {20, 10}, {8175, 1}, {1, 8175}, {109, 75}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
        installMap(s[0], s[1], 0x0203);
        liveMap[kHdrReserved] = -7;
        liveMap[kHdrStartX] = 100;
        liveMap[kHdrKeyCount + 3] = 2;  // the header goes out as it is
        for (int32_t i = 0; i < s[0] * s[1]; ++i) liveMap[kMapHeaderWords + i] = static_cast<int32_t>(0x9E000000u + i);
        const std::string path = dir.file("saved.dat");
        ASSERT_TRUE(saveStageFile(path.c_str()));
        const std::vector<uint8_t> bytes = stest::readBytes(path);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(s[0] * s[1] + 17) * 4);
        EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "EMAP");
        const stest::MapSnapshot saved = stest::snapshot();
        clearMaps();
        ASSERT_TRUE(loadStageFile(path.c_str(), 5));
        EXPECT_EQ(std::vector<int32_t>(liveMap, liveMap + kMapWords), saved.live);
    }
}

TEST_F(StageMapTest, StageNumbersNameTheirFiles) {
    char name[32];
    EXPECT_STREQ(stageFileName(0, name, sizeof name), "dat/ch20.dat");
    EXPECT_STREQ(stageFileName(59, name, sizeof name), "dat/ch79.dat");
    EXPECT_EQ(stageFileName(-1, name, sizeof name), nullptr) << "names below ch20 are image files";
    EXPECT_EQ(stageFileName(80, name, sizeof name), nullptr);

    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(std::filesystem::create_directory("dat"));
    installMap(12, 9, 0x0105);
    liveMap[kMapHeaderWords + 3] = 36;
    ASSERT_TRUE(saveStage(7));
    EXPECT_EQ(stest::readBytes("dat/ch27.dat").size(), static_cast<size_t>(12 * 9 + 17) * 4);
    clearMaps();
    ASSERT_TRUE(loadStage(7));
    EXPECT_EQ(currentStage, 7);
    EXPECT_EQ(headerWord(-1), 7);
    EXPECT_EQ(headerWord(kHdrStyle), 0x0105);
    EXPECT_EQ(cellAt(3 * 64, 0), 36u);
    EXPECT_EQ(checkpointMap[kMapHeaderWords + 3], 36);
    EXPECT_EQ(pristineMap[kMapHeaderWords + 3], 36);

    EXPECT_FALSE(loadStage(8)) << "no such file";
    EXPECT_EQ(currentStage, -1);
    EXPECT_EQ(cellAt(3 * 64, 0), 36u) << "a failed load leaves the maps alone";
}

TEST_F(StageMapTest, SaveRefusesMapsTheLoaderWouldRefuse) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const int32_t sizes[][2] = {{0, 5}, {5, 0}, {-1, -1}, {8176, 1}, {92, 89}};
    for (const auto& s : sizes) {
        newMap(s[0], s[1]);
        EXPECT_FALSE(saveStageFile(dir.file("refused.dat").c_str()));
        EXPECT_EQ(stest::readBytes(dir.file("refused.dat")).size(), 0u);
    }
}

// Headers that claim no cells or more cells than the block holds are
// refused whole: the maps and scroll locks stay as they were and
// currentStage is left at -1, as for a file that cannot be opened.
TEST_F(StageMapTest, LoadRefusesHeadersThatDoNotFit) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const int32_t sizes[][2] = {{0, 5},     {5, 0},     {-1, 5},         {-1, -5},        {8176, 1},
                                {1, 8176},  {92, 89},   {65536, 65536},  {65537, 65535},  {INT32_MIN, -1},
                                {INT32_MAX, INT32_MAX}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
        installMap(11, 8, 0x0102);
        putCell(3, 3, kWallWord);
        restartFromCheckpoint();
        currentStage = 4;
        const stest::MapSnapshot before = stest::snapshot();

        std::vector<int32_t> words = stest::header(s[0], s[1]);
        words.resize(kMapWords + 100, 0x01010101);
        const std::string path = dir.file("bad.dat");
        ASSERT_TRUE(stest::writeBytes(path, stest::stageBytes(words)));
        EXPECT_FALSE(loadStageFile(path.c_str(), 9));
        EXPECT_EQ(currentStage, -1);
        currentStage = 4;
        EXPECT_TRUE(stest::snapshot() == before);
    }
}

TEST_F(StageMapTest, TruncatedFiles) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<int32_t> words = stest::header(4, 3, 0x0001);
    for (int i = 0; i < 12; ++i) words.push_back(0x30 + i);
    words.push_back(static_cast<int32_t>(kMapEndMarker));
    const std::vector<uint8_t> whole = stest::stageBytes(words);
    const std::string path = dir.file("short.dat");

    // Cut inside the header before the height is complete: refused.
    for (size_t length : {0u, 4u, 8u, 11u, 12u}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(stest::writeBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + length)));
        EXPECT_FALSE(loadStageFile(path.c_str(), 1));
    }
    // Cut after the header: loads, and the missing cells read as empty.
    struct Case {
        size_t length;
        int32_t lastWholeCell;
    };
    const Case cases[] = {{64, -1}, {64 + 4 * 5, 4}, {64 + 4 * 7 + 2, 6}, {whole.size() - 4, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_TRUE(stest::writeBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + c.length)));
        ASSERT_TRUE(loadStageFile(path.c_str(), 1));
        for (int32_t i = 0; i < 12; ++i) {
            int32_t expected = i <= c.lastWholeCell ? 0x30 + i : 0;
            if (i == c.lastWholeCell + 1 && (c.length % 4) != 0) expected = (0x30 + i) & 0xFFFF;  // two bytes made it
            EXPECT_EQ(liveMap[kMapHeaderWords + i], expected) << "cell " << i;
        }
    }
}

TEST_F(StageMapTest, LongFilesReadOnlyTheBlock) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::vector<int32_t> words = stest::header(100, 81);  // 8100 cells
    words.resize(kMapWords + 2000, 0x0BADF00D);
    const std::string path = dir.file("long.dat");
    ASSERT_TRUE(stest::writeBytes(path, stest::stageBytes(words)));
    ASSERT_TRUE(loadStageFile(path.c_str(), 2));
    EXPECT_EQ(liveMap[kMapWords - 1], 0x0BADF00D);
    EXPECT_EQ(pristineMap[kMapWords - 1], 0x0BADF00D);
}

// --- Spawning -----------------------------------------------------------

TEST_F(StageMapTest, MarkersSpawnTheirTypesInRowOrder) {
    installMap(8, 3);
    putCell(0, 1, kTileEnemy | (4u << 24));            // row 1: spawned after row 0
    putCell(6, 0, kTileEnemy | (5u << 24));
    putCell(1, 0, 0x10 | kTileEnemy | (1u << 24));
    putCell(2, 0, kTileEnemy);                          // type 0
    putCell(3, 0, kTileEnemy | (50u << 24));            // past the last type
    putCell(4, 0, kTileEnemy | (200u << 24));           // reads as -56
    putCell(5, 0, kTileEnemy | (255u << 24));           // reads as -1
    putCell(7, 0, kTileItem | (4u << 24));              // a parameter without ENEMY
    putCell(7, 2, kTileEnemy | (49u << 24));
    restartFromCheckpoint();

    struct Spawned {
        int32_t kind, x, y;
    };
    std::vector<Spawned> spawned;
    for (int slot = 0; slot < kActorSlots; ++slot)
        if (actor[fKind][slot] & kActiveBit) spawned.push_back({actor[fKind][slot], actor[fPosX][slot], actor[fPosY][slot]});
    ASSERT_EQ(spawned.size(), 4u);
    EXPECT_EQ(spawned[0].kind, 0x2001);
    EXPECT_EQ(spawned[0].x, 96);
    EXPECT_EQ(spawned[0].y, 32);
    EXPECT_EQ(spawned[1].kind, 0x2005);
    EXPECT_EQ(spawned[1].x, 6 * 64 + 32);
    EXPECT_EQ(spawned[2].kind, 0x2004);
    EXPECT_EQ(spawned[2].y, 96);
    EXPECT_EQ(spawned[3].kind, 0x2031);
    EXPECT_EQ(spawned[3].x, 7 * 64 + 32);
    EXPECT_EQ(spawned[3].y, 2 * 64 + 32);

    // A restart clears the previous actors before spawning again.
    restartFromCheckpoint();
    int active = 0;
    for (int slot = 0; slot < kActorSlots; ++slot) active += (actor[fKind][slot] & kActiveBit) ? 1 : 0;
    EXPECT_EQ(active, 4);
}

TEST_F(StageMapTest, SnowStagesStartWithThirtyTwoFlakesDrawnYFirst) {
    installMap(20, 10, 0x0100);
    liveMap[kHdrCameraX] = 100;
    liveMap[kHdrCameraY] = 50;
    seedRandom(99);
    spawnMarkedActors();
    int flakes = 0;
    for (int slot = 0; slot < kParticleSlots; ++slot) flakes += particle[pKind][slot] == 9 ? 1 : 0;
    EXPECT_EQ(flakes, 32);
    seedRandom(99);
    const int32_t ry = randomInt(480);
    const int32_t rx = randomInt(640);
    EXPECT_EQ(particle[pX][4], 100 + rx);
    EXPECT_EQ(particle[pY][4], 50 + ry);

    // Other styles spawn no snow and draw no random numbers.
    clearParticles();
    liveMap[kHdrStyle] = 0x0200;
    seedRandom(99);
    spawnMarkedActors();
    const uint32_t next = randomRaw();
    seedRandom(99);
    EXPECT_EQ(next, randomRaw());
    EXPECT_EQ(particle[pKind][4], 0);
}

// A stage file may start the camera at the top of the range: the flakes
// beside it stay at the end of the range instead of wrapping round.
TEST_F(StageMapTest, SnowFlakesBesideACameraAtTheTopOfTheRangeStayThere) {
    installMap(20, 10, 0x0100);
    liveMap[kHdrCameraX] = INT32_MAX;
    liveMap[kHdrCameraY] = INT32_MAX - 100;
    spawnMarkedActors();
    int flakes = 0;
    for (int slot = 0; slot < kParticleSlots; ++slot) {
        if (particle[pKind][slot] != 9) continue;
        ++flakes;
        EXPECT_EQ(particle[pX][slot], INT32_MAX) << slot;
        EXPECT_GE(particle[pY][slot], INT32_MAX - 100) << slot;
    }
    EXPECT_EQ(flakes, 32);
}

// --- Header words and the catalogue -------------------------------------

TEST_F(StageMapTest, HeaderWordsAndQualifyingTimes) {
    installMap(12, 9);
    currentStage = 33;
    EXPECT_EQ(headerWord(-1), 33);
    setHeaderWord(kHdrShake, 30);
    EXPECT_EQ(liveMap[kHdrShake], 30);
    setHeaderWord(16, 77);   // a cell, not a header word: ignored
    setHeaderWord(-1, 77);   // currentStage is not a header word
    EXPECT_EQ(liveMap[16], 0);
    EXPECT_EQ(currentStage, 33);
    EXPECT_EQ(headerWord(16), 0);
    EXPECT_EQ(headerWord(-2), 0);

    const int32_t expected[][2] = {{0, 24},  {3, 13},   {16, 90}, {17, 0}, {20, 32}, {33, 340},
                                   {37, 120}, {40, 140}, {42, 280}, {57, 120}, {59, 0}, {-1, 0}, {60, 0}};
    for (const auto& e : expected) EXPECT_EQ(qualifyingSeconds(e[0]), e[1]) << "stage " << e[0];
}

}  // namespace
