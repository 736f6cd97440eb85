// The desktop icons of the installed game, drawn from the heroine's portrait.
#pragma once

#include <string>

#include "canvas.h"

// Writes DIR/tovaline-N.png for N = 16, 32, 48, 64, 128 and 256.
bool writeIcons(const Canvas& portrait, const std::string& dir);
