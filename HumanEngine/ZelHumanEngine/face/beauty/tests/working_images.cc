/*
 * Prepares what a face filter test works on: a face record made from a synthetic face, and a
 * filter set loaded with the source and current images of a converted frame. Convert has to
 * succeed before the pixel accessors are used, because they read the current image it leaves in
 * gpu, and beauty stays null until then.
 */
#include "working_images.h"

namespace beauty_testing {

FACE_INFO_t FaceRecord(const hp_testing::SyntheticFace& face) {
  FACE_INFO_t info = hp_testing::ToFaceInfo(face);
  // With centre row 100, half height 40 and chin row 150 the top is 60 and the height 90.
  info.faceRect = {face.spec.centreX - face.halfWidth, face.spec.centreY - face.halfHeight, 2 * face.halfWidth,
                   face.chinRow - (face.spec.centreY - face.halfHeight), 0.0f};
  info.slimmerRatio = 1.0f;
  return info;
}

::testing::AssertionResult WorkingImages::Convert(hp_testing::Nv21Frame& frame, FACE_INFO_t* info) {
  int stride = 0;
  if (gpu.Init(frame.width(), frame.height(), frame.width(), frame.height(), &stride, true) != 0) {
    return ::testing::AssertionFailure() << "Init";
  }
  if (gpu.LoadPreviewFrameBuffer(frame.data()) != 0) {
    return ::testing::AssertionFailure() << "LoadPreviewFrameBuffer";
  }
  if (gpu.ConvertYUV() != 0) return ::testing::AssertionFailure() << "ConvertYUV";
  if (gpu.DoFaceWhitening(info, 1, 0, 0, BEAUTYSHOT_EFFECT_TEETH_WHITENING) != 0) {
    return ::testing::AssertionFailure() << "DoFaceWhitening";
  }
  beauty = std::make_unique<CFaceBeauty>(frame.width(), frame.height());
  beauty->UpdateGPUData(gpu.GetSrcImage()->GetData(), gpu.GetCurrentImage()->GetData(), stride);
  return ::testing::AssertionSuccess();
}

std::vector<unsigned char> WorkingImages::Hsi() {
  android::SEGLImage& image = *gpu.GetCurrentImage();
  return std::vector<unsigned char>(image.GetData(), image.GetData() + image.GetSize());
}

const unsigned char* WorkingImages::At(const std::vector<unsigned char>& hsi, int x, int y) {
  // The stride counts pixels, so it is scaled by the 4 bytes of a pixel together with x.
  return hsi.data() + (size_t(y) * gpu.GetCurrentImage()->GetStride() + x) * 4;
}

const unsigned char* WorkingImages::Current(int x, int y) {
  return gpu.GetCurrentImage()->GetData() + (size_t(y) * gpu.GetCurrentImage()->GetStride() + x) * 4;
}

}  // namespace beauty_testing
