// What one run of the stage editor keeps from frame to frame, and the
// pieces of the editor shared between its files.
#pragma once

#include <cstdint>

struct EditorState {
    int stage = 0;
    int32_t graphic = 0;      // 0-127: image 1536 + graphic
    int page = 0;             // tile page in the palette: graphics 0-63 or 64-127
    int32_t itemKind = 0;     // parameter byte of painted cells
    int32_t enemyType = 0;    // type index of ENEMY markers, 0-255
    uint32_t attributes = 0;  // attribute bits 16-22 to paint
    bool thumbnail = false;   // map view at a quarter scale
    bool startMode = false;   // clicks place the player start
    bool modified = false;    // changed since the last save; SAVE is live
    bool palette = false;     // the palette screen instead of the map view
    bool askingExit = false;  // EXIT with unsaved changes: the question is up
    int previousButtons = 0;
};

constexpr int kEditorFirstTileImage = 1536;
constexpr int kEditorStartImage = 256;
constexpr int kEditorAttributeButtons = 8;  // seven attributes and EXIT

// Item kinds listed in the palette: the records of the item table before
// its sentinel, eight to a row like the cells a click selects.
int editorItemIconCount();
constexpr int kItemIconsPerRow = 8;

// EXIT with unsaved changes asks first: save and leave, leave without
// saving, or go back to editing. Inclusive pixel ranges, top to bottom.
enum class ExitChoice { SaveAndExit, Discard, KeepEditing };
struct ExitQuestionButton {
    int x1, x2, y1, y2;
    ExitChoice choice;
    const char* label;
};
constexpr ExitQuestionButton kExitQuestionButtons[] = {
    {170, 469, 212, 229, ExitChoice::SaveAndExit, "SAVE AND EXIT"},
    {170, 469, 244, 261, ExitChoice::Discard, "EXIT WITHOUT SAVING"},
    {170, 469, 276, 293, ExitChoice::KeepEditing, "KEEP EDITING"},
};

// The mouse is over one of the map view's buttons (it then neither paints
// nor shows the cell preview).
bool overEditorButton(int mx, int my);

void drawEditorScreen(const EditorState& s, int mx, int my);
