#include <cstring>

#include "humanseg/glconvert/YUV2RGB.h"

unsigned char* GLColorConverter::convertToRGBA(unsigned char* nv21, int width, int height,
                                               WarningRegion region) {
  // Never deleted: the caller keeps reading the returned pixels.
  auto* converter = new YUV2RGB();
  converter->createGPUEnvironment();
  unsigned char mask[4];
  std::memset(mask, 255, sizeof mask);
  return converter->convertToRGBA(width, height, nv21, 2, 2, mask, region);
}
