// libpng reports errors by a long jump back into DecodeToBgra's reading
// step. Every frame that jump passes over (the memory reader, libpng's own)
// holds only plain data, and the step that sets the jump point keeps nothing
// in locals that it needs after the jump: so no destructor is skipped and no
// value is lost.
#include "png_bgra.h"

#include <png.h>
#include <setjmp.h>
#include <string.h>

#include "guidemid/midimage.h"
#include "guidemid/midsys.h"

namespace midpng {
namespace {

constexpr int kSignatureBytes = 8;

struct MemorySource {
  const uint8_t* at;
  const uint8_t* end;
};

// Copies the next count bytes; a request past the end of the data fails.
void ReadMemory(png_structp png, png_bytep destination, size_t count) {
  MemorySource* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (static_cast<size_t>(source->end - source->at) < count) png_error(png, "Read Error");
  memcpy(destination, source->at, count);
  source->at += count;
}

// libpng's default handlers print to stderr: errors jump back silently and
// warnings are dropped instead.
void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The whole picture read with palette, low-depth gray and tRNS expanded and
// 16-bit samples cut to 8. 1, or 0 after a long jump from any libpng error.
int ReadPicture(png_structp png, png_infop info, MemorySource* source) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_user_limits(png, kMidImageMaxSide, kMidImageMaxSide);
  png_set_read_fn(png, source, ReadMemory);
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16, nullptr);
  return 1;
}

// Rows of 1 to 4 bytes per pixel (gray, gray + alpha, RGB, RGBA) into B, G,
// R, A order; 0 where the picture has no alpha.
void CollectRows(png_bytepp rows, int32_t width, int32_t height, int channels, uint8_t* out) {
  for (int32_t y = 0; y < height; ++y) {
    const png_byte* row = rows[y];
    for (int32_t x = 0; x < width; ++x, row += channels, out += 4) {
      const bool grey = channels <= 2;
      out[0] = grey ? row[0] : row[2];
      out[1] = grey ? row[0] : row[1];
      out[2] = row[0];
      out[3] = channels == 2 ? row[1] : channels == 4 ? row[3] : 0;
    }
  }
}

}  // namespace

int32_t DecodeToBgra(const uint8_t* data, int32_t length, Bgra* out) {
  if (data == nullptr || length < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return 0;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return 0;
  }
  MemorySource source = {data, data + length};
  int32_t done = ReadPicture(png, info, &source);
  if (done) {
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_GRAY         ? 1
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                   : 0;
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    done = channels != 0 && png_get_bit_depth(png, info) == 8 && bytes > 0 && bytes <= INT32_MAX;
    uint8_t* pixels = done ? static_cast<uint8_t*>(MidSys_Malloc(static_cast<int32_t>(bytes))) : nullptr;
    done = pixels != nullptr;
    if (done) {
      CollectRows(png_get_rows(png, info), static_cast<int32_t>(width), static_cast<int32_t>(height), channels, pixels);
      out->width = static_cast<int32_t>(width);
      out->height = static_cast<int32_t>(height);
      out->hasAlpha = channels == 2 || channels == 4;
      out->pixels = pixels;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

}  // namespace midpng
