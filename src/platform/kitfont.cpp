// The kit font: Japanese help lines and the loading spinner.
#include "platform/kitfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/render.h"
#include "platform/sys.h"
#include "platform/text.h"

namespace {

constexpr int kPixelSize = 12;
constexpr int kMissingAdvance = kPixelSize / 2;
constexpr int kMaxCanvasW = 4096;

// ipag.ttf is about 6 MB; a file far beyond that is no face of ours.
constexpr size_t kMaxShippedFontBytes = size_t{64} << 20;

enum class FontState { Untried, Ready, Missing };
FontState fontState = FontState::Untried;
KitFontSource fontSource = KitFontSource::None;
std::string (*systemLookup)(int* index) = sysFindJapaneseFace;
FT_Library library = nullptr;
FT_Face face = nullptr;
std::string facePath;
// The shipped face is read whole (through the game's own file layer, so a
// path in any script works on every system) and kept for FreeType.
std::vector<uint8_t> shippedBytes;
int ascent = 0;

// Rendered glyphs, one entry per code point met so far.
struct Glyph {
    int32_t left, top, w, h, advance;
    std::vector<uint8_t> bits;  // w * h, 1 where the glyph is inked
};
std::vector<Glyph> glyphs;
std::map<uint32_t, int32_t> glyphOfCodePoint;

// Scratch for one string: 0 empty, 1 edge, 2 ink. Grows, never shrinks.
std::vector<uint8_t> canvas;

// Keeps a face just opened when it can be set to the kit size.
bool sized(FT_Error opened) {
    if (opened == 0 && FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0) return true;
    if (face) FT_Done_Face(face);
    face = nullptr;
    return false;
}

bool openSystemFace() {
    int index = 0;
    const std::string path = systemLookup(&index);
    if (path.empty() || !sized(FT_New_Face(library, path.c_str(), index, &face))) return false;
    facePath = path;
    return true;
}

bool openShippedFace(const std::string& path) {
    if (path.empty() || !readWholeFile(path, kMaxShippedFontBytes, &shippedBytes) || shippedBytes.empty())
        return false;
    if (!sized(FT_New_Memory_Face(library, shippedBytes.data(), static_cast<FT_Long>(shippedBytes.size()), 0, &face))) {
        shippedBytes.clear();
        return false;
    }
    facePath = path;
    return true;
}

// The system's face first, then the one shipped in the game's content
// folder; without either the Japanese lines stay blank, and the player is
// told (here once, and on the title).
bool openFont() {
    if (fontState != FontState::Untried) return fontState == FontState::Ready;
    fontState = FontState::Missing;
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
    } else if (openSystemFace()) {
        fontSource = KitFontSource::System;
    } else if (openShippedFace(gameFilePath(kShippedFontName))) {
        fontSource = KitFontSource::Shipped;
        std::fprintf(stderr, "tovaline: no Japanese font on this system; using %s\n", facePath.c_str());
    }
    if (fontSource == KitFontSource::None) {
        if (library) FT_Done_FreeType(library);
        library = nullptr;
        std::fprintf(stderr,
                     "tovaline: no Japanese font found (the package fonts-ipafont-gothic has one), and no usable "
                     "%s: the Japanese lines are not shown\n",
                     gameFilePath(kShippedFontName).c_str());
        return false;
    }
    ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    fontState = FontState::Ready;
    return true;
}

const Glyph& glyphFor(uint32_t codePoint) {
    auto found = glyphOfCodePoint.find(codePoint);
    if (found != glyphOfCodePoint.end()) return glyphs[found->second];
    Glyph g{0, 0, 0, 0, kMissingAdvance, {}};
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.width > 0 && bm.rows > 0) {
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.w = static_cast<int32_t>(bm.width);
            g.h = static_cast<int32_t>(bm.rows);
            g.bits.assign(static_cast<size_t>(g.w) * g.h, 0);
            for (int y = 0; y < g.h; ++y) {
                const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < g.w; ++x) g.bits[y * g.w + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
    }
    glyphOfCodePoint[codePoint] = static_cast<int32_t>(glyphs.size());
    glyphs.push_back(std::move(g));
    return glyphs.back();
}

// Next code point of a UTF-8 string; malformed bytes read as U+FFFD.
uint32_t nextCodePoint(const unsigned char*& p) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

}  // namespace

bool kitFontReady() { return openFont(); }
KitFontSource kitFontSource() {
    openFont();
    return fontSource;
}

void kitFontUseSystemLookup(std::string (*lookup)(int* index)) { systemLookup = lookup ? lookup : sysFindJapaneseFace; }

void kitFontReset() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    face = nullptr;
    library = nullptr;
    shippedBytes.clear();
    facePath.clear();
    glyphs.clear();
    glyphOfCodePoint.clear();
    fontSource = KitFontSource::None;
    fontState = FontState::Untried;
}
std::string kitFontPath() { return openFont() ? facePath : ""; }
int kitFontCachedGlyphs() { return static_cast<int>(glyphs.size()); }

int kitFontMissingGlyphs(const char* utf8) {
    if (!utf8 || !openFont()) return 0;
    int missing = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp = nextCodePoint(p);
        if (cp != ' ' && FT_Get_Char_Index(face, cp) == 0) ++missing;
    }
    return missing;
}

int kitStringAdvance(const char* utf8) {
    if (!utf8 || !openFont()) return 0;
    int advance = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) advance += glyphFor(nextCodePoint(p)).advance;
    return advance;
}

// The string's ink and its one-pixel edge are first laid out on a small
// canvas, so glyphs whose edges touch blend each pixel only once; then the
// canvas is drawn as runs in the two colours.
void drawKitString(int x, int y, const char* utf8, uint32_t colour, uint32_t edgeColour) {
    if (!utf8 || !*utf8 || !openFont()) return;
    const int baseline = 1 + ascent;  // one pixel above the tallest ink for the edge
    // Canvas bounds relative to (x, y).
    int minX = 0, maxX = 0, minY = 0, maxY = 0, pen = 1;
    bool any = false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const Glyph& g = glyphFor(nextCodePoint(p));
        if (g.w > 0) {
            int gx = pen + g.left, gy = baseline - g.top;
            if (!any) {
                minX = gx - 1, maxX = gx + g.w + 1, minY = gy - 1, maxY = gy + g.h + 1;
                any = true;
            }
            minX = std::min(minX, gx - 1);
            maxX = std::max(maxX, gx + g.w + 1);
            minY = std::min(minY, gy - 1);
            maxY = std::max(maxY, gy + g.h + 1);
        }
        pen += g.advance;
        if (pen > kMaxCanvasW) break;
    }
    if (!any) return;
    maxX = std::min(maxX, minX + kMaxCanvasW);
    const int cw = maxX - minX, ch = maxY - minY;
    canvas.assign(static_cast<size_t>(cw) * ch, 0);

    pen = 1;
    p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p && pen <= kMaxCanvasW) {
        const Glyph& g = glyphFor(nextCodePoint(p));
        int gx = pen + g.left - minX, gy = baseline - g.top - minY;
        for (int yy = 0; yy < g.h; ++yy) {
            for (int xx = 0; xx < g.w; ++xx) {
                if (!g.bits[yy * g.w + xx]) continue;
                for (int ny = gy + yy - 1; ny <= gy + yy + 1; ++ny) {
                    for (int nx = gx + xx - 1; nx <= gx + xx + 1; ++nx) {
                        if (nx < 0 || nx >= cw || ny < 0 || ny >= ch) continue;
                        uint8_t& cell = canvas[ny * cw + nx];
                        if (cell == 0) cell = 1;
                    }
                }
                int cx = gx + xx, cy = gy + yy;
                if (cx >= 0 && cx < cw && cy >= 0 && cy < ch) canvas[cy * cw + cx] = 2;
            }
        }
        pen += g.advance;
    }

    for (int row = 0; row < ch; ++row) {
        int64_t sy = int64_t{y} + minY + row;
        int col = 0;
        while (col < cw) {
            uint8_t v = canvas[row * cw + col];
            int run = col + 1;
            while (run < cw && canvas[row * cw + run] == v) ++run;
            if (v != 0) {
                int64_t sx = int64_t{x} + minX;
                renderFill(sx + col, sy, sx + run, sy + 1, v == 2 ? colour : edgeColour);
            }
            col = run;
        }
    }
}
