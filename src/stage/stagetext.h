// The stage source text: a stage file written so that people and tools can
// read and diff it (header lines, then one line of cell tokens per map row).
// content/stages/README.md describes the format.
#pragma once

#include <cstdint>
#include <string>

// One cell as a token, e.g. ".." (empty), "0cW" (graphic 0x0c, WALL),
// "..E5" (enemy type 5), "K0" (key of kind 0), "14WBI3" (breakable wall
// releasing item kind 3). Every 32-bit word has exactly one canonical token.
std::string formatCellToken(uint32_t word);
bool parseCellToken(const std::string& token, uint32_t* word);

// Writes the header words 0-15 and the cells of a valid block in canonical
// form (columns padded to line up). Returns "" for a block whose size the
// loader would refuse.
std::string formatStageText(const int32_t* block);

// Reads stage source into a whole block (kMapWords words, zero padded).
// On failure returns false with a message naming the line in *error; the
// block then holds whatever was read so far.
bool parseStageText(const std::string& text, int32_t* block, std::string* error);
