// Zoomed-out main maps: software frames through the view's frame exports at
// scale levels 5 and 6 (map data level 1) over the writer's city. Without
// level-1 blocks the frame shows no road; with the writer's level-1 blocks
// the city's main roads lie in their class colours where the writer put them,
// sampled at the middle of each of their segments (PNGs under
// <build>/frames/guidemid_frame_compose/).
#include <string>
#include <vector>

#include "frametest/compose_frame_fixture.h"
#include "frametest/compose_layout.h"
#include "guidemid/midview_frames.h"
#include "mapwriter/city_upper_maps.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

constexpr int32_t kDataVersionBias = 6;  // WriteCityRoot's
constexpr int32_t kMargin = 10;
constexpr int32_t kCentreX = 116370000, kCentreY = 39900000;  // the middle of the city

class ComposeLevelsTest : public frametest::ComposeFrameFixture<RoadStyleTest> {
 protected:
  void SetUp() override {
    ComposeFrameFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  }
  void WriteUpperLevels() {
    for (int level : {1, 2}) {
      mapwriter::WriteCityUpperMaps(root_, city_, mapwriter::MakeCityUpperMaps(city_, maps_, level), kDataVersionBias);
    }
    ASSERT_EQ(MEK_MAP_FreeAllMeshData(), 1);
  }
  void Draw(int32_t level, const std::string& picture) {
    LookAt(kCentreX, kCentreY, level);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    frame_.SavePng(picture);
  }
  // Segment middles of the level-1 roads drawn in a colour of their own (the
  // highway's class 0 is also the clear colour): how many are in their
  // class's inner colour, of how many inside the frame.
  std::pair<int, int> SampleMainRoads() {
    const mapwriter::CityUpperMaps upper = mapwriter::MakeCityUpperMaps(city_, maps_, 1);
    int sampled = 0, matched = 0;
    for (const mapwriter::CityRoad& road : upper.roads) {
      if (!road.listA || road.roadClass == 0) continue;
      for (size_t k = 0; k + 1 < road.points.size(); ++k) {
        int32_t x = (road.points[k].x + road.points[k + 1].x) / 2, y = (road.points[k].y + road.points[k + 1].y) / 2;
        int32_t sx = -1, sy = -1;
        if (MEK_ConvertCoord(1, &sx, &sy, &x, &y, main_) != 1) continue;
        if (sx < kMargin || sy < kMargin || sx >= kWidth - kMargin || sy >= kHeight - kMargin) continue;
        ++sampled;
        matched += At(sx, sy) == To565(InnerRgb(road.roadClass));
      }
    }
    return {matched, sampled};
  }
};

TEST_F(ComposeLevelsTest, MainRoadsAtScalesFiveAndSix) {
  ASSERT_NO_FATAL_FAILURE(Draw(5, "main_map_scale_5_level_0_only"));
  const auto [without, samples] = SampleMainRoads();
  ASSERT_GT(samples, 8);
  EXPECT_EQ(without, 0);

  ASSERT_NO_FATAL_FAILURE(WriteUpperLevels());
  for (int32_t level : {5, 6}) {
    SCOPED_TRACE(level);
    ASSERT_NO_FATAL_FAILURE(Draw(level, "main_map_scale_" + std::to_string(level)));
    const auto [matched, sampled] = SampleMainRoads();
    ASSERT_GT(sampled, level == 5 ? 8 : 4);
    EXPECT_GE(matched * 10, sampled * 9) << matched << " of " << sampled;
  }
}

}  // namespace
}  // namespace roadstyletest
