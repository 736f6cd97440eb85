// What every fuzz target shares: a scratch game folder to run in, the
// headless kit, the art of a built game folder (when TOVALINE_FUZZ_GAME_DIR
// names one), stage files for every stage number made from the test stages
// in content/stages, a fresh start for each input, and a reader that takes
// the input apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a target's runs need in the scratch folder, defined by each target
// (the one LLVMFuzzerInitialize of fuzz_support.cpp sets the folder up from
// it, once per process). art loads the image catalogue from the game folder
// TOVALINE_FUZZ_GAME_DIR names (copied into the scratch folder first);
// stages writes dat/ch20.dat .. dat/ch79.dat; atExit, when set, runs as the
// process ends (for figures a target prints).
struct FuzzNeeds {
    bool art = false;
    bool stages = false;
    void (*atExit)() = nullptr;
};
extern const FuzzNeeds kFuzzNeeds;
const std::string& fuzzFolder();
bool fuzzHasArt();

// One input's run, from the start of LLVMFuzzerTestOneInput to its end: the
// kit, the clock, the pools, the map, the music state and the configuration
// back to their start, the window closing at the given pump (frame) so that
// no screen can run longer, and the scratch folder as the working directory
// (the fuzzer's own paths stay relative to where it was started).
class FuzzRun {
public:
    explicit FuzzRun(int64_t closeAtPump);
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;
};
// The game's state back to its start as at the beginning of a run, the
// window closing at the given pump; for a second stage run inside one input
// (a recording played back). The working folder and the files stay.
void fuzzResetGame(int64_t closeAtPump);

// For the rest of this run the draw calls write no pixels (they still run
// up to their pixel loops, so the game plays exactly as it would): the
// targets that play spend their time in the game, not in the rasteriser.
void fuzzSkipPixels();

// For the rest of this run every ImageTable entry is empty, as when the
// image files are missing: everything draws nothing but boxes and veils,
// which is also several times quicker. The next run has the pictures back.
void fuzzHideArt();

// Closes the window frames from now (for the next screen of a chain).
void fuzzCloseAfter(int64_t frames);

// Raw pad words for device 0, one per frame, taken in turn from the list
// (repeated from its start when the frames outrun it; all zero when empty).
void fuzzSetPadWords(const std::vector<uint32_t>& words);

bool fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> fuzzReadFile(const std::string& path);

// Reports a broken property of the game and aborts, so the fuzzer keeps the
// input.
[[noreturn]] void fuzzFail(const char* what);

// Takes the input apart front to back; reads past the end give zeros.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    // The next n bytes (fewer when the input ends first).
    const uint8_t* take(size_t n, size_t* got) {
        const uint8_t* start = data_ + pos_;
        *got = n < size_ - pos_ ? n : size_ - pos_;
        pos_ += *got;
        return start;
    }
    // What is left, as 16-bit little-endian words; at most the given number
    // of them (a run that reads fewer pads needs no more).
    std::vector<uint32_t> restAsWords(size_t most = SIZE_MAX) {
        const size_t count = (size_ - pos_) / 2;
        std::vector<uint32_t> words(count < most ? count : most);
        for (uint32_t& w : words) {
            w = static_cast<uint32_t>(data_[pos_] | data_[pos_ + 1] << 8);
            pos_ += 2;
        }
        return words;
    }
    size_t left() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
