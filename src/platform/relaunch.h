// What a relaunch of the game passes to the new instance.
#pragma once

#include <string>
#include <vector>

// The arguments the relaunched executable is given (none by default).
void kitSetRelaunchArguments(const std::vector<std::string>& arguments);
const std::vector<std::string>& kitRelaunchArguments();
