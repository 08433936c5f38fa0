#include <cstring>
#include <mutex>
#include <vector>

#include "humanseg/glconvert/YUV2RGB.h"

unsigned char* GLColorConverter::convertToRGBA(unsigned char* nv21, int width, int height,
                                               WarningRegion region) {
  // Never deleted: the caller keeps reading the returned pixels. The list
  // keeps every converter reachable for the life of the process.
  static std::mutex lock;
  static auto* converters = new std::vector<YUV2RGB*>;
  auto* converter = new YUV2RGB();
  {
    std::lock_guard<std::mutex> guard(lock);
    converters->push_back(converter);
  }
  converter->createGPUEnvironment();
  unsigned char mask[4];
  std::memset(mask, 255, sizeof mask);
  return converter->convertToRGBA(width, height, nv21, 2, 2, mask, region);
}
