// Helpers for the stage tests: maps built in code, stage files written as
// bytes, the test stages of content/stages, and snapshots of the three map
// copies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stage/stagemap.h"
#include "stage/stagetext.h"

namespace stest {

// Header words 0-15 followed by the cells, as the game reads them.
inline std::vector<uint8_t> stageBytes(const std::vector<int32_t>& words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * b)));
    return bytes;
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A header of a w x h map with the given style word, start and camera.
inline std::vector<int32_t> header(int32_t w, int32_t h, int32_t style = 0) {
    std::vector<int32_t> words(kMapHeaderWords, 0);
    words[kHdrStyle] = style;
    words[kHdrWidth] = w;
    words[kHdrHeight] = h;
    return words;
}

// Puts a w x h map of empty cells into all three copies, as a load would.
inline void installMap(int32_t w, int32_t h, int32_t style = 0) {
    clearMaps();
    liveMap[kHdrWidth] = w;
    liveMap[kHdrHeight] = h;
    liveMap[kHdrStyle] = style;
    std::memcpy(checkpointMap, liveMap, sizeof liveMap);
    std::memcpy(pristineMap, liveMap, sizeof liveMap);
    currentStage = 0;
}

// Sets a cell in all three copies.
inline void putCell(int32_t col, int32_t row, uint32_t word) {
    const int64_t i = mapCellIndex(liveMap, col, row);
    if (i < 0) return;
    liveMap[i] = checkpointMap[i] = pristineMap[i] = static_cast<int32_t>(word);
}

inline uint32_t liveCell(int32_t col, int32_t row) {
    const int64_t i = mapCellIndex(liveMap, col, row);
    return i < 0 ? 0xDEADDEADu : static_cast<uint32_t>(liveMap[i]);
}

struct MapSnapshot {
    std::vector<int32_t> live, checkpoint, pristine;
    int32_t stage;
    bool scrollX, scrollY;
    bool operator==(const MapSnapshot&) const = default;
};

inline MapSnapshot snapshot() {
    return {std::vector<int32_t>(liveMap, liveMap + kMapWords),
            std::vector<int32_t>(checkpointMap, checkpointMap + kMapWords),
            std::vector<int32_t>(pristineMap, pristineMap + kMapWords),
            currentStage,
            noScrollX,
            noScrollY};
}

inline std::string sourceStagePath(const std::string& name) {
    return std::string(TOVALINE_SOURCE_DIR) + "/content/stages/" + name + ".txt";
}

// Reads a test stage of content/stages into the three copies.
inline bool installSourceStage(const std::string& name, std::string* error = nullptr) {
    static int32_t block[kMapWords];
    if (!parseStageText(readText(sourceStagePath(name)), block, error)) return false;
    clearMaps();
    std::memcpy(liveMap, block, sizeof liveMap);
    std::memcpy(checkpointMap, block, sizeof liveMap);
    std::memcpy(pristineMap, block, sizeof liveMap);
    currentStage = 0;
    return true;
}

}  // namespace stest
