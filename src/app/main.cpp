// Program entry of the game on the SDL2 backend. The game runs in its own
// folder (the working directory), where it finds dat/, se/ and replay/ and
// keeps qkconfig.cfg.
#include "app/startup.h"
#include "platform/kit.h"

int main() {
    kitSelectBackend(KitBackend::Sdl);
    return runGame();
}
