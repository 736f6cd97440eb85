// The picture's place in the output. Whole multiples keep every pixel the
// same size; where only 1x fits whole but the output is clearly bigger (a
// 1280x720 or 1366x768 full screen, a window dragged larger) the picture is
// fitted instead, or it would sit small inside wide borders.
#include "platform/screen_fit.h"

#include <algorithm>

#include "platform/kit.h"

namespace {

// Fitting starts where it gains at least a tenth in height; below that the
// border is thin and 1x stays sharpest.
constexpr int kFitGainTenths = 11;

PictureFit centred(int outW, int outH, int w, int h) {
    PictureFit f;
    f.w = w;
    f.h = h;
    f.x = (outW - w) / 2;
    f.y = (outH - h) / 2;
    return f;
}

}  // namespace

PictureFit fitPicture(int outW, int outH) {
    const int whole = std::max(1, std::min(outW / kScreenW, outH / kScreenH));
    if (whole >= 2) return centred(outW, outH, kScreenW * whole, kScreenH * whole);
    // The largest 4:3 rectangle inside the output.
    int w = outW, h = outW * kScreenH / kScreenW;
    if (h > outH) {
        h = outH;
        w = outH * kScreenW / kScreenH;
    }
    if (h * 10 < kScreenH * kFitGainTenths || w * 10 < kScreenW * kFitGainTenths)
        return centred(outW, outH, kScreenW, kScreenH);
    PictureFit f = centred(outW, outH, w, h);
    f.stepScale = (h + kScreenH - 1) / kScreenH;
    return f;
}

int firstWindowScale(int desktopW, int desktopH) {
    return std::max(1, std::min(desktopW / kScreenW, desktopH / kScreenH));
}
