// An image sheet loaded through the marker swap and drawn: whole, mirrored,
// scaled and turned, cut into pieces, with every blend mode, at the screen's
// edges and beyond them.
//
// Input: the sheet file as it is (a PNG whose first four bytes are the
// game's marker, or anything else).
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "platform/images.h"

namespace {

constexpr int kSheet = 1;
constexpr int kImage = 1;  // the ImageTable entry the picture is put in

void drawEverywhere(int w, int h) {
    const int xs[] = {0, -w / 2, 640 - w / 2, 639, -w, 300};
    const int ys[] = {0, -h / 2, 480 - h / 2, 479, -h, 200};
    for (int i = 0; i < 6; ++i) {
        drawImage(xs[i], ys[i], kImage);
        drawImage(xs[i], ys[i], kImage | kMirror);
    }
    drawImageRotated(320, 240, 1.0f, 0.0f, kImage);
    drawImageRotated(0, 0, 2.5f, 0.7f, kImage);
    drawImageRotated(639, 479, 0.3f, -2.0f, kImage);
    drawImageRotated(320, 240, 0.0f, 3.1f, kImage);
}

}  // namespace

const FuzzNeeds kFuzzNeeds = {.art = false, .stages = false};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(-1);
    resetImageCatalogue();
    const std::string path = sheetPath(kSheet);
    if (!fuzzWriteFile(path, data, size)) fuzzFail("cannot write the sheet");

    const int32_t handle = loadMarkedImage(kSheet);

    // Whatever the file began with, it carries the marker again afterwards
    // and is otherwise unchanged (a file shorter than the marker becomes
    // the marker).
    const std::vector<uint8_t> after = fuzzReadFile(path);
    if (after.size() != (size < 4 ? 4 : size)) fuzzFail("the load changed the sheet's length");
    if (std::memcmp(after.data(), kImageMarker, 4) != 0) fuzzFail("the marker is not back");
    if (size > 4 && std::memcmp(after.data() + 4, data + 4, size - 4) != 0) fuzzFail("the load changed the sheet");

    if (handle == 0 || handle < -1) fuzzFail("a load gave a handle that names nothing");
    if (handle < 0) {
        drawImageHandle(0, 0, handle);
        return 0;
    }
    int w = 0, h = 0;
    if (!handleSize(handle, &w, &h) || w <= 0 || h <= 0) fuzzFail("a loaded sheet has no size");

    setImageEntry(kImage, handle);
    for (int mode = 0; mode < 4; ++mode) {
        setBlend(mode, 96);
        drawEverywhere(w, h);
    }
    setBlend(0, 0);
    setBright(128, 255, 0);
    drawImage(10, 10, kImage);
    resetBright();

    // Pieces: a quarter, a single pixel, and rectangles that leave the sheet.
    const int32_t quarter = deriveImage(handle, w / 4, h / 4, (w + 1) / 2, (h + 1) / 2);
    const int32_t corner = deriveImage(handle, w - 1, h - 1, 1, 1);
    if (quarter <= 0 || corner <= 0) fuzzFail("a piece inside the sheet was refused");
    if (deriveImage(handle, 0, 0, w + 1, h) != -1 || deriveImage(handle, -1, 0, 1, 1) != -1 ||
        deriveImage(handle, 0, h, 1, 1) != -1 || deriveImage(handle, 0, 0, 0, 0) != -1)
        fuzzFail("a piece outside the sheet was cut");
    setImageEntry(kImage + 1, quarter);
    drawImage(-3, -3, kImage + 1);
    drawImage(630, 470, (kImage + 1) | kMirror);
    drawImageHandle(320, 240, corner);

    // Deleting the sheet ends its pieces; drawing them then draws nothing.
    deleteImage(handle);
    drawImage(0, 0, kImage);
    drawImage(0, 0, kImage + 1);
    drawImageHandle(0, 0, corner);
    int dw = 0, dh = 0;
    if (handleSize(quarter, &dw, &dh)) fuzzFail("a piece outlived its sheet");
    return 0;
}
