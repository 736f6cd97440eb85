// The ItemTable: picture, foot offset and flags of the seven item kinds, and
// the texts of the floating notices.
#pragma once

#include <cstdint>

constexpr int kItemKinds = 7;
constexpr int kItemTableWords = 4 * (kItemKinds + 1);  // records plus the sentinel
extern const int32_t itemTable[kItemTableWords];

enum ItemTableFlags : int32_t {
    kItemClearsMarker = 0x1,   // picking it up clears the cell's ITEM marker for good
    kItemNeverExpires = 0x10,  // lies until picked up
};

// Valid for kinds 0-6 (itemKindValid, particles.h); other kinds read 0.
int32_t itemImage(int32_t kind);
int32_t itemFootOffset(int32_t kind);
int32_t itemFlags(int32_t kind);

constexpr int kNoticeTexts = 6;
const char* noticeText(int32_t number);  // "" outside the table
