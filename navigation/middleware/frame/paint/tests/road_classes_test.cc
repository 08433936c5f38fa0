// The road classes the full style colours by class, on roads the engine
// gives for a city the writer extended with one road per class: each road's
// middle in its class's inner colour, and the fixed greys of classes 21 and
// 26 (PNGs under <build>/frames/guidemid_frame_roadstyle/).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "guidemid/midpaint_road_style.h"
#include "mapwriter/city_class_roads.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

// Classes drawn as wide lines in their own inner colour; 21 and 26 take
// fixed greys, 24 and 30 are dashed, 12 are the city's one-way roads.
const std::vector<uint8_t> kClasses = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 25, 27, 28, 29, 31};

// The engine's lines at level 8 over the middle of the written roads.
std::vector<tagMEKLINEOBJECT> LinesOverRoads(tagMEKMAPOBJECT* main, const std::vector<mapwriter::CityRoad>& roads) {
  const mapwriter::Point west = roads.front().points.front(), east = roads.back().points.back();
  MEK_MoveMap(main, 1, (west.x + east.x) / 2, (west.y + east.y) / 2);
  if (MEK_ZoomMap(main, 8) != 1) return {};
  const void* list = nullptr;
  const int32_t count = MEK_GetLineObject(&list, main);
  const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
  return count > 0 ? std::vector<tagMEKLINEOBJECT>(lines, lines + count) : std::vector<tagMEKLINEOBJECT>{};
}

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
  const std::vector<tagMEKLINEOBJECT> lines = LinesOverRoads(main_, roads_);
  ASSERT_FALSE(lines.empty());
  const int32_t count = int32_t(lines.size());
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

// Classes 21 and 26 take fixed greys over the theme: 21 a dark grey and
// white two-tone body, 26 a grey outline with a thin grey and white two-tone
// line that setting 45 leaves out; neither shows its theme colour. The
// colours seen along each road's middle line (PNGs per setting).
class GreyRoadClassesTest : public RoadStyleTest {
 protected:
  void ExtendCity() override {
    roads_ = mapwriter::MakeCityClassRoads({21, 26});
    mapwriter::AddCityClassRoads(maps_, &roads_);
  }
  // The colours on the middle line of the longest on-screen segment of each
  // written class's roads.
  std::map<int32_t, std::set<uint16_t>> MiddleLineColours(const std::vector<tagMEKLINEOBJECT>& lines) const {
    std::map<int32_t, std::set<uint16_t>> seen;
    for (const tagMEKLINEOBJECT& line : lines) {
      if (line.roadClass != 21 && line.roadClass != 26) continue;
      for (int32_t k = 0; k + 1 < line.pointCount; ++k) {
        const int32_t* p = line.points + 2 * k;
        const int32_t steps = int32_t(std::hypot(p[2] - p[0], p[3] - p[1]));
        for (int32_t i = steps / 4; i < 3 * steps / 4; ++i) {
          const int32_t x = p[0] + (p[2] - p[0]) * i / steps, y = p[1] + (p[3] - p[1]) * i / steps;
          if (x > 10 && x < kWidth - 10 && y > 10 && y < kHeight - 10) seen[line.roadClass].insert(At(x, y));
        }
      }
    }
    return seen;
  }
  std::vector<mapwriter::CityRoad> roads_;
};

TEST_F(GreyRoadClassesTest, FixedGreysAndTheThinLineBySetting45) {
  ASSERT_EQ(roads_.size(), 2u);
  const std::vector<tagMEKLINEOBJECT> lines = LinesOverRoads(main_, roads_);
  ASSERT_FALSE(lines.empty());
  const int32_t count = int32_t(lines.size());
  const uint16_t white = To565(0xFFFFFF), dark = To565(0x323232), grey = To565(0x9E9E9E);
  struct Case {
    int32_t setting45;
    bool thinLine;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << "setting 45 = " << c.setting45);
    ASSERT_NE(MidView_SetSetting(45, c.setting45), -1);
    std::fill(frame_.bytes().begin(), frame_.bytes().end(), uint8_t(kBackground));
    MidPaint_Roads(main_, lines.data(), count, 0, 0);
    frame_.SavePng("grey_classes_setting45_" + std::to_string(c.setting45));
    std::map<int32_t, std::set<uint16_t>> seen = MiddleLineColours(lines);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[21], (std::set<uint16_t>{dark, white}));
    // The thin line's grey and white over the outline's blended grey.
    EXPECT_EQ(seen[26].count(grey) + seen[26].count(white), c.thinLine ? 2u : 0u) << testing::PrintToString(seen[26]);
    EXPECT_EQ(seen[26].count(To565(InnerRgb(26))), 0u);
  }
}

// Class 32 and above do not fit a road head.
TEST(CityClassRoads, ClassesAboveThirtyOneAreRefused) {
  EXPECT_EQ(mapwriter::MakeCityClassRoads({10, 31}).size(), 2u);
  EXPECT_TRUE(mapwriter::MakeCityClassRoads({10, 32}).empty());
}

}  // namespace
}  // namespace roadstyletest
