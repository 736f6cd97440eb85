// The game result screen: statistics, play times and area records.
#pragma once

int runGameResult();  // 0, -1
