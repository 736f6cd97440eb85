// The title menu: the hub the top-level loop returns to.
#pragma once

#include <string>

// Mode code: 0 START GAME, 1 TIME ATTACK, 2 GAME RESULT, 3 CONFIG,
// 4 QUIT GAME, 5 idle time-out (demo), 6 stage editor, -1 window closed.
int runTitleMenu();

// A short line for the player (saving is off, a restart failed), shown on
// the title until the title is first left; "" shows nothing.
void setTitleNotice(const std::string& text);
const std::string& titleNotice();

// The menu item list shared by the title and the pause menu: the title
// shows items 0-4, the pause menu items 4-7 (both share "QUIT GAME").
constexpr int kMenuItemCount = 8;
constexpr int kTitleFirstItem = 0;
constexpr int kPauseFirstItem = 4;
const char* menuItemText(int item);  // "" outside the list
