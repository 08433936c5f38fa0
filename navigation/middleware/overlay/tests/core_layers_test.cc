// The viewed POI's mark at its anchor by kind (on the GL path through the
// drawing engine's icon call, centred), the host's elements through the
// element callback (the first one in software; grouped by picture id on the
// GL path), and the bus layers switched off by parameter 0x417.
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midview.h"
#include "guidemid/midview_exports.h"
#include "mapwriter/solid_picture.h"
#include "failalloc/failalloc.h"
#include "navi/bridge_records.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

std::vector<tagQCUSTOMELEMENT>& Elements() {
  static std::vector<tagQCUSTOMELEMENT> elements;
  return elements;
}

void HandElements(tagQCUSTOMELEMENT** elements, int32_t* count) {
  *elements = Elements().empty() ? nullptr : Elements().data();
  *count = int32_t(Elements().size());
}

struct HostPicture {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;
  tagQBITMAP bitmap{};
  HostPicture(int32_t id, int32_t width, int32_t height, uint16_t colour)
      : pixels(size_t(width) * height, colour), alpha(size_t(width) * height, 31) {
    bitmap = tagQBITMAP{id, width, height, 2, 2 * width, 16, 0, reinterpret_cast<uint8_t*>(pixels.data()),
                        alpha.data()};
  }
};

class CoreLayers : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    Elements().clear();
    DrawnIconGroups().clear();
  }
  void TearDown() override {
    QZMID_SetGetElementCB(nullptr);
    ClosePack();
    OverlayTest::TearDown();
  }
};

TEST_F(CoreLayers, ViewedPoiMarkByKind) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x4040003, 8, 6, 0xF800));
  pack.pictures.push_back(mapwriter::SolidPicture(0x8020002, 8, 6, 0x07E0));
  pack.pictures.back().regions.push_back({0, 0, 1, 5});
  OpenPack(pack);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  view_->host.poiX = kCenterX;
  view_->host.poiY = kCenterY;
  MidView_DrawViewedPoiMark();  // no POI viewed (-1)
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  view_->host.viewedPoiKind = 7;  // 0x4040003, centred
  MidView_DrawViewedPoiMark();
  EXPECT_EQ(frame_.At(at.x - 4, at.y - 3), 0xF800);
  EXPECT_EQ(frame_.At(at.x + 3, at.y + 2), 0xF800);
  EXPECT_EQ(frame_.At(at.x + 4, at.y), kBackground);
  view_->host.viewedPoiKind = 1;  // 0x8020002 by its region anchor (1, 5)
  view_->host.poiX = kCenterX + 600;
  const MidRasterPoint second = Screen(kCenterX + 600, kCenterY);
  MidView_DrawViewedPoiMark();
  EXPECT_EQ(frame_.At(second.x - 1, second.y - 5), 0x07E0);
  EXPECT_EQ(frame_.At(second.x - 2, second.y - 5), kBackground);
  EXPECT_EQ(frame_.CountNot(kBackground), 96);
  frame_.SavePng(rastertest::FrameName());
}

// Each kind's icon, centred on the POI without a region: kinds 0 and 2 the
// road event pictures 0x8020001 and 0x8020003, kinds 3 and 4 the marks
// 0x4040002 and 0x4040001.
TEST_F(CoreLayers, ViewedPoiIconsOfKindsZeroToFour) {
  struct Case {
    int32_t kind;
    uint32_t icon;
    uint16_t colour;
  };
  const Case cases[] = {{0, 0x8020001, 0x001F}, {2, 0x8020003, 0x07FF}, {3, 0x4040002, 0xFFE0}, {4, 0x4040001, 0xF81F}};
  mapwriter::IconPack pack;
  for (const Case& c : cases) pack.pictures.push_back(mapwriter::SolidPicture(c.icon, 8, 6, c.colour));
  OpenPack(pack);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  view_->host.poiX = kCenterX;
  view_->host.poiY = kCenterY;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ClearFrame();
    view_->host.viewedPoiKind = c.kind;
    MidView_DrawViewedPoiMark();
    EXPECT_EQ(frame_.At(at.x - 4, at.y - 3), c.colour);
    EXPECT_EQ(frame_.At(at.x + 3, at.y + 2), c.colour);
    EXPECT_EQ(frame_.CountNot(kBackground), 48);
  }
  view_->host.viewedPoiKind = -1;
}

// On the GL path the mark is drawn by the drawing engine with its anchor on
// the POI: the icon call takes the picture's centre.
TEST_F(CoreLayers, ViewedPoiMarkOnTheGlPath) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x4040003, 8, 6, 0xF800));
  pack.pictures.push_back(mapwriter::SolidPicture(0x8020002, 8, 6, 0x07E0));
  pack.pictures.back().regions.push_back({0, 0, 1, 5});
  OpenPack(pack);
  SetParam(0x1109, 1);
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  view_->host.poiX = kCenterX;
  view_->host.poiY = kCenterY;
  DrawnIcons().clear();
  view_->host.viewedPoiKind = 7;  // centred: the icon's centre on the POI
  MidView_DrawViewedPoiMark();
  view_->host.viewedPoiKind = 1;  // anchor (1, 5): the centre 3 right and 2 up of the POI
  MidView_DrawViewedPoiMark();
  ASSERT_EQ(DrawnIcons().size(), 2u);
  EXPECT_EQ(DrawnIcons()[0], (std::array<int32_t, 4>{at.x, at.y, 8, 6}));
  EXPECT_EQ(DrawnIcons()[1], (std::array<int32_t, 4>{at.x + 3, at.y - 2, 8, 6}));
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  view_->host.viewedPoiKind = -1;
}

TEST_F(CoreLayers, HostElementsThroughTheCallback) {
  EXPECT_EQ(MidView_DrawHostElements(), 1);  // no callback
  ASSERT_EQ(QZMID_SetGetElementCB(HandElements), 0);
  EXPECT_EQ(MidView_DrawHostElements(), 3);  // no elements
  HostPicture first(5, 6, 4, 0x001F);
  HostPicture second(7, 2, 2, 0xF800);
  HostPicture empty(0, 6, 4, 0x07E0);
  Elements() = {{&first.bitmap, 100, 100}, {&second.bitmap, 50, 50}, {&first.bitmap, 200, 120}};
  EXPECT_EQ(MidView_DrawHostElements(), 0);  // software: the first element only
  EXPECT_EQ(frame_.At(97, 98), 0x001F);
  EXPECT_EQ(frame_.At(102, 101), 0x001F);
  EXPECT_EQ(frame_.At(103, 101), kBackground);
  EXPECT_EQ(frame_.CountNot(kBackground), 24);
  Elements() = {{&empty.bitmap, 150, 150}};
  EXPECT_EQ(MidView_DrawHostElements(), 0);  // id 0: nothing drawn
  EXPECT_EQ(frame_.CountNot(kBackground), 24);
  HostPicture wrongDepth(9, 6, 4, 0x07E0);
  wrongDepth.bitmap.cbxPitch = 4;
  Elements() = {{&wrongDepth.bitmap, 150, 150}};
  EXPECT_EQ(MidView_DrawHostElements(), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 24);
  first.bitmap.pAlpha = nullptr;
  Elements() = {{&first.bitmap, 150, 150}};
  EXPECT_EQ(MidView_DrawHostElements(), 3);
  frame_.SavePng(rastertest::FrameName());
}

TEST_F(CoreLayers, HostElementsGroupedOnTheGlPath) {
  SetParam(0x1109, 1);
  ASSERT_EQ(QZMID_SetGetElementCB(HandElements), 0);
  HostPicture five(5, 6, 4, 0x001F);
  HostPicture seven(7, 2, 2, 0xF800);
  Elements() = {{&five.bitmap, 100, 100}, {&seven.bitmap, 50, 50}, {&five.bitmap, 200, 120}};
  EXPECT_EQ(MidView_DrawHostElements(), 0);
  ASSERT_EQ(DrawnIconGroups().size(), 2u);
  EXPECT_EQ(DrawnIconGroups()[0].id, 5u);
  ASSERT_EQ(DrawnIconGroups()[0].rectangles.size(), 2u);
  EXPECT_EQ(DrawnIconGroups()[0].rectangles[1], (std::array<int32_t, 4>{194, 116, 200, 120}));
  EXPECT_EQ(DrawnIconGroups()[1].id, 7u);
  EXPECT_EQ(DrawnIconGroups()[1].rectangles.size(), 1u);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// Memory running short at each allocation of the GL grouping: the answer is
// 2 and nothing leaks (LeakSanitizer), and the next frame draws both groups.
// A refusal inside the drawing engine is its own to answer (its call draws
// nothing), so the elements answer 0 then.
TEST_F(CoreLayers, HostElementsOutOfMemoryOnTheGlPath) {
  SetParam(0x1109, 1);
  ASSERT_EQ(QZMID_SetGetElementCB(HandElements), 0);
  HostPicture five(5, 6, 4, 0x001F);
  HostPicture seven(7, 2, 2, 0xF800);
  Elements() = {{&five.bitmap, 100, 100}, {&seven.bitmap, 50, 50}, {&five.bitmap, 200, 120}};
  long shortAnswers = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    DrawnIconGroups().clear();
    failalloc::Refuse(n);
    const int32_t answer = MidView_DrawHostElements();
    if (!failalloc::Stop()) {
      EXPECT_EQ(answer, 0);
      break;  // fewer than n + 1 allocations
    }
    if (answer == 2) ++shortAnswers;
    EXPECT_TRUE(answer == 0 || answer == 2) << answer;
    DrawnIconGroups().clear();
    ASSERT_EQ(MidView_DrawHostElements(), 0);
    ASSERT_EQ(DrawnIconGroups().size(), 2u);
    EXPECT_EQ(DrawnIconGroups()[0].rectangles.size(), 2u);
  }
  EXPECT_GT(shortAnswers, 0) << "the grouping allocates";
}

TEST_F(CoreLayers, BusLayersHidden) {
  SetParam(0x417, 1);
  EXPECT_EQ(MidView_DrawBusLayers(&bitmap_, 0), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

}  // namespace
}  // namespace overlaytest
