// Whole GL ES frames through the view's frame exports (QZMID_PreDrawMap,
// QZMID_DrawMap) with the GL flag set, over the real engine on the writer's
// city, the real registry, view and palette of the software frame's tests,
// drawn by the real drawing engine on the 800 x 480 Mesa pbuffer and read
// back (PNGs under <build>/frames/draw3d/guidemid_gl_compose_*): the 2D map
// against the software frame of the same view, the map modes by level, and
// the busy and suspend results.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "draw3d/styles.h"
#include "draw3d_testing/gles_frame.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "frametest/compose_frame_fixture.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "frametest/engine_pictures.h"
#include "mapwriter/city_showcase.h"
#include "mapwriter/city_upper_maps.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/icon_data.h"
#include "frametest/city_route.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/route_network.h"
#include "mapwriter/poi_data.h"
#include "road_style_fixture.h"

// The records guidance's hook was handed, in order, and whether guidance
// had a current maneuver at each call; the real hook runs too.
std::vector<const void*> g_hookRecords;
std::vector<int32_t> g_hookManeuvers;
extern "C" void __real_MidGuide_Hook(const void* point);
extern "C" void __wrap_MidGuide_Hook(const void* point) {
  g_hookRecords.push_back(point);
  g_hookManeuvers.push_back(MidGuide_HasCurrentManeuver());
  __real_MidGuide_Hook(point);
}

namespace roadstyletest {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr MidParamId kParamGlFlag = 0x1109;
constexpr MidParamId kParamMapRect = 0x100;
constexpr MidParamId kParamOverviewRect = 0x107;
constexpr uint32_t kEngineTriangles = 78;
class GlComposeTest : public frametest::ComposeFrameFixture<RoadStyleTest> {
 protected:
  void SetUp() override {
    ComposeFrameFixture::SetUp();
    if (!draw3d_testing::SharedGlesFrame(kWidth, kHeight)) GTEST_SKIP() << "no EGL GL ES 1.1";
    ASSERT_GT(MidGL_CreateEngine((root_ / "RESPACK.DAT").c_str(), Font(), (root_ / "debug3d.log").c_str(), 1, 1, 0), 0);
    MidGL_InitGLES();
    ASSERT_EQ(MidGL_State()->engineReady, 1);
    // The map and overview areas the host lays out: the whole frame.
    for (MidParamId id : {kParamMapRect, kParamOverviewRect}) {
      MidParam_Get(id, savedRects_[id == kParamMapRect ? 0 : 1].data());
      const int32_t rect[4] = {0, 0, kWidth - 1, kHeight - 1};
      ASSERT_EQ(MidParam_Set(id, rect), kMidParamDone);
    }
    // The car point in the frame's centre: the map follows the car there.
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
    UseGl(1);
  }
  void TearDown() override {
    UseGl(0);
    *MidGL_FrameObjects() = MidGlFrameObjects{};
    MidGL_DestroyEngine();
    draw3d::ResetStyleTables();
    ComposeFrameFixture::TearDown();
    // Without a view the layout no longer resizes the frame.
    MidParam_Set(kParamMapRect, savedRects_[0].data());
    MidParam_Set(kParamOverviewRect, savedRects_[1].data());
  }
  // The drawing engine's font, its labels' glyphs.
  virtual const char* Font() const { return kFont; }
  // The frame path, and the map engine's areas as it draws them: clipped to
  // the screen for the software frame, whole with their triangles for the
  // GL ES frame.
  void UseGl(int32_t on) {
    MEK_SetParam(kEngineTriangles, on);
    SetParam(kParamGlFlag, on);
    MidView_ChooseGlPath();
    ASSERT_EQ(MidView_IsGlPath(), on);
  }
  // The one-way streets of class 12 over the park.
  void LookAtOneWays(int32_t level) {
    const mapwriter::CityRoad& road = objects_.oneWays[0];
    LookAt((road.points.front().x + road.points.back().x) / 2, (road.points.front().y + road.points.back().y) / 2, level);
  }
  void Read(const std::string& name) {
    picture_ = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture_, "guidemid_gl_compose_" + name);
  }
  // The read-back pixel as RGB565 (each channel's high bits).
  uint16_t Gl(int32_t x, int32_t y) const {
    const uint8_t* p = picture_.At(x, y);
    return To565(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
  }
  int64_t GlCount(uint32_t rgb) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += Gl(x, y) == To565(rgb);
    return n;
  }
  // Whether the software frame has one colour on the 7 x 7 square round the
  // point: an interior pixel of a road or an area.
  bool SoftInterior(int32_t x, int32_t y) const {
    if (x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3) return false;
    for (int32_t dy = -3; dy <= 3; ++dy)
      for (int32_t dx = -3; dx <= 3; ++dx)
        if (Soft(x + dx, y + dy) != Soft(x, y)) return false;
    return true;
  }
  // The engine's screen point of a map point on the main map.
  MidRasterPoint Screen(int32_t x, int32_t y) {
    MidRasterPoint p{-1, -1};
    MEK_ConvertCoord(1, &p.x, &p.y, &x, &y, main_);
    return p;
  }
  uint16_t Soft(int32_t x, int32_t y) const { return software_[size_t(y) * kWidth + x]; }
  void KeepSoftware() {
    software_.resize(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) software_[size_t(y) * kWidth + x] = At(x, y);
  }

  draw3d_testing::Picture picture_;
  std::vector<uint16_t> software_;
  std::array<std::array<int32_t, 4>, 2> savedRects_{};
};

// The same view drawn by the software frame and by the GL ES frame: the
// roads' middles (of the classes 10-40 the GL frame draws) and the interiors
// of the areas in the same colours.
TEST_F(GlComposeTest, FlatMainMapMatchesTheSoftwareFrame) {
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(8));
  // The GL ES frame first: the engine keeps the meshes it expanded, with
  // their triangles only when they were asked for.
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Read("main_2d");
  UseGl(0);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("software_reference");
  KeepSoftware();
  // Roads: the middle of every on-screen record.
  int32_t sampled = 0, matched = 0;
  for (int32_t i = 0; i < view_->lineCount; ++i) {
    int32_t x = 0, y = 0;
    const tagMEKLINEOBJECT& line = view_->lineObjects[i];
    if (line.roadClass < 10 || line.roadClass > 40 || !Middle(line, &x, &y) || !SoftInterior(x, y)) continue;
    ++sampled;
    matched += Gl(x, y) == Soft(x, y);
  }
  ASSERT_GT(sampled, 1);
  EXPECT_GE(matched * 10, sampled * 9) << matched << " of " << sampled << " road middles";
  // Areas: a 20-pixel grid of interior points in an area colour.
  int32_t areaSampled = 0, areaMatched = 0;
  for (int32_t y = 10; y < kHeight; y += 20)
    for (int32_t x = 10; x < kWidth; x += 20) {
      if (!SoftInterior(x, y)) continue;
      bool area = false;
      for (int32_t c = 1; c <= 4; ++c) area = area || Soft(x, y) == To565(InnerRgb(c));
      if (!area) continue;
      ++areaSampled;
      areaMatched += Gl(x, y) == Soft(x, y);
    }
  ASSERT_GT(areaSampled, 100);
  EXPECT_GE(areaMatched * 100, areaSampled * 95) << areaMatched << " of " << areaSampled << " area points";
}

// Map mode 2 below level 11 (not the product variant): the pre-draw of
// the main map turns the view to map mode 1 and fetches the flat map; at
// level 11 it stays in map mode 2 and, the city having no 3D data, the
// draw lays the roads on the ground.
TEST_F(GlComposeTest, MapModeTwoByLevel) {
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(9));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  EXPECT_EQ(view_->mapMode, 1);
  EXPECT_EQ(MidView_ParamWord(0x400), 1);
  SetParam(0x400, 2);
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(11));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  EXPECT_EQ(view_->mapMode, 2);
  EXPECT_EQ(MidGL_FrameObjects()->threeDData, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Read("main_25d");
  EXPECT_GT(GlCount(InnerRgb(12)), 500);
}

// The pre-draw of kinds 7 and 11 by map mode and level: with engine
// parameter 0x55 at 0 a flat map fetches the 2D objects (the world lists
// emptied), map mode 2 from level 9 the world objects, and below level 9
// nothing (no 2D lines; the world lists an earlier frame left stay); while
// the engine shows its world view (0x55 set) map mode 2 fetches the world
// objects below level 9 too.
TEST_F(GlComposeTest, SideKindsPreDrawByMapModeAndLevel) {
  constexpr int32_t kLeftOver = 12345;
  const intptr_t savedWorldView = MEK_GetParam(0x55);
  struct Case {
    int32_t kind, mode, level, worldView;
    const char* fetched;  // "2D", "world" or "nothing"
  };
  const Case cases[] = {{7, 0, 9, 0, "2D"},     {11, 1, 11, 0, "2D"},    {7, 2, 11, 0, "world"},
                        {11, 2, 9, 0, "world"}, {7, 2, 8, 0, "nothing"}, {11, 2, 6, 0, "nothing"},
                        {7, 2, 8, 1, "world"},  {11, 2, 8, 1, "world"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode << " level " << c.level
                                    << " 0x55 " << c.worldView);
    MEK_SetParam(0x55, c.worldView);
    ASSERT_EQ(MEK_SetMapMode(main_, c.mode), 1);
    SetParam(0x400, c.mode);
    ASSERT_NO_FATAL_FAILURE(LookAtOneWays(c.level));
    MidGL_FrameObjects()->worldLineCount = kLeftOver;
    view_->lineCount = kLeftOver;
    ASSERT_EQ(QZMID_PreDrawMap(c.kind), 0);
    const std::string fetched = c.fetched;
    const int32_t world = MidGL_FrameObjects()->worldLineCount;
    if (fetched == "2D") {
      EXPECT_EQ(world, 0);
      EXPECT_GT(view_->lineCount, 0);
      EXPECT_NE(view_->lineCount, kLeftOver);
    } else if (fetched == "world") {
      EXPECT_GT(world, 0);
      EXPECT_NE(world, kLeftOver);
    } else {
      EXPECT_EQ(world, kLeftOver);
      EXPECT_EQ(view_->lineCount, 0);
    }
    view_->lineCount = 0;
    *MidGL_FrameObjects() = MidGlFrameObjects{};
  }
  MEK_SetParam(0x55, savedWorldView);
}

// Roads on the tilted ground lie where the engine converts their points:
// across each road, the middle of its run of road pixels (body and
// outline) is within a pixel of the converted point, with the roads in the
// middle of the frame and out towards either side (a camera set back from
// the engine's would scale the ground about the frame's middle).
TEST_F(GlComposeTest, TiltedRoadsLandOnTheEnginesPoints) {
  constexpr int32_t kReach = 16, kSteps = 24, kSidePixels = 280;
  ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
  SetParam(0x400, 2);
  const mapwriter::CityRoad& oneWay = objects_.oneWays[0];
  const int32_t middleX = (oneWay.points.front().x + oneWay.points.back().x) / 2;
  const int32_t middleY = (oneWay.points.front().y + oneWay.points.back().y) / 2;
  int32_t sampled = 0, sideSamples = 0;
  double worst = 0;
  for (int32_t side : {0, -1, 1}) {
    SCOPED_TRACE(side);
    ASSERT_NO_FATAL_FAILURE(LookAt(middleX, middleY, 11));
    ASSERT_NO_FATAL_FAILURE(LookAt(middleX, middleY + side * kSidePixels * main_->unitsPerPixelY, 11));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->mapMode, 2);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Read("tilted_" + std::to_string(side + 1));
    for (const mapwriter::CityRoad& road : maps_.roads) {
      const uint16_t body = To565(InnerRgb(road.roadClass)), edge = To565(OuterRgb(road.roadClass));
      for (size_t k = 0; k + 1 < road.points.size(); ++k) {
        const mapwriter::Point& a = road.points[k];
        const mapwriter::Point& b = road.points[k + 1];
        const MidRasterPoint sa = Screen(a.x, a.y), sb = Screen(b.x, b.y);
        const bool scanRows = std::abs(sb.x - sa.x) < std::abs(sb.y - sa.y);
        for (int32_t i = 1; i < kSteps; ++i) {
          const MidRasterPoint p = Screen(a.x + (b.x - a.x) / kSteps * i, a.y + (b.y - a.y) / kSteps * i);
          if (p.x < kReach || p.x >= kWidth - kReach || p.y < kHeight / 3 || p.y >= kHeight - kReach) continue;
          // The run of road pixels nearest the point across the road.
          auto onRoad = [&](int32_t d) {
            const uint16_t c = scanRows ? Gl(p.x + d, p.y) : Gl(p.x, p.y + d);
            return c == body || c == edge;
          };
          int32_t nearest = kReach + 1;
          for (int32_t d = -kReach; d <= kReach; ++d)
            if (onRoad(d) && std::abs(d) < std::abs(nearest)) nearest = d;
          if (nearest > kReach) {
            ADD_FAILURE() << "no road near " << p.x << "," << p.y;
            continue;
          }
          int32_t first = nearest, last = nearest;
          while (first > -kReach && onRoad(first - 1)) --first;
          while (last < kReach && onRoad(last + 1)) ++last;
          if (first == -kReach || last == kReach) continue;  // a crossing, or a road along the scan
          const double miss = std::fabs((first + last) / 2.0);
          ++sampled;
          sideSamples += std::abs(p.x - kWidth / 2) > kWidth / 4;
          worst = std::max(worst, miss);
          EXPECT_LE(miss, 1.0) << p.x << "," << p.y << " across " << first << ".." << last;
        }
      }
    }
  }
  EXPECT_GT(sampled, 30);
  EXPECT_GT(sideSamples, 10);
  RecordProperty("worst_miss_px", std::to_string(worst));
  std::printf("worst miss %.1f px over %d samples (%d towards the sides)\n", worst, sampled, sideSamples);
}

// The journey overview (kind 12) over the box of the car and the
// destination at the ends of the class-12 one-way streets: the GL painters
// lay the map of its object under its flags, the areas and the roads (of
// the classes 10-40 the GL frame draws) in their colours.
TEST_F(GlComposeTest, JourneyOverviewPaintsTheMap) {
  constexpr uint16_t kFlag = 0xF81F;
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {frametest::Plain(0x4010002, 8, 8, kFlag)}));
  struct PackClosed {
    ~PackClosed() { frametest::ClosePack(); }
  } packClosed;
  const mapwriter::Point from = objects_.oneWays[0].points.front(), to = objects_.oneWays[0].points.back();
  ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
  ASSERT_EQ(QZMID_PreDrawMap(12), 0);
  ASSERT_EQ(MidView_GetJourneyOverview()->valid, 1);
  ASSERT_EQ(QZMID_DrawMap(12), 0);
  Read("journey_overview");
  MidView_ReleaseJourneyOverview();
  MidJourney_Reset();
  int32_t sampled = 0, matched = 0;
  for (int32_t i = 0; i < view_->lineCount; ++i) {
    int32_t x = 0, y = 0;
    const tagMEKLINEOBJECT& line = view_->lineObjects[i];
    if (line.roadClass < 10 || line.roadClass > 40 || !Middle(line, &x, &y)) continue;
    ++sampled;
    matched += Gl(x, y) == To565(InnerRgb(line.roadClass));
  }
  ASSERT_GT(sampled, 0);
  EXPECT_EQ(matched, sampled);
  int64_t area = 0;
  for (int32_t c = 1; c <= 4; ++c) area += GlCount(InnerRgb(c));
  EXPECT_GT(area, 10000);
}

// The journey overview answers 3 when it drew nothing of its own: without
// the destination's flag picture, and before a pre-draw made it valid.
TEST_F(GlComposeTest, JourneyOverviewWithoutItsFlagOrPreDrawAnswersNotDrawn) {
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {frametest::Plain(0x4010001, 8, 8, 0xF81F)}));
  struct PackClosed {
    ~PackClosed() { frametest::ClosePack(); }
  } packClosed;
  EXPECT_EQ(QZMID_DrawMap(12), 3);
  const mapwriter::Point from = objects_.oneWays[0].points.front(), to = objects_.oneWays[0].points.back();
  ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
  ASSERT_EQ(QZMID_PreDrawMap(12), 0);
  ASSERT_EQ(MidView_GetJourneyOverview()->valid, 1);
  EXPECT_EQ(QZMID_DrawMap(12), 3);
  MidView_ReleaseJourneyOverview();
  MidJourney_Reset();
}

// The journey overview at the host's layer-9 rectangle (QZMID_ShowMapView
// {200, 100, 600, 340}): the GL frame draws it on the screen inside that
// rectangle, its destination flag moved by the rectangle's corner and
// nothing of it outside; the software frame leaves it at its own origin in
// the layer's size, the block the host places.
TEST_F(GlComposeTest, JourneyOverviewAtTheHostsRectangle) {
  constexpr uint16_t kFlag = 0xF81F;
  constexpr int32_t kSide = 8;
  constexpr tagQRECT kLayer{200, 100, 600, 340};
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {frametest::Plain(0x4010002, kSide, kSide, kFlag)}));
  struct PackClosed {
    ~PackClosed() { frametest::ClosePack(); }
  } packClosed;
  mapwriter::Point to = objects_.oneWays[0].points.back();
  const mapwriter::Point from = objects_.oneWays[0].points.front();
  ChooseJourney(from.x, from.y, to.x, to.y, 0, 0);
  ASSERT_EQ(QZMID_ShowMapView(9, &kLayer), 0);
  // The flag's box: its anchor (a quarter across, the foot) on the point.
  struct Box {
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    void Add(int32_t x, int32_t y) {
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  };
  for (int32_t gl : {1, 0}) {
    SCOPED_TRACE(gl == 1 ? "GL" : "software");
    ASSERT_NO_FATAL_FAILURE(UseGl(gl));
    ASSERT_EQ(QZMID_PreDrawMap(12), 0);
    ASSERT_EQ(MidView_GetJourneyOverview()->valid, 1);
    int32_t pointX = 0, pointY = 0;
    ASSERT_NE(MEK_ConvertCoord(1, &pointX, &pointY, &to.x, &to.y, MidView_GetJourneyOverview()->mapObject), 0);
    ASSERT_GT(pointX, kSide);
    ASSERT_LT(pointX, kLayer.right - kLayer.left - kSide);
    ASSERT_GT(pointY, kSide);
    ASSERT_LT(pointY, kLayer.bottom - kLayer.top);
    // View copies that drifted from parameters 0x400 and 0x403 come back
    // after the overview as the parameters hold them.
    int32_t mode = -1, level = -1;
    MidParam_Get(0x400, &mode);
    MidParam_Get(0x403, &level);
    view_->mapMode = mode == 0 ? 1 : 0;
    view_->scaleLevel = level == 3 ? 4 : 3;
    ASSERT_EQ(QZMID_DrawMap(12), 0);
    EXPECT_EQ(view_->mapMode, mode);
    EXPECT_EQ(view_->scaleLevel, level);
    const int32_t offsetX = gl == 1 ? kLayer.left : 0, offsetY = gl == 1 ? kLayer.top : 0;
    const uint16_t clear = MidFrame_ClearColour(12);
    Box flag;
    int64_t outside = 0, inside = 0;
    if (gl == 1) Read("journey_overview_layer");
    else frame_.SavePng("journey_overview_layer_software");
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint16_t pixel = gl == 1 ? Gl(x, y) : At(x, y);
        if (pixel == kFlag) flag.Add(x, y);
        const bool in = x >= offsetX && x < offsetX + kLayer.right - kLayer.left && y >= offsetY &&
                        y < offsetY + kLayer.bottom - kLayer.top;
        if (pixel != clear) ++(in ? inside : outside);
      }
    EXPECT_NEAR(flag.left, offsetX + pointX - kSide / 4, 1);
    EXPECT_NEAR(flag.top, offsetY + pointY - kSide, 1);
    EXPECT_NEAR(flag.right - flag.left + 1, kSide, 1);
    EXPECT_GT(inside, 1000) << "the journey's map inside the layer";
    // The GL map is drawn inside the layer alone.
    if (gl == 1) {
      EXPECT_EQ(outside, 0);
    }
  }
  MidView_ReleaseJourneyOverview();
  MidJourney_Reset();
}

// Draw results: busy 5 (a pre-draw of the route list too), parameter 2
// suspending both and clearing the pre-draw busy flag, kind 1 not drawn,
// kind 4 and unknown kinds 1, kind 10 -1 whether or not it drew.
TEST_F(GlComposeTest, BusySuspendAndKindResults) {
  ASSERT_NO_FATAL_FAILURE(LookAt(kNowhereX, kNowhereY, 9));
  view_->drawBusy = 1;
  EXPECT_EQ(QZMID_PreDrawMap(0), 5);
  EXPECT_EQ(QZMID_DrawMap(0), 5);
  view_->drawBusy = 0;
  view_->preDrawBusy = 1;
  EXPECT_EQ(QZMID_PreDrawMap(0), 5);
  EXPECT_EQ(QZMID_PreDrawMap(5), 5);
  EXPECT_EQ(QZMID_PreDrawMap(7), 5);
  SetParam(2, 1);
  EXPECT_EQ(QZMID_PreDrawMap(0), 0);
  EXPECT_EQ(view_->preDrawBusy, 0);
  view_->preDrawBusy = 1;
  EXPECT_EQ(QZMID_DrawMap(0), 0);
  EXPECT_EQ(view_->preDrawBusy, 0);
  SetParam(2, 0);
  EXPECT_EQ(QZMID_DrawMap(1), 3);
  EXPECT_EQ(QZMID_DrawMap(4), 1);
  EXPECT_EQ(QZMID_DrawMap(13), 1);
  EXPECT_EQ(QZMID_PreDrawMap(10), 3);
  EXPECT_EQ(QZMID_DrawMap(10), -1);
  EXPECT_EQ(view_->drawBusy, 0);
  // Without the drawing engine ready, or without a frame bitmap: 3.
  MidGL_State()->engineReady = 0;
  EXPECT_EQ(QZMID_DrawMap(0), 3);
  MidGL_State()->engineReady = 1;
  view_->frameBitmap = nullptr;
  EXPECT_EQ(QZMID_DrawMap(0), 3);
  view_->frameBitmap = &bitmap_;
}

// Every frame kind's answers on the two paths over the plain city (no
// guided route, maneuver, traffic stretch or bus scheme chosen): the
// pre-draw and the draw of each kind, and the journey overview (kind 12)
// with nothing chosen, with only its size (no car, no journey points: the
// car mark cannot be placed), with a journey whose destination flag is
// missing from the pack, and drawn whole. The paths differ where their
// frames do: kinds 4, 8, 10 and unknown kinds.
TEST_F(GlComposeTest, EveryKindAnswersOnBothPaths) {
  constexpr int32_t kNone = 1000;  // not asked
  struct Case {
    const char* what;
    int32_t kind;
    int32_t softPre, softDraw, glPre, glDraw;
  };
  const Case cases[] = {
      {"main map", 0, 0, 0, 0, 0},
      {"nothing", 1, 0, 3, 0, 3},
      {"route overview without a route", 2, 3, 3, 3, 3},
      {"maneuver overview without a maneuver", 3, 0, 3, 0, 3},
      {"nothing", 4, 0, 3, 0, 1},
      {"route list", 5, 0, 0, 0, 0},
      {"route choice without a route", 6, 3, 3, 3, 3},
      {"main map without zoom", 7, 0, 0, 0, 0},
      {"bus scheme without a scheme", 8, 0, 3, 0, 0},
      {"stretch overview without a stretch", 9, 3, 3, 3, 3},
      {"route list overview without routes", 10, 3, 3, 3, -1},
      {"main map without zoom", 11, 0, 0, 0, 0},
      {"journey overview with nothing chosen", 12, 3, 3, 3, 3},
      {"journey overview with only its size", 12, 0, 3, 0, 3},
      {"journey overview without its flag", 12, 0, 3, 0, 3},
      {"journey overview", 12, 0, 0, 0, 0},
      {"unknown", 13, 0, -1, 0, 1},
      {"unknown", -1, 0, -1, 0, 1},
      {"draw of a kind never pre-drawn", 2, kNone, 3, kNone, 3},
  };
  const mapwriter::Point from = objects_.oneWays[0].points.front(), to = objects_.oneWays[0].points.back();
  for (int32_t gl : {0, 1}) {
    ASSERT_NO_FATAL_FAILURE(UseGl(gl));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (gl == 1 ? "GL " : "software ") << c.kind << " " << c.what);
      ASSERT_NO_FATAL_FAILURE(LookAtOneWays(8));
      const std::string what = c.what;
      const uint32_t flag = what == "journey overview without its flag" ? 0x4010001 : 0x4010002;
      ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {frametest::Plain(flag, 8, 8, 0xF81F)}));
      if (what == "journey overview with only its size") {
        tagMEKLOCINFO nowhere{};
        MidView_StoreCarPosition(&nowhere);
        view_->host.overviewWidth = kWidth;
        view_->host.overviewHeight = kHeight;
      } else if (what.rfind("journey overview", 0) == 0 && what != "journey overview with nothing chosen") {
        ChooseJourney(from.x, from.y, to.x, to.y, kWidth, kHeight);
      }
      if (c.softPre != kNone) {
        EXPECT_EQ(QZMID_PreDrawMap(c.kind), gl == 1 ? c.glPre : c.softPre);
      } else {
        ASSERT_EQ(QZMID_PreDrawMap(0), 0);  // clears the route overview's valid flag
      }
      EXPECT_EQ(QZMID_DrawMap(c.kind), gl == 1 ? c.glDraw : c.softDraw);
      EXPECT_EQ(view_->drawBusy, 0);
      EXPECT_EQ(view_->preDrawBusy, 0);
      frametest::ClosePack();
      MidView_ReleaseJourneyOverview();
      MidJourney_Reset();
      view_->host.overviewWidth = view_->host.overviewHeight = 0;
    }
  }
}

// The city with the route network and guidance data of its streets (the
// view objects' roads, added after them, are not routed), for a guided route.
class GlComposeGuidanceTest : public GlComposeTest {
 protected:
  void ExtendCity() override {
    const mapwriter::CityMaps streets = mapwriter::MakeCityMaps(city_);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(streets, city_.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan, kDataVersionBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteNetworkGuideData(root_, streets, plan, &names);
  }
  void TearDown() override {
    QZMID_StopGuidance();
    GlComposeTest::TearDown();
  }
  static constexpr int32_t kDataVersionBias = 6;  // WriteCityRoot's
};

// Every frame the GL path draws hands guidance's hook the car record its
// object fetch placed, once, whatever the kind and its result; a draw
// refused as busy or suspended is no frame and calls nothing. Guided, with
// a current maneuver, the frame hands it over the same way.
TEST_F(GlComposeGuidanceTest, GuidanceHookOnceAFrameWithTheFetchedCar) {
  const mapwriter::CityRoad& road = objects_.oneWays[0];
  tagMEKLOCINFO car{};
  car.x = road.points.front().x;
  car.y = road.points.front().y;
  MidView_StoreCarPosition(&car);
  ASSERT_NO_FATAL_FAILURE(LookAtOneWays(9));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  struct Case {
    const char* name;
    int32_t kind;
    int32_t drawBusy, suspended;
    int32_t result;
    size_t hooks;
  };
  const Case cases[] = {
      {"main map", 0, 0, 0, 0, 1},
      {"main map without the zoom view", 7, 0, 0, 0, 1},
      {"route overview missing", 2, 0, 0, 3, 1},
      {"route list", 5, 0, 0, 0, 1},
      {"journey overview missing", 12, 0, 0, 3, 1},
      {"nothing to draw", 1, 0, 0, 3, 1},
      {"unknown kind", 4, 0, 0, 1, 1},
      {"overview list", 10, 0, 0, -1, 1},
      {"busy", 0, 1, 0, 5, 0},
      {"suspended", 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->drawBusy = c.drawBusy;
    SetParam(2, c.suspended);
    g_hookRecords.clear();
    EXPECT_EQ(QZMID_DrawMap(c.kind), c.result);
    view_->drawBusy = 0;
    SetParam(2, 0);
    ASSERT_EQ(g_hookRecords.size(), c.hooks);
    if (c.hooks == 1) {
      EXPECT_EQ(g_hookRecords[0], static_cast<const void*>(MidFrame_FetchedCar()));
    }
  }
  // The record handed over is the car the pre-draw placed on the map.
  EXPECT_EQ(MidFrame_FetchedCar()->x, car.x);
  EXPECT_EQ(MidFrame_FetchedCar()->y, car.y);

  // The city route (north up 116.29 E, east, north up 116.33 E) planned
  // by the engine and guided, with the car at its start, the maneuver ahead
  // fetched.
  tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.2);
  ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
  ASSERT_EQ(MEK_AddGuideRoute(route), 1);
  ASSERT_EQ(MEK_StartGuide(route), 1);
  car.x = 116290000;
  car.y = 39856000;
  MidView_StoreCarPosition(&car);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  tagQMANEUVERINFO* maneuver = nullptr;
  ASSERT_EQ(QZMID_GetManeuverInfo(&maneuver), 0);
  ASSERT_EQ(MidGuide_HasCurrentManeuver(), 1);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  g_hookRecords.clear();
  g_hookManeuvers.clear();
  EXPECT_EQ(QZMID_DrawMap(0), 0);
  ASSERT_EQ(g_hookRecords.size(), 1u);
  EXPECT_EQ(g_hookRecords[0], static_cast<const void*>(MidFrame_FetchedCar()));
  EXPECT_EQ(g_hookManeuvers, std::vector<int32_t>{1});
}

// The writer's showcase quarter: named roads of the frames' classes (10-16
// east-west, 17-20, 22 and 23 north-south), a park and a lake between them.
class GlShowcaseTest : public GlComposeTest {
 protected:
  // The quarter in the city, and the CJK font (the city's names are
  // Chinese) with the code table beside it in the root.
  void ExtendCity() override {
    mapwriter::AddCityShowcase(maps_, &showcase_);
    root_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    fontPath_ = root_ / "fonts/font.ttc";
    std::filesystem::create_symlink(kCjkFont, fontPath_);
  }
  const char* Font() const override { return fontPath_.c_str(); }
  static constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  void SetUp() override {
    GlComposeTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int32_t c = 0; c < kMidThemeClasses; ++c) palette_.SetHalfColour(c, 0, 1, NightRgb(c));
    // The points' pictures, by the engine's picture call (kind 10, point type).
    frametest::EnginePictures().clear();
    // The points' pictures: by type for the software frame (kind 10), by
    // picture index for the GL frame's single icons (kind 9).
    for (int32_t type : {40, 45}) frametest::EnginePictures()[{10, type}] = PoiPicture();
    for (const mapwriter::CityPointPlan& point : showcase_.objects.points) {
      frametest::EnginePictures()[{9, point.picture}] = PoiPicture();
    }
    // The large points (types 37-53) and the single icons shown.
    ASSERT_NE(MidView_SetSetting(31, 1), -1);
    ASSERT_NE(MidView_SetSetting(30, 1), -1);
    // The quarter's main roads at data levels 1 and 2 (scale levels 6 and below).
    for (int level : {1, 2}) {
      const std::vector<int32_t> mainRoads = mapwriter::CityShowcaseMainRoads(showcase_, level);
      mapwriter::WriteCityUpperMaps(root_, city_, mapwriter::MakeCityUpperMaps(city_, maps_, level, mainRoads),
                                    kDataVersionBias);
    }
    ASSERT_EQ(MEK_MAP_FreeAllMeshData(), 1);
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, Pictures()));
    packOpen_ = true;
    ASSERT_EQ(MidView_AllocImages(), 1);
    MidIcon_ResetState();
  }
  void TearDown() override {
    if (packOpen_) {
      MidView_FreeImages();
      frametest::ClosePack();
    }
    frametest::EnginePictures().clear();
    MEK_SetParam(kEngineTextMode, 0);
    view_->nightMode = 0;
    palette_.Fill(view_, 0);
    GlComposeTest::TearDown();
  }
  // The icon pack's pictures (none here).
  virtual std::vector<mapwriter::PackPicture> Pictures() const { return {}; }
  // A 12 x 12 picture in one colour, its top-left pixel the key colour.
  static std::vector<uint8_t> PoiPicture() {
    std::vector<uint8_t> pixels(12 * 12, 0);
    pixels[0] = 1;
    return mapwriter::Bmp8(12, 12, pixels, {kPoiRgb, kPictureKey});
  }
  static constexpr uint32_t kPoiRgb = 0xF80000;
  static constexpr uint32_t kPictureKey = 0x99FFBB;
  static uint32_t NightRgb(int32_t themeClass) { return InnerRgb(themeClass) ^ 0x181818; }
  uint32_t ClassRgb(int32_t themeClass) const {
    return view_->nightMode == 0 ? InnerRgb(themeClass) : NightRgb(themeClass);
  }
  void Frame(bool gl, bool night, bool tilted, int32_t level, bool english) {
    ASSERT_NO_FATAL_FAILURE(UseGl(gl ? 1 : 0));
    MEK_SetParam(kEngineTextMode, english ? 1 : 0);
    view_->nightMode = night ? 1 : 0;
    ASSERT_EQ(palette_.Fill(view_, night ? 1 : 0), 1);
    ASSERT_EQ(MEK_SetMapMode(main_, tilted ? 2 : 0), 1);
    SetParam(0x400, tilted ? 2 : 0);
    // Close up and flat, the quarter's centre lies in a block: a crossing
    // near it instead (the third east-west road's and the third north-south
    // road's).
    const mapwriter::Point crossing{showcase_.roads[9].points[0].x, showcase_.roads[2].points[0].y};
    const mapwriter::Point centre = level >= kCloseLevel && !tilted ? crossing : mapwriter::CityShowcaseCentre();
    ASSERT_NO_FATAL_FAILURE(LookAt(centre.x, centre.y, level));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    const std::string name = std::string("showcase_") + (gl ? "gl_" : "software_") + (night ? "night" : "day") +
                             (tilted ? "_tilted_" : "_flat_") + std::to_string(level) + (english ? "_english" : "");
    if (gl) {
      Read(name);
    } else {
      frame_.SavePng(name);
    }
    labelled_ = Pixels(gl);
    frameMode_ = view_->mapMode;
    points_.assign(view_->pointObjects, view_->pointObjects + std::max(view_->pointCount, 0));
    // The same view with every label hidden (parameters 0x419 and 0x420 at
    // 3): what differs is what the labels drew.
    const int32_t cityPoints = MidView_ParamWord(kParamCityPoints);
    const int32_t otherPoints = MidView_ParamWord(kParamOtherPoints);
    SetParam(kParamCityPoints, kLabelsHidden);
    SetParam(kParamOtherPoints, kLabelsHidden);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    if (gl) picture_ = draw3d_testing::ReadFrame();
    unlabelled_ = Pixels(gl);
    SetParam(kParamCityPoints, cityPoints);
    SetParam(kParamOtherPoints, otherPoints);
  }
  std::vector<uint16_t> Pixels(bool gl) const {
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) pixels[size_t(y) * kWidth + x] = gl ? Gl(x, y) : At(x, y);
    return pixels;
  }
  uint16_t Pixel(int32_t x, int32_t y) const { return labelled_[size_t(y) * kWidth + x]; }
  uint16_t Unlabelled(int32_t x, int32_t y) const { return unlabelled_[size_t(y) * kWidth + x]; }
  // Pixels the labels changed in the box of half-size r round the point.
  int32_t LabelInk(MidRasterPoint p, int32_t r) const {
    int32_t n = 0;
    for (int32_t y = std::max(0, p.y - r); y <= std::min(kHeight - 1, p.y + r); ++y)
      for (int32_t x = std::max(0, p.x - r); x <= std::min(kWidth - 1, p.x + r); ++x)
        n += labelled_[size_t(y) * kWidth + x] != unlabelled_[size_t(y) * kWidth + x];
    return n;
  }
  static bool Inside(MidRasterPoint p, int32_t margin) {
    return p.x >= margin && p.y >= margin && p.x < kWidth - margin && p.y < kHeight - margin;
  }

  // The parts of a road between its crossings with the roads across it
  // (and its ends), as their two ends.
  static std::vector<std::pair<mapwriter::Point, mapwriter::Point>> BetweenCrossings(
      const mapwriter::CityRoad& road, const std::vector<mapwriter::CityRoad>& roads) {
    const mapwriter::Point a = road.points.front(), b = road.points.back();
    const bool eastWest = a.y == b.y;
    std::vector<int32_t> cuts{eastWest ? a.x : a.y, eastWest ? b.x : b.y};
    for (const mapwriter::CityRoad& other : roads) {
      const mapwriter::Point o = other.points.front(), e = other.points.back();
      if ((o.y == e.y) != eastWest) cuts.push_back(eastWest ? o.x : o.y);
    }
    std::sort(cuts.begin(), cuts.end());
    auto at = [&](int32_t c) { return eastWest ? mapwriter::Point{c, a.y} : mapwriter::Point{a.x, c}; };
    std::vector<std::pair<mapwriter::Point, mapwriter::Point>> parts;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) parts.push_back({at(cuts[i]), at(cuts[i + 1])});
    return parts;
  }

  // A point's picture whole on its anchor, no name or other label over it:
  // the 7 x 7 middle of the 12 x 12 picture, centred on the anchor on a flat
  // map and standing on it on the tilted ground (map mode 2).
  bool WholePicture(const tagMEKLABELOBJECT& p) const {
    const int32_t middleY = frameMode_ == kMapModeTilted ? p.anchorY - 7 : p.anchorY;
    int32_t red = 0;
    for (int32_t y = middleY - 3; y <= middleY + 3; ++y)
      for (int32_t x = p.anchorX - 3; x <= p.anchorX + 3; ++x) red += Pixel(x, y) == To565(kPoiRgb);
    return red == 49;
  }
  // Across a road at p (along the row for a road that runs more up the
  // frame than across it, else along the column), in the frame without
  // labels: the run of pixels that are not land through the one nearest p
  // within two pixels (the converted point may lie a pixel or so off the
  // drawn middle), its length (0 without such a pixel) and whether one of
  // its pixels passes `body`.
  template <class Land, class Body>
  std::pair<int32_t, bool> RunAcross(MidRasterPoint p, bool alongRow, const Land& land, const Body& body) const {
    constexpr int32_t kNear = 2, kReach = 16;
    auto at = [&](int32_t d) { return alongRow ? Unlabelled(p.x + d, p.y) : Unlabelled(p.x, p.y + d); };
    int32_t nearest = kNear + 1;
    for (int32_t d = -kNear; d <= kNear; ++d)
      if (!land(at(d)) && std::abs(d) < std::abs(nearest)) nearest = d;
    if (nearest > kNear) return {0, false};
    int32_t first = nearest, last = nearest;
    while (first > -kReach && !land(at(first - 1))) --first;
    while (last < kReach && !land(at(last + 1))) ++last;
    bool holds = false;
    for (int32_t d = first; d <= last; ++d) holds |= body(at(d));
    return {last - first + 1, holds};
  }
  // The road names the engine placed (labels of the road classes) well
  // inside the frame, and of those the ones drawn there (what differs from
  // the frame without labels round the name's anchor).
  std::pair<int32_t, int32_t> PlacedNames() const {
    int32_t placed = 0, drawn = 0;
    for (const tagMEKLABELOBJECT& p : points_) {
      if (p.type < kFirstRoadClass || p.type > kLastRoadClass || !Inside({p.anchorX, p.anchorY}, 40)) continue;
      ++placed;
      const int32_t ink = LabelInk({p.anchorX, p.anchorY}, 30);
      drawn += ink >= 30;
      EXPECT_GE(ink, 30) << "the name of class " << p.type << " placed at " << p.anchorX << "," << p.anchorY;
    }
    return {placed, drawn};
  }
  // The roads whose name's start (a quarter along them) is well inside the
  // frame, and of those the ones with a name drawn there.
  int32_t NameAnchors() { return Names().first; }
  int32_t NamedRoads() { return Names().second; }
  std::pair<int32_t, int32_t> Names() {
    int32_t anchors = 0, named = 0;
    for (const mapwriter::CityRoad& road : showcase_.roads) {
      const MidRasterPoint at = Screen(road.points[1].x, road.points[1].y);
      if (!Inside(at, 40)) continue;
      ++anchors;
      const int32_t ink = LabelInk(at, 30);
      named += ink >= 30;
      EXPECT_GE(ink, 30) << "the name of class " << int(road.roadClass) << " at " << at.x << "," << at.y;
    }
    return {anchors, named};
  }

  static constexpr MidParamId kParamCityPoints = 0x419;
  static constexpr int32_t kLastLevelTwoScale = 4;  // scale levels 2-4 draw data level 2
  static constexpr int32_t kHighestClassAtSeven = 17;  // of the road classes level 7 shows
  static constexpr int32_t kClearOfEnds = 6;  // pixels
  static constexpr int32_t kCloseLevel = 11;  // from here a flat frame looks at a crossing
  static constexpr int32_t kMapModeTilted = 2;
  static constexpr int32_t kFirstRoadClass = 10, kLastRoadClass = 23;  // the quarter's
  // Across a tilted road, the fewest pixels of a run that holds the body's
  // own colour: a narrower body (far up the frame, three pixels or fewer
  // across) is all blends of its colour with the land.
  static constexpr int32_t kBodyRun = 4;
  static constexpr int32_t kEngineTextMode = 34;  // 1: the names' English text
  static constexpr int32_t kDataVersionBias = 6;  // WriteCityRoot's
  static constexpr MidParamId kParamOtherPoints = 0x420;
  static constexpr int32_t kLabelsHidden = 3;
  mapwriter::CityShowcase showcase_ = mapwriter::MakeCityShowcase();
  std::string fontPath_;
  std::vector<uint16_t> labelled_, unlabelled_;
  std::vector<tagMEKLABELOBJECT> points_;  // the labelled frame's
  int32_t frameMode_ = 0;                  // the map mode the labelled frame was drawn in
  bool packOpen_ = false;
};

// Whole frames of the quarter on both paths, by day and by night, flat at
// levels 2-12 and tilted at levels 5-12: each road the level shows in its
// class colour of the half between its crossings (from level 8 every class,
// at level 7 all but the lowest, at 5 and 6 the main roads of the level-1
// data only; on the tilted ground somewhere across the road where it is
// four pixels or more across), along every road on the
// tilted ground no pixel of the land (the ground area's colour or the
// frame's clear colour) at the engine's converted points, the park and the
// lake in their colours (flat: not land) from level 7, the points' pictures
// whole on their anchors, every road name the engine placed drawn there and
// each road's name where it begins (what differs from the same view with
// the labels hidden) at levels 8 and 9 flat. The GL frame keeps map mode 2
// only from level 11: below it draws the map flat, turned as the tilted
// view is; the software frame tilted at level 5 is bare ground (below).
// PNGs guidemid_gl_compose_showcase_gl_* (GL, under
// <build>/frames/draw3d/) and showcase_software_* (software, under
// <build>/frames/guidemid_gl_compose/).
TEST_F(GlShowcaseTest, QuarterByDayAndNightFlatAndTiltedOnBothPaths) {
  // The software frame tilted at level 5: the tilted view's box (about 52 x
  // 40 minutes) covers more level-1 meshes than the engine's cache holds,
  // so the engine takes only the two columns by three rows at the box's
  // north-west corner, which miss the quarter, and gives no lines.
  constexpr int32_t kMeshCappedTiltedLevel = 5;
  constexpr int32_t kLowestTiltedLevel = 5;
  // The roads whose links the level-1 and level-2 data keep.
  auto keptAt = [&](int dataLevel) {
    const std::vector<int32_t> kept = mapwriter::CityShowcaseMainRoads(showcase_, dataLevel);
    std::set<std::string> names;
    for (const mapwriter::CityRoad& link : showcase_.links)
      if (!link.name.empty() && std::find(kept.begin(), kept.end(), link.countryId) != kept.end())
        names.insert(link.name);
    return names;
  };
  const std::set<std::string> levelOneNames = keptAt(1), levelTwoNames = keptAt(2);
  auto shown = [&](const mapwriter::CityRoad& road, int32_t level) {
    if (level <= kLastLevelTwoScale) return levelTwoNames.count(road.name) != 0;
    if (level <= 6) return levelOneNames.count(road.name) != 0;
    return level >= 8 || road.roadClass <= kHighestClassAtSeven;
  };
  for (int32_t level = 2; level <= 12; ++level)
    for (const bool tilted : {false, true}) {
      if (tilted && level < kLowestTiltedLevel) continue;
      for (const bool night : {false, true})
        for (const bool gl : {true, false}) {
          SCOPED_TRACE(testing::Message() << (gl ? "GL " : "software ") << (night ? "night " : "day ")
                                          << (tilted ? "tilted " : "flat ") << level);
          ASSERT_NO_FATAL_FAILURE(Frame(gl, night, tilted, level, false));
          if (!gl && tilted && level == kMeshCappedTiltedLevel) {
            EXPECT_EQ(view_->lineCount, 0) << "the engine's lines reach the quarter: check this frame too";
            continue;
          }
          // The land: the ground area (the city's first area) and the clear colour.
          const uint16_t clear = MidFrame_ClearColour(0);
          const uint16_t ground =
              view_->areaCount > 0 ? To565(ClassRgb(view_->areaObjects[0].areaClass & 0x7F)) : clear;
          auto land = [&](uint16_t pixel) { return pixel == ground || pixel == clear; };
          std::vector<mapwriter::CityRoad> roads;
          for (const mapwriter::CityRoad& road : showcase_.roads)
            if (shown(road, level)) roads.push_back(road);
          // A road's body colour; at levels 5 and 6 the roads of the level-1
          // data overlap, so any of theirs.
          auto bodyOf = [&](const mapwriter::CityRoad& road) {
            return [&, colour = To565(ClassRgb(road.roadClass))](uint16_t pixel) {
              bool inColour = pixel == colour;
              for (const mapwriter::CityRoad& near : roads)
                inColour |= level <= 6 && pixel == To565(ClassRgb(near.roadClass));
              return inColour;
            };
          };
          int32_t sampled = 0, coloured = 0, walked = 0, holes = 0;
          for (const mapwriter::CityRoad& road : roads) {
            if (!tilted && level <= kLastLevelTwoScale) {
              // Zoomed out the quarter is a few dozen pixels across: the
              // middle of each road kept in the level-2 data in the colour
              // of one of them.
              const MidRasterPoint p =
                  Screen((road.points.front().x + road.points.back().x) / 2, (road.points.front().y + road.points.back().y) / 2);
              ++sampled;
              bool inColour = false;
              for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                  for (const mapwriter::CityRoad& near : roads)
                    inColour |= Unlabelled(p.x + dx, p.y + dy) == To565(ClassRgb(near.roadClass));
              coloured += inColour;
              EXPECT_TRUE(inColour) << "class " << int(road.roadClass) << " at " << p.x << "," << p.y;
              continue;
            }
            const auto body = bodyOf(road);
            for (const auto& [from, to] : BetweenCrossings(road, roads))
              for (int32_t k = 2; k <= 6; ++k) {
                // Points of the part's middle far enough on the screen from
                // its ends to be clear of the crossing roads' bodies.
                const MidRasterPoint p = Screen(from.x + (to.x - from.x) / 8 * k, from.y + (to.y - from.y) / 8 * k);
                const MidRasterPoint f = Screen(from.x, from.y), t = Screen(to.x, to.y);
                auto apart = [&](MidRasterPoint e) {
                  return std::abs(e.x - p.x) + std::abs(e.y - p.y) >= kClearOfEnds;
                };
                if (!Inside(p, 20) || !apart(f) || !apart(t)) continue;
                // (The frame without labels: names may lie over roads.)
                const uint16_t pixel = Unlabelled(p.x, p.y);
                if (!tilted) {
                  ++sampled;
                  coloured += body(pixel);
                  EXPECT_TRUE(body(pixel)) << "class " << int(road.roadClass) << " at " << p.x << "," << p.y << ": "
                                           << std::hex << pixel << " not " << To565(ClassRgb(road.roadClass));
                  continue;
                }
                // On the tilted ground a run narrower than kBodyRun (far up
                // the frame) is all blends of the body's colour with the
                // land (0xcd7f for class 22's 0xd59f across rows 32-34 at
                // level 10): only the walk below (no land) holds for it.
                const auto [run, holds] = RunAcross(p, std::abs(t.x - f.x) < std::abs(t.y - f.y), land, body);
                if (run > 0 && run < kBodyRun) continue;
                ++sampled;
                coloured += holds;
                EXPECT_TRUE(holds) << "class " << int(road.roadClass) << " across " << p.x << "," << p.y << " (run "
                                   << run << ", " << std::hex << pixel << ") not " << To565(ClassRgb(road.roadClass));
              }
            if (!tilted) continue;
            // The ends are rounded or meet other roads: the inner 80 %.
            const mapwriter::Point a = road.points.front(), b = road.points.back();
            for (int32_t k = 4; k <= 36; ++k) {
              const MidRasterPoint p = Screen(a.x + (b.x - a.x) * k / 40, a.y + (b.y - a.y) * k / 40);
              if (!Inside(p, 4)) continue;
              ++walked;
              holes += land(Pixel(p.x, p.y));
            }
          }
          EXPECT_GE(sampled, 2);
          EXPECT_EQ(coloured, sampled);
          if (tilted) {
            EXPECT_GE(walked, 15);
            EXPECT_EQ(holes, 0) << walked << " points walked";
            // The park and the lake on the ground where the engine puts
            // them: each in its class colour at its middle and a quarter in
            // from its corners. Not at levels 5 and 6, whose level-1 data
            // hold no areas; at level 7 the middle only, as the roads (10
            // pixels wide at every level) cover the blocks' edges.
            int32_t areaPoints = 0;
            for (const mapwriter::CityAreaPlan& area : showcase_.objects.areas) {
              if (area.areaClass == 0 || level < 7) continue;
              const mapwriter::Point a = area.points[0], c = area.points[2];
              std::vector<mapwriter::Point> at{{(a.x + c.x) / 2, (a.y + c.y) / 2}};
              if (level >= 8) {
                at.push_back({(3 * a.x + c.x) / 4, (3 * a.y + c.y) / 4});
                at.push_back({(a.x + 3 * c.x) / 4, (a.y + 3 * c.y) / 4});
              }
              for (const mapwriter::Point q : at) {
                const MidRasterPoint p = Screen(q.x, q.y);
                if (!Inside(p, 4)) continue;
                ++areaPoints;
                EXPECT_EQ(Pixel(p.x, p.y), To565(ClassRgb(area.areaClass)))
                    << "area class " << int(area.areaClass) << " at " << p.x << "," << p.y;
              }
            }
            if (level == 7 || level == 8 || level == 11) {
              EXPECT_GE(areaPoints, 2);
            }
          }
          // The points' pictures on their anchors: at level 2 the upper
          // data's point of type 40, which has no icon id, by its type's
          // picture on both paths.
          int32_t pictures = 0, pictured = 0;
          for (const tagMEKLABELOBJECT& p : points_) {
            if ((p.type != 40 && p.type != 45) || !Inside({p.anchorX, p.anchorY}, 20)) continue;
            ++pictures;
            pictured += WholePicture(p);
          }
          if (level == 8 && !tilted) {
            EXPECT_EQ(pictures, 2);
          }
          if (level == 2 || (level == 7 && tilted)) {
            EXPECT_EQ(pictures, 1);
          }
          EXPECT_EQ(pictured, pictures);
          const auto [placed, drawn] = PlacedNames();
          EXPECT_EQ(drawn, placed);
          if (level == 7 || level == 8) {
            EXPECT_GE(placed, 4);
          }
          if ((level == 8 || level == 9) && !tilted) {
            EXPECT_EQ(NamedRoads(), NameAnchors());
          }
          if (level == 8 && !tilted) {
            EXPECT_GE(NameAnchors(), 10);
          }
          if (tilted) continue;
          for (const mapwriter::CityAreaPlan& area : showcase_.objects.areas) {
            const MidRasterPoint c = Screen((area.points[0].x + area.points[2].x) / 2,
                                            (area.points[0].y + area.points[2].y) / 2);
            // The district ground (class 0) is the clear colour itself.
            if (level >= 7 && area.areaClass != 0 && Inside(c, 10)) {
              EXPECT_FALSE(land(Pixel(c.x, c.y))) << "area class " << int(area.areaClass);
            }
          }
        }
    }
}

// The names in English (the engine's text mode 1) on both paths by day and
// night: each road's name where it begins, and the points' pictures whole,
// no name over them.
TEST_F(GlShowcaseTest, EnglishNamesOnBothPaths) {
  for (const bool night : {false, true})
    for (const bool gl : {true, false}) {
      SCOPED_TRACE(testing::Message() << (gl ? "GL " : "software ") << (night ? "night" : "day"));
      ASSERT_NO_FATAL_FAILURE(Frame(gl, night, false, 8, true));
      // The road names (labels of the road classes) in single-byte text.
      int32_t names = 0, latin = 0;
      for (const tagMEKLABELOBJECT& p : points_) {
        if (p.type < 10 || p.type > 23) continue;
        ++names;
        latin += p.text[0] != 0 && std::all_of(p.text, p.text + strnlen(p.text, sizeof p.text),
                                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      }
      EXPECT_GE(names, 10);
      EXPECT_EQ(latin, names);
      EXPECT_GE(NameAnchors(), 10);
      EXPECT_EQ(NamedRoads(), NameAnchors());
      int32_t pictures = 0, pictured = 0;
      for (const tagMEKLABELOBJECT& p : points_) {
        if ((p.type != 40 && p.type != 45) || !Inside({p.anchorX, p.anchorY}, 20)) continue;
        ++pictures;
        pictured += WholePicture(p);
      }
      EXPECT_EQ(pictures, 2);
      EXPECT_EQ(pictured, pictures);
    }
}

// The quarter with its route network and guidance data (made from the maps
// with the quarter in them, so routes run through its crossings) and the
// car pictures: a route east along the class-12 road, turning left (north)
// into the class-19 road at their crossing, guided and driven until the car
// is a little before the turn.
class GlShowcaseRouteTest : public GlShowcaseTest {
 protected:
  static constexpr uint32_t kCarSteps = 36;
  static constexpr int32_t kCarSide = 10;
  static constexpr uint16_t kCarColour = 0x07E0;
  static constexpr int32_t kRouteClass = 41;
  static constexpr int32_t kPassedClass = 43;
  static constexpr int32_t kTurnArrowClass = 94;

  void ExtendCity() override {
    GlShowcaseTest::ExtendCity();
    const mapwriter::CityMaps routed = mapwriter::CityShowcaseRoutedMaps(maps_);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(routed, city_.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan, kDataVersionBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, mapwriter::NetworkGuideRoads(routed, plan, &names));
  }
  std::vector<mapwriter::PackPicture> Pictures() const override {
    return frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
  }
  void SetUp() override {
    GlShowcaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MEK_SetParam(kEngineCarSteps, kCarSteps);
    ASSERT_NE(MidView_SetSetting(11, 1), -1);  // the car mark
    ASSERT_NE(MidView_SetSetting(41, 1), -1);  // the turn arrow
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  }
  void TearDown() override {
    if (guiding_) {
      MEK_StopGuide();
      MEK_ClearGuideRoute();
    }
    GlShowcaseTest::TearDown();
  }
  // The quarter's road of the class: the whole road as planned.
  const mapwriter::CityRoad& RoadOfClass(uint8_t roadClass) const {
    return *std::find_if(showcase_.roads.begin(), showcase_.roads.end(),
                         [&](const mapwriter::CityRoad& r) { return r.roadClass == roadClass; });
  }
  // The route from 0.3 along the class-12 road's block west of the turn to
  // 0.7 along the class-19 road's block north of it, planned, guided and
  // driven until the car is 0.0008 degree before the turn.
  void GuideAndDrive() {
    const mapwriter::CityRoad& eastWest = RoadOfClass(12);
    const mapwriter::CityRoad& northSouth = RoadOfClass(19);
    turn_ = {northSouth.points.front().x, eastWest.points.front().y};
    const int32_t block = frametest::Deg(0.003), northBlock = frametest::Deg(0.0015);
    auto degrees = [](int32_t micro) { return micro / 1e6; };
    std::vector<tagMEKBINDROAD> journey(2);
    ASSERT_TRUE(frametest::CityRoadPoint(maps_, degrees(turn_.x - block), degrees(turn_.y), degrees(turn_.x),
                                         degrees(turn_.y), 0.3, &journey[0]));
    ASSERT_TRUE(frametest::CityRoadPoint(maps_, degrees(turn_.x), degrees(turn_.y), degrees(turn_.x),
                                         degrees(turn_.y + northBlock), 0.7, &journey[1]));
    start_ = {journey[0].x, journey[0].y};
    end_ = {journey[1].x, journey[1].y};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey.data();
    auto* route = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    guiding_ = true;
    ASSERT_EQ(MEK_StartGuide(route), 1);
    ASSERT_EQ(MEK_StartSimulate(), 1);
    car_ = tagMEKLOCINFO{};
    for (int32_t fix = 0; fix < 2000 && car_.x < turn_.x - frametest::Deg(0.0008); ++fix) {
      ASSERT_EQ(MEK_Simulating(&car_, 0), 1) << fix;
      MEK_MAP_SetLocInfo(&car_, main_);
      tagMEKGPSPOINT gps{};
      gps.speedKmh = 50;
      MEK_GUIDE_SetLocInfo(&car_, &gps);
    }
    ASSERT_GE(car_.x, turn_.x - frametest::Deg(0.0008));
    MidView_StoreCarPosition(&car_);
  }
  // The guided frame on a path, by day or night, flat or tilted, at the
  // level (the map following the car).
  void GuidedFrame(bool gl, bool night, bool tilted, int32_t level) {
    ASSERT_NO_FATAL_FAILURE(UseGl(gl ? 1 : 0));
    view_->nightMode = night ? 1 : 0;
    ASSERT_EQ(palette_.Fill(view_, night ? 1 : 0), 1);
    ASSERT_EQ(MEK_SetMapMode(main_, tilted ? 2 : 0), 1);
    SetParam(0x400, tilted ? 2 : 0);
    ASSERT_EQ(MEK_ZoomMap(main_, level), 1);
    SetParam(0x403, level);
    MEK_MAP_SetLocInfo(&car_, main_);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    const std::string name = std::string("showcase_route_") + (gl ? "gl_" : "software_") + (night ? "night" : "day") +
                             (tilted ? "_tilted_" : "_flat_") + std::to_string(level);
    if (gl) {
      Read(name);
    } else {
      frame_.SavePng(name);
    }
    labelled_ = Pixels(gl);
  }
  int32_t BoxOf(MidRasterPoint p, int32_t r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t y = std::max(0, p.y - r); y <= std::min(kHeight - 1, p.y + r); ++y)
      for (int32_t x = std::max(0, p.x - r); x <= std::min(kWidth - 1, p.x + r); ++x) n += Pixel(x, y) == colour;
    return n;
  }

  tagMEKLOCINFO car_{};
  mapwriter::Point start_{}, turn_{}, end_{};

 private:
  static constexpr int32_t kEngineCarSteps = 39;
  bool guiding_ = false;
};

// The guided quarter on both paths, by day and night, flat and tilted: the
// route over the roads it follows (the passed part in its colour on the
// class-12 road behind the car, the part still to drive in the route colour
// on the class-19 road beyond the turn), the turn arrow (the turn-arrow
// fill) along the road from the car to the turn and at the turn, and the
// car mark whole on the car's point (flat, the layout's car point: the
// frame's centre) with nothing of its colour elsewhere. References are the writer's
// points converted by the engine. PNGs showcase_route_* (GL under
// <build>/frames/draw3d/ with the guidemid_gl_compose_ prefix, software
// under <build>/frames/guidemid_gl_compose/).
TEST_F(GlShowcaseRouteTest, GuidedRouteWithItsTurnAndTheCarOnBothPaths) {
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  for (const bool tilted : {false, true})
    for (const bool night : {false, true})
      for (const bool gl : {true, false}) {
        const int32_t level = tilted ? 11 : 9;
        SCOPED_TRACE(testing::Message() << (gl ? "GL " : "software ") << (night ? "night " : "day ")
                                        << (tilted ? "tilted " : "flat ") << level);
        ASSERT_NO_FATAL_FAILURE(GuidedFrame(gl, night, tilted, level));
        const MidRasterPoint car = Screen(car_.x, car_.y), turn = Screen(turn_.x, turn_.y);
        if (!tilted) {
          EXPECT_TRUE(car.x == kWidth / 2 && car.y == kHeight / 2) << car.x << "," << car.y;
        }
        // A point the share k/4 from a to b, and whether the colour lies on
        // the 3 x 3 square round it.
        auto along = [&](mapwriter::Point a, mapwriter::Point b, int32_t k) {
          return Screen(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4);
        };
        auto near = [&](MidRasterPoint p, int32_t themeClass) { return BoxOf(p, 1, To565(ClassRgb(themeClass))) > 0; };
        const mapwriter::Point carPoint{car_.x, car_.y};
        for (const auto& [a, b, k, themeClass] :
             {std::tuple{start_, carPoint, 2, kPassedClass}, std::tuple{carPoint, turn_, 2, kTurnArrowClass},
              std::tuple{turn_, end_, 2, kRouteClass}, std::tuple{turn_, end_, 3, kRouteClass}}) {
          const MidRasterPoint p = along(a, b, k);
          ASSERT_TRUE(Inside(p, 10)) << p.x << "," << p.y;
          EXPECT_TRUE(near(p, themeClass)) << "class " << themeClass << " at " << p.x << "," << p.y << ": "
                                           << std::hex << Pixel(p.x, p.y);
        }
        EXPECT_GT(BoxOf(turn, 20, To565(ClassRgb(kTurnArrowClass))), 40) << turn.x << "," << turn.y;
        // The car mark on the car's point, nothing of its colour elsewhere.
        EXPECT_GE(BoxOf(car, kCarSide / 2, kCarColour), (kCarSide - 2) * (kCarSide - 2));
        EXPECT_EQ(BoxOf(car, kWidth, kCarColour), BoxOf(car, kCarSide, kCarColour));
      }
}

}  // namespace
}  // namespace roadstyletest
