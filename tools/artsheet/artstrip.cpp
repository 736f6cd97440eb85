// artstrip: renders an animation sequence as a strip. Each frame is given as
// image[:dx:dy[:m]] — the offset of the picture's top-left from the anchor
// (the actor's position), and m to mirror it. Frames share one anchor line,
// drawn in red, so feet and hands can be checked against it.
//   artstrip <content/art> <game dat folder> <out.png> <scale> frame...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "glyphs.h"
#include "png_io.h"
#include "sheet_images.h"

struct Frame { int image = 0, dx = 0, dy = 0; bool mirror = false; };

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: artstrip <content/art> <dat folder> <out.png> <scale> image[:dx:dy[:m]]...\n");
    return 2;
  }
  std::vector<ImageEntry> inv;
  std::string error;
  if (!readInventory(std::string(argv[1]) + "/inventory.tsv", &inv, &error)) {
    std::fprintf(stderr, "artstrip: %s\n", error.c_str());
    return 1;
  }
  SheetSet set;
  if (!loadSheets(argv[2], &set)) return 1;
  int scale = std::max(1, std::atoi(argv[4]));
  std::vector<Frame> frames;
  for (int i = 5; i < argc; ++i) {
    Frame f;
    std::string s = argv[i];
    std::replace(s.begin(), s.end(), ':', ' ');
    std::istringstream in(s);
    std::string m;
    in >> f.image >> f.dx >> f.dy >> m;
    f.mirror = (m == "m");
    frames.push_back(f);
  }
  // Bounds of all frames relative to the anchor.
  int minx = 0, miny = 0, maxx = 1, maxy = 1;
  std::vector<Canvas> pics;
  for (auto& f : frames) {
    const ImageEntry* e = findImage(inv, f.image);
    Canvas pic(1, 1);
    if (e) cutImage(set, *e, &pic);
    if (f.mirror) pic = pic.mirrored();
    minx = std::min(minx, f.dx); miny = std::min(miny, f.dy);
    maxx = std::max(maxx, f.dx + pic.w); maxy = std::max(maxy, f.dy + pic.h);
    pics.push_back(pic);
  }
  int cw = maxx - minx + 8, ch = maxy - miny + 8;
  Canvas strip(cw * static_cast<int>(frames.size()), ch + 12, 0x202028);
  for (size_t i = 0; i < frames.size(); ++i) {
    int ox = static_cast<int>(i) * cw + 4 - minx, oy = 4 - miny;
    Canvas pic = pics[i];
    paintTransparency(pic, 0x34343C, 0x3C3C46);
    strip.blit(pic, ox + frames[i].dx, oy + frames[i].dy);
    strip.hline(static_cast<int>(i) * cw, static_cast<int>(i + 1) * cw - 2, oy, 0xFF3030);
    strip.vline(ox, oy - 3, oy + 3, 0xFF3030);
    drawLabel(strip, static_cast<int>(i) * cw + 2, ch + 4, std::to_string(frames[i].image), 0xFFE080);
  }
  if (!writePngFile(argv[3], strip.scaledNearest(scale))) return 1;
  return 0;
}
