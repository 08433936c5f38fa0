// The junction zoom view's pieces on the GL frame: the road number lists
// and their colours, and the distance bar of a writer-made icon pack (bar
// backgrounds, fill and marker in colours of their own), drawn by the real
// drawing engine on the pbuffer and checked at sampled pixels.
#include <string>
#include <vector>

#include "gl_pbuffer_fixture.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_junction.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_startup.h"

namespace {

using gltest::Point;
using gltest::kWhite;

constexpr uint16_t kGrey = 0x8410;   // background of zoom kind 11 (300 m)
constexpr uint16_t kGreen = 0x07E0;  // fill
constexpr uint16_t kRed = 0xF800;    // marker
constexpr int32_t kFillWidth = 10;
constexpr int32_t kFillHeight = 60;

class MidGlJunctionTest : public gltest::MidGlPbufferTest {
 protected:
  bool StartBar() {
    if (!Start()) return false;
    OpenPack({Solid(0x0C010003, 24, 100, kGrey), Solid(0x0C010002, 24, 100, 0x001F),
              Solid(0x0C010011, kFillWidth, kFillHeight, kGreen), Solid(0x0C010012, 8, 4, kRed)});
    EXPECT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 2), 0x0C010011), 1);
    EXPECT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 3), 0x0C010012), 1);
    return true;
  }
  static tagMEKZOOMOBJECT Zoom(int32_t distance, int32_t kind) {
    tagMEKZOOMOBJECT zoom{};
    zoom.distance = distance;
    zoom.kind = kind;
    return zoom;
  }
};

// Without anchors the background stands at (3, 30) and the fill's top-left
// at (8, 36). 250 of 300 m: level 50 of 60, so the fill covers rows 86-95
// and the marker stands at row 86; at 300 m and beyond one row is left.
TEST_F(MidGlJunctionTest, DistanceBarFillsTheBarsLowestRowsAsTheJunctionNears) {
  if (!StartBar()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const tagMEKZOOMOBJECT near = Zoom(250, 11);
  MidGL_DrawJunctionDistance(&frame_, &near);
  Read("guidemid_gl_distance_bar_250");
  EXPECT_EQ(At(4, 32), kGrey);
  EXPECT_EQ(At(25, 128), kGrey);
  EXPECT_EQ(At(2, 32), kWhite);
  EXPECT_EQ(At(9, 70), kGrey);      // above the fill
  EXPECT_EQ(At(9, 90), kGreen);     // inside it
  EXPECT_EQ(At(16, 94), kGreen);
  EXPECT_EQ(At(12, 86), kRed);      // the marker centred on (14, 86)
  EXPECT_EQ(MidGL_Overlay()->distanceBarSlots[0], -3);  // the background's slot cached

  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
  const tagMEKZOOMOBJECT far = Zoom(400, 11);
  MidGL_DrawJunctionDistance(&frame_, &far);
  Read("guidemid_gl_distance_bar_400");
  EXPECT_EQ(At(9, 90), kGrey);
  EXPECT_EQ(At(9, 95), kGreen);
}

// A negative distance forgets the kind and draws nothing; kind 10's icon is
// not in the pack, so nothing is drawn until the kind changes to one that
// loads.
TEST_F(MidGlJunctionTest, DistanceBarDrawsNothingForANegativeDistanceOrAMissingIcon) {
  if (!StartBar()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  const tagMEKZOOMOBJECT negative = Zoom(-1, 11);
  MidGL_DrawJunctionDistance(&frame_, &negative);
  EXPECT_EQ(MidGL_Overlay()->distanceBarZoomKind, -1);
  const tagMEKZOOMOBJECT missing = Zoom(100, 10);
  MidGL_DrawJunctionDistance(&frame_, &missing);
  MidGL_DrawJunctionDistance(&frame_, &missing);
  MidGL_DrawJunctionDistance(&frame_, nullptr);
  Read("guidemid_gl_distance_bar_none");
  EXPECT_EQ(Inked(0, 0, 60, 160), 0);

  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, gltest::kWidth, gltest::kHeight);
  const tagMEKZOOMOBJECT other = Zoom(100, 3);  // 0x0C010002, 200 m
  MidGL_DrawJunctionDistance(&frame_, &other);
  Read("guidemid_gl_distance_bar_other");
  EXPECT_EQ(At(4, 32), 0x001F);
  EXPECT_EQ(At(9, 60), 0x001F);  // level 30 of 60: the fill from row 66
  EXPECT_EQ(At(9, 80), kGreen);
}

// Pictures with anchors (their first region's left and top): the background
// at its anchor (100, 20) instead of (3, 30), the fill's top-left at the
// background's anchor plus its own (4, 10), the marker centred on
// (x + 1 + 5, y + level) of the fill's: 250 of 300 m, level 50 of 60.
TEST_F(MidGlJunctionTest, DistanceBarAtTheAnchorsOfItsPictures) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  mapwriter::PackPicture background = Solid(0x0C010003, 24, 100, kGrey);
  background.regions = {{100, 20, 124, 120}};
  mapwriter::PackPicture fill = Solid(0x0C010011, kFillWidth, kFillHeight, kGreen);
  fill.regions = {{4, 10, 14, 70}};
  OpenPack({background, fill, Solid(0x0C010012, 8, 4, kRed)});
  ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 2), 0x0C010011), 1);
  ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 3), 0x0C010012), 1);
  const tagMEKZOOMOBJECT near = Zoom(250, 11);
  MidGL_DrawJunctionDistance(&frame_, &near);
  Read("guidemid_gl_distance_bar_anchored");
  EXPECT_EQ(At(101, 21), kGrey);
  EXPECT_EQ(At(99, 21), kWhite);
  EXPECT_EQ(At(4, 32), kWhite);     // nothing at the places without anchors
  EXPECT_EQ(At(105, 75), kGrey);    // the fill's column above its level: rows 80-89
  EXPECT_EQ(At(105, 85), kGreen);
  EXPECT_EQ(At(105, 91), kGrey);
  EXPECT_EQ(At(113, 89), kGreen);
  EXPECT_EQ(At(109, 80), kRed);     // the marker centred on (110, 80)
}

// A picture the drawing engine refuses to upload (wider than its 4096-pixel
// limit) leaves the slot positive, so the next frame uploads again instead
// of drawing an empty cached slot; the picture that draws caches the slot.
TEST_F(MidGlJunctionTest, ASlotIsCachedOnlyOnceItsPictureIsDrawn) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr int32_t kTooWide = 4097, kHigh = 4;
  std::vector<uint16_t> pixels(size_t{kTooWide} * kHigh, kRed);
  MidImage picture{};
  picture.bytesPerPixel = 2;
  picture.bitsPerPixel = 16;
  picture.height = kHigh;
  picture.pixels = pixels.data();
  auto setWidth = [&](int32_t width) {
    picture.width = width;
    picture.stride = 2 * width;
    picture.pixelSize = 2 * width * kHigh;
  };
  const ScreenRect target{100, 100, 108, 104};
  int32_t slot = 5;
  setWidth(kTooWide);
  MidGL_DrawThroughSlot(&slot, &picture, &target);
  EXPECT_EQ(slot, 5);
  setWidth(8);
  MidGL_DrawThroughSlot(&slot, &picture, &target);
  EXPECT_EQ(slot, -5);
  Read("guidemid_gl_slot_after_failed_upload");
  EXPECT_EQ(At(103, 101), kRed);
}

// One-digit exit numbers of type 30 on the route (style word 15) go to
// list A, the other one-digit exits to list B, every other label to list
// C. Walking the labels sets their type's size (class 96's width, 12 more
// for list A, 8 more for list B) and setting 38 (3, 2, 0) record by record,
// so the last label of a type decides the size its later lists get. (The
// writer's theme makes class 96 wider than the engine's 64-pixel glyphs, so
// these numbers are checked in the size table, not on the frame.)
TEST_F(MidGlJunctionTest, RoadNumbersSortedAndSizedRecordByRecord) {
  if (!Start()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  SetRegistry(0x405, 1);  // slot 0
  const int32_t base = ThemeWidth(96, 0, 5);
  std::vector<tagMEKLABELOBJECT> labels = {Point(30, "3", 150, 200), Point(30, "4", 400, 200),
                                           Point(12, "G4", 650, 200), Point(30, "12", 400, 350)};
  labels[0].display = 15;
  MidGlZoomLabelLists lists{};
  MidGL_SortZoomLabels(labels.data(), int32_t(labels.size()), &lists, MidGL_WorkMemory());
  EXPECT_EQ(lists.lists[kMidGlZoomRouteExits].filled, 1);
  EXPECT_EQ(lists.lists[kMidGlZoomExits].filled, 1);
  ASSERT_EQ(lists.lists[kMidGlZoomOthers].filled, 2);
  EXPECT_EQ(lists.lists[kMidGlZoomOthers].indexes[1], 3);

  struct Case {
    std::vector<size_t> order;
    int32_t size30;
    int32_t setting38;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, base, 0},
      {{3, 1}, base + 8, 2},
      {{3, 1, 0}, base + 12, 3},
  };
  for (const Case& c : cases) {
    std::vector<tagMEKLABELOBJECT> walked;
    for (size_t k : c.order) walked.push_back(labels[k]);
    MidGL_DrawZoomRoadNumbers(walked.data(), int32_t(walked.size()));
    EXPECT_EQ(MidGL_LabelSizes()->fonts[30].Size, c.size30) << c.order.size();
    EXPECT_EQ(MidGL_LabelSizes()->fonts[30].CharHeight, c.size30) << c.order.size();
    EXPECT_EQ(MidView_GetSetting(38), c.setting38) << c.order.size();
  }
  EXPECT_EQ(MidGL_LabelSizes()->fonts[12].Size, base);
}

}  // namespace
