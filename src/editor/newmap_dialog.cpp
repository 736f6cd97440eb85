// The size dialog for a new map. Each step adds 9 columns and 7 rows (one
// screen and a bit); the grid shows the screens chosen. The StageMap holds
// 8175 cells at most, so a step that would pass that cuts the other
// dimension back until the map fits, and the dialog says so.
#include <cstdint>

#include "editor/editor.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/text.h"
#include "stage/stagemap.h"

namespace {

constexpr int kMaxColumns = 32;
constexpr int kMaxRows = 25;

int32_t mapWidthFor(int columns) { return 9 * columns + 2; }
int32_t mapHeightFor(int rows) { return 7 * rows + 1; }

bool fits(int columns, int rows) {
    return static_cast<int64_t>(mapWidthFor(columns)) * mapHeightFor(rows) <= kMapMaxCells;
}

enum class SizeNote { None, RowsCut, ColumnsCut };

struct SizeDialog {
    int columns = 1;
    int rows = 1;
    SizeNote note = SizeNote::None;
    bool done = false;
};

void addColumn(SizeDialog& d) {
    d.columns += 1;
    while (!fits(d.columns, d.rows) && d.rows > 1) {
        d.rows -= 1;
        d.note = SizeNote::RowsCut;
    }
}

void addRow(SizeDialog& d) {
    d.rows += 1;
    while (!fits(d.columns, d.rows) && d.columns > 1) {
        d.columns -= 1;
        d.note = SizeNote::ColumnsCut;
    }
}

void dialogInput(SizeDialog& d, int32_t w) {
    d.note = SizeNote::None;
    if ((w & kInUp) && d.rows > 1) d.rows -= 1;
    if ((w & kInDown) && d.rows < kMaxRows) addRow(d);
    if ((w & kInLeft) && d.columns > 1) d.columns -= 1;
    if ((w & kInRight) && d.columns < kMaxColumns) addColumn(d);
    if (w & kInJump) {
        newMap(mapWidthFor(d.columns), mapHeightFor(d.rows));
        d.done = true;
    }
}

void drawDialog(const SizeDialog& d) {
    const uint32_t white = makeColour(255, 255, 255);
    setBlend(0, 255);
    resetBright();
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 63));
    for (int k = 0; k < d.rows; ++k)
        for (int j = 0; j < d.columns; ++j) {
            const int x = 32 + 16 * j, y = 32 + 12 * k;
            drawBoxOutline(x, y, x + 14, y + 10, white);
        }
    drawNumber(32, 16, d.columns, 2, true);
    drawNumber(4, 32, d.rows, 2, true);

    // The size in cells against what a stage can hold.
    const int32_t width = mapWidthFor(d.columns), height = mapHeightFor(d.rows);
    drawSmallText(32, 352, "MAP");
    drawNumber(80, 352, width, 3, false);
    drawSmallText(136, 352, "X");
    drawNumber(160, 352, height, 3, false);
    drawNumber(32, 376, width * height, 4, false);
    drawSmallText(104, 376, "OF 8175 CELLS");
    if (d.note != SizeNote::None) {
        setBright(255, 255, 127);
        drawSmallText(32, 400, d.note == SizeNote::RowsCut ? "ROWS CUT TO FIT" : "COLUMNS CUT TO FIT");
        resetBright();
    }
}

}  // namespace

int newMapDialog() {
    SizeDialog d;
    int32_t previous = 0;
    for (;;) {
        const int32_t w = readInputWord();
        if (previous == 0 && w != 0) dialogInput(d, w);
        drawDialog(d);
        if (kitProcessMessages() == -1) return -1;
        kitPresent();
        previous = w;
        if (d.done) return 0;
    }
}
