// The speeding warning on a real drive north along the first street, fixes
// handed in through MEK_GUIDE_SetLocInfo with the speeds of each case: the
// 5th and the 10th fix in a row above the limit say so; a fix at the limit
// starts the count again; class-10 roads have the highway limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guided_city.h"
#include "mapwriter/formats.h"

namespace speeding_test {

using guidetest::GuidedCity;
using guidetest::RoutePtr;
using mapwriter::Gbk;

constexpr int kShortestKind = 3;

class Speeding : public GuidedCity {
 protected:
  // The fixes (counted from 0) whose voice text is the warning, driving
  // with one speed per fix, the first street being of `roadClass` (0: the
  // writer's own, a city street).
  std::vector<size_t> Warned(int roadClass, const std::vector<double>& speeds) {
    const mapwriter::CityRoad& first = Road(116.29, 39.85, 116.29, 39.88);
    if (roadClass != 0) {
      for (mapwriter::GuideRoadRecord& g : guide_) {
        if (g.guideRoad == static_cast<uint32_t>(first.countryId)) g.roadClass = static_cast<uint8_t>(roadClass);
      }
      mapwriter::WriteGuideData(root_, {city_.areaFolder}, guide_);
    }
    RoutePtr r = Plan(kShortestKind, {On(first, 0, 0.05), On(Road(116.29, 39.88, 116.29, 39.91), 0, 0.5)});
    EXPECT_NE(r, nullptr);
    if (r == nullptr) return {};
    EXPECT_EQ(MEK_StartGuide(r.get()), 1);
    sim::Simulator car;
    car.SetParam(sim::kParamSpeed, 2);
    car.Start(r->points, r->pointCount);
    std::vector<size_t> warned;
    for (size_t i = 0; i < speeds.size(); ++i) {
      tagMEKLOCINFO loc;
      EXPECT_EQ(car.Step(&loc), 1);
      tagMEKGPSPOINT gps{};
      gps.speedKmh = speeds[i];
      EXPECT_EQ(MEK_GUIDE_SetLocInfo(&loc, &gps), 1);
      tagMEKGUIDEINFO info{};
      tagMEKVOICEPROMPT prompt{};
      char text[400] = {};
      EXPECT_EQ(MEK_GetNavigateInfo(&info, &prompt, text, sizeof text, 0), 1);
      if (text == Gbk("您已超速行驶")) warned.push_back(i);
    }
    MEK_StopGuide();
    return warned;
  }
};

TEST_F(Speeding, TheFifthAndTenthFixAboveTheLimitAreWarned) {
  struct Case {
    const char* name;
    int roadClass;
    bool warnings;
    std::vector<double> speeds;
    std::vector<size_t> warned;
  };
  const std::vector<double> above(12, 81), at(12, 80), highway(12, 121), belowHighway(12, 120);
  std::vector<double> broken(12, 81);
  broken[4] = 80;
  const Case cases[] = {
      {"above the street limit", 0, true, above, {4, 9}},
      {"at the street limit", 0, true, at, {}},
      {"a fix at the limit starts the count again", 0, true, broken, {9}},
      {"warnings off", 0, false, above, {}},
      {"at the highway limit", 10, true, belowHighway, {}},
      {"above the highway limit", 10, true, highway, {4, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guide::State()->SetParam(guide::kParamSpeeding, c.warnings ? 1 : 0);
    EXPECT_EQ(Warned(c.roadClass, c.speeds), c.warned);
  }
}

}  // namespace speeding_test
