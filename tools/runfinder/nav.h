// Distance fields over the stage for the run finder's progress score: a
// Dijkstra search on a 16-pixel grid from the target cells outward through
// everything the player can pass (open cells, breakable cells at a price,
// locked doors whose key is held), never through damage cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kNavStep = 16;  // grid step in pixels
constexpr int32_t kNavFar = 1 << 28;

struct NavField {
    int32_t cols = 0;  // grid nodes across
    int32_t rows = 0;
    std::vector<int32_t> dist;
};

struct NavTarget {
    int32_t x = 0;  // world pixels; a node near this point starts the search
    int32_t y = 0;
};

// openDoorKinds: bit k set when a door of kind k may be passed (a key is held).
void buildNavField(const int32_t* map, const std::vector<NavTarget>& targets, uint32_t openDoorKinds, NavField* out);
// Distance in pixels from the world point to the nearest target, kNavFar when
// no target can be reached from there.
int32_t navDistance(const NavField& field, int32_t x, int32_t y);

// A coarser but gravity-aware measure: a graph of the cells the player can
// stand in (an open cell over a solid one), joined by walks, drops and
// jumps of the player's reach (two cells up, three across), plus a very
// dear straight climb that stands for lifts and other moving floors.
struct NavGraph {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> standable;  // per cell
    // Reversed edges: for every cell, the cells that lead to it and the cost.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> into;
};

void buildNavGraph(const int32_t* map, uint32_t openDoorKinds, NavGraph* out);
// Per-cell distances to the nearest target cell (cell indices row * width + col).
void graphDistances(const NavGraph& graph, const std::vector<int32_t>& targetCells, std::vector<int32_t>* dist);
// Distance at a standing point (x, foot y), blended across the cell toward
// its neighbours; kNavFar when the cell is not on the graph or cut off.
int32_t graphDistanceAt(const NavGraph& graph, const std::vector<int32_t>& dist, int32_t x, int32_t footY);
// The standable cell a target point rests on (the point's cell or up to two
// cells below it), or -1.
int32_t standingCellFor(const NavGraph& graph, int32_t x, int32_t y);
