// Bitmap text, numbers and times (which glyph lands where), the TextTable,
// the kit font and where its face comes from, and the yes/no prompt driven by scripted pads.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kitfont.h"
#include "platform/paths.h"
#include "platform/render.h"
#include "platform/render_test_support.h"
#include "platform/text.h"
#include "support/scratch_dir.h"

using rtest::px;
using rtest::rgb;

namespace {

using Glyphs = std::vector<std::pair<int, int>>;  // (x offset, image number)

// Every image 1..511 is a single opaque pixel whose colour is its number,
// so the screen shows which image was drawn where.
class GlyphTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetImageCatalogue();
        rtest::resetDrawState();
        rtest::clearScreen(0);
        for (uint32_t n = 1; n < 512; ++n) {
            uint32_t pixel = 0xFF000000u | n;
            setImageEntry(static_cast<int>(n), createImage(1, 1, &pixel));
        }
    }
    void TearDown() override { resetImageCatalogue(); }

    // Images drawn with their top-left on row y, left to right, x relative to x0.
    static Glyphs row(int x0, int y) {
        Glyphs out;
        for (int x = 0; x < kScreenW; ++x)
            if (px(x, y) != 0) out.emplace_back(x - x0, static_cast<int>(px(x, y)));
        return out;
    }
};

constexpr int D0 = 176;      // digit "0"; digit d is D0 + d
constexpr int kColon = 186;
constexpr int kMinus = 191;

struct NumberCase {
    int32_t value;
    int digits;
    bool zeros;
    Glyphs want;
};

TEST_F(GlyphTest, NumbersAreRightAlignedInTwelvePixelCells) {
    const NumberCase kCases[] = {
        {7, 4, false, {{40, D0 + 7}}},
        {7, 4, true, {{4, D0}, {16, D0}, {28, D0}, {40, D0 + 7}}},
        {-12, 3, false, {{4, kMinus}, {16, D0 + 1}, {28, D0 + 2}}},
        {-5, 3, true, {{-8, kMinus}, {4, D0}, {16, D0}, {28, D0 + 5}}},
        {0, 3, false, {{28, D0}}},
        {1002, 4, false, {{4, D0 + 1}, {16, D0}, {28, D0}, {40, D0 + 2}}},
        {12345, 3, false, {{4, D0 + 3}, {16, D0 + 4}, {28, D0 + 5}}},  // upper digits lost
        {12045, 3, false, {{4, D0}, {16, D0 + 4}, {28, D0 + 5}}},  // a zero inside is kept
        {45, 3, false, {{16, D0 + 4}, {28, D0 + 5}}},
        {INT_MIN, 10, false, {{-8, kMinus}, {4, D0 + 2}, {16, D0 + 1}, {28, D0 + 4}, {40, D0 + 7}, {52, D0 + 4},
                              {64, D0 + 8}, {76, D0 + 3}, {88, D0 + 6}, {100, D0 + 4}, {112, D0 + 8}}},
        {55, 0, true, {}},
        {-55, -3, true, {}},
    };
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.value << " digits " << c.digits << " zeros " << c.zeros);
        rtest::clearScreen(0);
        drawNumber(200, 50, c.value, c.digits, c.zeros);
        EXPECT_EQ(row(200, 50), c.want);
    }
}

struct TimeCase {
    bool hours;
    int32_t value;
    Glyphs want;
};

TEST_F(GlyphTest, TimesShowTheirGroupsAtFixedCells) {
    const TimeCase kCases[] = {
        // 1:23:456
        {false, 83456, {{48, D0 + 1}, {58, kColon}, {68, D0 + 2}, {80, D0 + 3}, {90, kColon}, {100, D0 + 4},
                        {112, D0 + 5}, {124, D0 + 6}}},
        // one hour is 60:00:000
        {false, 3600000, {{36, D0 + 6}, {48, D0}, {58, kColon}, {68, D0}, {80, D0}, {90, kColon}, {100, D0},
                          {112, D0}, {124, D0}}},
        // beyond 999 minutes the minutes stay at 999
        {false, INT_MAX, {{24, D0 + 9}, {36, D0 + 9}, {48, D0 + 9}, {58, kColon}, {68, D0 + 2}, {80, D0 + 3},
                          {90, kColon}, {100, D0 + 6}, {112, D0 + 4}, {124, D0 + 7}}},
        {false, -1, {}},
        // 7322 s is 2:02:02
        {true, 7322, {{48, D0 + 2}, {58, kColon}, {68, D0}, {80, D0 + 2}, {90, kColon}, {100, D0}, {112, D0 + 2}}},
        // 60 hours is 60:00:00
        {true, 216000, {{36, D0 + 6}, {48, D0}, {58, kColon}, {68, D0}, {80, D0}, {90, kColon}, {100, D0},
                        {112, D0}}},
        {true, 0, {{48, D0}, {58, kColon}, {68, D0}, {80, D0}, {90, kColon}, {100, D0}, {112, D0}}},
        // hours stop at 9999
        {true, INT_MAX, {{12, D0 + 9}, {24, D0 + 9}, {36, D0 + 9}, {48, D0 + 9}, {58, kColon}, {68, D0 + 1},
                         {80, D0 + 4}, {90, kColon}, {100, D0}, {112, D0 + 7}}},
        {true, -60, {}},
    };
    for (const TimeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.hours ? "hours " : "lap ") << c.value);
        rtest::clearScreen(0);
        if (c.hours) {
            drawHours(100, 300, c.value);
        } else {
            drawLapTime(100, 300, c.value);
        }
        EXPECT_EQ(row(100, 300), c.want);
    }
}

TEST_F(GlyphTest, FontsAdvanceByTheirCellsAndSpaces) {
    drawSmallText(10, 20, "A B:0");
    EXPECT_EQ(row(10, 20), (Glyphs{{0, 128 + 'A'}, {18, 128 + 'B'}, {30, 128 + ':'}, {42, 128 + '0'}}));
    drawLargeText(10, 100, "AB  Z");
    EXPECT_EQ(row(10, 100), (Glyphs{{0, 224}, {20, 225}, {60, 249}}));
    drawTextSmall(10, 200, 32);  // "YES"
    EXPECT_EQ(row(10, 200), (Glyphs{{0, 128 + 'Y'}, {12, 128 + 'E'}, {24, 128 + 'S'}}));
    drawTextLarge(10, 300, 34);  // "NO"
    EXPECT_EQ(row(10, 300), (Glyphs{{0, 159 + 'N'}, {20, 159 + 'O'}}));
    // Off either side and bytes beyond ASCII do no harm.
    drawSmallText(-30, 400, "ABCDEF");
    EXPECT_EQ(row(0, 400), (Glyphs{{6, 128 + 'D'}, {18, 128 + 'E'}, {30, 128 + 'F'}}));
    drawSmallText(INT_MAX - 5, 410, "ABC");
    drawLargeText(INT_MIN, 410, "ABC");
    drawSmallText(0, 420, "\xE3\x81\x82\xFF");
    drawSmallText(0, 430, nullptr);
}

TEST(TextTable, HoldsEveryTextVerbatim) {
    EXPECT_STREQ(textEntry(0), "PLAYER REST");
    EXPECT_STREQ(textEntry(26), "REGIST NEU ENTRY");
    EXPECT_STREQ(textEntry(31), "RECORD REPLAY FILE?");
    EXPECT_STREQ(textEntry(56), "■■□□ NOW LOADING ■■□□");
    EXPECT_STREQ(textEntry(63), "■□□□ NOW LOADING ■□□□");
    EXPECT_STREQ(textEntry(64), "プレイヤー初期ストック数を変更します");
    EXPECT_STREQ(textEntry(77), "正気ですか？");
    EXPECT_STREQ(textEntry(84), "ジャンプ/スライドダッシュ/決定ボタン");
    EXPECT_STREQ(textEntry(103), "おめでとう！流石にこれより難しいのは用意してないぞ！");
    EXPECT_STREQ(textEntry(104), "LANGUAGE");
    for (int n = 0; n < kTextCount; ++n) {
        bool empty = (n >= 52 && n <= 55) || n == 78 || n == 79;
        EXPECT_EQ(std::strlen(textEntry(n)) == 0, empty) << n;
    }
    for (int n : {-1, kTextCount, INT_MAX, INT_MIN}) EXPECT_STREQ(textEntry(n), "") << n;
}

// --- Kit font ------------------------------------------------------------

class KitFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // scripts/deps.sh installs the face, so its absence is a fault of the
        // machine or of the font lookup, not a case to skip.
        ASSERT_TRUE(kitFontReady()) << "no Japanese Gothic face found (fonts-ipafont-gothic)";
        rtest::resetDrawState();
    }
};

TEST_F(KitFontTest, EveryTableTextHasAllItsGlyphs) {
    for (int n = 0; n < kTextCount; ++n) {
        EXPECT_EQ(kitFontMissingGlyphs(textEntry(n)), 0) << n << " " << textEntry(n);
        if (*textEntry(n)) {
            EXPECT_GT(kitStringAdvance(textEntry(n)), 0) << n;
        }
    }
    // Full-width kana are twice as wide as ASCII at 12 pixels.
    EXPECT_EQ(kitStringAdvance("あ"), 12);
    EXPECT_EQ(kitStringAdvance("A"), 6);

    // The spinner and every help line in one frame, for looking at by eye
    // (written into the build folder).
    rtest::clearScreen(rgb(40, 40, 90));
    for (int n = 56; n < kTextCount; ++n) {
        int i = n - 56;
        drawKitString(4 + 320 * (i / 24), 4 + 19 * (i % 24), textEntry(n), rgb(255, 255, 255), 0);
    }
    EXPECT_TRUE(writeFramebufferPng(std::string(TOVALINE_BINARY_DIR) + "/kit_font_table.png", kitFramebuffer()));
}

// Every text has a Japanese and an English form: the same for the menu
// words that were English already, a translation for every line written
// in Japanese. Both fit where the game draws them (measured with the kit
// font's own advance), and the English one holds no Japanese letters.
TEST_F(KitFontTest, EveryTextHasBothFormsAndFitsWhereItIsDrawn) {
    // Where the kit-font lines are drawn: left edge (-1 centred) and the
    // right-hand limit (the screen, less a margin for the edge).
    struct Place {
        int first, last, x;
    };
    const Place kPlaces[] = {
        {64, 73, 192},   // options help (192, 104)
        {74, 76, 96},    // entry prompts (96, 16)
        {77, 77, 160},   // yes/no prompt help (160, 112)
        {80, 83, 128},   // pause help (128, 112)
        {84, 88, 192},   // key box help (192, 456)
        {89, 91, 96},    // entry actions (96, 16)
        {92, 94, 112},   // difficulties (112, 400)
        {95, 95, 160},   // yes/no prompt help
        {96, 100, 96},   // title help (96, 448)
        {101, 103, -1},  // the ending's closing line, centred
        {107, 107, 192}, // options help of LANGUAGE
    };
    constexpr int kRightLimit = kScreenW - 8;
    auto japaneseLetters = [](const char* s) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
            if (*p >= 0xE3 && *p <= 0xE9) return true;  // lead bytes of kana and kanji (U+3000-U+9FFF)
        return false;
    };
    int placed = 0;
    for (int n = 0; n < kTextCount; ++n) {
        SCOPED_TRACE(n);
        const char* ja = textEntryIn(n, TextLanguage::Japanese);
        const char* en = textEntryIn(n, TextLanguage::English);
        EXPECT_EQ(*ja == 0, *en == 0);
        EXPECT_FALSE(japaneseLetters(en)) << en;
        if (japaneseLetters(ja)) EXPECT_STRNE(ja, en);
        else EXPECT_STREQ(ja, en);
        EXPECT_EQ(kitFontMissingGlyphs(en), 0) << en;
        for (const Place& p : kPlaces) {
            if (n < p.first || n > p.last) continue;
            ++placed;
            for (const char* text : {ja, en}) {
                const int width = kitStringAdvance(text) + 2;  // the edge on both sides
                if (p.x < 0) EXPECT_LE(width, kRightLimit - 8) << text;
                else EXPECT_LE(p.x + width, kRightLimit) << text;
            }
        }
    }
    EXPECT_EQ(placed, 40 - 2 + 1);  // 64-103 less the two empty ones, and 107

    // The English lines in one frame, for looking at by eye.
    rtest::clearScreen(rgb(40, 40, 90));
    for (int n = 64; n < kTextCount; ++n) {
        const int i = n - 64;
        drawKitString(4 + 320 * (i / 24), 4 + 19 * (i % 24), textEntryIn(n, TextLanguage::English), rgb(255, 255, 255), 0);
    }
    EXPECT_TRUE(writeFramebufferPng(std::string(TOVALINE_BINARY_DIR) + "/kit_font_table_en.png", kitFramebuffer()));

    // The current language picks the form.
    setTextLanguage(TextLanguage::English);
    EXPECT_STREQ(textEntry(97), "Time attack mode");
    EXPECT_STREQ(textEntry(31), "RECORD REPLAY FILE?");
    setTextLanguage(TextLanguage::Japanese);
    EXPECT_STREQ(textEntry(97), "タイムアタックモード");
}

TEST_F(KitFontTest, GlyphsAreEdgedAllRoundAndCached) {
    const uint32_t blue = rgb(0, 0, 200), white = rgb(255, 255, 255);
    rtest::clearScreen(blue);
    drawKitString(100, 100, "あ難", white, 0);
    int inked = 0, edged = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            uint32_t p = px(x, y);
            if (p == blue) continue;
            ASSERT_TRUE(p == white || p == 0u) << x << "," << y;
            ASSERT_TRUE(x >= 100 && x < 100 + 24 + 2 && y >= 100 && y < 100 + 16) << x << "," << y;
            if (p == 0u) {
                ++edged;
                continue;
            }
            ++inked;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) ASSERT_NE(px(x + dx, y + dy), blue) << x << "," << y;
        }
    EXPECT_GT(inked, 20);
    EXPECT_GT(edged, inked / 2);

    uint64_t first = framebufferHash(kitFramebuffer());
    int cached = kitFontCachedGlyphs();
    drawKitString(100, 100, "あ難", white, 0);
    EXPECT_EQ(kitFontCachedGlyphs(), cached);
    EXPECT_EQ(framebufferHash(kitFramebuffer()), first);
}

TEST_F(KitFontTest, TranslucentTextBlendsEachPixelOnceAndClips) {
    const uint32_t grey = rgb(100, 100, 100);
    rtest::clearScreen(grey);
    setBlend(1, 128);
    drawKitString(10, 10, "ゲームを終了します", rgb(255, 255, 255), 0);
    const uint32_t ink = rgb(178, 178, 178), edge = rgb(50, 50, 50);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t p = px(x, y);
            ASSERT_TRUE(p == grey || p == ink || p == edge) << x << "," << y << " " << std::hex << p;
            changed += p != grey;
        }
    EXPECT_GT(changed, 100);
    for (int c : {INT_MIN, -20, 630, INT_MAX}) {
        drawKitString(c, c, "■□ NOW LOADING", rgb(255, 255, 255), 0);
        drawKitString(c, 470, "あいう", rgb(255, 255, 255), 0);
    }
    drawKitString(0, 0, "", 0, 0);
    drawKitString(0, 0, nullptr, 0, 0);
    drawKitString(0, 0, "\xE3\x81", 0, 0);  // cut short
}

// --- The yes/no prompt ---------------------------------------------------

constexpr uint32_t kDown = 0x1, kUp = 0x8, kJump = 0x10, kAttack = 0x20;

// Where the face comes from: the system's, else the one shipped in the
// content folder, else none. The system's lookup is replaced by one that
// names `systemFace` (a missing or broken file stands for a system without
// a usable face).
std::string systemFace;
std::string testSystemLookup(int* index) {
    *index = 0;
    return systemFace;
}

class KitFontSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        rtest::resetDrawState();
    }
    void TearDown() override {
        kitFontUseSystemLookup(nullptr);
        kitFontReset();
        resetGamePaths();
    }
    // The screen after drawing two glyphs over blue.
    uint64_t drawnGlyphs() {
        rtest::clearScreen(rgb(0, 0, 200));
        drawKitString(100, 100, "あ難", rgb(255, 255, 255), 0);
        return framebufferHash(kitFramebuffer());
    }
    ScratchDir dir;
};

TEST_F(KitFontSourceTest, SystemFaceThenShippedFaceThenANotice) {
    namespace fs = std::filesystem;
    ASSERT_EQ(kitFontSource(), KitFontSource::System) << "no Japanese Gothic face found (fonts-ipafont-gothic)";
    const std::string systemPath = kitFontPath();
    const uint64_t systemPixels = drawnGlyphs();
    rtest::clearScreen(rgb(0, 0, 200));
    const uint64_t blank = framebufferHash(kitFramebuffer());
    const fs::path shipped = fs::path(TOVALINE_GAME_DIR) / kShippedFontName;
    ASSERT_TRUE(fs::is_regular_file(shipped)) << "the build's game folder ships " << shipped;

    enum class Shipped { Face, Nothing, Garbage, Empty, Folder };
    struct Case {
        const char* name;
        bool brokenSystemFace;
        Shipped shipped;
        KitFontSource source;
    };
    const Case cases[] = {
        {"no system face: the shipped one", false, Shipped::Face, KitFontSource::Shipped},
        {"a system face FreeType refuses: the shipped one", true, Shipped::Face, KitFontSource::Shipped},
        {"neither", false, Shipped::Nothing, KitFontSource::None},
        {"a shipped file that is no face", false, Shipped::Garbage, KitFontSource::None},
        {"an empty shipped file", true, Shipped::Empty, KitFontSource::None},
        {"a folder in the shipped face's place", false, Shipped::Folder, KitFontSource::None},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path content = fs::path(dir.path()) / std::to_string(n++);
        const fs::path face = content / kShippedFontName;
        fs::create_directories(face.parent_path());
        if (c.shipped == Shipped::Face) fs::copy_file(shipped, face);
        if (c.shipped == Shipped::Garbage) std::ofstream(face, std::ios::binary) << std::string(4096, 'x');
        if (c.shipped == Shipped::Empty) std::ofstream(face, std::ios::binary).close();
        if (c.shipped == Shipped::Folder) fs::create_directories(face);
        std::ofstream(content / "broken.ttf", std::ios::binary) << "not a face";
        systemFace = c.brokenSystemFace ? (content / "broken.ttf").string() : "";
        setGamePaths(GameLayout::Portable, content.string(), content.string());
        kitFontUseSystemLookup(testSystemLookup);
        kitFontReset();

        testing::internal::CaptureStderr();
        EXPECT_EQ(kitFontSource(), c.source);
        const uint64_t pixels = drawnGlyphs();
        kitFontReady();
        const std::string told = testing::internal::GetCapturedStderr();
        if (c.source == KitFontSource::Shipped) {
            EXPECT_TRUE(kitFontReady());
            EXPECT_EQ(kitFontPath(), face.string());
            EXPECT_EQ(kitFontMissingGlyphs("ふるすくりーんできどーしまスカ？"), 0);
            EXPECT_NE(pixels, blank);
            // The same face as the system's gives the same pixels.
            if (fs::path(systemPath).filename() == "ipag.ttf") {
                EXPECT_EQ(pixels, systemPixels);
            }
            EXPECT_NE(told.find(face.string()), std::string::npos) << told;
        } else {
            // Nothing is drawn and nothing breaks; the player is told once.
            EXPECT_FALSE(kitFontReady());
            EXPECT_EQ(kitFontPath(), "");
            EXPECT_EQ(kitStringAdvance("あ"), 0);
            EXPECT_EQ(pixels, blank);
            EXPECT_NE(told.find("fonts-ipafont-gothic"), std::string::npos) << told;
            EXPECT_EQ(told.find("fonts-ipafont-gothic"), told.rfind("fonts-ipafont-gothic")) << told;
        }
    }
}

class AskYesNoTest : public ::testing::Test {
protected:
    void SetUp() override {
        setConfigDefaults(true);
        headlessReset();
        headlessCloseAtPump(400);  // a prompt that never answers ends here
        resetImageCatalogue();
        rtest::resetDrawState();
    }
    void TearDown() override { headlessReset(); }
    // Pad words by frame; every later frame reads 0.
    static void script(std::vector<uint32_t> frames) {
        headlessSetPadSource([frames](int64_t pump) {
            return pump < static_cast<int64_t>(frames.size()) ? frames[static_cast<size_t>(pump)] : 0u;
        });
    }
};

struct PromptCase {
    const char* name;
    std::vector<uint32_t> pads;
    int result;
    int64_t frames;  // frames shown, the last one included
};

TEST_F(AskYesNoTest, ChoosesOnlyAfterUpOrDownAndOnTheReleaseOfJump) {
    const PromptCase kCases[] = {
        {"jump before any choice is ignored", {0, 0, kJump, 0, 0, kUp, 0, kJump, 0}, -1, 9},
        {"jump held on opening does not confirm", {kJump, kJump, kJump, kJump, 0, kDown, kDown | kJump, 0}, 1, 8},
        {"a held button blocks moving", {kAttack, kAttack | kUp, 0, kJump, 0, kDown, 0, kJump, 0}, 1, 9},
        {"up and down together choose no", {kUp | kDown, 0, kJump, 0}, 1, 4},
        {"the choice can change before confirming", {kUp, 0, kDown, 0, kUp, kUp | kJump, kUp}, -1, 7},
        {"attack neither chooses nor cancels", {kUp, kAttack, 0, kAttack, 0, kJump, 0}, -1, 7},
    };
    for (const PromptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        headlessReset();
        headlessCloseAtPump(400);
        script(c.pads);
        EXPECT_EQ(askYesNo(39, 77), c.result);
        EXPECT_EQ(headlessPumpCount(), c.frames);
    }
}

TEST_F(AskYesNoTest, ClosingTheWindowReturnsMinusOne) {
    script({kDown, 0, 0, kJump, kJump});
    headlessCloseAtPump(3);
    EXPECT_EQ(askYesNo(31, 95), -1);
    EXPECT_EQ(headlessPumpCount(), 4);
}

TEST_F(AskYesNoTest, DrawsTheDarkenedCaptureAndTheChoice) {
    for (uint32_t n = 128; n < 260; ++n) {
        uint32_t pixel = 0xFF000000u | rgb(200, 200, 200);
        setImageEntry(static_cast<int>(n), createImage(1, 1, &pixel));
    }
    std::vector<uint32_t> white(kScreenW * kScreenH, 0xFFFFFFFFu);
    setImageEntry(kCaptureImage, createImage(kScreenW, kScreenH, white.data()));
    script({kUp, 0, kJump, 0});
    rtest::clearScreen(0);
    ASSERT_EQ(askYesNo(39, 77), -1);
    EXPECT_EQ(px(0, 0), rgb(63, 63, 95));           // the capture, darkened
    EXPECT_EQ(px(48, 96), rgb(200, 200, 200));      // "A" of the question
    EXPECT_EQ(px(80, 136), rgb(200, 200, 100));     // "Y", chosen: full alpha
    EXPECT_EQ(px(80, 184), rgb(114, 114, 97));      // "N", alpha 95
}

}  // namespace
