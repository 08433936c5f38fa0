// Memory decode of outside bytes: JPEG through libjpeg-turbo over the memory
// stream, anything else through OpenCV's readers. The last byte picks the
// load flags so every colour path is reached.
#include <cstddef>
#include <cstdint>

#include "humanseg/imagecodec/MemImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const int kFlags[] = {-1, 0, 1, 2, 4, 6};
  const int iscolor = size ? kFlags[data[size - 1] % 6] : 1;
  IplImage* image = cvLoadImageFromMem(reinterpret_cast<const char*>(data), static_cast<int>(size), iscolor);
  if (image) cvReleaseImage(&image);
  return 0;
}
