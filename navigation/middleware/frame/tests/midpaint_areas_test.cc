// The world map's areas on an RGB565 frame over the raster context the view
// binds to it; the palette is the test's own (paint_seams.h): every class
// and slot a colour of its own.
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midpaint_areas.h"
#include "guidemid/midraster.h"
#include "paint_seams.h"
#include "raster_canvas.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 180;

uint16_t Colour(int32_t themeClass, int32_t slot) { return uint16_t(0x1000 + 8 * themeClass + 0x4000 * slot); }

// An engine area record over its own points.
struct Area {
  tagMEKAREAOBJECT record{};
  std::vector<int32_t> points;
};

// A square with its top-left corner at (x, y), 60 pixels a side.
Area Square(uint8_t classByte, int32_t x, int32_t y) {
  Area area;
  area.points = {x, y, x + 60, y, x + 60, y + 60, x, y + 60};
  area.record.areaClass = classByte;
  area.record.pointCount = 4;
  return area;
}

class WorldAreas : public rastertest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
    Bind(frame_);
    painttest::View() = {&bitmap, context, 0, Colour, nullptr};
  }
  void TearDown() override {
    painttest::View() = {};
    MidRaster_FreeLineBuffer();
    ContextTest::TearDown();
  }
  void Paint(std::vector<Area>& areas) {
    std::vector<tagMEKAREAOBJECT> records;
    for (Area& area : areas) {
      area.record.points = area.points.data();
      records.push_back(area.record);
    }
    MidPaint_WorldAreas(records.data(), int32_t(records.size()));
  }

  rastertest::Canvas565 frame_{kWidth, kHeight};
};

// The background, the fills by class (bit 7 of the class byte ignored) and
// the outlines: the second colour for classes 25-40, the first for 1-24 and
// 41-126, none for 0 and 127; none at all while setting 20's copy is set.
TEST_F(WorldAreas, BackgroundFillsAndOutlinesByClass) {
  std::vector<Area> areas = {Square(30, 10, 10), Square(0x80 | 5, 90, 10), Square(0, 170, 10),
                             Square(127, 10, 100), Square(41, 90, 100)};
  Paint(areas);
  frame_.SavePng(rastertest::FrameName());
  EXPECT_EQ(frame_.At(235, 175), Colour(151, 0)) << "background";
  // The one-pixel outline is an anti-aliased line: on a straight edge it
  // blends its colour into the fill, so an outline of another colour than the
  // fill shows as a changed edge.
  const struct {
    int32_t x, y, areaClass;
    uint16_t inside;
    bool edgeChanged;
  } cases[] = {{10, 10, 30, Colour(181, 0), true},    {90, 10, 5, Colour(156, 0), false},
               {170, 10, 0, Colour(151, 0), false},   {10, 100, 127, Colour(278, 0), false},
               {90, 100, 41, Colour(192, 0), false}};
  for (const auto& c : cases) {
    EXPECT_EQ(frame_.At(c.x + 30, c.y + 30), c.inside) << "class " << c.areaClass;
    EXPECT_EQ(frame_.At(c.x + 30, c.y) != c.inside, c.edgeChanged) << "class " << c.areaClass;
    // The left edge closes the ring (from the last corner back to the first).
    EXPECT_EQ(frame_.At(c.x, c.y + 30) != c.inside, c.edgeChanged) << "class " << c.areaClass << " left edge";
  }
  const uint16_t outlined = frame_.At(40, 10);
  EXPECT_GT(outlined & 0x4000, 0) << "towards the second colour";

  painttest::View().setting20 = 1;
  Paint(areas);
  EXPECT_EQ(frame_.At(40, 10), Colour(181, 0)) << "no outline";
  EXPECT_EQ(frame_.At(40, 40), Colour(181, 0));
}

// Areas the engine hands whole, with every corner far off the frame: one
// enclosing the frame fills all of it, one beside it nothing; a square on
// the frame keeps its fill over the enclosing area.
TEST_F(WorldAreas, AreasWithEveryCornerOffTheFrame) {
  constexpr int32_t kFar = 3000000;
  Area enclosing;
  enclosing.points = {-kFar, -kFar, kFar, -kFar + 10, kFar + 10, kFar, -kFar + 10, kFar};
  enclosing.record.areaClass = 7;
  enclosing.record.pointCount = 4;
  Area beside;
  beside.points = {kWidth + 10, -kFar, kFar, -kFar, kFar, kFar, kWidth + 10, kFar};
  beside.record.areaClass = 9;
  beside.record.pointCount = 4;
  std::vector<Area> areas = {enclosing, beside, Square(12, 90, 60)};
  painttest::View().setting20 = 1;  // fills only
  Paint(areas);
  frame_.SavePng(rastertest::FrameName());
  const int32_t enclosed = kWidth * kHeight - frame_.CountNot(Colour(158, 0));
  const int32_t square = kWidth * kHeight - frame_.CountNot(Colour(163, 0));
  EXPECT_EQ(enclosed + square, kWidth * kHeight);
  EXPECT_GE(square, 60 * 60);
  EXPECT_LE(square, 61 * 61);
  EXPECT_EQ(frame_.At(120, 90), Colour(163, 0));
}

TEST_F(WorldAreas, NothingWithoutAreasFrameOrContext) {
  std::vector<Area> areas = {Square(5, 10, 10)};
  Paint(areas);
  frame_.bytes().assign(frame_.bytes().size(), 0);
  MidPaint_WorldAreas(nullptr, 1);
  std::vector<tagMEKAREAOBJECT> records = {areas[0].record};
  MidPaint_WorldAreas(records.data(), 0);
  painttest::View().context = nullptr;
  MidPaint_WorldAreas(records.data(), 1);
  painttest::View() = {nullptr, context, 0, Colour, nullptr};
  MidPaint_WorldAreas(records.data(), 1);
  EXPECT_EQ(frame_.CountNot(0), 0);
}

}  // namespace
