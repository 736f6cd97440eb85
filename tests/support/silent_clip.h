// A silent mono 16-bit WAV written to a temporary file, for the tests that
// fill the mixer's effect or voice slots with clips they can watch play.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_system.h"

// Writes `frames` frames of silence at `rate` to a temporary file named
// after `tag` and the process; returns its path (removed by the caller).
inline std::string writeSilentClip(const std::string& tag, uint32_t rate, uint32_t frames) {
    const std::string path =
        (std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(currentProcessId()) + ".wav")).string();
    std::vector<uint8_t> b;
    b.reserve(44 + static_cast<size_t>(frames) * 2);
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto chunk = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    chunk("RIFF");
    put(36 + frames * 2, 4);
    chunk("WAVE");
    chunk("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    chunk("data");
    put(frames * 2, 4);
    b.resize(b.size() + frames * 2, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}
