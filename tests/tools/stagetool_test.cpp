// The stage source text and stagetool: cell tokens, the round trip of every
// stage in content/stages and of random valid blocks, errors that name
// their line, and the tool itself as the build runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "stage/stage_test_support.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> encode(int32_t* block) {
    // The buffer is static and reused by each call, so the result is copied out; otherwise the
    // bytes of one block would change when the next is encoded.
    static uint8_t bytes[kMapBytes];
    const int32_t size = encodeStageBytes(block, bytes);
    if (size <= 0) return {};
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Text -> block -> text -> block -> bytes must give back the same block
// and bytes, and the canonical text must be a fixed point.
void expectRoundTrip(int32_t* block) {
    const std::vector<uint8_t> bytes = encode(block);
    // ASSERT leaves only this helper, so a caller's loop goes on to its next stage. It has to come
    // before the marker check, which reads the last four bytes.
    ASSERT_FALSE(bytes.empty());
    // Seventeen words go with the cells, the last of them the EMAP marker checked below: a 2 by 2
    // map takes (4 + 17) * 4 = 84 bytes.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(block[kHdrWidth] * block[kHdrHeight] + 17) * 4);
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "EMAP");

    static int32_t decoded[kMapWords];
    ASSERT_TRUE(decodeStageBytes(bytes.data(), bytes.size(), decoded));
    // The whole block is compared, not just the cells of the map, so the words after the last cell
    // count as well.
    ASSERT_EQ(0, std::memcmp(decoded, block, kMapBytes)) << "stage file -> block";

    const std::string text = formatStageText(decoded);
    static int32_t reread[kMapWords];
    std::string error;
    ASSERT_TRUE(parseStageText(text, reread, &error)) << error << "\n" << text;
    EXPECT_EQ(formatStageText(reread), text);
    EXPECT_EQ(encode(reread), bytes) << "stage file -> text -> stage file";
}

std::vector<fs::path> contentStages() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(std::string(TOVALINE_SOURCE_DIR) + "/content/stages"))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// --- Cell tokens ----------------------------------------------------------

TEST(StageText, CellTokensAreCanonicalAndReadBack) {
    struct Case {
        uint32_t word;
        const char* token;
    };
    // The low 16 bits of a word are the graphic, the next 8 the attributes and the top 8 a number.
    // So 0x12 with wall, break, item and 3 on top is 12WIB3: letters come in the order WDFTEIBX,
    // and the number is decimal and left out when 0. Graphics above 0xff take the $ form with four
    // digits. K tokens do not count up one by one: K0 is 36 but K6 is 46.
    const Case cases[] = {
        {0, ".."},
        {0x10 | kTileWall, "10W"},
        {0x12 | kTileWall | kTileBreak | kTileItem | (3u << 24), "12WIB3"},
        {kTileEnemy | (4u << 24), "..E4"},
        {kTileEnemy, "..E"},
        {1, "~~"},
        {7, "CP"},
        {36, "K0"},
        {46, "K6"},
        {48 | kTileWall, "ODW"},
        {57 | kTileWall, "L1W"},
        {63, "GL"},
        {0x2f, "2f"},
        {0x7f | kTileTint, "7fT"},
        {0x100, "$0100"},
        {0xFFFF | kTileDamage, "$ffffD"},
        {0x10 | kTileWall | (3u << 24), "10W3"},
        {0x80u << 24, "..128"},
        {0xFFFFFFFFu, "$ffffWDFTEIBX255"},
        {0x00FF0000u, "..WDFTEIBX"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatCellToken(c.word), c.token);
        // Preset to a value that no case holds, so a parser that returns true without storing the
        // word is caught, even for the empty cell 0.
        uint32_t word = 0xDEAD;
        EXPECT_TRUE(parseCellToken(c.token, &word)) << c.token;
        EXPECT_EQ(word, c.word) << c.token;
    }
}

TEST(StageText, EveryGraphicAndAttributeSurvivesAToken) {
    for (uint32_t g = 0; g <= 0xFFFF; ++g) {
        // Attributes and number are derived from the graphic: for g = 0x0102 the attributes are
        // 0x02, the number is 0x0E and the word is 0x0E020102. As 7 is odd, the number takes all
        // 256 values too.
        const uint32_t word = g | ((g & 0xFF) << 16) | ((g * 7u & 0xFF) << 24);
        uint32_t back = 0;
        ASSERT_TRUE(parseCellToken(formatCellToken(word), &back)) << formatCellToken(word);
        ASSERT_EQ(back, word) << formatCellToken(word);
    }
}

TEST(StageText, OtherSpellingsAreReadToo) {
    // These spellings are read but not written: formatCellToken gives K0 for 36, whatever the
    // source said.
    const std::pair<const char*, uint32_t> cases[] = {
        {"24", 36},                                // K0 in hex
        {"00", 0},                                 // empty in hex
        {"10BW", 0x10 | kTileWall | kTileBreak},   // letters in any order
        {"..E007", kTileEnemy | (7u << 24)},
        {"$0024", 36},
    };
    for (const auto& [token, expected] : cases) {
        uint32_t word = 0;
        EXPECT_TRUE(parseCellToken(token, &word)) << token;
        EXPECT_EQ(word, expected) << token;
    }
}

TEST(StageText, MalformedTokensAreRefused) {
    // Hex digits must be lower case, as capitals are the attribute letters. A letter may not
    // repeat or follow the number, the number must fit in 8 bits and carry no sign, and K7 and L7
    // name no graphic.
    const char* bad[] = {"",      ".",      "1",      "1g",     "0A",     "10WW",   "10W256", "10Wa",
                         "$12",   "$12g4",  "K7",     "..E1000", "10W-1", "..E+5",  "10 W",   "~",
                         "..Z",   "$ffff1x", "10W1W", "L7"};
    for (const char* token : bad) {
        uint32_t word = 0;
        EXPECT_FALSE(parseCellToken(token, &word)) << "\"" << token << "\"";
    }
}

// --- Whole stages -----------------------------------------------------------

TEST(StageText, EveryContentStageRoundTrips) {
    const std::vector<fs::path> stages = contentStages();
    ASSERT_GE(stages.size(), 5u);
    for (const fs::path& path : stages) {
        SCOPED_TRACE(path.filename().string());
        static int32_t block[kMapWords];
        std::string error;
        ASSERT_TRUE(parseStageText(stest::readText(path.string()), block, &error)) << error;
        expectRoundTrip(block);

        // What the build wrote for this stage is the same file.
        const std::string name = path.stem().string();
        fs::path built;
        // Only "stage" and two digits make a game stage; the length is tested first so that
        // name[5] and name[6] exist. stage01 is then looked up as ch21.dat, from 1 + 20.
        const bool gameStage = name.size() == 7 && name.rfind("stage", 0) == 0 && std::isdigit(name[5]) && std::isdigit(name[6]);
        if (name.rfind("test_", 0) == 0) built = fs::path(TOVALINE_BINARY_DIR) / "stages" / (name + ".dat");
        else if (gameStage) built = fs::path(TOVALINE_GAME_DIR) / "dat" / ("ch" + std::to_string(std::stoi(name.substr(5)) + 20) + ".dat");
        if (!built.empty() && fs::exists(built)) {
            EXPECT_EQ(stest::readBytes(built.string()), encode(block)) << built;
        }
    }
}

TEST(StageText, RandomValidBlocksRoundTrip) {
    std::mt19937 rng(20240611);
    // The extremes: a single cell, the longest row and the longest column, and 109 by 75, which
    // also fills the limit of 8175 cells exactly.
    const int32_t fixedSizes[][2] = {{1, 1}, {8175, 1}, {1, 8175}, {109, 75}, {8, 9}, {290, 28}};
    for (int n = 0; n < 120; ++n) {
        SCOPED_TRACE(n);
        static int32_t block[kMapWords];
        // Cells left from a larger map of an earlier pass are not in the encoded bytes, so they
        // could not come back and the whole-block comparison would fail.
        std::memset(block, 0, sizeof block);
        int32_t w, h;
        if (n < 6) {
            w = fixedSizes[n][0];
            h = fixedSizes[n][1];
        } else {
            w = 1 + static_cast<int32_t>(rng() % 300);
            // Dividing the limit by the width keeps w * h within it: a width of 300 leaves heights
            // of 1 to 27.
            h = 1 + static_cast<int32_t>(rng() % (kMapMaxCells / w));
        }
        for (int i = 0; i < kMapHeaderWords; ++i) block[i] = static_cast<int32_t>(rng());
        if (n % 3 == 0)  // plain stage headers too
            for (int i : {0, 8, 9, 10, 11, 12, 13, 14, 15}) block[i] = 0;
        block[kHdrWidth] = w;
        block[kHdrHeight] = h;
        for (int32_t i = 0; i < w * h; ++i) {
            const uint32_t r = rng();
            uint32_t word = r;  // anything
            if (r % 4 == 0) word = r & 0x7F;
            else if (r % 4 == 1) word = (r & 0x7F) | (r & 0x007F0000u);
            block[kMapHeaderWords + i] = static_cast<int32_t>(word);
        }
        expectRoundTrip(block);
    }
}

TEST(StageText, BadSourcesNameTheirLine) {
    const std::string ok = "tovaline-stage 1\nmusic 1\nmap\n10W ..\n..  10W\nend\n";
    static int32_t block[kMapWords];
    std::string error;
    ASSERT_TRUE(parseStageText(ok, block, &error)) << error;
    EXPECT_EQ(block[kHdrWidth], 2);
    EXPECT_EQ(block[kHdrHeight], 2);

    const std::string oversized = "tovaline-stage 1\nmap\n" + [] {
        std::string row;
        for (int i = 0; i <= kMapMaxCells; ++i) row += ".. ";
        return row;
    }() + "\nend\n";
    struct Case {
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"music 1\nmap\n..\nend\n", "line 1"},
        {"tovaline-stage 2\nmap\n..\nend\n", "line 1"},
        {"tovaline-stage 1\nmusik 1\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\nmusic 1\nmusic 2\nmap\n..\nend\n", "line 3"},
        {"tovaline-stage 1\nmusic 256\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\nbackdrop -1\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\nstart 10\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\nkeys 1 2 3 4 5 6\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\ncamera 0 99999999999\nmap\n..\nend\n", "line 2"},
        {"tovaline-stage 1\nmap\n.. ..\n..\nend\n", "line 4"},
        {"tovaline-stage 1\nmap\n.. 1G\nend\n", "line 3"},
        {"tovaline-stage 1\nmap\n..\n", "line 3"},
        {"tovaline-stage 1\nmap\n..\nend\nmusic 1\n", "line 5"},
        {"tovaline-stage 1\nmap\nend\n", "no rows"},
        {"tovaline-stage 1\nmap x\n..\nend\n", "line 2"},
        {"", "tovaline-stage"},
        {oversized, "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        error.clear();
        EXPECT_FALSE(parseStageText(c.text, block, &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(StageText, RefusedBlocksHaveNoText) {
    static int32_t block[kMapWords];
    // -2 by -3 has the positive product 6, so a check of the cell count alone would let it
    // through; 8176 by 1 is one cell too many.
    const int32_t sizes[][2] = {{0, 1}, {1, 0}, {-2, -3}, {8176, 1}};
    for (const auto& s : sizes) {
        std::memset(block, 0, sizeof block);
        block[kHdrWidth] = s[0];
        block[kHdrHeight] = s[1];
        EXPECT_EQ(formatStageText(block), "");
        EXPECT_TRUE(encode(block).empty());
    }
}

// --- The tool ----------------------------------------------------------------

// Runs the stagetool that the build made; skipped when it has not been built.
class StagetoolRun : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(TOVALINE_BINARY_DIR) + "/tools/stagetool/stagetool";
        if (!fs::exists(tool_)) GTEST_SKIP() << "stagetool not built";
    }
    int run(const std::string& arguments) {
        // stderr is dropped, as many of these calls are meant to be refused. std::system returns a
        // status in the platform's own form, so the tests compare it with 0 only.
        return std::system((tool_ + " " + arguments + " 2>/dev/null").c_str());
    }
    std::string tool_;
};

TEST_F(StagetoolRun, ConvertsBothWaysAndRefusesBadInput) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string source = stest::sourceStagePath("test_unusual");
    ASSERT_EQ(run("build " + source + " a.dat"), 0);
    ASSERT_EQ(run("text a.dat a.txt"), 0);
    ASSERT_EQ(run("build a.txt b.dat"), 0);
    EXPECT_EQ(stest::readBytes("a.dat"), stest::readBytes("b.dat"));
    ASSERT_EQ(run("text b.dat b.txt"), 0);
    // The two generated texts are compared with each other, not with the source, which may use
    // spellings that the canonical text does not keep.
    EXPECT_EQ(stest::readText("a.txt"), stest::readText("b.txt"));

    // A file of the editor's making that is shorter than its map converts,
    // and the stage file written back is the full one.
    std::vector<uint8_t> shortFile = stest::readBytes("a.dat");
    // Twelve bytes are three words: the EMAP marker and the last two cells. Those cells are lost,
    // so only the size of the result is compared with the full file.
    shortFile.resize(shortFile.size() - 12);
    ASSERT_TRUE(stest::writeBytes("short.dat", shortFile));
    ASSERT_EQ(run("text short.dat short.txt"), 0);
    ASSERT_EQ(run("build short.txt short2.dat"), 0);
    EXPECT_EQ(stest::readBytes("short2.dat").size(), stest::readBytes("a.dat").size());

    ASSERT_TRUE(stest::writeBytes("zero.dat", stest::stageBytes(stest::header(0, 4))));
    EXPECT_NE(run("text zero.dat zero.txt"), 0);
    EXPECT_FALSE(fs::exists("zero.txt"));
    ASSERT_TRUE(stest::writeBytes("bad.txt", {'m', 'a', 'p', '\n'}));
    EXPECT_NE(run("build bad.txt bad.dat"), 0);
    EXPECT_FALSE(fs::exists("bad.dat"));
    EXPECT_NE(run("frobnicate a b"), 0);
    EXPECT_NE(run("text missing.dat x.txt"), 0);
}

// check: a sound stage passes; each fault is named on stderr and fails.
TEST_F(StagetoolRun, CheckNamesWhatMakesAStageUnplayable) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // A null reason marks a stage that must pass. Columns and rows in the messages count from 0:
    // K2 is the second cell of the second row, reported as column 1, row 1.
    struct Case {
        const char* name;
        const char* start;
        const char* row;  // the middle row; a floor row lies under it
        const char* reason;
    } cases[] = {
        {"sound", "96 128", "..  K0  L0W GL", nullptr},
        {"boss ends it", "96 128", "..  ..  ..  ..E34", nullptr},
        {"goal item ends it", "96 128", "..  ..  ..  10WBI5", nullptr},
        {"no goal", "96 128", "..  ..  ..  ..E4", "nothing ends the stage"},
        {"key without door", "96 128", "..  K2  L0W GL", "a key of kind 2 (column 1, row 1) but no locked door"},
        {"start in a wall", "224 128", "..  ..  GL  10W", "is inside a wall"},
        {"start above the map", "96 0", "..  ..  ..  GL", "is outside the map"},
        {"start right of the map", "400 128", "..  ..  ..  GL", "is outside the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gives four cells and the fifth is added here, because the parser refuses rows
        // of unequal width.
        std::ofstream(std::string("s.txt")) << "tovaline-stage 1\nstart " << c.start
                                            << "\nmap\n..  ..  ..  ..  ..\n" << c.row << "  ..\n10W 10W 10W 10W 10W\nend\n";
        // run() is not used because it drops stderr, and the message is what this test reads.
        const int status = std::system((tool_ + " check s.txt 2>err.txt").c_str());
        const std::string err = stest::readText("err.txt");
        if (!c.reason) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        }
        // A stage file says the same as its source.
        ASSERT_EQ(run("build s.txt s.dat"), 0);
        // build accepts stages that check refuses, so there is a stage file for each case, and it
        // must get the same verdict as the text.
        EXPECT_EQ(run("check s.dat") == 0, c.reason == nullptr);
    }
    EXPECT_NE(run("check missing.txt"), 0);
}

}  // namespace
