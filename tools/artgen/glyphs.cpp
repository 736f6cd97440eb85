/*
 * Loads character grids from text files, enlarges them, and draws small labels from a built-in 3x5
 * font. The two readers work alike: a header line opens a grid and the lines after it become its
 * rows, while blank lines and those starting with // are skipped. Rows may differ in length, which
 * scale2x evens out by treating missing cells as '.'. The label functions use their own table and
 * need no file.
 */
#include "glyphs.h"

#include <fstream>

// If the file cannot be opened, out keeps its old contents; otherwise it is cleared first. A file
// without any rows still counts as success.
bool readGlyphFile(const std::string& path, std::map<char, Grid>* out, std::string* error) {
  std::ifstream f(path);
  if (!f) { *error = "cannot open " + path; return false; }
  out->clear();
  std::string line;
  char current = 0;
  bool have = false;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    // The third character is the key, so '= =' defines the equals sign. A repeated header drops
    // the rows gathered before it.
    if (line.size() >= 3 && line[0] == '=' && line[1] == ' ') {
      current = line[2];
      have = true;
      (*out)[current].clear();
      continue;
    }
    if (!have) { *error = path + ": rows before the first '= X' header"; return false; }
    (*out)[current].push_back(line);
  }
  return true;
}

bool readSpriteFile(const std::string& path, std::map<std::string, Grid>* out, std::string* error) {
  std::ifstream f(path);
  if (!f) { *error = "cannot open " + path; return false; }
  out->clear();
  std::string line, current;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    // A row of pixels that ends in ':' and has no space would be taken for a header.
    if (line.back() == ':' && line.find(' ') == std::string::npos) {
      current = line.substr(0, line.size() - 1);
      (*out)[current].clear();
      continue;
    }
    if (current.empty()) { *error = path + ": rows before the first 'name:' header"; return false; }
    (*out)[current].push_back(line);
  }
  return true;
}

// The Scale2x rule: each cell becomes four, and a corner takes its neighbours' value where the two
// beside it agree and the others differ. An empty cell with '#' above and to the left, and '.' on
// the other sides, gets '#' in its top left quarter only, which smooths a diagonal step.
Grid scale2x(const Grid& g) {
  int h = static_cast<int>(g.size());
  int w = 0;
  for (auto& r : g) w = std::max(w, static_cast<int>(r.size()));
  auto at = [&](int x, int y) -> char {
    if (y < 0 || y >= h || x < 0 || x >= static_cast<int>(g[y].size())) return '.';
    return g[y][x];
  };
  Grid out(size_t(h) * 2, std::string(size_t(w) * 2, '.'));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      char p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
      char e0 = p, e1 = p, e2 = p, e3 = p;
      if (c == a && c != d && a != b) e0 = a;
      if (a == b && a != c && b != d) e1 = b;
      if (d == c && d != b && c != a) e2 = c;
      if (b == d && b != a && d != c) e3 = d;
      out[size_t(y) * 2][size_t(x) * 2] = e0;
      out[size_t(y) * 2][size_t(x) * 2 + 1] = e1;
      out[size_t(y) * 2 + 1][size_t(x) * 2] = e2;
      out[size_t(y) * 2 + 1][size_t(x) * 2 + 1] = e3;
    }
  return out;
}

namespace {
// 3x5 glyphs, rows top to bottom, bit 2 = left column.
struct LabelGlyph { char c; unsigned char rows[5]; };
const LabelGlyph kLabel[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'-', {0, 0, 7, 0, 0}}, {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}},
    {'x', {0, 5, 2, 5, 0}}, {'+', {0, 2, 7, 2, 0}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}},
    {'_', {0, 0, 0, 0, 7}}, {'#', {5, 7, 5, 7, 5}}, {'?', {6, 1, 2, 0, 2}}, {',', {0, 0, 0, 2, 4}},
};
const LabelGlyph* findLabel(char c) {
  // Letters exist in capitals only, apart from 'x', which has its own glyph.
  if (c >= 'a' && c <= 'z' && c != 'x') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& g : kLabel) if (g.c == c) return &g;
  return nullptr;
}
}  // namespace

// Four columns per character less the last gap: two characters at scale 2 give 16 - 2 = 14. Empty
// text gives -scale.
int labelWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 4 * scale - scale; }

void drawLabel(Canvas& c, int x, int y, const std::string& text, uint32_t colour, int scale) {
  for (char ch : text) {
    const LabelGlyph* g = findLabel(ch);
    if (g)
      for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 3; ++b)
          if (g->rows[r] & (4 >> b)) c.rect(x + b * scale, y + r * scale, scale, scale, colour);
    // Advances for unknown characters too, so a space leaves a gap and the text keeps the width
    // labelWidth reports.
    x += 4 * scale;
  }
}
