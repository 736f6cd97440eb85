// artgen: draws every picture of the game from content/art and writes the
// fourteen sheet files dat/ch00.dat ... dat/ch19.dat.
//   artgen <content/art folder> <output dat folder> [--stand-in] [--icons DIR]
// --icons also writes the desktop icons into DIR.
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "icons.h"
#include "png_io.h"

namespace {

// Inventory number of the picture that is cut back out of its finished sheet and handed to
// writeIcons; paintPortrait draws it.
constexpr int kHeroinePortraitImage = 26;

Painter painterByFamily(const std::string& family) {
  static const std::pair<const char*, Painter> table[] = {
      {"font_small", paintSmallFont},
      {"font_large", paintLargeFont},
      {"tile", paintTile},
      {"player", paintPlayer},
      {"hud", paintHud},
      {"key", paintHud},
      {"spark", paintHud},
      {"rubble", paintHud},
      {"chain", paintHud},
      {"item", paintItem},
      {"menu", paintScenery},
      {"backdrop", paintScenery},
      {"title", paintScenery},
      {"logo", paintScenery},
      {"caption", paintCaption},
      {"enemy", paintMachine},
      {"portrait", paintPortrait},
      {"boss", paintMachine},
  };
  for (auto& [name, fn] : table)
    if (family == name) return fn;
  return nullptr;
}

// Needs ctx.contentDir set beforehand. Stops at the first failure, leaving the reason in error for
// main to print.
bool loadSources(ArtContext& ctx, std::string* error) {
  if (!readInventory(ctx.contentDir + "/inventory.tsv", &ctx.inventory, error)) return false;
  if (!checkInventory(ctx.inventory, error)) return false;
  if (!readGlyphFile(ctx.contentDir + "/glyphs/small_font.txt", &ctx.smallGlyphs, error)) return false;
  if (!readGlyphFile(ctx.contentDir + "/glyphs/large_font.txt", &ctx.largeGlyphs, error)) return false;
  return true;
}

}  // namespace

Painter painterFor(const std::string& family) { return painterByFamily(family); }

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: artgen <content/art> <out dat folder> [--stand-in]\n");
    return 2;
  }
  ArtContext ctx;
  ctx.contentDir = argv[1];
  std::string outDir = argv[2];
  std::string iconDir;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stand-in") == 0) ctx.standIn = true;
    else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) iconDir = argv[++i];
  }
  std::string error;
  if (!loadSources(ctx, &error)) {
    std::fprintf(stderr, "artgen: %s\n", error.c_str());
    return 1;
  }

  // A sheet number for which sheetSize gives no width keeps an empty canvas, and the writing loop
  // skips it by that zero width.
  Canvas sheets[kSheetCount];
  for (int s = 0; s < kSheetCount; ++s) {
    int w, h;
    sheetSize(s, &w, &h);
    if (w > 0) sheets[s] = Canvas(w, h, kKey);
  }

  // Images are drawn in inventory order; an image whose cut overlaps
  // another's and says Shared keeps the pixels already there.
  int drawn = 0, standIns = 0;
  for (const auto& e : ctx.inventory) {
    Canvas pic(e.w, e.h, kKey);
    Paint result = Paint::Unhandled;
    Painter fn = painterFor(e.family);
    if (fn && !(ctx.standIn && e.family.rfind("font", 0) != 0)) result = fn(e, pic, ctx);
    if (result == Paint::Unhandled) {
      result = paintStandIn(e, pic, ctx);
      ++standIns;
    }
    if (result == Paint::Shared) continue;
    sheets[e.sheet].blit(pic, e.x, e.y, false);
    ++drawn;
  }
  // Painted straight onto its sheet after the loop, so inventory images cannot cover it.
  paintLoadingScreen(sheets[19], ctx);
  Canvas heroinePortrait;
  for (const auto& e : ctx.inventory)
    if (e.image == kHeroinePortraitImage) heroinePortrait = sheets[e.sheet].sub(e.x, e.y, e.w, e.h);

  for (int s = 0; s < kSheetCount; ++s) {
    if (sheets[s].w == 0) continue;
    char name[32];
    // The name carries its own slash, so sheet 3 becomes outDir plus "/ch03.dat".
    std::snprintf(name, sizeof name, "/ch%02d.dat", s);
    if (!writeSheetFile(outDir + name, sheets[s])) {
      std::fprintf(stderr, "artgen: cannot write %s%s\n", outDir.c_str(), name);
      return 1;
    }
  }
  if (!iconDir.empty() && !writeIcons(heroinePortrait, iconDir)) return 1;
  std::printf("artgen: %d images (%d stand-ins)\n", drawn, standIns);
  return 0;
}
