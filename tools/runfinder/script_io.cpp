/*
 * Turns a list of pads, one per read, into script text by merging equal neighbours into counted
 * lines.
 */
#include "script_io.h"

namespace {

std::string buttonNames(uint32_t pad) {
    static const struct { uint32_t bit; const char* name; } kButtons[] = {
        {0x1, "DOWN"}, {0x2, "LEFT"}, {0x4, "RIGHT"}, {0x8, "UP"}, {0x10, "JUMP"}, {0x20, "ATTACK"}, {0x1000, "PAUSE"},
    };
    std::string out;
    for (const auto& b : kButtons) {
        if (!(pad & b.bit)) continue;
        if (!out.empty()) out += "+";
        out += b.name;
    }
    return out;
}

}  // namespace

// The header is copied as it is and must end in its own newline. Pads 0x4, 0x4, 0x14 give "2
// RIGHT" and "1 RIGHT+JUMP".
std::string formatInputScript(const std::vector<uint32_t>& pads, const std::string& header) {
    std::string out = header;
    size_t i = 0;
    while (i < pads.size()) {
        size_t j = i;
        while (j < pads.size() && pads[j] == pads[i]) ++j;
        out += std::to_string(j - i);
        const std::string names = buttonNames(pads[i]);
        if (!names.empty()) out += " " + names;
        out += "\n";
        i = j;
    }
    return out;
}
