// Whole-file writes and size queries.
#pragma once

#include <cstdint>
#include <string>

// Makes an existing file writable by its owner, then replaces it with the
// block: written to a temporary file beside it and renamed over it, so the
// old file stays whole when the write fails. Returns size, or -1.
int32_t writeWholeFile(const std::string& path, const void* data, int32_t size);
// Size in bytes of an existing file, or -1.
int32_t fileSize(const std::string& path);
