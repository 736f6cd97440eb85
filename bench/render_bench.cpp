// One busy game frame drawn by our renderer and, for comparison, by SDL2's
// own software renderer (SDL_RenderCopyEx onto a surface) with the same
// blend modes and colour modulation: a full-screen backdrop, 130 map tiles
// of 64x64, 2000 additive sparks of 16x16 turned and scaled, and 60
// alpha-blended 64x64 sprites. Prints milliseconds per frame. Then, for
// ours alone, the final stage's backdrop as the game draws it every frame:
// a 1024x480 star field mixed in tinted, three 384x384 turning rings that
// are mostly clear at a sixteenth of strength, and a floor of 41 additive
// 32x32 sparks four times their size.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "cpu_time.h"
#include "platform/images.h"
#include "platform/kit.h"
#include "platform/render.h"

namespace {

// Thirteen columns by ten rows in makeFrame. The labels printed by main spell out 130, 2000 and 60
// as text, so they must be changed along with these constants.
constexpr int kTiles = 130;
constexpr int kSparks = 2000;
constexpr int kSprites = 60;
constexpr int kFrames = 200;

// A small fixed generator so both renderers draw the same frame.
uint32_t lcgState = 12345;
// Returns 0 to n-1; n must not be 0. The shift drops the low bits, which repeat with short periods
// in a generator modulo 2^32. The state is shared, so an added or reordered call changes all the
// values drawn after it.
uint32_t nextRandom(uint32_t n) {
    lcgState = lcgState * 1664525u + 1013904223u;
    return (lcgState >> 8) % n;
}

struct Spark {
    int x, y, strength;
    float scale, angle;
};
// The image is a catalogue slot: 1 to 4 for tiles, 5 or 6 for sprites. drawSdl subtracts 1 or 5 to
// index its texture arrays.
struct Placed {
    int x, y, image;
};

std::vector<uint32_t> backdropPixels() {
    std::vector<uint32_t> p(kScreenW * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            p[y * kScreenW + x] = 0xFF000000u | ((x & 255) << 16) | ((y & 255) << 8) | ((x ^ y) & 255);
    return p;
}

// Tiles and sprites: a coloured block with a transparent notch and rim.
std::vector<uint32_t> blockPixels(int size, uint32_t colour, int hole) {
    std::vector<uint32_t> p(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Only the right-hand column is a clear rim, and the notch sits top left, so a
            // mirrored sprite looks different from a plain one.
            bool clear = (x < hole && y < hole) || x == size - 1;
            // This is plain integer addition, so a channel can carry into the next: the fourth
            // tile's green 193 plus 186 at x = 62 makes 379, which leaves 123 and adds one to red.
            p[y * size + x] = clear ? 0u : (0xFF000000u | (colour + ((x * 3) << 8) + y));
        }
    return p;
}

// A round spark, transparent outside its disc.
std::vector<uint32_t> sparkPixels() {
    std::vector<uint32_t> p(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubled coordinates put the centre between pixels 7 and 8 without fractions. Both
            // offsets are odd, -15 to 15, so the outermost rows and columns give at least 225 + 1
            // = 226 and stay clear.
            int dx = 2 * x - 15, dy = 2 * y - 15;
            int d2 = dx * dx + dy * dy;
            // Green fades outward from 254 at the centre (d2 = 2) to 146 at the furthest pixels
            // kept (d2 = 218).
            p[y * 16 + x] = d2 > 225 ? 0u : (0xFF000000u | (255u << 16) | ((255 - d2 / 2) << 8) | 64u);
        }
    return p;
}

// A ring picture like the final stage's turning sigils: thin circles and
// spokes on a clear ground.
std::vector<uint32_t> ringPixels() {
    std::vector<uint32_t> p(384 * 384, 0u);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 384; ++x) {
            // Squared distances are compared with squared radii, so no square root is needed. The
            // outer circle ends short of radius 186, inside the half width of 192.
            const int dx = x - 192, dy = y - 192, r2 = dx * dx + dy * dy;
            const bool ring = (r2 > 180 * 180 && r2 < 186 * 186) || (r2 > 112 * 112 && r2 < 116 * 116) ||
                              (r2 > 54 * 54 && r2 < 57 * 57);
            // Spokes are three pixels wide (offsets -1, 0 and 1) and fill the gap between the
            // inner and middle circles.
            const bool spoke = r2 < 110 * 110 && r2 > 57 * 57 && (std::abs(dx) < 2 || std::abs(dy) < 2);
            if (ring || spoke) p[y * 384 + x] = 0xFFE0C0FFu;
        }
    return p;
}

std::vector<uint32_t> starPixels() {
    std::vector<uint32_t> p(1024 * 480);
    for (uint32_t& px : p) px = 0xFF000000u | (nextRandom(64) << 16) | (nextRandom(48) << 8) | (32 + nextRandom(64));
    return p;
}

struct Frame {
    std::vector<Placed> tiles, sprites;
    std::vector<Spark> sparks;
};

// Built once and then only read, so both renderers get identical positions, strengths and angles.
Frame makeFrame() {
    Frame f;
    for (int i = 0; i < kTiles; ++i)
        f.tiles.push_back({64 * (i % 13) - 20, 64 * (i / 13) - 24, 1 + static_cast<int>(nextRandom(4))});
    for (int i = 0; i < kSparks; ++i) {
        Spark s;
        // Ranges: x -20 to 659, y -20 to 499, strength 64 to 255, scale 0.5 to 2.49, and an angle
        // from 0 to just under a full turn.
        s.x = static_cast<int>(nextRandom(680)) - 20;
        s.y = static_cast<int>(nextRandom(520)) - 20;
        s.strength = 64 + static_cast<int>(nextRandom(192));
        s.scale = 0.5f + static_cast<float>(nextRandom(200)) * 0.01f;
        s.angle = static_cast<float>(nextRandom(1024)) * 3.1415927f / 512.0f;
        f.sparks.push_back(s);
    }
    for (int i = 0; i < kSprites; ++i)
        f.sprites.push_back({static_cast<int>(nextRandom(640)) - 32, static_cast<int>(nextRandom(480)) - 32,
                             5 + static_cast<int>(nextRandom(2))});
    return f;
}

// Blend and brightness are global drawing state, so the order matters: the sparks' tint is reset
// before the sprites, and normal blending is restored at the end for whatever is drawn next.
void drawOurs(const Frame& f) {
    setBlend(0, 255);
    resetBright();
    drawImage(0, 0, 0);
    for (const Placed& t : f.tiles) drawImage(t.x, t.y, t.image);
    setBright(255, 255, 191);
    for (const Spark& s : f.sparks) {
        setBlend(2, s.strength);
        drawImageRotated(s.x, s.y, s.scale, s.angle, 7);
    }
    resetBright();
    setBlend(1, 160);
    // Odd x positions are mirrored, negative ones too, since -31 & 1 is 1. drawSdl uses the same
    // test to keep the pictures alike.
    for (const Placed& p : f.sprites) drawImage(p.x, p.y, p.image | ((p.x & 1) ? kMirror : 0));
    setBlend(0, 255);
}

// The surface only borrows the pixels, and the texture takes its own copy, so the surface can be
// freed at once. The alpha format makes the texture start with alpha blending, which keeps the
// tiles' notches clear.
SDL_Texture* texture(SDL_Renderer* r, const std::vector<uint32_t>& pixels, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

// Here the modulation belongs to each texture rather than to global state, so nothing needs
// restoring between frames.
void drawSdl(SDL_Renderer* r, const Frame& f, SDL_Texture* backdrop, SDL_Texture* const* tiles,
             SDL_Texture* spark, SDL_Texture* const* sprites) {
    SDL_Rect full{0, 0, kScreenW, kScreenH};
    SDL_RenderCopy(r, backdrop, nullptr, &full);
    for (const Placed& t : f.tiles) {
        SDL_Rect d{t.x, t.y, 64, 64};
        SDL_RenderCopy(r, tiles[t.image - 1], nullptr, &d);
    }
    SDL_SetTextureBlendMode(spark, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(spark, 255, 255, 191);
    for (const Spark& s : f.sparks) {
        SDL_SetTextureAlphaMod(spark, static_cast<Uint8>(s.strength));
        int size = static_cast<int>(16 * s.scale);
        // SDL wants the top left corner, so half the size is subtracted to centre the spark. The
        // size is truncated: scale 0.5 gives 8 pixels, 2.49 gives 39.
        SDL_Rect d{s.x - size / 2, s.y - size / 2, size, size};
        SDL_RenderCopyEx(r, spark, nullptr, &d, s.angle * 180.0 / 3.14159265358979, nullptr, SDL_FLIP_NONE);
    }
    for (const Placed& p : f.sprites) {
        SDL_Texture* t = sprites[p.image - 5];
        SDL_SetTextureAlphaMod(t, 160);
        SDL_Rect d{p.x, p.y, 64, 64};
        SDL_RenderCopyEx(r, t, nullptr, &d, 0.0, nullptr, (p.x & 1) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
}

// Calls draw 201 times: one untimed call to absorb first-use costs, then kFrames timed ones. The
// cpu figures cover the calling thread only; work on another thread would show in the wall mean
// alone.
template <class Fn>
void timeFrames(const char* name, Fn draw) {
    draw();  // warm up
    double best = 1e9, total = 0, wall = 0;
    for (int i = 0; i < kFrames; ++i) {
        auto w0 = std::chrono::steady_clock::now();
        double t0 = bench::threadCpuMs();
        draw();
        double ms = bench::threadCpuMs() - t0;
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("%-28s cpu mean %7.3f ms  best %7.3f ms   wall mean %7.3f ms  (%d frames)\n", name,
                total / kFrames, best, wall / kFrames, kFrames);
}

}  // namespace

int main() {
    Frame frame = makeFrame();
    std::vector<uint32_t> backdrop = backdropPixels();
    std::vector<uint32_t> tiles[4], sprites[2];
    for (int i = 0; i < 4; ++i) tiles[i] = blockPixels(64, 0x203040u * (i + 1), 8 + 4 * i);
    for (int i = 0; i < 2; ++i) sprites[i] = blockPixels(64, 0x600020u + 0x10u * i, 20);
    std::vector<uint32_t> spark = sparkPixels();

    // Ours.
    resetImageCatalogue();
    // The slots filled here must match the image numbers in makeFrame and drawOurs: 0 backdrop, 1
    // to 4 tiles, 5 and 6 sprites, 7 spark.
    setImageEntry(0, createImage(kScreenW, kScreenH, backdrop.data()));
    for (int i = 0; i < 4; ++i) setImageEntry(1 + i, createImage(64, 64, tiles[i].data()));
    for (int i = 0; i < 2; ++i) setImageEntry(5 + i, createImage(64, 64, sprites[i].data()));
    setImageEntry(7, createImage(16, 16, spark.data()));
    timeFrames("ours (busy frame)", [&] { drawOurs(frame); });
    // The parts on their own, to see where the time goes.
    timeFrames("  backdrop", [&] { setBlend(0, 255); resetBright(); drawImage(0, 0, 0); });
    // Sets no state of its own and relies on the normal blend and brightness left by the backdrop
    // timing before it.
    timeFrames("  130 tiles", [&] { for (const Placed& t : frame.tiles) drawImage(t.x, t.y, t.image); });
    timeFrames("  2000 additive sparks", [&] {
        setBright(255, 255, 191);
        for (const Spark& s : frame.sparks) {
            setBlend(2, s.strength);
            drawImageRotated(s.x, s.y, s.scale, s.angle, 7);
        }
        resetBright();
    });
    timeFrames("  60 alpha sprites", [&] {
        setBlend(1, 160);
        for (const Placed& p : frame.sprites) drawImage(p.x, p.y, p.image | ((p.x & 1) ? kMirror : 0));
        setBlend(0, 255);
    });
    // The timed parts have drawn over one another, so a whole frame is drawn again before it is
    // saved.
    drawOurs(frame);
    writeFramebufferPng("render_bench_ours.png", kitFramebuffer());

    std::vector<uint32_t> stars = starPixels(), ring = ringPixels(), bigSpark(32 * 32);
    // Doubles the 16x16 spark by repeating each pixel in a 2x2 block; pixel (31, 31) reads source
    // index 15 * 16 + 15 = 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) bigSpark[y * 32 + x] = spark[(y / 2) * 16 + x / 2];
    setImageEntry(8, createImage(1024, 480, stars.data()));
    setImageEntry(9, createImage(384, 384, ring.data()));
    setImageEntry(10, createImage(32, 32, bigSpark.data()));
    int turn = 0;
    auto starField = [] {
        setBlend(1, 100);
        setBright(200, 130, 220);
        drawImage(-76, 0, 8);
        resetBright();
    };
    // The turn counter is captured by reference, so the angle keeps advancing across timings,
    // 0.0245 radians a call. The middle ring turns the other way.
    auto rings = [&turn] {
        setBlend(1, 16);
        ++turn;
        for (int k = 0; k < 3; ++k) drawImageRotated(20 + 640 * k, 200, 1.8f, (k % 2 ? -turn : turn) * 0.0245f, 9);
    };
    auto floorSparks = [] {
        setBlend(2, 127);
        // Steps of 16 from 0 to 640 give the 41 sparks. Their jitter and angles are drawn afresh
        // on each call, so successive frames differ.
        for (int x = 0; x < 656; x += 16)
            drawImageRotated(x + static_cast<int>(nextRandom(8)), 448 + static_cast<int>(nextRandom(48)), 4.0f,
                             static_cast<float>(nextRandom(1024)) * 3.1415927f / 512.0f, 10);
    };
    timeFrames("ours (final stage backdrop)", [&] {
        starField();
        rings();
        floorSparks();
        setBlend(0, 255);
    });
    timeFrames("  star field, tinted mix", starField);
    timeFrames("  3 mostly clear rings", rings);
    timeFrames("  41 floor sparks", floorSparks);
    setBlend(0, 255);

    // SDL2's software renderer on a surface of the same size and layout.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    // By now our own timings and picture are already out; only the comparison is lost.
    if (!r) {
        std::printf("SDL2 software renderer unavailable: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* backdropTex = texture(r, backdrop, kScreenW, kScreenH);
    SDL_Texture* tileTex[4];
    for (int i = 0; i < 4; ++i) tileTex[i] = texture(r, tiles[i], 64, 64);
    SDL_Texture* spriteTex[2];
    for (int i = 0; i < 2; ++i) spriteTex[i] = texture(r, sprites[i], 64, 64);
    SDL_Texture* sparkTex = texture(r, spark, 16, 16);
    // The backdrop is opaque, so it is copied without blending.
    SDL_SetTextureBlendMode(backdropTex, SDL_BLENDMODE_NONE);
    timeFrames("SDL2 software (same frame)", [&] {
        drawSdl(r, frame, backdropTex, tileTex, sparkTex, spriteTex);
        // SDL queues drawing commands; without the flush their cost could fall outside the timed
        // call.
        SDL_RenderFlush(r);
    });
    // Copy SDL's picture into the framebuffer to dump it beside ours.
    for (int y = 0; y < kScreenH; ++y) {
        // Rows are stepped in bytes by the pitch, which may be wider than the visible pixels.
        const uint8_t* bytes = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(bytes);
        for (int x = 0; x < kScreenW; ++x) kitFramebuffer()[y * kScreenW + x] = row[x] & 0xFFFFFFu;
    }
    writeFramebufferPng("render_bench_sdl.png", kitFramebuffer());
    // Destroying the renderer also frees its textures. It goes first because it draws into the
    // target surface, which it does not own.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    std::printf("frames written: render_bench_ours.png, render_bench_sdl.png\n");
    return 0;
}
