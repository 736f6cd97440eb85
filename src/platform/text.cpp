// Placeholder bodies until this module is written.
#include "platform/text.h"

const char* textEntry([[maybe_unused]] int number) { return nullptr; }
void drawSmallText([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] const char* text) {}
void drawLargeText([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] const char* text) {}
void drawTextLine([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int number) {}
void drawTextSmall([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int number) {}
void drawTextLarge([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int number) {}
void drawNumber([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int32_t value, [[maybe_unused]] int digits, [[maybe_unused]] bool zeros) {}
void drawHours([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int32_t seconds) {}
void drawLapTime([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] int32_t milliseconds) {}
int askYesNo([[maybe_unused]] int question, [[maybe_unused]] int help) { return -1; }
void drawKitString([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] const char* utf8, [[maybe_unused]] uint32_t colour, [[maybe_unused]] uint32_t edgeColour) {}
