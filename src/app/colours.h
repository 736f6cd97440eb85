// Colour values made once at start-up, after the kit is up.
#pragma once

#include <cstdint>

extern uint32_t colourBlack;            // edge of kit-font strings
extern uint32_t colourWhite;            // kit-font text
extern uint32_t colourLoadingBackdrop;  // loading screen before its picture is in

void makeStartupColours();
