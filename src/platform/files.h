// Whole-file reads and writes, and size queries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Makes an existing file writable by its owner, then replaces it with the
// block: written to a temporary file of this process beside it, flushed to
// the disk and renamed over it, so the old file stays whole when the write
// fails or the power goes. A symbolic link is written through to the file
// it points to. Returns size, or -1.
int32_t writeWholeFile(const std::string& path, const void* data, int32_t size);
// Reads the whole file into *bytes; false when it cannot be opened or
// holds more than maxBytes.
bool readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes);
// Size in bytes of an existing file, or -1.
int32_t fileSize(const std::string& path);

// The game's files store 32-bit words little-endian, whatever machine wrote
// them. Reading takes byteCount bytes into (byteCount + 3) / 4 words; a
// last word the bytes end inside gets only its low bytes, the rest zero.
void wordsToLittleEndian(const int32_t* words, size_t count, uint8_t* bytes);
void wordsFromLittleEndian(const uint8_t* bytes, size_t byteCount, int32_t* words);
