/*
 * Turns decoded images, spreads their three colour channels over 4-byte pixels and resamples
 * 16-bit maps. The image work runs through OpenCV matrix headers laid over existing memory, so
 * results land directly in the new image or the caller's buffer. Exceptions from a rotation end in
 * rotate_image, which answers null.
 */
#include "convert/ImageOps.h"

#include <opencv2/core.hpp>
#include <ownedimage/OwnedImage.h>

#include <algorithm>
#include <exception>

namespace android {

namespace {

IplImage* Rotated(IplImage* image, int type) {
  const cv::Mat source = cv::cvarrToMat(image);
  const bool turn = type == kRotate180;
  ownedimage::OwnedImage rotated(
      ownedimage::CreateImage(turn ? cvSize(image->width, image->height) : cvSize(image->height, image->width),
                              image->depth, image->nChannels));
  // The header already has the result's size and type, so OpenCV writes into the new image instead
  // of allocating another buffer.
  cv::Mat target = cv::cvarrToMat(rotated.get());
  if (turn) {
    cv::flip(source, target, -1);
  } else {
    cv::transpose(source, target);
    if (type == kRotate90) cv::flip(target, target, 0);
    if (type == kRotate270) cv::flip(target, target, 1);
  }
  return rotated.release();
}

}  // namespace

IplImage* rotate_image(IplImage* image, int type) {
  if (!image) return nullptr;
  try {
    return Rotated(image, type);
  } catch (const std::exception&) {
    return nullptr;  // OpenCV could not allocate the rotated image
  }
}

void copyFromIplImgToRGBA(IplImage* image, uint8_t* rgba) {
  if (!image || !rgba || image->nChannels != 3 || image->depth != IPL_DEPTH_8U) return;
  // Blue, green, red into red, green, blue; the fourth byte stays as it was.
  const cv::Mat source = cv::cvarrToMat(image);
  // No step is given, so rows are packed; the caller's buffer must hold 4 x width x height bytes.
  cv::Mat target(image->height, image->width, CV_8UC4, rgba);
  constexpr int kChannelPairs[] = {2, 0, 1, 1, 0, 2};
  cv::mixChannels(&source, 1, &target, 1, kChannelPairs, 3);
}

}  // namespace android

namespace depthmap {

void ResampleNearest(const uint16_t* source, int width, int height, uint16_t* target, int outWidth, int outHeight) {
  const float rowStep = float(height) / float(outHeight), colStep = float(width) / float(outWidth);
  for (int i = 0; i < outHeight; ++i) {
    // Going from 3 rows to 6, the step is 0.5 and the rows taken are 0, 0, 1, 1, 2, 2. The minimum
    // keeps a product rounded up in single precision inside the source.
    const int row = std::min(int(float(i) * rowStep), height - 1);
    for (int k = 0; k < outWidth; ++k)
      target[size_t(i) * outWidth + k] = source[size_t(row) * width + std::min(int(float(k) * colStep), width - 1)];
  }
}

}  // namespace depthmap
