// The game in Japanese and in English: the title's help line and the
// options screen's LANGUAGE line, pinned in both languages; switching the
// language there takes effect at once and is kept in its own file only when
// the player changed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/language.h"
#include "flow/flow_fixture.h"
#include "menus/options.h"
#include "menus/title.h"
#include "support/pinned_frames.h"

namespace {

using namespace flowtest;

constexpr int64_t kFirstInputFrame = 32;  // after the fade-in from the title

class LanguageMenusTest : public FlowTest {
protected:
    static std::string languageFile() {
        std::ifstream in(kLanguageFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// TIME ATTACK chosen: its help line under the title picture.
TEST_F(LanguageMenusTest, TitleHelpLineInBothLanguages) {
    struct Case {
        TextLanguage language;
        const char* name;
        uint64_t hash;
    };
    const Case cases[] = {
        {TextLanguage::Japanese, "language_title_ja", 0xb2fc7e19547878ccull},
        {TextLanguage::English, "language_title_en", 0x612fe9be7faead81ull},
    };
    for (const Case& c : cases) {
        freshRun();
        frameClock = FrameClock{};
        setTextLanguage(c.language);
        MenuScript s(kFirstInputFrame);
        s.tap(kDown).idle(4);
        s.into(pad);
        const int64_t shown = s.next() - 1;
        headlessCloseAtPump(shown + 1);
        FramePins pins;
        pins.at(shown, c.name, c.hash);
        headlessSetPresentHook([&](const uint32_t* pixels) { pins.see(headlessPumpCount() - 1, pixels); });
        EXPECT_EQ(runTitleMenu(), -1);
        pins.expectAllSeen();
    }
}

// Up twice from EXIT lands on LANGUAGE; RIGHT switches to English at once
// (the help line above changes in the same frame), LEFT back to Japanese.
TEST_F(LanguageMenusTest, OptionsLanguageLineSwitchesAtOnceAndIsKept) {
    std::filesystem::remove(kLanguageFileName);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp, 2);
    const int64_t japaneseFrame = s.next() - 1;
    s.tap(kRight);
    const int64_t englishFrame = s.next() - 1;
    s.tap(kRight);  // no third language
    s.tap(kAttack).tap(kJump);
    s.into(pad);
    FramePins pins;
    pins.at(japaneseFrame, "language_options_ja", 0xbfb8dfc9822f17efull).at(englishFrame, "language_options_en", 0x9a4c5bb2b607c51bull);
    headlessSetPresentHook([&](const uint32_t* pixels) { pins.see(headlessPumpCount() - 1, pixels); });
    EXPECT_EQ(runOptionsMenu(true), 0);
    pins.expectAllSeen();
    EXPECT_EQ(textLanguage(), TextLanguage::English);
    EXPECT_EQ(languageFile(), "en\n");
    EXPECT_EQ(savedConfig().size(), 160u) << "the configuration record keeps its size";

    // Back to Japanese from the paused game, where the line is not locked.
    freshRun();
    captureScreen();
    MenuScript g(0);
    g.tap(kUp, 2).tap(kLeft).tap(kAttack).tap(kJump);
    g.into(pad);
    EXPECT_EQ(runOptionsMenu(false), 0);
    EXPECT_EQ(textLanguage(), TextLanguage::Japanese);
    EXPECT_EQ(languageFile(), "ja\n");
}

// Leaving without touching LANGUAGE writes no language file (the game goes
// on following the system); a closed window saves nothing either.
TEST_F(LanguageMenusTest, NoFileUnlessTheLanguageWasChanged) {
    std::filesystem::remove(kLanguageFileName);
    MenuScript s(kFirstInputFrame);
    s.tap(kUp, 3).tap(kLeft).tap(kAttack).tap(kJump);  // SE VOLUME down, leave
    s.into(pad);
    EXPECT_EQ(runOptionsMenu(true), 0);
    EXPECT_FALSE(std::filesystem::exists(kLanguageFileName));

    freshRun();
    MenuScript c(kFirstInputFrame);
    c.tap(kUp, 2).tap(kRight);
    c.into(pad);
    headlessCloseAtPump(c.next() + 2);
    EXPECT_EQ(runOptionsMenu(true), -1);
    EXPECT_EQ(textLanguage(), TextLanguage::English);
    EXPECT_FALSE(std::filesystem::exists(kLanguageFileName));
}

}  // namespace
