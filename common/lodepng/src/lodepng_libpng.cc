/*
 * Carries out the lodepng calls with libpng's simplified png_image API. The file decoder reads the
 * whole file into memory and passes it to the memory decoder, which checks the header's dimensions
 * before it allocates pixels. The encoder applies the same size limits and lets libpng write the
 * file. Failures come back as Error values, which lodepng_error_text turns into words.
 */
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "lodepng.h"

namespace {

enum Error : unsigned {
  kOk = 0,
  kNullArgument = 48,
  kNotDecodable = 57,
  kTooLarge = 63,
  kCannotRead = 78,
  kCannotWrite = 79,
  kOutOfMemory = 83,
  kEmptyPicture = 93,
};

// 64 x 2^20 = 67,108,864 pixels, so 8192 x 8192 is just accepted. At 4 bytes a pixel, a decoded
// block stays within 256 MiB.
constexpr size_t kMaxPixels = size_t(64) << 20;

struct ImageCloser {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

extern "C" unsigned lodepng_decode32(unsigned char** out, unsigned* width, unsigned* height,
                                     const unsigned char* in, size_t insize) {
  if (!out || !width || !height) return kNullArgument;
  *out = nullptr;
  *width = *height = 0;
  if (!in) return kNullArgument;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, in, insize)) return kNotDecodable;
  // Guards the read state libpng hangs on `image`, not the struct itself, which is on the stack.
  // Each early return below frees that state.
  std::unique_ptr<png_image, ImageCloser> reading(&image);
  if (image.width == 0 || image.height == 0) return kEmptyPicture;
  if (size_t(image.width) * image.height > kMaxPixels) return kTooLarge;
  // Asks libpng to convert whatever the PNG holds to 8-bit RGBA. It must be set before
  // PNG_IMAGE_SIZE, which depends on the format: 5 x 3 pixels give 60 bytes.
  image.format = PNG_FORMAT_RGBA;
  const size_t bytes = PNG_IMAGE_SIZE(image);
  auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
  if (!pixels) return kOutOfMemory;
  if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
    std::free(pixels);
    return kNotDecodable;
  }
  // A finished read has already cleaned up libpng's state, so the guard is dropped. The pixels now
  // pass to the caller.
  reading.release();
  *out = pixels;
  *width = image.width;
  *height = image.height;
  return kOk;
}

extern "C" unsigned lodepng_decode32_file(unsigned char** out, unsigned* width, unsigned* height,
                                          const char* filename) {
  // The outputs are cleared here too, since a file that cannot be opened returns before
  // lodepng_decode32 runs.
  if (!out || !width || !height) return kNullArgument;
  *out = nullptr;
  *width = *height = 0;
  if (!filename) return kNullArgument;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(filename, "rb"), &std::fclose);
  if (!file) return kCannotRead;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart, so a
  // partial read is not decoded.
  if (std::ferror(file.get())) return kCannotRead;
  return lodepng_decode32(out, width, height, bytes.data(), bytes.size());
}

extern "C" unsigned lodepng_encode32_file(const char* filename, const unsigned char* image,
                                          unsigned width, unsigned height) {
  if (!filename || !image) return kNullArgument;
  if (width == 0 || height == 0) return kEmptyPicture;
  if (size_t(width) * height > kMaxPixels) return kTooLarge;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = PNG_FORMAT_RGBA;
  // The first 0 turns off conversion to 8 bits, as the input already is; the second is the row
  // stride, meaning rows packed at width x 4 bytes, top first.
  const int ok = png_image_write_to_file(&png, filename, 0, image, 0, nullptr);
  png_image_free(&png);
  return ok ? kOk : kCannotWrite;
}

extern "C" const char* lodepng_error_text(unsigned code) {
  switch (code) {
    case kOk: return "no error";
    case kNullArgument: return "a required pointer is null";
    case kNotDecodable: return "the data is not a decodable PNG";
    case kTooLarge: return "the picture is too large";
    case kCannotRead: return "failed to open file for reading";
    case kCannotWrite: return "failed to write the file";
    case kOutOfMemory: return "memory allocation failed";
    case kEmptyPicture: return "the picture has no pixels";
    default: return "unknown error code";
  }
}
