// The image helpers on images whose rows are padded (odd widths).
#include <gtest/gtest.h>

#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

TEST(ImageHelpers, PaddedRowsAreAddressedThroughTheirStride) {
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  const int w = 599, h = 300;
  MattingOA oa(w, h, &faces.meta);
  IplImage* grey = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  ASSERT_EQ(grey->widthStep, 600);
  cvSet(grey, cvScalar(7));
  // Mark the padding byte of every row: no helper may touch it.
  for (int y = 0; y < h; ++y) grey->imageData[y * grey->widthStep + w] = 99;
  oa.BWChange(grey);
  oa.AssiMaskValue(grey, 248, 3);
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(static_cast<unsigned char>(grey->imageData[y * grey->widthStep + w]), 99) << y;
    ASSERT_EQ(static_cast<unsigned char>(grey->imageData[y * grey->widthStep + w - 1]), 3) << y;
  }
  IplImage* colour = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 3);
  cvSet(colour, cvScalar(100, 100, 100));
  cvSet(grey, cvScalar(255));
  grey->imageData[(h - 1) * grey->widthStep + (w - 1)] = 0;
  oa.ChangeImageByMask(colour, grey);
  const unsigned char* last = reinterpret_cast<unsigned char*>(colour->imageData) +
                              (h - 1) * colour->widthStep + 3 * (w - 1);
  EXPECT_EQ(last[0], 190);  // 0.1 * 100 + 180
  EXPECT_EQ(static_cast<unsigned char>(colour->imageData[0]), 100);
  std::vector<unsigned char> alpha(w * h, 255);
  alpha[(h - 1) * w + (w - 1)] = 51;
  oa.ChangeImageByAlphaMask(colour, alpha.data());
  EXPECT_EQ(last[0], 38);  // 190 * 51 / 255
  cvReleaseImage(&colour);
  cvReleaseImage(&grey);
}

TEST(ImageHelpers, TopOfTheWorkingMask) {
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  const int w = 599, h = 300;
  MattingOA oa(w, h, &faces.meta);
  std::vector<unsigned char> mask(w * h, 0);
  for (int y = 40; y < h; ++y)
    for (int x = 200; x < 260; ++x) mask[y * w + x] = 255;
  cv::Mat frame(h, w, CV_8UC3, cv::Scalar(0, 0, 0));
  IplImage ipl = AsIpl(frame);
  ASSERT_TRUE(oa.SetInputs(mask.data(), &ipl));
  int cx = -1, cy = -1, x0 = -1, x1 = -1;
  oa.getTopXY(cx, cy, x0, x1, w, h, 0, 128);
  EXPECT_EQ(cy, 40);
  EXPECT_EQ(x0, 200);
  EXPECT_EQ(x1, 260);
  EXPECT_EQ(cx, 230);
}

}  // namespace
