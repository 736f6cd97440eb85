// The opening logo sweep: the veil's opacity runs from 248 down to 0 and
// back up to 255 in steps of 8, so the logo shows fully once, mid-way.
#include "app/logo.h"

#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"

namespace {

constexpr int kLogoImage = 1805;
constexpr int kLogoX = 216;
constexpr int kLogoY = 168;

}  // namespace

int logoSweep() {
    int off = -256;
    do {
        off += 8;
        setBlend(0, 255);
        setBright(255, 255, 255);
        fillBox(0, 0, kScreenW, kScreenH, makeColour(0, 0, 0));
        drawImage(kLogoX, kLogoY, kLogoImage);
        fadeOverlay(off);
        if (kitProcessMessages() < 0) return -1;
        // Shown once here and once more by endFrame, which paces.
        kitPresent();
        endFrame();
    } while (off < 256);
    return 0;
}
