// Program entry of the game on the SDL2 backend.
#include "platform/kit.h"

int main() {
    kitSelectBackend(KitBackend::Sdl);
    KitSettings settings;
    if (kitInit(settings) != 0) return 1;
    while (kitProcessMessages() == 0) {
        uint32_t* fb = kitFramebuffer();
        for (int i = 0; i < kScreenW * kScreenH; ++i) fb[i] = 0x3F007F;
        kitPresent();
    }
    kitShutdown();
    return 0;
}
