// The art inventory: every numbered image the game draws, with the sheet
// rectangle it is cut from and what it is for (content/art/inventory.tsv).
#pragma once

#include <string>
#include <vector>

struct ImageEntry {
  int image = 0;
  int sheet = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::string family;  // which painter draws it
  std::string drawn;   // how the game draws it
  std::string shows;   // what the picture must show
};

constexpr int kSheetCount = 20;
// Size of each sheet the game loads; 0 for sheet numbers it never loads.
void sheetSize(int sheet, int* w, int* h);
bool sheetLoaded(int sheet);

// Reads the table; on a malformed line returns false with a message.
bool readInventory(const std::string& path, std::vector<ImageEntry>* out, std::string* error);
// Rectangle inside its loaded sheet, unique image numbers.
bool checkInventory(const std::vector<ImageEntry>& inv, std::string* error);
const ImageEntry* findImage(const std::vector<ImageEntry>& inv, int image);
