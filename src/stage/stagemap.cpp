// Placeholder bodies until this module is written.
#include "stage/stagemap.h"

int32_t liveMap[kMapWords]{};
int32_t checkpointMap[kMapWords]{};
int32_t pristineMap[kMapWords]{};
int32_t currentStage{};
bool noScrollX{};
bool noScrollY{};
const char* stageFileName([[maybe_unused]] int stage, [[maybe_unused]] char* buffer, [[maybe_unused]] int size) { return nullptr; }
void clearMaps() {}
void newMap([[maybe_unused]] int32_t width, [[maybe_unused]] int32_t height) {}
bool loadStage([[maybe_unused]] int stage) { return false; }
bool saveStage([[maybe_unused]] int stage) { return false; }
bool loadStageFile([[maybe_unused]] const char* path, [[maybe_unused]] int stageNumber) { return false; }
bool saveStageFile([[maybe_unused]] const char* path) { return false; }
bool stageBlockValid([[maybe_unused]] const int32_t* block) { return false; }
void resetToPristine() {}
bool restartFromCheckpoint() { return false; }
void saveCheckpoint() {}
bool isSolidAt([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y) { return false; }
uint32_t cellAt([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y) { return 0; }
void setCellAt([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y, [[maybe_unused]] uint32_t word) {}
void clearItemMarker([[maybe_unused]] int32_t x, [[maybe_unused]] int32_t y) {}
int32_t headerWord([[maybe_unused]] int index) { return -1; }
void setHeaderWord([[maybe_unused]] int index, [[maybe_unused]] int32_t value) {}
void scrollCamera([[maybe_unused]] int32_t dx, [[maybe_unused]] int32_t dy, [[maybe_unused]] int32_t* outX, [[maybe_unused]] int32_t* outY) {}
void spawnMarkedActors() {}
int32_t qualifyingSeconds([[maybe_unused]] int stage) { return -1; }
