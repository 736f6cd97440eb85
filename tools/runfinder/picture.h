// The whole stage drawn to one picture: the map with the game's own map
// drawing, the editor's marker previews (enemies, items, damage cells), the
// start marker and, from a replay, the route the run took.
#pragma once

#include <cstdint>
#include <string>

bool drawStagePicture(int32_t stage, const std::string& stageFile, const std::string& replay, const std::string& out);
