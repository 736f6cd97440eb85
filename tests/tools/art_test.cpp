// The drawn art: the fourteen sheet files in the game folder, checked
// against the inventory of numbered images, the game's own image catalogue
// and the committed picture hashes.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/images.h"

namespace {

const int kLoadedSheets[] = {0, 1, 2, 3, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19};
constexpr uint32_t kKey = 0x00FF00;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

struct Entry { int image, sheet, x, y, w, h; std::string family; };

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The game's loader briefly puts the PNG signature back while it loads a
// sheet; another test program may be loading the same folder right now, so
// wait a little for the marker to return before judging the file.
std::string readSheetBytes(const std::string& path) {
  std::string bytes = readBytes(path);
  for (int tries = 0; tries < 100 && bytes.size() >= 4 && std::memcmp(bytes.data(), kPngSignatureStart, 4) == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bytes = readBytes(path);
  }
  return bytes;
}

std::string sheetFile(int sheet) {
  char name[32];
  std::snprintf(name, sizeof name, "/dat/ch%02d.dat", sheet);
  return std::string(TOVALINE_GAME_DIR) + name;
}

struct Reader { const std::string* bytes; size_t pos; };
void readFn(png_structp p, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(p));
  if (r->pos + n > r->bytes->size()) png_error(p, "truncated");
  std::memcpy(out, r->bytes->data() + r->pos, n);
  r->pos += n;
}

// Decodes a sheet file (marker in place of the signature start).
bool decodeSheet(std::string bytes, Picture* out) {
  if (bytes.size() < 8) return false;
  std::memcpy(bytes.data(), kPngSignatureStart, 4);
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  Reader r{&bytes, 0};
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(p))) { png_destroy_read_struct(&p, &info, nullptr); return false; }
  png_set_read_fn(p, &r, readFn);
  png_read_info(p, info);
  out->w = static_cast<int>(png_get_image_width(p, info));
  out->h = static_cast<int>(png_get_image_height(p, info));
  if (png_get_color_type(p, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(p, info) != 8) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  row.resize(size_t(out->w) * 3);
  out->px.assign(size_t(out->w) * out->h, 0);
  for (int y = 0; y < out->h; ++y) {
    png_read_row(p, row.data(), nullptr);
    for (int x = 0; x < out->w; ++x)
      out->px[size_t(y) * out->w + x] = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
  }
  png_destroy_read_struct(&p, &info, nullptr);
  return true;
}

std::vector<Entry> readInventory() {
  std::vector<Entry> out;
  std::ifstream f(std::string(TOVALINE_SOURCE_DIR) + "/content/art/inventory.tsv");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Entry e;
    if (in >> e.image >> e.sheet >> e.x >> e.y >> e.w >> e.h >> e.family) out.push_back(e);
  }
  return out;
}

// FNV-1a over the decoded pixels: independent of how the PNG was compressed.
uint64_t pictureHash(const Picture& p) {
  uint64_t h = 1469598103934665603ull;
  auto eat = [&h](uint32_t v) { for (int i = 0; i < 4; ++i) { h ^= (v >> (8 * i)) & 255; h *= 1099511628211ull; } };
  eat(static_cast<uint32_t>(p.w));
  eat(static_cast<uint32_t>(p.h));
  for (uint32_t v : p.px) eat(v);
  return h;
}

class ArtSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int s : kLoadedSheets) {
      Picture p;
      std::string bytes = readSheetBytes(sheetFile(s));
      ok_[s] = bytes.size() >= 4 && std::memcmp(bytes.data(), kImageMarker, 4) == 0 && decodeSheet(bytes, &p);
      sheets_[s] = std::move(p);
    }
    inventory_ = readInventory();
  }
  static std::map<int, Picture> sheets_;
  static std::map<int, bool> ok_;
  static std::vector<Entry> inventory_;
};
std::map<int, Picture> ArtSheets::sheets_;
std::map<int, bool> ArtSheets::ok_;
std::vector<Entry> ArtSheets::inventory_;

TEST_F(ArtSheets, EverySheetIsAMarkedRgbPng) {
  for (int s : kLoadedSheets) EXPECT_TRUE(ok_[s]) << sheetFile(s) << " is missing, lacks the marker or is not 8-bit RGB";
}

TEST_F(ArtSheets, PicturesMatchTheCommittedHashes) {
  // content/art/sheet_hashes.txt is updated on purpose whenever the art changes.
  std::map<std::string, std::string> expected;
  std::ifstream f(std::string(TOVALINE_SOURCE_DIR) + "/content/art/sheet_hashes.txt");
  std::string name, hash;
  while (f >> name >> hash) if (name[0] != '#') expected[name] = hash;
  for (int s : kLoadedSheets) {
    char key[16], got[32];
    std::snprintf(key, sizeof key, "ch%02d", s);
    std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(pictureHash(sheets_[s])));
    EXPECT_EQ(expected[key], got) << "sheet " << key << " changed; if intended, put \"" << key << " " << got
                                  << "\" into content/art/sheet_hashes.txt";
  }
}

TEST_F(ArtSheets, EveryInventoryImageIsInsideItsSheetAndDrawn) {
  ASSERT_GT(inventory_.size(), 400u);
  std::set<int> seen;
  for (const Entry& e : inventory_) {
    SCOPED_TRACE("image " + std::to_string(e.image));
    EXPECT_TRUE(seen.insert(e.image).second) << "listed twice";
    ASSERT_TRUE(sheets_.count(e.sheet) && ok_[e.sheet]) << "sheet " << e.sheet << " is not loaded";
    const Picture& p = sheets_[e.sheet];
    ASSERT_TRUE(e.w > 0 && e.h > 0 && e.x >= 0 && e.y >= 0 && e.x + e.w <= p.w && e.y + e.h <= p.h);
    int opaque = 0;
    for (int y = e.y; y < e.y + e.h; ++y)
      for (int x = e.x; x < e.x + e.w; ++x) opaque += p.at(x, y) != kKey;
    EXPECT_GT(opaque, 0) << "the picture is entirely the key colour";
  }
}

TEST_F(ArtSheets, TransparencyIsNeverBlendedIntoTheKeyColour) {
  // A pixel close to pure green but not exactly the key would show as a
  // green fringe: edges against transparency must be hard.
  for (int s : kLoadedSheets) {
    const Picture& p = sheets_[s];
    int fringe = 0;
    for (uint32_t v : p.px) {
      int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      if (v != kKey && g > 160 && r < 90 && b < 90 && g - r > 120 && g - b > 120) ++fringe;
    }
    EXPECT_EQ(fringe, 0) << "sheet " << s << " has green-fringed pixels";
  }
}

TEST_F(ArtSheets, InventoryAgreesWithTheGameCatalogue) {
  // The game's loader cuts the sheets by its own table; every image it cuts
  // is in the inventory with the same size, and nothing more.
  setImageFolder(TOVALINE_GAME_DIR);
  loadImageCatalogue();
  std::map<int, const Entry*> byImage;
  for (const Entry& e : inventory_) byImage[e.image] = &e;
  int cut = 0;
  for (int n = 0; n < 2048; ++n) {
    int w = 0, h = 0;
    bool present = imageHandle(n) > 0 && imageSize(n, &w, &h);
    SCOPED_TRACE("image " + std::to_string(n));
    if (!present) {
      EXPECT_EQ(byImage.count(n), 0u) << "the inventory lists an image the game does not cut";
      continue;
    }
    ++cut;
    ASSERT_EQ(byImage.count(n), 1u) << "the game cuts an image the inventory does not list";
    EXPECT_EQ(byImage[n]->w, w);
    EXPECT_EQ(byImage[n]->h, h);
  }
  EXPECT_EQ(cut, static_cast<int>(inventory_.size()));
  resetImageCatalogue();
}

// Caption text files: image number -> the caption's lines joined by a space.
std::map<int, std::string> readCaptions(const std::string& name) {
  std::map<int, std::string> out;
  std::ifstream f(std::string(TOVALINE_SOURCE_DIR) + "/content/art/" + name);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string text = line.substr(tab + 1);
    for (char& c : text)
      if (c == '|') c = ' ';
    out[std::atoi(line.substr(0, tab).c_str())] = text;
  }
  return out;
}

// The spoken lines: voice number -> the quoted line.
std::map<int, std::string> readVoiceLines() {
  std::map<int, std::string> out;
  std::ifstream f(std::string(TOVALINE_SOURCE_DIR) + "/content/audio/voices.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const size_t open = line.find('"'), close = line.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) continue;
    out[std::atoi(line.c_str())] = line.substr(open + 1, close - open - 1);
  }
  return out;
}

// Every caption the dialogue scenes show has an English twin (its number +
// 100) that says word for word what the scene's voice says, since the
// voices are spoken in English.
TEST(Captions, EnglishCaptionsSayWhatTheVoicesSay) {
  const std::map<int, std::string> japanese = readCaptions("dialogue.txt"), english = readCaptions("dialogue_en.txt");
  const std::map<int, std::string> voices = readVoiceLines();
  // Caption and voice of each dialogue scene (4-8, 10-16).
  const std::pair<int, int> kScenes[] = {{1797, 12}, {1798, 19}, {1799, 13}, {1800, 20}, {1801, 27}, {1811, 14},
                                         {1812, 29}, {1813, 15}, {1814, 30}, {1815, 16}, {1816, 31}, {1817, 17}};
  for (const auto& [caption, voice] : kScenes) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(japanese.count(caption), 1u);
    ASSERT_EQ(english.count(caption + 100), 1u);
    ASSERT_EQ(voices.count(voice), 1u);
    EXPECT_EQ(english.at(caption + 100), voices.at(voice));
  }
  EXPECT_EQ(english.size(), std::size(kScenes));
}

TEST_F(ArtSheets, GeneratorRebuildsTheSameBytes) {
  // Drawing again from the same sources must give byte-identical files.
  std::string out = std::string(TOVALINE_BINARY_DIR) + "/art_test_redraw";
  std::string cmd = "mkdir -p '" + out + "' && '" + std::string(TOVALINE_BINARY_DIR) + "/tools/artgen/artgen' '" +
                    std::string(TOVALINE_SOURCE_DIR) + "/content/art' '" + out + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (int s : kLoadedSheets) {
    char name[32];
    std::snprintf(name, sizeof name, "/ch%02d.dat", s);
    EXPECT_TRUE(readBytes(out + name) == readSheetBytes(sheetFile(s))) << "sheet " << s << " differs from a fresh drawing";
  }
}

}  // namespace
