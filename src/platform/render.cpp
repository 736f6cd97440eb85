// Software rasteriser: every pixel the game draws goes through here.
//
// Colour arithmetic per channel, all exact integers, with
// mul8(x, y) = (x * y + 255) >> 8 (so mul8(x, 255) = x and mul8(x, 0) = 0):
//   a = mul8(pixel alpha, blend parameter)     (parameter 255 in mode none)
//   none, alpha  d = round((mul8(c, bright) * a + d * (255 - a)) / 255)
//   additive     d = min(255, d + mul8(c, mul8(bright, a)))
//   subtractive  d = max(0,   d - mul8(c, mul8(bright, a)))
// The SSE2 loops and the plain loops compute exactly these values; the
// SSE2 ones take four pixels at a time.
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TOVALINE_RENDER_SSE2 1
#else
#define TOVALINE_RENDER_SSE2 0
#endif

#include "platform/images.h"
#include "platform/kit.h"

int32_t blendMode = 0;
int32_t blendParam = 0;
int32_t brightR = 255;
int32_t brightG = 255;
int32_t brightB = 255;
int64_t blendChanges = 0;
bool renderPlainLoopsOnly = false;
bool renderSkipPixels = false;

namespace {

// The arithmetic of one draw call, taken from the globals.
struct Blend {
    int mode;        // 0..3
    uint32_t k;      // blend parameter, 255 in mode none
    uint32_t br, bg, bb;
    bool bright;     // brightness is not (255, 255, 255)
    bool visible;    // false when the draw cannot change a pixel
};

Blend currentBlend() {
    Blend b;
    b.mode = (blendMode >= 0 && blendMode <= 3) ? blendMode : 0;
    b.k = b.mode == 0 ? 255u : static_cast<uint32_t>(std::clamp(blendParam, 0, 255));
    b.br = static_cast<uint32_t>(brightR);
    b.bg = static_cast<uint32_t>(brightG);
    b.bb = static_cast<uint32_t>(brightB);
    b.bright = brightR != 255 || brightG != 255 || brightB != 255;
    b.visible = b.k > 0;
    // Adding or taking away black changes nothing.
    if (b.mode >= 2 && brightR == 0 && brightG == 0 && brightB == 0) b.visible = false;
    return b;
}

inline uint32_t mul8(uint32_t a, uint32_t b) { return (a * b + 255u) >> 8; }

// x / 255 for x below 65535.
inline uint32_t div255(uint32_t x) { return (x + 1u + (x >> 8)) >> 8; }

// One pixel the plain way: source s (0xAARRGGBB) onto d.
inline uint32_t blendPlain(const Blend& b, uint32_t d, uint32_t s) {
    uint32_t a = mul8(s >> 24, b.k);
    if (a == 0) return d;
    const uint32_t bright[3] = {b.bb, b.bg, b.br};
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        uint32_t c = (s >> (8 * ch)) & 0xFFu, t = (d >> (8 * ch)) & 0xFFu, r;
        if (b.mode <= 1) {
            r = div255(mul8(c, bright[ch]) * a + t * (255u - a) + 127u);
        } else {
            uint32_t x = mul8(c, mul8(bright[ch], a));
            r = b.mode == 2 ? std::min(255u, t + x) : (t > x ? t - x : 0u);
        }
        out |= r << (8 * ch);
    }
    return out;
}

// Which loop a draw uses: a plain select (mode none, colour-keyed picture,
// plain brightness), a select through the brightness (a colour-keyed
// picture at full strength, tinted), the alpha mix, additive or subtractive.
enum Kind { kSelect, kShade, kMix, kAdd, kSub };

Kind kindOf(const Blend& b, bool partialAlpha) {
    if (b.mode == 2) return kAdd;
    if (b.mode == 3) return kSub;
    // An alpha blend at full strength gives each colour-keyed pixel exactly
    // as the brightness makes it, with nothing of the screen below: the
    // selects do the same work far quicker (most of the map, the sprites and
    // the tinted backdrops are drawn so).
    if ((b.mode == 0 || (b.mode == 1 && b.k == 255)) && !partialAlpha) return b.bright ? kShade : kSelect;
    return kMix;
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// ceil(n / p) for p > 0, kept exact while n moves by a fixed step per row:
// n = q p - r with 0 <= r < p, step = dq p + dr with 0 <= dr < p.
struct CeilWalk {
    int64_t q, r, p, dq, dr;
    void start(int64_t n, int64_t divisor, int64_t step) {
        p = divisor;
        q = -floorDiv(-n, p);
        r = q * p - n;
        dq = floorDiv(step, p);
        dr = step - dq * p;
    }
    // Without a branch: whether r goes below 0 changes from row to row
    // with no pattern a predictor could learn.
    void advance() {
        r -= dr;
        const int64_t under = r >> 63;  // all ones when r < 0
        r += p & under;
        q += dq - under;
    }
};

// One source axis of a turned draw: along a screen row the source
// coordinate is c + k * dk (k the pixel within the row) and from row to row
// c grows by dRow. Gives, row by row, the k whose coordinate lies in 0..m,
// with two divisions per draw and none per row.
struct AxisSpan {
    bool flat;  // dk == 0: the whole row is in or out
    int64_t c, dRow, m;
    CeilWalk lower, upper;  // first k = lower.q, last k = -upper.q
    void start(int64_t c0, int64_t dk, int64_t dRow0, int64_t max) {
        flat = dk == 0;
        c = c0;
        dRow = dRow0;
        m = max;
        if (flat) return;
        if (dk > 0) {
            lower.start(-c0, dk, -dRow0);     // c + k dk >= 0
            upper.start(c0 - max, dk, dRow0);  // c + k dk <= m
        } else {
            lower.start(c0 - max, -dk, dRow0);  // c + k dk <= m
            upper.start(-c0, -dk, -dRow0);       // c + k dk >= 0
        }
    }
    void narrow(int64_t* lo, int64_t* hi) const {
        if (flat) {
            if (c < 0 || c > m) *hi = *lo - 1;
            return;
        }
        *lo = std::max(*lo, lower.q);
        *hi = std::min(*hi, -upper.q);
    }
    void advance() {
        if (flat) {
            c += dRow;
            return;
        }
        lower.advance();
        upper.advance();
    }
};

// A turned draw, set up: the screen box, the source coordinates (16.16) at
// its first pixel, their steps along a row (a, -b) and down a column (b, a).
struct Turn {
    const RenderSource* src;
    int px0, px1, py0, py1;
    int64_t u0, v0, a, b, maxU, maxV;
};

// Calls row(d, u, v, n) for the part of every row that samples inside the
// source: n pixels from d, the first reading the source at (u, v).
template <class Row>
inline void forTurnedRows(const Turn& t, Row row) {
    AxisSpan us{}, vs{};
    us.start(t.u0, t.a, t.b, t.maxU);
    vs.start(t.v0, -t.b, t.a, t.maxV);
    int64_t u = t.u0, v = t.v0;
    uint32_t* line = kitFramebuffer() + int64_t{t.py0} * kScreenW + t.px0;
    const int64_t last = t.px1 - t.px0 - 1;
    for (int py = t.py0; py < t.py1; ++py) {
        int64_t lo = 0, hi = last;
        us.narrow(&lo, &hi);
        vs.narrow(&lo, &hi);
        if (lo <= hi) row(line + lo, u + lo * t.a, v - lo * t.b, static_cast<int>(hi - lo + 1));
        u += t.b;
        v += t.a;
        line += kScreenW;
        us.advance();
        vs.advance();
    }
}

void turnedPlain(const Turn& t, const Blend& b) {
    const uint32_t* p = t.src->pixels;
    const int64_t stride = t.src->stride, du = t.a, dv = -t.b;
    forTurnedRows(t, [&](uint32_t* d, int64_t u, int64_t v, int n) {
        for (int i = 0; i < n; ++i) {
            d[i] = blendPlain(b, d[i], p[(v >> 16) * stride + (u >> 16)]);
            u += du;
            v += dv;
        }
    });
}

#if TOVALINE_RENDER_SSE2

struct Wide {
    __m128i k16;     // blend parameter in every 16-bit lane
    __m128i bright;  // b, g, r, 0 per pixel in 16-bit lanes
    __m128i factor;  // mul8(bright, k) per channel: the additive weight of an opaque pixel
    __m128i keep;    // 255 - k in every 16-bit lane: the screen's share under an opaque pixel
    __m128i c255, c127, c1, zero, alphaBits, colourBits;
    bool tinted;     // brightness is not (255, 255, 255)
};

Wide wideOf(const Blend& b) {
    Wide w;
    w.k16 = _mm_set1_epi16(static_cast<short>(b.k));
    w.bright = _mm_set_epi16(0, static_cast<short>(b.br), static_cast<short>(b.bg), static_cast<short>(b.bb), 0,
                             static_cast<short>(b.br), static_cast<short>(b.bg), static_cast<short>(b.bb));
    w.factor = _mm_set_epi16(0, static_cast<short>(mul8(b.br, b.k)), static_cast<short>(mul8(b.bg, b.k)),
                             static_cast<short>(mul8(b.bb, b.k)), 0, static_cast<short>(mul8(b.br, b.k)),
                             static_cast<short>(mul8(b.bg, b.k)), static_cast<short>(mul8(b.bb, b.k)));
    w.keep = _mm_set1_epi16(static_cast<short>(255u - b.k));
    w.tinted = b.bright;
    w.c255 = _mm_set1_epi16(255);
    w.c127 = _mm_set1_epi16(127);
    w.c1 = _mm_set1_epi16(1);
    w.zero = _mm_setzero_si128();
    w.alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    w.colourBits = _mm_set1_epi32(0x00FFFFFF);
    return w;
}

inline __m128i mul8x(__m128i a, __m128i b, const Wide& w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, b), w.c255), 8);
}

// Each pixel's alpha in all four of its 16-bit lanes.
inline __m128i spreadAlpha(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }

// Per 16-bit lane: all ones where the pixel is opaque (colour-keyed art).
inline void opaqueMasks(__m128i s, const Wide& w, __m128i* lo, __m128i* hi) {
    __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, w.alphaBits), w.zero);
    __m128i opaque = _mm_andnot_si128(clear, _mm_set1_epi32(-1));
    *lo = _mm_unpacklo_epi32(opaque, opaque);
    *hi = _mm_unpackhi_epi32(opaque, opaque);
}

// Lane weights a = mul8(alpha, k) for the two pixel pairs.
template <bool Partial>
inline void weights(__m128i s, __m128i sLo, __m128i sHi, const Wide& w, __m128i* aLo, __m128i* aHi) {
    if (Partial) {
        *aLo = mul8x(spreadAlpha(sLo), w.k16, w);
        *aHi = mul8x(spreadAlpha(sHi), w.k16, w);
    } else {
        __m128i mLo, mHi;
        opaqueMasks(s, w, &mLo, &mHi);
        *aLo = _mm_and_si128(mLo, w.k16);
        *aHi = _mm_and_si128(mHi, w.k16);
    }
}

// x / 255 per lane for x = c a + d (255 - a) + 127, rounded as the plain
// mix rounds it: (x + 1 + (x >> 8)) >> 8.
inline __m128i div255x(__m128i x, const Wide& w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, w.c1), _mm_srli_epi16(x, 8)), 8);
}

inline __m128i mixLanes(__m128i c, __m128i d, __m128i a, const Wide& w) {
    __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, _mm_sub_epi16(w.c255, a)));
    __m128i x = _mm_add_epi16(mixed, w.c127);
    return div255x(x, w);
}

// mixLanes with a = k in every lane.
inline __m128i mixKept(__m128i c, __m128i d, const Wide& w) {
    __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c, w.k16), _mm_mullo_epi16(d, w.keep)), w.c127);
    return div255x(x, w);
}

// Four source pixels s onto four screen pixels d.
template <Kind K, bool Partial>
inline __m128i blendWide(__m128i d, __m128i s, const Wide& w) {
    if (K == kSelect) {
        __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, w.alphaBits), w.zero);
        return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, _mm_and_si128(s, w.colourBits)));
    }
    __m128i sLo = _mm_unpacklo_epi8(s, w.zero), sHi = _mm_unpackhi_epi8(s, w.zero);
    if (K == kShade) {
        __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, w.alphaBits), w.zero);
        __m128i c = _mm_packus_epi16(mul8x(sLo, w.bright, w), mul8x(sHi, w.bright, w));
        return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, c));
    }
    if (K == kMix && !Partial) {
        // Colour-keyed art: every opaque pixel weighs k, so the mix is the
        // same sum for all four and the clear ones keep the screen. Without
        // a tint mul8(c, 255) = c; the alpha byte is cleared as the tinted
        // product clears it.
        __m128i cLo = sLo, cHi = sHi;
        if (w.tinted) {
            cLo = mul8x(sLo, w.bright, w);
            cHi = mul8x(sHi, w.bright, w);
        } else {
            const __m128i c = _mm_and_si128(s, w.colourBits);
            cLo = _mm_unpacklo_epi8(c, w.zero);
            cHi = _mm_unpackhi_epi8(c, w.zero);
        }
        __m128i dLo = _mm_unpacklo_epi8(d, w.zero), dHi = _mm_unpackhi_epi8(d, w.zero);
        __m128i mixed = _mm_packus_epi16(mixKept(cLo, dLo, w), mixKept(cHi, dHi, w));
        __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, w.alphaBits), w.zero);
        return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
    }
    if (K == kMix) {
        __m128i aLo, aHi;
        weights<Partial>(s, sLo, sHi, w, &aLo, &aHi);
        __m128i dLo = _mm_unpacklo_epi8(d, w.zero), dHi = _mm_unpackhi_epi8(d, w.zero);
        __m128i cLo = mul8x(sLo, w.bright, w), cHi = mul8x(sHi, w.bright, w);
        return _mm_packus_epi16(mixLanes(cLo, dLo, aLo, w), mixLanes(cHi, dHi, aHi, w));
    }
    __m128i xLo, xHi;
    if (Partial) {
        __m128i aLo = mul8x(spreadAlpha(sLo), w.k16, w), aHi = mul8x(spreadAlpha(sHi), w.k16, w);
        xLo = mul8x(sLo, mul8x(w.bright, aLo, w), w);
        xHi = mul8x(sHi, mul8x(w.bright, aHi, w), w);
    } else {
        __m128i mLo, mHi;
        opaqueMasks(s, w, &mLo, &mHi);
        xLo = _mm_and_si128(mul8x(sLo, w.factor, w), mLo);
        xHi = _mm_and_si128(mul8x(sHi, w.factor, w), mHi);
    }
    __m128i x = _mm_packus_epi16(xLo, xHi);
    return K == kAdd ? _mm_adds_epu8(d, x) : _mm_subs_epu8(d, x);
}

// A straight run of n source pixels, reversed when mirrored.
template <Kind K, bool Partial>
void copyRowWide(uint32_t* d, const uint32_t* s, int n, bool mirror, const Blend& b, const Wide& w) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i src;
        if (mirror) {
            src = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 3)), 0x1B);
        } else {
            src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        }
        __m128i* dst = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(dst, blendWide<K, Partial>(_mm_loadu_si128(dst), src, w));
    }
    for (; i < n; ++i) d[i] = blendPlain(b, d[i], mirror ? s[-i] : s[i]);
}

// A whole turned draw, four samples at a time.
// Within a row the coordinates at the sampled pixels lie in the source
// (below 8192 << 16), so they are walked in 32 bits; steps wrap harmlessly
// past the last sample.
template <Kind K, bool Partial>
void turnedWide(const Turn& t, const Blend& b, const Wide& w) {
    const uint32_t* p = t.src->pixels;
    const uint32_t stride = static_cast<uint32_t>(t.src->stride);
    const uint32_t du = static_cast<uint32_t>(t.a), dv = static_cast<uint32_t>(-t.b);
    forTurnedRows(t, [&](uint32_t* d, int64_t u64, int64_t v64, int n) {
        uint32_t u = static_cast<uint32_t>(u64), v = static_cast<uint32_t>(v64);
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            uint32_t s0 = p[(v >> 16) * stride + (u >> 16)];
            uint32_t s1 = p[((v + dv) >> 16) * stride + ((u + du) >> 16)];
            uint32_t s2 = p[((v + 2 * dv) >> 16) * stride + ((u + 2 * du) >> 16)];
            uint32_t s3 = p[((v + 3 * dv) >> 16) * stride + ((u + 3 * du) >> 16)];
            u += 4 * du;
            v += 4 * dv;
            // All four transparent: tested before the pixels are packed,
            // since large turned pictures (magic circles) are mostly clear.
            if (K != kSelect && ((s0 | s1 | s2 | s3) >> 24) == 0) continue;
            __m128i s = _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1),
                                      static_cast<int>(s0));
            __m128i* dst = reinterpret_cast<__m128i*>(d + i);
            _mm_storeu_si128(dst, blendWide<K, Partial>(_mm_loadu_si128(dst), s, w));
        }
        for (; i < n; ++i) {
            d[i] = blendPlain(b, d[i], p[(v >> 16) * stride + (u >> 16)]);
            u += du;
            v += dv;
        }
    });
}
// A box of one opaque colour (fills and the fades) takes the same values the
// copy loops give a row of that colour, with the colour's share of each
// pixel worked out once per box instead of once per pixel.
struct ConstantFill {
    Kind kind;
    __m128i value;  // select, shade: the result; add, sub: the amount; mix: c k + 127 per lane
};

ConstantFill constantFillOf(const Blend& b, uint32_t s, const Wide& w) {
    ConstantFill f;
    f.kind = kindOf(b, false);
    const __m128i px = _mm_set1_epi32(static_cast<int>(s));
    const __m128i lanes = _mm_unpacklo_epi8(px, w.zero);
    switch (f.kind) {
        case kSelect: f.value = _mm_and_si128(px, w.colourBits); break;
        case kShade: f.value = _mm_packus_epi16(mul8x(lanes, w.bright, w), mul8x(lanes, w.bright, w)); break;
        case kMix:
            // An opaque pixel weighs k in every lane, the alpha lane too.
            f.value = _mm_add_epi16(_mm_mullo_epi16(mul8x(lanes, w.bright, w), w.k16), w.c127);
            break;
        default: f.value = _mm_packus_epi16(mul8x(lanes, w.factor, w), mul8x(lanes, w.factor, w)); break;
    }
    return f;
}

inline __m128i mixConstant(__m128i d16, const ConstantFill& f, const Wide& w) {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, w.keep), f.value);
    return div255x(x, w);
}

void fillRowWide(uint32_t* d, int n, uint32_t s, const ConstantFill& f, const Blend& b, const Wide& w) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* dst = reinterpret_cast<__m128i*>(d + i);
        __m128i out;
        switch (f.kind) {
            case kSelect:
            case kShade: out = f.value; break;
            case kMix: {
                __m128i v = _mm_loadu_si128(dst);
                out = _mm_packus_epi16(mixConstant(_mm_unpacklo_epi8(v, w.zero), f, w),
                                       mixConstant(_mm_unpackhi_epi8(v, w.zero), f, w));
                break;
            }
            case kAdd: out = _mm_adds_epu8(_mm_loadu_si128(dst), f.value); break;
            default: out = _mm_subs_epu8(_mm_loadu_si128(dst), f.value); break;
        }
        _mm_storeu_si128(dst, out);
    }
    for (; i < n; ++i) d[i] = blendPlain(b, d[i], s);
}

// Small pictures turned additively or subtractively (sparks, flashes,
// shots): each source pixel's amount, mul8(c, mul8(bright, k)) per channel,
// is worked out once per draw into a table, and the screen pixels only look
// it up and add or take it away. The table row is a power of two long so a
// look-up is two shifts and an add; the alpha byte marks the opaque pixels
// for the one-pixel ends of the rows, which the plain arithmetic gives
// (their alpha byte comes out 0, as blendPlain's does).
constexpr int kAmountTableSide = 64;
constexpr int kAmountTableShift = 6;
uint32_t amountTable[kAmountTableSide * kAmountTableSide];

bool amountTableFits(const RenderSource& src) { return src.w <= kAmountTableSide && src.h <= kAmountTableSide; }

void fillAmountTable(const RenderSource& src, const Wide& w) {
    const uint32_t f[3] = {static_cast<uint32_t>(_mm_extract_epi16(w.factor, 0)),
                           static_cast<uint32_t>(_mm_extract_epi16(w.factor, 1)),
                           static_cast<uint32_t>(_mm_extract_epi16(w.factor, 2))};
    for (int y = 0; y < src.h; ++y) {
        const uint32_t* s = src.pixels + static_cast<int64_t>(y) * src.stride;
        uint32_t* t = amountTable + (y << kAmountTableShift);
        int x = 0;
        for (; x + 4 <= src.w; x += 4) {
            __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(px, w.alphaBits), w.zero);
            __m128i amount = _mm_packus_epi16(mul8x(_mm_unpacklo_epi8(px, w.zero), w.factor, w),
                                              mul8x(_mm_unpackhi_epi8(px, w.zero), w.factor, w));
            amount = _mm_or_si128(_mm_and_si128(amount, w.colourBits), w.alphaBits);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), _mm_andnot_si128(clear, amount));
        }
        for (; x < src.w; ++x) {
            uint32_t p = s[x], amount = 0;
            if (p >> 24) {
                amount = 0xFF000000u;
                for (int ch = 0; ch < 3; ++ch) amount |= mul8((p >> (8 * ch)) & 0xFFu, f[ch]) << (8 * ch);
            }
            t[x] = amount;
        }
    }
}

// One pixel as blendPlain gives it: a clear pixel leaves the screen as it
// was, an opaque one sets the colour channels and clears the alpha byte.
template <Kind K>
inline uint32_t applyAmountPlain(uint32_t d, uint32_t amount) {
    __m128i old = _mm_cvtsi32_si128(static_cast<int>(d));
    __m128i x = _mm_cvtsi32_si128(static_cast<int>(amount & 0x00FFFFFFu));
    uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(K == kAdd ? _mm_adds_epu8(old, x) : _mm_subs_epu8(old, x)));
    return amount ? out & 0x00FFFFFFu : d;
}

template <Kind K>
void turnedAmounts(const Turn& t, const Wide& w) {
    const uint32_t du = static_cast<uint32_t>(t.a), dv = static_cast<uint32_t>(-t.b);
    const __m128i du4 = _mm_set1_epi32(static_cast<int>(4 * du)), dv4 = _mm_set1_epi32(static_cast<int>(4 * dv));
    const __m128i duSteps = _mm_set_epi32(static_cast<int>(3 * du), static_cast<int>(2 * du), static_cast<int>(du), 0);
    const __m128i dvSteps = _mm_set_epi32(static_cast<int>(3 * dv), static_cast<int>(2 * dv), static_cast<int>(dv), 0);
    forTurnedRows(t, [&](uint32_t* d, int64_t u64, int64_t v64, int n) {
        uint32_t u = static_cast<uint32_t>(u64), v = static_cast<uint32_t>(v64);
        int i = 0;
        if (n >= 4) {
            // The four pixels' coordinates side by side: u + k du, v + k dv.
            __m128i us = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), duSteps);
            __m128i vs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)), dvSteps);
            alignas(16) uint32_t lane[4];
            for (; i + 4 <= n; i += 4) {
                __m128i index = _mm_add_epi32(_mm_slli_epi32(_mm_srli_epi32(vs, 16), kAmountTableShift),
                                              _mm_srli_epi32(us, 16));
                _mm_store_si128(reinterpret_cast<__m128i*>(lane), index);
                __m128i amount =
                    _mm_set_epi32(static_cast<int>(amountTable[lane[3]]), static_cast<int>(amountTable[lane[2]]),
                                  static_cast<int>(amountTable[lane[1]]), static_cast<int>(amountTable[lane[0]]));
                amount = _mm_and_si128(amount, w.colourBits);
                __m128i* dst = reinterpret_cast<__m128i*>(d + i);
                __m128i old = _mm_loadu_si128(dst);
                _mm_storeu_si128(dst, K == kAdd ? _mm_adds_epu8(old, amount) : _mm_subs_epu8(old, amount));
                us = _mm_add_epi32(us, du4);
                vs = _mm_add_epi32(vs, dv4);
            }
            u += static_cast<uint32_t>(i) * du;
            v += static_cast<uint32_t>(i) * dv;
        }
        for (; i < n; ++i) {
            d[i] = applyAmountPlain<K>(d[i], amountTable[((v >> 16) << kAmountTableShift) + (u >> 16)]);
            u += du;
            v += dv;
        }
    });
}

using CopyRowFn = void (*)(uint32_t*, const uint32_t*, int, bool, const Blend&, const Wide&);

CopyRowFn pickCopy(Kind k, bool partial) {
    switch (k) {
        case kSelect: return copyRowWide<kSelect, false>;
        case kShade: return copyRowWide<kShade, false>;
        case kMix: return partial ? copyRowWide<kMix, true> : copyRowWide<kMix, false>;
        case kAdd: return partial ? copyRowWide<kAdd, true> : copyRowWide<kAdd, false>;
        default: return partial ? copyRowWide<kSub, true> : copyRowWide<kSub, false>;
    }
}

using TurnedFn = void (*)(const Turn&, const Blend&, const Wide&);

TurnedFn pickTurned(Kind k, bool partial) {
    switch (k) {
        case kSelect: return turnedWide<kSelect, false>;
        case kShade: return turnedWide<kShade, false>;
        case kMix: return partial ? turnedWide<kMix, true> : turnedWide<kMix, false>;
        case kAdd: return partial ? turnedWide<kAdd, true> : turnedWide<kAdd, false>;
        default: return partial ? turnedWide<kSub, true> : turnedWide<kSub, false>;
    }
}

#endif  // TOVALINE_RENDER_SSE2

void copyRowPlain(uint32_t* d, const uint32_t* s, int n, bool mirror, const Blend& b) {
    for (int i = 0; i < n; ++i) d[i] = blendPlain(b, d[i], mirror ? s[-i] : s[i]);
}

// sin and cos of t for |t| <= pi/4 by their Taylor series.
void sinCosSmall(double t, double* s, double* c) {
    // 1 / (n (n - 1)) for n = 2 .. 19.
    static const double kInv[20] = {0,          0,          1.0 / 2,    1.0 / 6,    1.0 / 12,  1.0 / 20,  1.0 / 30,
                                    1.0 / 42,   1.0 / 56,   1.0 / 72,   1.0 / 90,   1.0 / 110, 1.0 / 132, 1.0 / 156,
                                    1.0 / 182,  1.0 / 210,  1.0 / 240,  1.0 / 272,  1.0 / 306, 1.0 / 342};
    double t2 = t * t;
    double sn = 1.0, cs = 1.0;
    for (int n = 19; n >= 3; n -= 2) sn = 1.0 - sn * t2 * kInv[n];
    for (int n = 18; n >= 2; n -= 2) cs = 1.0 - cs * t2 * kInv[n];
    *s = t * sn;
    *c = cs;
}

uint32_t* pixelAt(int x, int y) { return kitFramebuffer() + static_cast<int64_t>(y) * kScreenW + x; }

bool useWide() { return TOVALINE_RENDER_SSE2 && !renderPlainLoopsOnly; }

}  // namespace

bool renderSinCos(double angle, double* s, double* c) {
    if (!std::isfinite(angle)) return false;
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr double kTwoPi = 6.283185307179586;
    double r = std::fmod(angle, kTwoPi);  // exact
    double q = std::floor(r / kHalfPi + 0.5);
    double t = r - q * kHalfPi;
    double st, ct;
    sinCosSmall(t, &st, &ct);
    int quadrant = static_cast<int>(q) & 3;  // q in -4..4
    switch (quadrant) {
        case 0: *s = st; *c = ct; break;
        case 1: *s = ct; *c = -st; break;
        case 2: *s = -st; *c = -ct; break;
        default: *s = -ct; *c = st; break;
    }
    return true;
}

void renderCopy(int x, int y, const RenderSource& src, bool mirror) {
    if (renderSkipPixels) return;
    if (!src.pixels || src.w <= 0 || src.h <= 0) return;
    Blend b = currentBlend();
    if (!b.visible) return;
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + src.w, kScreenW);
    int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + src.h, kScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    int n = static_cast<int>(x1 - x0);
    int64_t first = mirror ? src.w - 1 - (x0 - x) : x0 - x;
#if TOVALINE_RENDER_SSE2
    Wide w = wideOf(b);
    CopyRowFn wide = pickCopy(kindOf(b, src.partialAlpha), src.partialAlpha);
#endif
    for (int64_t py = y0; py < y1; ++py) {
        const uint32_t* s = src.pixels + (py - y) * src.stride + first;
        uint32_t* d = pixelAt(static_cast<int>(x0), static_cast<int>(py));
#if TOVALINE_RENDER_SSE2
        if (useWide()) {
            wide(d, s, n, mirror, b, w);
            continue;
        }
#endif
        copyRowPlain(d, s, n, mirror, b);
    }
}

void renderRotated(int x, int y, double scale, double angle, const RenderSource& src) {
    if (renderSkipPixels) return;
    if (!src.pixels || src.w <= 0 || src.h <= 0) return;
    if (!std::isfinite(scale) || std::fabs(scale) < 1e-4) return;
    double sn, cs;
    if (!renderSinCos(angle, &sn, &cs)) return;
    Blend b = currentBlend();
    if (!b.visible) return;

    // Screen box that holds the turned picture, with a pixel to spare.
    double as = std::fabs(scale);
    double hx = (std::fabs(cs) * src.w + std::fabs(sn) * src.h) * as * 0.5 + 1.0;
    double hy = (std::fabs(sn) * src.w + std::fabs(cs) * src.h) * as * 0.5 + 1.0;
    double bx0 = std::clamp(std::floor(x - hx), 0.0, double{kScreenW});
    double bx1 = std::clamp(std::ceil(x + hx), 0.0, double{kScreenW});
    double by0 = std::clamp(std::floor(y - hy), 0.0, double{kScreenH});
    double by1 = std::clamp(std::ceil(y + hy), 0.0, double{kScreenH});
    int px0 = static_cast<int>(bx0), px1 = static_cast<int>(bx1);
    int py0 = static_cast<int>(by0), py1 = static_cast<int>(by1);
    if (px0 >= px1 || py0 >= py1) return;

    // Inverse map in 16.16: screen offset (dx, dy) from the centre reads the
    // source at u = w/2 + (dx cos + dy sin) / scale, v = h/2 + (dy cos - dx sin) / scale,
    // sampled at pixel centres (offsets are counted in half pixels).
    const int64_t a = std::llround(cs / scale * 65536.0);
    const int64_t bb = std::llround(sn / scale * 65536.0);
    const int64_t maxU = (int64_t{src.w} << 16) - 1;
    const int64_t maxV = (int64_t{src.h} << 16) - 1;
    const int64_t hdx = 2 * int64_t{px0} + 1 - 2 * int64_t{x};
    // Half-pixel offsets of the first pixel's centre from (x, y).
    const int64_t hdy = 2 * int64_t{py0} + 1 - 2 * int64_t{y};
    Turn t;
    t.src = &src;
    t.px0 = px0, t.px1 = px1, t.py0 = py0, t.py1 = py1;
    t.a = a, t.b = bb, t.maxU = maxU, t.maxV = maxV;
    t.u0 = (int64_t{src.w} << 15) + ((a * hdx + bb * hdy) >> 1);
    t.v0 = (int64_t{src.h} << 15) + ((a * hdy - bb * hdx) >> 1);
#if TOVALINE_RENDER_SSE2
    if (useWide()) {
        const Kind kind = kindOf(b, src.partialAlpha);
        const Wide w = wideOf(b);
        if ((kind == kAdd || kind == kSub) && !src.partialAlpha && amountTableFits(src)) {
            fillAmountTable(src, w);
            if (kind == kAdd) turnedAmounts<kAdd>(t, w);
            else turnedAmounts<kSub>(t, w);
            return;
        }
        pickTurned(kind, src.partialAlpha)(t, b, w);
        return;
    }
#endif
    turnedPlain(t, b);
}

void renderFill(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour) {
    if (renderSkipPixels) return;
    Blend b = currentBlend();
    if (!b.visible) return;
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, kScreenW);
    y2 = std::min<int64_t>(y2, kScreenH);
    if (x1 >= x2 || y1 >= y2) return;
    const uint32_t s = 0xFF000000u | (colour & 0xFFFFFFu);
    const int n = static_cast<int>(x2 - x1);
    if (b.mode == 0) {
        // Opaque: every pixel becomes the same colour.
        uint32_t c = blendPlain(b, 0, s);
        for (int64_t y = y1; y < y2; ++y) {
            uint32_t* d = pixelAt(static_cast<int>(x1), static_cast<int>(y));
            std::fill(d, d + n, c);
        }
        return;
    }
#if TOVALINE_RENDER_SSE2
    if (useWide()) {
        Wide w = wideOf(b);
        ConstantFill f = constantFillOf(b, s, w);
        for (int64_t y = y1; y < y2; ++y) fillRowWide(pixelAt(static_cast<int>(x1), static_cast<int>(y)), n, s, f, b, w);
        return;
    }
#endif
    // A row of the colour as a source for the copy loops.
    static uint32_t row[kScreenW];
    std::fill(row, row + n, s);
    RenderSource src{row, 0, n, static_cast<int32_t>(y2 - y1), false};
    renderCopy(static_cast<int>(x1), static_cast<int>(y1), src, false);
}

void renderPlot(int x, int y, uint32_t colour) {
    if (renderSkipPixels) return;
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) return;
    Blend b = currentBlend();
    if (!b.visible) return;
    uint32_t* d = pixelAt(x, y);
    *d = blendPlain(b, *d, 0xFF000000u | (colour & 0xFFFFFFu));
}

// --- The game's drawing calls -------------------------------------------

uint32_t makeColour(int r, int g, int b) {
    auto ch = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

void setBlend(int mode, int param) {
    param = std::clamp(param, 0, 255);
    if (mode == blendMode && param == blendParam) return;
    blendMode = mode;
    blendParam = param;
    ++blendChanges;
}

void setBright(int r, int g, int b) {
    brightR = std::clamp(r, 0, 255);
    brightG = std::clamp(g, 0, 255);
    brightB = std::clamp(b, 0, 255);
}

void resetBright() { setBright(255, 255, 255); }

void fadeOverlay(int level) {
    int64_t a = level < 0 ? -int64_t{level} : int64_t{level};
    if (a < 1) return;
    setBlend(1, static_cast<int>(std::min<int64_t>(a, 255)));
    renderFill(0, 0, kScreenW, kScreenH, makeColour(0, 0, 31));
}

// Boxes given with their corners the wrong way round are drawn with the
// corners swapped.
void fillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    renderFill(x1, y1, x2, y2, colour);
}

void drawBoxOutline(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int64_t l = x1, t = y1, r = int64_t{x2} - 1, b = int64_t{y2} - 1;
    if (r < l || b < t) return;
    // Each pixel once, so a translucent frame has even corners.
    renderFill(l, t, r + 1, t + 1, colour);
    if (b > t) renderFill(l, b, r + 1, b + 1, colour);
    if (b - t >= 2) {
        renderFill(l, t + 1, l + 1, b, colour);
        if (r > l) renderFill(r, t + 1, r + 1, b, colour);
    }
}

// Bresenham from (x1, y1) towards (x2, y2); the end point itself is not
// drawn. Lines reaching far off screen are first cut to a margin around it.
void drawLine(int x1, int y1, int x2, int y2, uint32_t colour) {
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    constexpr int64_t kFar = 1 << 16;
    auto far = [](int64_t v) { return v < -kFar || v > kFar; };
    if (far(ax) || far(ay) || far(bx) || far(by)) {
        // Liang-Barsky against a box a little larger than the screen, so
        // the cut ends lie off screen.
        double dx = static_cast<double>(bx - ax), dy = static_cast<double>(by - ay);
        double t0 = 0.0, t1 = 1.0;
        auto clip = [&](double p, double q) {
            if (p == 0.0) return q >= 0.0;
            double r = q / p;
            if (p < 0.0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        const double lo = -4.0, hiX = kScreenW + 4.0, hiY = kScreenH + 4.0;
        if (!clip(-dx, static_cast<double>(ax) - lo) || !clip(dx, hiX - static_cast<double>(ax)) ||
            !clip(-dy, static_cast<double>(ay) - lo) || !clip(dy, hiY - static_cast<double>(ay)))
            return;
        int64_t nax = std::llround(static_cast<double>(ax) + t0 * dx);
        int64_t nay = std::llround(static_cast<double>(ay) + t0 * dy);
        int64_t nbx = std::llround(static_cast<double>(ax) + t1 * dx);
        int64_t nby = std::llround(static_cast<double>(ay) + t1 * dy);
        ax = nax;
        ay = nay;
        bx = nbx;
        by = nby;
    }
    int64_t dx = bx > ax ? bx - ax : ax - bx, sx = ax < bx ? 1 : -1;
    int64_t dy = by > ay ? ay - by : by - ay, sy = ay < by ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = ax, y = ay;
    while (!(x == bx && y == by)) {
        renderPlot(static_cast<int>(x), static_cast<int>(y), colour);
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Midpoint circle, every pixel of the ring once. Radii beyond 16384 or
// rings that cannot touch the screen draw nothing.
void drawCircleOutline(int x, int y, int r, uint32_t colour) {
    if (r < 0 || r > 16384) return;
    int64_t cx = x, cy = y;
    if (cx + r < 0 || cx - r >= kScreenW || cy + r < 0 || cy - r >= kScreenH) return;
    if (r == 0) {
        renderPlot(x, y, colour);
        return;
    }
    auto plot = [&](int64_t px, int64_t py) {
        if (px < 0 || py < 0 || px >= kScreenW || py >= kScreenH) return;
        renderPlot(static_cast<int>(px), static_cast<int>(py), colour);
    };
    int64_t px = r, py = 0, err = 1 - r;
    while (px >= py) {
        // The eight mirror images of (px, py), without repeats on the axes
        // and on the diagonals.
        if (py == 0) {
            plot(cx + px, cy);
            plot(cx - px, cy);
            plot(cx, cy + px);
            plot(cx, cy - px);
        } else if (px == py) {
            plot(cx + px, cy + py);
            plot(cx - px, cy + py);
            plot(cx + px, cy - py);
            plot(cx - px, cy - py);
        } else {
            plot(cx + px, cy + py);
            plot(cx - px, cy + py);
            plot(cx + px, cy - py);
            plot(cx - px, cy - py);
            plot(cx + py, cy + px);
            plot(cx - py, cy + px);
            plot(cx + py, cy - px);
            plot(cx - py, cy - px);
        }
        ++py;
        if (err < 0) {
            err += 2 * py + 1;
        } else {
            --px;
            err += 2 * (py - px) + 1;
        }
    }
}
