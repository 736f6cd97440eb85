/*
 * Scans a decoded stage block and returns one message for each reason it cannot be played to its
 * end. A single pass over the cells gathers the stage endings, the first key of each kind and the
 * door counts; the messages are built from these afterwards. The start position is then tested by
 * itself against the wall cells.
 */
#include "stage_check.h"

#include <cstdio>

#include "stage/stagemap.h"

namespace {

constexpr int32_t kGoalItem = 5;  // the item kind that ends the stage when taken

// Enemy types whose defeat ends the stage.
constexpr int32_t kBossTypes[] = {10, 18, 20, 23, 32, 34, 39, 46, 47, 49};

bool isBossType(int32_t type) {
    for (int32_t t : kBossTypes)
        if (t == type) return true;
    return false;
}

// Key graphics lie in two separate runs: 36-39 give kinds 0-3 and 44-46 give 4-6, so 45 is kind 5.
// Other graphics give -1.
int keyKind(int32_t graphic) {
    if (graphic >= 36 && graphic <= 39) return graphic - 36;
    if (graphic >= 44 && graphic <= 46) return graphic - 44 + 4;
    return -1;
}

std::string format(const char* pattern, int32_t a, int32_t b = 0, int32_t c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b, c);
    return line;
}

}  // namespace

std::vector<std::string> stageProblems(const int32_t* block) {
    std::vector<std::string> problems;
    // The scan below takes its bounds from the header, so a bad size must return here.
    if (!stageBlockValid(block)) {
        problems.push_back("not a stage the game loads (width or height out of range)");
        return problems;
    }
    const int32_t width = block[kHdrWidth];
    const int32_t height = block[kHdrHeight];
    bool ends = false;
    int keyCell[kKeyKinds], doorCells[kKeyKinds] = {};
    for (int& k : keyCell) k = -1;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            const uint32_t word = static_cast<uint32_t>(block[mapCellIndex(block, col, row)]);
            const int32_t graphic = tileGraphic(word);
            if (graphic == kGraphicGoal) ends = true;
            if ((word & kTileItem) && tileParam(word) == kGoalItem) ends = true;
            if ((word & kTileEnemy) && isBossType(tileParamSigned(word))) ends = true;
            const int kind = keyKind(graphic);
            // Only the first key in row order is kept, as one number: at width 20, column 5 of row
            // 3 is 65, split again by % and / for the message.
            if (kind >= 0 && keyCell[kind] < 0) keyCell[kind] = row * width + col;
            if (graphic >= kGraphicFirstDoor && graphic < kGraphicFirstDoor + kKeyKinds)
                ++doorCells[graphic - kGraphicFirstDoor];
        }
    }
    if (!ends) problems.push_back("no goal, no goal item and no boss: nothing ends the stage");
    // One message per kind, however many keys it has; a door without a key is not reported.
    for (int kind = 0; kind < kKeyKinds; ++kind)
        if (keyCell[kind] >= 0 && doorCells[kind] == 0)
            problems.push_back(format("a key of kind %d (column %d, row %d) but no locked door of its kind", kind,
                                      keyCell[kind] % width, keyCell[kind] / width));

    // The heroine stands with her body centre at startX and her feet on
    // the line startY: the cells just above her feet and at her waist must
    // be open.
    const int32_t x = block[kHdrStartX];
    const int32_t y = block[kHdrStartY];
    // Division rounds toward zero, so a slightly negative x would otherwise land in column 0.
    const int64_t col = x >= 0 ? x / kCellSize : -1;
    bool inside = true;
    // With 64-pixel cells, y = 128 tests 127 and 96, both in row 1, not the floor row 2.
    for (int32_t above : {1, 32}) {
        const int64_t py = static_cast<int64_t>(y) - above;
        const int64_t index = py >= 0 ? mapCellIndex(block, col, py / kCellSize) : -1;
        if (index < 0) {
            inside = false;
            break;
        }
        if (static_cast<uint32_t>(block[index]) & kTileWall) {
            problems.push_back(format("the start (%d, %d) is inside a wall", x, y));
            break;
        }
    }
    if (!inside) problems.push_back(format("the start (%d, %d) is outside the map", x, y));
    return problems;
}
