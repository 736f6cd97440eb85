// The loading screen. It follows the millisecond counter, not frames: the
// image loader calls it after every sheet and every cut, and it redraws at
// most every 16 ms so the long load does not spend its time presenting.
#include "app/loading.h"

#include "app/colours.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/text.h"

int32_t loadingBackground = 0;
int32_t lastLoadingRefreshMs = 0;

uint32_t colourBlack = 0;
uint32_t colourWhite = 0;
uint32_t colourLoadingBackdrop = 0;

namespace {

constexpr int32_t kRefreshIntervalMs = 16;
constexpr int kSpinnerFirstText = 56;  // eight spinner frames, 56..63
constexpr int kSpinnerX = 4;
constexpr int kSpinnerY = 464;

}  // namespace

void makeStartupColours() {
    colourBlack = makeColour(0, 0, 0);
    colourWhite = makeColour(255, 255, 255);
    colourLoadingBackdrop = makeColour(63, 0, 127);
}

void setLoadingBackground(int32_t handle) { loadingBackground = handle; }

void refreshLoadingScreen() {
    int32_t now = kitMillis();
    uint32_t since = (static_cast<uint32_t>(now) - static_cast<uint32_t>(lastLoadingRefreshMs)) & 0x7FFFFFFFu;
    if (since < static_cast<uint32_t>(kRefreshIntervalMs)) return;
    lastLoadingRefreshMs = now;

    if (loadingBackground > 0) {
        drawImageHandle(0, 0, loadingBackground);
    } else {
        fillBox(0, 0, kScreenW, kScreenH, colourLoadingBackdrop);
    }
    drawKitString(kSpinnerX, kSpinnerY, textEntry(kSpinnerFirstText + now % 8), colourWhite, 0);
    kitPresent();
}
