// The top-level loop: title menu, the mode it returns, back to the title.
#pragma once

#include <cstdint>

// Mode codes returned by the title menu.
enum TitleMode : int {
    kModeStartGame = 0,
    kModeTimeAttack = 1,
    kModeGameResult = 2,
    kModeConfig = 3,
    kModeQuit = 4,
    kModeDemo = 5,
    kModeEditor = 6,
};

// The screens the loop dispatches to. They start as the game's own screens;
// tests put their own in to drive the loop.
struct TopLevelScreens {
    int (*title)();
    int (*normalGame)();
    int (*timeAttack)();
    int (*gameResult)();
    int (*options)(bool fromTitle);
    int (*demo)(int demo);
    int (*editor)();
};
extern TopLevelScreens topLevelScreens;
void restoreTopLevelScreens();

extern int32_t demoNumber;          // demo to play at the next title time-out
extern uint8_t relaunchRequested;   // set when CONFIG changed a start-up setting

// Runs until QUIT GAME, a closed window, a failed mode or a restart request.
void runTopLevelLoop();
