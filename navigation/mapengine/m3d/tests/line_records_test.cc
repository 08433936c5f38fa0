// 3D line records through the map exports, read as the middleware reads
// every line list (class at byte 0, a 32-bit 0 at 4, the count at 8, then the
// points), over the sample block and a block of table flag 1 beside it:
// classes above 100 of flag-1 blocks drawn as class - 100, their line kind,
// their areas drawn first and lying on no ground of their own.
#include <cstring>
#include <vector>

#include "m3d_fixture.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/m3d_flag_one_block.h"
#include "navi/draw_records.h"
#include "navi/mek_m3d_records.h"

namespace m3d {
namespace {

using mapwriter::M3dLine;
using mapwriter::M3dPoint;

// One line object's head as bytes: bytes 0..3, the word at 4, the count at 8.
struct Head {
  uint8_t bytes[4];
  int32_t word4;
  int32_t count;
};

Head HeadOf(const void* object) {
  const auto* b = static_cast<const uint8_t*>(object);
  Head h{};
  std::memcpy(h.bytes, b, 4);
  std::memcpy(&h.word4, b + 4, 4);
  std::memcpy(&h.count, b + 8, 4);
  return h;
}

class M3dLineRecordTest : public M3dTest {
 protected:
  void SetUp() override {
    M3dTest::SetUp();
    data_.blocks.push_back(mapwriter::FlagOneM3dBlock());
    mapwriter::WriteM3dData(root_, data_);
    Start();
    SwitchOn();
  }
  const mapwriter::M3dBlock& FlagOne() const { return data_.blocks[1]; }
  std::vector<int32_t> Absolute(const std::vector<M3dPoint>& steps) const {
    std::vector<int32_t> out;
    for (M3dPoint p : steps) {
      out.push_back(X(p));
      out.push_back(Y(p));
    }
    return out;
  }
  std::vector<int32_t> Screen(const M3dLine& line, const tagMEKMAPOBJECT& o) const {
    std::vector<int32_t> out;
    for (M3dPoint p : line.points) {
      int32_t s[2] = {};
      VIEW_WorldToScreen(X(p), Y(p), s, &o, 0);
      out.push_back(s[0]);
      out.push_back(s[1]);
    }
    return out;
  }
  std::vector<float> Ground(const M3dLine& line, const tagMEKMAPOBJECT& o) const {
    std::vector<int32_t> points = Absolute(line.points);
    float* ground = nullptr;
    int32_t n = 0;
    VIEW_ProjectPointsF(points.data(), int(line.points.size()), &ground, &n, &o);
    return std::vector<float>(ground, ground + 3 * n);
  }
};

// What a line of the plan must come out as: its drawn class and line kind.
struct Expected {
  const M3dLine* line;
  uint8_t drawClass;
  uint8_t kind;
};

TEST_F(M3dLineRecordTest, ScreenLinesReadAsTheMiddlewareReadsThem) {
  tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  ASSERT_EQ(M3D_HasViewData(&o), 1);
  // Block order: the sample block's line (flag 0: kind 1 whatever its class),
  // then the flag-1 block's 105 (class 5, kind 0), 50 (kind 1), 3 (kind 0)
  // and 100 (kept, kind 0).
  const std::vector<Expected> plan = {{&data_.blocks[0].lines[0], 101, 1},
                                      {&FlagOne().lines[0], 5, 0},
                                      {&FlagOne().lines[1], 50, 1},
                                      {&FlagOne().lines[2], 3, 0},
                                      {&FlagOne().lines[3], 100, 0}};
  const void* list = nullptr;
  ASSERT_EQ(MEK_GetLineObject(&list, &o), int(plan.size()));
  const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
  for (size_t i = 0; i < plan.size(); ++i) {
    const Head h = HeadOf(&lines[i]);
    EXPECT_EQ(h.bytes[0], plan[i].drawClass) << i;
    EXPECT_EQ(h.bytes[1], 0) << i;
    EXPECT_EQ(h.bytes[2], 0) << i;
    EXPECT_EQ(h.bytes[3], plan[i].kind) << i;
    EXPECT_EQ(h.word4, 0) << i;
    ASSERT_EQ(h.count, int32_t(plan[i].line->points.size())) << i;
    ASSERT_NE(lines[i].points, nullptr) << i;
    EXPECT_EQ(std::vector<int32_t>(lines[i].points, lines[i].points + 2 * h.count), Screen(*plan[i].line, o)) << i;
  }
  // Display mode 2 hides classes 41..83 from the 3D screen lines (the map
  // exports then take the map module's lines instead).
  ASSERT_EQ(M3D_SetParam(67, 2), 1);
  tagMEKLINEOBJECT* shown = nullptr;
  ASSERT_EQ(M3D_GetLineObject(&shown, &o), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NE(shown[i].roadClass, 50) << i;
}

TEST_F(M3dLineRecordTest, GroundLinesReadAsTheSceneReadsThem) {
  tagMEKMAPOBJECT o = View(kMekView3D);
  ASSERT_EQ(o.mode, kMekView3D);
  ASSERT_LE(VIEW_GetScaleLevel(&o), 10);
  *VIEW_GetMainMapObject() = o;  // the world getters' layout follows the main view's 3D data
  // Below level 11 only raw classes above 99: 101 (kind 1), 105 as 5 and
  // 100, both kind 0.
  const std::vector<Expected> plan = {
      {&data_.blocks[0].lines[0], 101, 1}, {&FlagOne().lines[0], 5, 0}, {&FlagOne().lines[3], 100, 0}};
  const void* list = nullptr;
  ASSERT_EQ(MEK_GetWorldLineObj(&list, &o), int(plan.size()));
  const auto* lines = static_cast<const MapLine3D*>(list);
  for (size_t i = 0; i < plan.size(); ++i) {
    const Head h = HeadOf(&lines[i]);
    EXPECT_EQ(uint8_t(lines[i].Class), plan[i].drawClass) << i;
    EXPECT_EQ(lines[i].LineKind, plan[i].kind) << i;
    EXPECT_EQ(h.bytes[2], 0) << i;
    EXPECT_EQ(h.bytes[3], 0) << i;
    EXPECT_EQ(h.word4, 0) << i;
    ASSERT_EQ(lines[i].PointCount, int32_t(plan[i].line->points.size())) << i;
    ASSERT_NE(lines[i].Points, nullptr) << i;
    const float* p = &lines[i].Points[0].x;
    EXPECT_EQ(std::vector<float>(p, p + 3 * lines[i].PointCount), Ground(*plan[i].line, o)) << i;
  }
}

TEST_F(M3dLineRecordTest, FlagOneAreasComeFirstOffTheGround) {
  tagMEKMAPOBJECT o = View(kMekViewNorthUp);
  const void* list = nullptr;
  ASSERT_EQ(MEK_GetAreaObject(&list, &o), 3);
  const auto* areas = static_cast<const tagMEK3DOBJECT*>(list);
  // The flag-1 block's area before the sample's 30 and 26; screen areas keep
  // the raw class.
  EXPECT_EQ(areas[0].mapClass, 130);
  int32_t corner[2] = {};
  VIEW_WorldToScreen(X(FlagOne().areas[0].points[0]), Y(FlagOne().areas[0].points[0]), corner, &o, 0);
  ASSERT_GT(areas[0].pointCount, 0);
  const auto* first = static_cast<const int32_t*>(areas[0].points);
  EXPECT_EQ(std::vector<int32_t>(first, first + 2), std::vector<int32_t>(corner, corner + 2));
  EXPECT_EQ(areas[1].mapClass, 30);
  EXPECT_EQ(areas[2].mapClass, 26);

  const tagMEKMAPOBJECT perspective = View(kMekView3D);
  tagMEK3DWORLDAREA* world = nullptr;
  ASSERT_EQ(M3D_GetWorldAreaObj(&world, &perspective), 3);
  // Hit order: the sample block's two, then the flag-1 block's as class 30,
  // off the ground.
  EXPECT_EQ(world[0].ground, 1);
  EXPECT_EQ(world[1].ground, 1);
  EXPECT_EQ(world[2].mapClass, 30);
  EXPECT_EQ(world[2].ground, 0);
  EXPECT_EQ(world[2].style, 3);
}

}  // namespace
}  // namespace m3d
