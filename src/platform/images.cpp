// The ImageTable and the pictures behind it: loading the marked PNG sheets,
// cutting them into numbered images that share the sheets' pixels, and
// drawing by image number.
#include "platform/images.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/files.h"
#include "platform/kit.h"
#include "platform/paths.h"
#include "platform/png_decode.h"
#include "platform/render.h"

namespace {

// Pixel stores: the sheets, the capture screen and pictures made in code.
constexpr int kMaxStores = 1024;
constexpr int kMaxHandles = 4096;
constexpr size_t kMaxFileBytes = size_t{64} << 20;

PixelWords storePixels[kMaxStores];
int32_t storeW[kMaxStores];
int32_t storeH[kMaxStores];
bool storeLive[kMaxStores];
bool storePartialAlpha[kMaxStores];

// Handles (index = handle value; 0 is never used). Handles are not reused
// until resetImageCatalogue, so a deleted one stays dead.
int32_t handleStore[kMaxHandles];  // -1: dead
int32_t handleX[kMaxHandles];
int32_t handleY[kMaxHandles];
int32_t handleW[kMaxHandles];
int32_t handleH[kMaxHandles];
bool handleOwnsStore[kMaxHandles];
int32_t nextHandle = 1;

int32_t imageTable[kImageCount];
int32_t sheetHandle[kSheetCount];

std::string imageFolder;
LoadingBackgroundHook backgroundHook = nullptr;
LoadingRefreshHook refreshHook = nullptr;

// Sheets 4 to 8 have no file; 14 has one that nothing loads.
bool sheetHasFile(int sheet) { return sheet >= 0 && sheet < kSheetCount && (sheet < 4 || sheet > 8); }

bool liveHandle(int32_t handle) {
    return handle > 0 && handle < nextHandle && handleStore[handle] >= 0 && storeLive[handleStore[handle]];
}

int32_t newHandle(int32_t store, int x, int y, int w, int h, bool owns) {
    if (nextHandle >= kMaxHandles) return -1;
    int32_t handle = nextHandle++;
    handleStore[handle] = store;
    handleX[handle] = x;
    handleY[handle] = y;
    handleW[handle] = w;
    handleH[handle] = h;
    handleOwnsStore[handle] = owns;
    return handle;
}

bool hasPartialAlpha(const PixelWords& pixels) {
    for (uint32_t p : pixels) {
        uint32_t a = p >> 24;
        if (a != 0 && a != 255) return true;
    }
    return false;
}

// A new store holding the pixels, with its owning handle; -1 when full.
int32_t adoptPixels(PixelWords&& pixels, int w, int h, bool partial) {
    int store = 0;
    while (store < kMaxStores && storeLive[store]) ++store;
    if (store == kMaxStores || nextHandle >= kMaxHandles) return -1;
    storePixels[store] = std::move(pixels);
    storeW[store] = w;
    storeH[store] = h;
    storeLive[store] = true;
    storePartialAlpha[store] = partial;
    return newHandle(store, 0, 0, w, h, true);
}

bool sourceOf(int32_t handle, RenderSource* src) {
    if (!liveHandle(handle)) return false;
    int32_t store = handleStore[handle];
    src->stride = storeW[store];
    src->pixels = storePixels[store].data() + static_cast<int64_t>(handleY[handle]) * src->stride + handleX[handle];
    src->w = handleW[handle];
    src->h = handleH[handle];
    src->partialAlpha = storePartialAlpha[store];
    return true;
}

// Writes four bytes at the start of an existing file; false when it cannot
// be opened for update.
bool writeFileStart(const std::string& path, const uint8_t bytes[4]) {
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    bool ok = std::fwrite(bytes, 1, 4, file) == 4;
    return std::fclose(file) == 0 && ok;
}

void refreshLoading() {
    if (refreshHook) refreshHook();
}

// The cut-out table of sprites, backdrops and pictures: runs of consecutive
// image numbers whose positions step evenly through a sheet.
struct CutRun {
    int16_t first, last, sheet, x, xStep, y, yStep, w, h;
};

constexpr CutRun kSpriteCuts[] = {
    {1, 1, 1, 0, 0, 64, 0, 80, 32},
    {2, 2, 1, 80, 0, 64, 0, 48, 32},
    {3, 3, 1, 64, 0, 0, 0, 16, 16},
    {5, 7, 1, 80, 8, 0, 0, 8, 16},
    {8, 8, 1, 208, 0, 0, 0, 48, 16},
    {9, 10, 1, 128, 0, 64, 16, 48, 16},
    {11, 12, 1, 176, 40, 64, 0, 40, 16},
    {13, 13, 1, 208, 0, 80, 0, 48, 16},
    {14, 14, 1, 176, 0, 0, 0, 32, 16},
    {15, 15, 1, 32, 0, 160, 0, 32, 32},
    {16, 16, 0, 0, 0, 0, 0, 640, 480},
    {17, 19, 1, 104, 8, 8, 0, 8, 8},
    {20, 21, 1, 64, 16, 160, 0, 16, 16},
    {22, 23, 1, 64, 16, 176, 0, 16, 16},
    {24, 24, 0, 0, 0, 960, 0, 640, 64},
    {25, 25, 15, 0, 0, 960, 0, 640, 64},
    {26, 27, 9, 480, -480, 0, 0, 480, 480},
    {28, 28, 9, 0, 0, 480, 0, 352, 480},
    {29, 29, 9, 352, 0, 480, 0, 608, 480},
    {30, 30, 1, 208, 0, 0, 0, 16, 16},
    {32, 38, 1, 0, 32, 128, 0, 32, 32},
    {39, 40, 1, 64, -32, 96, 0, 32, 32},
    {41, 42, 1, 224, -32, 96, 0, 32, 32},
    {43, 43, 1, 224, 0, 128, 0, 32, 32},
    {44, 44, 1, 64, 0, 192, 0, 64, 64},
    {45, 45, 1, 96, 0, 160, 0, 128, 32},
    {46, 47, 1, 96, 32, 96, 0, 32, 32},
    {50, 50, 0, 0, 0, 480, 0, 640, 480},
    {51, 52, 1, 32, 16, 0, 0, 16, 16},
    {53, 53, 0, 0, 0, 960, 0, 224, 64},
    {54, 57, 0, 224, 64, 960, 0, 64, 64},
    {58, 58, 0, 480, 0, 960, 0, 160, 64},
    {59, 63, 0, 640, 0, 384, 128, 384, 128},
    {64, 71, 1, 0, 32, 256, 0, 32, 32},
    {72, 79, 1, 0, 32, 288, 0, 32, 32},
    {80, 87, 1, 0, 32, 384, 0, 32, 32},
    {175, 175, 1, 0, 0, 0, 0, 16, 16},
    {256, 258, 1, 256, 48, 80, 0, 48, 80},
    {259, 262, 1, 256, 48, 0, 0, 48, 80},
    {263, 265, 1, 256, 48, 160, 0, 48, 80},
    {266, 266, 1, 384, 0, 448, 0, 64, 64},
    {272, 272, 1, 400, 0, 80, 0, 48, 80},
    {273, 274, 1, 336, 0, 240, 80, 48, 80},
    {280, 280, 1, 304, 0, 464, 0, 80, 48},
    {281, 281, 1, 288, 0, 240, 0, 48, 80},
    {288, 293, 1, 448, 0, 0, 80, 64, 80},
    {294, 294, 1, 384, 0, 240, 0, 64, 80},
    {295, 296, 1, 384, 0, 320, 64, 64, 64},
    {512, 512, 1, 0, 0, 96, 0, 32, 32},
    {513, 514, 1, 160, -16, 0, 0, 16, 16},
    {768, 768, 2, 64, 0, 64, 0, 64, 64},
    {769, 776, 2, 0, 64, 0, 0, 64, 64},
    {777, 778, 2, 0, 128, 64, 0, 64, 64},
    {779, 779, 2, 192, 0, 64, 0, 64, 64},
    {780, 781, 2, 128, 64, 112, 0, 64, 16},
    {782, 785, 2, 0, 64, 128, 0, 64, 96},
    {786, 788, 2, 448, 0, 64, 64, 64, 64},
    {789, 789, 2, 384, 0, 128, 0, 64, 64},
    {790, 791, 2, 256, 64, 128, 0, 64, 96},
    {792, 792, 2, 256, 0, 64, 0, 128, 64},
    {793, 794, 2, 384, 0, 192, -128, 64, 64},
    {795, 795, 2, 448, 0, 256, 0, 64, 64},
    {796, 796, 2, 288, 0, 320, 0, 224, 192},
    {1024, 1024, 10, 0, 0, 0, 0, 320, 224},
    {1025, 1025, 10, 0, 0, 224, 0, 256, 256},
    {1026, 1026, 10, 320, 0, 0, 0, 192, 192},
    {1027, 1027, 10, 352, 0, 192, 0, 160, 158},
    {1028, 1028, 10, 352, 0, 352, 0, 160, 160},
    {1029, 1029, 10, 0, 0, 480, 0, 256, 32},
    {1030, 1031, 2, 256, 64, 224, 0, 64, 68},
    {1032, 1032, 2, 160, 0, 320, 0, 128, 192},
    {1033, 1034, 2, 0, 80, 432, 0, 80, 80},
    {1035, 1036, 2, 0, 80, 352, 0, 80, 80},
    {1037, 1037, 2, 192, 0, 224, 0, 64, 96},
    {1038, 1040, 3, 0, 64, 0, 0, 64, 112},
    {1041, 1041, 3, 192, 0, 0, 0, 80, 112},
    {1042, 1044, 3, 0, 64, 112, 0, 64, 112},
    {1045, 1045, 3, 192, 0, 112, 0, 80, 112},
    {1046, 1046, 3, 272, 0, 0, 0, 96, 112},
    {1047, 1049, 3, 0, 64, 224, 0, 64, 96},
    {1050, 1051, 3, 272, 80, 112, 0, 80, 112},
    {1052, 1053, 3, 352, -80, 224, 0, 80, 112},
    {1082, 1082, 3, 192, 0, 224, 0, 80, 128},
    {1083, 1083, 3, 272, 0, 336, 0, 160, 16},
    {1054, 1054, 3, 160, 0, 432, 0, 80, 80},
    {1055, 1055, 3, 0, 0, 320, 0, 160, 192},
    {1056, 1057, 2, 128, 32, 288, 0, 32, 32},
    {1058, 1058, 2, 128, 0, 320, 0, 32, 32},
    {1059, 1060, 2, 384, 0, 128, 128, 64, 64},
    {1061, 1062, 2, 0, 64, 288, 0, 64, 64},
    {1063, 1063, 2, 352, 0, 304, 0, 32, 16},
    {1064, 1067, 2, 256, 16, 296, 0, 16, 24},
    {1068, 1069, 3, 432, 0, 0, 256, 80, 256},
    {1070, 1072, 2, 0, 64, 224, 0, 64, 64},
    {1073, 1075, 3, 288, 48, 432, 0, 48, 80},
    {1076, 1077, 3, 384, -48, 352, 0, 48, 80},
    {1078, 1078, 3, 272, 0, 352, 0, 64, 80},
    {1079, 1079, 3, 240, 0, 432, 0, 48, 80},
    {1080, 1080, 3, 224, 0, 352, 0, 48, 80},
    {1081, 1081, 3, 160, 0, 352, 0, 64, 80},
    {1084, 1084, 12, 384, 0, 384, 0, 64, 128},
    {1085, 1085, 16, 128, 0, 320, 0, 176, 192},
    {1086, 1086, 3, 368, 0, 0, 0, 64, 112},
    {1792, 1793, 16, 0, 128, 0, 0, 128, 256},
    {1794, 1794, 16, 256, 0, 0, 0, 256, 320},
    {1795, 1795, 16, 0, 0, 256, 0, 128, 256},
    {1796, 1796, 0, 640, 0, 0, 0, 384, 384},
    {1797, 1797, 9, 560, 0, 992, 0, 400, 32},
    {1798, 1798, 9, 0, 0, 992, 0, 560, 32},
    {1799, 1799, 9, 0, 0, 960, 0, 784, 32},
    {1800, 1800, 17, 0, 0, 960, 0, 360, 64},
    {1801, 1801, 17, 360, 0, 960, 0, 208, 64},
    {1805, 1805, 16, 304, 0, 368, 0, 208, 144},
    {1806, 1807, 15, 0, 0, 0, 480, 1024, 480},
    {1808, 1809, 17, 0, 0, 0, 480, 1024, 480},
    {1810, 1810, 18, 0, 0, 0, 0, 640, 480},
    {1811, 1811, 18, 0, 0, 480, 0, 640, 64},
    {1812, 1812, 18, 0, 0, 736, 0, 640, 32},
    {1813, 1813, 18, 0, 0, 544, 0, 640, 64},
    {1814, 1814, 18, 0, 0, 768, 0, 640, 32},
    {1815, 1815, 18, 0, 0, 608, 0, 640, 64},
    {1816, 1816, 18, 0, 0, 800, 0, 640, 32},
    {1817, 1818, 18, 0, 0, 672, 160, 640, 64},
    {1819, 1819, 18, 640, 0, 0, 0, 384, 384},
    {1820, 1820, 18, 640, 0, 384, 0, 384, 640},
    {1821, 1821, 18, 0, 0, 896, 0, 640, 128},
    // The English captions: the Japanese caption's number + 100.
    {1897, 1898, 13, 0, 0, 0, 64, 640, 64},
    {1899, 1899, 13, 0, 0, 576, 0, 640, 64},
    {1900, 1901, 13, 0, 0, 128, 64, 640, 64},
    {1911, 1911, 13, 0, 0, 256, 0, 640, 64},
    {1912, 1912, 13, 0, 0, 640, 0, 640, 32},
    {1913, 1915, 13, 0, 0, 320, 64, 640, 64},
    {1916, 1916, 13, 0, 0, 672, 0, 640, 32},
    {1917, 1917, 13, 0, 0, 512, 0, 640, 64},
};

// Sheets loaded at start-up after the loading backdrop (sheet 19).
constexpr int kCatalogueSheets[] = {0, 1, 2, 3, 9, 10, 11, 12, 13, 15, 16, 17, 18};
constexpr int kLoadingSheet = 19;

void cut(int number, int sheet, int x, int y, int w, int h) {
    imageTable[number] = deriveImage(sheetHandle[sheet], x, y, w, h);
    refreshLoading();
}

}  // namespace

// --- Handles -------------------------------------------------------------

int32_t createImage(int w, int h, const uint32_t* argb) {
    if (!argb || w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return -1;
    PixelWords pixels(argb, argb + static_cast<size_t>(w) * h);
    const bool partial = hasPartialAlpha(pixels);
    return adoptPixels(std::move(pixels), w, h, partial);
}

int32_t deriveImage(int32_t handle, int x, int y, int w, int h) {
    if (!liveHandle(handle) || w <= 0 || h <= 0 || x < 0 || y < 0) return -1;
    if (int64_t{x} + w > handleW[handle] || int64_t{y} + h > handleH[handle]) return -1;
    return newHandle(handleStore[handle], handleX[handle] + x, handleY[handle] + y, w, h, false);
}

void deleteImage(int32_t handle) {
    if (!liveHandle(handle)) return;
    int32_t store = handleStore[handle];
    handleStore[handle] = -1;
    if (!handleOwnsStore[handle]) return;
    // The cuts die with their sheet, so a later picture that reuses the
    // store is never read through them.
    for (int32_t h = 1; h < nextHandle; ++h)
        if (handleStore[h] == store) handleStore[h] = -1;
    storeLive[store] = false;
    PixelWords().swap(storePixels[store]);
}

bool handleSize(int32_t handle, int* w, int* h) {
    if (!liveHandle(handle)) return false;
    if (w) *w = handleW[handle];
    if (h) *h = handleH[handle];
    return true;
}

void drawImageHandle(int x, int y, int32_t handle) {
    RenderSource src;
    if (sourceOf(handle, &src)) renderCopy(x, y, src, false);
}

// --- The ImageTable ------------------------------------------------------

int32_t imageHandle(int number) { return number >= 0 && number < kImageCount ? imageTable[number] : 0; }

bool imageSize(int number, int* w, int* h) { return handleSize(imageHandle(number), w, h); }

void setImageEntry(int number, int32_t handle) {
    if (number >= 0 && number < kImageCount) imageTable[number] = handle;
}

// Bits 0-13 name the image, bit 14 mirrors it; higher bits are ignored.
void drawImage(int x, int y, int32_t image) {
    RenderSource src;
    if (sourceOf(imageHandle(image & 0x3FFF), &src)) renderCopy(x, y, src, (image & kMirror) != 0);
}

void drawImageRotated(int x, int y, float scale, float angle, int number) {
    RenderSource src;
    if (sourceOf(imageHandle(number), &src)) renderRotated(x, y, scale, angle, src);
}

void captureScreen() {
    int32_t handle = imageTable[kCaptureImage];
    if (!liveHandle(handle) || handleW[handle] != kScreenW || handleH[handle] != kScreenH) return;
    PixelWords& pixels = storePixels[handleStore[handle]];
    const uint32_t* fb = kitFramebuffer();
    for (int i = 0; i < kScreenW * kScreenH; ++i) pixels[i] = 0xFF000000u | fb[i];
}

// --- Loading -------------------------------------------------------------

void setImageFolder(const std::string& folder) { imageFolder = folder; }

std::string sheetPath(int sheet) {
    if (!sheetHasFile(sheet)) return "";
    char name[32];
    std::snprintf(name, sizeof name, "dat/ch%02d.dat", sheet);
    if (imageFolder.empty()) return gameFilePath(name);
    return imageFolder + "/" + name;
}

void setLoadingHooks(LoadingBackgroundHook background, LoadingRefreshHook refresh) {
    backgroundHook = background;
    refreshHook = refresh;
}

namespace {

// The file is a plain PNG only while it is read: the PNG signature goes in
// before and the marker back after, whatever the file began with. False
// when the file cannot be read.
bool readMarkedSheet(const std::string& path, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (path.empty()) return false;
    // An installed game's content is read-only: the swap happens in memory.
    const bool swapOnDisk = gameContentWritable();
    struct stat info;
    if (swapOnDisk && stat(path.c_str(), &info) == 0) chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IWUSR);

    bool signatureWritten = !swapOnDisk || writeFileStart(path, kPngSignatureStart);
    // Decode the bytes the file holds now. The start is taken from what we
    // just wrote rather than read back, so another copy of the game loading
    // the same file at the same moment cannot hand us its marker.
    bool read = readWholeFile(path, kMaxFileBytes, bytes);
    if (read && signatureWritten && bytes->size() >= 4) std::memcpy(bytes->data(), kPngSignatureStart, 4);
    if (swapOnDisk) writeFileStart(path, kImageMarker);
    return read;
}

int32_t adoptDecoded(DecodedPicture* picture) {
    if (!picture->ok) return -1;
    return adoptPixels(std::move(picture->pixels), picture->w, picture->h, picture->partialAlpha);
}

}  // namespace

int32_t loadMarkedImage(int sheet) {
    std::vector<uint8_t> bytes;
    if (!readMarkedSheet(sheetPath(sheet), &bytes)) return -1;
    DecodedPicture picture;
    decodePng(bytes, &picture);
    return adoptDecoded(&picture);
}

int spriteCutCount() {
    int count = 0;
    for (const CutRun& run : kSpriteCuts) count += run.last - run.first + 1;
    return count;
}

void loadImageCatalogue() {
    // A fresh table: pictures of an earlier load are freed, not piled up.
    resetImageCatalogue();

    sheetHandle[kLoadingSheet] = loadMarkedImage(kLoadingSheet);
    drawImageHandle(0, 0, sheetHandle[kLoadingSheet]);
    if (backgroundHook) backgroundHook(sheetHandle[kLoadingSheet]);
    refreshLoading();

    // The files are read in turn; their decoding, the bulk of the start-up,
    // is shared out over the cores. Each sheet still takes its place and
    // refreshes the loading screen in the table's order.
    constexpr int kCount = static_cast<int>(std::size(kCatalogueSheets));
    std::vector<uint8_t> files[kCount];
    for (int i = 0; i < kCount; ++i) readMarkedSheet(sheetPath(kCatalogueSheets[i]), &files[i]);
    DecodedPicture decoded[kCount];
    decodePngsInOrder(files, decoded, kCount, decodeHelperCount(), [&](int i) {
        sheetHandle[kCatalogueSheets[i]] = adoptDecoded(&decoded[i]);
        std::vector<uint8_t>().swap(files[i]);
        refreshLoading();
    });

    // Small font: 16x16 cells in three rows from y = 16.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 16; ++col) cut(176 + 16 * row + col, 1, 16 * col, 16 + 16 * row, 16, 16);
    // Large font: 24x32 cells in two rows from y = 320.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 14; ++col) cut(224 + 14 * row + col, 1, 24 * col, 320 + 32 * row, 24, 32);
    for (const CutRun& run : kSpriteCuts) {
        for (int n = run.first; n <= run.last; ++n) {
            int i = n - run.first;
            cut(n, run.sheet, run.x + i * run.xStep, run.y + i * run.yStep, run.w, run.h);
        }
    }
    // Map tiles: 8x8 grids of 64x64 cells on sheets 11 and 12.
    for (int s = 0; s < 2; ++s)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) cut(1536 + 64 * s + 8 * row + col, 11 + s, 64 * col, 64 * row, 64, 64);

    deleteImage(sheetHandle[kLoadingSheet]);

    PixelWords black(static_cast<size_t>(kScreenW) * kScreenH, 0xFF000000u);
    imageTable[kCaptureImage] = adoptPixels(std::move(black), kScreenW, kScreenH, false);
}

void resetImageCatalogue() {
    for (int s = 0; s < kMaxStores; ++s) {
        storeLive[s] = false;
        PixelWords().swap(storePixels[s]);
    }
    nextHandle = 1;
    for (int32_t& e : imageTable) e = 0;
    for (int32_t& h : sheetHandle) h = -1;
}
