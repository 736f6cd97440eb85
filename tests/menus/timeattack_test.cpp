// The time-attack menu driven with scripted pads: the unlock rules, the
// cursor's wrap across columns of 17 and 18 rows, the PLAY line with its
// forced choices, the qualified highlight, the remembered cursor, and a
// live run and its playback chosen from the PLAY line end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "actors/player.h"
#include "flow/flow_fixture.h"
#include "support/pinned_frames.h"
#include "menus/timeattack.h"
#include "replay/replay.h"

namespace {

using namespace flowtest;

constexpr int64_t kLeaveFrames = 32;  // the choice frame and 31 more

// --- Unlock rules ---------------------------------------------------------------

TEST(TimeAttackUnlock, ClearedAreasAndKnightmareStages) {
    struct Case {
        const char* name;
        uint32_t clearedBits;
        int column, row;
        bool unlocked;
    };
    const Case cases[] = {
        {"nothing cleared", 0, 0, 0, false},
        {"ETUDE area 1 opens its four stages", 0x1, 0, 3, true},
        {"... but not area 2", 0x1, 0, 4, false},
        {"ETUDE area 5 is row 16", 0x10, 0, 16, true},
        {"ETUDE has no row 17", 0x10, 0, 17, false},
        {"NOCTURNE area 1 is bit 5", 0x20, 1, 0, true},
        {"NOCTURNE bit 5 is not ETUDE", 0x20, 0, 0, false},
        {"NOCTURNE area 5 opens its depth", 0x200, 1, 17, true},
        {"KNIGHTMARE stage by stage", 1u << 13, 2, 3, true},
        {"... the next stage stays shut", 1u << 13, 2, 4, false},
        {"KNIGHTMARE depth alone opens area 5", 1u << 27, 2, 16, true},
        {"KNIGHTMARE area 5 alone does not open the depth", 1u << 26, 2, 17, false},
        {"outside the grid", 0xFFFFFFFFu, 3, 0, false},
        {"negative row", 0xFFFFFFFFu, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConfigDefaults(true);
        setConfigWord(kCfgClearedBits, static_cast<int32_t>(c.clearedBits));
        EXPECT_EQ(timeAttackStageUnlocked(c.column, c.row), c.unlocked);
    }
}

TEST(TimeAttackUnlock, QualifiedOnlyStrictlyBelowTheQualifyingTime) {
    setConfigDefaults(true);
    const int32_t q = qualifyingSeconds(21) * 1000;
    ASSERT_GT(q, 0);
    const int word = kCfgStageBest + 18 + 1;
    for (const auto& [best, qualified] : {std::pair{0, false}, {q, false}, {q - 1, true}, {1, true}, {-5, false}}) {
        setConfigWord(word, best);
        EXPECT_EQ(timeAttackStageQualified(1, 1), qualified) << best;
    }
}

// --- The menu alone ---------------------------------------------------------------

class TimeAttackMenuTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        resetTimeAttackCursor();
    }
    // Runs the menu with the script from its first frame; returns its code.
    int run(const MenuScript& script) {
        script.into(pad);
        return runTimeAttackMenu();
    }
    static void writeReplay(int stage, int32_t time) {
        char name[64];
        writeWords(replayFileName(stage, name, sizeof name), {stage, time, 0, 0, kReplayEndTag, 0, 0});
    }
};

// The cursor wraps into the columns offered, then into the rows of the
// column it lands in.
TEST_F(TimeAttackMenuTest, CursorWrapsAcrossColumnsOfDifferentHeights) {
    struct Case {
        const char* name;
        bool knightmare;
        int startColumn, startRow;
        std::vector<uint32_t> taps;
        int column, row;
    };
    const Case cases[] = {
        {"NOCTURNE row 17 to ETUDE lands on row 0", false, 1, 17, {kLeft}, 0, 0},
        {"NOCTURNE row 16 to ETUDE keeps the row", false, 1, 16, {kLeft}, 0, 16},
        {"up from the top of ETUDE", false, 0, 0, {kUp}, 0, 16},
        {"up from the top of NOCTURNE", false, 0, 0, {kRight, kUp}, 1, 17},
        {"down past the last row", false, 1, 17, {kDown}, 1, 0},
        {"left of ETUDE is NOCTURNE without KNIGHTMARE", false, 0, 5, {kLeft}, 1, 5},
        {"left of ETUDE is KNIGHTMARE once unlocked", true, 0, 5, {kLeft}, 2, 5},
        {"right of the last column is ETUDE", true, 2, 17, {kRight}, 0, 0},
        {"up and down in one frame", false, 0, 7, {kUp | kDown}, 0, 7},
        {"a remembered KNIGHTMARE cell without KNIGHTMARE falls back to ETUDE", false, 2, 3, {}, 0, 3},
        {"a remembered row outside the column falls back to row 0", false, 0, 17, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        setConfigWord(kCfgClearedBits, c.knightmare ? 1023 : 0);
        taColumn = c.startColumn;
        taRow = c.startRow;
        MenuScript s(0);
        for (uint32_t w : c.taps) s.tap(w);
        s.tap(kAttack);
        const int64_t leave = s.next() - 2;
        s.into(pad);
        EXPECT_EQ(runTimeAttackMenu(), -1);
        EXPECT_EQ(headlessPumpCount(), leave + kLeaveFrames);
        EXPECT_EQ(taColumn, c.column);
        EXPECT_EQ(taRow, c.row);
    }
}

// The PLAY line: LEFT a live run, RIGHT the replay; a locked stage can only
// be watched, a stage without a replay only run; with neither the line
// closes again and JUMP chooses nothing.
TEST_F(TimeAttackMenuTest, PlayLineChoices) {
    struct Case {
        const char* name;
        bool unlocked, replay;
        std::vector<uint32_t> taps;  // after moving onto ETUDE row 2 (stage 2)
        int code;
    };
    const Case cases[] = {
        {"open stage, no choice made: live", true, true, {kJump, kJump}, 2},
        {"open stage, RIGHT: the replay", true, true, {kJump, kRight, kJump}, 102},
        {"RIGHT then LEFT: live again", true, true, {kJump, kRight, kLeft, kJump}, 2},
        {"no replay: RIGHT is turned back to live", true, false, {kJump, kRight, kJump}, 2},
        {"locked with a replay: LEFT is turned back to the replay", false, true, {kJump, kLeft, kJump}, 102},
        {"locked without a replay: the line closes, JUMP chooses nothing", false, false, {kJump, kJump, kAttack}, -1},
        {"ATTACK closes the line, a second ATTACK backs out", true, true, {kJump, kAttack, kAttack}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        resetTimeAttackCursor();
        std::filesystem::remove("replay/tovrpy02.rpy");
        if (c.replay) writeReplay(2, 61234);
        setConfigWord(kCfgClearedBits, c.unlocked ? 1 : 0);
        MenuScript s(0);
        s.tap(kDown, 2);
        for (uint32_t w : c.taps) s.tap(w);
        const int64_t leave = s.next() - 2;
        s.into(pad);
        EXPECT_EQ(runTimeAttackMenu(), c.code);
        EXPECT_EQ(headlessPumpCount(), leave + kLeaveFrames);
        // The buffer holds the selected stage's replay, ready to be played.
        EXPECT_EQ(replayBuffer.words[1], c.replay ? 61234 : 0);
        EXPECT_EQ(replayBuffer.cursor, 2);
    }
}

TEST_F(TimeAttackMenuTest, CodesForEveryColumnAndTheStagePicker) {
    setConfigWord(kCfgClearedBits, 0x0FFFFFFF);  // everything open, KNIGHTMARE offered
    struct Case {
        int column, row;
        bool replay;
        int code;
    };
    const Case cases[] = {{0, 0, false, 0}, {0, 16, false, 16}, {1, 17, false, 37}, {2, 17, false, 57}, {2, 9, true, 149}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        freshRun();
        if (c.replay) writeReplay(20 * c.column + c.row, 5000);
        taColumn = c.column;
        taRow = c.row;
        MenuScript s(0);
        s.tap(kJump);
        if (c.replay) s.tap(kRight);
        s.tap(kJump);
        s.into(pad);
        EXPECT_EQ(runTimeAttackMenu(), c.code);
        // The editor's picker gets the stage of the same choice.
        freshRun();
        s.into(pad);
        EXPECT_EQ(runStagePicker(), c.code % 100);
    }
    freshRun();
    MenuScript(0).tap(kAttack).into(pad);
    EXPECT_EQ(runStagePicker(), -1);
}

TEST_F(TimeAttackMenuTest, ClosedWindowReturnsAtOnce) {
    setConfigWord(kCfgClearedBits, 1);
    MenuScript(0).tap(kJump).into(pad);
    headlessCloseAtPump(5);
    EXPECT_EQ(runTimeAttackMenu(), -1);
    EXPECT_EQ(headlessPumpCount(), 6);
}

// The stage name of a qualified stage is drawn in cyan; a best time equal
// to the qualifying time is not highlighted. Compared cell against cell in
// frames that differ only in the record.
TEST_F(TimeAttackMenuTest, QualifiedHighlightIsStrict) {
    setConfigWord(kCfgClearedBits, 1);
    const int32_t q = qualifyingSeconds(1) * 1000;
    const int word = kCfgStageBest + 1;
    auto cell = [&](int32_t best) {
        freshRun();
        setConfigWord(word, best);
        MenuScript(0).tap(kAttack).into(pad);
        EXPECT_EQ(runTimeAttackMenu(), -1);
        // ETUDE row 1: the name inside its box at (40, 116)-(200, 132).
        std::vector<uint32_t> pixels;
        const uint32_t* fb = kitFramebuffer();
        for (int y = 117; y < 131; ++y)
            for (int x = 41; x < 199; ++x) pixels.push_back(fb[y * kScreenW + x]);
        return pixels;
    };
    const std::vector<uint32_t> none = cell(0);
    EXPECT_EQ(cell(q), none);
    const std::vector<uint32_t> qualified = cell(q - 1);
    EXPECT_NE(qualified, none);
    // Cyan keeps blue and green but loses red: no pixel gains red.
    int lessRed = 0;
    for (size_t i = 0; i < none.size(); ++i) {
        EXPECT_LE((qualified[i] >> 16) & 0xFF, (none[i] >> 16) & 0xFF);
        if (((qualified[i] >> 16) & 0xFF) < ((none[i] >> 16) & 0xFF)) ++lessRed;
    }
    EXPECT_GT(lessRed, 20);
}

// The grid, the replay line, a locked stage and the KNIGHTMARE depth row,
// pinned whole.
TEST_F(TimeAttackMenuTest, ScreensArePinned) {
    setConfigWord(kCfgClearedBits, 0x1 | 0x2 | 0x20 | (1 << 27) | (1 << 10));
    setConfigWord(kCfgTotalGems, 10000);
    setConfigWord(kCfgStageBest + 0, 1000);      // ETUDE 1A qualified
    setConfigWord(kCfgStageBest + 18 + 1, 95432);  // NOCTURNE 1B
    writeReplay(21, 93210);
    MenuScript s(0);
    s.tap(kRight).tap(kDown);                // NOCTURNE 1B
    const int64_t gridFrame = s.next() - 1;  // the frame of the last release
    s.tap(kJump).tap(kRight);                // the PLAY line on the replay
    const int64_t playFrame = s.next() - 1;
    s.tap(kAttack).tap(kRight);              // KNIGHTMARE 1B: locked
    const int64_t lockedFrame = s.next() - 1;
    s.tap(kUp, 2);                           // KNIGHTMARE 5DEPTH
    const int64_t depthFrame = s.next() - 1;
    s.tap(kAttack);
    s.into(pad);
    FramePins pins;
    pins.at(gridFrame, "timeattack_grid", 0x4128109beb14d1a7ull)
        .at(playFrame, "timeattack_play_line", 0x830a0a6b2ab59d7dull)
        .at(lockedFrame, "timeattack_locked", 0x9342aef3772fb10dull)
        .at(depthFrame, "timeattack_knightmare_depth", 0xaf206c6b8da64a3cull);
    headlessSetPresentHook([&](const uint32_t* pixels) { pins.see(headlessPumpCount() - 1, pixels); });
    EXPECT_EQ(runTimeAttackMenu(), -1);
    pins.expectAllSeen();
}

// --- A live run and its playback through the menu ---------------------------------

enum class Phase { Menu, Stage };
Phase phase = Phase::Menu;
int64_t menuOpenedAt = 0;
std::vector<int> menuCodes;

int menuProbe() {
    phase = Phase::Menu;
    menuOpenedAt = headlessPumpCount();
    const int code = runTimeAttackMenu();
    menuCodes.push_back(code);
    phase = Phase::Stage;
    return code;
}

TEST_F(TimeAttackMenuTest, LiveRunThenItsPlaybackFromThePlayLine) {
    ASSERT_TRUE(writeStage(3, "test_flow_walk"));
    setConfigWord(kCfgClearedBits, 1);
    playFlowScreens.timeAttackMenu = menuProbe;
    phase = Phase::Menu;
    menuCodes.clear();
    // Each visit taps its buttons from the frame the menu opened.
    const std::vector<std::vector<uint32_t>> visits = {
        {kDown, kDown, kDown, kJump, kJump},  // AREA 1BOSS, run it live
        {kJump, kRight, kJump},               // the same cell: its replay
        {kAttack},
    };
    bool stageOver = false;
    std::vector<int32_t> clearFrames, playModes;
    setStageFrameHook([&] {
        if (stageLoop.frame == 1) {
            stageOver = false;
            playModes.push_back(playerField(fPlayMode));
        }
        if (stageLoop.result == kStageCleared && clearFrames.size() < playModes.size())
            clearFrames.push_back(stageLoop.frame);
        if (stageLoop.fade >= 31) stageOver = true;
    });
    pad.rule = [&](int64_t pump) -> uint32_t {
        if (phase == Phase::Menu) {
            const size_t visit = menuCodes.size();
            const int64_t offset = pump - menuOpenedAt;
            if (visit >= visits.size() || offset % 2 != 0) return 0;
            const size_t tap = static_cast<size_t>(offset / 2);
            return tap < visits[visit].size() ? visits[visit][tap] : 0;
        }
        if (!stageOver) return kRight;
        const uint32_t answerYes[4] = {kUp, 0, kJump, 0};  // the tally's "RECORD REPLAY FILE?"
        return answerYes[pump % 4];
    };

    EXPECT_EQ(runTimeAttack(), 0);

    EXPECT_EQ(menuCodes, (std::vector<int>{3, 103, -1}));
    EXPECT_EQ(playModes, (std::vector<int32_t>{0x02, 0x82}));
    ASSERT_EQ(clearFrames.size(), 2u);
    EXPECT_EQ(clearFrames[0], clearFrames[1]);
    // The menu came back on the cell it was left on.
    EXPECT_EQ(taColumn, 0);
    EXPECT_EQ(taRow, 3);
    const std::vector<int32_t> replay = readWords("replay/tovrpy03.rpy");
    ASSERT_GT(replay.size(), 5u);
    EXPECT_EQ(replay[0], 3);
    EXPECT_GT(replay[1], 0);
    EXPECT_EQ(configWord(kCfgStageBest + 3), replay[1]);
}

}  // namespace
