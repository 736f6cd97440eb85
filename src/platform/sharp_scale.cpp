// Sharp bilinear scaling in whole numbers, one axis table at a time.
#include "platform/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

void sharpScale(const SharpScaler& s, const uint32_t* src, uint32_t* dst, int dstPitch) {
    for (int y = 0; y < s.dstH; ++y) {
        const uint32_t* r0 = src + s.y0[static_cast<size_t>(y)] * kScreenW;
        const uint32_t* r1 = src + s.y1[static_cast<size_t>(y)] * kScreenW;
        const uint32_t wy = s.wy[static_cast<size_t>(y)];
        uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (wy == 0) {
            for (int x = 0; x < s.dstW; ++x)
                out[x] = mix(r0[s.x0[static_cast<size_t>(x)]], r0[s.x1[static_cast<size_t>(x)]], s.wx[static_cast<size_t>(x)]);
        } else {
            for (int x = 0; x < s.dstW; ++x) {
                const size_t i = static_cast<size_t>(x);
                out[x] = mix(mix(r0[s.x0[i]], r0[s.x1[i]], s.wx[i]), mix(r1[s.x0[i]], r1[s.x1[i]], s.wx[i]), wy);
            }
        }
    }
}
