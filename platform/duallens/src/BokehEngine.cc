/*
 * Renders a decoded DualLens photo as three blurred images or three strength maps, with a small
 * preview. The setters only store the mode, curve and focus; start reads them, works on a 1280 x
 * 720 copy of the photo and leaves pointers to the engine's own buffers in mData, which
 * getCloudShowData hands out. The DualLens is borrowed, so it must outlive every start call.
 */
#include "duallens/BokehEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "duallens/DualLens.h"

namespace android {

BokehEngine::BokehEngine(int width, int height, DualLens* dualLens)
    : mWidth(width), mHeight(height), mDualLens(dualLens) {}

BokehEngine::~BokehEngine() = default;

// InitData must have succeeded on the photo first, since nothing here decodes it. The sizes must
// be positive because start divides by them.
BokehEngine* BokehEngine::Initialize(int width, int height, DualLens* dualLens) {
  if (!dualLens || width <= 0 || height <= 0 || dualLens->mainRgba().empty()) return nullptr;
  return new (std::nothrow) BokehEngine(width, height, dualLens);
}

void BokehEngine::triggerCloudShow(int mode) { mMode = mode; }

void BokehEngine::setBokehCurve(int curve) { mCurve = curve; }

void BokehEngine::setFocus(int, int, int x, int y) {
  mFocusX = x;
  mFocusY = y;
}

int BokehEngine::start() {
  const int sourceWidth = mDualLens->getOriginalImageWidth(true);
  const int sourceHeight = mDualLens->getOriginalImageHeight(true);
  const std::vector<uint8_t>& source = mDualLens->mainRgba();
  if (source.empty()) return -1;
  cv::Mat photo;
  cv::resize(cv::Mat(sourceHeight, sourceWidth, CV_8UC4, const_cast<uint8_t*>(source.data())), photo, cv::Size(kImageWidth, kImageHeight),
             0, 0, cv::INTER_AREA);
  cv::Mat grey;
  cv::cvtColor(photo, grey, cv::COLOR_RGBA2GRAY);

  // The focus point in the output size, the middle when none was set.
  const bool chosen = mFocusX < 0 || mFocusY < 0;
  const int focusX = chosen ? mWidth / 2 : std::min(mFocusX, mWidth - 1);
  const int focusY = chosen ? mHeight / 2 : std::min(mFocusY, mHeight - 1);
  // Maps the focus point from the output size to the 1280 x 720 copy: at 1910 x 1080 the middle
  // (955, 540) lands on (640, 360).
  const int focusGrey = grey.at<uint8_t>(focusY * kImageHeight / mHeight, focusX * kImageWidth / mWidth);
  cv::Mat distance;
  cv::absdiff(grey, cv::Scalar(focusGrey), distance);

  // The curve is the caller's: its magnitude in 64 bits, where INT_MIN has one.
  const int strength = 1 + static_cast<int>(std::abs(static_cast<int64_t>(mCurve)) % 8);
  for (int i = 0; i < 3; ++i) {
    if (mMode == 2) {
      mImages[i].resize(static_cast<size_t>(kImageWidth) * kImageHeight);
      cv::Mat map(kImageHeight, kImageWidth, CV_8UC1, mImages[i].data());
      // The map already has the right size and type, so convertTo writes straight into mImages[i].
      // Curve 3 gives strength 4: a grey distance of 10 becomes 40 in map 0 and 120 in map 2, and
      // larger products saturate at 255.
      distance.convertTo(map, CV_8U, strength * (i + 1));
      continue;
    }
    mImages[i].resize(static_cast<size_t>(kImageWidth) * kImageHeight * 4);
    cv::Mat out(kImageHeight, kImageWidth, CV_8UC4, mImages[i].data());
    cv::Mat blurred;
    // Odd, so the box is centred on its pixel; curve 3 gives kernels of 9, 17 and 25.
    const int kernel = 2 * (strength * (i + 1)) + 1;
    cv::blur(photo, blurred, cv::Size(kernel, kernel));
    cv::Mat weight;
    // A grey distance of 64 or more takes the fully blurred pixel, 32 an even mix and 0 the sharp
    // one.
    distance.convertTo(weight, CV_32F, 1.0 / 64);
    cv::min(weight, 1.0, weight);
    cv::Mat weight4;
    cv::cvtColor(weight, weight4, cv::COLOR_GRAY2RGBA);
    cv::Mat sharpF, blurF;
    photo.convertTo(sharpF, CV_32FC4);
    blurred.convertTo(blurF, CV_32FC4);
    cv::Mat mixed = sharpF + (blurF - sharpF).mul(weight4);
    mixed.convertTo(out, CV_8UC4);
  }
  mPreview.resize(static_cast<size_t>(kPreviewWidth) * kPreviewHeight * 4);
  cv::Mat preview(kPreviewHeight, kPreviewWidth, CV_8UC4, mPreview.data());
  cv::resize(photo, preview, preview.size(), 0, 0, cv::INTER_AREA);

  // Taken anew on each run, because resizing for another mode can move the buffers.
  for (int i = 0; i < 3; ++i) mData.images[i] = mImages[i].data();
  mData.preview = mPreview.data();
  mData.focusX = focusX;
  mData.focusY = focusY;
  mRendered = true;
  return 1;
}

CloudShowData* BokehEngine::getCloudShowData(int* a, int* b) {
  if (a) *a = mWidth;
  if (b) *b = mHeight;
  return mRendered ? &mData : nullptr;
}

}  // namespace android
