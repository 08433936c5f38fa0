// Memory decode of outside bytes: JPEG through libjpeg-turbo over the memory
// stream, anything else through OpenCV's readers. The last byte picks the
// load flags so every colour path is reached.
//
// Cases stay small: a JPEG whose header announces more than a megapixel is
// skipped (decoding it takes milliseconds; the refusal of huge images has unit
// tests), and the test runs OpenCV's readers with OPENCV_IO_MAX_IMAGE_PIXELS
// at the same megapixel. Radiance HDR bytes are skipped too: OpenCV decodes
// them through a temporary file, and a broken header then costs tens of
// milliseconds; that reader is OpenCV's, reached like any other.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "humanseg/imagecodec/JpegMemCodec.h"
#include "humanseg/imagecodec/MemImageCodec.h"

namespace {
constexpr long long kMaxFuzzPixels = 1 << 20;

// The signature OpenCV's Radiance HDR reader claims ("#?RGBE", "#?RADIANCE").
bool IsRadiance(const uint8_t* data, size_t size) { return size >= 2 && std::memcmp(data, "#?", 2) == 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20) || IsRadiance(data, size)) return 0;
  int width = 0, height = 0;
  if (humanseg::ReadJpegSize(data, size, &width, &height) && static_cast<long long>(width) * height > kMaxFuzzPixels)
    return 0;
  static const int kFlags[] = {-1, 0, 1, 2, 4, 6};
  const int iscolor = size ? kFlags[data[size - 1] % 6] : 1;
  IplImage* image = cvLoadImageFromMem(reinterpret_cast<const char*>(data), static_cast<int>(size), iscolor);
  if (image) cvReleaseImage(&image);
  return 0;
}
