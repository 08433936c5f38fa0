// The engine's areas painted by the software area painter whichever way the
// map engine hands them: clipped to the view (map parameter 78 at 0), or
// whole with their triangles (78 at 1, as the GL ES frame asks for them),
// where an area round the whole frame has every corner off it (PNGs under
// <build>/frames/guidemid_frame_roadstyle/).
#include <algorithm>
#include <string>
#include <vector>

#include "guidemid/midpaint_road_style.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

constexpr uint32_t kEngineTriangles = 78;

int32_t Deg(double degrees) { return int32_t(degrees * 1000000 + 0.5); }

class AreaTrianglesTest : public RoadStyleTest {
 protected:
  void TearDown() override {
    MEK_SetParam(kEngineTriangles, 0);
    RoadStyleTest::TearDown();
  }
  // The frame of the engine's areas at the point and level, fetched with
  // parameter 78 at the value.
  std::vector<uint16_t> Painted(int32_t triangles, int32_t x, int32_t y, int32_t level, int32_t* count) {
    MEK_SetParam(kEngineTriangles, triangles);
    MEK_MoveMap(main_, 1, x, y);
    EXPECT_EQ(MEK_ZoomMap(main_, level), 1);
    SetParam(0x403, level);
    view_->scaleLevel = level;
    const void* list = nullptr;
    *count = MEK_GetAreaObject(&list, main_);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
    MidPaint_Areas(&bitmap_, static_cast<const tagMEKAREAOBJECT*>(list), *count);
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight);
    for (int32_t py = 0; py < kHeight; ++py)
      for (int32_t px = 0; px < kWidth; ++px) pixels[size_t(py) * kWidth + px] = At(px, py);
    return pixels;
  }
};

// Near the writer's park and on the map's own class-1 ground, where at level
// 11 the ground's area encloses the frame: both fetches paint the same
// pixels, with setting 1 off (the context fill) and on (the scan fill).
TEST_F(AreaTrianglesTest, AreasPaintTheSameClippedOrWhole) {
  struct Case {
    double x, y;
    int32_t level;
    int32_t areaStyle;  // setting 1
  };
  for (const Case& c : {Case{116.276, 39.933, 11, 0}, Case{116.276, 39.933, 11, 1}, Case{116.335, 39.925, 8, 0},
                        Case{116.335, 39.925, 8, 1}}) {
    const std::string name = "areas_" + std::to_string(c.level) + "_" + std::to_string(c.areaStyle);
    SCOPED_TRACE(name);
    ASSERT_NE(MidView_SetSetting(1, c.areaStyle), -1);
    int32_t clippedCount = 0, wholeCount = 0;
    const std::vector<uint16_t> clipped = Painted(0, Deg(c.x), Deg(c.y), c.level, &clippedCount);
    const std::vector<uint16_t> whole = Painted(1, Deg(c.x), Deg(c.y), c.level, &wholeCount);
    frame_.SavePng(name);
    ASSERT_GT(clippedCount, 0);
    ASSERT_GT(wholeCount, 0);
    int64_t painted = 0, differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      painted += clipped[i] != kBackground;
      differing += clipped[i] != whole[i];
    }
    EXPECT_GT(painted, int64_t{kWidth} * kHeight / 4);
    // Only pixels along the frame's edges and outlines may round otherwise.
    EXPECT_LE(differing, int64_t{kWidth + kHeight} * 2) << painted;
  }
}

// Hand-made areas with corners far off the frame: one round the whole frame
// fills it, whatever its corners' distance (up to the 32-bit range), one
// beside it fills nothing, one across its corner fills its part, with
// setting 1 off and on.
TEST_F(AreaTrianglesTest, FarCornersAreCutToTheFrame) {
  struct Case {
    const char* what;
    std::vector<int32_t> points;
    int64_t filled;
    int64_t slack;  // pixels along a slanted edge
  };
  const int32_t far = 2000000000;
  const std::vector<Case> cases = {
      {"round the frame", {-5000, -4000, 9000, -3000, 8000, 7000, -6000, 6000}, int64_t{kWidth} * kHeight, 0},
      {"round the frame, 32-bit corners", {-far, -far, far, -far, far, far, -far, far}, int64_t{kWidth} * kHeight, 0},
      {"beside the frame", {-far, -10, -5, -10, -5, kHeight + 10, -far, kHeight + 10}, 0, 0},
      // On the frame the corner below x + y = 400.
      {"across the top-left corner", {-1000, -1000, 1400, -1000, -1000, 1400}, 400 * 400 / 2, 800},
  };
  view_->scaleLevel = 8;
  for (int32_t areaStyle : {0, 1}) {
    ASSERT_NE(MidView_SetSetting(1, areaStyle), -1);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", setting 1 " << areaStyle);
      tagMEKAREAOBJECT area{};
      area.areaClass = 3;
      area.pointCount = int32_t(c.points.size() / 2);
      area.points = const_cast<int32_t*>(c.points.data());
      std::fill(frame_.bytes().begin(), frame_.bytes().end(), 0);
      MidPaint_Areas(&bitmap_, &area, 1);
      int64_t filled = 0;
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) filled += At(x, y) == To565(InnerRgb(3));
      EXPECT_NEAR(double(filled), double(c.filled), double(c.slack));
    }
  }
}

}  // namespace
}  // namespace roadstyletest
