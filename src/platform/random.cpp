/*
 * Draws random numbers from a Mersenne Twister (MT19937), beside some integer helpers for
 * distance, angle, frame and threshold lookups. All draws share one block of 624 words and a read
 * index, and randomRaw renews the block once it is used up. The ranged draws each take one raw
 * word, so an added or dropped call shifts what later calls get.
 */
#include "platform/random.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;

uint32_t g_words[kN];
int32_t g_index = kN;
bool g_seeded = false;

uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void generateBlock() {
    for (int kk = 0; kk < kN; ++kk) {
        uint32_t y = (g_words[kk] & kUpper) | (g_words[(kk + 1) % kN] & kLower);
        // Works in place, so the order matters: from kk = 227 on, the word at kk + kM wraps round
        // to one already renewed.
        g_words[kk] = g_words[(kk + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    g_index = 0;
}

}  // namespace

void seedRandom(uint32_t s) {
    for (int i = 0; i < kN; ++i) {
        g_words[i] = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        g_words[i] |= (s & 0xFFFF0000u) >> 16;
        s = 69069u * s + 1u;
    }
    g_seeded = true;
    generateBlock();
}

uint32_t randomRaw() {
    if (g_index >= kN) {
        if (!g_seeded) seedRandom(4357u);
        else generateBlock();
    }
    return temper(g_words[g_index++]);
}

// Scales by n + 1 and keeps the high 32 bits, so n itself can come up: for n = 1, raw values from
// 0x80000000 give 1.
int32_t randomInt(int32_t n) {
    uint64_t r = randomRaw();
    int64_t product = static_cast<int64_t>(r) * (static_cast<int64_t>(n) + 1);
    return static_cast<int32_t>(product >> 32);
}

// Frames run 0, 1, 2, 1, each held for b counts: a = 7, b = 2 gives step 3, shown as 1.
int32_t pingPongFrame(int32_t a, int32_t b) {
    if (b == 0) return 0;
    int32_t q = a / b;
    int32_t r = q % 4;
    return r == 3 ? 1 : r;
}

int32_t randSymmetric(int32_t a) { return randomInt(2 * a) - a; }

int32_t randSign() { return randomInt(1) == 1 ? 1 : -1; }

int32_t distanceSquared(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint32_t dx = static_cast<uint32_t>(x1) - static_cast<uint32_t>(x2);
    uint32_t dy = static_cast<uint32_t>(y1) - static_cast<uint32_t>(y2);
    return static_cast<int32_t>(dx * dx + dy * dy);
}

int32_t angleTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    double dx = static_cast<double>(x2) - static_cast<double>(x1);
    double dy = static_cast<double>(y2) - static_cast<double>(y1);
    double t = std::atan2(dy, dx);
    int32_t e = static_cast<int32_t>(t * -512.0 / kGamePi);
    // e lies within about -512 to 512, so subtracting it from 1024 keeps the remainder from going
    // negative.
    int32_t f = 1024 - e;
    return f % 1024;
}

namespace {
const int32_t kThresholds[10] = {0, 0, 0, 50, 200, 500, 1000, 2000, 5000, 99999999};
}

// Stops at 9, so the last entry is never counted; 0 gives 3, 200 gives 5.
int32_t thresholdCount(int32_t value) {
    int32_t count = 0;
    while (count < 9 && kThresholds[count] <= value) ++count;
    return count;
}

int32_t thresholdValue(int32_t index) {
    if (index < 0) index = 0;
    if (index > 9) index = 9;
    return kThresholds[index];
}

void saveRandomState(RandomState* out) {
    std::memcpy(out->words, g_words, sizeof(g_words));
    out->index = g_index;
    out->seeded = g_seeded;
}

void loadRandomState(const RandomState& in) {
    std::memcpy(g_words, in.words, sizeof(g_words));
    g_seeded = in.seeded;
    g_index = in.index;
}
