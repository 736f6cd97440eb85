// Sharp bilinear scaling in whole numbers, one axis table at a time.
#include "platform/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/kit.h"

namespace {

// For each output position along one axis: the sample point in the picture
// drawn `step` times as big, the two texels around it and how far between
// them, mapped back to source pixels. Inside one source pixel both texels
// are the same pixel and the weight does not matter (kept 0).
void axisTable(int src, int dst, int step, std::vector<int32_t>& a, std::vector<int32_t>& b,
               std::vector<uint16_t>& w) {
    a.assign(static_cast<size_t>(dst), 0);
    b.assign(static_cast<size_t>(dst), 0);
    w.assign(static_cast<size_t>(dst), 0);
    const int texels = src * step;
    for (int i = 0; i < dst; ++i) {
        const double q = (i + 0.5) * texels / dst - 0.5;
        int t0 = static_cast<int>(std::floor(q));
        double f = q - t0;
        if (t0 < 0) {
            t0 = 0;
            f = 0;
        }
        const int t1 = std::min(t0 + 1, texels - 1);
        t0 = std::min(t0, texels - 1);
        a[static_cast<size_t>(i)] = t0 / step;
        b[static_cast<size_t>(i)] = t1 / step;
        if (t0 / step != t1 / step) w[static_cast<size_t>(i)] = static_cast<uint16_t>(std::lround(f * 256.0));
    }
}

// a towards b by w/256, each 8-bit channel of 0x00RRGGBB.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

}  // namespace

void prepareSharpScaler(SharpScaler& s, int dstW, int dstH, int stepScale) {
    if (s.dstW == dstW && s.dstH == dstH && s.stepScale == stepScale) return;
    s.dstW = dstW;
    s.dstH = dstH;
    s.stepScale = stepScale;
    axisTable(kScreenW, dstW, stepScale, s.x0, s.x1, s.wx);
    axisTable(kScreenH, dstH, stepScale, s.y0, s.y1, s.wy);
}

namespace {

void scaleAcross(const SharpScaler& s, const uint32_t* row, uint32_t* out) {
    for (int x = 0; x < s.dstW; ++x) {
        const size_t i = static_cast<size_t>(x);
        out[x] = mix(row[s.x0[i]], row[s.x1[i]], s.wx[i]);
    }
}

// Makes rowA hold source row `want` scaled across (taking it from rowB if
// it is there).
void rowInA(SharpScaler& s, const uint32_t* src, int want) {
    if (s.rowAIs == want) return;
    if (s.rowBIs == want) {
        std::swap(s.rowA, s.rowB);
        std::swap(s.rowAIs, s.rowBIs);
        return;
    }
    scaleAcross(s, src + want * kScreenW, s.rowA.data());
    s.rowAIs = want;
}

void rowInB(SharpScaler& s, const uint32_t* src, int want) {
    if (s.rowBIs == want) return;
    scaleAcross(s, src + want * kScreenW, s.rowB.data());
    s.rowBIs = want;
}

}  // namespace

void sharpScale(SharpScaler& s, const uint32_t* src, uint32_t* dst, int dstPitch) {
    s.rowA.resize(static_cast<size_t>(s.dstW));
    s.rowB.resize(static_cast<size_t>(s.dstW));
    s.rowAIs = s.rowBIs = -1;  // a new frame
    for (int y = 0; y < s.dstH; ++y) {
        const size_t i = static_cast<size_t>(y);
        uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        rowInA(s, src, s.y0[i]);
        const uint32_t wy = s.wy[i];
        if (wy == 0) {
            std::copy(s.rowA.begin(), s.rowA.end(), out);
            continue;
        }
        rowInB(s, src, s.y1[i]);
        for (int x = 0; x < s.dstW; ++x)
            out[x] = mix(s.rowA[static_cast<size_t>(x)], s.rowB[static_cast<size_t>(x)], wy);
    }
}
