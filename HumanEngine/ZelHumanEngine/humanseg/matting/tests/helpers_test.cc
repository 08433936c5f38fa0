// The image helpers on images whose rows are padded (odd widths).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

TEST(ImageHelpers, TheKeywordIsKeptAsGiven) {
  // The guard is declared first and so destroyed last: the matting globals go back to their saved
  // values after the MattingOA is gone.
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  MattingOA oa(64, 48, &faces.meta);
  EXPECT_EQ(oa.keyword(), "");
  oa.AssignOutFileKeyWord("front_0042");
  EXPECT_EQ(oa.keyword(), "front_0042");
  // A null keyword has to clear the stored one, not leave front_0042 in place.
  oa.AssignOutFileKeyWord(nullptr);
  EXPECT_EQ(oa.keyword(), "");
}

TEST(ImageHelpers, PaddedRowsAreAddressedThroughTheirStride) {
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  // An odd width is what forces padding: 599 grey bytes round up to a row step of 600, and 3 x 599
  // = 1797 colour bytes to 1800.
  const int w = 599, h = 300;
  MattingOA oa(w, h, &faces.meta);
  IplImage* grey = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 1);
  // The marking below writes at index 599 of each row, which is a spare byte only while the step
  // is 600.
  ASSERT_EQ(grey->widthStep, 600);
  cvSet(grey, cvScalar(7));
  // Mark the padding byte of every row: no helper may touch it.
  for (int y = 0; y < h; ++y) grey->imageData[y * grey->widthStep + w] = 99;
  // The two calls are checked together: inverting 7 gives 255 - 7 = 248, the value the second call
  // looks for and replaces with 3. The last real column reads 3 only if both calls reached it, and
  // a padding byte that was inverted would read 156 instead of 99.
  oa.BWChange(grey);
  oa.AssiMaskValue(grey, 248, 3);
  for (int y = 0; y < h; ++y) {
    ASSERT_EQ(static_cast<unsigned char>(grey->imageData[y * grey->widthStep + w]), 99) << y;
    ASSERT_EQ(static_cast<unsigned char>(grey->imageData[y * grey->widthStep + w - 1]), 3) << y;
  }
  IplImage* colour = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 3);
  cvSet(colour, cvScalar(100, 100, 100));
  cvSet(grey, cvScalar(255));
  // The one zero in the mask sits in the last pixel, where a wrong stride is furthest off: 299 x
  // 600 + 598 = 179998, against 299 x 599 + 598 = 179699 for rows taken as packed.
  grey->imageData[(h - 1) * grey->widthStep + (w - 1)] = 0;
  oa.ChangeImageByMask(colour, grey);
  const unsigned char* last = reinterpret_cast<unsigned char*>(colour->imageData) +
                              (h - 1) * colour->widthStep + 3 * (w - 1);
  EXPECT_EQ(last[0], 190);  // 0.1 * 100 + 180
  EXPECT_EQ(static_cast<unsigned char>(colour->imageData[0]), 100);
  // The alpha map is packed at w bytes per row while the colour image steps by widthStep, so the
  // helper has to index the two differently.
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
  // getTopXY is given no mask of its own, so the working mask has to be set before it is called.
  ASSERT_TRUE(oa.SetInputs(mask.data(), &ipl));
  // Starting at -1, which no answer here can be, shows up an output that was never written.
  int cx = -1, cy = -1, x0 = -1, x1 = -1;
  // The right end is one past the last foreground column: the block covers 200 to 259, so x1 is
  // 260 and the centre (200 + 260) / 2 = 230.
  oa.getTopXY(cx, cy, x0, x1, w, h, 0, 128);
  EXPECT_EQ(cy, 40);
  EXPECT_EQ(x0, 200);
  EXPECT_EQ(x1, 260);
  EXPECT_EQ(cx, 230);
}

// The half-ellipse formulas of the head fit, with their integer divisions;
// past the ellipse's end (1 - q below 0) they answer the end, not a root of
// a negative number, and an axis of 0 answers without dividing by it.
TEST(ImageHelpers, EllipseFormulas) {
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  MattingOA oa(64, 64, &faces.meta);
  struct YCase {
    int x, a, b, want;
  };
  // q = (x * x / a) / a: 0 up to x = 9 (81 / 10 / 10), 1 at x = 10.
  const YCase ys[] = {{0, 10, 20, 20}, {9, 10, 20, 20}, {10, 10, 20, 0}, {15, 10, 20, 0}, {5, 0, 20, 0}};
  for (const YCase& k : ys) EXPECT_EQ(oa.getY_Ellipse(k.x, k.a, k.b), k.want) << k.x << " " << k.a;
  struct XCase {
    int y, a, b, xc, yc, want;
  };
  // Centre (100, 50), a = 30, b = 20: 10 rows off q = 100 / 20 = 5, 1 - 5 / 20 = 0.75,
  // 30 x 0.866 = 25.98.
  const XCase xs[] = {{50, 30, 20, 100, 50, 130}, {60, 30, 20, 100, 50, 125}, {40, 30, 20, 100, 50, 125},
                      {70, 30, 20, 100, 50, 100}, {80, 30, 20, 100, 50, 100}, {60, 30, 0, 100, 50, 100}};
  // Row 40 mirrors row 60 because the offset is squared. Row 70 is the end itself: 400 / 20 = 20
  // and 1 - 20 / 20 = 0, which leaves the centre column 100.
  for (const XCase& k : xs) EXPECT_EQ(oa.getX_Ellipse(k.y, k.a, k.b, k.xc, k.yc), k.want) << k.y << " " << k.b;
  // Relative form: 30 x sqrt(1 - 100 / 400).
  EXPECT_EQ(oa.getX_Ellipse(60, 30, 20, 50), 25);
  EXPECT_EQ(oa.getX_Ellipse(50, 30, 20, 50), 30);
  // 25 rows off, 625 / 20 = 31 and 1 - 31 / 20 is negative, so the end is answered, which is 0
  // without a centre to add.
  EXPECT_EQ(oa.getX_Ellipse(75, 30, 20, 50), 0);
  EXPECT_EQ(oa.getX_Ellipse(60, 30, 0, 50), 0);
}

TEST(ImageHelpers, PixelCopiesAndAMaskByAnother) {
  TuningGuard guard;
  FaceList faces(FaceRows{300, 150, 200, 250, 60});
  MattingOA oa(64, 64, &faces.meta);
  // The source is one column narrower than the target, so target column 5 has no source pixel and
  // must keep its 9.
  IplImage* src = cvCreateImage(cvSize(5, 4), IPL_DEPTH_8U, 1);
  IplImage* dst = cvCreateImage(cvSize(6, 4), IPL_DEPTH_8U, 1);
  cvSet(src, cvScalar(0));
  cvSet(dst, cvScalar(9));
  src->imageData[2 * src->widthStep + 3] = 7;
  src->imageData[0] = 7;
  oa.AssiMaskValueByAnoMask(src, dst, 7, 200);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool marked = (x == 3 && y == 2) || (x == 0 && y == 0);
      EXPECT_EQ(static_cast<unsigned char>(dst->imageData[y * dst->widthStep + x]), marked ? 200 : 9) << x << "," << y;
    }

  IplImage* colour = cvCreateImage(cvSize(5, 4), IPL_DEPTH_8U, 3);
  cvSet(colour, cvScalar(1, 1, 1));
  unsigned char value[3] = {10, 20, 30};
  oa.assignImgAPixel(colour, 2, 1, value, 3);
  // Without a bounds check this would start at byte 3 x 5 = 15 of a 16-byte row, and spill into
  // the first pixel of row 2, which the loop below compares.
  oa.assignImgAPixel(colour, 5, 1, value, 3);   // right of the image
  oa.assignImgAPixel(colour, 0, -1, value, 3);  // above it
  // Row 1, column 2: one row step plus 2 x 3 bytes.
  const unsigned char* p = reinterpret_cast<unsigned char*>(colour->imageData) + colour->widthStep + 6;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[2], 30);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      if (x != 2 || y != 1) {
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(colour->imageData[y * colour->widthStep + 3 * x + c], 1) << "no other pixel changes";
      }

  unsigned char from[4] = {1, 2, 3, 4}, to[4] = {0, 0, 0, 0};
  // A length of 0 copies nothing, and a length of 3 must stop before the fourth byte.
  oa.carrcopy(from, to, 0);
  EXPECT_EQ(to[0], 0);
  oa.carrcopy(from, to, 3);
  EXPECT_EQ(to[2], 3);
  EXPECT_EQ(to[3], 0);
  // The 77 fill makes a byte that was not copied differ from the alpha map, unless the map holds
  // 77 there too.
  std::vector<unsigned char> out(64 * 64, 77);
  oa.ChangeInputMaskByAlpha(out.data());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), oa.alphaMap()));
  cvReleaseImage(&src);
  cvReleaseImage(&dst);
  cvReleaseImage(&colour);
}

}  // namespace
