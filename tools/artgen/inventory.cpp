/*
 * Turns the tab-separated inventory table into entries and tests them against a fixed table of
 * sheet sizes. readInventory judges the form of each line alone, so checkInventory has to follow
 * it before the rectangles can be relied on. A size of 0 marks a sheet number that is not loaded,
 * and both sheetLoaded and checkInventory build on that.
 */
#include "inventory.h"

#include <fstream>
#include <set>
#include <sstream>

void sheetSize(int sheet, int* w, int* h) {
  static const int sizes[kSheetCount][2] = {
      {1024, 1024}, {512, 512}, {512, 512}, {512, 512}, {0, 0},     {0, 0},       {0, 0},
      {0, 0},       {0, 0},     {1024, 1024}, {512, 512}, {512, 512}, {512, 512}, {640, 704},
      {0, 0},       {1024, 1024}, {512, 512}, {1024, 1024}, {1024, 1024}, {640, 480}};
  if (sheet < 0 || sheet >= kSheetCount) { *w = *h = 0; return; }
  *w = sizes[sheet][0];
  *h = sizes[sheet][1];
}

bool sheetLoaded(int sheet) {
  int w, h;
  sheetSize(sheet, &w, &h);
  return w > 0;
}

static std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '\t') { out.push_back(cur); cur.clear(); } else if (c != '\r') cur += c;
  }
  out.push_back(cur);
  return out;
}

// out is cleared once the file is open, and after a malformed line it still holds the rows read
// before it.
bool readInventory(const std::string& path, std::vector<ImageEntry>* out, std::string* error) {
  std::ifstream f(path);
  if (!f) { *error = "cannot open " + path; return false; }
  out->clear();
  std::string line;
  int lineNo = 0;
  while (std::getline(f, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    auto cols = splitTabs(line);
    if (cols.size() < 7) { *error = path + ":" + std::to_string(lineNo) + ": expected at least 7 columns"; return false; }
    ImageEntry e;
    int* nums[6] = {&e.image, &e.sheet, &e.x, &e.y, &e.w, &e.h};
    for (int i = 0; i < 6; ++i) {
      char* end = nullptr;
      long v = std::strtol(cols[i].c_str(), &end, 10);
      // strtol returns 0 for an empty string and leaves end at the terminator, so the empty test
      // is needed beside the one on end.
      if (cols[i].empty() || *end != '\0' || v < 0 || v > 4096) {
        *error = path + ":" + std::to_string(lineNo) + ": bad number '" + cols[i] + "'";
        return false;
      }
      *nums[i] = static_cast<int>(v);
    }
    e.family = cols[6];
    if (cols.size() > 7) e.drawn = cols[7];
    if (cols.size() > 8) e.shows = cols[8];
    out->push_back(e);
  }
  return true;
}

bool checkInventory(const std::vector<ImageEntry>& inv, std::string* error) {
  std::set<int> seen;
  for (const auto& e : inv) {
    int sw, sh;
    sheetSize(e.sheet, &sw, &sh);
    if (e.image < 0 || e.image > 2047) { *error = "image number out of range: " + std::to_string(e.image); return false; }
    if (!seen.insert(e.image).second) { *error = "image listed twice: " + std::to_string(e.image); return false; }
    // Right and bottom edges are exclusive: on the 640 wide sheet 13, x 600 with w 40 fits and w
    // 41 does not.
    if (sw == 0 || e.w <= 0 || e.h <= 0 || e.x + e.w > sw || e.y + e.h > sh) {
      *error = "image " + std::to_string(e.image) + " is not inside a loaded sheet";
      return false;
    }
  }
  return true;
}

// The pointer refers into inv and goes stale when the vector reallocates or is destroyed.
const ImageEntry* findImage(const std::vector<ImageEntry>& inv, int image) {
  for (const auto& e : inv) if (e.image == image) return &e;
  return nullptr;
}
