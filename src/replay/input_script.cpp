/*
 * Turns script text into one pad word per frame. Each line is cut at '#' and split into a frame
 * count and an optional button list, and the held buttons are repeated for that many frames. The
 * first bad line stops the parse, leaving the frames of the lines before it in the output.
 */
#include "replay/input_script.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr int64_t kMaxScriptFrames = 1000000;

// Raw pad bits of the default key assignment: Z jumps, X attacks, Esc pauses.
bool buttonBits(const std::string& name, uint32_t* bits) {
    static const struct { const char* name; uint32_t bits; } kButtons[] = {
        {"DOWN", 0x1}, {"LEFT", 0x2}, {"RIGHT", 0x4}, {"UP", 0x8},
        {"JUMP", 0x10}, {"ATTACK", 0x20}, {"PAUSE", 0x1000},
    };
    for (const auto& b : kButtons) {
        if (name == b.name) {
            *bits = b.bits;
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseInputScript(const std::string& text, std::vector<uint32_t>* frames, std::string* error) {
    frames->clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string count;
        if (!(words >> count)) continue;
        char* end = nullptr;
        const long long n = std::strtoll(count.c_str(), &end, 10);
        // The end pointer rejects counts such as "12x"; a number too big for strtoll saturates and
        // fails the upper bound.
        if (*end != '\0' || n < 0 || n > kMaxScriptFrames) {
            *error = "line " + std::to_string(number) + ": bad frame count \"" + count + "\"";
            return false;
        }
        uint32_t held = 0;
        std::string buttons;
        if (words >> buttons && buttons != "-") {
            std::istringstream parts(buttons);
            std::string name;
            // "RIGHT+JUMP" gives 0x4 | 0x10 = 0x14. Names are case-sensitive, and the empty name
            // in "RIGHT++JUMP" is refused.
            while (std::getline(parts, name, '+')) {
                uint32_t bits = 0;
                if (!buttonBits(name, &bits)) {
                    *error = "line " + std::to_string(number) + ": unknown button \"" + name + "\"";
                    return false;
                }
                held |= bits;
            }
        }
        std::string extra;
        if (words >> extra) {
            *error = "line " + std::to_string(number) + ": unexpected \"" + extra + "\"";
            return false;
        }
        // Checked before the insert, so many lines that are each within the limit cannot add up to
        // a huge allocation.
        if (static_cast<int64_t>(frames->size()) + n > kMaxScriptFrames) {
            *error = "line " + std::to_string(number) + ": script longer than " + std::to_string(kMaxScriptFrames) + " frames";
            return false;
        }
        frames->insert(frames->end(), static_cast<size_t>(n), held);
    }
    return true;
}
