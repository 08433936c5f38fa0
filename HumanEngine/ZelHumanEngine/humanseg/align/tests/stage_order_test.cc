// The fusion's stages called out of order: before a set-up, after one that
// failed, after the caller changed the placement, or with rectangles outside
// it. Each does nothing and answers its empty result; a placement that does
// not meet its picture is refused at the set-up.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "align_fixture.h"
#include "humanseg/align/CImageAlign.h"

namespace {

// A mask far larger than any placement here, so a stage that ran would find
// pixels (and one that ran past it would be seen by the sanitizer).
constexpr int kMaskSide = 64;

struct StageResults {
  size_t boundary = 0;
  size_t cells = 0;
  int nodes = 0;
  int next = 0;
  bool overlaid = false;
  bool nodesUntouched = true;
};

// Every stage once, on a full mask, as a caller of the class may call them.
StageResults RunEveryStage(CImageAlign& align) {
  std::vector<unsigned char> mask(kMaskSide * kMaskSide, 255);
  StageResults r;
  std::vector<CvPoint> boundary{cvPoint(1, 1)}, controls;
  align.KeepMaximumContour(mask.data());
  align.SetOrderingBoundaryPixels(mask.data(), &boundary);
  r.boundary += boundary.size();
  boundary.clear();
  align.SetBoundaryPixels(mask.data(), &boundary);
  r.boundary += boundary.size();
  const std::vector<CvPoint> points{cvPoint(0, 0), cvPoint(3, 0), cvPoint(500, 500)};
  std::vector<CvPoint> in = points;
  align.SetControlPoint(&in, &controls);
  r.boundary += controls.size();
  std::vector<inter_weight_t> cells;
  r.next = 1;
  align.SetInterpolatePt(0, 0, 15, 15, r.next, &cells);
  align.Quadtree(0, 0, 31, 31, mask.data(), r.next, &cells);
  r.nodes = align.GetQuadtreePt(mask.data(), {}, &cells);
  r.cells = cells.size();
  std::vector<weight_value_data_t> nodes(4);
  align.GetSrcPt(nodes.data());
  for (const weight_value_data_t& n : nodes) r.nodesUntouched = r.nodesUntouched && !n.valid;
  align.processLighting();
  align.processImageBlending();
  align.processImageBlending_Speedup();
  r.overlaid = align.processMaskOverlay();
  return r;
}

void ExpectNothingRan(const StageResults& r, const char* when) {
  EXPECT_EQ(r.boundary, 0u) << when;
  EXPECT_EQ(r.cells, 0u) << when;
  EXPECT_EQ(r.nodes, 0) << when;
  EXPECT_EQ(r.next, 1) << when;
  EXPECT_TRUE(r.nodesUntouched) << when;
  EXPECT_FALSE(r.overlaid) << when;
}

TEST(ImageAlignStages, BeforeASetUpEveryStageDoesNothing) {
  CImageAlign align;
  ExpectNothingRan(RunEveryStage(align), "no set-up");

  // A set-up that took the input and then refused it (odd main width).
  AlignScene scene(16, 16, 41, 40, 41, 40);
  scene.MaskRect(0, 0, 16, 16);
  scene.placement = {2, 2, 16, 16};
  scene.fullPlacement = scene.placement;
  ASSERT_FALSE(align.SetImageAlignInfo(&scene.in));
  ExpectNothingRan(RunEveryStage(align), "failed set-up");
}

// The stages keep the caller's placement record; a size changed there after
// the set-up no longer fits the buffers made for it.
TEST(ImageAlignStages, APlacementResizedAfterTheSetUpStopsEveryStage) {
  AlignScene scene(16, 16, 80, 80, 80, 80);
  scene.MaskRect(0, 0, 16, 16);
  scene.placement = {2, 2, 16, 16};
  scene.fullPlacement = scene.placement;
  CImageAlign align;
  ASSERT_TRUE(align.SetImageAlignInfo(&scene.in));
  for (CvRect resized : {CvRect{2, 2, 48, 48}, CvRect{2, 2, 16, 17}, CvRect{2, 2, 8, 8}}) {
    scene.placement = resized;
    ExpectNothingRan(RunEveryStage(align), "resized");
  }
  scene.placement = {2, 2, 16, 16};
  std::vector<inter_weight_t> cells;
  EXPECT_EQ(align.GetQuadtreePt(nullptr, {}, &cells), 7) << "the set-up's own size still runs";
}

TEST(ImageAlignStages, QuadtreeRectanglesOutsideThePlacementAreRefused) {
  AlignScene scene(16, 16, 80, 80, 80, 80);
  scene.MaskRect(0, 0, 16, 16);
  scene.placement = {0, 0, 16, 16};
  scene.fullPlacement = scene.placement;
  CImageAlign align;
  ASSERT_TRUE(align.SetImageAlignInfo(&scene.in));
  std::vector<unsigned char> mask(kMaskSide * kMaskSide, 255);
  const int rects[][4] = {{-8, 0, 15, 15}, {0, -1, 15, 15}, {0, 0, 16, 15}, {0, 0, 15, 16},
                          {0, 0, 40, 40},  {9, 0, 8, 15},   {INT_MIN, 0, INT_MAX, 15}};
  for (const auto& q : rects) {
    std::vector<inter_weight_t> cells;
    int next = 1;
    align.SetInterpolatePt(q[0], q[1], q[2], q[3], next, &cells);
    align.Quadtree(q[0], q[1], q[2], q[3], mask.data(), next, &cells);
    EXPECT_EQ(next, 1) << q[0] << "," << q[1] << " " << q[2] << "," << q[3];
    EXPECT_TRUE(cells.empty());
  }
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(align.quadtreeMap()[i], 0) << i;
}

// A placement that shares no pixel with its picture has nothing to composite.
TEST(ImageFusion, APlacementOutsideItsPictureIsRefused) {
  struct Case {
    CvRect placement;
    CvRect full;
  };
  const CvRect inside{10, 10, 20, 20};
  const Case cases[] = {{{80, 10, 20, 20}, inside},       {{-20, 10, 20, 20}, inside},
                        {{10, 60, 20, 20}, inside},       {{10, -20, 20, 20}, inside},
                        {{INT_MAX - 5, 10, 20, 20}, inside}, {{INT_MIN, INT_MIN, 20, 20}, inside},
                        {inside, {160, 10, 20, 20}},      {inside, {10, -20, 20, 20}}};
  for (int segMode : {0, 2}) {
    for (const Case& c : cases) {
      AlignScene scene(40, 30, 80, 60, 160, 120);
      cvSet(scene.fullImg, cvScalar(7, 8, 9), nullptr);
      scene.MaskRect(0, 0, 40, 30);
      scene.SetFace(10, 5, 12, 12);
      scene.in.segMode = static_cast<unsigned char>(segMode);
      scene.placement = c.placement;
      scene.fullPlacement = c.full;
      const std::vector<unsigned char> before(scene.fullImg->imageData,
                                              scene.fullImg->imageData + scene.fullImg->imageSize);
      CImageAlign align;
      EXPECT_EQ(align.ProcessImgFusion(&scene.in), -1) << c.placement.x << "," << c.placement.y << " mode " << segMode;
      EXPECT_EQ(std::vector<unsigned char>(scene.fullImg->imageData, scene.fullImg->imageData + scene.fullImg->imageSize),
                before);
    }
  }
}

}  // namespace
