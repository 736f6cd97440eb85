// Stage source text <-> stage block. The cell token is positional: two
// characters of graphic (or "$" and four hex digits), then attribute
// letters, then the parameter byte as a decimal number.
#include "stage/stagetext.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "stage/stagemap.h"

namespace {

// The writer prints this number and parseStageText compares the second word with its decimal text,
// so "01" is refused although it equals 1 as a number.
constexpr int kFormatVersion = 1;

// One table serves both directions: graphicText looks up by number, parseCellToken by name. A name
// must be exactly two characters long, because the parser compares it with the first two
// characters of the token.
struct GraphicName {
    int32_t graphic;
    const char* name;
};

// Graphics with a rule get names; every name has a character that is not a
// lowercase hex digit, so it never reads as a number.
const GraphicName kGraphicNames[] = {
    {1, "~~"},  {7, "CP"},  {36, "K0"}, {37, "K1"}, {38, "K2"}, {39, "K3"}, {44, "K4"}, {45, "K5"},
    {46, "K6"}, {48, "OD"}, {56, "L0"}, {57, "L1"}, {58, "L2"}, {59, "L3"}, {60, "L4"}, {61, "L5"},
    {62, "L6"}, {63, "GL"},
};

// A letter must not be a digit, since the first digit after the graphic ends the attribute run in
// parseCellToken, and no two entries may share a letter or a bit.
struct AttributeLetter {
    char letter;
    uint32_t bit;
};

// In bit order; the writer uses this order, the reader accepts any.
const AttributeLetter kAttributeLetters[] = {
    {'W', kTileWall},  {'D', kTileDamage}, {'F', kTileFake},  {'T', kTileTint},
    {'E', kTileEnemy}, {'I', kTileItem},   {'B', kTileBreak}, {'X', kTileUnused},
};

// Goes out ahead of the version line, so each line of it has to start with "#"; otherwise
// parseStageText would take it for the first real line and refuse the text.
const char* kLegend =
    "# Tovaline stage source (content/stages/README.md describes the format).\n"
    "# A cell is graphic + attribute letters + parameter number:\n"
    "#   graphic     ..  none   01-ff  tile graphic in hex   $0100-$ffff  beyond the tiles\n"
    "#               ~~ flame   CP checkpoint   K0-K6 keys   L0-L6 locked doors   OD open door   GL goal\n"
    "#   attributes  W wall  D damage  F fake  T tint  E enemy  I item  B break  X (bit 23)\n"
    "#   parameter   enemy type 1-49 with E; item kind with I: 1 gem 2 meat 3 diamond 4 clock 5 goal 6 poison\n";

// Uppercase digits give -1, so a cell "0D" is refused rather than read as graphic 13.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a whole decimal number (optional sign), or with "0x" a hex word.
bool parseNumber(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
    if (s.empty()) return false;
    size_t pos = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        pos = 1;
    }
    int base = 10;
    // The prefix counts only when something follows it. A bare "0x" stays in base 10 and fails at
    // the "x".
    if (s.size() > pos + 2 && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Refuses a lone sign, and caps the digits at ten so that the sum below cannot overflow: ten
    // hex digits stay under 2^40. Leading zeros count towards the ten.
    if (pos >= s.size() || s.size() - pos > 10) return false;
    int64_t value = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * base + digit;
    }
    if (negative) value = -value;
    // Lets a full 32-bit field take its bit pattern in hex: 0xffffffff is 4294967295, less
    // 4294967296 gives -1. Fields with a narrower range, such as music, keep the plain value and
    // fail the range check.
    if (base == 16 && value > INT32_MAX && value <= static_cast<int64_t>(UINT32_MAX) && lo == INT32_MIN)
        value -= static_cast<int64_t>(UINT32_MAX) + 1;  // a hex word with the top bit set
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

// Blank lines and pure comment lines come back empty, which the parser skips. A "#" starts a
// comment only at the beginning of a word, so "end#" is one ordinary word. Stream extraction drops
// all white space, including the carriage return of a CRLF line.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    std::istringstream in(line);
    while (in >> word) {
        if (word[0] == '#') break;  // the rest of the line is a comment
        words.push_back(word);
    }
    return words;
}

// Gives either two characters or "$" and four, the two lengths parseCellToken can tell apart: 0
// becomes "..", 10 "0a", 48 "OD" and 300 "$012c". The argument must lie in 0..0xffff, as
// tileGraphic ensures.
std::string graphicText(int32_t graphic) {
    if (graphic == 0) return "..";
    for (const GraphicName& n : kGraphicNames)
        if (n.graphic == graphic) return n.name;
    char buffer[8];
    if (graphic < 0x100) std::snprintf(buffer, sizeof buffer, "%02x", graphic);
    else std::snprintf(buffer, sizeof buffer, "$%04x", graphic);
    return buffer;
}

}  // namespace

// Graphic, attribute letters and parameter cover all 32 bits, so parseCellToken rebuilds the same
// word. For example 0x0C100005 has graphic 5, the enemy bit and parameter 12, and becomes "05E12".
// A zero parameter is left out because the parser defaults to it; the byte is written unsigned, so
// 0xFF reads 255.
std::string formatCellToken(uint32_t word) {
    std::string token = graphicText(tileGraphic(word));
    for (const AttributeLetter& a : kAttributeLetters)
        if (word & a.bit) token += a.letter;
    if (tileParam(word) != 0) token += std::to_string(tileParam(word));
    return token;
}

// Works from left to right with pos marking the end of the part already read. On any failure the
// caller's word is left untouched.
bool parseCellToken(const std::string& token, uint32_t* word) {
    if (token.size() < 2) return false;
    size_t pos = 0;
    int32_t graphic = -1;
    if (token[0] == '$') {
        if (token.size() < 5) return false;
        graphic = 0;
        for (size_t i = 1; i < 5; ++i) {
            const int d = hexDigit(token[i]);
            if (d < 0) return false;
            graphic = graphic * 16 + d;
        }
        pos = 5;
    } else {
        const std::string head = token.substr(0, 2);
        if (head == "..") graphic = 0;
        // Names are tried before hex. The hex spelling of a named graphic is accepted too, so "07"
        // and "CP" give the same cell.
        for (const GraphicName& n : kGraphicNames)
            if (head == n.name) graphic = n.graphic;
        if (graphic < 0) {
            const int hi = hexDigit(token[0]);
            const int lo = hexDigit(token[1]);
            if (hi < 0 || lo < 0) return false;
            graphic = hi * 16 + lo;
        }
        pos = 2;
    }
    uint32_t value = static_cast<uint32_t>(graphic);
    // Attribute bits start at bit 16, above the graphic, so testing value against a bit can only
    // find a letter seen earlier in this token.
    for (; pos < token.size() && !(token[pos] >= '0' && token[pos] <= '9'); ++pos) {
        uint32_t bit = 0;
        for (const AttributeLetter& a : kAttributeLetters)
            if (token[pos] == a.letter) bit = a.bit;
        if (bit == 0 || (value & bit)) return false;  // unknown or repeated letter
        value |= bit;
    }
    if (pos < token.size()) {
        // Everything from the first digit on has to be one number of at most three characters:
        // "05E12W" fails on the "W", "05E300" on the range and "05E0012" on the length.
        const std::string digits = token.substr(pos);
        int64_t param = 0;
        if (digits.size() > 3 || !parseNumber(digits, 0, 255, &param)) return false;
        value |= static_cast<uint32_t>(param) << 24;
    }
    *word = value;
    return true;
}

// Returns an empty string for a block whose size stageBlockValid refuses; that check also bounds
// the cell reads below. Words after the last cell, the end marker among them, are not written.
std::string formatStageText(const int32_t* block) {
    if (!stageBlockValid(block)) return "";
    const int32_t width = block[kHdrWidth];
    const int32_t height = block[kHdrHeight];
    std::ostringstream out;
    out << kLegend;
    out << "tovaline-stage " << kFormatVersion << "\n";
    const uint32_t style = static_cast<uint32_t>(block[kHdrStyle]);
    out << "music " << (style & 0xFF) << "\n";
    out << "backdrop " << ((style >> 8) & 0xFF) << "\n";
    // This and the other conditional lines may be dropped when zero because parseStageText starts
    // from a zeroed block.
    if (style >> 16) out << "style-high " << (style >> 16) << "\n";
    out << "start " << block[kHdrStartX] << " " << block[kHdrStartY] << "\n";
    out << "camera " << block[kHdrCameraX] << " " << block[kHdrCameraY] << "\n";
    if (block[kHdrReserved] != 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<uint32_t>(block[kHdrReserved]));
        out << "reserved " << buffer << "\n";
    }
    bool anyKeys = false;
    // One nonzero count brings out all seven, since the "keys" line is refused with any other
    // number of values.
    for (int k = 0; k < kKeyKinds; ++k) anyKeys = anyKeys || block[kHdrKeyCount + k] != 0;
    if (anyKeys) {
        out << "keys";
        for (int k = 0; k < kKeyKinds; ++k) out << " " << block[kHdrKeyCount + k];
        out << "\n";
    }
    if (block[kHdrShake] != 0) out << "shake " << block[kHdrShake] << "\n";

    // Two passes: the first formats every cell and finds the widest token of each column, the
    // second pads to it. With ".." and "05E12" in one column, ".." gets three spaces before the
    // separator.
    std::vector<std::string> tokens(static_cast<size_t>(width) * height);
    std::vector<size_t> columnWidth(width, 0);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            std::string& t = tokens[static_cast<size_t>(row) * width + col];
            t = formatCellToken(static_cast<uint32_t>(block[kMapHeaderWords + row * width + col]));
            if (t.size() > columnWidth[col]) columnWidth[col] = t.size();
        }
    }
    // Information for the reader of the text only: the parser skips it as a comment and takes the
    // size from the rows themselves.
    out << "# " << width << " x " << height << " cells\n";
    out << "map\n";
    for (int32_t row = 0; row < height; ++row) {
        std::string line;
        for (int32_t col = 0; col < width; ++col) {
            const std::string& t = tokens[static_cast<size_t>(row) * width + col];
            if (col > 0) line += ' ';
            line += t;
            // The last column is not padded, so rows carry no trailing spaces.
            if (col + 1 < width) line.append(columnWidth[col] - t.size(), ' ');
        }
        out << line << "\n";
    }
    out << "end\n";
    return out.str();
}

namespace {

// The header lines: keyword, number of values, their range and where they
// go in the block.
struct HeaderLine {
    const char* keyword;
    int count;
    int64_t lo, hi;
};

// The position of an entry is its case number in storeHeader, so the two must change together. No
// count may exceed kKeyKinds, the size of the value array in parseStageText.
const HeaderLine kHeaderLines[] = {
    {"music", 1, 0, 255},         {"backdrop", 1, 0, 255},          {"style-high", 1, 0, 65535},
    {"start", 2, INT32_MIN, INT32_MAX}, {"camera", 2, INT32_MIN, INT32_MAX}, {"reserved", 1, INT32_MIN, INT32_MAX},
    {"keys", kKeyKinds, INT32_MIN, INT32_MAX}, {"shake", 1, INT32_MIN, INT32_MAX},
};

// Expects values already checked against the ranges in kHeaderLines. The three style lines each
// replace their own bits, so their order does not matter: music 5 and backdrop 1 give 0x0105
// either way.
void storeHeader(int32_t* block, int line, const int64_t* v) {
    uint32_t style = static_cast<uint32_t>(block[kHdrStyle]);
    switch (line) {
    case 0: style = (style & ~0xFFu) | static_cast<uint32_t>(v[0]); break;
    case 1: style = (style & ~0xFF00u) | (static_cast<uint32_t>(v[0]) << 8); break;
    case 2: style = (style & 0xFFFFu) | (static_cast<uint32_t>(v[0]) << 16); break;
    case 3:
        block[kHdrStartX] = static_cast<int32_t>(v[0]);
        block[kHdrStartY] = static_cast<int32_t>(v[1]);
        break;
    case 4:
        block[kHdrCameraX] = static_cast<int32_t>(v[0]);
        block[kHdrCameraY] = static_cast<int32_t>(v[1]);
        break;
    case 5: block[kHdrReserved] = static_cast<int32_t>(v[0]); break;
    case 6:
        for (int k = 0; k < kKeyKinds; ++k) block[kHdrKeyCount + k] = static_cast<int32_t>(v[k]);
        break;
    case 7: block[kHdrShake] = static_cast<int32_t>(v[0]); break;
    default: break;
    }
    block[kHdrStyle] = static_cast<int32_t>(style);
}

// Always returns false, so a caller can report and leave in one statement. A null error drops the
// message.
bool fail(std::string* error, int lineNo, const std::string& message) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
    return false;
}

}  // namespace

// Reads line by line through four phases: version, header, map, end. The block must hold kMapWords
// words and is zeroed first, so omitted header lines mean 0. Width, height and cells are stored
// only after the whole text has passed; after a failure the size is still 0 by 0, which
// stageBlockValid refuses, though other header words may be set.
bool parseStageText(const std::string& text, int32_t* block, std::string* error) {
    std::memset(block, 0, kMapBytes);
    enum Phase { kBeforeVersion, kHeader, kMap, kAfterMap } phase = kBeforeVersion;
    bool seen[sizeof kHeaderLines / sizeof kHeaderLines[0]] = {};
    std::vector<uint32_t> cells;
    int64_t width = -1;
    int32_t rows = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        switch (phase) {
        case kBeforeVersion:
            if (words.size() != 2 || words[0] != "tovaline-stage")
                return fail(error, lineNo, "expected \"tovaline-stage 1\" first");
            if (words[1] != std::to_string(kFormatVersion))
                return fail(error, lineNo, "unknown format version " + words[1]);
            phase = kHeader;
            break;
        case kHeader: {
            if (words[0] == "map") {
                if (words.size() != 1) return fail(error, lineNo, "\"map\" stands alone on its line");
                phase = kMap;
                break;
            }
            int which = -1;
            for (size_t h = 0; h < sizeof kHeaderLines / sizeof kHeaderLines[0]; ++h)
                if (words[0] == kHeaderLines[h].keyword) which = static_cast<int>(h);
            if (which < 0) return fail(error, lineNo, "unknown header line \"" + words[0] + "\"");
            const HeaderLine& h = kHeaderLines[which];
            if (seen[which]) return fail(error, lineNo, "\"" + words[0] + "\" given twice");
            seen[which] = true;
            if (static_cast<int>(words.size()) != h.count + 1)
                return fail(error, lineNo, "\"" + words[0] + "\" takes " + std::to_string(h.count) + " value(s)");
            int64_t values[kKeyKinds] = {};
            for (int v = 0; v < h.count; ++v)
                if (!parseNumber(words[v + 1], h.lo, h.hi, &values[v]))
                    return fail(error, lineNo, "bad value \"" + words[v + 1] + "\" for " + words[0]);
            storeHeader(block, which, values);
            break;
        }
        case kMap:
            // Tested before the row is measured. No cell is lost by this, as "end" is not a valid
            // cell token.
            if (words.size() == 1 && words[0] == "end") {
                phase = kAfterMap;
                break;
            }
            // The first row fixes the width for all others. It is at least 1, because lines
            // without words were skipped above.
            if (width < 0) width = static_cast<int64_t>(words.size());
            if (static_cast<int64_t>(words.size()) != width)
                return fail(error, lineNo,
                            "row has " + std::to_string(words.size()) + " cells, the first row " +
                                std::to_string(width));
            // Checked before the row is added, so the final copy stays inside the block. A full
            // map of 8175 cells ends at word 8190 and leaves word 8191 for the end marker that
            // encodeStageBytes stores.
            if (static_cast<int64_t>(cells.size()) + width > kMapMaxCells)
                return fail(error, lineNo, "the map has more than " + std::to_string(kMapMaxCells) + " cells");
            for (const std::string& w : words) {
                uint32_t word = 0;
                if (!parseCellToken(w, &word)) return fail(error, lineNo, "bad cell \"" + w + "\"");
                cells.push_back(word);
            }
            ++rows;
            break;
        case kAfterMap: return fail(error, lineNo, "text after \"end\"");
        }
    }
    if (phase == kBeforeVersion) return fail(error, lineNo, "no \"tovaline-stage 1\" line");
    // Also catches text that stops in the header, before any "map" line.
    if (phase != kAfterMap) return fail(error, lineNo, "the map has no \"end\" line");
    // Must come before the size is stored: without a row, width is still -1.
    if (rows == 0) return fail(error, lineNo, "the map has no rows");
    block[kHdrWidth] = static_cast<int32_t>(width);
    block[kHdrHeight] = rows;
    for (size_t i = 0; i < cells.size(); ++i) block[kMapHeaderWords + i] = static_cast<int32_t>(cells[i]);
    return true;
}
