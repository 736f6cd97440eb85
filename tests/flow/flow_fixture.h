// A game folder in a scratch directory for driving the menus and play flows
// headless: the art of the build's game folder, quiet sound clips, stage
// files made from content/stages, the configuration file, a pad driver that
// decides each frame's raw pad word once (from a schedule or from the game
// state), and frame dumps into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actors/pool.h"
#include "app/config.h"
#include "app/toploop.h"
#include "flow/playflow.h"
#include "flow/runstage.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "support/scratch_dir.h"
#include "support/silent_clip.h"

namespace flowtest {

// Raw pad bits of the default key assignment.
constexpr uint32_t kDown = 0x1, kLeft = 0x2, kRight = 0x4, kUp = 0x8, kJump = 0x10, kAttack = 0x20, kPause = 0x1000;

// Any test that goes wrong ends with a closed window instead of waiting
// for input forever.
constexpr int64_t kSafetyPump = 40000;

inline void loadArtOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    setImageFolder(TOVALINE_GAME_DIR);
    loadImageCatalogue();
    setImageFolder("");
}

// Silent ten-second clips in every effect and voice slot, so that what
// plays can be seen on the kit's clock.
inline void loadQuietSoundsOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const std::string path = writeSilentClip("tovaline_flow_clip", 8000, 8000 * 10);
    for (int n = 1; n < kEffectCount; ++n) effectHandle[n] = mixerLoadClip(path, 1);
    for (int n = 0; n < kVoiceCount; ++n) voiceHandle[n] = mixerLoadClip(path, 1);
    std::filesystem::remove(path);
}

inline std::string readSource(const std::string& name) {
    std::ifstream in(std::string(TOVALINE_SOURCE_DIR) + "/content/stages/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes content/stages/<name>.txt as the stage file of stage n.
inline bool writeStage(int n, const std::string& name) {
    static int32_t block[kMapWords];
    std::string error;
    if (!parseStageText(readSource(name), block, &error)) {
        ADD_FAILURE() << name << ": " << error;
        return false;
    }
    static uint8_t bytes[kMapBytes];
    const int32_t size = encodeStageBytes(block, bytes);
    char file[64];
    stageFileName(n, file, sizeof file);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), size);
    return size > 0 && static_cast<bool>(out);
}

inline std::vector<int32_t> readWords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k) w |= static_cast<uint32_t>(bytes[4 * i + k]) << (8 * k);
        words[i] = static_cast<int32_t>(w);
    }
    return words;
}

inline void writeWords(const std::string& path, const std::vector<int32_t>& words) {
    std::ofstream out(path, std::ios::binary);
    for (int32_t w : words)
        for (int k = 0; k < 4; ++k) out.put(static_cast<char>(static_cast<uint32_t>(w) >> (8 * k)));
}

// The saved configuration, unscrambled; empty when there is no file.
inline std::vector<int32_t> savedConfig() {
    std::vector<int32_t> words = readWords(kConfigFileName);
    if (words.size() != static_cast<size_t>(kConfigWords)) return {};
    const int32_t seed = words[kCfgScrambleSeed];
    unscrambleConfig(words.data());
    words[kCfgScrambleSeed] = seed;  // kept: the kit clock at the save
    return words;
}

inline void dumpFrame(const std::string& name) {
    const std::string folder = std::string(TOVALINE_BINARY_DIR) + "/test_frames";
    std::filesystem::create_directories(folder);
    writeFramebufferPng(folder + "/" + name + ".png", kitFramebuffer());
}

// Decides the raw pad word of each frame once, on the first read of that
// frame's pump index: a scheduled word if there is one, else what the
// test's rule says from the game state.
class PadDriver {
public:
    void install() {
        headlessSetPadSource([this](int64_t pump) {
            auto found = decided_.find(pump);
            if (found != decided_.end()) return found->second;
            uint32_t word = 0;
            auto scheduled = schedule_.find(pump);
            if (scheduled != schedule_.end()) word = scheduled->second;
            else if (rule) word = rule(pump);
            decided_[pump] = word;
            return word;
        });
    }
    void at(int64_t pump, uint32_t word) { schedule_[pump] = word; }
    // Words for consecutive frames from pump on; returns the pump after them.
    int64_t sequence(int64_t pump, const std::vector<uint32_t>& words) {
        for (uint32_t w : words) schedule_[pump++] = w;
        return pump;
    }
    std::function<uint32_t(int64_t)> rule;

private:
    std::map<int64_t, uint32_t> schedule_;
    std::map<int64_t, uint32_t> decided_;
};

// A menu script: frames from a start pump on, built from taps (the button
// held for one frame, then one frame with nothing held).
class MenuScript {
public:
    explicit MenuScript(int64_t start) : next_(start) {}
    MenuScript& idle(int frames) {
        next_ += frames;
        return *this;
    }
    MenuScript& tap(uint32_t word, int times = 1) {
        for (int i = 0; i < times; ++i) {
            words_[next_++] = word;
            words_[next_++] = 0;
        }
        return *this;
    }
    MenuScript& hold(uint32_t word, int frames) {
        for (int i = 0; i < frames; ++i) words_[next_++] = word;
        return *this;
    }
    int64_t next() const { return next_; }
    void into(PadDriver& pad) const {
        for (const auto& [pump, word] : words_) pad.at(pump, word);
    }

private:
    int64_t next_;
    std::map<int64_t, uint32_t> words_;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        loadArtOnce();
        loadQuietSoundsOnce();
        std::filesystem::create_directories("dat");
        std::filesystem::create_directories("replay");
        setConfigDefaults(true);
        // Pinned frames are of the Japanese game.
        setTextLanguage(TextLanguage::Japanese);
        restoreTopLevelScreens();
        restorePlayFlowScreens();
        setStageFrameHook(nullptr);
        demoNumber = 0;
        currentMusic = -1;
        clearPool();
        clearParticles();
        clearMaps();
        frameClock = FrameClock{};
        lastAccountMs = 0;
        playPeriodStart = 0;
        pad.install();
    }
    void TearDown() override {
        setStageFrameHook(nullptr);
        headlessSetPresentHook(nullptr);
        restoreTopLevelScreens();
        restorePlayFlowScreens();
        setTextLanguage(TextLanguage::Japanese);
        headlessReset();
    }

    // A fresh kit clock, pump count and pad for one more case of a table.
    void freshRun() {
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        pad = PadDriver{};
        pad.install();
    }

    // Entry e with a name and a progress word, as the entry screen leaves it.
    static void makeEntry(int e, int32_t progress, std::vector<int32_t> name = {19, 14, 21, 0}) {
        for (int k = 0; k < 8; ++k)
            setConfigWord(16 + 10 * e + k, k < static_cast<int>(name.size()) ? name[k] : -1);
        setConfigWord(16 + 10 * e + 8, progress);
        setConfigWord(16 + 10 * e + 9, 0);
    }

    ScratchDir dir;
    PadDriver pad;
};

}  // namespace flowtest
