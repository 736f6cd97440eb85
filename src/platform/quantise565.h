// The 16-bit screen mode's look: each channel of a 0x00RRGGBB pixel cut to
// 5, 6 and 5 bits and widened back to 8 by repeating its top bits, as a
// 5-6-5 display shows it. Bit operations on the whole word, so a row of
// them vectorises.
#pragma once

#include <cstdint>

inline uint32_t quantise565(uint32_t p) {
    uint32_t kept = p & 0x00F8FCF8u;
    return kept | ((kept >> 5) & 0x00070007u) | ((kept >> 6) & 0x00000300u);
}
