// Placeholder bodies until this module is written.
#include "app/config.h"

int32_t lastAccountMs{};
int32_t playPeriodStart{};
int32_t configWord([[maybe_unused]] int index) { return -1; }
void setConfigWord([[maybe_unused]] int index, [[maybe_unused]] int32_t value) {}
int32_t* configRecord() { return nullptr; }
void setConfigDefaults([[maybe_unused]] bool windowed) {}
int loadConfiguration() { return -1; }
int saveConfiguration() { return -1; }
void sanitiseConfiguration() {}
void beginPlayPeriod() {}
void accountPlayTime() {}
bool knightmareOffered() { return false; }
