// The road classes the full style colours by class, on roads the engine
// gives for a city the writer extended with one road per class: each road's
// middle in its class's inner colour (PNG under
// <build>/frames/guidemid_frame_roadstyle/).
#include <set>

#include "guidemid/midpaint_road_style.h"
#include "mapwriter/city_class_roads.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

// Classes drawn as wide lines in their own inner colour; 21 and 26 take
// fixed greys, 24 and 30 are dashed, 12 are the city's one-way roads.
const std::vector<uint8_t> kClasses = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 25, 27, 28, 29, 31};

class RoadClassesTest : public RoadStyleTest {
 protected:
  void ExtendCity() override {
    roads_ = mapwriter::MakeCityClassRoads(kClasses);
    mapwriter::AddCityClassRoads(maps_, &roads_);
  }
  std::vector<mapwriter::CityRoad> roads_;
};

TEST_F(RoadClassesTest, EngineRoadsOfEveryClassInTheirColours) {
  ASSERT_EQ(roads_.size(), kClasses.size());
  const mapwriter::Point west = roads_.front().points.front(), east = roads_.back().points.back();
  MEK_MoveMap(main_, 1, (west.x + east.x) / 2, (west.y + east.y) / 2);
  ASSERT_EQ(MEK_ZoomMap(main_, 8), 1);
  const void* list = nullptr;
  const int32_t count = MEK_GetLineObject(&list, main_);
  ASSERT_GT(count, 0);
  const std::vector<tagMEKLINEOBJECT> lines(static_cast<const tagMEKLINEOBJECT*>(list),
                                            static_cast<const tagMEKLINEOBJECT*>(list) + count);
  MidPaint_Roads(main_, lines.data(), count, 0, 0);
  frame_.SavePng("roads_by_class");
  const std::set<int32_t> written(kClasses.begin(), kClasses.end());
  std::set<int32_t> seen;
  for (const tagMEKLINEOBJECT& line : lines) {
    int32_t x = 0, y = 0;
    if (written.count(line.roadClass) == 0 || !Middle(line, &x, &y)) continue;
    seen.insert(line.roadClass);
    EXPECT_EQ(At(x, y), To565(InnerRgb(line.roadClass))) << "class " << int(line.roadClass) << " at " << x << "," << y;
  }
  EXPECT_EQ(seen, written);
}

// Class 32 and above do not fit a road head.
TEST(CityClassRoads, ClassesAboveThirtyOneAreRefused) {
  EXPECT_EQ(mapwriter::MakeCityClassRoads({10, 31}).size(), 2u);
  EXPECT_TRUE(mapwriter::MakeCityClassRoads({10, 32}).empty());
}

}  // namespace
}  // namespace roadstyletest
