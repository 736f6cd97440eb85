/*
 * Finds a font file by family name, rasterises UTF-8 text into an 8-bit coverage map, and stamps
 * that map onto a canvas as outlined lettering. The path from findFontFile goes to renderText,
 * which measures the decoded code points in one pass and draws them in a second; stampCoverage
 * then reads the finished Coverage through at(), which gives 0 outside the map. Fontconfig and
 * FreeType are set up and torn down inside the function that uses them, so no state survives a
 * call.
 */
#include "text_render.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

std::string findFontFile(const std::string& family) {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pat) {
    // FcFontMatch expects a pattern that has been through both substitutions, so these two calls
    // have to come first.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(config, pat, &res);
    if (match) {
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      // Only the family asked for: a substitute face would change the art.
      bool same = FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam &&
                  std::string(reinterpret_cast<char*>(fam)).find(family) != std::string::npos;
      // The file string belongs to match, so it is copied into result before FcPatternDestroy
      // frees it.
      if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) result = reinterpret_cast<char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return result;
}

// The lead byte sets how many continuation bytes follow, each adding six bits: E3 81 82 goes 0x3,
// 0xC1, 0x3042. A sequence cut off by the end of the string yields the bits gathered so far.
static std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    int n = 0;
    if (c >= 0xF0) { cp = c & 0x07; n = 3; } else if (c >= 0xE0) { cp = c & 0x0F; n = 2; } else if (c >= 0xC0) { cp = c & 0x1F; n = 1; }
    ++i;
    for (int k = 0; k < n && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

bool renderText(const std::string& fontFile, int pixelSize, const std::string& utf8, Coverage* out, int* ascent) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return false;
  FT_Face face;
  if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) { FT_Done_FreeType(lib); return false; }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  auto cps = decodeUtf8(utf8);
  // FreeType's metrics are 26.6 fixed point, so >> 6 gives whole pixels. The descender is negative
  // below the baseline, hence the sign flip.
  int asc = static_cast<int>(face->size->metrics.ascender >> 6);
  int desc = static_cast<int>(-(face->size->metrics.descender >> 6));
  // First pass: width.
  int pen = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING)) continue;
    pen += static_cast<int>(face->glyph->advance.x >> 6);
  }
  out->w = pen + 2;
  out->h = asc + desc + 2;
  out->a.assign(size_t(out->w) * out->h, 0);
  pen = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
    FT_GlyphSlot g = face->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        int x = pen + g->bitmap_left + static_cast<int>(col), y = asc - g->bitmap_top + static_cast<int>(r);
        if (x < 0 || y < 0 || x >= out->w || y >= out->h) continue;
        uint8_t v = g->bitmap.buffer[r * g->bitmap.pitch + col];
        uint8_t& d = out->a[size_t(y) * out->w + x];
        d = std::max(d, v);
      }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  *ascent = asc;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return true;
}

void stampCoverage(Canvas& c, const Coverage& cov, int x, int y, uint32_t top, uint32_t bottom, uint32_t edge, int edgeWidth) {
  const int threshold = 56;
  // The edge: every pixel within edgeWidth (square) of solid ink.
  for (int j = -edgeWidth; j < cov.h + edgeWidth; ++j)
    for (int i = -edgeWidth; i < cov.w + edgeWidth; ++i) {
      bool near = false;
      // The sum test trims the corners of the square: for edgeWidth 2, offset (2, 1) counts but
      // (2, 2) does not.
      for (int dj = -edgeWidth; dj <= edgeWidth && !near; ++dj)
        for (int di = -edgeWidth; di <= edgeWidth && !near; ++di)
          if (std::abs(di) + std::abs(dj) <= edgeWidth + 1 && cov.at(i + di, j + dj) >= threshold) near = true;
      if (near) c.set(x + i, y + j, edge);
    }
  for (int j = 0; j < cov.h; ++j) {
    uint32_t fill = mix(top, bottom, cov.h > 1 ? j * 256 / (cov.h - 1) : 0);
    for (int i = 0; i < cov.w; ++i) {
      int a = cov.at(i, j);
      if (a < threshold / 2) continue;
      // Ink overwrites the edge pass. The quarter boost reaches full fill at a = 205 (205 + 51 =
      // 256), while a = 28 gets weight 35.
      c.set(x + i, y + j, mix(edge, fill, std::min(256, a + a / 4)));
    }
  }
}
