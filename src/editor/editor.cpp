// The stage editor: pick a stage (or size a new map), then paint the live
// map with the mouse. Every action needs a fresh press: nothing happens in a
// frame whose previous frame had a button held, so holding the button while
// moving paints one cell only. Only SAVE writes the stage file.
#include "editor/editor.h"

#include <cstdint>

#include "editor/editor_state.h"
#include "menus/timeattack.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kEnemyTypes = 256;

constexpr StageEditorScreens kGameScreens = {runStagePicker};

int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum < INT32_MIN) return INT32_MIN;
    if (sum > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(sum);
}

// --- Map view buttons ---------------------------------------------------

enum class EditorAction { Continue, Leave };

using ButtonAction = EditorAction (*)(EditorState& s, int arg);

EditorAction scrollUp(EditorState&, int) { scrollCamera(0, -448); return EditorAction::Continue; }
EditorAction scrollDown(EditorState&, int) { scrollCamera(0, 448); return EditorAction::Continue; }
EditorAction scrollRight(EditorState&, int) { scrollCamera(576, 0); return EditorAction::Continue; }
EditorAction scrollLeft(EditorState&, int) { scrollCamera(-576, 0); return EditorAction::Continue; }

EditorAction toggleThumbnail(EditorState& s, int) {
    s.thumbnail = !s.thumbnail;
    return EditorAction::Continue;
}

EditorAction toggleStartMode(EditorState& s, int) {
    s.startMode = !s.startMode;
    return EditorAction::Continue;
}

// A failed save is not reported; the change counts as saved either way.
EditorAction saveMap(EditorState& s, int) {
    if (!s.modified) return EditorAction::Continue;  // dim until something changed
    saveStage(s.stage);
    s.modified = false;
    return EditorAction::Continue;
}

EditorAction toggleAttribute(EditorState& s, int bit) {
    s.attributes ^= 1u << bit;
    return EditorAction::Continue;
}

// Unsaved changes are the player's work: leaving with them asks first.
EditorAction leaveEditor(EditorState& s, int) {
    if (!s.modified) return EditorAction::Leave;
    s.askingExit = true;
    return EditorAction::Continue;
}

// Inclusive pixel ranges. The dim SAVE button still counts as a button, so
// a click on it never paints the cell behind it.
struct EditorButton {
    int x1, x2, y1, y2;
    ButtonAction action;
    int arg;
};

constexpr EditorButton kButtons[] = {
    {304, 335, 4, 35, scrollUp, 0},
    {304, 335, 444, 475, scrollDown, 0},
    {604, 635, 224, 255, scrollRight, 0},
    {4, 35, 224, 255, scrollLeft, 0},
    {604, 635, 4, 35, toggleThumbnail, 0},
    {604, 635, 40, 71, toggleStartMode, 0},
    {552, 603, 20, 35, saveMap, 0},
    {4, 77, 288, 303, toggleAttribute, 16},  // WALL
    {4, 77, 312, 327, toggleAttribute, 17},  // DAMAGE
    {4, 77, 336, 351, toggleAttribute, 18},  // FAKE
    {4, 77, 360, 375, toggleAttribute, 19},  // TINT
    {4, 77, 384, 399, toggleAttribute, 20},  // ENEMY
    {4, 77, 408, 423, toggleAttribute, 21},  // ITEM
    {4, 77, 432, 447, toggleAttribute, 22},  // BREAK
    {4, 77, 456, 471, leaveEditor, 0},       // EXIT
};

bool insideButton(const EditorButton& b, int mx, int my) {
    return mx >= b.x1 && mx <= b.x2 && my >= b.y1 && my <= b.y2;
}

// An ENEMY marker keeps the cell's graphic and replaces its attributes;
// type 0 removes the marker (and every other attribute) instead.
uint32_t paintedWord(const EditorState& s, int32_t x, int32_t y) {
    if (s.attributes & kTileEnemy) {
        const uint32_t keep = cellAt(x, y) & kTileGraphicMask;
        if (s.enemyType > 0) return keep | kTileEnemy | static_cast<uint32_t>(s.enemyType) << 24;
        return keep;
    }
    return static_cast<uint32_t>(s.graphic) | static_cast<uint32_t>(s.itemKind) << 24 | s.attributes;
}

// The start stands 8 pixels into the cell, feet on its bottom edge.
void placeStart(int mx, int my) {
    setHeaderWord(kHdrStartX, saturatingAdd((mx / kCellSize) * kCellSize + 8, headerWord(kHdrCameraX)));
    setHeaderWord(kHdrStartY, saturatingAdd(headerWord(kHdrCameraY), (my / kCellSize) * kCellSize + kCellSize));
}

EditorAction mapViewInput(EditorState& s, int buttons, int mx, int my) {
    const bool over = overEditorButton(mx, my);
    if (buttons & kLeftButton) {
        for (const EditorButton& b : kButtons) {
            if (!insideButton(b, mx, my)) continue;
            if (b.action(s, b.arg) == EditorAction::Leave) return EditorAction::Leave;
        }
    }
    if (!over && !s.thumbnail && (buttons & kLeftButton)) {
        if (s.startMode) {
            placeStart(mx, my);
        } else {
            const int32_t x = saturatingAdd(mx, headerWord(kHdrCameraX));
            const int32_t y = saturatingAdd(my, headerWord(kHdrCameraY));
            setCellAt(x, y, paintedWord(s, x, y));
        }
        s.modified = true;
    }
    if (buttons & kRightButton) s.palette = true;
    return EditorAction::Continue;
}

// --- The question before leaving unsaved changes ------------------------

// A right click is the same as KEEP EDITING; a click outside the buttons
// does nothing.
EditorAction exitQuestionInput(EditorState& s, int buttons, int mx, int my) {
    if (buttons & kRightButton) {
        s.askingExit = false;
        return EditorAction::Continue;
    }
    if (!(buttons & kLeftButton)) return EditorAction::Continue;
    for (const ExitQuestionButton& b : kExitQuestionButtons) {
        if (mx < b.x1 || mx > b.x2 || my < b.y1 || my > b.y2) continue;
        s.askingExit = false;
        switch (b.choice) {
            case ExitChoice::SaveAndExit: saveMap(s, 0); return EditorAction::Leave;
            case ExitChoice::Discard: return EditorAction::Leave;
            case ExitChoice::KeepEditing: return EditorAction::Continue;
        }
    }
    return EditorAction::Continue;
}

// --- Palette ------------------------------------------------------------

void paletteInput(EditorState& s, int buttons, int mx, int my) {
    if (!(buttons & kLeftButton)) return;
    if (mx < 256 && my < 256) {
        s.graphic = mx / 32 + 8 * (my / 32) + 64 * s.page;
        s.palette = false;
        return;
    }
    // Only cells that show an icon select a kind: the icon seen is the kind
    // painted.
    if (mx >= 320 && mx <= 575 && my < 256) {
        const int kind = kItemIconsPerRow * (my / 32) + (mx - 320) / 32;
        if (kind < editorItemIconCount()) s.itemKind = kind;
    }
    const struct {
        int cx, cy, step;
    } arrows[] = {{312, 360, -1}, {408, 360, 1}, {360, 312, -16}, {360, 408, 16}};
    for (const auto& a : arrows)
        if (inSquare(mx, my, a.cx, a.cy, 16)) s.enemyType += a.step;
    if (s.enemyType < 0) s.enemyType = kEnemyTypes - 1;
    if (s.enemyType >= kEnemyTypes) s.enemyType = 0;
    if (mx >= 128 && mx <= 159 && my >= 320 && my <= 351) s.page = 1 - s.page;
}

}  // namespace

StageEditorScreens stageEditorScreens = kGameScreens;

void restoreStageEditorScreens() { stageEditorScreens = kGameScreens; }

bool inSquare(int px, int py, int cx, int cy, int r) {
    const int64_t x = px, y = py;
    return int64_t{cx} - r < x && x < int64_t{cx} + r && int64_t{cy} - r < y && y < int64_t{cy} + r;
}

bool overEditorButton(int mx, int my) {
    for (const EditorButton& b : kButtons)
        if (insideButton(b, mx, my)) return true;
    return false;
}

int runStageEditor() {
    const int picked = stageEditorScreens.picker();
    if (picked < 0) return 0;
    EditorState s;
    s.stage = picked;
    stopMusic();
    if (!loadStage(s.stage)) {
        if (newMapDialog() == -1) return -1;
    }
    kitShowCursor(true);
    // The map is drawn every frame here, whatever frame the last screen's
    // 30 fps alternation stopped on.
    resetFrameClock();
    setHeaderWord(kHdrCameraX, 0);
    setHeaderWord(kHdrCameraY, 0);
    for (;;) {
        const int buttons = kitMouseButtons();
        int mx = 0, my = 0;
        kitMouse(&mx, &my);
        if (s.previousButtons == 0) {
            EditorAction action = EditorAction::Continue;
            if (s.askingExit) action = exitQuestionInput(s, buttons, mx, my);
            else if (s.palette) paletteInput(s, buttons, mx, my);
            else action = mapViewInput(s, buttons, mx, my);
            if (action == EditorAction::Leave) {
                kitShowCursor(false);
                return 0;
            }
        }
        drawEditorScreen(s, mx, my);
        if (kitProcessMessages() == -1) return -1;
        kitPresent();
        s.previousButtons = buttons;
    }
}
