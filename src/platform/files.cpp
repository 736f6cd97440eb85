// Placeholder bodies until this module is written.
#include "platform/files.h"

int32_t writeWholeFile([[maybe_unused]] const std::string& path, [[maybe_unused]] const void* data, [[maybe_unused]] int32_t size) { return -1; }
int32_t fileSize([[maybe_unused]] const std::string& path) { return -1; }
