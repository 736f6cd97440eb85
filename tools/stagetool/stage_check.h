// What makes a stage unplayable although the game loads it: no way to end
// it, a key for a door that is not there, a start the heroine cannot stand in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line per problem of the stage block; empty when the stage is sound.
std::vector<std::string> stageProblems(const int32_t* block);
