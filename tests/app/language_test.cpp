// The language setting: the system's language as the default, the small
// file that keeps the player's choice (anything unreadable falls back to
// the default, and the configuration record is never touched), and the
// first-run question asked in the chosen language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/config.h"
#include "app/language.h"
#include "platform/kit.h"
#include "platform/text.h"
#include "support/scratch_dir.h"
#include "support/test_system.h"

namespace {

// Sets (or, for nullptr, clears) the three locale variables for one case
// and puts the old ones back afterwards.
class LocaleEnv {
public:
    LocaleEnv(const char* all, const char* messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            had_[i] = old != nullptr;
            if (old) old_[i] = old;
        }
        set(0, all);
        set(1, messages);
        set(2, lang);
    }
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i) set(i, had_[i] ? old_[i].c_str() : nullptr);
    }

private:
    static void set(int i, const char* value) { setEnvironment(kNames[i], value); }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool had_[3] = {};
    std::string old_[3];
};

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override {
        setTextLanguage(TextLanguage::Japanese);
        headlessReset();
    }
    static void writeFile(const std::string& bytes) {
        std::ofstream out(kLanguageFileName, std::ios::binary);
        out << bytes;
    }
    static std::string readFile() {
        std::ifstream in(kLanguageFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(LanguageTest, SystemLanguageFollowsTheLocaleVariablesInTheirOrder) {
    TextLanguage ja, en;
    {
        LocaleEnv env(nullptr, nullptr, "ja_JP.UTF-8");
        ja = systemLanguage();
    }
    {
        LocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
        en = systemLanguage();
    }
    if (ja == en) GTEST_SKIP() << "this system does not say its language through the locale variables";
    struct Case {
        const char *all, *messages, *lang;
        TextLanguage want;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", TextLanguage::Japanese},
        {nullptr, nullptr, "ja", TextLanguage::Japanese},
        {nullptr, nullptr, "en_GB.UTF-8", TextLanguage::English},
        {nullptr, nullptr, nullptr, TextLanguage::English},
        {nullptr, nullptr, "C.UTF-8", TextLanguage::English},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", TextLanguage::Japanese},  // LC_MESSAGES over LANG
        {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", TextLanguage::English},        // LC_ALL over both
        {"", "", "ja_JP.eucJP", TextLanguage::Japanese},                   // empty ones do not count
        {nullptr, nullptr, "jv_ID", TextLanguage::English},                // Javanese is not Japanese
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
                                        << (c.lang ? c.lang : "-"));
        LocaleEnv env(c.all, c.messages, c.lang);
        EXPECT_EQ(systemLanguage(), c.want);
    }
}

// The file's choice wins over the system; a missing, unreadable, empty,
// oversized or misspelt file leaves the system's language, and the
// configuration file is neither read nor made.
TEST_F(LanguageTest, TheFileKeepsTheChoiceAndAnythingElseFallsBack) {
    enum Want { System, Japanese, English };
    struct Case {
        const char* what;
        bool file;
        std::string bytes;
        Want want;
    };
    const Case cases[] = {
        {"no file", false, "", System},
        {"en", true, "en\n", English},
        {"ja", true, "ja", Japanese},
        {"spaces and CRLF", true, "  en\r\n", English},
        {"empty", true, "", System},
        {"upper case", true, "EN\n", System},
        {"another word", true, "english\n", System},
        {"binary", true, std::string("\0\xff\x01\x7f", 4), System},
        {"two words", true, "en ja\n", System},
        {"too long", true, "en" + std::string(100, ' '), System},
    };
    for (const char* lang : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
        LocaleEnv env(nullptr, nullptr, lang);
        const TextLanguage system = systemLanguage();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << lang << ": " << c.what);
            ScratchDir dir;
            if (c.file) writeFile(c.bytes);
            const TextLanguage want = c.want == System     ? system
                                      : c.want == Japanese ? TextLanguage::Japanese
                                                           : TextLanguage::English;
            setTextLanguage(want == TextLanguage::English ? TextLanguage::Japanese : TextLanguage::English);
            loadLanguageSetting();
            EXPECT_EQ(textLanguage(), want);
            EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
        }
        // A folder in the file's place reads as no choice.
        ScratchDir dir;
        std::filesystem::create_directory(kLanguageFileName);
        setTextLanguage(system == TextLanguage::English ? TextLanguage::Japanese : TextLanguage::English);
        loadLanguageSetting();
        EXPECT_EQ(textLanguage(), system);
    }
}

TEST_F(LanguageTest, SavedChoiceReadsBack) {
    ScratchDir dir;
    for (TextLanguage language : {TextLanguage::Japanese, TextLanguage::English, TextLanguage::Japanese}) {
        setTextLanguage(language);
        EXPECT_EQ(saveLanguageSetting(), 3);
        EXPECT_EQ(readFile(), language == TextLanguage::English ? "en\n" : "ja\n");
        setTextLanguage(language == TextLanguage::English ? TextLanguage::Japanese : TextLanguage::English);
        loadLanguageSetting();
        EXPECT_EQ(textLanguage(), language);
    }
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

// The first-run question and its title in each language (here through the
// headless kit's scripted box).
TEST_F(LanguageTest, FirstRunQuestionIsAskedInTheLanguage) {
    struct Case {
        TextLanguage language;
        const char *text, *caption;
    };
    const Case cases[] = {
        {TextLanguage::Japanese, "ふるすくりーんできどーしまスカ？", "画面望度選択"},
        {TextLanguage::English, "Start in full screen?", "Screen mode"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        headlessReset();
        headlessSetMessageBoxAnswer(kKitAnswerNo);
        setTextLanguage(c.language);
        EXPECT_EQ(loadConfiguration(), kConfigBytes);
        ASSERT_EQ(headlessMessageBoxes().size(), 1u);
        EXPECT_EQ(headlessMessageBoxes()[0].text, c.text);
        EXPECT_EQ(headlessMessageBoxes()[0].caption, c.caption);
        EXPECT_EQ(configWord(kCfgScreenMode), 1);
    }
}

}  // namespace
