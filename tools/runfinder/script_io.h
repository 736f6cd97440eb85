// Input scripts of the run tool: one line per stretch of frames with the
// buttons held ("30 RIGHT", "6 RIGHT+JUMP", a count alone holds nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string formatInputScript(const std::vector<uint32_t>& pads, const std::string& header);
