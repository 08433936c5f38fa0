// The dual-lens library's photo object, as the gallery libraries use it: one
// dual-camera photo opened from its path, its main and secondary images, the
// cut-out objects and the joined image, and its hole-filled depth map.
//
// This stand-in makes everything from the photo's main JPEG: the main image
// is that JPEG decoded, the secondary image a half-size blurred copy, the one
// cut-out object the middle half of the main image, the joint image a JPEG of
// the asked rectangle of the main image, and the depth map (856 x 480, one
// byte a sample) the main image's brightness. Buffers handed out stay the
// object's until its next call of the same kind or its deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <utils/String8.h>

namespace android {

struct Point_t {
  int x;
  int y;
};

// What getImage hands out: 1 is width x height pixels of 4 bytes (R, G, B, A).
enum ReturnType { RETURN_TYPE_RGBA = 1 };

class DualLens {
 public:
  // Sizes of the stand-in's depth map.
  static constexpr int kDepthWidth = 856;
  static constexpr int kDepthHeight = 480;
  static constexpr int kDepthLength = 1;

  // A new object for the photo, or null when the file cannot be read.
  static DualLens* Create(const String8& path);
  static DualLens* Create_JointImg(const String8& path);
  virtual ~DualLens();

  // Decodes the photo: above 0 when its data is ready.
  int InitData();
  // Makes the secondary image: above 0 when ready.
  int start();

  int getOriginalImageWidth(bool mainImage) const;
  int getOriginalImageHeight(bool mainImage) const;
  // The image as RGBA pixels, or null before start or for another type.
  unsigned char* getImage(bool mainImage, ReturnType type);

  // The top-left and the bottom-right corner of cut-out object `index`
  // (only object 0 exists); null for any other index or before start.
  int* getObjectTop(int index);
  int* getObjectBottom(int index);

  // A JPEG of the main image inside (topLeft, bottomRight), clipped to the
  // image; null (length 0) when nothing of it lies inside.
  unsigned char* getJointImage(Point_t topLeft, Point_t bottomRight, int* length);

  // The hole-filled depth map and its width, height and bytes a sample;
  // null before InitData.
  unsigned char* getHoleFilledDepthMapInternal(int* width, int* height, int* length);

  // For the bokeh engine: the main image as RGBA and its size.
  const std::vector<uint8_t>& mainRgba() const { return mMain; }

 private:
  explicit DualLens(std::vector<uint8_t> file);

  std::vector<uint8_t> mFile;
  std::vector<uint8_t> mMain;  // RGBA
  int mMainWidth = 0;
  int mMainHeight = 0;
  std::vector<uint8_t> mSecondary;  // RGBA
  int mSecondaryWidth = 0;
  int mSecondaryHeight = 0;
  int mObjectTop[2] = {0, 0};
  int mObjectBottom[2] = {0, 0};
  std::vector<uint8_t> mJoint;
  std::vector<uint8_t> mDepth;
};

}  // namespace android
