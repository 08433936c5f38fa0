// The whole fusion: placement, body cut and compositing into the full-size
// main photo.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "align_fixture.h"
#include "humanseg/align/CImageAlign.h"

namespace {

std::vector<unsigned char> Pixels(IplImage* image) {
  return std::vector<unsigned char>(image->imageData, image->imageData + image->imageSize);
}

TEST(ImageFusion, OverlayOnlyCompositesTheFrontImageThroughTheScaledMask) {
  AlignScene scene(40, 30, 80, 60, 160, 120);
  cvSet(scene.frontImg, cvScalar(10, 200, 30), nullptr);
  cvSet(scene.fullImg, cvScalar(100, 100, 100), nullptr);
  scene.MaskRect(10, 5, 20, 20);
  scene.placement = {20, 10, 40, 30};
  scene.fullPlacement = {40, 20, 80, 60};
  scene.in.segMode = 2;
  CImageAlign align;
  ASSERT_EQ(align.ProcessImgFusion(&scene.in), 0);
  // Mask centre (front 20, 15) -> full (40 + 40, 20 + 30): fully front.
  const unsigned char* centre = scene.Full(80, 50);
  EXPECT_EQ(centre[0], 10);
  EXPECT_EQ(centre[1], 200);
  EXPECT_EQ(centre[2], 30);
  // Inside F but outside the mask, and outside F: main colour.
  for (auto [x, y] : {std::pair{42, 22}, std::pair{10, 10}, std::pair{150, 110}}) {
    const unsigned char* p = scene.Full(x, y);
    EXPECT_EQ(p[0], 100) << x << "," << y;
    EXPECT_EQ(p[1], 100) << x << "," << y;
  }
  EXPECT_EQ(scene.placement.y, 10) << "no body cut in mode 2";
}

// A placement no image can hold (its bytes overflow an image's int size)
// stops as cleanly as an empty one: nothing drawn, nothing kept.
TEST(ImageFusion, ZeroSizedOrOversizedPlacementStopsWithTheMainPhotoUntouched) {
  AlignScene scene(40, 30, 80, 60, 80, 60);
  cvSet(scene.fullImg, cvScalar(7, 8, 9), nullptr);
  scene.MaskRect(0, 0, 40, 30);
  const std::vector<unsigned char> before = Pixels(scene.fullImg);
  CImageAlign align;
  for (CvRect r : {CvRect{0, 0, 0, 30}, CvRect{0, 0, 40, -1}, CvRect{0, 0, 30000, 30000}}) {
    scene.placement = r;
    scene.fullPlacement = r;
    EXPECT_EQ(align.ProcessImgFusion(&scene.in), -1);
    EXPECT_EQ(Pixels(scene.fullImg), before);
  }
}

TEST(ImageFusion, PlacementReachingPastThePhotoIsClipped) {
  AlignScene scene(40, 30, 80, 60, 80, 60);
  cvSet(scene.frontImg, cvScalar(1, 2, 3), nullptr);
  scene.MaskRect(0, 0, 40, 30);
  scene.placement = {60, 45, 40, 30};
  scene.fullPlacement = scene.placement;
  scene.in.segMode = 2;
  CImageAlign align;
  ASSERT_EQ(align.ProcessImgFusion(&scene.in), 0);
  EXPECT_EQ(scene.Full(79, 59)[2], 3);
  EXPECT_EQ(scene.Full(59, 44)[2], 0);
}

// The free placement (no overlay) of a 10 x 10 mask square at front
// columns 20..29, rows 10..19 (main 40..58, 20..38: the main working image
// is twice the front) with one face record; the lighting and colour
// blending are skipped (segment mode 2), so the person is the black of the
// unlit front over a main image of grey 100.
std::vector<unsigned char> FreePlacement(int faceX, int faceWidth) {
  AlignScene scene(40, 30, 80, 60, 80, 60);
  scene.MaskRect(20, 10, 10, 10);
  scene.placement = {0, 0, 80, 60};
  scene.fullPlacement = scene.placement;
  scene.in.segMode = 2;
  scene.in.bOverlay = 0;
  std::vector<FACE_INFO_t> records(1);
  CFaceUtil::InitFaceInfo(&records[0]);
  records[0].faceRect = {faceX, 0, faceWidth, 10, 0.0f};
  face_frame_metadata_t faces{1, records.data(), 0};
  scene.in.pFaces = &faces;
  cvSet(scene.mainImg, cvScalar(100, 100, 100), nullptr);
  CImageAlign align;
  EXPECT_EQ(align.ProcessImgFusion(&scene.in), 0);
  return Pixels(scene.mainImg);
}

// The person goes to the side away from the faces: faces right of the main
// frame's centre put it at the left edge. A face record at the end of int is
// such a face, with no overflow in the sum.
TEST(ImageFusion, FreePlacementTakesFacesAtTheEndsOfIntAsFacesRightOfCentre) {
  const std::vector<unsigned char> right = FreePlacement(60, 10);
  const std::vector<unsigned char> untouched(right.size(), 100);
  EXPECT_NE(right, untouched);
  EXPECT_EQ(FreePlacement(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), right);
}

TEST(ImageFusion, FreePlacementPutsThePersonAwayFromTheFaces) {
  struct Case {
    const char* what;
    int faceX, faceWidth;
    int first, last;  // main columns the person covers
  };
  // Face centre against the main frame's centre 40 (the sum of
  // x + width / 2 - 40): right of it: from column 0; left of it: ending at
  // the last column, 80 - 18 - 1 = 61 on; on it: where the mask puts it.
  const Case cases[] = {
      {"a face right of centre", 60, 10, 0, 18},
      {"a face left of centre", 0, 10, 61, 79},
      {"a face on the centre", 35, 10, 40, 58},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<unsigned char> main = FreePlacement(k.faceX, k.faceWidth);
    for (int y : {19, 20, 38, 39})
      for (int x = 0; x < 80; ++x) {
        const bool person = y >= 20 && y <= 38 && x >= k.first && x <= k.last;
        const size_t at = (static_cast<size_t>(y) * 80 + x) * 3;
        ASSERT_EQ(main[at], person ? 0 : 100) << x << "," << y;
        ASSERT_EQ(main[at + 2], person ? 0 : 100) << x << "," << y;
      }
  }
}

struct CutCase {
  int chinY, faceHeight, placementW, placementH;
  int expectedShift;  // rows P moves down by; 0: no cut
};

class BodyCut : public ::testing::TestWithParam<CutCase> {};

// b = chin + k face heights (k 1.5 for a portrait placement, else 1.2);
// yb = b x P.height / front height; the placement moves down by P.height - yb.
TEST_P(BodyCut, MovesThePlacementByTheCutAndClearsTheMaskBelowIt) {
  const CutCase c = GetParam();
  AlignScene scene(40, 40, 200, 200, 200, 200);
  cvSet(scene.frontImg, cvScalar(50, 60, 70), nullptr);
  scene.MaskRect(0, 0, 40, 40);
  scene.face.landmarks[33].y = c.chinY;
  scene.SetFace(10, 5, 20, c.faceHeight);
  scene.placement = {10, 10, c.placementW, c.placementH};
  scene.fullPlacement = scene.placement;
  scene.in.segMode = 1;
  CImageAlign align;
  ASSERT_EQ(align.ProcessImgFusion(&scene.in), 0);
  EXPECT_EQ(scene.placement.y, 10 + c.expectedShift);
  EXPECT_EQ(scene.fullPlacement.y, 10 + c.expectedShift);
  const int cleared_front_rows = c.expectedShift * 40 / c.placementH;
  for (int y = 0; y < 40; ++y) EXPECT_EQ(scene.mask[y * 40 + 5], y < 40 - cleared_front_rows ? 255 : 0) << y;
  // The first pasted row is now at P.y; the row above it keeps the main colour.
  EXPECT_EQ(scene.Full(15, 10 + c.expectedShift)[0], 50);
  if (c.expectedShift) {
    EXPECT_EQ(scene.Full(15, 9 + c.expectedShift)[0], 0);
  }
}

// A caller's placement can be far taller than any photo: the cut follows the
// same rule, though the products of its height with rows overflow an int.
TEST(BodyCutOfATallPlacement, FollowsTheRuleWithoutOverflow) {
  AlignScene scene(40, 2000, 200, 200, 200, 200);
  scene.MaskRect(0, 0, 40, 2000);
  scene.face.landmarks[33].y = 1500;
  scene.SetFace(10, 5, 20, 200);
  scene.placement = {10, 10, 2, 1200000};
  scene.fullPlacement = scene.placement;
  scene.in.segMode = 1;
  CImageAlign align;
  ASSERT_EQ(align.ProcessImgFusion(&scene.in), 0);
  // b = 1500 + 1.5 x 200 = 1800, yb = 1800 x 1200000 / 2000 = 1080000: down by 120000.
  EXPECT_EQ(scene.placement.y, 10 + 120000);
  EXPECT_EQ(scene.fullPlacement.y, 10 + 120000);
  // 120000 x 2000 / 1200000 = 200 front rows cleared.
  EXPECT_EQ(scene.mask[(2000 - 201) * 40 + 5], 255);
  EXPECT_EQ(scene.mask[(2000 - 200) * 40 + 5], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyCut,
                         ::testing::Values(CutCase{15, 10, 40, 40, 13},  // k 1.2: b 27, yb 27
                                           CutCase{15, 10, 40, 80, 20},  // k 1.5: b 30, yb 60
                                           CutCase{30, 10, 40, 40, 0}));  // b 42 >= 40: unchanged

}  // namespace

// The selected front face straight from a caller, at the ends of int or past
// the faces' reach (16384 from the origin), is no face: no body cut, no
// lighting, and no number out of int (UBSan halts otherwise) in every mode.
TEST(ImageFusion, AFaceBeyondReachIsNoFace) {
  for (int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 16385, -16385}) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << v << " mode " << mode);
      AlignScene scene(40, 40, 200, 200, 200, 200);
      cvSet(scene.frontImg, cvScalar(50, 60, 70), nullptr);
      scene.MaskRect(0, 0, 40, 40);
      scene.FillFrontLuma(90);
      for (fpf_point& p : scene.face.landmarks) p = {v, v, 1.f};
      scene.SetFace(v, v, v, v);
      scene.placement = {10, 10, 40, 40};
      scene.fullPlacement = scene.placement;
      scene.in.segMode = mode;
      CImageAlign align;
      ASSERT_EQ(align.ProcessImgFusion(&scene.in), 0);
      EXPECT_EQ(scene.placement.y, 10) << "no body cut";
      EXPECT_EQ(scene.frontNV21[0], 90) << "no lighting";
    }
  }
}

// The exported blend on its own: the front frame is converted (luma 128 with
// neutral chroma gives 1.164 x 128 - 16 = 132.99, grey 132), blended to the
// main frame along the mask's edge, and written back into the front image.
// The same luma on both sides changes nothing; with 18 more on the main side
// along the whole edge, a pixel of mask value 128 takes 127 / 255 of it:
// 132 + 18 x 127 / 255 = 140.96.
TEST(ImageBlend, TheBlendedFrontGoesBackIntoTheFrontImage) {
  for (const int mainLuma : {132, 150}) {
    SCOPED_TRACE(mainLuma);
    AlignScene scene(40, 40, 80, 80, 80, 80);
    scene.in.pFaceInfo = nullptr;  // no lighting
    scene.MaskRect(8, 8, 24, 24, 128);
    scene.FillMainLuma(static_cast<unsigned char>(mainLuma));
    scene.placement = {20, 20, 40, 40};
    scene.fullPlacement = scene.placement;
    scene.in.segMode = 0;
    CImageAlign align;
    ASSERT_EQ(align.ProcessImgBlend(&scene.in), 0);
    const unsigned char* centre =
        reinterpret_cast<const unsigned char*>(scene.frontImg->imageData) + 20 * scene.frontImg->widthStep + 20 * 3;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(centre[c], mainLuma == 132 ? 132 : 141, 1) << c;
  }
}

// Images the blend and the fusion cannot read or write as 8-bit colour are
// refused, nothing thrown; so is a blend without a front frame.
TEST(ImageBlend, AFrontImageOfAnotherKindIsRefused) {
  AlignScene scene(40, 40, 80, 80, 80, 80);
  scene.MaskRect(8, 8, 24, 24);
  scene.placement = {20, 20, 40, 40};
  scene.fullPlacement = scene.placement;
  IplImage* grey = cvCreateImage(cvSize(40, 40), IPL_DEPTH_8U, 1);
  IplImage* wide = cvCreateImage(cvSize(80, 80), IPL_DEPTH_16U, 3);
  CImageAlign align;
  for (IplImage** slot : {&scene.in.pFrontImg, &scene.in.pMainImg, &scene.in.pMainFullImg}) {
    IplImage* kept = *slot;
    *slot = slot == &scene.in.pFrontImg ? grey : wide;
    EXPECT_EQ(align.ProcessImgBlend(&scene.in), -1);
    EXPECT_EQ(align.ProcessImgFusion(&scene.in), -1);
    *slot = kept;
  }
  cvReleaseImage(&grey);
  cvReleaseImage(&wide);
  scene.in.pFrontNV21 = nullptr;
  EXPECT_EQ(align.ProcessImgBlend(&scene.in), -1);
}
