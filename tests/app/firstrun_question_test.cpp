// The first-run question when the platform's box can not be shown: it is
// asked in the game's own window, answered with the keys, and only Yes or
// No writes a configuration file. Driven on the headless kit with scripted
// pads (the box there reports that it could not be shown).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/config.h"
#include "app/firstrun_question.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/kitfont.h"
#include "support/scratch_dir.h"

namespace {

struct Press {
    int64_t from, to;  // pumps during which the keys are down
    uint32_t keys;
};

constexpr uint32_t kLeft = 0x2, kRight = 0x4, kZ = 0x10, kEsc = 0x1000, kSpace = 0x2000;

struct QuestionCase {
    std::vector<Press> presses;
    int answer;            // what askInGameWindow returns
    int32_t loadResult;    // what loadConfiguration returns
    int32_t screenMode;    // word 48 written, when a file is written
    const char* what;
};

class FirstRunQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kitFontReady()) GTEST_SKIP() << "no Japanese kit font (scripts/deps.sh installs IPAGothic)";
    }
    void TearDown() override { headlessReset(); }

    void script(const std::vector<Press>& presses) {
        headlessReset();
        headlessSetMessageBoxAnswer(kKitAnswerUnavailable);
        headlessSetPadSource([presses](int64_t pump) {
            uint32_t keys = 0;
            for (const Press& p : presses)
                if (pump >= p.from && pump < p.to) keys |= p.keys;
            return keys;
        });
        headlessCloseAtPump(600);  // a script that never answers ends as a closed window
    }
};

TEST_F(FirstRunQuestionTest, KeysAnswerInTheGamesOwnWindow) {
    const QuestionCase cases[] = {
        {{{10, 12, kZ}}, kKitAnswerYes, 640, 0, "Z on the first choice: Yes, full screen"},
        {{{5, 7, kRight}, {10, 12, kZ}}, kKitAnswerNo, 640, 1, "right once, Z: No, a window"},
        {{{5, 7, kLeft}, {8, 9, kLeft}, {10, 12, kSpace}}, kKitAnswerNo, 640, 1, "left twice wraps to No, Space"},
        {{{5, 7, kRight}, {8, 9, kRight}, {10, 12, kZ}}, kKitAnswerCancel, -1, 0, "Cancel chosen"},
        {{{10, 12, kEsc}}, kKitAnswerCancel, -1, 0, "Esc"},
        {{}, kKitAnswerCancel, -1, 0, "window closed without an answer"},
        {{{0, 20, kZ}}, kKitAnswerCancel, -1, 0, "a key held from before counts only after it is let go"},
    };
    for (const QuestionCase& c : cases) {
        ScratchDir dir;
        script(c.presses);
        EXPECT_EQ(loadConfiguration(), c.loadResult) << c.what;
        EXPECT_EQ(std::filesystem::exists(kConfigFileName), c.loadResult == 640) << c.what;
        if (c.loadResult == 640) {
            EXPECT_EQ(configWord(kCfgScreenMode), c.screenMode) << c.what;
        }
        // The platform box was tried first, then one window opened and closed.
        EXPECT_EQ(headlessMessageBoxes().size(), 1u) << c.what;
        EXPECT_EQ(headlessInitCount(), 1) << c.what;
        EXPECT_EQ(headlessShutdownCount(), 1) << c.what;
        EXPECT_FALSE(kitIsUp()) << c.what;

        script(c.presses);
        EXPECT_EQ(askInGameWindow("ふるすくりーんできどーしまスカ？", "画面望度選択"), c.answer) << c.what;
        EXPECT_EQ(headlessLastSettings().caption, "画面望度選択") << c.what;
        EXPECT_TRUE(headlessLastSettings().windowed) << c.what;
    }
}

// The window shows the question and its three answers: the frame differs
// as the choice moves, and the text is drawn (not a blank panel).
TEST_F(FirstRunQuestionTest, WindowShowsTheQuestionAndTheChoice) {
    std::vector<uint64_t> hashes;
    script({{5, 7, kRight}, {30, 31, kEsc}});
    headlessSetPresentHook([&](const uint32_t* pixels) { hashes.push_back(framebufferHash(pixels)); });
    EXPECT_EQ(askInGameWindow("ふるすくりーんできどーしまスカ？", "画面望度選択"), kKitAnswerCancel);
    ASSERT_GE(hashes.size(), 20u);
    EXPECT_EQ(hashes[0], hashes[3]) << "nothing moves while no key is pressed";
    EXPECT_NE(hashes[3], hashes[10]) << "the highlight moved to No";

    script({{30, 31, kEsc}});
    std::vector<uint64_t> other;
    headlessSetPresentHook([&](const uint32_t* pixels) { other.push_back(framebufferHash(pixels)); });
    askInGameWindow("ちがう", "画面望度選択");
    ASSERT_FALSE(other.empty());
    EXPECT_NE(hashes[0], other[0]) << "the question's text is drawn";

    // A blend and brightness left by whatever was drawn before change nothing.
    setBlend(1, 120);
    setBright(40, 40, 40);
    script({{30, 31, kEsc}});
    std::vector<uint64_t> after;
    headlessSetPresentHook([&](const uint32_t* pixels) { after.push_back(framebufferHash(pixels)); });
    askInGameWindow("ふるすくりーんできどーしまスカ？", "画面望度選択");
    setBlend(0, 255);
    resetBright();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], hashes[0]);
}

// No box and no window (no display at all): nothing is answered for the
// player and nothing is written, so the question comes again next time.
TEST_F(FirstRunQuestionTest, NobodyToAskWritesNothing) {
    ScratchDir dir;
    headlessReset();
    headlessSetMessageBoxAnswer(kKitAnswerUnavailable);
    headlessFailNextInit();
    EXPECT_EQ(loadConfiguration(), -1);
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

}  // namespace
