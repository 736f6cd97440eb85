// Drawing the editor: the palette or the map view, then the controls that
// both screens show (SAVE, the attribute buttons, the map size).
#include <cstdint>

#include "editor/editor_state.h"
#include "particles/item_table.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/text.h"
#include "stage/mapdraw.h"
#include "stage/stagemap.h"

namespace {

constexpr int kArrowLeftImage = 188;
constexpr int kThumbnailImage = 189;
constexpr int kArrowRightImage = 190;
constexpr int kStartModeImage = 191;
constexpr int kArrowDownImage = 222;
constexpr int kArrowUpImage = 223;

const char* const kAttributeLabels[kEditorAttributeButtons] = {
    "WALL", "DAMAGE", "FAKE", "", "ENEMY", "ITEM", "BREAK", "EXIT",  // TINT has no label
};

uint32_t white() { return makeColour(255, 255, 255); }

void drawScaled2(int x, int y, int image) { drawImageRotated(x, y, 2.0f, 0.0f, image); }

// An item kind's picture in its palette cell. A picture larger than the
// cell (the goal item) is shrunk into it, so that no picture reaches into
// the cell of another kind.
void drawItemKindIcon(int kind, int x, int y) {
    const int image = itemImage(kind);
    int w = 0, h = 0;
    if (!imageSize(image, &w, &h) || (w <= 32 && h <= 32)) {
        drawItemIcon(x, y, 4 * kind);
        return;
    }
    drawImageRotated(x + 16, y + 16, 32.0f / static_cast<float>(w > h ? w : h), 0.0f, image);
}

void drawPalette(const EditorState& s, int mx, int my) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            drawImageRotated(16 + 32 * col, 16 + 32 * row, 0.5f, 0.0f,
                             kEditorFirstTileImage + 64 * s.page + 8 * row + col);
    for (int i = 0; i < 4; ++i) {
        setBlend(1, i == s.page ? 255 : 95);
        drawNumber(128 + 32 * i, 272, i, 2, true);
    }
    setBlend(0, 255);
    drawScaled2(144, 336, kArrowRightImage);  // the page toggle
    const int icons = editorItemIconCount();
    for (int k = 0; k < icons; ++k)
        drawItemKindIcon(k, 320 + 32 * (k % kItemIconsPerRow), 32 * (k / kItemIconsPerRow));
    const int sx = (s.itemKind % kItemIconsPerRow) * 32 + 320, sy = (s.itemKind / kItemIconsPerRow) * 32;
    drawBoxOutline(sx, sy, sx + 32, sy + 32, white());
    setBlend(1, 127);
    fillBox(mx / 32 * 32, my / 32 * 32, mx / 32 * 32 + 32, my / 32 * 32 + 32, white());
    setBlend(0, 255);
    drawMarkerPreview(360, 360, s.enemyType);
    setBlend(0, 255);
    drawScaled2(312, 360, kArrowLeftImage);
    drawScaled2(408, 360, kArrowRightImage);
    drawScaled2(360, 312, kArrowUpImage);
    drawScaled2(360, 408, kArrowDownImage);
    drawNumber(400, 400, s.enemyType, 3, true);
}

void drawGridLines(bool thumbnail) {
    const int step = thumbnail ? kCellSize / 4 : kCellSize;
    const uint32_t grey = makeColour(63, 63, 63);
    for (int x = 0; x < kScreenW; x += step) drawLine(x, 0, x, kScreenH, grey);
    for (int y = 0; y < kScreenH; y += step) drawLine(0, y, kScreenW, y, grey);
}

void drawMapView(const EditorState& s, int mx, int my) {
    drawGridLines(s.thumbnail);
    drawMap(s.thumbnail);
    drawStartMarker();
    if (s.attributes) drawAttributeOverlay(s.thumbnail, s.attributes);
    setBlend(1, 255);
    drawScaled2(20, 240, kArrowLeftImage);
    drawScaled2(620, 240, kArrowRightImage);
    drawScaled2(320, 20, kArrowUpImage);
    drawScaled2(320, 460, kArrowDownImage);
    drawScaled2(620, 20, kThumbnailImage);
    drawScaled2(620, 56, kStartModeImage);
    if (overEditorButton(mx, my) || s.thumbnail) return;
    // What a click would put into the cell under the mouse.
    setBlend(1, 127);
    const int cx = mx / kCellSize * kCellSize, cy = my / kCellSize * kCellSize;
    if (s.startMode) drawImage(cx + 8, cy - 16, kEditorStartImage);
    else drawImage(cx, cy, kEditorFirstTileImage + s.graphic);
    drawBoxOutline(cx, cy, cx + kCellSize, cy + kCellSize, white());
}

void drawControls(const EditorState& s) {
    setBlend(1, s.modified ? 255 : 95);
    fillBox(552, 20, 604, 36, makeColour(127, 127, 255));
    drawSmallText(552, 20, "SAVE");
    setBlend(0, 255);
    for (int i = 0; i < kEditorAttributeButtons; ++i) {
        const int y1 = 287 + 24 * i, y2 = 305 + 24 * i;
        const bool selected = i < 7 && (s.attributes & (1u << (16 + i)));
        if (selected) fillBox(3, y1, 79, y2, makeColour(255, 127, 127));
        drawBoxOutline(3, y1, 79, y2, white());
        drawSmallText(4, 288 + 24 * i, kAttributeLabels[i]);
    }
    // Right-aligned like three digits; a fourth shows only for the very wide
    // or tall maps that stage files may hold.
    drawNumber(548, 440, headerWord(kHdrWidth), 4, false);
    drawNumber(548, 456, headerWord(kHdrHeight), 4, false);
}

// Over the dimmed editor: the stage is not saved, and three ways on.
void drawExitQuestion(int mx, int my) {
    setBlend(1, 191);
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
    setBlend(0, 255);
    fillBox(140, 160, 500, 310, makeColour(0, 0, 95));
    drawBoxOutline(140, 160, 500, 310, white());
    drawSmallText(188, 180, "THE STAGE IS NOT SAVED");
    for (const ExitQuestionButton& b : kExitQuestionButtons) {
        const bool over = mx >= b.x1 && mx <= b.x2 && my >= b.y1 && my <= b.y2;
        if (over) fillBox(b.x1, b.y1, b.x2 + 1, b.y2 + 1, makeColour(127, 127, 255));
        drawBoxOutline(b.x1, b.y1, b.x2 + 1, b.y2 + 1, white());
        drawSmallText(b.x1 + 12, b.y1 + 1, b.label);
    }
}

}  // namespace

int editorItemIconCount() {
    int k = 0;
    while (4 * k < kItemTableWords && itemTable[4 * k] >= 0 && k < 8 * kItemIconsPerRow) ++k;
    return k;
}

void drawEditorScreen(const EditorState& s, int mx, int my) {
    setBlend(0, 255);
    resetBright();
    fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 63));
    if (s.palette) drawPalette(s, mx, my);
    else drawMapView(s, mx, my);
    drawControls(s);
    if (s.askingExit) drawExitQuestion(mx, my);
}
