// Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/
// (the files named seed_*; inputs the fuzzer once failed on are kept there
// too, named crash_* or regress_*, and this program leaves them alone).
// The bytes are the same on every run.
//
//   make_seeds <tests/fuzz/corpus folder>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"

// The sound files of the platform tests, made the same way here.
#include "../platform/sound_fixtures.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

fs::path g_corpus;
int g_written = 0;

void put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

// Seeds that the game does not yet pass go to open/<target>/ beside the
// corpus, so the bounded run stays green while they wait for a fix; once
// fixed, they move into the corpus (drop the flag and run this again).
void writeSeed(const std::string& target, const std::string& name, const Bytes& b, bool open = false) {
    const fs::path folder = open ? g_corpus.parent_path() / "open" / target : g_corpus / target;
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed_" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    ++g_written;
}

// A fixed pseudo-random byte stream (garbage seeds), the same everywhere.
Bytes garbage(size_t n, uint32_t seed) {
    Bytes b;
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b.push_back(static_cast<uint8_t>(x));
    }
    return b;
}

// --- Stage seeds -------------------------------------------------------------

Bytes blockBytes(const int32_t* block, int words) {
    Bytes b;
    for (int i = 0; i < words; ++i) put(b, static_cast<uint32_t>(block[i]), 4);
    return b;
}

// A pad script: runs right, jumps every half second, attacks now and then.
std::vector<uint16_t> padScript(int frames, int flavour) {
    std::vector<uint16_t> words;
    for (int f = 0; f < frames; ++f) {
        uint16_t w = flavour == 1 ? 0x2 : 0x4;
        if (f % 30 < 8) w |= 0x10;
        if (f % 45 == 0) w |= 0x20;
        if (flavour == 2 && f % 90 > 60) w = 0x1;
        if (flavour == 3 && f == 200) w = 0x1000;  // PAUSE quits a time-attack run
        if (flavour == 4 && f == 300) w = 0x1000;
        words.push_back(w);
    }
    return words;
}

Bytes stageInput(int stage, int flags, const Bytes& file, const std::vector<uint16_t>& pad) {
    Bytes b;
    put(b, static_cast<uint32_t>(stage), 1);
    put(b, static_cast<uint32_t>(flags), 1);
    put(b, static_cast<uint32_t>(file.size()), 2);
    b.insert(b.end(), file.begin(), file.end());
    for (uint16_t w : pad) put(b, w, 2);
    return b;
}

// fuzz_play: stage, flags, frames, the replay word to change and its new
// value, the stage file, the pads.
Bytes playInput(int stage, int flags, int frames, int changed, const Bytes& file, const std::vector<uint16_t>& pad) {
    Bytes b;
    put(b, static_cast<uint32_t>(stage), 1);
    put(b, static_cast<uint32_t>(flags), 1);
    put(b, static_cast<uint32_t>(frames - 30), 2);
    put(b, static_cast<uint32_t>(2 + changed * 7), 2);
    put(b, static_cast<uint32_t>(changed * 0x10101), 4);
    put(b, static_cast<uint32_t>(file.size()), 2);
    b.insert(b.end(), file.begin(), file.end());
    for (uint16_t w : pad) put(b, w, 2);
    return b;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An open room of w x h cells: walls round the edge, the player near the
// bottom left, the cells in between from the callback.
template <typename CellFn>
void room(int32_t* block, int32_t w, int32_t h, CellFn cell) {
    std::memset(block, 0, kMapBytes);
    block[kHdrStyle] = 1;
    block[kHdrWidth] = w;
    block[kHdrHeight] = h;
    block[kHdrStartX] = 96;
    block[kHdrStartY] = (h - 1) * 64;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            const bool edge = r == 0 || c == 0 || r == h - 1 || c == w - 1;
            block[16 + r * w + c] = edge ? static_cast<int32_t>(kTileWall | 10) : cell(c, r);
        }
}

int32_t stageWords(const int32_t* block) { return 17 + block[kHdrWidth] * block[kHdrHeight]; }

void stageSeeds(const fs::path& source) {
    static int32_t block[kMapWords];
    // The test stages of content/stages, played the way a player might.
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(source / "content" / "stages"))
        if (e.path().extension() == ".txt" && e.path().filename().string().rfind("test_", 0) == 0)
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int n = 0;
    for (const fs::path& p : files) {
        std::string error;
        if (!parseStageText(readText(p), block, &error)) {
            std::fprintf(stderr, "%s: %s\n", p.c_str(), error.c_str());
            continue;
        }
        static uint8_t bytes[kMapBytes];
        const int32_t size = encodeStageBytes(block, bytes);
        if (size <= 0) continue;
        const Bytes file(bytes, bytes + size);
        const int stage = p.filename().string().rfind("test_boss_", 0) == 0 ? 3 + 4 * (n % 4) : n % 60;
        // Left with PAUSE half way, which keeps the replay of the corpus short.
        writeSeed("stage", p.stem().string(), stageInput(stage, n & 3, file, padScript(600, n % 3 == 0 ? 1 : 4)));
        writeSeed("play", p.stem().string(), playInput(stage, n & 3, 600, n, file, padScript(600, n % 3 == 0 ? 1 : 4)));
        const std::string text = readText(p);
        writeSeed("stagetext", p.stem().string(), Bytes(text.begin(), text.end()));
        ++n;
    }

    // The golden-run stages of the fuzz folder (1, 2, 3) played without a
    // stage file of the input's own, one with a changed replay word.
    for (int stage = 0; stage < 4; ++stage)
        writeSeed("play", "own_stage_" + std::to_string(stage),
                  playInput(stage, stage == 2 ? 2 : 0, 300 + 100 * stage, stage, Bytes(), padScript(300, stage)));
    const char* texts[][2] = {
        {"no_version", "music 1\nmap\n.. ..\nend\n"},
        {"version_2", "tovaline-stage 2\nmap\n..\nend\n"},
        {"header_twice", "tovaline-stage 1\nmusic 1\nmusic 2\nmap\n..\nend\n"},
        {"keys_short", "tovaline-stage 1\nkeys 1 2 3\nmap\n..\nend\n"},
        {"ragged_rows", "tovaline-stage 1\nmap\n.. ..\n..\nend\n"},
        {"no_end", "tovaline-stage 1\nmap\n10W 10W\n"},
        {"after_end", "tovaline-stage 1\nmap\n..\nend\nmusic 1\n"},
        {"no_rows", "tovaline-stage 1\nmap\nend\n"},
        {"every_token", "tovaline-stage 1\nstart 0x7fffffff -0x80000000\ncamera -1 +1\nshake 0xffffffff\n"
                        "map\n.. ~~ CP K0 K6 OD L0 L6 GL $ffff ff 00WDFTEIBX255 ..E-1 10W# comment\nend\n"},
        {"bad_tokens", "tovaline-stage 1\nmap\n$fff zz 10WW ..256 ..I1000\nend\n"},
    };
    for (const auto& t : texts) writeSeed("stagetext", t[0], Bytes(t[1], t[1] + std::strlen(t[1])));

    // Sizes at and past every limit, and files that end early.
    struct Size {
        const char* name;
        int32_t w, h;
    };
    const Size sizes[] = {
        {"size_negative_width", -12, 10},     {"size_negative_height", 12, -10}, {"size_both_negative", -3, -3},
        {"size_zero", 0, 0},                  {"size_huge", 0x7FFFFFFF, 0x7FFFFFFF},
        {"size_product_wraps", 65536, 65536}, {"size_one", 1, 1},                {"size_full_block", 8175, 1},
        {"size_full_square", 109, 75},        {"size_one_too_many", 8176, 1},   {"size_tall", 1, 8175},
        {"size_narrow_low", 8, 7},
    };
    for (const Size& s : sizes) {
        std::memset(block, 0, kMapBytes);
        block[kHdrWidth] = s.w;
        block[kHdrHeight] = s.h;
        block[kHdrStartX] = 32;
        block[kHdrStartY] = 64;
        for (int i = 16; i < kMapWords; i += 3) block[i] = static_cast<int32_t>(kTileWall | 10);
        // Only the maps that fill the block need the whole block; the others
        // are cut after a few hundred cells to keep the corpus small.
        const bool full = static_cast<int64_t>(s.w) * s.h >= 8000 && s.w > 0 && s.h > 0;
        writeSeed("stage", s.name, stageInput(0, 0, blockBytes(block, full ? kMapWords : 320), padScript(60, 0)));
    }
    room(block, 20, 12, [](int32_t, int32_t) { return 0; });
    const Bytes roomFile = blockBytes(block, stageWords(block));
    writeSeed("stage", "truncated_header", stageInput(0, 0, Bytes(roomFile.begin(), roomFile.begin() + 10), {}));
    writeSeed("stage", "truncated_cells", stageInput(0, 0, Bytes(roomFile.begin(), roomFile.begin() + 200), padScript(60, 0)));
    writeSeed("stage", "empty_file", stageInput(0, 0, Bytes(), {}));
    writeSeed("stage", "garbage", stageInput(7, 0, garbage(3000, 1), {}));

    // Param bytes of every value: an enemy of every type index, and a
    // breakable cell releasing every item kind, in a room the player
    // runs through attacking.
    room(block, 34, 10, [](int32_t c, int32_t r) {
        const int32_t v = (r - 1) * 32 + (c - 1);
        if (v < 0 || v > 255 || c > 32) return 0;
        return static_cast<int32_t>((static_cast<uint32_t>(v) << 24) | kTileEnemy);
    });
    writeSeed("stage", "enemy_every_param", stageInput(4, 0, blockBytes(block, stageWords(block)), padScript(600, 0)));
    room(block, 34, 10, [](int32_t c, int32_t r) {
        const int32_t v = (r - 1) * 32 + (c - 1);
        if (v < 0 || v > 255 || c > 32) return 0;
        return static_cast<int32_t>((static_cast<uint32_t>(v) << 24) | kTileItem | kTileBreak | kTileWall | 20);
    });
    writeSeed("stage", "item_every_param", stageInput(1, 1, blockBytes(block, stageWords(block)), padScript(600, 0)));
    // Every attribute bit at once, and graphics past the tile pictures.
    room(block, 24, 10, [](int32_t c, int32_t r) {
        const uint32_t graphics[] = {0, 1, 7, 36, 48, 56, 62, 63, 64, 127, 128, 511, 512, 2047, 4096, 0xFFFF};
        const uint32_t g = graphics[static_cast<size_t>(c + r) % 16];
        return static_cast<int32_t>(g | (r % 2 ? 0xFFFF0000u & ~kTileWall : 0));
    });
    writeSeed("stage", "graphics_and_bits", stageInput(2, 0, blockBytes(block, stageWords(block)), padScript(600, 0)));
    // Header words far out: start and camera outside the map, key counts
    // and shake negative and huge, every backdrop style and music number.
    for (int style = 0; style < 12; ++style) {
        room(block, 14, 10, [](int32_t, int32_t) { return 0; });
        block[kHdrStyle] = (style << 8) | (style == 11 ? 0xFF : style);
        writeSeed("stage", "backdrop_" + std::to_string(style),
                  stageInput(style, style & 1, blockBytes(block, stageWords(block)), padScript(120, style % 3)));
    }
    room(block, 14, 10, [](int32_t, int32_t) { return 0; });
    block[kHdrStyle] = static_cast<int32_t>(0xFFFFFFFFu);
    block[kHdrCameraX] = static_cast<int32_t>(0x80000000u);
    block[kHdrCameraY] = 0x7FFFFFFF;
    for (int k = 0; k < kKeyKinds; ++k) block[kHdrKeyCount + k] = k % 2 ? -1 : 0x7FFFFFFF;
    block[kHdrShake] = 0x7FFFFFFF;
    writeSeed("stage", "header_extremes", stageInput(8, 0, blockBytes(block, stageWords(block)), padScript(600, 2)));
    // The player's start far outside the map.
    const int32_t starts[][2] = {{-100000, 0x7FFFFFFF}, {0x7FFFFFFF, 300}, {static_cast<int32_t>(0x80000000u), -5000}};
    for (int i = 0; i < 3; ++i) {
        room(block, 14, 10, [](int32_t, int32_t) { return 0; });
        block[kHdrStartX] = starts[i][0];
        block[kHdrStartY] = starts[i][1];
        writeSeed("stage", "start_outside_" + std::to_string(i),
                  stageInput(8, 0, blockBytes(block, stageWords(block)), padScript(300, i)));
    }
}

// --- Configuration seeds ----------------------------------------------------------

Bytes configInput(const Bytes& file, const std::vector<uint16_t>& pad) {
    Bytes b;
    put(b, static_cast<uint32_t>(file.size()), 2);
    b.insert(b.end(), file.begin(), file.end());
    for (uint16_t w : pad) put(b, w, 2);
    return b;
}

// Taps through the menus: each tap is one frame held, one frame free.
std::vector<uint16_t> menuTaps(const std::vector<uint16_t>& taps) {
    std::vector<uint16_t> words(20, 0);
    for (uint16_t t : taps) {
        words.push_back(t);
        words.push_back(0);
    }
    return words;
}

// The same file for both targets that read it: as it is for fuzz_config,
// with menu taps after it for fuzz_menus.
void configSeed(const std::string& name, const Bytes& file, const std::vector<uint16_t>& pad) {
    writeSeed("config", name, file);
    writeSeed("menus", name, configInput(file, pad));
}

Bytes plainRecord(const int32_t* record) {
    Bytes b;
    for (int i = 0; i < kConfigWords; ++i) put(b, static_cast<uint32_t>(i == kCfgScrambleSeed ? 0 : record[i]), 4);
    return b;
}

void configSeeds() {
    const std::vector<uint16_t> down = menuTaps({0x1, 0x1, 0x1, 0x10, 0x4, 0x4, 0x2, 0x10, 0x20});
    const std::vector<uint16_t> right = menuTaps({0x4, 0x4, 0x4, 0x8, 0x4, 0x4, 0x10, 0x1, 0x1, 0x10});

    // A file as the game writes it (scrambled), and the same record plain.
    setConfigDefaults(true);
    int32_t scrambled[kConfigWords];
    scrambleConfig(configRecord(), scrambled, 12345);
    uint8_t bytes[kConfigBytes];
    encodeConfigBytes(scrambled, bytes);
    configSeed("defaults_scrambled", Bytes(bytes, bytes + kConfigBytes), down);
    configSeed("defaults_plain", plainRecord(configRecord()), right);

    // A well-played record: three entries, every area cleared, records.
    setConfigDefaults(false);
    for (int e = 0; e < 3; ++e) {
        for (int k = 0; k < 8; ++k) setConfigWord(16 + 10 * e + k, k < 5 ? (e * 7 + k) % 26 : -1);
        setConfigWord(24 + 10 * e, e * 256 + 17 * (e + 1) % 60);
        setConfigWord(25 + 10 * e, 40 + e);
    }
    setConfigWord(kCfgClearedBits, 0x3FFFFFFF);
    setConfigWord(kCfgTotalGems, 9999);
    setConfigWord(kCfgPlayerRest, 8);
    setConfigWord(kCfgPlayTime, 359999999);
    setConfigWord(kCfgTotalTime, 0x7FFFFFFF);
    for (int s = 0; s < 10; ++s) {
        setConfigWord(kCfgAreaBest + 2 * s, 60000 * (s + 1) + 123);
        setConfigWord(kCfgAreaBest + 2 * s + 1, s % 7);
    }
    for (int k = 0; k < 54; ++k) setConfigWord(kCfgStageBest + k, k * 4567 + 1);
    configSeed("records_plain", plainRecord(configRecord()), right);
    configSeed("records_entry", plainRecord(configRecord()), down);

    // Every word at an extreme, in turn.
    const int32_t extremes[] = {-1, static_cast<int32_t>(0x80000000u), 0x7FFFFFFF, 256, 0x1FF};
    for (size_t x = 0; x < sizeof extremes / sizeof extremes[0]; ++x) {
        int32_t record[kConfigWords];
        for (int i = 0; i < kConfigWords; ++i) record[i] = extremes[x];
        configSeed("every_word_" + std::to_string(x), plainRecord(record), x % 2 ? down : right);
    }
    // Short, empty, long and garbage files.
    const Bytes plain = plainRecord(configRecord());
    configSeed("truncated_100", Bytes(plain.begin(), plain.begin() + 100), down);
    configSeed("truncated_scrambled", Bytes(bytes, bytes + 231), right);
    configSeed("empty", Bytes(), down);
    Bytes longer = plain;
    longer.insert(longer.end(), 100, 0xAB);
    configSeed("longer", longer, right);
    configSeed("garbage", garbage(640, 2), down);
}

// --- Replay seeds ---------------------------------------------------------------

void replaySeeds(const fs::path& source) {
    for (const fs::directory_entry& e : fs::directory_iterator(source / "content" / "runs")) {
        if (e.path().extension() != ".rpy") continue;
        std::ifstream in(e.path(), std::ios::binary);
        Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The gauntlet was recorded as stage 1; here its stage is 3.
        if (e.path().stem() == "test_traps_gauntlet" && b.size() >= 4) b[0] = 3;
        writeSeed("replay", e.path().stem().string(), b);
    }
    auto words = [](std::vector<int32_t> w) {
        Bytes b;
        for (int32_t v : w) put(b, static_cast<uint32_t>(v), 4);
        return b;
    };
    writeSeed("replay", "empty", Bytes());
    writeSeed("replay", "one_word", words({1}));
    writeSeed("replay", "odd_length", Bytes{2, 0, 0, 0, 9, 9, 9});
    writeSeed("replay", "stage_negative", words({-1, 1000, 0, 4, 4, 4, 0x50455245, 0, 0}));
    writeSeed("replay", "stage_59", words({59, 1000, 0, 4, 4, 4, 0x50455245, 0, 0}));
    writeSeed("replay", "stage_60", words({60, 1000, 0, 4, 4, 4, 0x50455245, 0, 0}));
    writeSeed("replay", "stage_99", words({99, 1000, 0, 4, 4, 4, 0x50455245, 0, 0}));
    writeSeed("replay", "stage_100", words({100, 1000, 0, 4, 4, 4, 0x50455245, 0, 0}));
    writeSeed("replay", "stage_huge", words({0x7FFFFFFF, -1, 0, 4, 4, 4, 0x50455245, 0, 0}));
    // Every bit of the InputWord held, pauses included, on a boss stage.
    std::vector<int32_t> all = {7, 5000, 0};
    for (int f = 0; f < 400; ++f) all.push_back(f % 2 ? -1 : static_cast<int32_t>(0x5555 << (f % 16)));
    writeSeed("replay", "every_bit", words(all));
    writeSeed("replay", "garbage", garbage(1200, 3));
}

// --- Image seeds -----------------------------------------------------------------

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}

// A small picture in the given PNG form, its start replaced by the marker.
Bytes makePng(int w, int h, int colourType, int depth, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    png_byte alpha[4] = {255, 0, 128, 255};
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 4, nullptr);
    }
    png_write_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    const size_t rowBytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>((i * 37 + static_cast<size_t>(y) * 11) ^ (i >> 2));
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (out.size() >= 4) std::memcpy(out.data(), kImageMarker, 4);
    return out;
}

void imageSeeds() {
    writeSeed("image", "rgb_32x16", makePng(32, 16, PNG_COLOR_TYPE_RGB, 8, false));
    writeSeed("image", "rgba_16x16", makePng(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, false));
    writeSeed("image", "rgba16_8x8", makePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 16, false));
    writeSeed("image", "palette_24x10", makePng(24, 10, PNG_COLOR_TYPE_PALETTE, 2, false));
    writeSeed("image", "gray1_17x3", makePng(17, 3, PNG_COLOR_TYPE_GRAY, 1, false));
    writeSeed("image", "gray_alpha_9x9", makePng(9, 9, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false));
    writeSeed("image", "interlaced_20x20", makePng(20, 20, PNG_COLOR_TYPE_RGB, 8, true));
    writeSeed("image", "one_pixel", makePng(1, 1, PNG_COLOR_TYPE_RGB, 8, false));
    writeSeed("image", "wide_700x2", makePng(700, 2, PNG_COLOR_TYPE_GRAY, 8, false));
    // The PNG signature left in (the loader takes either), a file cut short,
    // and files too short to hold a marker.
    Bytes plain = makePng(12, 12, PNG_COLOR_TYPE_RGB, 8, false);
    std::memcpy(plain.data(), kPngSignatureStart, 4);
    writeSeed("image", "plain_png", plain);
    Bytes cut = makePng(40, 40, PNG_COLOR_TYPE_RGB, 8, false);
    cut.resize(cut.size() / 2);
    writeSeed("image", "truncated", cut);
    writeSeed("image", "three_bytes", Bytes{'T', 'O', 'V'});
    writeSeed("image", "empty", Bytes());
    writeSeed("image", "garbage", garbage(600, 4));
    // A header that claims a picture past the size limit.
    Bytes big = makePng(4, 4, PNG_COLOR_TYPE_RGB, 8, false);
    big[16] = 0;
    big[17] = 0;
    big[18] = 0x20;
    big[19] = 0x01;  // width 8193 (the header CRC no longer matches)
    writeSeed("image", "too_wide", big);
}

// --- Sound seeds -----------------------------------------------------------------

// The data chunk is a fixed byte pattern: the decoder reads it whatever it is.
Bytes makeWav(int rate, int channels, int bits, int frames, int formatTag = 1, bool listChunk = false) {
    Bytes data;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bits / 8);
    for (uint32_t i = 0; i < dataBytes; ++i) data.push_back(static_cast<uint8_t>((i * 29) ^ (i >> 3)));
    return soundfix::wavFileBytes(rate, channels, bits, data, formatTag, listChunk);
}

Bytes makeOgg(int rate, int channels, int frames, int serial = 1) {
    return soundfix::oggBytes(rate, channels, frames, 440.0, serial);
}

void soundSeeds() {
    writeSeed("sound", "wav_16_mono_8000", makeWav(8000, 1, 16, 400));
    writeSeed("sound", "wav_16_stereo_22050", makeWav(22050, 2, 16, 300, 1, true));
    writeSeed("sound", "wav_8_mono_11025", makeWav(11025, 1, 8, 500));
    writeSeed("sound", "wav_8_stereo_4000", makeWav(4000, 2, 8, 100));
    writeSeed("sound", "wav_rate_192000", makeWav(192000, 1, 16, 1000));
    writeSeed("sound", "wav_rate_3999", makeWav(3999, 1, 16, 50));
    writeSeed("sound", "wav_rate_zero", makeWav(0, 1, 16, 50));
    writeSeed("sound", "wav_channels_3", makeWav(8000, 3, 16, 50));
    writeSeed("sound", "wav_channels_0", makeWav(8000, 0, 16, 50));
    writeSeed("sound", "wav_24_bit", makeWav(8000, 1, 24, 50));
    writeSeed("sound", "wav_float", makeWav(8000, 1, 32, 50, 3));
    writeSeed("sound", "wav_extensible", makeWav(8000, 2, 16, 50, 0xFFFE));
    Bytes longData = makeWav(8000, 1, 16, 40);
    longData[40] = 0xFF;
    longData[41] = 0xFF;
    longData[42] = 0xFF;
    longData[43] = 0x7F;  // data chunk claims 2 GB
    writeSeed("sound", "wav_data_too_long", longData);
    Bytes oddData = makeWav(8000, 2, 16, 40);
    oddData[40] = 157;  // not a whole frame
    oddData.resize(44 + 157);
    writeSeed("sound", "wav_odd_data", oddData);
    Bytes noFmt;
    tag(noFmt, "RIFF");
    put(noFmt, 20, 4);
    tag(noFmt, "WAVE");
    tag(noFmt, "data");
    put(noFmt, 8, 4);
    put(noFmt, 0x12345678, 4);
    put(noFmt, 0x9ABCDEF0, 4);
    writeSeed("sound", "wav_no_fmt", noFmt);
    Bytes wav = makeWav(8000, 1, 16, 200);
    wav.resize(30);
    writeSeed("sound", "wav_truncated", wav);

    writeSeed("sound", "ogg_mono_8000", makeOgg(8000, 1, 1600));
    writeSeed("sound", "ogg_stereo_22050", makeOgg(22050, 2, 3000));
    Bytes ogg = makeOgg(11025, 1, 4000);
    ogg.resize(ogg.size() * 2 / 3);
    writeSeed("sound", "ogg_truncated", ogg);
    Bytes two = makeOgg(8000, 1, 500);
    Bytes second = makeOgg(8000, 2, 500, 2);
    two.insert(two.end(), second.begin(), second.end());  // two chained streams
    writeSeed("sound", "ogg_chained", two);
    Bytes oggs = garbage(500, 5);
    std::memcpy(oggs.data(), "OggS", 4);
    writeSeed("sound", "ogg_garbage", oggs);
    Bytes riff = garbage(300, 6);
    std::memcpy(riff.data(), "RIFF", 4);
    writeSeed("sound", "riff_garbage", riff);
    writeSeed("sound", "empty", Bytes());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <tests/fuzz/corpus folder>\n");
        return 2;
    }
    kitSelectBackend(KitBackend::Headless);
    g_corpus = argv[1];
    const fs::path source = TOVALINE_SOURCE_DIR;
    stageSeeds(source);
    configSeeds();
    replaySeeds(source);
    imageSeeds();
    soundSeeds();
    std::printf("%d seeds written to %s\n", g_written, g_corpus.c_str());
    return 0;
}
