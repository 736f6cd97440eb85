// Readable input scripts for recorded runs: one line per stretch of frames,
// "30 RIGHT" or "6 RIGHT+JUMP" (a frame count and the buttons held, "-" or
// nothing for none), "#" starts a comment. Buttons: UP DOWN LEFT RIGHT JUMP
// ATTACK PAUSE, pressed on the keys the default assignment gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raw pad words, one per frame; false with a message naming the line.
bool parseInputScript(const std::string& text, std::vector<uint32_t>* frames, std::string* error);
