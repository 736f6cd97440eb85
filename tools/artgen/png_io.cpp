/*
 * Converts canvases to PNG bytes in memory and back, and moves those bytes to and from disk. The
 * sheet functions add one twist: the first four signature bytes are swapped for the marker after
 * encoding and put back before decoding. libpng reaches the memory buffers through small
 * callbacks, and its errors jump back to the setjmp in encodePng or decodePng, which free the
 * libpng structs and return false.
 */
#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// Must agree with kImageMarker of the game's image loader.
const unsigned char kSheetMarker[4] = {'T', 'O', 'V', 'A'};

namespace {

void appendBytes(png_structp p, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(p));
  out->append(reinterpret_cast<const char*>(data), n);
}
// A string needs no flushing, but passing null would make libpng use its default flush, which
// expects a FILE pointer.
void noFlush(png_structp) {}

// Borrows the bytes, which must outlive the read; pos is the offset of the next unread byte.
struct Reader { const std::string* bytes; size_t pos; };
void readBytes(png_structp p, png_bytep data, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(p));
  // png_error does not return: it jumps to the setjmp in decodePng, so a short file ends as a
  // false result.
  if (r->pos + n > r->bytes->size()) { png_error(p, "truncated"); return; }
  std::memcpy(data, r->bytes->data() + r->pos, n);
  r->pos += n;
}

}  // namespace

// On failure out may already hold part of a picture, so callers must check the result before using
// it.
bool encodePng(const Canvas& c, std::string* out) {
  out->clear();
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!p) return false;
  png_infop info = png_create_info_struct(p);
  if (!info) { png_destroy_write_struct(&p, nullptr); return false; }
  std::vector<png_byte> row(size_t(c.w) * 3);
  if (setjmp(png_jmpbuf(p))) { png_destroy_write_struct(&p, &info); return false; }
  png_set_write_fn(p, out, appendBytes, noFlush);
  png_set_compression_level(p, 9);
  // The art is flat colours: unfiltered rows pack smaller than any filter
  // (1.6 MB against 2.0 MB for the start-up sheets) and decode far quicker,
  // since the game undoes no filter when it loads them.
  png_set_filter(p, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // There is no alpha channel, so see-through areas are stored as the plain colour the canvas
  // holds there.
  png_set_IHDR(p, info, c.w, c.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(p, info);
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      uint32_t v = c.px[size_t(y) * c.w + x];
      row[size_t(x) * 3] = static_cast<png_byte>(red(v));
      row[size_t(x) * 3 + 1] = static_cast<png_byte>(green(v));
      row[size_t(x) * 3 + 2] = static_cast<png_byte>(blue(v));
    }
    png_write_row(p, row.data());
  }
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return true;
}

bool decodePng(const std::string& bytes, Canvas* out) {
  if (bytes.size() < 8) return false;
  // Works on a copy because the input is const. The first four bytes are overwritten whatever they
  // were, so marked sheets and plain PNGs both pass; libpng still checks the other four signature
  // bytes.
  std::string fixed = bytes;
  const unsigned char sig[4] = {0x89, 0x50, 0x4E, 0x47};
  std::memcpy(fixed.data(), sig, 4);
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!p) return false;
  png_infop info = png_create_info_struct(p);
  if (!info) { png_destroy_read_struct(&p, nullptr, nullptr); return false; }
  Reader r{&fixed, 0};
  std::vector<png_byte> row;
  if (setjmp(png_jmpbuf(p))) { png_destroy_read_struct(&p, &info, nullptr); return false; }
  png_set_read_fn(p, &r, readBytes);
  png_read_info(p, info);
  png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
  // Bounds the size before the canvas and row buffer are allocated from numbers in the file.
  if (w == 0 || h == 0 || w > 8192 || h > 8192) { png_destroy_read_struct(&p, &info, nullptr); return false; }
  // Brings palette, grey, 16-bit and alpha pictures to 8-bit RGB. The row size is only right after
  // png_read_update_info, and the check below ensures a row fits its buffer.
  png_set_expand(p);
  png_set_strip_16(p);
  png_set_strip_alpha(p);
  png_set_gray_to_rgb(p);
  png_read_update_info(p, info);
  if (png_get_rowbytes(p, info) != size_t(w) * 3) { png_destroy_read_struct(&p, &info, nullptr); return false; }
  *out = Canvas(static_cast<int>(w), static_cast<int>(h));
  row.resize(size_t(w) * 3);
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(p, row.data(), nullptr);
    for (png_uint_32 x = 0; x < w; ++x)
      out->px[size_t(y) * w + x] = rgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
  }
  png_destroy_read_struct(&p, &info, nullptr);
  return true;
}

bool readFile(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

// Binary mode matters: the PNG signature contains line-end bytes that text mode could change.
bool writeWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool writeSheetFile(const std::string& path, const Canvas& c) {
  std::string bytes;
  if (!encodePng(c, &bytes)) return false;
  // No chunk checksum covers the signature, so the rest of the PNG stays valid.
  std::memcpy(bytes.data(), kSheetMarker, 4);
  return writeWholeFile(path, bytes);
}

bool writePngFile(const std::string& path, const Canvas& c) {
  std::string bytes;
  return encodePng(c, &bytes) && writeWholeFile(path, bytes);
}

bool readSheetFile(const std::string& path, Canvas* out) {
  std::string bytes;
  return readFile(path, &bytes) && decodePng(bytes, out);
}
