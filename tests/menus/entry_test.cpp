// The entry screen driven with scripted pads: creating an entry (difficulty,
// name on the letter grid, the end cell), the default name, the eight-letter
// limit, deleting letters, renaming, deleting an entry with its question,
// the KNIGHTMARE unlock, starting a game, backing out and the save on
// leaving.
#include <gtest/gtest.h>

#include <vector>

#include "flow/flow_fixture.h"
#include "menus/entry.h"

namespace {

using namespace flowtest;

constexpr int64_t kFirstInputFrame = 32;  // after the fade-in
constexpr int64_t kFadeOut = 32;

class EntryTest : public FlowTest {
protected:
    std::vector<int32_t> name(int e) {
        std::vector<int32_t> letters;
        for (int k = 0; k < kNameLetters; ++k) letters.push_back(configWord(entryNameWord(e, k)));
        return letters;
    }
    // Runs the screen with the script; returns its result.
    int run(const MenuScript& script) {
        script.into(pad);
        return runEntryScreen();
    }
};

const std::vector<int32_t> kNameless = {13, 0, 12, 4, 11, 4, 18, 18};

// Top menu: DOWN to "REGIST NEU ENTRY", JUMP into the entry list, JUMP on
// the empty entry 0 to choose its difficulty.
MenuScript startCreating(int downsToEntry = 0) {
    MenuScript s(kFirstInputFrame);
    s.tap(kDown).tap(kJump);
    s.tap(kDown, downsToEntry);
    s.tap(kJump);
    return s;
}

TEST_F(EntryTest, CreatesAnEntryWithDifficultyAndName) {
    MenuScript s = startCreating();
    s.tap(kDown).tap(kJump);              // NOCTURNE
    s.tap(kRight).tap(kJump);             // the grid starts on the end cell; right wraps to "V"
    s.tap(kUp).tap(kJump);                // "O"
    s.tap(kLeft).tap(kDown).tap(kJump);   // over "U" to the end cell
    s.tap(kAttack);                       // leave from the top menu
    const int64_t leaveFrame = s.next() - 1;
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(headlessPumpCount(), leaveFrame + kFadeOut);

    EXPECT_EQ(name(0), (std::vector<int32_t>{21, 14, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(configWord(entryProgressWord(0)), 257);
    EXPECT_EQ(configWord(entryPlaysWord(0)), 0);
    // Saved on leaving, with the new entry.
    std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[entryProgressWord(0)], 257);
    EXPECT_EQ(saved[entryNameWord(0, 0)], 21);
    EXPECT_EQ(saved[entryNameWord(0, 1)], 14);
    EXPECT_EQ(saved[entryNameWord(0, 2)], -1);
}

TEST_F(EntryTest, AnEmptyNameBecomesTheDefaultName) {
    // Delete at position 0 keeps the cursor there and leaves the name empty.
    MenuScript s = startCreating(2);
    s.tap(kJump);            // ETUDE
    s.tap(kAttack);          // delete with nothing typed
    s.tap(kJump);            // the end cell
    s.tap(kAttack);
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(name(2), kNameless);
    EXPECT_EQ(configWord(entryProgressWord(2)), 1);
}

TEST_F(EntryTest, EightLettersThenTheCursorSitsOnTheEndCell) {
    MenuScript s = startCreating();
    s.tap(kJump);                        // ETUDE
    s.tap(kRight).tap(kJump, 8);         // eight "V": the cursor jumps to the end cell
    s.tap(kRight).tap(kJump);            // a ninth letter is ignored
    s.tap(kAttack);                      // delete the eighth
    s.tap(kUp).tap(kJump);               // "O" in its place
    s.tap(kJump);                        // on the end cell again
    s.tap(kAttack);
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(name(0), (std::vector<int32_t>{21, 21, 21, 21, 21, 21, 21, 14}));
}

TEST_F(EntryTest, AttackWhileChoosingTheDifficultyCreatesNothing) {
    MenuScript s = startCreating();
    s.tap(kDown);
    s.tap(kAttack);   // back to the top menu
    s.tap(kAttack);   // and out
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(configWord(entryProgressWord(0)), 0);
    EXPECT_EQ(name(0), (std::vector<int32_t>(8, 0)));
}

TEST_F(EntryTest, RenamingContinuesAfterTheLastLetterAndKeepsProgress) {
    makeEntry(1, 0x11A, {19, 14, 21});
    setConfigWord(entryPlaysWord(1), 5);
    MenuScript s = startCreating(1);   // on entry 1, which exists: the grid opens at once
    s.tap(kRight).tap(kJump);          // "V" at position 3
    s.tap(kLeft).tap(kJump);           // end cell
    s.tap(kAttack);
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(name(1), (std::vector<int32_t>{19, 14, 21, 21, -1, -1, -1, -1}));
    EXPECT_EQ(configWord(entryProgressWord(1)), 0x11A);
    EXPECT_EQ(configWord(entryPlaysWord(1)), 5);
}

TEST_F(EntryTest, YesDeletesTheEntry) {
    makeEntry(0, 0x105);
    setConfigWord(entryPlaysWord(0), 7);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp).tap(kJump);   // "EXPURGATE ENTRY", into the list
    s.tap(kJump);            // on entry 0: the question opens in the release frame
    s.tap(kUp).tap(kJump);   // "YES"
    s.idle(1);               // the entry screen's own frame ends
    s.tap(kAttack);
    EXPECT_EQ(run(s), kEntryBackedOut);
    for (int k = 0; k < kEntryWordsPer; ++k) EXPECT_EQ(configWord(entryNameWord(0, k)), 0) << k;
}

TEST_F(EntryTest, NoKeepsTheEntry) {
    makeEntry(0, 0x105);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp).tap(kJump).tap(kJump);
    s.tap(kDown).tap(kJump);
    s.idle(1);
    s.tap(kAttack);
    EXPECT_EQ(run(s), kEntryBackedOut);
    EXPECT_EQ(configWord(entryProgressWord(0)), 0x105);
    EXPECT_EQ(configWord(entryNameWord(0, 0)), 19);
}

// KNIGHTMARE is the third choice only when unlocked as the screen opens;
// otherwise two downs wrap back to ETUDE.
TEST_F(EntryTest, KnightmareOnlyWhenUnlocked) {
    struct Case {
        int32_t clearedBits, totalGems, expectedProgress;
    };
    const Case cases[] = {{0, 0, 1}, {1023, 0, 512}, {0, 9999, 512}, {1022, 9998, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearedBits);
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        setConfigDefaults(true);
        setConfigWord(kCfgClearedBits, c.clearedBits);
        setConfigWord(kCfgTotalGems, c.totalGems);
        PadDriver script;
        MenuScript s = startCreating();
        s.tap(kDown, 2).tap(kJump).tap(kJump).tap(kAttack);
        s.into(script);
        script.install();
        EXPECT_EQ(runEntryScreen(), kEntryBackedOut);
        EXPECT_EQ(configWord(entryProgressWord(0)), c.expectedProgress);
    }
}

TEST_F(EntryTest, StartGameOnAnEntryReturnsItAndSaves) {
    makeEntry(2, 0x22D);
    MenuScript s(kFirstInputFrame);
    s.tap(kJump);            // into the list on "START GAME"
    s.tap(kJump);            // entry 0 is empty: only the sound
    s.tap(kUp).tap(kJump);   // entry 2
    const int64_t chosen = s.next() - 1;
    EXPECT_EQ(run(s), 2);
    EXPECT_EQ(headlessPumpCount(), chosen + kFadeOut);
    std::vector<int32_t> saved = savedConfig();
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(saved[entryProgressWord(2)], 0x22D);
}

TEST_F(EntryTest, ClosedWindowSavesNothing) {
    MenuScript s = startCreating();
    s.tap(kJump);
    s.into(pad);
    headlessCloseAtPump(s.next() + 3);
    EXPECT_EQ(runEntryScreen(), -1);
    EXPECT_EQ(configWord(entryProgressWord(0)), 1);  // created in memory
    EXPECT_TRUE(savedConfig().empty());
}

// Frames of the screen for a look: the top menu with three kinds of entry,
// the difficulty list and the letter grid with the cursor sparkle.
TEST_F(EntryTest, DumpFrames) {
    makeEntry(0, 0x11A, {19, 14, 21, 0, 11, 8, 13, 4});
    makeEntry(2, 0x22D, {10, 13, 8, 6, 7, 19});
    setConfigWord(entryPlaysWord(0), 12);
    setConfigWord(kCfgClearedBits, 1023);
    MenuScript s = startCreating(1);   // entry 1 is empty
    const int64_t difficultyFrame = s.next() + 3;
    s.tap(kDown, 2);
    s.tap(kJump);
    s.tap(kRight).tap(kJump).tap(kUp).tap(kJump);
    const int64_t gridFrame = s.next() + 6;
    s.idle(10);
    s.tap(kLeft).tap(kDown).tap(kJump).tap(kAttack);
    s.into(pad);
    headlessSetPresentHook([&](const uint32_t*) {
        const int64_t pump = headlessPumpCount() - 1;
        if (pump == 33) dumpFrame("entry_top");
        if (pump == difficultyFrame) dumpFrame("entry_difficulty");
        if (pump == gridFrame) dumpFrame("entry_name_grid");
    });
    EXPECT_EQ(runEntryScreen(), kEntryBackedOut);
    EXPECT_EQ(name(1), (std::vector<int32_t>{21, 14, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(configWord(entryProgressWord(1)), 512);
}

}  // namespace
