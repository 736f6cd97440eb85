/*
 * Stores the item records as one flat word array and answers queries by kind, checking the range
 * before indexing at four words per kind. These lookups therefore never reach the sentinel record,
 * which only code indexing the array itself can see.
 */
#include "particles/item_table.h"

#include "particles/particles.h"

// image, foot offset, (unused), flags; the sentinel record starts with -1.
const int32_t itemTable[kItemTableWords] = {
    41, 30, 0, 0,   // 0
    39, 30, 0, 0,   // 1 gem
    40, 30, 0, 0,   // 2 meat
    42, 30, 0, 1,   // 3 diamond
    43, 30, 0, 0,   // 4 clock
    44, 62, 0, 16,  // 5 goal
    46, 30, 0, 0,   // 6 poison
    -1, 0, 0, 0,
};

bool itemKindValid(int32_t kind) { return kind >= 0 && kind < kItemKinds; }

// Kind 5 reads word 20, its image 44.
int32_t itemImage(int32_t kind) { return itemKindValid(kind) ? itemTable[4 * kind] : 0; }
int32_t itemFootOffset(int32_t kind) { return itemKindValid(kind) ? itemTable[4 * kind + 1] : 0; }
int32_t itemFlags(int32_t kind) { return itemKindValid(kind) ? itemTable[4 * kind + 3] : 0; }

const char* noticeText(int32_t number) {
    static const char* const kTexts[kNoticeTexts] = {"LIFE UP",     "LIFE EXTEND", "TIME EXTEND",
                                                      "CHECK POINT", "POISON",      "NO MERCY"};
    if (number < 0 || number >= kNoticeTexts) return "";
    return kTexts[number];
}
