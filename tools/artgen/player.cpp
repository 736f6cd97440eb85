// The heroine and the other humanoid characters, drawn from pose tables in
// content/art/sprites (player_poses.tsv, figures.tsv).
#include "art.h"
#include "figure.h"

Paint paintPlayer(const ImageEntry& e, Canvas& out, const ArtContext& ctx) {
  static std::map<int, Pose> poses = [&] {
    auto a = readPoseTable(ctx.contentDir + "/sprites/player_poses.tsv");
    auto b = readPoseTable(ctx.contentDir + "/sprites/figures.tsv");
    a.insert(b.begin(), b.end());
    return a;
  }();
  auto it = poses.find(e.image);
  if (it == poses.end()) return Paint::Unhandled;
  if (it->second.w != e.w || it->second.h != e.h) return Paint::Unhandled;
  drawFigure(out, it->second);
  return Paint::Drawn;
}
