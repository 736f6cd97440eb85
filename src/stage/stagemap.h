// The stage file and tile map: three copies of one 8192-word block (live,
// checkpoint, pristine), cell queries, the camera clamp and actor spawning.
#pragma once

#include <cstdint>

constexpr int kMapWords = 8192;
constexpr int kMapMaxCells = 8175;
constexpr int kCellSize = 64;

enum MapHeader : int {
    kHdrReserved = 0,
    kHdrStyle = 1,
    kHdrWidth = 2,
    kHdrHeight = 3,
    kHdrStartX = 4,
    kHdrStartY = 5,
    kHdrCameraX = 6,
    kHdrCameraY = 7,
    kHdrKeyCount = 8,  // 8..14
    kHdrShake = 15,
};

enum TileBits : uint32_t {
    kTileGraphicMask = 0xFFFF,
    kTileWall = 1u << 16,
    kTileDamage = 1u << 17,
    kTileFake = 1u << 18,
    kTileTint = 1u << 19,
    kTileEnemy = 1u << 20,
    kTileItem = 1u << 21,
    kTileBreak = 1u << 22,
};

constexpr uint32_t kMapEndMarker = 0x50414D45u;  // "EMAP"

extern int32_t liveMap[kMapWords];
extern int32_t checkpointMap[kMapWords];
extern int32_t pristineMap[kMapWords];
extern int32_t currentStage;
extern bool noScrollX;
extern bool noScrollY;

const char* stageFileName(int stage, char* buffer, int size);  // dat/chNN.dat
void clearMaps();
void newMap(int32_t width, int32_t height);
bool loadStage(int stage);
bool saveStage(int stage);
// Loads or saves a stage block from any path (tools).
bool loadStageFile(const char* path, int stageNumber);
bool saveStageFile(const char* path);
bool stageBlockValid(const int32_t* block);
void resetToPristine();
bool restartFromCheckpoint();
void saveCheckpoint();
bool isSolidAt(int32_t x, int32_t y);
uint32_t cellAt(int32_t x, int32_t y);
void setCellAt(int32_t x, int32_t y, uint32_t word);
void clearItemMarker(int32_t x, int32_t y);
int32_t headerWord(int index);
void setHeaderWord(int index, int32_t value);
void scrollCamera(int32_t dx, int32_t dy, int32_t* outX = nullptr, int32_t* outY = nullptr);
void spawnMarkedActors();
int32_t qualifyingSeconds(int stage);
