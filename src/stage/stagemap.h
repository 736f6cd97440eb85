// The stage file and tile map: three copies of one 8192-word block (live,
// checkpoint, pristine), cell queries, the camera clamp and actor spawning.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMapWords = 8192;
constexpr int kMapMaxCells = 8175;
constexpr int kCellSize = 64;
constexpr int kMapHeaderWords = 16;
constexpr int kMapBytes = kMapWords * 4;
constexpr int kKeyKinds = 7;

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
    kTileUnused = 1u << 23,
    kTileParamMask = 0xFF000000u,
};

// Graphics that carry a rule.
constexpr int32_t kGraphicFlame = 1;
constexpr int32_t kGraphicCheckpoint = 7;
constexpr int32_t kGraphicOpenDoor = 48;
constexpr int32_t kGraphicFirstDoor = 56;  // locked doors 56..62, kinds 0..6
constexpr int32_t kGraphicGoal = 63;
bool isKeyGraphic(int32_t graphic);        // 36..39, 44..46
bool isLockedDoorGraphic(int32_t graphic); // 56..62

inline int32_t tileGraphic(uint32_t word) { return static_cast<int32_t>(word & kTileGraphicMask); }
inline int32_t tileParam(uint32_t word) { return static_cast<int32_t>(word >> 24); }  // 0..255
inline int32_t tileParamSigned(uint32_t word) { return static_cast<int8_t>(word >> 24); }  // enemy type index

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
// Width and height at least 1 and at most kMapMaxCells cells.
bool stageBlockValid(const int32_t* block);
// Word index of cell (col, row) of a block, or -1 outside the map or the block.
int64_t mapCellIndex(const int32_t* block, int64_t col, int64_t row);
// Stage file bytes (little-endian words, only the first kMapBytes used) to a
// whole zero-padded block; false when the header is refused.
bool decodeStageBytes(const uint8_t* data, size_t size, int32_t* block);
// Stores the end marker in the block and writes words 0..16+w*h to out
// (kMapBytes long); returns the byte count, or -1 for a refused header.
int32_t encodeStageBytes(int32_t* block, uint8_t* out);
void resetToPristine();
bool restartFromCheckpoint();
void saveCheckpoint();
bool isSolidAt(int32_t x, int32_t y);
uint32_t cellAt(int32_t x, int32_t y);
void setCellAt(int32_t x, int32_t y, uint32_t word);
void clearItemMarker(int32_t x, int32_t y);
int32_t headerWord(int index);
void setHeaderWord(int index, int32_t value);
void scrollCamera(int64_t dx, int64_t dy, int32_t* outX = nullptr, int32_t* outY = nullptr);
void spawnMarkedActors();
int32_t qualifyingSeconds(int stage);
int32_t backdropStyle();  // bits 8-15 of the style word
