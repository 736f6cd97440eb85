// Driving the stage editor headless: a scratch game folder with the build's
// art, a scripted mouse and pad, a stand-in stage picker, stage files made
// from content/stages, and frame captures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "editor/editor.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"
#include "support/scratch_dir.h"

namespace editortest {

// Raw pad bits of the default key assignment.
constexpr uint32_t kPadDown = 0x1, kPadLeft = 0x2, kPadRight = 0x4, kPadUp = 0x8, kPadJump = 0x10, kPadAttack = 0x20;
constexpr int kLeft = 1, kRight = 2;
// A test that goes wrong ends with a closed window instead of a hang.
constexpr int64_t kSafetyPump = 20000;

// Map view buttons, each a point inside its region.
struct Point {
    int x, y;
};
constexpr Point kScrollUp{320, 20}, kScrollDown{320, 460}, kScrollRight{620, 240}, kScrollLeft{20, 240};
constexpr Point kThumbnail{620, 20}, kStartMode{620, 56}, kSave{560, 25}, kExit{40, 463};
// The question EXIT asks when the stage has unsaved changes.
constexpr Point kSaveAndExit{320, 220}, kDiscard{320, 252}, kKeepEditing{320, 284};
inline Point attributeButton(int bit) { return {40, 295 + 24 * (bit - 16)}; }
// Palette: tiles, item kinds, enemy type arrows, the page toggle.
inline Point tileCell(int col, int row) { return {32 * col + 16, 32 * row + 16}; }
inline Point itemCell(int kind) { return {320 + 32 * (kind % 8) + 16, 32 * (kind / 8) + 16}; }
constexpr Point kEnemyMinus1{312, 360}, kEnemyPlus1{408, 360}, kEnemyMinus16{360, 312}, kEnemyPlus16{360, 408};
constexpr Point kPageToggle{144, 336};

inline void loadArtOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    setImageFolder(TOVALINE_GAME_DIR);
    loadImageCatalogue();
    setImageFolder("");
}

// The mouse per frame (by pump index). The pointer stays where it was last
// put; buttons are as given for that frame.
class MouseScript {
public:
    explicit MouseScript(int64_t start = 0) : next_(start) {}
    MouseScript& idle(int frames) {
        next_ += frames;
        return *this;
    }
    MouseScript& moveTo(Point p, int frames = 1) { return hold(p, 0, frames); }
    MouseScript& hold(Point p, int buttons, int frames) {
        for (int i = 0; i < frames; ++i) frames_[next_++] = HeadlessMouse{p.x, p.y, buttons};
        return *this;
    }
    // Pressed for one frame, released the next.
    MouseScript& click(Point p, int buttons = kLeft) {
        hold(p, buttons, 1);
        return hold(p, 0, 1);
    }
    // Pressed and let go within one frame (a touchpad tap): the frame's
    // buttons read as up, the tap is latched for the next read.
    MouseScript& tap(Point p, int buttons = kLeft) {
        frames_[next_++] = HeadlessMouse{p.x, p.y, 0, buttons};
        return *this;
    }
    MouseScript& clicks(Point p, int times) {
        for (int i = 0; i < times; ++i) click(p);
        return *this;
    }
    int64_t next() const { return next_; }
    HeadlessMouse at(int64_t pump) const {
        auto it = frames_.upper_bound(pump);
        if (it == frames_.begin()) return {};
        --it;
        HeadlessMouse m = it->second;
        if (it->first != pump) m.buttons = m.taps = 0;  // past the script: pointer stays, nothing held
        return m;
    }
    void install() const {
        headlessSetMouseSource([copy = *this](int64_t pump) { return copy.at(pump); });
    }

private:
    int64_t next_;
    std::map<int64_t, HeadlessMouse> frames_;
};

inline int stagePickedByTest = 0;
inline int pickStageOfTest() { return stagePickedByTest; }

inline std::string readContentStage(const std::string& name) {
    std::ifstream in(std::string(TOVALINE_SOURCE_DIR) + "/content/stages/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> wordsToBytes(const std::vector<int32_t>& words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * k)));
    return bytes;
}

inline std::string stagePath(int stage) {
    char name[32];
    stageFileName(stage, name, sizeof name);
    return name;
}

// content/stages/<name>.txt as the stage file of the stage; its bytes.
inline std::vector<uint8_t> writeContentStage(int stage, const std::string& name) {
    static int32_t block[kMapWords];
    static uint8_t bytes[kMapBytes];
    std::string error;
    if (!parseStageText(readContentStage(name), block, &error)) {
        ADD_FAILURE() << name << ": " << error;
        return {};
    }
    const int32_t size = encodeStageBytes(block, bytes);
    std::vector<uint8_t> out(bytes, bytes + (size > 0 ? size : 0));
    writeBytes(stagePath(stage), out);
    return out;
}

// An empty stage of the given size with no backdrop, a floor of wall
// cells along its bottom row and the start on the left; its bytes.
inline std::vector<uint8_t> writeBlankStage(int stage, int32_t width, int32_t height) {
    std::vector<int32_t> words(kMapHeaderWords + width * height + 1, 0);
    words[kHdrStyle] = 5 << 8;
    words[kHdrWidth] = width;
    words[kHdrHeight] = height;
    words[kHdrStartX] = 72;
    words[kHdrStartY] = (height - 1) * 64;
    words[kHdrCameraX] = 64;  // the editor opens at (0, 0) all the same
    words[kHdrCameraY] = 32;
    for (int col = 0; col < width; ++col) words[kMapHeaderWords + (height - 1) * width + col] = 0x10010;
    words.back() = static_cast<int32_t>(kMapEndMarker);
    const std::vector<uint8_t> bytes = wordsToBytes(words);
    writeBytes(stagePath(stage), bytes);
    return bytes;
}

inline std::string framePath(const std::string& name) {
    const std::string folder = std::string(TOVALINE_BINARY_DIR) + "/test_frames";
    std::filesystem::create_directories(folder);
    return folder + "/" + name + ".png";
}

// Keeps copies of the presented frames whose numbers (0 = the first
// present) are asked for.
class FrameGrabber {
public:
    void want(int64_t present) { wanted_[present]; }
    void install() {
        count_ = 0;
        headlessSetPresentHook([this](const uint32_t* pixels) {
            auto it = wanted_.find(count_++);
            if (it != wanted_.end()) it->second.assign(pixels, pixels + kScreenW * kScreenH);
        });
    }
    const std::vector<uint32_t>& frame(int64_t present) { return wanted_[present]; }
    uint32_t pixel(int64_t present, int x, int y) {
        const std::vector<uint32_t>& f = wanted_[present];
        return f.empty() ? 0xFFFFFFFFu : f[static_cast<size_t>(y) * kScreenW + x];
    }

private:
    int64_t count_ = 0;
    std::map<int64_t, std::vector<uint32_t>> wanted_;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        headlessReset();
        headlessCloseAtPump(kSafetyPump);
        loadArtOnce();
        std::filesystem::create_directories("dat");
        std::filesystem::create_directories("replay");
        setConfigDefaults(true);
        clearMaps();
        frameClock = FrameClock{};
        stageEditorScreens.picker = pickStageOfTest;
        headlessSetPadSource([this](int64_t pump) {
            auto it = pad.find(pump);
            return it == pad.end() ? 0u : it->second;
        });
    }
    void TearDown() override {
        headlessSetPresentHook(nullptr);
        restoreStageEditorScreens();
        headlessReset();
    }

    // Pad taps from pump `start` on: each word held one frame, then a frame
    // of nothing. Returns the pump after the last.
    int64_t tapPad(int64_t start, const std::vector<uint32_t>& words) {
        for (uint32_t w : words) {
            pad[start++] = w;
            pad[start++] = 0;
        }
        return start;
    }

    ScratchDir dir;
    std::map<int64_t, uint32_t> pad;
};

}  // namespace editortest
