// The two particle drawing passes (back: image bit 15 set, before the
// actors; front: after the player) and the item icons of the editor and
// the map.
#include <algorithm>

#include "actors/trig.h"
#include "particles/item_table.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/random.h"
#include "stage/stagemap.h"

namespace {

constexpr int32_t kScreenFlag = 0x8000;
constexpr int32_t kBackBit = 0x8000;

float particleScale(int32_t scale) { return static_cast<float>(scale * 0.009999999776482582); }

void drawCentred(int slot, int x, int y, int32_t number) {
    drawImageRotated(x, y, particleScale(particle[pScale][slot]), gameRadians(particle[pRotation][slot]),
                     number & 0x3FFF);
}

// Each letter zooms in over its first 32 frames, holds, then shrinks away,
// one frame behind the letter before it, while the line bobs.
void drawNotice(int slot, int px, int py) {
    const int32_t age = particle[pAge][slot];
    const char* text = noticeText(particle[pFlags][slot] & 0xFF);
    int x = px - 48;
    for (int k = 0; text[k] != '\0'; ++k) {
        int32_t t = age + k;
        int32_t g = t < 32 ? 356 - 8 * t : (t < 64 ? 100 : 356 - 4 * t);
        unsigned char ch = static_cast<unsigned char>(text[k]);
        if (ch == ' ' || g <= 0) {
            x += 8;
            continue;
        }
        float s = gameSin(gameRadians(static_cast<double>(age + 4 * k), 24.0));
        drawImageRotated(x, py - truncScaled(s, -16), particleScale(g), 0.0f, 159 + ch);
        x += 16;
    }
}

}  // namespace

void drawParticles(int pass) {
    const int32_t camX = headerWord(kHdrCameraX);
    const int32_t camY = headerWord(kHdrCameraY);
    const int32_t wanted = pass ? kBackBit : 0;
    for (int i = 0; i < kParticleSlots; ++i) {
        const int32_t kind = particle[pKind][i];
        if (kind == 0) continue;  // a free slot shows nothing
        const int32_t image = particle[pImage][i];
        if (particle[pAge][i] < 0 || (image & kBackBit) != wanted) continue;
        int x = particle[pX][i];
        int y = particle[pY][i];
        if (!(particle[pFlags][i] & kScreenFlag)) {
            x -= camX;
            y -= camY;
        }
        const int32_t age = particle[pAge][i];
        const int32_t spec = image & 0x7FFF;
        switch (kind) {
            case 1:
                setBlend(2, 255);
                drawCentred(i, x, y, spec);
                break;
            case 2:
                setBlend(1, 255 - 15 * age);
                setBright(191, 63, 255);
                drawImage(x, y, spec);
                resetBright();
                break;
            case 3:
                setBlend(0, 255);
                drawImage(x, y, spec);
                break;
            case 4:
                setBlend(2, 255 - 15 * age);
                drawCentred(i, x, y, spec);
                break;
            case 5:
                setBlend(0, 255);
                drawNotice(i, x, y);
                break;
            case 6:
                setBlend(1, 255 - 15 * age);
                drawCentred(i, x, y, spec);
                break;
            case 7:
                setBlend(0, 255);  // a marker has no picture
                break;
            case 9:
                setBlend(2, randomInt(32) + std::min<int32_t>(age, 32));
                drawCentred(i, x, y, spec);
                break;
            default:
                break;
        }
    }
    // The front pass always ends on free slots (1998 and 1999 are never
    // used), which leave the blend off.
    if (pass == 0) setBlend(0, 255);
}

bool drawItemIcon(int x, int y, int32_t index) {
    if (index < 0 || index >= kItemTableWords) return true;
    int32_t word = itemTable[index];
    if (word < 0) return true;
    drawImage(x, y, word);
    return false;
}
