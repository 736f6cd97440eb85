// The stage editor end to end on the headless backend: a scripted mouse
// paints, marks, places the start and saves; the written stage file is
// compared word for word, and converted to the source text and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/editor_state.h"
#include "menus/timeattack.h"
#include "particles/item_table.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "support/pinned_frames.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWall = 0x10000, kEnemy = 0x100000, kItem = 0x200000;

uint32_t liveCell(int col, int row) {
    return static_cast<uint32_t>(liveMap[kMapHeaderWords + row * liveMap[kHdrWidth] + col]);
}

// A stage file as the editor must write it: the header, the cells, "EMAP".
std::vector<uint8_t> expectedStageFile(int32_t width, int32_t height, std::vector<int32_t> header,
                                       const std::map<int, uint32_t>& cells) {
    std::vector<int32_t> words(kMapHeaderWords + width * height + 1, 0);
    for (size_t i = 0; i < header.size(); ++i) words[i] = header[i];
    words[kHdrWidth] = width;
    words[kHdrHeight] = height;
    for (const auto& [index, word] : cells) words[kMapHeaderWords + index] = static_cast<int32_t>(word);
    words.back() = static_cast<int32_t>(kMapEndMarker);
    return wordsToBytes(words);
}

std::string toolPath() { return std::string(TOVALINE_BINARY_DIR) + "/tools/stagetool/stagetool"; }

// The whole story of a new stage: sized in the dialog, painted with a
// graphic from the second page, WALL, ITEM and item kind 3, one press held
// across three cells, an ENEMY marker placed and another cleared with type
// 0, scrolled, the start placed, saved and left.
TEST_F(EditorTest, NewMapPaintedMarkedAndSavedWritesTheExpectedFile) {
    stagePickedByTest = 5;
    fs::remove(stagePath(5));
    const int64_t dialogEnd = tapPad(0, {kPadRight, kPadDown, kPadDown, kPadJump}) - 1;  // JUMP's frame ends it

    FrameGrabber grab;
    MouseScript m(dialogEnd);
    m.click({200, 150}, kRight);  // palette
    m.click(kPageToggle);         // page 1: graphics 64-127
    m.click(itemCell(3));
    m.click(kEnemyPlus16).clicks(kEnemyPlus1, 2);  // type 18
    const int64_t paletteFrame = m.next();
    m.moveTo({600, 460});
    m.click(tileCell(3, 1));  // graphic 64 + 8 + 3 = 75, back to the map
    m.click(attributeButton(16)).click(attributeButton(21));
    m.click({200, 150});  // cell (3, 2)
    // Pressed on cell (5, 2) and dragged over three more cells.
    m.hold({330, 150}, kLeft, 1).hold({400, 150}, kLeft, 1).hold({460, 220}, kLeft, 1).hold({520, 300}, kLeft, 1);
    m.moveTo({520, 300});
    m.click(attributeButton(20));  // ENEMY
    m.click({200, 150});           // marker on (3, 2), graphic kept
    m.click({100, 400});           // marker on the empty cell (1, 6)
    const int64_t mapFrame = m.next();
    m.moveTo({230, 250});
    m.click({10, 10}, kRight);
    m.click(kEnemyMinus16).clicks(kEnemyMinus1, 2);  // type 0
    m.click(tileCell(0, 0));                          // graphic 64
    m.click({200, 150});  // type 0 clears (3, 2) down to its graphic
    m.click(kScrollRight).click(kScrollDown);  // camera (576, 448)
    m.click(attributeButton(20));              // ENEMY off: WALL and ITEM again
    m.click({100, 100});                       // world (676, 548): cell (10, 8)
    m.click(kStartMode);
    m.click({130, 200});  // start (712, 704)
    m.click(kSave);
    m.click(kExit);
    m.install();
    grab.want(dialogEnd - 1);
    grab.want(paletteFrame);
    grab.want(mapFrame);
    grab.install();

    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_EQ(headlessPumpCount(), m.next() - 2);  // EXIT leaves before its frame is shown
    EXPECT_FALSE(headlessCursorShown());

    const std::vector<uint8_t> expected = expectedStageFile(20, 22, {0, 0, 20, 22, 712, 704, 576, 448},
                                                            {
                                                                {2 * 20 + 3, 75},
                                                                {2 * 20 + 5, 75 | 0x03000000 | kWall | kItem},
                                                                {6 * 20 + 1, kEnemy | 18u << 24},
                                                                {8 * 20 + 10, 64 | 0x03000000 | kWall | kItem},
                                                            });
    const std::vector<uint8_t> written = readBytes(stagePath(5));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), (20u * 22u + 17u) * 4u);

    // The saved stage reads as source text and builds back to the same bytes.
    static int32_t block[kMapWords];
    ASSERT_TRUE(decodeStageBytes(written.data(), written.size(), block));
    const std::string text = formatStageText(block);
    static int32_t reread[kMapWords];
    std::string error;
    ASSERT_TRUE(parseStageText(text, reread, &error)) << error;
    static uint8_t rebuilt[kMapBytes];
    const int32_t size = encodeStageBytes(reread, rebuilt);
    EXPECT_EQ(std::vector<uint8_t>(rebuilt, rebuilt + (size > 0 ? size : 0)), written);
    if (fs::exists(toolPath())) {
        const std::string run = toolPath() + " text " + stagePath(5) + " edited.txt && " + toolPath() +
                                " build edited.txt rebuilt.dat";
        ASSERT_EQ(std::system(run.c_str()), 0);
        EXPECT_EQ(readBytes("rebuilt.dat"), written);
        EXPECT_NE(readBytes("edited.txt").size(), 0u);
    }

    writeFramebufferPng(framePath("editor_size_dialog"), grab.frame(dialogEnd - 1).data());
    writeFramebufferPng(framePath("editor_palette"), grab.frame(paletteFrame).data());
    writeFramebufferPng(framePath("editor_map_new"), grab.frame(mapFrame).data());
}

// SAVE is dim and does nothing (not even paint the cell behind it) until
// something changed; after a save it is dim again.
TEST_F(EditorTest, SaveIsInactiveUntilSomethingChanged) {
    stagePickedByTest = 7;
    const std::vector<uint8_t> original = writeBlankStage(7, 20, 12);

    MouseScript m(0);
    m.click(kSave);
    const int64_t dimFrame = m.next();
    m.moveTo({600, 460});
    m.click(attributeButton(16));
    m.click({200, 150});
    const int64_t liveFrame = m.next();
    m.moveTo({600, 460});
    m.click(kSave);
    const int64_t savedFrame = m.next();
    m.moveTo({600, 460});
    m.click(kSave);  // nothing changed since: the file, taken away meanwhile, stays away
    m.click(kExit);
    // Takes the saved file away once SAVE was clicked, keeping its bytes.
    auto saved = std::make_shared<std::vector<uint8_t>>();
    headlessSetMouseSource([script = m, savedFrame, saved](int64_t pump) {
        if (pump == savedFrame && saved->empty()) {
            *saved = readBytes(stagePath(7));
            fs::remove(stagePath(7));
        }
        return script.at(pump);
    });
    FrameGrabber grab;
    grab.want(dimFrame);
    grab.want(liveFrame);
    grab.want(savedFrame);
    grab.install();

    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_FALSE(fs::exists(stagePath(7)));
    // The saved header has the editor's camera; cell (3, 2) got its WALL,
    // and cell (8, 0) behind the dim SAVE stayed empty.
    static int32_t block[kMapWords];
    ASSERT_TRUE(decodeStageBytes(original.data(), original.size(), block));
    block[kHdrCameraX] = 0;
    block[kHdrCameraY] = 0;
    block[kMapHeaderWords + 2 * 20 + 3] = static_cast<int32_t>(kWall);
    static uint8_t bytes[kMapBytes];
    const int32_t size = encodeStageBytes(block, bytes);
    EXPECT_EQ(*saved, std::vector<uint8_t>(bytes, bytes + size));
    // The bottom-right corner of the SAVE box: full colour only while live.
    const uint32_t saveColour = makeColour(127, 127, 255);
    EXPECT_NE(grab.pixel(dimFrame, 603, 35), saveColour);
    EXPECT_EQ(grab.pixel(liveFrame, 603, 35), saveColour);
    EXPECT_NE(grab.pixel(savedFrame, 603, 35), saveColour);
}

// EXIT with unsaved changes asks first; without changes it leaves at once.
// Each case edits stage 3 (BREAK on cell (3, 2)) unless it says not to,
// clicks EXIT and answers; the file is written only by SAVE AND EXIT.
TEST_F(EditorTest, ExitAsksBeforeDroppingUnsavedChanges) {
    const struct {
        const char* what;
        bool edit;
        std::vector<Point> answers;  // clicked one a frame apart after EXIT
        int rightClicks;             // right clicks before the answers
        bool saved;
        int64_t frames;
    } cases[] = {
        {"nothing edited: leaves at once", false, {}, 0, false, 0},
        {"EXIT WITHOUT SAVING", true, {kDiscard}, 0, false, 6},
        {"SAVE AND EXIT", true, {kSaveAndExit}, 0, true, 6},
        {"KEEP EDITING, then asked again", true, {kKeepEditing, kExit, {600, 400}, kDiscard}, 0, false, 12},
        {"a right click goes back", true, {kExit, kDiscard}, 1, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        stagePickedByTest = 3;
        const std::vector<uint8_t> original = writeContentStage(3, "test_keys_doors");
        ASSERT_FALSE(original.empty());
        MouseScript m(0);
        if (c.edit) m.click(attributeButton(22)).click({200, 150});
        m.click(kExit);
        const int64_t askedFrame = m.next() - 1;
        for (int i = 0; i < c.rightClicks; ++i) m.click({10, 10}, kRight);
        for (Point p : c.answers) m.click(p);
        m.install();
        FrameGrabber grab;
        grab.want(askedFrame);
        grab.install();
        EXPECT_EQ(runStageEditor(), 0);
        EXPECT_EQ(headlessPumpCount(), c.frames);
        EXPECT_EQ(readBytes(stagePath(3)) == original, !c.saved);
        if (c.edit) {
            EXPECT_EQ(liveCell(3, 2), 0x400000u);  // graphic 0, BREAK: edited in memory
        }
        if (c.edit && c.answers.size() == 1 && c.answers[0].y == kDiscard.y) {
            ASSERT_FALSE(grab.frame(askedFrame).empty());
            expectPinnedFrame("editor_exit_question", grab.frame(askedFrame).data(), 0xe6c758bb9e984205ull);
        }
        headlessSetPresentHook(nullptr);
    }
}

// A tap shorter than a frame (the button is up again when the frame reads
// it) still counts, once: it toggles a button and paints a cell.
TEST_F(EditorTest, TapsShorterThanAFrameCountOnce) {
    stagePickedByTest = 3;
    writeBlankStage(3, 20, 12);
    MouseScript m(0);
    m.tap(attributeButton(16)).idle(1);  // WALL on
    m.tap({200, 150}).idle(1);            // paints (3, 2)
    m.tap(kThumbnail).idle(1);            // the overview: clicks only show
    m.click({330, 150});
    m.tap(kThumbnail).idle(1);
    m.tap({400, 150}).idle(1);  // paints (6, 2)
    m.tap(kExit).idle(1).tap(kDiscard);
    m.install();
    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_EQ(liveCell(3, 2), kWall);
    EXPECT_EQ(liveCell(5, 2), 0u);
    EXPECT_EQ(liveCell(6, 2), kWall);
}

// Clicks that must not paint: on a button, in the thumbnail view, and the
// frames after a press while the button is still held.
TEST_F(EditorTest, OnlyFreshPressesOnTheMapViewPaint) {
    stagePickedByTest = 3;
    writeBlankStage(3, 20, 12);
    static int32_t before[kMapWords];
    MouseScript m(0);
    m.click(attributeButton(16));
    m.click(kThumbnail);
    m.click({200, 150}).click({400, 300});  // the overview only shows
    m.click(kScrollDown).click(kScrollUp);  // buttons still work
    m.click(kThumbnail);
    m.hold({130, 130}, kLeft, 6).hold({260, 260}, kLeft, 6);  // one press, held
    m.hold({260, 260}, kLeft | kRight, 3);                     // held: no palette either
    m.moveTo(kExit).click(kExit).click(kDiscard);
    m.install();
    ASSERT_TRUE(loadStage(3));
    std::copy(liveMap, liveMap + kMapWords, before);
    EXPECT_EQ(runStageEditor(), 0);
    for (int i = kMapHeaderWords; i < kMapWords; ++i) {
        const int cell = i - kMapHeaderWords, col = cell % before[kHdrWidth], row = cell / before[kHdrWidth];
        if (col == 2 && row == 2) EXPECT_EQ(static_cast<uint32_t>(liveMap[i]), kWall);
        else EXPECT_EQ(liveMap[i], before[i]) << "cell " << col << "," << row;
    }
}

// Every item-kind icon sits on the cell whose click selects its kind, and
// cells without an icon select nothing.
TEST_F(EditorTest, ItemIconsAreWhereTheirKindsAreSelected) {
    stagePickedByTest = 9;
    writeBlankStage(9, 20, 12);
    const int kinds = editorItemIconCount();
    ASSERT_EQ(kinds, kItemKinds);
    MouseScript m(0);
    m.click(attributeButton(21));
    for (int k = 0; k < kinds; ++k) {
        m.click({10, 10}, kRight).click(itemCell(k));
        if (k == 4) m.click(itemCell(kinds)).click(itemCell(13)).click(itemCell(63));  // empty cells
        m.click(tileCell(0, 0));
        m.click({64 * k + 32, 96});  // cell (k, 1)
    }
    m.click({10, 10}, kRight);
    m.moveTo({600, 460});
    const int64_t paletteFrame = m.next() - 1;
    m.click(tileCell(0, 0)).click(kExit).click(kDiscard);
    m.install();
    FrameGrabber grab;
    grab.want(paletteFrame);
    grab.install();
    EXPECT_EQ(runStageEditor(), 0);
    for (int k = 0; k < kinds; ++k)
        EXPECT_EQ(liveCell(k, 1), static_cast<uint32_t>(k) << 24 | kItem) << "kind " << k;

    // Each icon cell shows that kind's picture and nothing of another: a
    // picture that fits its cell is drawn as the map overlay draws it, a
    // larger one is kept inside its cell, and the row below stays empty.
    const std::vector<uint32_t> shown = grab.frame(paletteFrame);
    ASSERT_FALSE(shown.empty());
    const uint32_t background = makeColour(0, 0, 63);
    auto shownAt = [&](int x, int y) { return shown[static_cast<size_t>(y) * kScreenW + x]; };
    for (int k = 0; k < kinds; ++k) {
        SCOPED_TRACE(k);
        const int x = itemCell(k).x - 16, y = itemCell(k).y - 16;
        int w = 0, h = 0;
        ASSERT_TRUE(imageSize(itemImage(k), &w, &h));
        int drawn = 0;
        for (int yy = y + 1; yy < y + 31; ++yy)
            for (int xx = x + 1; xx < x + 31; ++xx) drawn += shownAt(xx, yy) != background;
        EXPECT_GT(drawn, 0);
        if (w > 32 || h > 32) continue;
        setBlend(0, 255);
        fillBox(x, y, x + 32, y + 32, background);
        drawItemIcon(x, y, 4 * k);
        int differing = 0;
        for (int yy = y + 1; yy < y + 31; ++yy)
            for (int xx = x + 1; xx < x + 31; ++xx) differing += kitFramebuffer()[yy * kScreenW + xx] != shownAt(xx, yy);
        EXPECT_EQ(differing, 0);
    }
    int belowRow = 0;
    for (int yy = 32; yy < 64; ++yy)
        for (int xx = 320; xx < 544; ++xx) belowRow += shownAt(xx, yy) != background;
    EXPECT_EQ(belowRow, 0);
}

// The enemy type arrows step by 1 and 16; below 0 gives 255 and above 255
// gives 0 (not the type modulo 256). Each case goes on from the type the
// last one left; the type is read back from an ENEMY marker it paints.
TEST_F(EditorTest, EnemyTypeArrowsWrapToTheOtherEnd) {
    stagePickedByTest = 9;
    writeBlankStage(9, 20, 12);
    const struct {
        std::vector<Point> steps;
        uint32_t type;
    } cases[] = {
        {{kEnemyMinus1}, 255},                                  // 0 - 1
        {{kEnemyMinus16}, 239},                                 // 255 - 16
        {{kEnemyPlus16, kEnemyPlus1}, 0},                       // 255, 256 -> 0 (paints no marker)
        {{kEnemyPlus1}, 1},                                     //
        {{kEnemyPlus16, kEnemyMinus16, kEnemyMinus16}, 255},    // 17, 1, -15 -> 255
        {{kEnemyPlus16, kEnemyPlus1}, 1},                       // 271 -> 0, 1
        {{{296, 360}, {312, 344}, {328, 360}, {312, 376}}, 1},  // the arrow square's edges are outside it
    };
    MouseScript m(0);
    m.click(attributeButton(20));
    int col = 0;
    for (const auto& c : cases) {
        m.click({10, 10}, kRight);
        for (Point p : c.steps) m.click(p);
        m.click(tileCell(0, 0));
        m.click({64 * col++ + 32, 160});  // row 2
    }
    m.click(kExit).click(kDiscard);
    m.install();
    EXPECT_EQ(runStageEditor(), 0);
    for (int i = 0; i < col; ++i) {
        const uint32_t t = cases[i].type;
        EXPECT_EQ(liveCell(i, 2), t ? (kEnemy | t << 24) : 0u) << "case " << i;
    }
}

TEST(EditorInSquare, StrictOnEverySide) {
    const struct {
        int px, py;
        bool inside;
    } cases[] = {{312, 360, true}, {297, 345, true}, {327, 375, true}, {296, 360, false},
                 {328, 360, false}, {312, 344, false}, {312, 376, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(inSquare(c.px, c.py, 312, 360, 16), c.inside) << c.px << "," << c.py;
}

// A closed window ends the editor with -1 from each of its screens; a
// backed-out picker leaves with 0 before anything is shown.
TEST_F(EditorTest, ClosedWindowAndBackedOutPicker) {
    const struct {
        const char* name;
        bool file;
        bool openPalette;
        int64_t closeAt;
    } cases[] = {{"size dialog", false, false, 3}, {"map view", true, false, 3}, {"palette", true, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headlessReset();
        headlessCloseAtPump(c.closeAt);
        stagePickedByTest = 11;
        fs::remove(stagePath(11));
        if (c.file) writeBlankStage(11, 20, 12);
        MouseScript m(0);
        if (c.openPalette) m.click({10, 10}, kRight);
        m.install();
        EXPECT_EQ(runStageEditor(), -1);
        EXPECT_EQ(headlessPumpCount(), c.closeAt + 1);
    }
    headlessReset();
    stagePickedByTest = -1;
    clearMaps();
    liveMap[kHdrWidth] = 99;
    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_EQ(headlessPumpCount(), 0);
    EXPECT_EQ(liveMap[kHdrWidth], 99);
}

// The game's own picker (the time-attack menu) chooses the stage to edit;
// backing out of it leaves the editor before it shows anything.
TEST_F(EditorTest, TheTimeAttackMenuPicksTheStage) {
    restoreStageEditorScreens();
    setConfigWord(kCfgClearedBits, 1);  // area 1 of ETUDE
    resetTimeAttackCursor();
    kitShowCursor(false);  // as the game starts
    writeContentStage(1, "test_keys_doors");
    tapPad(0, {kPadDown, kPadJump, kPadJump});  // "AREA 1B"
    // EXIT is pressed in the frame after the editor first shows the cursor.
    int64_t shownAt = -1;
    headlessSetMouseSource([&shownAt](int64_t pump) {
        if (headlessCursorShown() && shownAt < 0) shownAt = pump;
        return HeadlessMouse{kExit.x, kExit.y, shownAt >= 0 && pump > shownAt ? kLeft : 0};
    });
    bool cursorWhileEditing = false;
    headlessSetPresentHook([&](const uint32_t*) { cursorWhileEditing |= headlessCursorShown(); });
    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_EQ(currentStage, 1);
    EXPECT_TRUE(cursorWhileEditing);
    EXPECT_FALSE(headlessCursorShown());
    headlessSetPresentHook(nullptr);

    headlessReset();
    kitShowCursor(false);
    resetTimeAttackCursor();
    pad.clear();
    tapPad(0, {kPadAttack});
    headlessSetPadSource([this](int64_t pump) { return pad.count(pump) ? pad[pump] : 0u; });
    clearMaps();
    liveMap[kHdrWidth] = 99;
    EXPECT_EQ(runStageEditor(), 0);
    EXPECT_EQ(liveMap[kHdrWidth], 99);
    EXPECT_FALSE(headlessCursorShown());
}

// In 30 fps mode the editor still draws the map every frame, whichever
// frame of the alternation the screen before it ended on.
TEST_F(EditorTest, TheMapIsDrawnEveryFrameInThirtyFpsMode) {
    stagePickedByTest = 2;
    writeContentStage(2, "test_keys_doors");
    std::vector<uint32_t> shown[2];
    for (int mode = 0; mode < 2; ++mode) {
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        setConfigWord(kCfgFrameRate, mode);
        frameClock.frameCount = mode;
        frameClock.skipParity = mode;  // the last frame before was a skipped one
        MouseScript m(0);
        m.moveTo({600, 460}, 2).click(kExit);
        m.install();
        FrameGrabber grab;
        grab.want(1);
        grab.install();
        EXPECT_EQ(runStageEditor(), 0);
        shown[mode] = grab.frame(1);
        headlessSetPresentHook(nullptr);
    }
    EXPECT_EQ(shown[1], shown[0]);
}

// The map view of a stage with keys, doors, items and enemies, with the
// attribute overlays on, and the thumbnail: pictures to look at.
// The map view with the attribute overlay, the enemy markers, the start
// marker and the thumbnail, pinned whole.
TEST_F(EditorTest, MapViewsArePinned) {
    stagePickedByTest = 2;
    writeContentStage(2, "test_keys_doors");
    MouseScript m(0);
    m.click(attributeButton(16)).click(attributeButton(21)).click(attributeButton(22));
    m.moveTo({200, 280});
    const int64_t overlayFrame = m.next() - 1;
    m.click(attributeButton(16)).click(attributeButton(21)).click(attributeButton(22));
    m.click(attributeButton(20));
    m.moveTo({330, 150});
    const int64_t enemyFrame = m.next() - 1;
    m.click(kStartMode);
    m.moveTo({460, 220});
    const int64_t startFrame = m.next() - 1;
    m.click(kThumbnail);
    const int64_t thumbFrame = m.next() - 1;
    m.click(kExit);
    m.install();
    FrameGrabber grab;
    for (int64_t f : {overlayFrame, enemyFrame, startFrame, thumbFrame}) grab.want(f);
    grab.install();
    EXPECT_EQ(runStageEditor(), 0);
    const struct {
        int64_t frame;
        const char* name;
        uint64_t hash;
    } pins[] = {{overlayFrame, "editor_map_overlay", 0x6f97681b9fade735ull},
                {enemyFrame, "editor_map_enemies", 0x8a6cb95f176fc831ull},
                {startFrame, "editor_map_start", 0x1a08f39805925c9full},
                {thumbFrame, "editor_map_thumbnail", 0x11b6b69ac82585f3ull}};
    for (const auto& pin : pins) {
        ASSERT_FALSE(grab.frame(pin.frame).empty()) << pin.name;
        expectPinnedFrame(pin.name, grab.frame(pin.frame).data(), pin.hash);
    }
}

}  // namespace
}  // namespace editortest
