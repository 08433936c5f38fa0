// The dual-lens library's refocus renderer over one DualLens photo.
//
// A rendering in show mode 1 gives three refocused images of the engine's
// output size in RGBA (1280 x 720 x 4 bytes in this stand-in, whatever size
// it was made for) and a 640 x 360 RGBA preview; mode 2 gives three strength
// maps of 1280 x 720 bytes and a 640 x 360 RGBA preview. This stand-in blurs
// the photo by the distance of each pixel's brightness from the focus point's,
// scaled by the curve. Buffers stay the engine's until its next start.
#pragma once

#include <cstdint>
#include <vector>

namespace android {

class DualLens;

struct CloudShowData {
  unsigned char* images[3];
  unsigned char* preview;  // the image of index -1
  int focusX;
  int focusY;
};

class BokehEngine {
 public:
  static constexpr int kImageWidth = 1280;
  static constexpr int kImageHeight = 720;
  static constexpr int kPreviewWidth = 640;
  static constexpr int kPreviewHeight = 360;

  // A new engine for that output size, or null without a ready photo.
  static BokehEngine* Initialize(int width, int height, DualLens* dualLens);
  virtual ~BokehEngine();

  // 1: refocused images; 2: strength maps.
  void triggerCloudShow(int mode);
  void setBokehCurve(int curve);
  void setFocus(int unused1, int unused2, int x, int y);
  // Renders synchronously: above 0 on success.
  int start();
  // The last rendering, or null before one; `a` and `b` get the output size.
  CloudShowData* getCloudShowData(int* a, int* b);

 private:
  BokehEngine(int width, int height, DualLens* dualLens);

  int mWidth;
  int mHeight;
  DualLens* mDualLens;  // not owned
  int mMode = 1;
  int mCurve = 0;
  int mFocusX = -1;
  int mFocusY = -1;
  bool mRendered = false;
  std::vector<uint8_t> mImages[3];
  std::vector<uint8_t> mPreview;
  CloudShowData mData = {};
};

}  // namespace android
