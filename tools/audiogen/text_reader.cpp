/*
 * Turns a text source into statements, each a list of words with the line where it starts, and
 * converts single words to range-checked numbers. The reader cuts every line into words, drops it
 * when nothing is left, and otherwise appends it to the statement above or stores it as a new one.
 * Reading failures are printed with path and line, while the number parsers stay silent so that
 * the caller can word the message.
 */
#include "text_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Longest line we accept; a larger one means the file is not one of ours.
constexpr size_t kMaxLineBytes = 1 << 16;
// Counts stored statements: blank lines, comments and joined lines do not add to it.
constexpr size_t kMaxLines = 1 << 16;

// Appends to words, so the caller passes an empty vector. A quote or '#' also ends a plain word:
// x#y gives x, and ab"c d" gives ab and c d. An empty pair of quotes still yields an (empty) word.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) return false;
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#' &&
               text[i] != '"')
            ++i;
        words.push_back(text.substr(start, i - start));
    }
    return true;
}

}  // namespace

bool sourceError(const std::string& path, int32_t lineNo, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), static_cast<int>(lineNo), message.c_str());
    return false;
}

bool readSourceLines(const std::string& path, bool joinIndented, std::vector<SourceLine>& lines) {
    lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return sourceError(path, 0, "cannot open the file");
    std::string text;
    int32_t lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (text.size() > kMaxLineBytes) return sourceError(path, lineNo, "line too long");
        if (lines.size() > kMaxLines) return sourceError(path, lineNo, "too many lines");
        std::vector<std::string> words;
        if (!splitWords(text, words)) return sourceError(path, lineNo, "unterminated quote");
        if (words.empty()) continue;
        // Tested on the raw text, since the words no longer show leading blanks.
        bool indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        if (joinIndented && indented && !lines.empty()) {
            // The statement keeps its first line number, so later errors in a joined line are
            // reported there.
            for (auto& w : words) lines.back().words.push_back(std::move(w));
            continue;
        }
        lines.push_back(SourceLine{lineNo, std::move(words)});
    }
    return true;
}

bool parseNumber(const std::string& word, double lo, double hi, double& out) {
    if (word.empty() || word.size() > 32) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // strtod accepts "nan" and "inf", and a NaN would pass both range comparisons below, hence the
    // isfinite test. The end test refuses trailing characters, as in 12x.
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseInteger(const std::string& word, int64_t lo, int64_t hi, int64_t& out) {
    // 20 characters is just enough for the smallest 64-bit value with its sign.
    if (word.empty() || word.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size()) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}
