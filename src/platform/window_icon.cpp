/*
 * Keeps a single decoded icon: loadWindowIcon replaces it, and windowIcon hands out a reference to
 * that same object.
 */
#include "platform/window_icon.h"

#include "platform/files.h"
#include "platform/png_decode.h"

namespace {

WindowIcon icon;

}  // namespace

void loadWindowIcon(const std::string& path) {
    // Cleared first, so each early return below leaves no icon instead of the previous one.
    icon = WindowIcon{};
    // A 256x256 picture is well under a megabyte even unpacked.
    constexpr size_t kMaxIconBytes = size_t{1} << 20;
    std::vector<uint8_t> bytes;
    if (path.empty() || !readWholeFile(path, kMaxIconBytes, &bytes)) return;
    DecodedPicture picture;
    if (!decodePng(bytes, &picture) || picture.w > kMaxWindowIconSide || picture.h > kMaxWindowIconSide) return;
    icon.pixels.assign(picture.pixels.begin(), picture.pixels.end());
    icon.w = picture.w;
    icon.h = picture.h;
}

const WindowIcon& windowIcon() { return icon; }
