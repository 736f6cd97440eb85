// The entry screen: the three save entries, with creation (difficulty, then
// a name typed on a letter grid), renaming and deletion.
#pragma once

#include <cstdint>

constexpr int kEntryCount = 3;
constexpr int kEntryWordsPer = 10;  // name 0-7, progress 8, play count 9
constexpr int kNameLetters = 8;
constexpr int kEntryBackedOut = 3;

// The entry (0-2) to play, 3 when the player backed out, -1 when the window
// was closed. Saves the configuration when left normally.
int runEntryScreen();

// ConfigRecord word of entry e's name position k, progress and play count.
inline int entryNameWord(int e, int k) { return 16 + kEntryWordsPer * e + k; }
inline int entryProgressWord(int e) { return 16 + kEntryWordsPer * e + 8; }
inline int entryPlaysWord(int e) { return 16 + kEntryWordsPer * e + 9; }

// Progress word of a new entry of difficulty d: the low 1 of difficulties 0
// and 1 only keeps the word non-zero.
int32_t newEntryProgress(int32_t difficulty);
