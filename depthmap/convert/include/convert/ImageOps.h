// Orientation and copies of the decoded colour images (8-bit, B G R).
#pragma once

#include <opencv2/core/core_c.h>

#include <cstddef>
#include <cstdint>

namespace android {

// Rotation types: the photo's orientation in degrees divided by 90.
enum RotationType { kRotate0 = 0, kRotate90 = 1, kRotate180 = 2, kRotate270 = 3 };

// A new image (the source stays the caller's), or null for a null image.
// Type 2: turned by 180 degrees. Other types: the transpose, then for type 1
// flipped around the horizontal axis (90 degrees counter-clockwise) and for
// type 3 around the vertical axis (90 degrees clockwise); type 0 stays the
// plain transpose.
IplImage* rotate_image(IplImage* image, int type);

// `image`'s pixels as R, G, B into bytes 0, 1, 2 of 4-byte pixels, rows packed
// at 4 x width bytes; byte 3 of each pixel is left as it was.
void copyFromIplImgToRGBA(IplImage* image, uint8_t* rgba);

}  // namespace android

namespace depthmap {

// Nearest-neighbour resample of a width x height map to outWidth x outHeight:
// target row i takes source row int(i x (height / outHeight)), column k takes
// int(k x (width / outWidth)) (single precision), clamped to the last.
void ResampleNearest(const uint16_t* source, int width, int height, uint16_t* target, int outWidth, int outHeight);

// Turns width x height samples by 180 degrees for rotation types 2 and 3 (the
// order of the samples reversed); types 0 and 1 leave them. Returns 0.
template <typename Sample>
int TurnSamples(Sample* samples, uint32_t rotationType, int width, int height) {
  if (rotationType != android::kRotate180 && rotationType != android::kRotate270) return 0;
  if (!samples || width <= 0 || height <= 0) return 0;
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count / 2; ++i) {
    const Sample t = samples[i];
    samples[i] = samples[count - 1 - i];
    samples[count - 1 - i] = t;
  }
  return 0;
}

}  // namespace depthmap
