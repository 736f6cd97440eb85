// The entry screen. A top menu (START GAME, REGIST NEU ENTRY, EXPURGATE
// ENTRY) over the three entries: JUMP steps from the menu into the entry
// list and then acts on the entry; ATTACK steps back a level and leaves the
// screen from the top. Creating an entry asks for the difficulty and then a
// name on a 7 x 4 grid of letters with a delete and an end cell.
#include "menus/entry.h"

#include "actors/trig.h"
#include "app/config.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "stage/stagemap.h"

namespace {

// The values double as text offsets: while an entry is being created or renamed, drawScreen shows
// kPromptText + entryMode, which is 74 for picking the entry, 75 for the difficulty and 76 for the
// name. Renumbering them would change the prompts.
enum EntryMode : int { kModeNone = 0, kModeDifficulty = 1, kModeName = 2 };

constexpr int kGridColumns = 7;
constexpr int kGridRows = 4;
constexpr int kLetterCells = 26;
constexpr int kDeleteCell = 26;
constexpr int kEndCell = 27;
constexpr int kLargeLetterImage = 224;  // + letter 0-25; 250, 251 the delete and end glyphs
constexpr int kBackdropImage = 50;
constexpr int kStageLetterImage = 193;  // small-font "A".."D"
constexpr int kFadeFrames = 32;
constexpr int32_t kDefaultName[kNameLetters] = {13, 0, 12, 4, 11, 4, 18, 18};  // NAMELESS
constexpr int kMenuHelpText = 89;
constexpr int kPromptText = 74;
constexpr int kDifficultyHelpText = 92;
constexpr int kFirstActionText = 25;
constexpr int kFirstDifficultyText = 28;

// State of one visit to the screen. entryMode leaves kModeNone only while entryFocus is set and
// the top-menu item is 1, and both ways out of a mode clear entryFocus with it.
struct EntryScreen {
    int a = 0;                  // top-menu item
    int b = 0;                  // entry cursor
    bool entryFocus = false;    // the cursor is in the entry list
    int entryMode = kModeNone;
    int f = 0;                  // difficulty being chosen
    // Runs from 0 to kNameLetters; 8 means the name is full and no further letter is taken.
    int c = 0;                  // name position
    int g = 6;                  // grid column and row: start on the end cell
    int h = 3;
    int boxShrink = 0;
    // Negative while fading in, 0 while input is accepted, positive while fading out. Starting at
    // -32, it reaches 0 after 32 frames.
    int transition = -kFadeFrames;
    int32_t n = 0;              // frame counter for the backdrop's colour cycle
    int result = 0;
    int32_t previous = 0;
    int difficulties = 2;       // KNIGHTMARE joins the list once unlocked
};

// The second addition handles a step below zero: -1 % 7 is -1 in C++, and adding 7 gives 6, the
// last column.
int wrap(int v, int count) { return ((v % count) + count) % count; }

int32_t progressOf(int e) { return configWord(entryProgressWord(e)); }

// The range check protects the neighbouring words: position 8 of an entry's name would be its
// progress word.
void setNameLetter(int e, int k, int32_t value) {
    if (k >= 0 && k < kNameLetters) setConfigWord(entryNameWord(e, k), value);
}

// Positions before the first empty one: where a rename continues typing.
int nameLength(int e) {
    // A name using all eight positions gives 8, so a rename of it begins with the name full and
    // only the delete and end cells respond.
    int k = 0;
    while (k < kNameLetters && configWord(entryNameWord(e, k)) >= 0) ++k;
    return k;
}

// Serves both the delete cell and ATTACK during name entry. At position 0 the cursor stays put and
// that position is simply emptied again.
void deleteLetter(EntryScreen& s) {
    playEffect(6);
    if (s.c > 0) s.c -= 1;
    setNameLetter(s.b, s.c, -1);
}

// Only the innermost open level moves: letter grid, then difficulty list, then entry list, then
// top menu. The caller lets it run only when the previous frame's word was zero, so a held
// direction gives one step.
void moveCursors(EntryScreen& s, int32_t w) {
    const int up = (w & kInUp) ? -1 : 0;
    const int down = (w & kInDown) ? 1 : 0;
    const int left = (w & kInLeft) ? -1 : 0;
    const int right = (w & kInRight) ? 1 : 0;
    if (s.entryMode == kModeName) {
        if (up) { playEffect(5); s.h = wrap(s.h - 1, kGridRows); }
        if (down) { playEffect(5); s.h = wrap(s.h + 1, kGridRows); }
        if (left) { playEffect(5); s.g = wrap(s.g - 1, kGridColumns); }
        if (right) { playEffect(5); s.g = wrap(s.g + 1, kGridColumns); }
    } else if (s.entryMode == kModeDifficulty) {
        if (up) { playEffect(5); s.f = wrap(s.f - 1, s.difficulties); }
        if (down) { playEffect(5); s.f = wrap(s.f + 1, s.difficulties); }
    } else if (s.entryFocus) {
        if (up) { playEffect(5); s.b = wrap(s.b - 1, kEntryCount); }
        if (down) { playEffect(5); s.b = wrap(s.b + 1, kEntryCount); }
    } else {
        // Restarts the highlight animation. At 20 the box is 20 pixels wider on each side with its
        // top and bottom edges crossed, and it settles into shape as the main loop counts down to
        // 0.
        if (up) { playEffect(5); s.a = wrap(s.a - 1, 3); s.boxShrink = 20; }
        if (down) { playEffect(5); s.a = wrap(s.a + 1, 3); s.boxShrink = 20; }
    }
}

// Handles one JUMP release in the entry list for the create-or-rename item; each call advances by
// one stage or acts on one grid cell.
void createOrRename(EntryScreen& s) {
    if (s.entryMode == kModeNone) {
        playEffect(9);
        // An entry with progress goes straight to its name, so renaming never touches its
        // difficulty, progress or play count.
        if (progressOf(s.b) <= 0) {
            s.entryMode = kModeDifficulty;
        } else {
            s.c = nameLength(s.b);
            s.entryMode = kModeName;
        }
        return;
    }
    if (s.entryMode == kModeDifficulty) {
        // Empty positions must be -1 because 0 is the letter A, and a deleted entry has zeros
        // here. From this point the entry exists, since its progress word becomes positive before
        // any letter is typed.
        for (int k = 0; k < kNameLetters; ++k) setNameLetter(s.b, k, -1);
        setConfigWord(entryPlaysWord(s.b), 0);
        setConfigWord(entryProgressWord(s.b), newEntryProgress(s.f));
        s.c = 0;
        s.entryMode = kModeName;
        return;
    }
    // Cells are numbered row by row: the starting cursor at column 6, row 3 gives 7 * 3 + 6 = 27,
    // the end cell.
    const int k = kGridColumns * s.h + s.g;
    if (s.c < kNameLetters && k < kLetterCells) {
        playEffect(8);
        setNameLetter(s.b, s.c, k);
        sparkBurst(24 * s.c + 128, 64 * (s.b + 1), 16, 256, 0x8040);
        s.c += 1;
        // After the eighth letter the cursor jumps to the end cell, so the next JUMP finishes the
        // name.
        if (s.c == kNameLetters) {
            s.g = 6;
            s.h = 3;
        }
    } else if (k == kDeleteCell) {
        deleteLetter(s);
    } else if (k == kEndCell) {
        playEffect(9);
        s.entryMode = kModeNone;
        if (s.c < 1)
            for (int i = 0; i < kNameLetters; ++i) setNameLetter(s.b, i, kDefaultName[i]);
        s.entryFocus = false;
    }
}

// Deleting zeroes all ten words of the entry; the zero progress word is what makes the other
// methods treat it as empty.
void expurgate(EntryScreen& s) {
    playEffect(9);
    captureScreen();
    // "YES" and a closed window both answer -1; a closed window is noticed
    // by this frame's message pump and nothing is saved then.
    if (askYesNo(39, 77) == -1)
        for (int k = 0; k < kEntryWordsPer; ++k) setConfigWord(entryNameWord(s.b, k), 0);
    s.entryFocus = false;
}

// Buttons act when let go, not when pressed. JUMP goes one level deeper or acts on the chosen
// entry, while ATTACK undoes one step.
void releases(EntryScreen& s, int32_t w) {
    const int32_t p = s.previous;
    if ((p & kInJump) && !(w & kInJump)) {
        if (!s.entryFocus) {
            playEffect(9);
            s.entryFocus = true;
        } else if (s.a == 0) {
            playEffect(9);
            // An empty entry cannot be started: the sound plays but the screen stays open.
            if (progressOf(s.b) > 0) {
                s.result = s.b;
                s.transition = 1;
            }
        } else if (s.a == 1) {
            createOrRename(s);
        } else {
            expurgate(s);
        }
    }
    if ((p & kInAttack) && !(w & kInAttack)) {
        playEffect(9);
        // Tested before entryFocus, which is still set while a name is typed; in the other order
        // ATTACK would drop out of the name instead of deleting a letter.
        if (s.entryMode == kModeName) {
            deleteLetter(s);
        } else if (s.entryFocus) {
            // A new entry whose difficulty was being chosen is not created.
            s.entryFocus = false;
            s.entryMode = kModeNone;
        } else {
            s.result = kEntryBackedOut;
            s.transition += 1;
        }
    }
}

// An outlined white box whose corners each shake by up to 2 pixels; the
// four jitters are drawn in corner order.
void jitterBox(int x1, int y1, int x2, int y2) {
    // Separate statements fix the order of the random draws, because C++ does not specify the
    // order in which function arguments are evaluated.
    const int jx1 = randSymmetric(2);
    const int jy1 = randSymmetric(2);
    const int jx2 = randSymmetric(2);
    const int jy2 = randSymmetric(2);
    drawBoxOutline(x1 + jx1, y1 + jy1, x2 + jx2, y2 + jy2, makeColour(255, 255, 255));
}

void drawEntry(const EntryScreen& s, int j) {
    const int y = 64 + 64 * j;
    setBlend(1, s.entryFocus && j == s.b ? 255 : 95);
    resetBright();
    jitterBox(80, y - 24, 560, y + 24);
    setBright(255, 255, 127);
    const int32_t progress = progressOf(j);
    // Leaving here also keeps the zeroed letters of a deleted entry from appearing as a row of
    // A's.
    if (progress <= 0) {
        drawSmallText(276, y - 4, "NO ENTRY");
        return;
    }
    for (int k = 0; k < kNameLetters; ++k) {
        const int32_t letter = configWord(entryNameWord(j, k));
        if (letter >= 0 && letter < kLetterCells) drawImage(112 + 24 * k, y - 16, kLargeLetterImage + letter);
    }
    resetBright();
    drawSmallText(464, y - 16, "AREA");
    // The low byte holds the stage and the bits above it the difficulty. For example, 518 is 2 *
    // 256 + 6: difficulty 2, area 6 / 4 + 1 = 2, and stage letter 6 % 4 = 2, drawn as "C".
    const int32_t stage = (progress & 0xFF) % 20;
    drawNumber(512, y - 16, stage / 4 + 1, 1, false);
    const int32_t difficulty = progress >> 8;
    if (difficulty == 2) drawImage(528, y - 16, kStageLetterImage + stage % 4);
    if (difficulty >= 0 && difficulty <= 2) drawTextSmall(336, y - 16, kFirstDifficultyText + difficulty);
    setBright(255, 255, 127);
    drawNumber(496, y, configWord(entryPlaysWord(j)), 3, true);
}

// Paints from back to front: the backdrop goes first, and the particles and the fade go last so
// that they cover the menus. It leaves the screen state unchanged, so the main loop can skip it on
// some frames.
void drawScreen(const EntryScreen& s) {
    setBlend(0, 255);
    const float phi = gameRadians(static_cast<double>(s.n), 128.0);
    const int green = 159 - truncScaled(gameSin(phi), -32.0);
    const int blue = 191 - truncScaled(gameCos(phi), 32.0);
    setBright(95, green, blue);
    drawImage(0, 0, kBackdropImage);
    resetBright();

    const int sh = s.boxShrink;
    if (s.entryMode == kModeNone && !s.entryFocus) {
        drawTextLine(96, 16, kMenuHelpText + s.a);
        setBlend(1, 63);
        jitterBox(88 - sh, 224 + 24 * s.a + sh, 280 + sh, 240 + 24 * s.a - sh);
    }
    setBlend(0, 255);
    if (s.entryFocus) drawTextLine(96, 16, s.a == 1 ? kPromptText + s.entryMode : kPromptText);
    for (int j = 0; j < 3; ++j) {
        setBlend(1, j == s.a ? 255 : 95);
        drawTextSmall(96, 224 + 24 * j, kFirstActionText + j);
    }
    for (int j = 0; j < kEntryCount; ++j) drawEntry(s, j);

    if (s.entryMode == kModeDifficulty) {
        for (int j = 0; j < s.difficulties; ++j) {
            setBlend(1, 63);
            jitterBox(88 - sh, 320 + 24 * s.f + sh, 280 + sh, 336 + 24 * s.f - sh);
            setBlend(1, j == s.f ? 255 : 95);
            resetBright();
            drawTextSmall(112 + 12 * j, 320 + 24 * j, kFirstDifficultyText + j);
        }
        setBlend(0, 255);
        drawTextLine(112, 400, kDifficultyHelpText + s.f);
    }

    // The grid is visible in each mode but faint until a name is typed. Cell 13, for instance, is
    // column 6 of row 1 and lands at x 528, y 264.
    for (int k = 0; k < kGridColumns * kGridRows; ++k) {
        const int col = k % kGridColumns;
        const int row = k / kGridColumns;
        int alpha = 31;
        if (s.entryMode == kModeName) alpha = (col == s.g && row == s.h) ? 255 : 95;
        setBlend(1, alpha);
        drawImage(336 + 32 * col, 224 + 40 * row, kLargeLetterImage + k);
    }
    drawParticles(1);
    fadeOverlay(8 * s.transition);
}

}  // namespace

// Gives 1, 257 and 512 for difficulties 0, 1 and 2. All three are positive, as the checks for an
// empty entry require, and each decodes to area 1.
int32_t newEntryProgress(int32_t difficulty) { return difficulty == 2 ? 512 : difficulty * 256 + 1; }

int runEntryScreen() {
    clearMaps();
    clearParticles();
    EntryScreen s;
    // The number of difficulties is settled once here and bounds both the cursor and the drawn
    // list for the whole visit.
    s.difficulties = knightmareOffered() ? 3 : 2;
    for (;;) {
        const int32_t w = readMenuWord();
        // Input is ignored during either fade. Otherwise a frame following a zero word moves
        // cursors, and any other frame looks for releases, which need a button in the previous
        // word.
        if (s.transition != 0) {
            s.transition += 1;
        } else if (s.previous == 0) {
            moveCursors(s, w);
        } else {
            releases(s, w);
        }

        updateParticles();
        // Marks the next letter position with sparks, and stops once the name is full because no
        // position is left.
        if (s.entryMode == kModeName && s.c < kNameLetters)
            spawnSpark(24 * s.c + 128 + randSymmetric(2), 64 * s.b + 80, 768, 512, 0x8048, 70);
        if (!isSkipFrame()) drawScreen(s);

        // A closed window returns before saveConfiguration, so edits from this visit are not
        // written here.
        if (kitProcessMessages() == -1) return -1;
        endFrame();
        if (s.boxShrink > 0) s.boxShrink -= 1;
        s.n += 1;
        // Stored during fades too, so a button held through the fade-in still acts when it is let
        // go afterwards.
        s.previous = w;
        // Both starting an entry and backing out end here, so names, new entries and deletions are
        // saved either way.
        if (s.transition >= kFadeFrames) {
            saveConfiguration();
            return s.result;
        }
    }
}
