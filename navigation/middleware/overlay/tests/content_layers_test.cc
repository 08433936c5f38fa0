// The content layers that hand the frame's elements and guide posts to their
// painters: guide point icons by kind, layer byte and flag bits, the element
// lists by the view's element channel, the lanes' conditions and the
// guide-post board held back by a junction picture.
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_settings.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

constexpr uint16_t kJunctionColour = 0x07E0;  // point kind 0x39: icon 0x4030003
constexpr uint16_t kMarkColour = 0xF800;      // point mark 1: icon 0x4030001

tagMEKPATHICON Element(int32_t kind, uint8_t layer, uint8_t flags, int32_t x, int32_t y) {
  tagMEKPATHICON element{};
  element.kind = kind;
  element.widthClass = layer;
  element.flags = flags;
  element.screenX = x;
  element.screenY = y;
  return element;
}

class ContentLayers : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_EQ(MidView_InitSettings(), 0);
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x4030003, 4, 4, kJunctionColour));
    pack.pictures.push_back(mapwriter::SolidPicture(0x4030001, 2, 2, kMarkColour));
    OpenPack(pack);
  }
  void TearDown() override {
    PointMarksParam() = 0;
    MidView_FreeSettings();
    ClosePack();
    OverlayTest::TearDown();
  }
  // Whether the junction icon (4 x 4, centred) stands on (x, y).
  bool JunctionAt(int32_t x, int32_t y) { return frame_.At(x - 2, y - 2) == kJunctionColour; }
};

// With the filter each element is drawn or dropped by its own layer byte.
TEST_F(ContentLayers, GuidePointsByTheirOwnLayer) {
  const tagMEKPATHICON elements[] = {Element(3, 0, 0, 40, 40), Element(3, 1, 0, 80, 40), Element(3, 2, 0, 120, 40),
                                     Element(3, 1, 0, 160, 40)};
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 4, 1, 1);
  EXPECT_FALSE(JunctionAt(40, 40));
  EXPECT_TRUE(JunctionAt(80, 40));
  EXPECT_FALSE(JunctionAt(120, 40));
  EXPECT_TRUE(JunctionAt(160, 40));
  ClearFrame();
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 4, 1, 0);
  for (int32_t x : {40, 80, 120, 160}) EXPECT_TRUE(JunctionAt(x, 40)) << x;
  frame_.SavePng(rastertest::FrameName());
}

// Junctions: skipped while the route overview is valid, and unmarked ones
// while setting 43 is on; flag bit 0 adds the first point mark.
TEST_F(ContentLayers, JunctionRulesAndMarks) {
  PointMarksParam() = 1;
  const tagMEKPATHICON elements[] = {Element(3, 0, 1, 40, 40), Element(3, 0, 0x20, 80, 40),
                                     Element(99, 0, 1, 120, 40)};
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 3, 0, 0);
  EXPECT_TRUE(JunctionAt(40, 40));
  EXPECT_EQ(frame_.At(40, 40), kMarkColour);  // the mark over the icon
  EXPECT_TRUE(JunctionAt(80, 40));
  EXPECT_EQ(frame_.At(80, 40), kJunctionColour);
  EXPECT_EQ(frame_.CountNot(kBackground), 32);  // no icon for kind 99, nor a mark

  ClearFrame();
  MidView_SetSetting(43, 1);
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 3, 0, 0);
  EXPECT_FALSE(JunctionAt(40, 40));
  EXPECT_TRUE(JunctionAt(80, 40));
  ClearFrame();
  MidView_FrameState()->routeOverviewValid = 1;
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 3, 0, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidView_FrameState()->routeOverviewValid = 0;
  SetParam(0x417, 1);
  MidView_SetSetting(43, 0);
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements, 3, 0, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// Route points of element kinds 10-14: with setting 32 off kinds 10-12 take
// the first via icon and 13-14 none; with it on each kind its own via icon
// (point kinds 0x37 and 0x4B-0x4E). A junction with flag bit 1 (and not bit
// 0) gets the second point mark.
TEST_F(ContentLayers, ViaIconsBySetting32AndTheSecondPointMark) {
  mapwriter::IconPack pack;
  const uint16_t viaColours[5] = {0x001F, 0x07FF, 0xFFE0, 0xF81F, 0x8410};
  for (uint32_t k = 0; k < 5; ++k) pack.pictures.push_back(mapwriter::SolidPicture(0x4020001 + k, 4, 4, viaColours[k]));
  pack.pictures.push_back(mapwriter::SolidPicture(0x4030003, 4, 4, kJunctionColour));
  pack.pictures.push_back(mapwriter::SolidPicture(0x4030002, 2, 2, kMarkColour));
  ClosePack();
  OpenPack(pack);
  struct Case {
    int32_t setting32;
    int32_t picture[5];  // the via icon of kinds 10-14, -1 none
  };
  const int32_t journeyDisplay = MidView_FrameState()->journeyDisplay;
  MidView_FrameState()->journeyDisplay = 0;  // the journey's points shown
  for (const Case c : {Case{0, {0, 0, 0, -1, -1}}, Case{1, {0, 1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.setting32);
    ClearFrame();
    ASSERT_NE(MidView_SetSetting(32, c.setting32), -1);
    std::vector<tagMEKPATHICON> elements;
    for (int32_t k = 0; k < 5; ++k) elements.push_back(Element(10 + k, 0, 0, 40 + 40 * k, 40));
    MidFrame_DrawGuidePointIcons(main_, &bitmap_, elements.data(), 5, 0, 0);
    for (int32_t k = 0; k < 5; ++k) {
      // A via icon's hot spot: a quarter in from its left, its bottom edge.
      EXPECT_EQ(frame_.At(40 + 40 * k, 38), c.picture[k] < 0 ? kBackground : viaColours[c.picture[k]]) << 10 + k;
    }
  }
  MidView_FrameState()->journeyDisplay = journeyDisplay;
  ASSERT_NE(MidView_SetSetting(32, 0), -1);
  ClearFrame();
  PointMarksParam() = 1;
  const tagMEKPATHICON junctions[] = {Element(3, 0, 2, 40, 80), Element(3, 0, 0, 80, 80)};
  MidFrame_DrawGuidePointIcons(main_, &bitmap_, junctions, 2, 0, 0);
  EXPECT_EQ(frame_.At(40, 80), kMarkColour);
  EXPECT_EQ(frame_.At(80, 80), kJunctionColour);
  frame_.SavePng(rastertest::FrameName());
}

// The main map and the POI view draw the route-event path's elements; the
// route overview frame its overview's first list; other frames nothing.
TEST_F(ContentLayers, ElementListsByChannel) {
  tagMEKPATHICON onRoute[] = {Element(3, 0, 0, 40, 40)};
  tagMEKPATHICON inOverview[] = {Element(3, 0, 0, 120, 40)};
  tagMEKPATHOBJECT overviewList{};
  overviewList.iconCount = 1;
  overviewList.icons = inOverview;
  tagMEKOVERVIEWDATA overview{};
  overview.pathCount = 1;
  overview.paths = &overviewList;
  view_->routeEventPath.iconCount = 1;
  view_->routeEventPath.icons = onRoute;
  view_->routeOverview = &overview;
  struct Case {
    int32_t frameClass;
    bool route, overview;
  };
  const Case cases[] = {{kMidFrameMain, true, false}, {kMidFramePoiView, true, false},
                        {kMidFrameRouteOverview, false, true}, {kMidFrameBusScheme, false, false},
                        {kMidFrameJunction, false, false}};  // no junction overview
  for (const Case& c : cases) {
    ClearFrame();
    view_->frameClass = c.frameClass;
    MidFrame_DrawElementIcons(main_, &bitmap_);
    EXPECT_EQ(JunctionAt(40, 40), c.route) << c.frameClass;
    EXPECT_EQ(JunctionAt(120, 40), c.overview) << c.frameClass;
  }
  view_->routeEventPath = tagMEKPATHOBJECT{};
  view_->routeOverview = nullptr;
  view_->frameClass = kMidFrameMain;
}

TEST_F(ContentLayers, LanesOnlyWithAZoomView) {
  const char lanes[] = "1\x82" "A";
  view_->zoomObject.signText = lanes;
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 0);  // setting 13 off
  MidView_SetSetting(13, 1);
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 0);  // no zoom view shown
  view_->zoomViewShown = 1;
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 1);
  view_->zoomObject.signText = nullptr;
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 1);
  view_->zoomViewShown = 0;
}

// The board of the frame's posts: held back by a junction picture, a zoom
// view, a block or setting 10; hidden overlays report 1, a missing frame 0.
TEST_F(ContentLayers, GuidePostsHeldBack) {
  mapwriter::IconPack pack;
  mapwriter::PackPicture panel = mapwriter::SolidPicture(0x0A010006, 100, 40, 0x7BEF);
  for (int32_t i = 0; i < 11; ++i) panel.regions.push_back({2 + 4 * i, 2, 4 + 4 * i, 6});
  pack.pictures.push_back(panel);
  ClosePack();
  OpenPack(pack);
  view_->host.guidePostCount = 1;
  view_->frame.guidePosts[0].distance = 300;
  view_->frame.guidePosts[0].kind = 7;
  MidView_SetSetting(10, 1);
  EXPECT_EQ(MidFrame_DrawGuidePosts(main_, nullptr), 0);
  view_->frame.junctionPictureShown = 1;
  EXPECT_EQ(MidFrame_DrawGuidePosts(main_, &bitmap_), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  view_->frame.junctionPictureShown = 0;
  view_->host.guidePostBlock = 1;
  EXPECT_EQ(MidFrame_DrawGuidePosts(main_, &bitmap_), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  view_->host.guidePostBlock = 0;
  EXPECT_EQ(MidFrame_DrawGuidePosts(main_, &bitmap_), 1);
  EXPECT_GT(frame_.CountNot(kBackground), 0);  // the panel the list falls back to
  SetParam(0x417, 1);
  EXPECT_EQ(MidFrame_DrawGuidePosts(main_, nullptr), 1);
  view_->host.guidePostCount = 0;
}

}  // namespace
}  // namespace overlaytest
