// artscene: composes mock screens from the drawn sheets the way the game
// draws them (backdrop strips, tiles, sprites, HUD, menus), to judge the art
// at its real size.  artscene <content/art> <game dat folder> <out prefix>
#include <algorithm>
#include <cstdio>
#include <string>

#include "glyphs.h"
#include "png_io.h"
#include "sheet_images.h"

namespace {

// Screen::draw reads both of these, so main has to fill them before it composes a screen.
std::vector<ImageEntry> inv;
SheetSet set;

// Brightness, mode and alpha stay in force for every later pixel until they are set again. The
// screen functions therefore put them back after each special effect; a forgotten reset would tint
// or blend all that follows.
struct Screen {
  Canvas c{640, 480, 0x000000};
  int br = 255, bg = 255, bb = 255;  // brightness
  int mode = 0, alpha = 255;         // 0 none, 1 alpha, 2 additive, 3 subtractive
  // Clips to the 640x480 canvas first, so callers may place pictures partly outside it. Brightness
  // then scales the source colour before blending: a channel of 200 at brightness 95 becomes 74.
  void pixel(int x, int y, uint32_t v) {
    if (x < 0 || y < 0 || x >= 640 || y >= 480) return;
    int r = red(v) * br / 255, g = green(v) * bg / 255, b = blue(v) * bb / 255;
    uint32_t& d = c.px[size_t(y) * 640 + x];
    int dr = red(d), dg = green(d), db = blue(d);
    // Moves the canvas colour towards the source by alpha/255: 200 over 100 with alpha 127 gives
    // 100 + 49 = 149.
    if (mode == 1) { r = dr + (r - dr) * alpha / 255; g = dg + (g - dg) * alpha / 255; b = db + (b - db) * alpha / 255; }
    else if (mode == 2) { r = dr + r * alpha / 255; g = dg + g * alpha / 255; b = db + b * alpha / 255; }
    else if (mode == 3) { r = dr - r * alpha / 255; g = dg - g * alpha / 255; b = db - b * alpha / 255; }
    d = rgb(r, g, b);
  }
  // x and y are the top-left corner. An image that is not in the inventory, or whose sheet is not
  // loaded, is skipped silently, so a gap in the picture can mean missing art.
  void draw(int n, int x, int y, bool mirror = false) {
    const ImageEntry* e = findImage(inv, n);
    Canvas p;
    if (!e || !cutImage(set, *e, &p)) return;
    if (mirror) p = p.mirrored();
    for (int j = 0; j < p.h; ++j)
      for (int i = 0; i < p.w; ++i) {
        uint32_t v = p.get(i, j);
        // The key colour is tested on the raw value, because brightness in pixel() would change it
        // and make transparent areas visible.
        if (v != kKey) pixel(x + i, y + j, v);
      }
  }
  void centred(int n, int x, int y) {
    const ImageEntry* e = findImage(inv, n);
    if (e) draw(n, x - e->w / 2, y - e->h / 2);
  }
  void text(int x, int y, const std::string& s, bool large = false) {
    for (char ch : s) {
      // Glyph images follow the character code: 'A' (65) is image 193 in the small font and 224 in
      // the large one.
      if (ch != ' ') draw(large ? 159 + ch : 128 + ch, x, y);
      x += ch == ' ' ? (large ? 10 : 6) : (large ? 20 : 12);
    }
  }
  // The right and bottom bounds are excluded. The colour goes through pixel(), so brightness and
  // blending apply to it too.
  void fill(int x0, int y0, int x1, int y1, uint32_t v) {
    for (int y = y0; y < y1; ++y) for (int x = x0; x < x1; ++x) pixel(x, y, v);
  }
};

// Nothing sorts by depth: later draws cover earlier ones, so the order of the calls is the
// layering, from backdrop to HUD.
void stageScreen(const std::string& out) {
  Screen s;
  // Each backdrop layer divides this by a smaller number the nearer it is, 32, then 4 with an
  // offset, then 2, and is drawn brighter as well.
  int camX = 300;
  s.br = s.bg = s.bb = 95;
  s.draw(1806, -(camX / 32), 0);
  // The remainder keeps the minus sign, so the first strip starts at or left of the screen edge
  // and leaves no gap: -(556 / 4) % 128 is -11.
  for (int x = -((camX + 256) / 4) % 128; x < 640; x += 128) s.draw(1792, x, 160);
  s.br = s.bg = s.bb = 159;
  for (int x = -(camX / 2) % 128; x < 640; x += 128) s.draw(1792, x, 224);
  s.br = s.bg = s.bb = 255;
  // A strip of ground and some scenery.
  const int ground[10] = {68, 65, 65, 65, 65, 69, 0, 0, 76, 73};
  for (int j = 0; j < 10; ++j) {
    int g = ground[j];
    // A zero leaves a pit: entries 6 and 7 keep x 384 to 511 free of ground.
    if (!g) continue;
    s.draw(1536 + g, j * 64, 384);
    s.draw(1536 + (g >= 72 ? 72 : 64), j * 64, 448);
  }
  s.draw(1536 + 1, 128, 320);
  s.mode = 2; s.alpha = 110; s.draw(1536 + 28, 128, 312); s.mode = 0;
  s.draw(1536 + 7, 256, 320);
  s.draw(1536 + 36, 320, 256);
  s.draw(1536 + 56, 512, 320);
  s.draw(1536 + 8, 576, 320);
  s.draw(1536 + 71, 420, 224);
  s.draw(1536 + 112, 384, 448);
  // Actors.
  s.draw(782, 470, 384 - 94, true);
  s.centred(770, 560, 200);
  s.centred(789, 40, 350);
  s.draw(39, 340, 352);
  s.draw(42, 380, 352);
  // The heroine attacking, with the chain.
  int px = 230, py = 383;
  // The picture is offset from the anchor px, py, which sits just above the ground row at y 384.
  s.draw(290, px - 40, py - 78);
  int ax = px - 40, ay = py - 40, bx = px - 140, by = py - 40;
  // Lays 17 links of each image from a to b. Multiplying by 16 before dividing keeps the ends
  // exact: k = 16 gives (3040 - 1600) / 16 = 90, which is bx, where a rounded step of 6 would stop
  // at 94.
  for (int i = 1; i <= 2; ++i)
    for (int k = 0; k <= 16; ++k) s.draw(512 + i, (16 * ax + k * (bx - ax)) / 16 - 8, (16 * ay + k * (by - ay)) / 16 - 8);
  s.draw(512, bx - 16, by - 16);
  s.mode = 2;
  for (int k = 0; k < 5; ++k) s.centred(64 + k, 100 + k * 20, 300);
  for (int k = 0; k < 5; ++k) s.centred(72 + k, 100 + k * 20, 260);
  for (int k = 0; k < 5; ++k) s.centred(80 + k, 100 + k * 20, 220);
  s.mode = 0;
  // HUD.
  s.draw(1, 4, 4);
  for (int i = 0; i < 20; ++i) s.draw(i < 14 ? 5 : 6, 84 + 6 * i, 4);
  // Three states in one bar of 20 segments: 12 of image 5, 4 of image 7 and the last 4 of image 6.
  for (int i = 0; i < 20; ++i) s.draw(i < 12 ? 5 : (i < 16 ? 7 : 6), 84 + 6 * i, 20);
  s.draw(2, 4, 36); s.draw(3, 96, 36); s.draw(10, 4, 416);
  s.draw(51, 206, 4);
  s.br = 127; s.bg = 191; s.bb = 255;
  s.text(52, 36, "03"); s.text(52, 52, "142"); s.text(112, 36, "27"); s.text(52, 416, "2"); s.draw(194, 64, 416);
  s.br = s.bg = s.bb = 255;
  s.mode = 1; s.alpha = 127; s.draw(45, 8, 440); s.mode = 0;
  for (int k = 0; k < 4; ++k) s.draw(32 + k, 16 + 16 * k, 448 - (k % 2) * 3);
  s.draw(9, 4, 432);
  s.br = 255; s.bg = 255; s.bb = 127;
  s.text(4, 400, "NOCTURNE");
  s.text(500, 448, "1");
  // Image 186 is the small ':' (128 + 58). It is drawn by itself so that it can sit at x 550,
  // inside the cell of the digit before it, which the 12-pixel advance of text() would not allow.
  s.draw(186, 518, 448); s.text(532, 448, "23"); s.draw(186, 550, 448); s.text(564, 448, "456");
  s.text(564, 464, "6000"); s.draw(8, 583, 464);
  s.br = s.bg = s.bb = 255;
  writePngFile(out + "-stage.png", s.c);
}

// Writes three pictures, each from a fresh Screen, so brightness and blending do not carry over
// between them.
void titleScreen(const std::string& out) {
  Screen s;
  s.draw(16, 0, 0);
  s.br = 159; s.bg = 255; s.bb = 191;
  const char* items[5] = {"START GAME", "TIME ATTACK", "GAME RESULT", "CONFIG", "EXIT"};
  // Only the first row is opaque; the others blend at 95. Each row moves 8 right and 40 down, so
  // the fifth starts at (40, 168).
  for (int j = 0; j < 5; ++j) { s.mode = 1; s.alpha = j == 0 ? 255 : 95; s.text(8 + 8 * j, 8 + 40 * j, items[j], true); }
  writePngFile(out + "-title.png", s.c);
  Screen m;
  m.br = 159; m.bg = 95; m.bb = 191;
  m.draw(50, 0, 0);
  m.br = 255; m.bg = 255; m.bb = 127;
  m.text(16, 16, "GAME RESULT", true);
  m.br = m.bg = m.bb = 255;
  m.draw(280, 400, 64);
  m.br = 255; m.bg = 255; m.bb = 127;
  m.text(32, 64, "TOTAL GET GEMS"); m.text(204, 64, " 123"); m.draw(220, 256, 64); m.text(264, 64, "200");
  m.text(32, 88, "TOTAL TIME"); m.text(32, 112, "PLAY TIME");
  writePngFile(out + "-result.png", m.c);
  Screen d;
  d.br = d.bg = d.bb = 160;
  d.c = Canvas(640, 480, 0x202030);
  d.br = d.bg = d.bb = 255;
  d.draw(28, 0, 0);
  // Black at alpha 127 darkens the band to about half, 200 becoming 101, so the text centred in it
  // at y 420 stands out.
  d.mode = 1; d.alpha = 127; d.fill(0, 400, 640, 440, 0); d.mode = 0;
  d.centred(1797, 320, 420);
  writePngFile(out + "-dialogue.png", d.c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) { std::fprintf(stderr, "usage: artscene <content/art> <dat folder> <out prefix>\n"); return 2; }
  std::string error;
  // One readable sheet is enough for loadSheets to succeed; pictures from the other sheets are
  // then left out by Screen::draw.
  if (!readInventory(std::string(argv[1]) + "/inventory.tsv", &inv, &error) || !loadSheets(argv[2], &set)) {
    std::fprintf(stderr, "artscene: cannot read the inventory or sheets\n");
    return 1;
  }
  stageScreen(argv[3]);
  titleScreen(argv[3]);
  return 0;
}
