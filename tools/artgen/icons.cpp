// The desktop icons: the heroine's portrait (Liene's head and shoulders)
// over a night-sky disc, box-filtered down to each icon size.
#include "icons.h"

#include <cstdio>

#include "png_io.h"

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The square of the portrait that holds the face, in portrait pixels.
constexpr int kFaceX = 100, kFaceY = 48, kFaceSide = 300;

// The full-size picture: key pixels of the portrait show the backdrop.
Canvas iconMaster(const Canvas& portrait) {
  Canvas out(kFaceSide, kFaceSide, 0x101830);
  out.vgradient(0, 0, kFaceSide, kFaceSide, rgb(36, 44, 96), rgb(12, 14, 36));
  // A crescent moon in the corner the hair leaves free.
  out.disc(kFaceSide * 0.84f, kFaceSide * 0.15f, kFaceSide * 0.11f, rgb(236, 228, 190));
  out.disc(kFaceSide * 0.89f, kFaceSide * 0.11f, kFaceSide * 0.095f, rgb(34, 42, 92));
  for (int y = 0; y < kFaceSide; ++y)
    for (int x = 0; x < kFaceSide; ++x) {
      uint32_t c = portrait.get(kFaceX + x, kFaceY + y);
      if (c != kKey) out.set(x, y, c);
    }
  out.frame(0, 0, kFaceSide, kFaceSide, rgb(200, 170, 90));
  return out;
}

Canvas boxScaled(const Canvas& src, int side) {
  Canvas out(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int x0 = x * src.w / side, x1 = (x + 1) * src.w / side;
      int y0 = y * src.h / side, y1 = (y + 1) * src.h / side;
      int r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          uint32_t c = src.get(sx, sy);
          r += red(c), g += green(c), b += blue(c), ++n;
        }
      if (n > 0) out.set(x, y, rgb(r / n, g / n, b / n));
    }
  return out;
}

}  // namespace

bool writeIcons(const Canvas& portrait, const std::string& dir) {
  const Canvas master = iconMaster(portrait);
  for (int side : kIconSizes) {
    char name[48];
    std::snprintf(name, sizeof name, "/tovaline-%d.png", side);
    if (!writePngFile(dir + name, boxScaled(master, side))) {
      std::fprintf(stderr, "artgen: cannot write %s%s\n", dir.c_str(), name);
      return false;
    }
  }
  return true;
}
