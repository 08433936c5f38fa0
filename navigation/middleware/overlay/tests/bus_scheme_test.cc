// Walk links and the bus scheme on the software frame, through the real
// engine's projection: the links dashed in two colours and widths, the
// scheme's lines in its blue, one link before each segment and one after the
// last, and the two parameters that switch the layer off.
#include <cstdlib>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midraster.h"
#include "midtest/doubles.h"
#include "navi/bridge_requests.h"
#include "navi/bus_records.h"
#include "overlay_fixture.h"
#include "failalloc/failalloc.h"

// The shown scheme's start and end points, as the bus module reports them.
tagQCOORD g_busStart{};
tagQCOORD g_busEnd{};
extern "C" int32_t __wrap_MidBus_GetEndpoints(tagQCOORD* start, tagQCOORD* end) {
  *start = g_busStart;
  *end = g_busEnd;
  return 1;
}

namespace overlaytest {
namespace {

constexpr uint16_t kBusInner = (160 >> 2) << 5 | 235 >> 3;  // (0, 160, 235)

bool Near(uint16_t pixel, int red, int green, int blue) {
  return std::abs((pixel >> 11) * 255 / 31 - red) <= 16 && std::abs((pixel >> 5 & 63) * 255 / 63 - green) <= 16 &&
         std::abs((pixel & 31) * 255 / 31 - blue) <= 16;
}

// Pixels of the colour within `reach` of the point.
int32_t CountNear(const rastertest::Canvas565& c, MidRasterPoint p, int32_t reach, int red, int green, int blue) {
  int32_t n = 0;
  for (int32_t y = p.y - reach; y <= p.y + reach; ++y) {
    for (int32_t x = p.x - reach; x <= p.x + reach; ++x) {
      if (x >= 0 && y >= 0 && x < c.width() && y < c.height()) n += Near(c.At(x, y), red, green, blue);
    }
  }
  return n;
}

MidRasterPoint Middle(MidRasterPoint a, MidRasterPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

class BusScheme : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
    step_ = (main_->worldRight - main_->worldLeft) / 16;
  }
  void TearDown() override {
    MidRaster_FreeLineBuffer();
    OverlayTest::TearDown();
  }
  // Map point at (i, j) steps from the centre (j north).
  std::vector<int32_t> At(int32_t i, int32_t j) const { return {kCenterX + i * step_, kCenterY + j * step_}; }

  int32_t step_ = 0;
};

TEST_F(BusScheme, WalkLinkIsDashedTwiceOnTheSoftwareFrame) {
  std::vector<int32_t> link = At(-5, 0);
  const std::vector<int32_t> to = At(5, 0);
  link.insert(link.end(), to.begin(), to.end());
  EXPECT_EQ(MidCanvas_DrawWalkLink(link.data(), 2, nullptr), 0);
  frame_.SavePng(rastertest::FrameName());
  const MidRasterPoint a = Screen(link[0], link[1]);
  const MidRasterPoint b = Screen(link[2], link[3]);
  ASSERT_EQ(a.y, b.y);
  // Along the centre row: cyan dashes of the inner width over blue ones of
  // the outer width, and gaps of the background between them.
  int32_t cyan = 0, gaps = 0;
  for (int32_t x = a.x + 2; x < b.x - 2; ++x) {
    cyan += Near(frame_.At(x, a.y), 4, 245, 245);
    gaps += frame_.At(x, a.y) == kBackground;
  }
  EXPECT_NEAR(double(cyan) / (b.x - a.x), 0.6, 0.08);
  EXPECT_NEAR(double(gaps) / (b.x - a.x), 0.4, 0.08);
  EXPECT_GT(CountNear(frame_, {(a.x + b.x) / 2, a.y + 3}, 6, 0, 138, 238), 10);  // the outer width shows as a border
  EXPECT_EQ(CountNear(frame_, {(a.x + b.x) / 2, a.y + 8}, 2, 0, 138, 238), 0);
  // Fewer than two points or none: nothing.
  EXPECT_EQ(MidCanvas_DrawWalkLink(link.data(), 1, nullptr), 0);
  EXPECT_EQ(MidCanvas_DrawWalkLink(nullptr, 2, nullptr), 0);
}

struct SchemeData {
  std::vector<std::vector<int32_t>> points;
  std::vector<BusSegment> segments;
  BusTravelScheme scheme{};
};

SchemeData MakeScheme(const std::vector<std::vector<int32_t>>& routes) {
  SchemeData data;
  data.points = routes;
  data.segments.resize(routes.size());
  for (size_t i = 0; i < routes.size(); ++i) {
    data.segments[i].routePointCount = int32_t(routes[i].size() / 2);
    data.segments[i].routePoints = data.points[i].data();
  }
  data.scheme.segmentCount = int32_t(routes.size());
  data.scheme.segments = data.segments.data();
  return data;
}

std::vector<int32_t> Join(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  std::vector<int32_t> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST_F(BusScheme, OneLinkBeforeEachSegmentAndOneAfterTheLast) {
  // Three segments going east, with walks between them, from a start point
  // south-west to an end point north-east.
  SchemeData data = MakeScheme({Join(At(-6, -2), At(-3, -2)), Join(At(-2, 0), At(1, 0)), Join(At(2, 2), At(5, 2))});
  g_busStart = {kCenterX - 7 * step_, kCenterY - 5 * step_};
  g_busEnd = {kCenterX + 7 * step_, kCenterY + 5 * step_};
  view_->busScheme = &data.scheme;
  SetParam(0x1105, 2);
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 1);
  frame_.SavePng(rastertest::FrameName());
  const MidRasterPoint start = Screen(kCenterX - 7 * step_, kCenterY - 5 * step_);
  const MidRasterPoint end = Screen(kCenterX + 7 * step_, kCenterY + 5 * step_);
  std::vector<MidRasterPoint> firsts, lasts;
  for (const auto& route : data.points) {
    firsts.push_back(Screen(route[0], route[1]));
    lasts.push_back(Screen(route[2], route[3]));
  }
  // The scheme's lines in their blue.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(frame_.At(Middle(firsts[i], lasts[i]).x, firsts[i].y), kBusInner) << i;
  // Four walk links: start to the first segment, between the segments, last
  // segment to the end; nothing between the end points themselves.
  const MidRasterPoint links[][2] = {
      {start, firsts[0]}, {lasts[0], firsts[1]}, {lasts[1], firsts[2]}, {lasts[2], end}};
  for (const auto& link : links) {
    const MidRasterPoint m = Middle(link[0], link[1]);
    EXPECT_GT(CountNear(frame_, m, 5, 0, 138, 238) + CountNear(frame_, m, 5, 4, 245, 245), 8) << m.x << "," << m.y;
  }
  const MidRasterPoint across = Middle(start, end);
  EXPECT_EQ(CountNear(frame_, {across.x, across.y + 12}, 2, 0, 138, 238), 0);
}

TEST_F(BusScheme, SwitchesAndBrokenSegments) {
  SchemeData data = MakeScheme({Join(At(-2, 0), At(2, 0))});
  view_->busScheme = &data.scheme;
  SetParam(0x1105, 2);
  SetParam(0x417, 1);  // the overlays hidden: nothing, reported as done
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  SetParam(0x417, 0);
  SetParam(0x1105, 0);  // not the bus view
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  SetParam(0x1105, 2);
  data.segments[0].routePointCount = 1;  // a segment of one point ends the layer
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 0);
  data.segments[0].routePointCount = 2;
  data.segments[0].routePoints = nullptr;  // and one without its points
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 0);
  data.segments[0].routePoints = data.points[0].data();
  data.scheme.segments = nullptr;  // a count without its segments
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 0);
  data.scheme.segments = data.segments.data();
  view_->busScheme = nullptr;
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// What the map does not show is not drawn: a walk link off the map answers
// 0 and draws nothing; a scheme segment off the map is skipped and the
// others drawn, the layer answering by the last piece drawn.
TEST_F(BusScheme, WhatIsOffTheMapIsSkipped) {
  const std::vector<int32_t> farWest = {kCenterX - 40 * step_, kCenterY, kCenterX - 38 * step_, kCenterY};
  EXPECT_EQ(MidCanvas_DrawWalkLink(farWest.data(), 2, nullptr), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  for (const int32_t offMap : {0, 1}) {
    SCOPED_TRACE(offMap);
    for (int32_t y = 0; y < kFrameHeight; ++y) {
      for (int32_t x = 0; x < kFrameWidth; ++x) frame_.Set(x, y, kBackground);
    }
    std::vector<std::vector<int32_t>> routes = {Join(At(-6, -2), At(-2, -2)), Join(At(1, 2), At(6, 2))};
    routes[size_t(offMap)] = farWest;
    SchemeData data = MakeScheme(routes);
    g_busStart = {kCenterX - 7 * step_, kCenterY - 5 * step_};
    g_busEnd = {kCenterX + 7 * step_, kCenterY + 5 * step_};
    view_->busScheme = &data.scheme;
    SetParam(0x1105, 2);
    EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 1);
    const std::vector<int32_t>& shown = data.points[size_t(1 - offMap)];
    const MidRasterPoint middle = Middle(Screen(shown[0], shown[1]), Screen(shown[2], shown[3]));
    // (a walk link to the segment off the map may cross it)
    EXPECT_GT(CountNear(frame_, middle, 3, 0, 160, 235), 4) << "the segment on the map drawn";
    view_->busScheme = nullptr;
  }
}

// A row of points j steps north, from i = `from` to `to` steps east, `count`
// points evenly apart: a segment whose screen copy needs count x 8 bytes.
std::vector<int32_t> Row(const std::vector<int32_t>& west, const std::vector<int32_t>& east, int32_t count) {
  std::vector<int32_t> points;
  for (int32_t k = 0; k < count; ++k) {
    points.push_back(west[0] + int32_t(int64_t(east[0] - west[0]) * k / (count - 1)));
    points.push_back(west[1]);
  }
  return points;
}

// A segment whose screen points find no memory for their copy ends the layer
// there: what came before it stays, nothing after it is drawn (neither its
// walk links nor later segments), and the layer answers 0. Blocks of 128
// bytes and more are refused: a 24-point segment's copy (192 bytes) fails,
// a two-point one (16 bytes) does not.
TEST_F(BusScheme, ASegmentWithoutMemoryForItsCopyEndsTheLayer) {
  constexpr size_t kRefusedFrom = 128;
  constexpr int32_t kLongPoints = 24;
  struct Case {
    const char* name;
    int32_t longSegment;  // which of the two segments has 24 points
  };
  const auto clear = [&] {
    for (int32_t y = 0; y < kFrameHeight; ++y) {
      for (int32_t x = 0; x < kFrameWidth; ++x) frame_.Set(x, y, kBackground);
    }
  };
  for (const Case c : {Case{"first", 0}, Case{"second", 1}}) {
    SCOPED_TRACE(c.name);
    clear();
    std::vector<int32_t> first = Join(At(-6, -2), At(-2, -2));
    std::vector<int32_t> second = Join(At(1, 2), At(6, 2));
    if (c.longSegment == 0) first = Row(At(-7, -2), At(-1, -2), kLongPoints);
    if (c.longSegment == 1) second = Row(At(1, 2), At(7, 2), kLongPoints);
    SchemeData data = MakeScheme({first, second});
    g_busStart = {kCenterX - 7 * step_, kCenterY - 5 * step_};
    g_busEnd = {kCenterX + 7 * step_, kCenterY + 5 * step_};
    view_->busScheme = &data.scheme;
    SetParam(0x1105, 2);
    int32_t result = -1;
    {
      failalloc::ShortMemory shortMemory(kRefusedFrom);
      result = MidCanvas_DrawBusScheme(nullptr);
    }
    EXPECT_EQ(result, 0);
    const MidRasterPoint firstMiddle = Middle(Screen(first[0], first[1]), Screen(first[2], first[3]));
    const MidRasterPoint secondMiddle = Middle(Screen(second[0], second[1]), Screen(second[2], second[3]));
    const MidRasterPoint between = Middle(Screen(first[first.size() - 2], first.back()), Screen(second[0], second[1]));
    const MidRasterPoint toEnd = Middle(Screen(second[second.size() - 2], second.back()), Screen(g_busEnd.x, g_busEnd.y));
    const auto linkPixels = [&](MidRasterPoint m) {
      return CountNear(frame_, m, 5, 0, 138, 238) + CountNear(frame_, m, 5, 4, 245, 245);
    };
    if (c.longSegment == 0) {
      EXPECT_EQ(frame_.CountNot(kBackground), 0) << "nothing drawn at all";
    } else {
      EXPECT_EQ(frame_.At(firstMiddle.x, firstMiddle.y), kBusInner) << "the segment before stays";
      EXPECT_EQ(frame_.At(secondMiddle.x, secondMiddle.y), kBackground);
      EXPECT_EQ(linkPixels(between), 0) << "no walk link of the refused segment";
      EXPECT_EQ(linkPixels(toEnd), 0);
    }
    // The same scheme with the memory back: drawn whole.
    clear();
    EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 1);
    EXPECT_EQ(frame_.At(firstMiddle.x, firstMiddle.y), kBusInner);
    EXPECT_EQ(frame_.At(secondMiddle.x, secondMiddle.y), kBusInner);
    EXPECT_GT(linkPixels(between), 8);
    EXPECT_GT(linkPixels(toEnd), 8);
    view_->busScheme = nullptr;
  }
}

// The same layer on the GL path: the links and the scheme's lines as
// textured polylines of the drawing engine on a Mesa GL ES 1.1 pbuffer.
TEST_F(BusScheme, LinksAndSchemeOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  SchemeData data = MakeScheme({Join(At(-6, -2), At(-3, -2)), Join(At(-2, 2), At(5, 2))});
  g_busStart = {kCenterX - 7 * step_, kCenterY - 5 * step_};
  g_busEnd = {kCenterX + 7 * step_, kCenterY + 5 * step_};
  view_->busScheme = &data.scheme;
  SetParam(0x1105, 2);
  QRE_BeginGLESRend(nullptr);  // white
  EXPECT_EQ(MidCanvas_DrawBusScheme(nullptr), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_bus_scheme");
  const auto near = [&](MidRasterPoint p, int reach, int red, int green, int blue) {
    int32_t n = 0;
    for (int y = p.y - reach; y <= p.y + reach; ++y) {
      for (int x = p.x - reach; x <= p.x + reach; ++x) {
        if (x < 0 || y < 0 || x >= draw3d_testing::kFrameWidth || y >= draw3d_testing::kFrameHeight) continue;
        const uint8_t* px = picture.At(x, y);
        n += std::abs(px[0] - red) <= 24 && std::abs(px[1] - green) <= 24 && std::abs(px[2] - blue) <= 24;
      }
    }
    return n;
  };
  for (const auto& route : data.points) {
    const MidRasterPoint m = Middle(Screen(route[0], route[1]), Screen(route[2], route[3]));
    EXPECT_GT(near(m, 1, 0, 160, 235), 0) << "the scheme's blue at " << m.x << "," << m.y;
  }
  const MidRasterPoint walk = Middle(Screen(data.points[0][2], data.points[0][3]),
                                     Screen(data.points[1][0], data.points[1][1]));
  EXPECT_GT(near(walk, 4, 4, 245, 245), 0) << "the walk between the segments in cyan";
  const MidRasterPoint away = Screen(kCenterX + 2 * step_, kCenterY - 3 * step_);
  EXPECT_EQ(near(away, 3, 255, 255, 255), 49) << "white away from the lines";
  EXPECT_EQ(frame_.CountNot(kBackground), 0) << "nothing in the software frame";
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
