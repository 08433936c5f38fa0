// Memory decode of outside bytes: JPEG through libjpeg-turbo over the memory
// stream, anything else through OpenCV's readers. The last byte picks the
// load flags so every colour path is reached.
//
// Cases stay small: a picture whose header announces more than a megapixel
// is skipped (decoding it takes milliseconds; the pixel budget has unit
// tests), and the test runs OpenCV's readers with OPENCV_IO_MAX_IMAGE_PIXELS
// at the same megapixel. Formats whose size is not read from the header
// (Radiance HDR among them) are refused before any reader runs.
#include <cstddef>
#include <cstdint>

#include "humanseg/imagecodec/MemImageCodec.h"
#include "humanseg/imagecodec/PictureSize.h"

namespace {
constexpr long long kMaxFuzzPixels = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  int width = 0, height = 0;
  if (humanseg::ReadPictureSize(data, size, &width, &height) && static_cast<long long>(width) * height > kMaxFuzzPixels)
    return 0;
  static const int kFlags[] = {-1, 0, 1, 2, 4, 6};
  const int iscolor = size ? kFlags[data[size - 1] % 6] : 1;
  IplImage* image = cvLoadImageFromMem(reinterpret_cast<const char*>(data), static_cast<int>(size), iscolor);
  if (image) cvReleaseImage(&image);
  return 0;
}
