// Humanoid figures drawn from poses: the heroine and the masked knights
// share one routine, so every frame of every character has a consistent
// build, lighting and outline. Pictures face left.
#pragma once

#include <map>
#include <string>

#include "canvas.h"

struct Pose {
  int w = 48, h = 80, ox = 24, foot = 78;
  float hipx = 0, hipy = -36, torso = 0, head = 0;
  float bArm1 = 0, bArm2 = 0, fArm1 = 0, fArm2 = 0;
  float bFootX = 3, bFootY = -2, fFootX = -4, fFootY = -2;
  float coat = 0, hair = 0;
  int whip = 0;            // 1: holds the whip handle / weapon in the front hand
  std::string costume = "heroine";
  float scale = 1.0f;
};

// Reads a pose table: the columns of Pose in order; costume and scale are
// optional trailing columns.
std::map<int, Pose> readPoseTable(const std::string& path);
void drawFigure(Canvas& c, const Pose& p);
