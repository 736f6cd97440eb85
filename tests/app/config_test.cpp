// The ConfigRecord file: first run, scrambled round trips, short and broken
// files, failed saves, play-time accounting and the KNIGHTMARE rule.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "support/scratch_dir.h"

namespace {

// A file that cannot be opened gives an empty vector, so the size checks of 640 also catch a file
// that is missing.
std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening for output cuts the old contents off, so an empty vector leaves a file of 0 bytes; the
// start-up table relies on that for its empty state.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes a snapshot by value. The record itself is one shared block that later loads and saves work
// on, so a pointer to it could not serve as the expected value.
std::vector<int32_t> recordCopy() { return std::vector<int32_t>(configRecord(), configRecord() + kConfigWords); }

// A small generator of the test's own, so the game's generator is not the
// source of the data it is checked with.
struct TestNoise {
    uint64_t state;
    // A 64-bit linear congruential step, wrapping modulo 2^64. The output folds two shifted copies
    // of the state together, because the lowest bits of such a state repeat after short periods. A
    // fixed start value gives the same data in every run, so a failing round can be repeated.
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) ^ static_cast<uint32_t>(state >> 11);
    }
};

// Passes the clock so the next save draws another seed.
void letTimePass() {
    // The headless clock moves on with kitPresent, not with real time, so waiting or sleeping
    // would not change the seed.
    for (int i = 0; i < 5; ++i) kitPresent();
}

// Every word the game indexes with or counts by is within its range.
void expectSane(const char* where) {
    SCOPED_TRACE(where);
    // Words 48 to 52 are switches; a value other than 0 or 1 is out of range.
    for (int w = 48; w <= 52; ++w) EXPECT_TRUE(configWord(w) == 0 || configWord(w) == 1) << "word " << w;
    EXPECT_GE(configWord(kCfgBgmVolume), 0);
    EXPECT_LE(configWord(kCfgBgmVolume), 100);
    EXPECT_GE(configWord(kCfgSeVolume), 0);
    EXPECT_LE(configWord(kCfgSeVolume), 100);
    EXPECT_GE(configWord(kCfgPlayerRest), 0);
    EXPECT_LE(configWord(kCfgPlayerRest), 8);
    // A usable key word has at least one bit within 0x0FFFFFF0. Thus 0x10 passes, while 0xF and
    // 0x10000000 have no bit there and fail.
    for (int k = kCfgJumpKey; k <= kCfgPauseKey; ++k)
        EXPECT_NE(static_cast<uint32_t>(configWord(k)) & 0x0FFFFFF0u, 0u) << "key word " << k;
    for (int e = 0; e < 3; ++e) {
        int base = kCfgEntryBase + 10 * e;
        // Eight words of -1 to 25 open each entry of ten words; -1 is the one negative value
        // allowed.
        for (int i = 0; i < 8; ++i) {
            EXPECT_GE(configWord(base + i), -1);
            EXPECT_LE(configWord(base + i), 25);
        }
        // One word packs two numbers as high * 256 + low. The largest allowed is 2 * 256 + 59 =
        // 571. Zero and negative values are left unchecked here, since sanitising keeps a negative
        // one as it is.
        int32_t p = configWord(base + 8);
        if (p > 0) {
            EXPECT_LE(p >> 8, 2);
            EXPECT_LE(p & 0xFF, 59);
        }
        EXPECT_GE(configWord(base + 9), 0);
    }
    // The area records are ten pairs: an even offset holds the lap, the odd one after it the rank
    // of 0 to 6.
    for (int s = 0; s < 10; ++s) {
        EXPECT_GE(configWord(kCfgAreaBest + 2 * s), 0);
        EXPECT_GE(configWord(kCfgAreaBest + 2 * s + 1), 0);
        EXPECT_LE(configWord(kCfgAreaBest + 2 * s + 1), 6);
    }
    for (int w : {kCfgTotalGems, kCfgDeaths, kCfgPlayTime, kCfgTotalTime}) EXPECT_GE(configWord(w), 0);
    for (int k = 0; k < 54; ++k) EXPECT_GE(configWord(kCfgStageBest + k), 0);
    // In memory the seed word is 0, the mark of a plain record; a non-zero seed belongs in the
    // file only.
    EXPECT_EQ(configWord(kCfgScrambleSeed), 0);
}

// A record that is valid everywhere and random in the words nobody checks.
void fillValidRecord(TestNoise& noise) {
    setConfigDefaults(true);
    int32_t* r = configRecord();
    // Noise goes into the whole record first, and the checked words are then narrowed to their
    // ranges. The order matters: noise written last would break the ranges, and sanitising would
    // then change the record during a round trip.
    for (int i = 0; i < kConfigWords; ++i) r[i] = static_cast<int32_t>(noise.next());
    // One bit from 0x10 up to 0x10 << 11 = 0x8000, so each of the three key words lies within the
    // accepted mask.
    for (int k = 3; k <= 5; ++k) r[k] = static_cast<int32_t>(0x10u << (noise.next() % 12));
    for (int e = 0; e < 3; ++e) {
        int base = kCfgEntryBase + 10 * e;
        // The remainder is 0 to 26, and taking 1 away gives -1 to 25. The cast comes before the
        // subtraction, so that 0 becomes -1 and does not wrap as an unsigned number.
        for (int i = 0; i < 8; ++i) r[base + i] = static_cast<int32_t>(noise.next() % 27) - 1;
        // Gives 0 to 2 in the high part and 0 to 59 in the low part, for example 1 * 256 + 30 =
        // 286.
        r[base + 8] = static_cast<int32_t>((noise.next() % 3) * 256 + noise.next() % 60);
        r[base + 9] = static_cast<int32_t>(noise.next() % 1000);
    }
    for (int w = 48; w <= 52; ++w) r[w] = static_cast<int32_t>(noise.next() % 2);
    r[kCfgBgmVolume] = static_cast<int32_t>(noise.next() % 101);
    r[kCfgSeVolume] = static_cast<int32_t>(noise.next() % 101);
    r[kCfgPlayerRest] = static_cast<int32_t>(noise.next() % 9);
    // These counters may not be negative, so the mask clears the sign bit and leaves 0 to
    // 0x7FFFFFFF.
    for (int w : {kCfgTotalGems, kCfgDeaths, kCfgPlayTime, kCfgTotalTime})
        r[w] = static_cast<int32_t>(noise.next() & 0x7FFFFFFF);
    for (int s = 0; s < 10; ++s) {
        r[kCfgAreaBest + 2 * s] = static_cast<int32_t>(noise.next() & 0xFFFFFF);
        r[kCfgAreaBest + 2 * s + 1] = static_cast<int32_t>(noise.next() % 7);
    }
    for (int k = 0; k < 54; ++k) r[kCfgStageBest + k] = static_cast<int32_t>(noise.next() & 0xFFFFFF);
    // Comes after the noise loop, which fills this word too. A load leaves 0 here, so any other
    // value would make the comparison after a round trip fail.
    r[kCfgScrambleSeed] = 0;
}

// Each test gets a folder of its own and a headless kit with an empty message log. The record in
// memory is global and is not cleared here, so a test that depends on its contents must set them
// itself.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        headlessReset();
        // The reset puts the counter at 0, which has a seed rule of its own. Tests start past it,
        // and those that want counter 0 reset again.
        letTimePass();
    }
    // The kit and the game paths are global state that outlives the fixture object, so both are
    // put back for the next test.
    void TearDown() override {
        headlessReset();
        resetGamePaths();
    }
    // The tests name the configuration file by a relative path, which lies in this folder while it
    // is the working folder.
    ScratchDir dir_;
};

TEST_F(ConfigTest, FirstRunAsksAndWritesTheDefaults) {
    struct Case {
        int answer;
        int32_t screenMode;
    };
    // Yes means full screen and stores 0 in word 48; No means a window and stores 1.
    for (Case c : {Case{kKitAnswerYes, 0}, Case{kKitAnswerNo, 1}}) {
        // The first pass writes a file, which would keep the second from being a first run.
        std::filesystem::remove(kConfigFileName);
        headlessReset();
        headlessSetMessageBoxAnswer(c.answer);
        std::memset(configRecord(), 0x5A, kConfigBytes);  // leftovers must not survive
        ASSERT_EQ(loadConfiguration(), 640);

        // Exactly one question: a second box, or none at all, fails here before its text is looked
        // at.
        ASSERT_EQ(headlessMessageBoxes().size(), 1u);
        EXPECT_EQ(headlessMessageBoxes()[0].text, "ふるすくりーんできどーしまスカ？");
        EXPECT_EQ(headlessMessageBoxes()[0].caption, "画面望度選択");
        EXPECT_EQ(headlessMessageBoxes()[0].buttons, kKitYesNoCancel);

        // Starts from 160 zeros, so a word missing from the list below is itself checked to be 0.
        std::vector<int32_t> expected(kConfigWords, 0);
        const std::pair<int, int32_t> defaults[] = {
            {1, 0x1001}, {2, 2},     {3, 0x10},   {4, 0x20},      {5, 0x1000}, {6, 0x80},
            {7, 0x100},  {9, 0x800}, {10, 0x400}, {11, 0x1000},   {51, 1},     {53, 100},
            {54, 90},    {59, 1},    {60, 1},     {63, 106},      {48, c.screenMode},
        };
        for (auto [word, value] : defaults) expected[word] = value;
        EXPECT_EQ(recordCopy(), expected);
        EXPECT_EQ(readFileBytes(kConfigFileName).size(), 640u);

        // The file holds the same record.
        setConfigDefaults(false);
        // In the No pass the refill has set word 48 to 0, so the 1 expected below can come only
        // from the file.
        ASSERT_EQ(loadConfiguration(), 640);
        EXPECT_EQ(recordCopy(), expected);
    }
}

// Cancel ends the load with -1. The folder must be quite empty afterwards, so a temporary file
// left behind would fail the test as well.
TEST_F(ConfigTest, FirstRunCancelledWritesNothing) {
    headlessSetMessageBoxAnswer(kKitAnswerCancel);
    EXPECT_EQ(loadConfiguration(), -1);
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(ConfigTest, EveryWordSurvivesASaveAndALoad) {
    TestNoise noise{12345};
    for (int round = 0; round < 20; ++round) {
        // Each round draws fresh words from the same generator, so twenty different records go
        // through the file.
        fillValidRecord(noise);
        std::vector<int32_t> written = recordCopy();
        // Moves the counter on, so the rounds are not all saved with one seed.
        letTimePass();
        ASSERT_EQ(saveConfiguration(), 640);
        // Scrambling has to work on a copy: play goes on with this record after a save.
        EXPECT_EQ(recordCopy(), written) << "saving must not touch the record";

        std::vector<uint8_t> file = readFileBytes(kConfigFileName);
        ASSERT_EQ(file.size(), 640u);
        int32_t fileWords[kConfigWords];
        // Decoding only turns bytes into words. The result is still scrambled, while the seed word
        // can be read directly.
        decodeConfigBytes(file.data(), fileWords);
        EXPECT_NE(fileWords[kCfgScrambleSeed], 0);
        int same = 0;
        // Counts the places where the file word equals the plain one. A few of the 160 may agree,
        // the seed word not among them, so the limit is 10 rather than 0.
        for (int i = 0; i < kConfigWords; ++i) same += fileWords[i] == written[i];
        EXPECT_LT(same, 10) << "the file is scrambled";

        // Without this the record would still hold the expected words, and a load that read
        // nothing would pass.
        std::memset(configRecord(), 0, kConfigBytes);
        ASSERT_EQ(loadConfiguration(), 640);
        ASSERT_EQ(recordCopy(), written) << "round " << round;
    }
}

// A load also writes the file back. The two files must differ in bytes and seed, yet unscramble to
// one and the same record.
TEST_F(ConfigTest, LoadingSavesAgainWithANewSeedAndTheSameRecord) {
    TestNoise noise{777};
    fillValidRecord(noise);
    std::vector<int32_t> record = recordCopy();
    ASSERT_EQ(saveConfiguration(), 640);
    std::vector<uint8_t> before = readFileBytes(kConfigFileName);
    // The counter must differ between the two saves, because the new seed is drawn from it.
    letTimePass();
    ASSERT_EQ(loadConfiguration(), 640);
    std::vector<uint8_t> after = readFileBytes(kConfigFileName);
    EXPECT_NE(before, after);
    int32_t a[kConfigWords], b[kConfigWords];
    decodeConfigBytes(before.data(), a);
    decodeConfigBytes(after.data(), b);
    EXPECT_NE(a[kCfgScrambleSeed], b[kCfgScrambleSeed]);
    // Unscrambling works in place and also returns the seed word to 0; without that, the
    // comparison with the record would fail at that word.
    unscrambleConfig(a);
    unscrambleConfig(b);
    EXPECT_EQ(std::vector<int32_t>(a, a + kConfigWords), record);
    EXPECT_EQ(std::vector<int32_t>(b, b + kConfigWords), record);
}

// A seed taken straight from a counter of 0 would be 0, the mark of a plain file, and the
// scrambled words would then be loaded as they stand. The save must use a non-zero seed instead.
TEST_F(ConfigTest, SaveAtCounterZeroStillScrambles) {
    headlessReset();  // the virtual counter reads 0
    ASSERT_EQ(kitMillis(), 0);
    TestNoise noise{99};
    fillValidRecord(noise);
    std::vector<int32_t> record = recordCopy();
    ASSERT_EQ(saveConfiguration(), 640);
    int32_t words[kConfigWords];
    decodeConfigBytes(readFileBytes(kConfigFileName).data(), words);
    EXPECT_NE(words[kCfgScrambleSeed], 0) << "seed 0 would read back as a plain file";
    std::memset(configRecord(), 0, kConfigBytes);
    ASSERT_EQ(loadConfiguration(), 640);
    EXPECT_EQ(recordCopy(), record);
}

// The file of a known record saved at counter 0 (seed 1). The bytes were
// computed outside the game, with CPython's own Mersenne Twister
// (random.Random.setstate with the 1998 seeding of seed 1, then
// getrandbits(32) >> 1 for each word's randomInt(0x7FFFFFFF)), so a change
// to the generator, the bound, the seed rule or the byte order shows here.
TEST_F(ConfigTest, ScrambledFileOfAKnownRecordIsPinned) {
    // Puts the counter back to 0, since the fixture has already moved it on and the pinned bytes
    // hold for one seed only.
    headlessReset();
    int32_t* r = configRecord();
    // Each word repeats its index in all four bytes: word 5 is 0x05050505 and word 159 is
    // 0x9F9F9F9F. The product is taken unsigned, because from word 128 on it no longer fits a
    // signed 32-bit number.
    for (int i = 0; i < kConfigWords; ++i) r[i] = static_cast<int32_t>(static_cast<uint32_t>(i) * 0x01010101u);
    ASSERT_EQ(saveConfiguration(), 640);
    const char* expectedHex =
        "f25cfb69aa219576e11e99045c467a12bb0b07605ba2ce2e77916a6ee3a36a77"
        "c1518d16e0113d779c15bd31512b191862e21235e1110000015c1f726551ac61"
        "e80d4244d7424c77b725f053bb6275394a8f4d031afc2b5e6b77825aa98ae734"
        "d304202f71e3bd714fafd41ce2e7f843acb6fe3e3762c86ed825e30bbed4f43a"
        "aa667309f7e42139ed4d4d188267e37587b8ae2bcbf51d71c30d8c066bc48b18"
        "8d046059eb822e2fee990c5f64b36c77a18b595e412a115e63ba9f14a0c9b055"
        "511b7d15e80d6d0a59bd2e0ab731192b49e1417ce44cb24dc0a2882226a8023b"
        "e99f28250100000072db3b5eef5d165e34d3e81eb9ae9d078f6ff1408562b359"
        "6c15be20f639b332e36a037ea5272c2e6d8e6e14c41157336d2a7c68ecd9be30"
        "e97cd37330027f327157fb723615b6220a331b6d0a41ae31808dd73860860a57"
        "5f614e7b10d8902a4cc03f4f4b07427bc945a07447a4c932ebfef669a5f33b4f"
        "db768971a02475096b80c16f94fe363236a7c628211b067172e07a1ce9628607"
        "518f7a264a254f6790ba5e3af105c6255ad53334bda7fc17ac57c3474265a678"
        "c919fe3ed83b8f5aece68e4cfd4c45294230700dfbaa47670d29991e026af461"
        "478c571f45d09d0de023771126c5d7534bb9ee5826c6bc5680d2fb1f3ca2b321"
        "26877d1ba30aae0ebc8a88336ae8dd52d8f11c5c6a7e041e636cd3333c544d6d"
        "cc433fda8c2248a2d777e1f5a38e88c41f5693e53893daa7a799a8d2a6072db8"
        "c98bb6e77e8f85d22b75329bcb24558a5da90aa36c5923e849e174b9fbb1a783"
        "55baaeac38ba52ff25e88be669d11cac3b3780f4cd2750b014c25bab575b41be"
        "f6e20d8c1c9ccd9eac1b108fd957d9adfc56a5d3b50bfae273a2cacc44578580";
    std::vector<uint8_t> expected;
    // Takes two digits at a time, so the 1280 digits give 640 bytes; testing h[1] as well keeps a
    // lone last digit from being read past the end.
    for (const char* h = expectedHex; h[0] && h[1]; h += 2)
        expected.push_back(static_cast<uint8_t>(std::stoul(std::string(h, 2), nullptr, 16)));
    // Catches a row lost or cut in the table, which would otherwise look like a fault of the save.
    ASSERT_EQ(expected.size(), 640u);
    EXPECT_EQ(readFileBytes(kConfigFileName), expected);
}

TEST_F(ConfigTest, WordFiftySevenZeroMeansPlain) {
    TestNoise noise{4242};
    fillValidRecord(noise);
    std::vector<int32_t> record = recordCopy();
    std::vector<uint8_t> bytes(640);
    // The words are encoded without scrambling, and the filled record has seed 0, so the load must
    // take them as they stand.
    encodeConfigBytes(record.data(), bytes.data());
    writeFileBytes(kConfigFileName, bytes);
    std::memset(configRecord(), 0, kConfigBytes);
    ASSERT_EQ(loadConfiguration(), 640);
    EXPECT_EQ(recordCopy(), record);
}

// A short file keeps every whole word it holds and the rest take their
// defaults; one too short to hold its scramble seed (word 57) holds nothing
// readable and, like an empty file, is a first run.
TEST_F(ConfigTest, ShortFileKeepsItsWordsAndTheRestTakeTheirDefaults) {
    TestNoise noise{31337};
    fillValidRecord(noise);
    std::vector<int32_t> record = recordCopy();
    ASSERT_EQ(saveConfiguration(), 640);
    const std::vector<uint8_t> bytes = readFileBytes(kConfigFileName);
    // Two sets of defaults are needed. A file that is merely short fills its gaps from the
    // windowed set, while a first run answered Yes ends with the full-screen one.
    setConfigDefaults(true);
    const std::vector<int32_t> defaults = recordCopy();
    setConfigDefaults(false);
    const std::vector<int32_t> fullScreenDefaults = recordCopy();
    // The sizes lie around the limits. Word 57 ends at byte 58 * 4 = 232, so 232 is the shortest
    // readable file and 231 is a first run. 300 holds 75 whole words, 302 two bytes more, and 639
    // lacks just the last byte.
    for (size_t keep : {639u, 302u, 300u, 233u, 232u, 231u, 100u, 4u, 0u}) {
        SCOPED_TRACE(keep);
        headlessReset();
        headlessSetMessageBoxAnswer(kKitAnswerYes);
        writeFileBytes(kConfigFileName, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
        // A pattern that is neither the record nor the defaults, so a word the load forgot to set
        // shows up.
        std::memset(configRecord(), 0x5A, kConfigBytes);
        ASSERT_EQ(loadConfiguration(), 640);
        EXPECT_EQ(readFileBytes(kConfigFileName).size(), 640u) << "written whole again";
        if (keep < 232) {
            EXPECT_EQ(headlessMessageBoxes().size(), 1u) << "a first run asks";
            EXPECT_EQ(recordCopy(), fullScreenDefaults);
            continue;
        }
        EXPECT_TRUE(headlessMessageBoxes().empty());
        expectSane("short file");
        for (size_t w = 0; w < kConfigWords; ++w) {
            // An area lap whose rank word was cut off goes with it.
            const bool lapWithoutRank = w >= kCfgAreaBest && w < kCfgAreaBest + 20 && (w - kCfgAreaBest) % 2 == 0 &&
                                        w + 1 == keep / 4;
            if (lapWithoutRank) continue;
            // The division drops a partly held word: 302 / 4 = 75, so words 0 to 74 come from the
            // file and word 75 onwards from the defaults.
            const int32_t want = w < keep / 4 && w != kCfgScrambleSeed ? record[w] : defaults[w];
            EXPECT_EQ(configWord(static_cast<int>(w)), want) << "word " << w;
        }
    }
}

// What start-up makes of each state the file can be in, and what is left
// of the file afterwards. Only a missing file (or one with nothing
// readable in it) is a first run; a file that is there but cannot be read
// turns saving off and is never written over.
TEST_F(ConfigTest, FileStatesAtStartUp) {
    TestNoise noise{55};
    fillValidRecord(noise);
    // The saved record is full screen and the fallback is windowed, so word 48 alone already tells
    // a kept record from a replaced one.
    setConfigWord(kCfgScreenMode, 0);
    const std::vector<int32_t> record = recordCopy();
    ASSERT_EQ(saveConfiguration(), 640);
    const std::vector<uint8_t> whole = readFileBytes(kConfigFileName);
    std::filesystem::remove(kConfigFileName);
    setConfigDefaults(true);
    const std::vector<int32_t> windowed = recordCopy();

    enum class After { Rewritten, Untouched };
    struct Case {
        const char* state;
        // A plain function pointer, so the lambdas cannot capture anything; the bytes of the whole
        // file are handed in as an argument.
        bool (*make)(const std::vector<uint8_t>& whole);  // false: this system cannot make the state
        bool asks;       // the first-run question comes
        bool saving;     // saving stays on
        // When false, the windowed defaults are expected in place of the saved record.
        bool keepsRecord;
        After file;
    };
    const Case cases[] = {
        {"missing", [](const std::vector<uint8_t>&) { return true; }, true, true, false, After::Rewritten},
        {"empty",
         [](const std::vector<uint8_t>&) {
             writeFileBytes(kConfigFileName, {});
             return true;
         },
         true, true, false, After::Rewritten},
        {"whole",
         [](const std::vector<uint8_t>& w) {
             writeFileBytes(kConfigFileName, w);
             return true;
         },
         false, true, true, After::Rewritten},
        {"a folder in its place",
         [](const std::vector<uint8_t>&) { return std::filesystem::create_directory(kConfigFileName); }, false,
         false, false, After::Untouched},
        {"a link to itself",
         [](const std::vector<uint8_t>&) {
             // With an error code the call does not throw where links are not supported; the case
             // is then skipped.
             std::error_code error;
             std::filesystem::create_symlink(kConfigFileName, kConfigFileName, error);
             return !error;
         },
         false, false, false, After::Untouched},
        {"no read permission",
         [](const std::vector<uint8_t>& w) {
             writeFileBytes(kConfigFileName, w);
             std::filesystem::permissions(kConfigFileName, std::filesystem::perms::none);
             return !std::ifstream(kConfigFileName).is_open();  // the superuser reads it all the same
         },
         false, false, false, After::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts with fresh game paths and an empty message log, so that a state which
        // turned saving off does not decide the next one.
        resetGamePaths();
        headlessReset();
        headlessSetMessageBoxAnswer(kKitAnswerNo);
        std::error_code ignored;
        // Read-only files cannot be removed everywhere.
        const auto clear = [&ignored] {
            // Access is given back before the removal. Both calls take an error code, because in
            // the missing state there is nothing to change or remove, and that must not throw.
            std::filesystem::permissions(kConfigFileName, std::filesystem::perms::owner_all, ignored);
            std::filesystem::remove(kConfigFileName, ignored);
        };
        clear();
        // A state this system cannot produce is skipped, but what was half made is still cleared
        // away.
        if (!c.make(whole)) {
            clear();
            continue;
        }
        // symlink_status looks at the link itself; following a link that points to itself would
        // only give an error.
        const std::filesystem::file_status before = std::filesystem::symlink_status(kConfigFileName);
        const std::vector<uint8_t> bytesBefore = before.type() == std::filesystem::file_type::regular
                                                     ? readFileBytes(kConfigFileName)
                                                     : std::vector<uint8_t>{};
        std::memset(configRecord(), 0x5A, kConfigBytes);
        // The capture surrounds the load alone, so the text checked below is what start-up printed
        // and nothing else.
        testing::internal::CaptureStderr();
        ASSERT_EQ(loadConfiguration(), 640);
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(headlessMessageBoxes().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(gameSavingEnabled(), c.saving);
        // The question is answered No; an unreadable file is played in a
        // window too.
        EXPECT_EQ(recordCopy(), c.keepsRecord ? record : windowed);
        if (c.saving) {
            EXPECT_TRUE(said.empty()) << said;
        } else {
            EXPECT_NE(said.find("without saving"), std::string::npos) << said;
            // The reason must name the file, so the player can tell which one stands in the way.
            EXPECT_NE(savingOffReason().find(kConfigFileName), std::string::npos) << savingOffReason();
        }
        // The end of a run saves again.
        EXPECT_EQ(saveConfiguration(), c.saving ? 640 : -1);
        const std::filesystem::file_status after = std::filesystem::symlink_status(kConfigFileName);
        if (c.file == After::Rewritten) {
            EXPECT_EQ(readFileBytes(kConfigFileName).size(), 640u);
        } else {
            EXPECT_EQ(after.type(), before.type());
            if (before.type() == std::filesystem::file_type::regular) {
                std::filesystem::permissions(kConfigFileName, std::filesystem::perms::owner_read);
                EXPECT_EQ(readFileBytes(kConfigFileName), bytesBefore) << "the player's file, as it was";
            }
        }
        clear();
    }
    resetGamePaths();
}

// Even rounds zero the seed word, so raw noise goes straight to the range checks. Odd rounds keep
// a random seed and pass through unscrambling first. Both must load as 640 bytes and end with each
// checked word in range.
TEST_F(ConfigTest, GarbageFilesNeverLeaveAWordOutOfRange) {
    TestNoise noise{2024};
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bytes(640);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(noise.next());
        if (round % 2 == 0) std::memset(bytes.data() + 4 * kCfgScrambleSeed, 0, 4);  // taken as plain
        writeFileBytes(kConfigFileName, bytes);
        ASSERT_EQ(loadConfiguration(), 640);
        expectSane("garbage file");
    }
}

// Shows which way each word is mended. A volume above the top is held at 100, but a negative one
// takes its default: -3 becomes 90. A switch, rest or key out of range takes its default, and an
// entry word becomes -1. Words without a rule, such as 150, keep even a negative value.
TEST_F(ConfigTest, SanitisingTable) {
    struct Case {
        int word;
        int32_t value, expected;
    };
    const Case cases[] = {
        {kCfgPlayerRest, 9, 1},      {kCfgPlayerRest, -1, 1},     {kCfgPlayerRest, 8, 8},
        {kCfgBgmVolume, 101, 100},   {kCfgBgmVolume, 0, 0},       {kCfgSeVolume, -3, 90},
        {kCfgScreenMode, 2, 1},      {kCfgScreenMode, 0, 0},      {kCfgFrameRate, -1, 0},
        {kCfgFrameControl, 7, 0},    {kCfgColourMode, 2, 1},      {kCfgPlayVoice, 5, 0},
        {kCfgJumpKey, 0, 0x10},      {kCfgJumpKey, 0x1, 0x10},    {kCfgJumpKey, 0x8000, 0x8000},
        {kCfgAttackKey, 0xF, 0x20},  {kCfgPauseKey, 0, 0x1000},   {kCfgPauseKey, 0x10000000, 0x1000},
        {8, 0, 0},                   {9, 0x1, 0x1},               {150, -123, -123},
        {kCfgEntryBase + 0, 26, -1}, {kCfgEntryBase + 3, -2, -1}, {kCfgEntryBase + 7, 25, 25},
        {kCfgEntryBase + 8, 3 * 256, 0}, {kCfgEntryBase + 8, 60, 0}, {kCfgEntryBase + 8, 2 * 256 + 59, 2 * 256 + 59},
        {kCfgEntryBase + 18, -5, -5}, {kCfgEntryBase + 9, -4, 0},
        {kCfgTotalGems, -1, 0},      {kCfgPlayTime, -9, 0},       {kCfgStageBest + 53, -1, 0},
        {kCfgClearedBits, -1, -1},
    };
    for (const Case& c : cases) {
        // The defaults are set anew for each case, so that one bad value at a time is mended.
        setConfigDefaults(true);
        setConfigWord(c.word, c.value);
        sanitiseConfiguration();
        EXPECT_EQ(configWord(c.word), c.expected) << "word " << c.word << " = " << c.value;
    }
    // A rank out of range drops the whole area record.
    setConfigDefaults(true);
    // Offsets 4 and 5 are the third pair. The lap 61234 is fine by itself, but the rank 7 is above
    // 6, so both become 0.
    setConfigWord(kCfgAreaBest + 4, 61234);
    setConfigWord(kCfgAreaBest + 5, 7);
    sanitiseConfiguration();
    EXPECT_EQ(configWord(kCfgAreaBest + 4), 0);
    EXPECT_EQ(configWord(kCfgAreaBest + 5), 0);
}

TEST_F(ConfigTest, SaveToAnUnwritablePlaceGivesMinusOne) {
    setConfigDefaults(true);
    // The configuration file's name is taken by a folder.
    std::filesystem::create_directory(kConfigFileName);
    // A folder cannot be opened as a file for writing, so the save fails without depending on
    // permissions, which a superuser would pass.
    EXPECT_EQ(saveConfiguration(), -1);
    EXPECT_EQ(configWord(kCfgPlayerRest), 1) << "play goes on with the record in memory";
    std::filesystem::remove(kConfigFileName);

    // The working folder is gone.
    std::string inner = dir_.file("gone");
    std::filesystem::create_directory(inner);
    std::error_code error;
    std::filesystem::current_path(inner, error);
    ASSERT_FALSE(error);
    // Some systems refuse to remove a folder in use. The error code keeps that from throwing, and
    // the result decides whether the save is tried.
    const bool gone = std::filesystem::remove(inner, error);
    if (gone) {
        EXPECT_EQ(saveConfiguration(), -1);
    }
    // Goes back before a possible skip, because later relative paths need a working folder that
    // exists.
    std::filesystem::current_path(dir_.path(), error);
    ASSERT_FALSE(error);
    if (!gone) GTEST_SKIP() << "this system keeps the working folder from being removed";
}

TEST_F(ConfigTest, PlayTimeIsCountedOnceAndTotalTimeAlways) {
    setConfigDefaults(true);
    // Accounting starts from the present counter, and a period start of 0 means that no play
    // period is open. So the first 49 ms go to the total time alone.
    lastAccountMs = kitMillis();
    playPeriodStart = 0;
    for (int i = 0; i < 3; ++i) kitPresent();  // 49 ms
    accountPlayTime();
    EXPECT_EQ(configWord(kCfgTotalTime), 49);
    EXPECT_EQ(configWord(kCfgPlayTime), 0);

    beginPlayPeriod();
    for (int i = 0; i < 6; ++i) kitPresent();  // 98 ms
    // This call counts the 98 ms in both words and closes the period, which is why the start is 0
    // again afterwards.
    accountPlayTime();
    EXPECT_EQ(configWord(kCfgTotalTime), 49 + 98);
    EXPECT_EQ(configWord(kCfgPlayTime), 98);
    EXPECT_EQ(playPeriodStart, 0);

    // No time has passed and no period is open, so a second call adds 0 to both words.
    accountPlayTime();  // straight again: nothing new
    EXPECT_EQ(configWord(kCfgTotalTime), 49 + 98);
    EXPECT_EQ(configWord(kCfgPlayTime), 98);
}

TEST_F(ConfigTest, AccountingAcrossTheCounterWrapAndAtTheTop) {
    setConfigDefaults(true);
    // The counter runs from 0x7FFFFFFF on to 0. From 0x7FFFFFF0 to that wrap is 16 ms, so the time
    // passed is now + 16, where a plain difference would be negative.
    lastAccountMs = 0x7FFFFFF0;
    int32_t now = kitMillis();
    accountPlayTime();
    EXPECT_EQ(configWord(kCfgTotalTime), now + 16);

    // Only 5 ms are left below the largest value and one kitPresent takes longer, so the sum has
    // to stop at the top.
    setConfigWord(kCfgTotalTime, 0x7FFFFFFF - 5);
    kitPresent();
    accountPlayTime();
    EXPECT_EQ(configWord(kCfgTotalTime), 0x7FFFFFFF) << "held at the top, never negative";
}

// A start of 0 stands for no open period, so a period begun when the counter reads 0 must be
// marked in some other way. The check asks only for more than 0 and leaves the exact count open.
TEST_F(ConfigTest, PlayPeriodBegunAtCounterZeroIsNotLost) {
    headlessReset();
    setConfigDefaults(true);
    lastAccountMs = 0;
    beginPlayPeriod();
    kitPresent();
    accountPlayTime();
    EXPECT_GT(configWord(kCfgPlayTime), 0);
}

// The cleared word is compared as a signed number, not bit by bit. 1023 is enough and 1022 is not;
// 1 << 10 = 1024 passes with none of its ten low bits set, and -1 fails although all its bits are
// set. Gems decide separately, from 9999 on.
TEST_F(ConfigTest, KnightmareRule) {
    struct Case {
        int32_t cleared, gems;
        bool offered;
    };
    const Case cases[] = {
        {0, 0, false},    {1022, 9998, false}, {1023, 0, true},   {0, 9999, true},
        {1 << 10, 0, true}, {1 << 29, 0, true}, {-1, 0, false},   {0x3FF, 9998, true},
    };
    for (const Case& c : cases) {
        setConfigDefaults(true);
        setConfigWord(kCfgClearedBits, c.cleared);
        setConfigWord(kCfgTotalGems, c.gems);
        EXPECT_EQ(knightmareOffered(), c.offered) << c.cleared << " " << c.gems;
    }
}

TEST_F(ConfigTest, WordsOutsideTheRecordReadAsZeroAndIgnoreWrites) {
    setConfigDefaults(true);
    std::vector<int32_t> before = recordCopy();
    setConfigWord(-1, 5);
    // kConfigWords is the first index past the end, the nearest one that must be refused.
    setConfigWord(kConfigWords, 5);
    EXPECT_EQ(configWord(-1), 0);
    EXPECT_EQ(configWord(kConfigWords), 0);
    EXPECT_EQ(recordCopy(), before);
}

}  // namespace
