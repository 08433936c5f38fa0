// Guide roads stored with narrow shape deltas (signed bytes counting steps of
// two units) read through MEK_GetShapNodeInfo in both directions of travel,
// beside a wide one; a narrow record that claims more points than it holds
// is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "mapengine/mapengine_guide.h"
#include "mapwriter/guide_data.h"
#include "modules/guide.h"

namespace narrowshape {
namespace {

using mapwriter::GuideRoadRecord;
using mapwriter::Point;

constexpr uint32_t kTravelBackward = 1;
constexpr uint32_t kLinkShift = 4;
constexpr size_t kFirstRecord = 8;  // after the file's unused offset 0 and the record's length
constexpr size_t kShapeCountAt = 7;

GuideRoadRecord Road(uint32_t number, bool wide, const std::vector<Point>& shape) {
  GuideRoadRecord r;
  r.guideRoad = number;
  r.area = 0;
  r.wide = wide;
  r.roadNo = static_cast<uint16_t>(number);
  r.mesh = 4242;
  r.shape = shape;
  return r;
}

// Steps at the ends of what a narrow delta holds: +254 and -256 units.
const std::vector<Point> kNarrowShape = {{116300000, 39900000}, {116300254, 39899744}, {116299998, 39899998},
                                         {116299998, 39899998}, {116300000, 39899996}, {116299744, 39900250}};
const std::vector<Point> kWideShape = {{116300000, 39900000}, {116310000, 39890000}, {116320000, 39900000}};

class NarrowShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WriteGuideData(root_, {"beijing"}, {Road(1, false, kNarrowShape), Road(2, true, kWideShape)});
    ASSERT_EQ(GUIDE_Init(root_.path().c_str()), 1);
  }
  void TearDown() override { GUIDE_Release(); }

  // The shape of one road read for a travel direction (empty when refused).
  static std::vector<Point> Shape(uint32_t road, uint32_t travel) {
    tagMEKPATHNODE chain{road << kLinkShift | travel, 0, 0, nullptr};
    tagMEKSHAPENODE* shapes = nullptr;
    if (MEK_GetShapNodeInfo(&shapes, 1, &chain) != 1 || shapes == nullptr) return {};
    std::vector<Point> points;
    for (int32_t i = 0; i < shapes[0].shapeCount; ++i) points.push_back({shapes[0].shape[2 * i], shapes[0].shape[2 * i + 1]});
    MEK_FreeShapNodeInfo(&shapes, 1);
    return points;
  }

  mapwriter::DataRoot root_;
};

TEST_F(NarrowShapes, ReadInEitherTravelLikeWideOnes) {
  struct Case {
    uint32_t road, travel;
    std::vector<Point> expected;
  };
  const std::vector<Point> narrowBack(kNarrowShape.rbegin(), kNarrowShape.rend());
  const std::vector<Point> wideBack(kWideShape.rbegin(), kWideShape.rend());
  for (const Case& c : {Case{1, 0, kNarrowShape}, Case{1, kTravelBackward, narrowBack}, Case{2, 0, kWideShape},
                        Case{2, kTravelBackward, wideBack}}) {
    EXPECT_EQ(Shape(c.road, c.travel), c.expected) << "road " << c.road << " travel " << c.travel;
  }
}

TEST_F(NarrowShapes, ARecordClaimingMorePointsIsRefused) {
  ASSERT_FALSE(Shape(1, 0).empty());
  const std::string area = "dbdata/beijing/guide0.dat";
  for (uint16_t count : {uint16_t{7}, uint16_t{400}, uint16_t{0xFFFF}}) {
    root_.Patch(area, kFirstRecord + kShapeCountAt, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
    EXPECT_TRUE(Shape(1, 0).empty()) << count;
  }
  EXPECT_EQ(Shape(2, 0), kWideShape) << "the next record stays readable";
}

TEST(NarrowShapeWriter, RefusesStepsTheLayoutCannotHold) {
  for (const Point& step : {Point{3, 0}, Point{0, 256}, Point{-258, 0}}) {
    const Point from{116300000, 39900000};
    const GuideRoadRecord r = Road(1, false, {from, {from.x + step.x, from.y + step.y}});
    EXPECT_THROW(mapwriter::GuideRecordBytes(r), std::invalid_argument) << step.x << "," << step.y;
  }
}

}  // namespace
}  // namespace narrowshape
