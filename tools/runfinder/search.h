// Beam search over short held-button actions on the simulated stage run,
// scored by progress toward the stage's goal (keys before their doors, the
// goal cell, the boss and the item it leaves), health kept and boss damage
// dealt.
#pragma once

#include <cstdint>
#include <vector>

#include "nav.h"

struct SearchOptions {
    int32_t beam = 48;        // states kept per step
    int32_t chunk = 6;        // frames per action
    int32_t maxFrames = 7200; // give up after this many stage frames
    std::vector<NavTarget> via;  // waypoints to pass in order before the goal
    bool verbose = false;
};

struct SearchResult {
    bool cleared = false;
    int32_t clearFrame = 0;        // stage frame of the clear
    std::vector<uint32_t> pads;    // one raw pad word per pad read, from the first frame
};

// Searches from the state the simulation holds now (the stage prepared and
// `prefix` already played); the result's pads include the prefix.
bool searchRun(const SearchOptions& options, const std::vector<uint32_t>& prefix, SearchResult* result);
void printNavMap();  // the graph distances of the loaded stage, for stage makers
