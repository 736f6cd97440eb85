// Dialogue captions, drawn from content/art/dialogue.txt (Japanese, in the
// IPAGothic face) and content/art/dialogue_en.txt (English, in IPAPGothic,
// whose Latin letters are proportional).
#include <cstdio>
#include <fstream>
#include <map>

#include "art.h"
#include "palette.h"
#include "text_render.h"

namespace {

constexpr int kMinEnglishSize = 20;

std::map<int, std::vector<std::string>> readDialogue(const std::string& path) {
  std::map<int, std::vector<std::string>> out;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    int image = std::atoi(line.substr(0, tab).c_str());
    std::string text = line.substr(tab + 1);
    std::vector<std::string> lines;
    size_t start = 0, bar;
    while ((bar = text.find('|', start)) != std::string::npos) { lines.push_back(text.substr(start, bar - start)); start = bar + 1; }
    lines.push_back(text.substr(start));
    out[image] = lines;
  }
  return out;
}

}  // namespace

Paint paintCaption(const ImageEntry& e, Canvas& c, const ArtContext& ctx) {
  static std::map<int, std::vector<std::string>> japanese = readDialogue(ctx.contentDir + "/dialogue.txt");
  static std::map<int, std::vector<std::string>> english = readDialogue(ctx.contentDir + "/dialogue_en.txt");
  auto it = japanese.find(e.image);
  bool inEnglish = false;
  if (it == japanese.end()) {
    it = english.find(e.image);
    if (it == english.end()) return Paint::Unhandled;
    inEnglish = true;
  }
  std::string font = findFontFile(inEnglish ? "IPAPGothic" : "IPAGothic");
  if (font.empty()) return Paint::Unhandled;
  const auto& lines = it->second;
  int n = static_cast<int>(lines.size());
  int rowH = e.h / n;
  for (int i = 0; i < n; ++i) {
    int size = rowH >= 32 ? 24 : 22;
    Coverage cov;
    int asc = 0;
    // Shrink the face until the line fits the picture's width.
    while (size > 10 && renderText(font, size, lines[i], &cov, &asc) && cov.w + 6 > e.w) --size;
    if (!renderText(font, size, lines[i], &cov, &asc)) return Paint::Unhandled;
    // An English line is written to fit its picture; one that would need a
    // smaller face than this is a mistake in the text, not something to hide.
    if (inEnglish && size < kMinEnglishSize) {
      std::fprintf(stderr, "artgen: caption %d line %d does not fit %d pixels at size %d\n", e.image, i + 1, e.w,
                   kMinEnglishSize);
      return Paint::Unhandled;
    }
    int x = (e.w - cov.w) / 2, y = i * rowH + (rowH - cov.h) / 2;
    stampCoverage(c, cov, x, y, 0xFFFFFF, 0xD8D0F0, pal::ink, 2);
  }
  return Paint::Drawn;
}
