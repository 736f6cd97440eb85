// The 16-bit screen mode's colours: every one of the 2^24 colours comes out
// as a 5-6-5 display shows it, each channel's kept bits widened by
// repeating its top bits, and nothing leaks between channels.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/quantise565.h"

namespace {

uint32_t widened(uint32_t v, int bits) {
    uint32_t kept = v >> (8 - bits);
    return (kept << (8 - bits) | kept >> (2 * bits - 8)) & 255u;
}

TEST(Quantise565, EveryColourWidensItsKeptBits) {
    uint32_t wrong = 0, firstWrong = 0;
    for (uint32_t p = 0; p < (1u << 24); ++p) {
        uint32_t want = widened(p >> 16 & 255, 5) << 16 | widened(p >> 8 & 255, 6) << 8 | widened(p & 255, 5);
        if (quantise565(p) != want && wrong++ == 0) firstWrong = p;
    }
    EXPECT_EQ(wrong, 0u) << "first at 0x" << std::hex << firstWrong;
    EXPECT_EQ(quantise565(0x00FFFFFFu), 0x00FFFFFFu);
    EXPECT_EQ(quantise565(0x00070307u), 0u);
    EXPECT_EQ(quantise565(0x00080408u), 0x00080408u);
}

}  // namespace
