// The window icon the game folder carries (icon.png, the picture the
// desktop menus show), read with the game's own PNG decoder and put on the
// game's windows as they open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kWindowIconName = "icon.png";
constexpr int kMaxWindowIconSide = 256;

struct WindowIcon {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, w * h; none when empty
    int w = 0, h = 0;
};

// Reads the icon for the windows opened from now on. A missing or
// unreadable file, or one larger than kMaxWindowIconSide a side, leaves no
// icon and says nothing: the desktop then shows its own.
void loadWindowIcon(const std::string& path);
const WindowIcon& windowIcon();
