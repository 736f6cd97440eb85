// Screens pinned by the hash of their whole frame. Each pinned frame is also
// written to the build's test_frames/ folder to look at, and a mismatch
// prints the hash the frame has now, so a deliberate change of art or
// layout is a one-line update after looking at the new picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/kit.h"

inline void expectPinnedFrame(const std::string& name, const uint32_t* pixels, uint64_t expected) {
    const std::string folder = std::string(TOVALINE_BINARY_DIR) + "/test_frames";
    std::filesystem::create_directories(folder);
    writeFramebufferPng(folder + "/" + name + ".png", pixels);
    const uint64_t hash = framebufferHash(pixels);
    char now[32];
    std::snprintf(now, sizeof now, "0x%016llxull", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, expected) << name << " is now " << now;
}

// Frames wanted by the pump they are presented on.
class FramePins {
public:
    FramePins& at(int64_t pump, const std::string& name, uint64_t hash) {
        wanted_[pump] = {name, hash};
        return *this;
    }
    // From a present hook: checks the frame if this pump is wanted.
    void see(int64_t pump, const uint32_t* pixels) {
        auto it = wanted_.find(pump);
        if (it == wanted_.end()) return;
        expectPinnedFrame(it->second.name, pixels, it->second.hash);
        it->second.seen = true;
    }
    void expectAllSeen() const {
        for (const auto& [pump, pin] : wanted_) EXPECT_TRUE(pin.seen) << pin.name << " (pump " << pump << ") never shown";
    }

private:
    struct Pin {
        std::string name;
        uint64_t hash = 0;
        bool seen = false;
    };
    std::map<int64_t, Pin> wanted_;
};
