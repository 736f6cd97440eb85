// The stage file and the three copies of the tile map.
//
// Every cell operation goes through mapCellIndex(), which refuses columns and
// rows outside the map and any index that would fall outside the block, so a
// map with a strange size (set by hand or by the editor) can never make an
// operation read or write past the 8192 words.
#include "stage/stagemap.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "actors/pool.h"
#include "particles/particles.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/sys.h"

int32_t liveMap[kMapWords]{};
int32_t checkpointMap[kMapWords]{};
int32_t pristineMap[kMapWords]{};
int32_t currentStage = -1;
bool noScrollX = false;
bool noScrollY = false;

namespace {

constexpr int kStageCount = 60;
constexpr int kLastFileStage = 79;  // ch99.dat: the last two-digit name

const int32_t kQualifyingSeconds[kStageCount] = {
    24,  42,  70,  13,  60,  100, 68,  25,  60,  80,  40,  25,  35,  150, 30,  55,  90,  0,   0,   0,
    32,  50,  90,  25,  72,  170, 72,  35,  60,  165, 40,  30,  40,  340, 50,  90,  135, 120, 0,   0,
    140, 215, 280, 55,  170, 175, 250, 80,  160, 185, 65,  75,  70,  80,  90,  95,  135, 120, 0,   0,
};

// Scratch space for file bytes: loads are checked here before any map is
// touched, saves are encoded here.
uint8_t fileBytes[kMapBytes];
int32_t incomingBlock[kMapWords];

// Column of an x, or row of a y: truncates toward zero, so -63..-1 is 0.
int32_t cellOf(int32_t v) { return v / kCellSize; }

}  // namespace

int64_t mapCellIndex(const int32_t* block, int64_t col, int64_t row) {
    const int64_t width = block[kHdrWidth];
    const int64_t height = block[kHdrHeight];
    if (col < 0 || row < 0 || col >= width || row >= height) return -1;
    const int64_t index = kMapHeaderWords + row * width + col;
    if (index >= kMapWords) return -1;
    return index;
}

bool stageBlockValid(const int32_t* block) {
    const int64_t width = block[kHdrWidth];
    const int64_t height = block[kHdrHeight];
    return width >= 1 && height >= 1 && width * height <= kMapMaxCells;
}

bool decodeStageBytes(const uint8_t* data, size_t size, int32_t* block) {
    if (size > static_cast<size_t>(kMapBytes)) size = kMapBytes;
    std::memset(block, 0, kMapBytes);
    for (size_t i = 0; i < size; ++i) {
        uint32_t word = static_cast<uint32_t>(block[i / 4]);
        word |= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
        block[i / 4] = static_cast<int32_t>(word);
    }
    return stageBlockValid(block);
}

int32_t encodeStageBytes(int32_t* block, uint8_t* out) {
    if (!stageBlockValid(block)) return -1;
    const int32_t last = kMapHeaderWords + block[kHdrWidth] * block[kHdrHeight];
    block[last] = static_cast<int32_t>(kMapEndMarker);
    for (int32_t i = 0; i <= last; ++i) {
        const uint32_t word = static_cast<uint32_t>(block[i]);
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    return 4 * (last + 1);
}

const char* stageFileName(int stage, char* buffer, int size) {
    if (stage < 0 || stage > kLastFileStage || !buffer || size < 13) return nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), "dat/ch%02d.dat", stage + 20);
    return buffer;
}

void clearMaps() {
    std::memset(liveMap, 0, sizeof liveMap);
    std::memset(checkpointMap, 0, sizeof checkpointMap);
    std::memset(pristineMap, 0, sizeof pristineMap);
    noScrollX = false;
    noScrollY = false;
}

void newMap(int32_t width, int32_t height) {
    clearMaps();
    liveMap[kHdrWidth] = width;
    liveMap[kHdrHeight] = height;
}

bool loadStage(int stage) {
    char name[32];
    currentStage = -1;
    if (!stageFileName(stage, name, sizeof name)) return false;
    return loadStageFile(gameEditablePath(name).c_str(), stage);
}

// A file that cannot be read, or whose header claims no cells or more cells
// than the block holds, is refused as a whole: the maps stay as they were
// and currentStage is left at -1.
bool loadStageFile(const char* path, int stageNumber) {
    currentStage = -1;
    if (!path) return false;
    FILE* file = sysOpenFile(path, "rb");
    if (!file) return false;
    const size_t size = std::fread(fileBytes, 1, sizeof fileBytes, file);
    std::fclose(file);
    if (!decodeStageBytes(fileBytes, size, incomingBlock)) return false;
    clearMaps();
    std::memcpy(liveMap, incomingBlock, sizeof liveMap);
    std::memcpy(checkpointMap, liveMap, sizeof liveMap);
    std::memcpy(pristineMap, liveMap, sizeof liveMap);
    currentStage = stageNumber;
    return true;
}

bool saveStage(int stage) {
    char name[32];
    if (!stageFileName(stage, name, sizeof name)) return false;
    return saveStageFile(gameSavePath(name).c_str());
}

// Writes words 0 to width*height+16 of the live map, the last being the
// "EMAP" marker. A map that the loader would refuse is not written.
bool saveStageFile(const char* path) {
    if (!path) return false;
    const int32_t size = encodeStageBytes(liveMap, fileBytes);
    if (size <= 0) return false;
    return writeWholeFile(path, fileBytes, size) > 0;
}

void resetToPristine() {
    std::memcpy(liveMap, pristineMap, sizeof liveMap);
    std::memcpy(checkpointMap, pristineMap, sizeof liveMap);
}

bool restartFromCheckpoint() {
    std::memcpy(liveMap, checkpointMap, sizeof liveMap);
    clearParticles();
    removeActors();
    resetBossGauge();
    spawnMarkedActors();
    playMusic(liveMap[kHdrStyle] & 0xFF);
    if (liveMap[kHdrWidth] < 12) noScrollX = true;
    if (liveMap[kHdrHeight] < 9) noScrollY = true;
    return true;
}

// Keys taken and doors opened stay so after a restart; everything else of
// the live map (broken cells, camera) comes back from the checkpoint copy.
void saveCheckpoint() {
    for (int i = kMapHeaderWords; i < kMapWords; ++i) {
        const int32_t live = liveMap[i] & kTileGraphicMask;
        const int32_t chk = checkpointMap[i] & kTileGraphicMask;
        const bool liveCleared = live == 0 || live == kGraphicOpenDoor;
        if (liveCleared && (isKeyGraphic(chk) || isLockedDoorGraphic(chk))) checkpointMap[i] = live;
    }
    for (int k = kHdrKeyCount; k < kHdrKeyCount + kKeyKinds; ++k) checkpointMap[k] = liveMap[k];
}

bool isKeyGraphic(int32_t graphic) {
    return (graphic >= 36 && graphic <= 39) || (graphic >= 44 && graphic <= 46);
}

bool isLockedDoorGraphic(int32_t graphic) {
    return graphic >= kGraphicFirstDoor && graphic < kGraphicFirstDoor + kKeyKinds;
}

bool isSolidAt(int32_t x, int32_t y) {
    const int64_t index = mapCellIndex(liveMap, cellOf(x), cellOf(y));
    if (index < 0) return true;
    // The wall bit first: it answers most asks of the collision loops, which
    // then skip the scan of every actor slot for a platform.
    if (static_cast<uint32_t>(liveMap[index]) & kTileWall) return true;
    return actorPlatformAt(x, y);
}

uint32_t cellAt(int32_t x, int32_t y) {
    const int64_t index = mapCellIndex(liveMap, cellOf(x), cellOf(y));
    if (index < 0) return kTileWall;
    return static_cast<uint32_t>(liveMap[index]);
}

void setCellAt(int32_t x, int32_t y, uint32_t word) {
    const int64_t index = mapCellIndex(liveMap, cellOf(x), cellOf(y));
    if (index < 0) return;
    liveMap[index] = static_cast<int32_t>(word);
}

void clearItemMarker(int32_t x, int32_t y) {
    const int64_t index = mapCellIndex(liveMap, cellOf(x), cellOf(y));
    if (index < 0) return;
    constexpr uint32_t keep = ~(kTileItem | kTileParamMask);
    checkpointMap[index] = static_cast<int32_t>(static_cast<uint32_t>(checkpointMap[index]) & keep);
    pristineMap[index] = static_cast<int32_t>(static_cast<uint32_t>(pristineMap[index]) & keep);
}

int32_t headerWord(int index) {
    if (index == -1) return currentStage;
    if (index < 0 || index >= kMapHeaderWords) return 0;
    return liveMap[index];
}

void setHeaderWord(int index, int32_t value) {
    if (index < 0 || index >= kMapHeaderWords) return;
    liveMap[index] = value;
}

namespace {

int32_t clampToWord(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

// The upper clamp comes last: on a map narrower than ten cells or lower than
// one screen the camera goes negative and the map sits against the right or
// bottom edge of the screen.
void scrollCamera(int64_t dx, int64_t dy, int32_t* outX, int32_t* outY) {
    int64_t x = noScrollX ? 32 : static_cast<int64_t>(liveMap[kHdrCameraX]) + dx;
    int64_t y = noScrollY ? 0 : static_cast<int64_t>(liveMap[kHdrCameraY]) + dy;
    const int64_t maxX = (static_cast<int64_t>(liveMap[kHdrWidth]) - 10) * kCellSize;
    const int64_t maxY = static_cast<int64_t>(liveMap[kHdrHeight]) * kCellSize - 480;
    if (x < 0) x = 0;
    if (x > maxX) x = maxX;
    if (y < 0) y = 0;
    if (y > maxY) y = maxY;
    liveMap[kHdrCameraX] = clampToWord(x);
    liveMap[kHdrCameraY] = clampToWord(y);
    if (outX) *outX = liveMap[kHdrCameraX];
    if (outY) *outY = liveMap[kHdrCameraY];
}

// Markers with a type index outside 1..49 name no actor type and spawn
// nothing. Snow stages (backdrop 1) start with a screenful of flakes.
void spawnMarkedActors() {
    const int32_t width = liveMap[kHdrWidth];
    const int32_t height = liveMap[kHdrHeight];
    for (int32_t row = 0; row < height; ++row) {
        if (mapCellIndex(liveMap, 0, row) < 0) break;
        for (int32_t col = 0; col < width; ++col) {
            const int64_t index = mapCellIndex(liveMap, col, row);
            if (index < 0) break;
            const uint32_t word = static_cast<uint32_t>(liveMap[index]);
            if (!(word & kTileEnemy)) continue;
            const int32_t type = tileParamSigned(word);
            if (type < kFirstType || type > kLastType) continue;
            spawnActor(col * kCellSize + 32, row * kCellSize + 32, type);
        }
    }
    if (backdropStyle() == 1) {
        for (int n = 0; n < 32; ++n) {
            const int32_t ry = randomInt(480);
            const int32_t rx = randomInt(640);
            // The camera word is as the stage file gave it: anywhere.
            spawnDrift(clampToWord(static_cast<int64_t>(liveMap[kHdrCameraX]) + rx),
                       clampToWord(static_cast<int64_t>(liveMap[kHdrCameraY]) + ry), 0x8050, true);
        }
    }
}

int32_t qualifyingSeconds(int stage) {
    if (stage < 0 || stage >= kStageCount) return 0;
    return kQualifyingSeconds[stage];
}

int32_t backdropStyle() { return (liveMap[kHdrStyle] >> 8) & 0xFF; }
